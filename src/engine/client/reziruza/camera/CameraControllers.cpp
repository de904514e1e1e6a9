/*
 * Builds a camera rig around one camera set and registers the engine's camera parts with their
 * factories. The rig forwards input, updates and view queries to the set, and hands the
 * first-person state and the world flag to a property provider. The set draws its descriptions
 * from the database and its placement from the entity world. The input manager has to be
 * registered before a rig is made, because the rig reads it while being constructed.
 */
#include "engine/client/reziruza/camera/CameraControllers.h"

#include <new>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/reziruza/WorldManagerPorts.h"
#include "engine/client/reziruza/camera/CameraEntityPlacement.h"
#include "engine/client/reziruza/camera/CameraPropertyProvider.h"
#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/reziruza/camera/FirstPersonCameraControllers.h"
#include "engine/client/reziruza/camera/FlightCameraController.h"
#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"
#include "engine/shared/database/DBAccess.h"

namespace {

double FrameClock()
{
    // The atomic load cannot give a half-written double, but relaxed order promises nothing about
    // other data written alongside it.
    return FrameTimeSeconds.load(std::memory_order_relaxed);
}

class DatabaseCameraDescriptions final : public CameraDescriptionSource {
public:
    // On success the reference obtained from the database passes to the caller; an invalid id, a
    // missing object or one of another type gives null.
    DBCameraState* Load(DID camera) override
    {
        if (camera == InvalidDID) return nullptr;
        DBObject* object = GetDBObject(camera, DBCameraState::kDataType);
        if (object == nullptr) return nullptr;
        // The static_cast below checks nothing, so the type is tested first. On a mismatch the
        // reference is released here, since the caller only sees null.
        if (object->GetDataType() != DBCameraState::kDataType) {
            object->Release();
            return nullptr;
        }
        return static_cast<DBCameraState*>(object);
    }
};

class CameraSetRig final : public CameraRig {
public:
    CameraSetRig()
        : m_placement(MakeEntityCameraPlacement()), m_input(GetCameraInputManager()),
          m_set(&m_descriptions, m_placement.get())
    {
        // The set may have no live controller yet, in which case kind 0 is logged.
        const CameraController* live = m_set.GetLiveController();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "CameraSet: camera set created (%u camera(s), live kind %u)\n",
                         static_cast<unsigned>(m_set.Count()), live != nullptr ? live->GetControllerType() : 0u);
        if (const CInputManager* input = GetCameraInputManager())
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "CameraSet: camera input listens to the input manager (turn keys %.0f, pitch keys "
                             "%.0f, roll keys %.0f degrees/s; mouse look sensitivity %.2f, smoothing %.2f%s)\n",
                             input->GetTurnKeySpeed(), input->GetPitchKeySpeed(), input->GetRollKeySpeed(),
                             input->GetMouseLookSensitivity(), input->GetMouseLookSmoothing(),
                             input->IsMouseLookInverted() ? ", inverted" : "");
    }
    // The body runs before the members are destroyed, so the counters in m_set and m_input can
    // still be read.
    ~CameraSetRig() override
    {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "CameraSet: %llu camera steps (%llu camera actions, %llu mouse-look motions)\n",
                         static_cast<unsigned long long>(m_set.GetSteps()),
                         static_cast<unsigned long long>(m_input.actionEvents),
                         static_cast<unsigned long long>(m_input.mouseLookMotions));
    }
    void ApplyInput(double dt) override { m_set.ApplyInput(m_input, static_cast<float>(dt)); }
    void Update(double dt, const float* groundPlane) override
    {
        CameraWaterPlane plane;
        // The four floats are the normal's x, y, z and then the distance: {0, 0, 1, -5} becomes
        // normal (0, 0, 1) with distance -5. Without a ground plane the set gets null, not a plane
        // of zeros.
        if (groundPlane != nullptr) plane = {{groundPlane[0], groundPlane[1], groundPlane[2]}, groundPlane[3]};
        m_set.Update(static_cast<float>(dt), groundPlane != nullptr ? &plane : nullptr);
        // Published after the set's update, so a switch to or from first person made in this step
        // shows up in the same call.
        m_properties.SetFirstPerson(m_set.IsFirstPerson());
    }
    bool IsFirstPerson() override { return m_set.IsFirstPerson(); }
    const Position& GetPosition() override { return m_set.GetPosition(); }
    float GetFieldOfView() override { return m_set.GetFieldOfView(); }
    // Only zero or non-zero matters here: 1 and 2 both reach the set as true.
    void ResetController(int how) override { m_set.ResetController(how != 0); }
    void SetWorldFlag(bool value) override { m_properties.SetWorldFlag(value); }
    void SetStartView(const Position& view) override
    {
        m_set.SetStartView(view);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "CameraSet: start view %s\n", view.ToString().CStr());
    }

private:
    // Declaration order matters. The set is given pointers to m_descriptions and m_placement, so
    // both must be built before it; members are destroyed in reverse, so both also outlive it.
    DatabaseCameraDescriptions m_descriptions;
    std::unique_ptr<CameraPlacementWorld> m_placement;
    // Listens from before the set exists until after it is gone (mouse look asks for the set).
    CameraInputState m_input;
    CameraSet m_set;
    CameraPropertyProvider m_properties;
};

} // namespace

// Null means either an unknown kind or a failed allocation, as the nothrow form returns null
// instead of throwing. A new controller kind needs a case here before the factory can make it.
CameraController* MakeEngineCameraController(std::uint32_t kind)
{
    switch (kind) {
    case ThirdPersonCameraController::kKind: return new (std::nothrow) ThirdPersonCameraController();
    case FirstPersonCameraController::kKind: return new (std::nothrow) FirstPersonCameraController();
    case CinematicCameraController::kKind: return new (std::nothrow) CinematicCameraController();
    case FlightCameraController::kKind: return new (std::nothrow) FlightCameraController();
    default: return nullptr;
    }
}

std::unique_ptr<CameraRig> MakeCameraSetRig()
{
    // Every call makes a separate rig with its own set and input state. The virtual destructor of
    // CameraRig lets the owner delete it through the base pointer.
    return std::make_unique<CameraSetRig>();
}

// Only registers functions and the input manager; no rig or controller is made until a factory is
// called.
void InstallEngineCameraSystem()
{
    SetEngineCameraControllerMaker(&MakeEngineCameraController);
    SetCameraInputManager(&CInputManager::Get());
    RegisterCameraStateType();
    SetCameraClock(&FrameClock);
    SetCameraRigFactory(&MakeCameraSetRig);
}
