/*
 * Keeps an orbiting view of a target by gliding yaw, zoom, target position and target rotation on
 * damped springs that are all read at CameraNow. Input handlers move the spring targets, Update
 * feeds in the resolved target, and GetView turns the current spring values into a camera offset
 * and orientation. The yaw has two meanings, world or relative to the target's facing, and code
 * that switches between them has to convert the stored yaw. The clock, target resolver and input
 * manager are process-wide pointers, each of which may be null.
 */
#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"

#include <algorithm>
#include <cmath>

#include "core/reflect/ReflectedClass.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/reziruza/camera/CameraFieldArchive.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// These pointers are stored as given and never deleted here, so whoever sets one must keep it
// alive or set it back to null.
double (*g_cameraClock)() = nullptr;
CameraTargetResolver* g_resolver = nullptr;

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 1.0f / 57.29578f;
// Without an input manager the key rates are these (degrees per second).
CInputManager* g_inputManager = nullptr;
constexpr float kDefaultTurnKeyRate = 160.0f;
constexpr float kDefaultPitchKeyRate = 60.0f;

} // namespace

double CameraNow() noexcept
{
    // Without a clock the time stands at 0, so springs see no time pass; HasCameraClock tells that
    // case from a real time of 0.
    return g_cameraClock != nullptr ? g_cameraClock() : 0.0;
}

void SetCameraClock(double (*clock)()) noexcept
{
    g_cameraClock = clock;
}

bool HasCameraClock() noexcept
{
    return g_cameraClock != nullptr;
}

CInputManager* GetCameraInputManager() noexcept
{
    return g_inputManager;
}

void SetCameraInputManager(CInputManager* manager) noexcept
{
    g_inputManager = manager;
}

float CameraTurnKeyRate(float fallback) noexcept
{
    return g_inputManager != nullptr ? g_inputManager->GetTurnKeySpeed() : fallback;
}

float CameraPitchKeyRate(float fallback) noexcept
{
    return g_inputManager != nullptr ? g_inputManager->GetPitchKeySpeed() : fallback;
}

float CameraRollKeyRate(float fallback) noexcept
{
    return g_inputManager != nullptr ? g_inputManager->GetRollKeySpeed() : fallback;
}

CameraTargetResolver* GetCameraTargetResolver() noexcept
{
    return g_resolver;
}

void SetCameraTargetResolver(CameraTargetResolver* resolver) noexcept
{
    g_resolver = resolver;
}

// Looks for the first array element whose kind member equals kind and copies its float settings by
// property ID. Elements that are malformed or of another kind are passed over, but a matching
// element with unusable settings ends the search with false. out is cleared only once those checks
// have passed, so a failure leaves it as it was.
bool ReadCameraEntitySettings(const PropertyValue& settingsList, std::uint32_t kind, CameraEntitySettings& out)
{
    constexpr PropertyID kKindMember = 1926;
    constexpr PropertyID kSettingsMember = 1931;
    std::uint32_t count = 0;
    if (settingsList.GetType() != PropertyType::Array || !settingsList.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!settingsList.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* members = element.GetSubCollection();
        PropertyValue kindValue;
        std::uint32_t number = 0;
        if (members == nullptr || !members->Get(kKindMember, kindValue) || !kindValue.GetEnum(number) || number != kind)
            continue;
        PropertyValue settings;
        if (!members->Get(kSettingsMember, settings) || settings.GetType() != PropertyType::Struct) return false;
        const PropertyCollection* floats = settings.GetSubCollection();
        if (floats == nullptr) return false;
        Buffer<std::uint32_t> ids;
        if (!settings.GetMemberIDs(ids)) return false;
        out.floats.clear();
        for (std::uint32_t k = 0; k < ids.Count(); ++k) {
            PropertyValue member;
            float value = 0.0f;
            // Members of other types are dropped, so true can come with an empty list; callers
            // must look up each ID they need.
            if (floats->Get(ids[k], member) && member.GetType() == PropertyType::Float && member.GetFloat(value))
                out.floats.emplace_back(ids[k], value);
        }
        return true;
    }
    return false;
}

// Only springs whose half-life does not come from a description field at activation are set up
// here; Activate sets those for zoom, target rotation and target position. Opacity starts at 1 in
// both value and target, so a new controller does not fade its target in.
ThirdPersonCameraController::ThirdPersonCameraController()
{
    m_slopePitch.halfLife = 0.5f;
    m_yaw.halfLife = 0.1f;
    m_lookOffset.halfLife = lookAtOffsetSpringHalfLife;
    m_opacity.value = m_opacity.target = 1.0f;
    m_opacity.halfLife = 0.05f;
}

