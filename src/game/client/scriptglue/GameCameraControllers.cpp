#include "game/client/scriptglue/GameCameraControllers.h"

#include <algorithm>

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
    return true;
}

void gmThirdPersonCameraController::UpdateTravelHalfLife()
{
    const bool traveling = g_hooks.readTraveling != nullptr && g_hooks.readTraveling();
    if (traveling == m_traveling) return;
    m_traveling = traveling;
    angleSpringHalfLife = traveling ? angleHalfLifeWhileTraveling : angleHalfLifeResting;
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

void gmThirdPersonCameraController::Update(const CameraStateParams& params, const Position& camera, float dt, bool live)
{
    if (live) {
        ClampZoom();
        UpdateTravelHalfLife();
    }
    ThirdPersonCameraController::Update(params, camera, dt, live);
}
