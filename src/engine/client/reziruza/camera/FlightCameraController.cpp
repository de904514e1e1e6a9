/*
 * Flies a camera freely from its target's position, under settings that all flight controllers
 * share. Input handlers either change the pose directly or, in physics mode, add to velocities and
 * rates that Update slows, caps and integrates over time. GetView reports the resulting pose, but
 * first resets it if the target is now in another region, block or cell. The shared settings are
 * exposed as console variables, which the newest controller registers when it activates.
 */
#include "engine/client/reziruza/camera/FlightCameraController.h"

#include <algorithm>
#include <cmath>

#include "core/console/Console.h"
#include "core/console/ConsoleEntry.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/client/reziruza/camera/CameraFieldArchive.h"

namespace {

// The console variables are registered with the addresses of these members, so the settings need
// static storage and keep their values from one controller to the next.
FlightCameraSettings g_settings;
// The constructor increments before use, so the first controller gets serial 0 and -1 is free to
// mean that nothing is registered.
std::int32_t g_serialCounter = -1;
std::int32_t g_registeredSerial = -1;
const char* const kFlightCameraData = "FlightCameraData";

constexpr float kFlightRadiansPerDegree = 0.017453292f;
// Without an input manager the key and turn rates are these (degrees per second).
constexpr float kFlightKeyRate = 60.0f;
constexpr float kFlightMaxTurnRate = 180.0f;

struct FlightVariable {
    const char* name;
    const char* help;
};
// Other code picks rows by index: 0 to 2 are the float scales, 3 is the physics switch and 4 the
// friction. Reordering them would bind names to the wrong settings.
constexpr FlightVariable kFlightVariables[5] = {
    {"FlightCamera.MoveSpeedScale", "Controls how fast the flight camera moves and accelerates"},
    {"FlightCamera.RotateSpeedScale", "Controls how fast the flight camera rotates"},
    {"FlightCamera.FOVChangeSpeedScale", "Controls how fast the flight camera's FOV increases or decreases"},
    {"FlightCamera.UsePhysics",
     "When enabled, the flight camera will move much more smoothly, but more difficult to control."},
    {"FlightCamera.AirFrictionAmount",
     "How much friction should be applied to the camera (scalar percentage speed decrease per second.)"},
};
const char* const kMakeFPS = "FlightCamera.MakeFPS";
const char* const kMakeFPSSlow = "FlightCamera.MakeFPSSlow";

// Through the console's value texts, as a typed assignment would (change callbacks run).
bool SetFlightVariable(const char* name, const char* text)
{
    ConsoleEntry* entry = nullptr;
    // Fails when the variable is not registered at the moment, which is the case before a flight
    // controller has activated.
    if (!Console::FindVariable(RefString(name), entry) || entry == nullptr) return false;
    ConsoleValue* value = entry->AsValue();
    return value != nullptr && value->SetValueText(RefString(text));
}

bool MakeFPS(const char* speed)
{
    const bool physics = SetFlightVariable(kFlightVariables[3].name, "0");
    // The speed is assigned on the left of &&, so it is set even if switching physics off failed;
    // the result is true only if both worked.
    return SetFlightVariable(kFlightVariables[0].name, speed) && physics;
}
bool MakeFPSFast()
{
    return MakeFPS("40");
}
bool MakeFPSSlow()
{
    return MakeFPS("5");
}

void UnregisterFlightEntries()
{
    // Makes the call harmless when nothing is registered, as on the first registration.
    if (g_registeredSerial < 0) return;
    for (const FlightVariable& v : kFlightVariables)
        Console::UnregisterVariable(RefString(v.name));
    Console::UnregisterCommand(RefString(kMakeFPS));
    Console::UnregisterCommand(RefString(kMakeFPSSlow));
    Console::UnregisterObject(RefString(kFlightCameraData));
    g_registeredSerial = -1;
}

void RegisterFlightEntries(FlightCameraController& owner, std::int32_t serial)
{
    // The entry names are fixed, so an earlier controller's entries have to go before the same
    // names are registered again.
    UnregisterFlightEntries();
    // The console is handed a pointer to the controller itself, so this entry must not outlast it.
    Console::RegisterObject(&owner, FlightCameraController::Class(), RefString(kFlightCameraData),
                            RefString("Current flight camera meta-data object"));
    FlightCameraSettings& s = g_settings;
    // The order has to match the first three rows of kFlightVariables, since the loop uses one
    // index for both.
    float* floats[] = {&s.moveSpeedScale, &s.rotateSpeedScale, &s.fovChangeSpeedScale};
    for (int i = 0; i < 3; ++i)
        Console::RegisterVariable(floats[i], ConsoleValueType::Float, RefString(kFlightVariables[i].name),
                                  RefString(kFlightVariables[i].help));
    Console::RegisterVariable(&s.usePhysics, RefString(kFlightVariables[3].name), RefString(kFlightVariables[3].help));
    Console::RegisterVariable(&s.airFrictionAmount, ConsoleValueType::Float, RefString(kFlightVariables[4].name),
                              RefString(kFlightVariables[4].help));
    Console::RegisterSimpleCommand(&MakeFPSFast, RefString(kMakeFPS),
                                   RefString("sets UsePhysics to false, and MoveSpeedScale to 40"));
    Console::RegisterSimpleCommand(&MakeFPSSlow, RefString(kMakeFPSSlow),
                                   RefString("sets UsePhysics to false, and MoveSpeedScale to 5"));
    g_registeredSerial = serial;
}

// A rate decays by friction and snaps to rest below 0.025.
float FlightDecay(float rate, float dt, float friction)
{
    // Works for either sign. A rate of 10 with dt 0.1 and friction 1.4 loses 1.4 and becomes 8.6;
    // the snap to zero ends a decay that would otherwise only creep toward rest.
    rate -= dt * rate * friction;
    return std::fabs(rate) < 0.025f ? 0.0f : rate;
}

} // namespace