namespace {

// Each row ties a field name to the address of a member. Fields and Class both use this table, so
// a new reflected member needs a row here to appear in either.
constexpr CameraField kThirdPersonFields[] = {
    {"AngleSpring_HalfLife", CameraFieldKind::Float, false,
     &CameraMemberAddress<&ThirdPersonCameraController::angleSpringHalfLife>},
    {"ZoomSpring_HalfLife", CameraFieldKind::Float, false,
     &CameraMemberAddress<&ThirdPersonCameraController::zoomSpringHalfLife>},
    {"TargetSpring_HalfLife", CameraFieldKind::Float, false,
     &CameraMemberAddress<&ThirdPersonCameraController::targetSpringHalfLife>},
    {"TargetInfo", CameraFieldKind::Target, false, &CameraMemberAddress<&ThirdPersonCameraController::targetInfo>},
    {"ConstrainPitch", CameraFieldKind::Bool, false,
     &CameraMemberAddress<&ThirdPersonCameraController::constrainPitch>},
    {"PitchConstrainHigh", CameraFieldKind::Float, false,
     &CameraMemberAddress<&ThirdPersonCameraController::pitchConstrainHigh>},
    {"PitchConstrainLow", CameraFieldKind::Float, false,
     &CameraMemberAddress<&ThirdPersonCameraController::pitchConstrainLow>},
    {"ConstrainYaw", CameraFieldKind::Bool, false, &CameraMemberAddress<&ThirdPersonCameraController::constrainYaw>},
    {"OffsetRange", CameraFieldKind::Vector, true, &CameraMemberAddress<&ThirdPersonCameraController::offsetRange>},
    {"YawConstrainHigh", CameraFieldKind::Float, true,
     &CameraMemberAddress<&ThirdPersonCameraController::yawConstrainHigh>},
    {"YawConstrainLow", CameraFieldKind::Float, true,
     &CameraMemberAddress<&ThirdPersonCameraController::yawConstrainLow>},
    {"MouseLookRotationRelativeToTarget", CameraFieldKind::Bool, true,
     &CameraMemberAddress<&ThirdPersonCameraController::mouseLookRotationRelativeToTarget>},
    {"DetachedMouse", CameraFieldKind::Bool, true, &CameraMemberAddress<&ThirdPersonCameraController::detachedMouse>},
    {"MinDistance", CameraFieldKind::Float, true, &CameraMemberAddress<&ThirdPersonCameraController::minDistance>},
    {"MaxDistance", CameraFieldKind::Float, true, &CameraMemberAddress<&ThirdPersonCameraController::maxDistance>},
    {"InitialFOV", CameraFieldKind::Float, true, &CameraMemberAddress<&ThirdPersonCameraController::initialFOV>},
    {"InitialPitch", CameraFieldKind::Float, true, &CameraMemberAddress<&ThirdPersonCameraController::initialPitch>},
    {"InitialYaw", CameraFieldKind::Float, true, &CameraMemberAddress<&ThirdPersonCameraController::initialYaw>},
    {"InitialDistance", CameraFieldKind::Float, true,
     &CameraMemberAddress<&ThirdPersonCameraController::initialDistance>},
    {"SupportsAlignToSlope", CameraFieldKind::Bool, true,
     &CameraMemberAddress<&ThirdPersonCameraController::supportsAlignToSlope>},
    {"MinimumTargetHeight", CameraFieldKind::Float, true,
     &CameraMemberAddress<&ThirdPersonCameraController::minimumTargetHeight>},
    {"TargetFadeDistance", CameraFieldKind::Float, true,
     &CameraMemberAddress<&ThirdPersonCameraController::targetFadeDistance>},
    {"TargetFadeOpacity", CameraFieldKind::Float, true,
     &CameraMemberAddress<&ThirdPersonCameraController::targetFadeOpacity>},
    {"LookAtOffsetSpring_HalfLife", CameraFieldKind::Float, true,
     &CameraMemberAddress<&ThirdPersonCameraController::lookAtOffsetSpringHalfLife>},
};

} // namespace

std::span<const CameraField> ThirdPersonCameraController::Fields()
{
    return kThirdPersonFields;
}

const ReflectedClass* ThirdPersonCameraController::Class()
{
    return CameraClassOf(kThirdPersonFields, "ThirdPersonCameraController");
}

