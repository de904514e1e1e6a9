#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/client/reziruza/camera/CameraFieldArchive.h"

namespace {

double (*g_cameraClock)() = nullptr;
CameraTargetResolver* g_resolver = nullptr;

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 1.0f / 57.29578f;
// Without an input manager the key rates are these (degrees per second).
constexpr float kDefaultTurnKeyRate = 160.0f;
constexpr float kDefaultPitchKeyRate = 60.0f;

} // namespace

double CameraNow() noexcept
{
    return g_cameraClock != nullptr ? g_cameraClock() : 0.0;
}

void SetCameraClock(double (*clock)()) noexcept
{
    g_cameraClock = clock;
}

CameraTargetResolver* GetCameraTargetResolver() noexcept
{
    return g_resolver;
}

void SetCameraTargetResolver(CameraTargetResolver* resolver) noexcept
{
    g_resolver = resolver;
}

ThirdPersonCameraController::ThirdPersonCameraController()
{
    m_yaw.halfLife = 0.1f;
    m_lookOffset.halfLife = lookAtOffsetSpringHalfLife;
    m_opacity.value = m_opacity.target = 1.0f;
    m_opacity.halfLife = 0.05f;
}

void ThirdPersonCameraController::Serialize(Archive& archive)
{
    CameraFieldArchive f(archive);
    f.Float(angleSpringHalfLife);
    f.Float(zoomSpringHalfLife);
    f.Float(targetSpringHalfLife);
    f.Target(targetInfo);
    f.Bool(constrainPitch);
    f.Float(pitchConstrainHigh);
    f.Float(pitchConstrainLow);
    f.Bool(constrainYaw);
    f.Vector(offsetRange);
    f.Float(yawConstrainHigh);
    f.Float(yawConstrainLow);
    f.Bool(mouseLookRotationRelativeToTarget);
    f.Bool(detachedMouse);
    f.Float(minDistance);
    f.Float(maxDistance);
    f.Float(initialFOV);
    f.Float(initialPitch);
    f.Float(initialYaw);
    f.Float(initialDistance);
    f.Bool(supportsAlignToSlope);
    f.Float(minimumTargetHeight);
    f.Float(targetFadeDistance);
    f.Float(targetFadeOpacity);
    f.Float(lookAtOffsetSpringHalfLife);
}

bool ThirdPersonCameraController::WorldYawMode() const
{
    return detachedMouse || (m_mouseLook && (m_mouseLookHeld || !mouseLookRotationRelativeToTarget));
}

float ThirdPersonCameraController::FacingOf(const Quaternion& rotation)
{
    const Vec3 f = rotation.Rotate(Vec3{0.0f, 1.0f, 0.0f});
    return std::atan2(-f.x, f.y) * kDegreesPerRadian;
}

float ThirdPersonCameraController::ConstrainSignedYaw(float heading, float low, float high)
{
    const float signedYaw = Heading(heading).GetSigned();
    if (signedYaw > high) return high;
    if (signedYaw < low) return low;
    return signedYaw;
}

Heading ThirdPersonCameraController::ClampYaw(const Heading& heading) const
{
    if (!constrainYaw) return heading;
    return Heading(ConstrainSignedYaw(heading.GetDegrees(), yawConstrainLow, yawConstrainHigh));
}

float ThirdPersonCameraController::ClampPitch(float pitch) const
{
    if (!constrainPitch) return pitch;
    return std::clamp(pitch, std::min(pitchConstrainLow, pitchConstrainHigh), pitchConstrainHigh);
}

Quaternion ThirdPersonCameraController::CameraRotation(double now)
{
    Quaternion r;
    r.SetFromEuler(m_yaw.ValueAt(now).GetDegrees() * kRadiansPerDegree, m_pitch * kRadiansPerDegree, 0.0f);
    if (!WorldYawMode()) r = m_targetRotation.ValueAt(now) * r;
    return r;
}

bool ThirdPersonCameraController::Resolve(Position& out)
{
    CameraTargetResolver* resolver = GetCameraTargetResolver();
    const Vec3 extra = m_lookOffset.ValueAt(CameraNow());
    if (resolver == nullptr || !resolver->ResolveTarget(targetInfo, extra, m_underwater, out, m_lookAtOffset)) {
        out = InvalidPosition;
        return false;
    }
    return true;
}

void ThirdPersonCameraController::BeginMouseLook()
{
    if (!m_activated) {
        m_mouseLook = true;
        return;
    }
    const double now = CameraNow();
    const bool wasWorld = WorldYawMode();
    m_mouseLook = true;
    const float t = FacingOf(m_targetRotation.ValueAt(now));
    const bool world = WorldYawMode();
    if (world && !wasWorld) m_yaw.SetTarget(m_yaw.ValueAt(now) + t, now);
    if (!world && wasWorld) m_yaw.SetTarget(m_yaw.ValueAt(now) - t, now);
}

void ThirdPersonCameraController::EndMouseLook()
{
    if (!m_activated) {
        m_mouseLook = false;
        return;
    }
    const double now = CameraNow();
    const bool wasWorld = WorldYawMode();
    Position target;
    if (Resolve(target)) m_targetRotation.SetImmediate(target.GetRotation(), now);
    const float t = FacingOf(m_targetRotation.ValueAt(now));
    m_mouseLook = false;
    if (!detachedMouse && wasWorld) m_yaw.SetTarget(m_yaw.ValueAt(now) - t, now);
}

void ThirdPersonCameraController::OnMouseMove(float dx, float dy)
{
    const double now = CameraNow();
    m_yaw.SetTarget(ClampYaw(m_yaw.ValueAt(now) - dx), now);
    m_pitch = ClampPitch(m_pitch - dy);
}