FlightCameraSettings& GetFlightCameraSettings() noexcept
{
    return g_settings;
}

std::int32_t FlightCameraController::RegisteredSerial() noexcept
{
    return g_registeredSerial;
}

// Only this constructor advances the counter. The defaulted copy constructor copies m_serial, so a
// clone carries its source's serial and does not count as newer.
FlightCameraController::FlightCameraController() : m_serial(++g_serialCounter)
{
    m_position = InvalidPosition;
}

FlightCameraController::~FlightCameraController()
{
    // The registering controller takes its console entries with it (clones share its serial
    // but never registered).
    if (m_activated && m_serial == g_registeredSerial) UnregisterFlightEntries();
}

namespace {

constexpr CameraField kFlightFields[] = {
    {"InitialFOV", CameraFieldKind::Float, true, &CameraMemberAddress<&FlightCameraController::initialFOV>},
    {"InitialYaw", CameraFieldKind::Float, true, &CameraMemberAddress<&FlightCameraController::initialYaw>},
    {"ConstrainPitch", CameraFieldKind::Bool, true, &CameraMemberAddress<&FlightCameraController::constrainPitch>},
    {"PitchConstrainHigh", CameraFieldKind::Float, true,
     &CameraMemberAddress<&FlightCameraController::pitchConstrainHigh>},
    {"PitchConstrainLow", CameraFieldKind::Float, true,
     &CameraMemberAddress<&FlightCameraController::pitchConstrainLow>},
    {"ConstrainRoll", CameraFieldKind::Bool, true, &CameraMemberAddress<&FlightCameraController::constrainRoll>},
    {"RollConstrainLeft", CameraFieldKind::Float, true,
     &CameraMemberAddress<&FlightCameraController::rollConstrainLeft>},
    {"RollConstrainRight", CameraFieldKind::Float, true,
     &CameraMemberAddress<&FlightCameraController::rollConstrainRight>},
    {"TargetInfo", CameraFieldKind::Target, false, &CameraMemberAddress<&FlightCameraController::targetInfo>},
};

} // namespace

std::span<const CameraField> FlightCameraController::Fields()
{
    return kFlightFields;
}

const ReflectedClass* FlightCameraController::Class()
{
    return CameraClassOf(kFlightFields, "FlightCameraController");
}

Quaternion FlightCameraController::Orientation() const
{
    Quaternion q;
    q.SetFromEuler(m_yaw * kFlightRadiansPerDegree, m_pitch * kFlightRadiansPerDegree,
                   m_roll * kFlightRadiansPerDegree);
    return q;
}