// Decides what m_yaw means at this moment. Mouse look with the button not held gives world yaw
// only when mouseLookRotationRelativeToTarget is off; a held button gives it either way.
bool ThirdPersonCameraController::WorldYawMode() const
{
    return HoldsWorldYaw() || detachedMouse || (m_mouseLook && (m_mouseLookHeld || !mouseLookRotationRelativeToTarget));
}

// Callers record the mode before changing a flag and pass it in. With the target facing 90, a
// relative yaw of 30 becomes 120 on entering world mode, and 120 becomes 30 again on leaving. If
// the mode did not change, the yaw is untouched.
void ThirdPersonCameraController::RebaseYaw(bool wasWorld)
{
    const double now = CameraNow();
    const float t = FacingOf(m_targetRotation.ValueAt(now));
    const bool world = WorldYawMode();
    if (world && !wasWorld) m_yaw.SetTarget(m_yaw.ValueAt(now) + t, now);
    if (!world && wasWorld) m_yaw.SetTarget(m_yaw.ValueAt(now) - t, now);
}

bool ThirdPersonCameraController::TakeTargetRotation()
{
    Position target;
    // On failure the rotation spring keeps its earlier value.
    if (!Resolve(target)) return false;
    m_targetRotation.SetImmediate(target.GetRotation(), CameraNow());
    return true;
}

// Measures the turn of the rotated +Y axis in degrees, growing toward -X: forward (0, 1, 0) gives
// 0 and forward (-1, 0, 0) gives 90. This is the opposite sense to the compass heading that
// ProbeGround takes.
float ThirdPersonCameraController::FacingOf(const Quaternion& rotation)
{
    const Vec3 f = rotation.Rotate(Vec3{0.0f, 1.0f, 0.0f});
    return std::atan2(-f.x, f.y) * kDegreesPerRadian;
}

// The upper limit is tested first, so it wins where the limits cross. With limits -45 and 45, a
// heading of 350 is read as -10 and passes, while 190 is read as -170 and becomes -45.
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
    // std::clamp needs its low bound not above the high one. If the description has them crossed,
    // say low 10 and high -5, the low bound becomes -5 and the pitch is held at -5.
    return std::clamp(pitch, std::min(pitchConstrainLow, pitchConstrainHigh), pitchConstrainHigh);
}

Quaternion ThirdPersonCameraController::CameraRotation(double now)
{
    Quaternion r;
    r.SetFromEuler(m_yaw.ValueAt(now).GetDegrees() * kRadiansPerDegree, m_pitch * kRadiansPerDegree, 0.0f);
    // A relative yaw is turned by the target's gliding rotation, so the view follows the target
    // round; a world yaw already holds the full heading and must not be turned again.
    if (!WorldYawMode()) r = m_targetRotation.ValueAt(now) * r;
    return r;
}

// Besides out, the resolver receives m_lookAtOffset to fill, which the fade test and GetView read
// later. The gliding look offset is passed as an extra, so Update has to refresh m_lookOffset
// before it calls this. On failure out is InvalidPosition.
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
    // Before activation there is no yaw worth converting; Activate picks the yaw by the flag set
    // here.
    if (!m_activated) {
        m_mouseLook = true;
        return;
    }
    const bool wasWorld = WorldYawMode();
    m_mouseLook = true;
    RebaseYaw(wasWorld);
}

// Hands the yaw back to the target's facing and the pitch back to slope alignment without a jump
// in the view.
void ThirdPersonCameraController::EndMouseLook()
{
    if (!m_activated) {
        m_mouseLook = false;
        return;
    }
    const double now = CameraNow();
    const bool wasWorld = WorldYawMode();
    Position target;
    // The rotation is brought up to date first, so the facing taken off the yaw is the same one
    // CameraRotation puts back.
    if (Resolve(target)) m_targetRotation.SetImmediate(target.GetRotation(), now);
    const float t = FacingOf(m_targetRotation.ValueAt(now));
    m_mouseLook = false;
    // A detached mouse stays in world mode after mouse look ends, so its yaw is left alone.
    if (!detachedMouse && wasWorld) m_yaw.SetTarget(m_yaw.ValueAt(now) - t, now);
    if (m_alignToSlope && supportsAlignToSlope) {
        m_slopePitch.SetImmediate(m_slopePitch.target, now);
        // Re-bases the offset on the pitch the user left. With pitch -20 and slope 5 the offset
        // becomes -25, and the next Update adds 5 and gets -20 again.
        m_pitchOffset = m_pitch - m_slopePitch.target;
    }
}

