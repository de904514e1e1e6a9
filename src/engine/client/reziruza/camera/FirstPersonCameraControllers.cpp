/*
 * Turns a resolved target into a camera view in two ways. The first-person controller keeps yaw
 * and pitch in degrees, which input changes, and Update feeds a spring with the target's look
 * offset that GetView then adds when it resolves the target. The cinematic controller lets Update
 * steer a position and a rotation spring toward the request's target, and its GetView samples them
 * at the current time. Both activate themselves from Update if Activate has not yet succeeded.
 */
#include "engine/client/reziruza/camera/FirstPersonCameraControllers.h"

#include <algorithm>
#include <cmath>

#include "core/reflect/ReflectedClass.h"
#include "engine/client/reziruza/camera/CameraFieldArchive.h"

namespace {

constexpr float kEyeDegreesPerRadian = 57.295776f;
constexpr float kEyeRadiansPerDegree = 0.017453292f;
// Without an input manager the key rates are these (degrees per second).
constexpr float kEyeKeyRate = 60.0f;

float FacingDegrees(const Quaternion& rotation)
{
    // Takes the heading from the rotated +Y axis: facing +Y gives 0 degrees, and facing -X gives
    // atan2(1, 0), which is 90.
    const Vec3 f = rotation.Rotate(Vec3{0.0f, 1.0f, 0.0f});
    return std::atan2(-f.x, f.y) * kEyeDegreesPerRadian;
}

bool ResolveCameraTarget(const CameraTargetInfo& info, const Vec3& extra, Position& out, Vec3& offset)
{
    CameraTargetResolver* resolver = GetCameraTargetResolver();
    if (resolver != nullptr && resolver->ResolveTarget(info, extra, false, out, offset)) return true;
    // Failure still fills both outputs, because BeginMouseLook and the first-person Activate use
    // the position without testing the result.
    out = InvalidPosition;
    offset = {};
    return false;
}

} // namespace

FirstPersonCameraController::FirstPersonCameraController()
{
    m_lookFrom.halfLife = lookFromOffsetSpringHalfLife;
    // The spring starts at rest on a zero offset, so resolving before the first Update adds
    // nothing to the target.
    m_lookFrom.SetImmediate({}, CameraNow());
}

namespace {

constexpr CameraField kFirstPersonFields[] = {
    {"InitialFOV", CameraFieldKind::Float, true, &CameraMemberAddress<&FirstPersonCameraController::initialFOV>},
    {"ConstrainPitch", CameraFieldKind::Bool, true, &CameraMemberAddress<&FirstPersonCameraController::constrainPitch>},
    {"PitchConstrainHigh", CameraFieldKind::Float, true,
     &CameraMemberAddress<&FirstPersonCameraController::pitchConstrainHigh>},
    {"PitchConstrainLow", CameraFieldKind::Float, true,
     &CameraMemberAddress<&FirstPersonCameraController::pitchConstrainLow>},
    {"TargetInfo", CameraFieldKind::Target, false, &CameraMemberAddress<&FirstPersonCameraController::targetInfo>},
    {"InitialYaw", CameraFieldKind::Float, true, &CameraMemberAddress<&FirstPersonCameraController::initialYaw>},
    {"LookFromOffsetSpring_HalfLife", CameraFieldKind::Float, true,
     &CameraMemberAddress<&FirstPersonCameraController::lookFromOffsetSpringHalfLife>},
};

} // namespace

std::span<const CameraField> FirstPersonCameraController::Fields()
{
    return kFirstPersonFields;
}

const ReflectedClass* FirstPersonCameraController::Class()
{
    return CameraClassOf(kFirstPersonFields, "FirstPersonCameraController");
}

bool FirstPersonCameraController::Resolve(Position& out, Vec3& offset)
{
    // The spring's current value goes in as the extra offset, so changes of the look offset glide
    // instead of jumping.
    return ResolveCameraTarget(targetInfo, m_lookFrom.ValueAt(CameraNow()), out, offset);
}

void FirstPersonCameraController::BeginMouseLook()
{
    m_mouseLook = true;
    Position t;
    Vec3 offset;
    Resolve(t, offset);
    // Mouse movement adds to m_yaw from here on, so it has to start at the target's present
    // facing. While m_mouseLook is set, GetView no longer overwrites it.
    m_yaw = FacingDegrees(t.GetRotation());
}

void FirstPersonCameraController::OnMouseMove(float dx, float dy)
{
    m_yaw -= dx;
    m_pitch -= dy;
    // std::clamp needs its low bound at or below its high one, hence the inner min. With low 30
    // and high 10 the range becomes 10 to 10, and pitch is held at 10.
    if (constrainPitch)
        m_pitch = std::clamp(m_pitch, std::min(pitchConstrainLow, pitchConstrainHigh), pitchConstrainHigh);
}

void FirstPersonCameraController::OnZoom(float amount, float wheelSteps, bool& switchRequest)
{
    // Zooming out leaves first person.
    if (amount >= 0.0f && wheelSteps >= 0.0f) switchRequest = true;
}

void FirstPersonCameraController::OnTurnKey(float x)
{
    // Outside mouse look the next GetView that resolves the target replaces m_yaw with the
    // target's facing, so this change lasts only until then. At the fallback rate of 60, x = 0.5
    // turns by 30 degrees.
    if (!m_mouseLook) m_yaw -= CameraTurnKeyRate(kEyeKeyRate) * x;
}

void FirstPersonCameraController::OnPitchKey(float x)
{
    if (!m_mouseLook) m_pitch -= CameraPitchKeyRate(kEyeKeyRate) * x;
}