void FlightCameraController::OnMouseMove(float dx, float dy)
{
    const float r = g_settings.rotateSpeedScale;
    // In physics mode the mouse changes only the turning rates; the angles follow when Update
    // integrates them.
    if (g_settings.usePhysics) {
        m_yawRate -= dx * r;
        m_pitchRate -= dy * r;
        return;
    }
    m_yaw -= dx * r;
    m_pitch -= dy * r;
    // Update limits pitch only in its physics branch, so the direct path applies the limit here.
    // The inner min keeps the bounds in the order std::clamp requires.
    if (constrainPitch)
        m_pitch = std::clamp(m_pitch, std::min(pitchConstrainLow, pitchConstrainHigh), pitchConstrainHigh);
}

void FlightCameraController::OnTurnKey(float x)
{
    if (m_mouseLook) return;
    const float r = g_settings.rotateSpeedScale;
    // With scale 1 and x = 0.1, physics mode changes the yaw rate by 24 degrees per second, while
    // direct mode at the fallback rate turns 6 degrees at once.
    if (g_settings.usePhysics)
        m_yawRate -= r * 240.0f * x;
    else
        m_yaw -= CameraTurnKeyRate(kFlightKeyRate) * x * r;
}

void FlightCameraController::OnPitchKey(float x)
{
    if (m_mouseLook) return;
    const float r = g_settings.rotateSpeedScale;
    if (g_settings.usePhysics)
        m_pitchRate -= r * 240.0f * x;
    else
        m_pitch -= CameraPitchKeyRate(kFlightKeyRate) * x * r;
}

void FlightCameraController::OnRollKey(float x)
{
    // There is no mouse look check here, unlike the turn and pitch keys, because the mouse does
    // not control roll.
    const float r = g_settings.rotateSpeedScale;
    if (g_settings.usePhysics)
        m_rollRate += r * 240.0f * x;
    else
        m_roll -= CameraRollKeyRate(kFlightKeyRate) * x * r;
}

void FlightCameraController::Move(const Vec3& axis, float x)
{
    // The axis is in the camera's own frame, so forward follows the view, pitch included. With
    // scale 1 and x = 0.5, physics mode adds 4 to the speed along it, and direct mode moves the
    // camera 2.5.
    const Vec3 d = Orientation().Rotate(axis) * x;
    if (g_settings.usePhysics)
        m_velocity = m_velocity + d * (8.0f * g_settings.moveSpeedScale);
    else
        m_position.SetOffset(m_position.GetOffset() + d * (5.0f * g_settings.moveSpeedScale));
}

void FlightCameraController::OnFieldOfViewKey(float x)
{
    // Neither branch limits the result; Update brings the field of view back into range in both
    // modes.
    if (g_settings.usePhysics)
        m_fovRate += g_settings.fovChangeSpeedScale * 140.0f * x;
    else
        m_fov += x * 20.0f * g_settings.fovChangeSpeedScale;
}

void FlightCameraController::Reset()
{
    m_pitch = m_roll = 0.0f;
    m_fov = initialFOV;
    Position t;
    Vec3 offset;
    CameraTargetResolver* resolver = GetCameraTargetResolver();
    const bool resolved = resolver != nullptr && resolver->ResolveTarget(targetInfo, {}, false, t, offset);
    // Yaw comes from the target's facing when the target resolves; otherwise the current yaw
    // stays.
    if (resolved) {
        const Vec3 f = t.GetRotation().Rotate(Vec3{0.0f, 1.0f, 0.0f});
        m_yaw = std::atan2(-f.x, f.y) * 57.295776f;
    }
    // Motion is cleared even without a target, so no old velocity carries over into the new start.
    m_velocity = {};
    m_yawRate = m_pitchRate = m_rollRate = m_fovRate = 0.0f;
    if (!resolved) {
        // An invalid position lets GetView notice later that the target has a valid location, and
        // reset again.
        m_position = InvalidPosition;
        return;
    }
    m_position = t;
    // The resolved offset is added into the position because GetView reports zero offsets.
    m_position.SetOffset(t.GetOffset() + offset);
}

void FlightCameraController::Activate(const CameraStateParams& params, bool useParams, bool)
{
    // Only the newest serial registers, and only if it is not registered already. With serials 0
    // and 1 handed out, activating 0 leaves the console alone, while activating 1 replaces what
    // was there.
    if (m_serial == g_serialCounter && m_serial != g_registeredSerial) RegisterFlightEntries(*this, m_serial);
    m_pitch = m_roll = 0.0f;
    if (useParams && params.overrideInitialYaw) m_yaw = params.initialYaw;
    Reset();
    m_activated = true;
}

