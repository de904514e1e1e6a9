/*
 * Answers script camera requests by forwarding them to the camera set and to the shake list. A
 * shake goes back to the script as a pointer turned into a number, with 0 for none, and carries a
 * reference that must be returned through ReleaseShake. Without a camera set, position queries
 * fail and camera pushes return 0.
 */
#include "engine/client/reziruza/camera/ScriptCameraAdapter.h"

#include <new>

#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/reziruza/camera/CameraShake.h"
#include "engine/shared/script/node/effects/ScriptModelNodes.h"

namespace {

class CameraAdapter final : public ScriptCameraSet {
public:
    // out is written only on success; a set without an active controller has no position to give.
    bool GetActiveCameraPosition(Position& out) override
    {
        CameraSet* cameras = CameraSet::Get();
        if (cameras == nullptr || cameras->GetActiveController() == nullptr) return false;
        out = cameras->GetPosition();
        return true;
    }
    Handle AddShake(const ScriptCameraShake& shake) override
    {
        auto* made =
            new (std::nothrow) CameraShake(shake.fadeInTime, shake.lifeTime, shake.fadeOutTime, shake.strength);
        if (made == nullptr) return 0;
        made->x = shake.x;
        made->y = shake.y;
        made->z = shake.z;
        // The list takes a reference of its own; the one made here is the caller's.
        CameraEffects::Add(made);
        return reinterpret_cast<Handle>(made);
    }
    // Takes the shake off the list; the caller's own reference is separate and still has to go
    // through ReleaseShake.
    void RemoveShake(Handle shake) override
    {
        if (shake != 0) CameraEffects::Remove(reinterpret_cast<CameraEffect*>(shake));
    }
    void ReleaseShake(Handle shake) override
    {
        if (shake != 0) reinterpret_cast<CameraEffect*>(shake)->Release();
    }
    std::int32_t PushCameraState(const CameraStateParams& state) override
    {
        CameraSet* cameras = CameraSet::Get();
        if (cameras == nullptr) return 0;
        const std::int32_t pushed = cameras->PushCamera(state);
        // A camera description from the script's data that does not load.
        if (pushed == 0 && state.camera != InvalidDID)
            RecordScriptDataError(state.camera, "ScriptCameraAdapter", __LINE__);
        return pushed;
    }
    bool PopCameraState(std::int32_t state) override
    {
        CameraSet* cameras = CameraSet::Get();
        return cameras != nullptr && cameras->RemoveCamera(state);
    }
};

CameraAdapter g_adapter;

} // namespace

ScriptCameraSet& GetCameraSetScriptCameras()
{
    return g_adapter;
}