void ThirdPersonCameraController::OnMouseMove(float dx, float dy)
{
    const double now = CameraNow();
    // Starts from the yaw reached so far, not from the old target, so what was left of an earlier
    // glide is dropped.
    m_yaw.SetTarget(ClampYaw(m_yaw.ValueAt(now) - dx), now);
    m_pitch = ClampPitch(m_pitch - dy);
}

// Steps from the spring's target, so quick wheel steps add up even while the zoom is still
// gliding: target 4 with amount 0.2 and one step gives 6. With a minimum of 1, a result of 0.5 is
// set to 1 and asks for a switch, while exactly 1 does not. switchRequest is set but never cleared
// here, so the caller must start it as false.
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

// amount scales a rate in degrees per second: at the default 160, an amount of 0.05 turns 8
// degrees.
void ThirdPersonCameraController::OnTurnKey(float amount)
{
    const double now = CameraNow();
    m_yaw.SetTarget(ClampYaw(m_yaw.ValueAt(now) + CameraTurnKeyRate(kDefaultTurnKeyRate) * amount), now);
}

void ThirdPersonCameraController::OnPitchKey(float amount)
{
    m_pitch = ClampPitch(m_pitch + CameraPitchKeyRate(kDefaultPitchKeyRate) * amount);
}

float ThirdPersonCameraController::GetTargetOpacity()
{
    return m_opacity.ValueAt(CameraNow());
}

void ThirdPersonCameraController::SetYaw(float heading)
{
    const double now = CameraNow();
    // The sign is flipped on the way in: a heading of 90 becomes a yaw of -90, and no clamp is
    // applied.
    m_yaw.SetTarget(Heading(0.0f - heading), now);
}

void ThirdPersonCameraController::ResetYaw()
{
    // During mouse look the yaw belongs to the user, so a reset is ignored.
    if (m_mouseLook) return;
    const double now = CameraNow();
    m_yaw.SetTarget(Heading(initialYaw), now);
}

// Restoring before saving keeps m_saved equal to the description's values. If one target raised
// minDistance from 1 to 3, the next call first puts back 1 and saves that, so settings of
// successive targets never stack. The initial values and limits have to be read after this call.
void ThirdPersonCameraController::ApplyTargetOverrides(CameraInstanceID target)
{
    // The seven overridable fields with the settings member that replaces each.
    float* const fields[7] = {&minDistance,  &maxDistance,        &initialFOV,       &initialDistance,
                              &initialPitch, &targetFadeDistance, &targetFadeOpacity};
    // Matched by index with fields above and with m_saved, so all three must change together.
    static constexpr std::uint32_t kMembers[7] = {1933, 1932, 1936, 1929, 1935, 1934, 1928};
    if (m_overridden) {
        for (int i = 0; i < 7; ++i)
            *fields[i] = m_saved[i];
        m_overridden = false;
    }
    for (int i = 0; i < 7; ++i)
        m_saved[i] = *fields[i];
    CameraTargetResolver* resolver = GetCameraTargetResolver();
    CameraEntitySettings settings;
    if (resolver == nullptr || !resolver->FindEntitySettings(target, kKind, settings)) return;
    for (int i = 0; i < 7; ++i)
        if (settings.Find(kMembers[i], *fields[i])) m_overridden = true;
}

// The four points are the spot itself, 4 units ahead, and 2 ahead with 1 to either side. One
// accepted hit is enough; several are summed and scaled back to unit length. normal is written
// only on success.
bool ThirdPersonCameraController::ProbeGround(const Position& at, float heading, Vec3& normal)
{
    CameraTargetResolver* resolver = GetCameraTargetResolver();
    if (resolver == nullptr) return false;
    const float h = heading * kRadiansPerDegree;
    const float s = std::sin(h), c = std::cos(h);
    static constexpr float kPoints[4][2] = {{0.0f, 0.0f}, {0.0f, 4.0f}, {-1.0f, 2.0f}, {1.0f, 2.0f}};
    Vec3 sum;
    int hits = 0;
    for (const auto& p : kPoints) {
        Position from = at;
        // Turns the point's sideways and ahead parts to the heading: at 90 degrees, 4 ahead
        // becomes +4 on x.
        from.SetOffset(at.GetOffset() + Vec3{p[1] * s + p[0] * c, p[1] * c - p[0] * s, 0.0f});
        from.Normalize(false);
        Vec3 n;
        // Slopes steeper than 45 degrees are walls to the camera, not ground.
        if (!resolver->CastDown(from, 2.0f, n) || n.z < 0.70710677f) continue;
        sum = sum + n;
        ++hits;
    }
    if (hits == 0 || sum.Length() <= 1e-6f) return false;
    normal = sum * (1.0f / sum.Length());
    return true;
}

