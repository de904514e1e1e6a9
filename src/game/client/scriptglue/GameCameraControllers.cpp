#include "game/client/scriptglue/GameCameraControllers.h"

#include <algorithm>

#include "core/reflect/ReflectedClass.h"

namespace {

GameCameraPlayerHooks g_hooks;
// Cleared by the first lock toggle of the run.
bool g_hintPending = true;

bool InSpecialMovementState()
{
    std::uint32_t bits = 0;
    return g_hooks.readMovementBits != nullptr && g_hooks.readMovementBits(bits) && (bits & kSpecialMovementBits) != 0;
}

} // namespace

void SetGameCameraPlayerHooks(const GameCameraPlayerHooks& hooks)
{
    g_hooks = hooks;
}

void ResetGameCameraHintForTesting()
{
    g_hintPending = true;
}

bool CanActivateGameCamera()
{
    return !InSpecialMovementState();
}

float gmThirdPersonCameraController::ZoomCap() const
{
    return InSpecialMovementState() ? maxDistance * 2.0f : maxDistance;
}

void gmThirdPersonCameraController::OnZoom(float amount, float wheelSteps, bool& switchRequest)
{
    // The engine's zoom clamps at maxDistance; the doubled cap rides on it for the one call.
    const float saved = maxDistance;
    maxDistance = ZoomCap();
    ThirdPersonCameraController::OnZoom(amount, wheelSteps, switchRequest);
    maxDistance = saved;
    if (IsActivated()) ZoomSpring().halfLife = kZoomHalfLife;
}

bool gmThirdPersonCameraController::ClampZoom()
{
    const float cap = ZoomCap();
    if (GetZoomTarget() <= cap + 0.0002f) return false;
    bool ignored = false;
    const float savedMax = maxDistance;
    maxDistance = cap;
    // An amount that lands past the cap is clamped to it by the engine's own zoom.
    ThirdPersonCameraController::OnZoom(0.0f, cap - GetZoomTarget(), ignored);
    maxDistance = savedMax;
    ZoomSpring().halfLife = kZoomPullBackHalfLife;
    return true;
}

void gmThirdPersonCameraController::UpdateTravelHalfLife()
{
    const bool traveling = g_hooks.readTraveling != nullptr && g_hooks.readTraveling();
    if (traveling == m_traveling) return;
    m_traveling = traveling;
    angleSpringHalfLife = traveling ? angleHalfLifeWhileTraveling : angleHalfLifeResting;
    RotationSpring().halfLife = angleSpringHalfLife;
}

bool gmThirdPersonCameraController::OnAction(std::uint32_t action)
{
    if (action != kCameraLockAction) return false;
    m_lockWanted = !m_lockWanted;
    if (g_hooks.storeLockWanted != nullptr) g_hooks.storeLockWanted(m_lockWanted);
    if (g_hintPending) {
        g_hintPending = false;
        if (g_hooks.callHint != nullptr) g_hooks.callHint(kCameraLockHintArgument);
    }
    return true;
}

float gmThirdPersonCameraController::LockYawHalfLife(float distanceSquared)
{
    const float d2 = std::clamp(distanceSquared, 0.0f, 400.0f);
    return 1.0f - d2 / 400.0f + 0.1f;
}

gmThirdPersonCameraController::LockChange gmThirdPersonCameraController::UpdateLock(bool hasTarget, bool mouseLookHeld)
{
    if (m_lockActive && (!m_lockWanted || !hasTarget)) {
        EndLock();
        return LockChange::Ended;
    }
    if (!m_lockActive && m_lockWanted && hasTarget && !mouseLookHeld) {
        StartLock();
        return LockChange::Started;
    }
    return LockChange::None;
}

void gmThirdPersonCameraController::StartLock()
{
    const double now = CameraNow();
    const float facing = FacingOf(RotationSpring().ValueAt(now));
    const bool wasWorld = WorldYawMode();
    m_lockActive = true;
    if (!wasWorld) YawSpring().SetImmediate(YawSpring().ValueAt(now) + facing, now);
}

void gmThirdPersonCameraController::EndLock()
{
    m_lockActive = false;
    m_lockYawHalfLife = kDefaultAngleHalfLife;
    YawSpring().halfLife = kDefaultAngleHalfLife;
    TakeTargetRotation();
    if (WorldYawMode()) return; // a held mouse-look keeps the yaw in world terms
    const double now = CameraNow();
    const float facing = FacingOf(RotationSpring().ValueAt(now));
    YawSpring().SetImmediate(YawSpring().ValueAt(now) - facing, now);
    ResetYaw();
}

void gmThirdPersonCameraController::BeginMouseLook()
{
    if (m_lockActive) {
        SetMouseLookFlag(true);
        return;
    }
    ThirdPersonCameraController::BeginMouseLook();
}

void gmThirdPersonCameraController::EndMouseLook()
{
    if (m_lockActive) {
        SetMouseLookFlag(false);
        return;
    }
    ThirdPersonCameraController::EndMouseLook();
}

void gmThirdPersonCameraController::StepLock()
{
    float distanceSquared = 0.0f;
    float heading = 0.0f;
    const bool hasTarget =
        g_hooks.readLockTarget != nullptr && g_hooks.readLockTarget(targetInfo.target, distanceSquared, heading);
    if (hasTarget && m_lockActive) {
        m_lockYawHalfLife = LockYawHalfLife(distanceSquared);
        YawSpring().halfLife = m_lockYawHalfLife;
    }
    const bool held = IsMouseLookActive();
    UpdateLock(hasTarget, held);
    if (m_lockActive && hasTarget && !held) SetYaw(heading);
}

namespace {

const CameraField kGameThirdPersonFields[] = {
    {"AngleSpring_HalfLife", CameraFieldKind::Float, false,
     &CameraMemberAddress<&gmThirdPersonCameraController::angleHalfLifeResting>},
    {"AngleSpring_HalfLife_WhileTraveling", CameraFieldKind::Float, true,
     &CameraMemberAddress<&gmThirdPersonCameraController::angleHalfLifeWhileTraveling>},
};

ReflectedClass* EngineThirdPersonClass()
{
    return const_cast<ReflectedClass*>(ThirdPersonCameraController::Class());
}

} // namespace

std::span<const CameraField> gmThirdPersonCameraController::OwnFields()
{
    return kGameThirdPersonFields;
}

const ReflectedClass* gmThirdPersonCameraController::Class()
{
    static const ReflectedClass* description = [] {
        static ReflectedClass made;
        DescribeCameraClass(made, "gmThirdPersonCameraController", kGameThirdPersonFields, &EngineThirdPersonClass);
        return &made;
    }();
    return description;
}

void gmThirdPersonCameraController::Serialize(Archive& archive)
{
    ThirdPersonCameraController::Serialize(archive);
    SerializeCameraFields(archive, this, kGameThirdPersonFields);
}

bool gmThirdPersonCameraController::ReadText(PFileNode* node)
{
    const bool engine = ThirdPersonCameraController::ReadText(node);
    return ReadCameraFieldsText(this, Class(), node) && engine;
}

bool gmThirdPersonCameraController::WriteText(PFileNode* node)
{
    return ThirdPersonCameraController::WriteText(node) && WriteCameraFieldsText(this, Class(), node);
}

void gmThirdPersonCameraController::Update(const CameraStateParams& params, const Position& camera, float dt, bool live)
{
    if (live) {
        ClampZoom();
        UpdateTravelHalfLife();
        StepLock();
    }
    ThirdPersonCameraController::Update(params, camera, dt, live);
}
