// The records the camera set and its controllers pass around: the target a camera follows,
// the request that pushed a camera, and the view a controller wishes for (before the camera
// set places it against the world).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/position/CameraStateParams.h"
#include "engine/shared/position/Position.h"

struct CameraView {
    Position target;
    Vec3 lookAtOffset;
    Vec3 cameraOffset;
    Quaternion orientation = Quaternion::Identity();
    float fieldOfView = 65.0f;
};

class PropertyValue;

// The per-creature camera settings a target carries for one controller kind: the float
// members of its settings collection, by property id.
struct CameraEntitySettings {
    std::vector<std::pair<std::uint32_t, float>> floats;
    bool Find(std::uint32_t id, float& out) const
    {
        for (const auto& [key, value] : floats)
            if (key == id) {
                out = value;
                return true;
            }
        return false;
    }
};

// Reads property 1930 of a target (a list of collections): the first element whose member
// 1926 holds the kind as an integer gives its collection 1931, whose float members land in
// out. False when the value is no list or no element is for the kind.
bool ReadCameraEntitySettings(const PropertyValue& settingsList, std::uint32_t kind, CameraEntitySettings& out);

// How a camera target becomes a world position: the entity service, the model's holding
// locations and bones, the render interpolation. The program's resolver follows the local
// player; tests place targets by hand.
class CameraTargetResolver {
public:
    virtual ~CameraTargetResolver() = default;
    // The target's Position with the attachment frame applied and the offset of the look-at
    // point from it (target offset, extra offset, height); false when the target is unknown.
    virtual bool ResolveTarget(const CameraTargetInfo& info, const Vec3& extraOffset, bool underwater, Position& out,
                               Vec3& offset) = 0;
    // The target entity's look offset (properties 1953-1955), zero without an entity.
    virtual Vec3 GetTargetLookOffset(const CameraTargetInfo&) { return {}; }
    // The camera settings of the target entity (0: the local player) for a controller kind;
    // false when it carries none.
    virtual bool FindEntitySettings(CameraInstanceID, std::uint32_t, CameraEntitySettings&) { return false; }
    // The ground straight below a point, at most length down: the surface normal there.
    virtual bool CastDown(const Position&, float, Vec3&) { return false; }
};

// The process-wide resolver (not owned), or null (every target is unknown).
CameraTargetResolver* GetCameraTargetResolver() noexcept;
void SetCameraTargetResolver(CameraTargetResolver* resolver) noexcept;

// The clock the camera system reads (seconds); the program installs the frame time. 0 until
// one is installed.
double CameraNow() noexcept;
void SetCameraClock(double (*clock)()) noexcept;
bool HasCameraClock() noexcept;

// The input manager the cameras read (key rates, mouse-look settings, whether the camera
// steers); null while none runs, and the controllers then keep their own key rates.
class CInputManager;
CInputManager* GetCameraInputManager() noexcept;
void SetCameraInputManager(CInputManager* manager) noexcept;
// The input manager's key rates in degrees per second, or fallback without one.
float CameraTurnKeyRate(float fallback) noexcept;
float CameraPitchKeyRate(float fallback) noexcept;
float CameraRollKeyRate(float fallback) noexcept;