void ThirdPersonCameraController::OnZoom(float amount, float wheelSteps, bool& switchRequest)
{
    if (!m_activated) return;
    const double now = CameraNow();
    float d = m_zoom.target + 5.0f * amount + wheelSteps;
    if (d >= maxDistance) {
        d = maxDistance;
    } else if (d < minDistance) {
        d = minDistance;
        switchRequest = true;
    }
    m_zoom.SetTarget(d, now);
}

void ThirdPersonCameraController::OnTurnKey(float amount)
{
    const double now = CameraNow();
    m_yaw.SetTarget(ClampYaw(m_yaw.ValueAt(now) + kDefaultTurnKeyRate * amount), now);
}

void ThirdPersonCameraController::OnPitchKey(float amount)
{
    m_pitch = ClampPitch(m_pitch + kDefaultPitchKeyRate * amount);
}

float ThirdPersonCameraController::GetTargetOpacity()
{
    return m_opacity.ValueAt(CameraNow());
}

void ThirdPersonCameraController::SetYaw(float heading)
{
    const double now = CameraNow();
    m_yaw.SetTarget(Heading(0.0f - heading), now);
}

void ThirdPersonCameraController::ResetYaw()
{
    if (m_mouseLook) return;
    const double now = CameraNow();
    m_yaw.SetTarget(Heading(initialYaw), now);
}

void ThirdPersonCameraController::Activate(const CameraStateParams& params, bool useParams, bool keepState)
{
    const double now = CameraNow();
    Position t;
    Resolve(t);
    float y = 0.0f;
    if (useParams && params.overrideInitialYaw)
        y = params.initialYaw;
    else if (m_mouseLook && !mouseLookRotationRelativeToTarget)
        y = initialYaw;
    if (WorldYawMode()) y += FacingOf(t.GetRotation());
    m_yaw.SetTarget(Heading(y), now);
    m_targetRotation.SetImmediate(t.GetRotation(), now);
    m_targetPosition.SetImmediate(t, now);
    m_opacity.SetImmediate(1.0f, now);
    const CameraInstanceID target = targetInfo.target;
    if (!m_activated || !keepState || target != m_lastTarget) {
        m_pitch = m_pitchOffset = initialPitch;
        const float d = useParams && params.overrideInitialDistance ? params.initialDistance : initialDistance;
        // The upper bound first, so limits that cross still give one answer.
        m_zoom.SetImmediate(std::max(std::min(d, maxDistance), minDistance), now);
    }
    m_zoom.halfLife = zoomSpringHalfLife;
    m_targetRotation.halfLife = angleSpringHalfLife;
    m_targetPosition.halfLife = targetSpringHalfLife;
    m_lastTarget = target;
    m_activated = true;
}

void ThirdPersonCameraController::Update(const CameraStateParams& params, const Position& camera, float, bool live)
{
    if (!live) {
        m_wasLive = false;
        return;
    }
    if (!m_activated) {
        Activate(params, true, false);
        return;
    }
    const double now = CameraNow();
    const bool first = !m_wasLive;
    m_wasLive = true;
    CameraTargetResolver* resolver = GetCameraTargetResolver();
    const Vec3 look = resolver != nullptr ? resolver->GetTargetLookOffset(targetInfo) : Vec3{};
    m_lookOffset.halfLife = lookAtOffsetSpringHalfLife;
    if (first)
        m_lookOffset.SetImmediate(look, now);
    else
        m_lookOffset.SetTarget(look, now);
    Position t;
    if (!Resolve(t)) return;
    if (first) {
        if (m_mouseLook) BeginMouseLook();
        m_targetPosition.SetImmediate(t, now);
        m_targetRotation.SetImmediate(t.GetRotation(), now);
        float cy = 0.0f, cp = 0.0f, cr = 0.0f;
        camera.GetRotation().ToEuler(cy, cp, cr);
        const float yaw = cy * kDegreesPerRadian;
        m_yaw.SetTarget(Heading(WorldYawMode() ? yaw : yaw - FacingOf(m_targetRotation.ValueAt(now))), now);
        m_pitch = m_pitchOffset = cp * kDegreesPerRadian;
    } else {
        m_targetPosition.SetTarget(t, now);
        m_targetRotation.SetTarget(t.GetRotation(), now);
    }
    // The target model fades while the camera is inside the fade distance.
    Position p = t;
    p.SetOffset(t.GetOffset() + t.GetRotation().Rotate(m_lookAtOffset));
    const Vec3 toCamera = p.VectorTo(camera);
    const float wanted = toCamera.LengthSquared() < targetFadeDistance * targetFadeDistance ? targetFadeOpacity : 1.0f;
    if (first)
        m_opacity.SetImmediate(wanted, now);
    else
        m_opacity.SetTarget(wanted, now);
}

bool ThirdPersonCameraController::GetView(const CameraStateParams&, CameraView& out)
{
    const double now = CameraNow();
    out.target = m_targetPosition.ValueAt(now);
    if (m_lookAtOffset.z < minimumTargetHeight) m_lookAtOffset.z = minimumTargetHeight;
    const float z = m_zoom.ValueAt(now);
    // Equal zoom limits (from a description or from a target's settings) would divide by
    // zero and freeze the view on NaN; the offset range then does not apply.
    const float range = maxDistance - minDistance;
    const float k = range > 0.0002f ? (z - minDistance) / range : 0.0f;
    out.lookAtOffset = m_lookAtOffset + offsetRange * k;
    const Quaternion r = CameraRotation(now);
    out.cameraOffset = r.Rotate(Vec3{0.0f, -1.0f, 0.0f}) * z;
    out.orientation = r;
    out.fieldOfView = initialFOV;
    return true;
}