void FlightCameraController::Update(const CameraStateParams& params, const Position&, float dt, bool)
{
    // Lets a controller that was never activated explicitly start from the first update's
    // parameters.
    if (!m_activated) Activate(params, true, false);
    const FlightCameraSettings& s = g_settings;
    if (s.usePhysics) {
        const float f = s.airFrictionAmount;
        // Friction comes first, then the caps, then integration, so the step below uses the speed
        // left after both.
        m_velocity = m_velocity - m_velocity * (f * dt);
        if (m_velocity.Length() < 0.025f) m_velocity = {};
        m_yawRate = FlightDecay(m_yawRate, dt, f);
        m_pitchRate = FlightDecay(m_pitchRate, dt, f);
        m_rollRate = FlightDecay(m_rollRate, dt, f);
        const float maxSpeed = 20.0f * s.moveSpeedScale;
        // Shortening the whole vector keeps its direction, which capping each component would not.
        // With scale 1 the cap is 20, so a speed of 25 becomes 20.
        if (m_velocity.Length() > maxSpeed) m_velocity = m_velocity.Normalized() * maxSpeed;
        // A negative rate from the console must not turn the clamp inside out.
        const float limit = std::fabs(CameraTurnKeyRate(kFlightMaxTurnRate));
        m_yawRate = std::clamp(m_yawRate, -limit, limit);
        m_pitchRate = std::clamp(m_pitchRate, -limit, limit);
        m_rollRate = std::clamp(m_rollRate, -limit, limit);
        m_position.SetOffset(m_position.GetOffset() + m_velocity * dt);
        m_yaw += m_yawRate * dt;
        m_pitch += m_pitchRate * dt;
        m_roll += m_rollRate * dt;
        // Clearing the rate stops the pitch from pushing on against the limit. With a high limit
        // of 80, a pitch of 83 goes back to 80 and rests there until new input.
        if (constrainPitch && (m_pitch > pitchConstrainHigh || m_pitch < pitchConstrainLow)) {
            m_pitch = m_pitch > pitchConstrainHigh ? pitchConstrainHigh : pitchConstrainLow;
            m_pitchRate = 0.0f;
        }
    }
    // Stands outside the physics branch, so it also limits roll that keys changed directly.
    if (constrainRoll && (m_roll > rollConstrainRight || m_roll < rollConstrainLeft)) {
        m_roll = m_roll > rollConstrainRight ? rollConstrainRight : rollConstrainLeft;
        m_rollRate = 0.0f;
    }
    // Uses a fixed friction of 2, not the air friction setting, and runs in both modes, so a zoom
    // still in motion dies out after physics is switched off.
    m_fovRate = FlightDecay(m_fovRate, dt, 2.0f);
    const float maxFovRate = 40.0f * s.fovChangeSpeedScale;
    // With scale 1 the field of view changes by at most 40 degrees per second through the rate.
    m_fovRate = std::clamp(m_fovRate, -maxFovRate, maxFovRate);
    m_fov += m_fovRate * dt;
    // Keeps the field of view between 5 and 160 degrees, also after direct key changes: 165
    // becomes 160 and the rate stops.
    if (m_fov > 160.0f || m_fov < 5.0f) {
        m_fov = m_fov > 160.0f ? 160.0f : 5.0f;
        m_fovRate = 0.0f;
    }
}

bool FlightCameraController::GetView(const CameraStateParams&, CameraView& out)
{
    Position t;
    Vec3 offset;
    CameraTargetResolver* resolver = GetCameraTargetResolver();
    if (resolver != nullptr && resolver->ResolveTarget(targetInfo, {}, false, t, offset)) {
        // The camera rejoins its target after a teleport.
        const bool tValid = t.IsLocationValid(), cValid = m_position.IsLocationValid();
        // Offsets are not compared, so a target moving within its cell leaves the camera alone.
        // Block and cell count only when the target's location is valid. A camera left invalid by
        // an earlier failed resolve also gets its start position here.
        if (t.region != m_position.region || tValid != cValid ||
            (tValid && (t.blockX != m_position.blockX || t.blockY != m_position.blockY || t.cell != m_position.cell)))
            Reset();
    }
    // When the target does not resolve, the last pose is still reported.
    out.target = m_position;
    out.lookAtOffset = {};
    out.cameraOffset = {};
    out.orientation = Orientation();
    out.fieldOfView = m_fov;
    return true;
}
