// The game's third- and first-person camera controllers (types 1 and 2 of the game's factory).
//
// The third-person controller adds to the engine's: zoom limits that double while the local
// player is in a special movement state (bits 0x38 of 0x10002A90), with a pull-back of a zoom
// past the cap; a rotation half-life that follows the player's travel flag; and the camera-lock
// key action with its target lock weighting. Both controllers refuse to activate in a special
// movement state.
//
// The local player's state is read through GameCameraPlayerHooks: the program installs hooks over
// the entity layer with the controller factory; without hooks there is no local player: no
// special state, no travel, and the lock key stores nothing. Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "engine/client/reziruza/camera/FirstPersonCameraControllers.h"
#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"

struct GameCameraPlayerHooks {
    // Bitfield 0x10002A90 of the local player; false without one.
    bool (*readMovementBits)(std::uint32_t& bits) = nullptr;
    // Bool 0x100009E8 of the local player (travelling); false without one.
    bool (*readTraveling)() = nullptr;
    // Stores bool 0x10004E84 (lock wanted) on the local player.
    void (*storeLockWanted)(bool wanted) = nullptr;
    // Script function 0x01260001 with one argument (the once-per-run hint).
    void (*callHint)(std::uint32_t argument) = nullptr;
    // The lock target of the followed subject (0: the local player): the entity its property
    // 0x34F names, unless that is the local player. Its squared distance to the local player
    // and the heading from the subject to it (degrees); false without a target.
    bool (*readLockTarget)(CameraInstanceID subject, float& distanceSquared, float& heading) = nullptr;
};
void SetGameCameraPlayerHooks(const GameCameraPlayerHooks& hooks);
const GameCameraPlayerHooks& GetGameCameraPlayerHooks();
// The program's hooks: the local player's properties, its selected target (0x34F) through the
// entity look-up, and the hint through the script call stub.
void InstallGameCameraPlayerHooks();
// The hint is shown once per run; tests start a new run with this.
void ResetGameCameraHintForTesting();

inline constexpr std::uint32_t kSpecialMovementBits = 0x38;
inline constexpr std::uint32_t kCameraLockAction = 0x1000022C;
inline constexpr std::uint32_t kCameraLockHintArgument = 241;

// False in a special movement state of the local player; true otherwise and without one.
bool CanActivateGameCamera();

class gmThirdPersonCameraController final : public ThirdPersonCameraController {
public:
    static constexpr float kDefaultAngleHalfLife = 0.1f;
    static constexpr float kZoomHalfLife = 0.001f;
    static constexpr float kZoomPullBackHalfLife = 0.4f;
    enum class LockChange : std::uint8_t { None, Started, Ended };

    CameraController* Clone() const override { return new gmThirdPersonCameraController(*this); }
    // The class "gmThirdPersonCameraController": the two half-lives over the engine's class.
    static std::span<const CameraField> OwnFields();
    static const ReflectedClass* Class();
    // The engine's fields first, then the two half-lives.
    void Serialize(Archive& archive) override;
    bool ReadText(PFileNode* node) override;
    bool WriteText(PFileNode* node) override;
    // Clamps to the cap (doubled in a special state) or to the minimum distance, which asks
    // for the switch to the first-person controller (type 2).
    void OnZoom(float amount, float wheelSteps, bool& switchRequest) override;
    void Update(const CameraStateParams& params, const Position& camera, float dt, bool live) override;
    // While the lock holds the yaw, mouse-look only changes its flag.
    void BeginMouseLook() override;
    void EndMouseLook() override;

    bool CanActivate() const { return CanActivateGameCamera(); }
    float ZoomCap() const;
    // Aims the zoom back at the cap when it lies past it; true when it did.
    bool ClampZoom();
    void UpdateTravelHalfLife();
    // The key-map action: only the camera-lock action is handled. True when handled.
    bool OnAction(std::uint32_t action);
    // The yaw half-life while locked: 1.1 next to the target, 0.1 at 20 units or more.
    static float LockYawHalfLife(float distanceSquared);

    // The lock follows the wish while a target exists: it ends without a target or without the
    // wish, and starts with both unless mouse-look is held.
    LockChange UpdateLock(bool hasTarget, bool mouseLookHeld);
    // One frame of the lock: the state, the yaw half-life by the target's distance, and the yaw
    // aimed at the target (unless mouse-look is held); on its end the camera swings back
    // behind the subject.
    void StepLock();

    bool IsLockWanted() const noexcept { return m_lockWanted; }
    bool IsLockActive() const noexcept { return m_lockActive; }
    float GetLockYawHalfLife() const noexcept { return m_lockYawHalfLife; }
    float GetZoomHalfLife() noexcept { return ZoomSpring().halfLife; }
    float GetYawHalfLife() noexcept { return YawSpring().halfLife; }
    float GetRotationHalfLife() noexcept { return RotationSpring().halfLife; }
    bool IsTraveling() const noexcept { return m_traveling; }

    // Reflected settings of the game's controller.
    float angleHalfLifeResting = kDefaultAngleHalfLife;
    float angleHalfLifeWhileTraveling = kDefaultAngleHalfLife;

protected:
    bool HoldsWorldYaw() const override { return m_lockActive; }

private:
    // The camera keeps its heading as the yaw changes into world terms; on the end the yaw goes
    // back to the subject's terms and swings behind it (unless mouse-look is held).
    void StartLock();
    void EndLock();

    bool m_lockActive = false;
    bool m_lockWanted = false;
    bool m_traveling = false;
    float m_lockYawHalfLife = kDefaultAngleHalfLife;
};

class PlayerFirstPersonCameraController final : public FirstPersonCameraController {
public:
    CameraController* Clone() const override { return new PlayerFirstPersonCameraController(*this); }
    bool CanActivate() const { return CanActivateGameCamera(); }
};