void ThirdPersonCameraController::Activate(const CameraStateParams& params, bool useParams, bool keepState)
{
    const double now = CameraNow();
    Position t;
    Resolve(t);
    ApplyTargetOverrides(targetInfo.target);
    // A yaw of 0 looks along the target's facing. initialYaw counts only in mouse look that is not
    // relative to the target, and a yaw from the parameters overrides it; in world mode the facing
    // is then added.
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
    // Pitch and zoom survive only a repeated activation on the same target with keepState set.
    // Otherwise they start afresh: an initial distance of 0 with limits 1 and 10 gives a zoom of
    // 1.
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
        // Forgetting the live state makes the next live update a first one, which sets the springs
        // at once instead of gliding from old values.
        m_wasLive = false;
        return;
    }
    // m_wasLive stays false here, so the update after activation still runs as the first one.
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
        // The first live update takes yaw and pitch from the camera as it stands, so the view
        // carries on from where it was. In relative mode the target's facing comes off: a camera
        // yaw of 120 with a facing of 90 stores 30.
        float cy = 0.0f, cp = 0.0f, cr = 0.0f;
        camera.GetRotation().ToEuler(cy, cp, cr);
        const float yaw = cy * kDegreesPerRadian;
        m_yaw.SetTarget(Heading(WorldYawMode() ? yaw : yaw - FacingOf(m_targetRotation.ValueAt(now))), now);
        m_slopePitch.SetImmediate(0.0f, now);
        m_pitch = m_pitchOffset = cp * kDegreesPerRadian;
    } else {
        m_targetPosition.SetTarget(t, now);
        m_targetRotation.SetTarget(t.GetRotation(), now);
    }
    // The target model fades while the camera is inside the fade distance.
    Position p = t;
    p.SetOffset(t.GetOffset() + t.GetRotation().Rotate(m_lookAtOffset));
    const Vec3 toCamera = p.VectorTo(camera);
    // Squared lengths save a root, and a fade distance of 0 can never be undercut, so it turns
    // fading off.
    const float wanted = toCamera.LengthSquared() < targetFadeDistance * targetFadeDistance ? targetFadeOpacity : 1.0f;
    if (first)
        m_opacity.SetImmediate(wanted, now);
    else
        m_opacity.SetTarget(wanted, now);
    if (!m_alignToSlope || !supportsAlignToSlope) return;
    const Vec3 forward = CameraRotation(now).Rotate(Vec3{0.0f, 1.0f, 0.0f});
    // Compass sense here, with x first, because ProbeGround and the vector f below expect it.
    const float h = std::atan2(forward.x, forward.y) * kDegreesPerRadian;
    Vec3 n;
    if (ProbeGround(t, h, n)) {
        const float hr = h * kRadiansPerDegree;
        const Vec3 f{std::sin(hr), std::cos(hr), 0.0f};
        // Ground rising ahead tilts its normal back against f. On a 30 degree rise the dot product
        // is -0.5, which gives a slope of +30 and pitches the view up. The clamp keeps rounding
        // from pushing asin out of its range into NaN.
        const float slope =
            static_cast<float>(std::asin(std::clamp(f.Dot(n), -1.0f, 1.0f)) * -180.0 / 3.141592653589793);
        if (first) {
            m_slopePitch.SetImmediate(slope, now);
            // The offset absorbs the slope found at the start, so the pitch taken from the camera
            // is kept.
            m_pitchOffset = m_pitch - slope;
        } else {
            m_slopePitch.SetTarget(slope, now);
        }
    }
    // Without ground the spring keeps its last target. In mouse look the pitch is the user's, and
    // EndMouseLook works out the offset again.
    if (!m_mouseLook) m_pitch = ClampPitch(m_slopePitch.ValueAt(now) + m_pitchOffset);
}

// Places the camera behind the look-at point by the zoom distance, opposite to the view's forward
// axis. offsetRange is blended in with the zoom: limits 1 and 10 at distance 5.5 give half of it.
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
