// A fake clock, a hand-placed target and descriptions kept in memory for the camera tests.
#pragma once

#include <map>

#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"

namespace cameratest {

inline double g_now = 100.0;
inline double Clock()
{
    return g_now;
}

struct FixedTarget : CameraTargetResolver {
    Position where;
    Vec3 lookAt{0.0f, 0.0f, 1.5f};
    bool known = true;
    // Per-target settings (FindEntitySettings) and a ground the rays hit: z at or below
    // groundZ gives groundNormal, unless a point's x is at or beyond wallX.
    std::map<CameraInstanceID, CameraEntitySettings> settings;
    float groundZ = 0.0f;
    Vec3 groundNormal{0.0f, 0.0f, 1.0f};
    Vec3 steepNormal{0.0f, 0.0f, 1.0f};
    float steepFromX = 1e9f;
    bool FindEntitySettings(CameraInstanceID id, std::uint32_t, CameraEntitySettings& out) override
    {
        auto it = settings.find(id);
        if (it == settings.end()) return false;
        out = it->second;
        return true;
    }
    bool CastDown(const Position& from, float length, Vec3& normal) override
    {
        const Vec3& o = from.GetOffset();
        if (o.z < groundZ || o.z - groundZ > length) return false;
        normal = o.x >= steepFromX ? steepNormal : groundNormal;
        return true;
    }
    bool ResolveTarget(const CameraTargetInfo&, const Vec3&, bool, Position& out, Vec3& offset) override
    {
        if (!known) return false;
        out = where;
        offset = lookAt;
        return true;
    }
};

struct Descriptions : CameraDescriptionSource {
    std::map<DID, DBCameraState*> states;
    ~Descriptions() override
    {
        for (auto& [did, state] : states)
            state->Release();
    }
    DBCameraState* Add(DID did, CameraController* controller, bool usePhysics = false)
    {
        auto* state = new DBCameraState();
        state->usePhysics = usePhysics;
        state->SetController(controller);
        states[did] = state;
        return state;
    }
    DBCameraState* Load(DID did) override
    {
        auto it = states.find(did);
        if (it == states.end()) return nullptr;
        it->second->AddRef();
        return it->second;
    }
};

// An outdoor position in one block.
inline Position At(float x, float y, float z)
{
    Position p;
    p.SetOutside(1, 100, 100, 0);
    p.SetOffset({x, y, z});
    return p;
}

struct Fixture {
    Fixture()
    {
        g_now = 100.0;
        SetCameraClock(&Clock);
        target.where = At(96.0f, 96.0f, 10.0f);
        SetCameraTargetResolver(&target);
    }
    ~Fixture()
    {
        SetCameraTargetResolver(nullptr);
        SetCameraClock(nullptr);
    }
    FixedTarget target;
    Descriptions descriptions;
};

} // namespace cameratest