void FirstPersonCameraController::Activate(const CameraStateParams&, bool, bool)
{
    m_pitch = 0.0f;
    Position t;
    Vec3 offset;
    Resolve(t, offset);
    m_yaw = FacingDegrees(t.GetRotation());
    m_activated = true;
}

void FirstPersonCameraController::Update(const CameraStateParams& params, const Position& camera, float, bool live)
{
    if (!m_activated) Activate(params, true, false);
    const double now = CameraNow();
    CameraTargetResolver* resolver = GetCameraTargetResolver();
    const Vec3 look = resolver != nullptr ? resolver->GetTargetLookOffset(targetInfo) : Vec3{};
    // Copied on each update because the field can change after construction, for example when it
    // is read from an archive.
    m_lookFrom.halfLife = lookFromOffsetSpringHalfLife;
    // On the first live update the controller adopts the current camera's yaw and pitch and puts
    // the look offset in place at once, with no glide from an old value. Roll is dropped, since
    // GetView builds its orientation with zero roll.
    if (live && !m_wasLive) {
        float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
        camera.GetRotation().ToEuler(yaw, pitch, roll);
        m_yaw = yaw * kEyeDegreesPerRadian;
        m_pitch = pitch * kEyeDegreesPerRadian;
        m_lookFrom.SetImmediate(look, now);
    } else {
        m_lookFrom.SetTarget(look, now);
    }
    // Must be stored after the test above, which compares this update's live flag with the last
    // one's.
    m_wasLive = live;
}

bool FirstPersonCameraController::GetView(const CameraStateParams&, CameraView& out)
{
    Vec3 offset;
    out.fieldOfView = initialFOV;
    // An unresolved target still yields a complete view: an invalid position, zero offsets and no
    // rotation, with true as the result.
    if (!Resolve(out.target, offset)) {
        out.lookAtOffset = out.cameraOffset = {};
        out.orientation = Quaternion::Identity();
        return true;
    }
    out.lookAtOffset = offset;
    out.cameraOffset = offset;
    // Without mouse look the view follows the target's turning; pitch remains the controller's
    // own.
    if (!m_mouseLook) m_yaw = FacingDegrees(out.target.GetRotation());
    out.orientation.SetFromEuler(m_yaw * kEyeRadiansPerDegree, m_pitch * kEyeRadiansPerDegree, 0.0f);
    return true;
}

CinematicCameraController::CinematicCameraController()
{
    m_targetPosition.halfLife = targetSpringHalfLife;
    m_targetRotation.halfLife = angleSpringHalfLife;
}

namespace {

constexpr CameraField kCinematicFields[] = {
    {"InitialFOV", CameraFieldKind::Float, true, &CameraMemberAddress<&CinematicCameraController::initialFOV>},
    {"TargetSpring_HalfLife", CameraFieldKind::Float, false,
     &CameraMemberAddress<&CinematicCameraController::targetSpringHalfLife>},
    {"AngleSpring_HalfLife", CameraFieldKind::Float, false,
     &CameraMemberAddress<&CinematicCameraController::angleSpringHalfLife>},
};

} // namespace

std::span<const CameraField> CinematicCameraController::Fields()
{
    return kCinematicFields;
}

const ReflectedClass* CinematicCameraController::Class()
{
    return CameraClassOf(kCinematicFields, "CinematicCameraController");
}

void CinematicCameraController::Activate(const CameraStateParams& params, bool, bool)
{
    Position t;
    Vec3 offset;
    // Leaving here keeps m_activated false, so the next Update tries again.
    if (!ResolveCameraTarget(params.targetInfo, {}, t, offset)) return;
    const double now = CameraNow();
    m_targetPosition.halfLife = targetSpringHalfLife;
    m_targetRotation.halfLife = angleSpringHalfLife;
    // SetImmediate places both springs on the target, so the view starts there instead of gliding
    // in from an earlier position.
    m_targetPosition.SetImmediate(t, now);
    m_targetRotation.SetImmediate(t.GetRotation(), now);
    m_activated = true;
}

void CinematicCameraController::Update(const CameraStateParams& params, const Position&, float, bool live)
{
    if (!m_activated) {
        Activate(params, true, false);
        return;
    }
    Position t;
    Vec3 offset;
    // A target that fails to resolve takes the same path as a controller that is not live:
    // activation is dropped and the springs are set afresh later.
    if (live && ResolveCameraTarget(params.targetInfo, {}, t, offset)) {
        const double now = CameraNow();
        m_targetPosition.SetTarget(t, now);
        m_targetRotation.SetTarget(t.GetRotation(), now);
        return;
    }
    // Deactivated, it snaps to the target when it is live again.
    m_activated = false;
}

bool CinematicCameraController::GetView(const CameraStateParams& params, CameraView& out)
{
    const double now = CameraNow();
    out.target = m_targetPosition.ValueAt(now);
    out.lookAtOffset = {};
    const Quaternion rotation = m_targetRotation.ValueAt(now);
    // The request's offset is given in the target's frame, so it is turned by the smoothed
    // rotation and swings round as the target turns.
    out.cameraOffset = rotation.Rotate(params.targetInfo.offset);
    Quaternion angles;
    angles.SetFromEuler(params.targetInfo.yaw * kEyeRadiansPerDegree, params.targetInfo.pitch * kEyeRadiansPerDegree,
                        0.0f);
    // The request's yaw and pitch, converted from degrees, are combined with the smoothed target
    // rotation instead of replacing it.
    out.orientation = rotation * angles;
    out.fieldOfView = initialFOV;
    return true;
}
