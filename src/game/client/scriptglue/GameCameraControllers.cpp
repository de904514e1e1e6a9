/*
 * Extends the engine's third-person camera with a movement-dependent zoom cap, a separate rotation
 * half-life while traveling, and a lock that turns the yaw toward the selected target. The
 * controller reaches the player only through the function pointers in g_hooks, which
 * InstallGameCameraPlayerHooks fills from entity properties. OnAction merely records that the lock
 * is wanted; each live Update then clamps the zoom, picks the half-life and steps the lock before
 * the engine's own update runs. The yaw is held in world terms while locked and relative to the
 * target's facing otherwise, so starting and ending the lock convert it.
 */
#include "game/client/scriptglue/GameCameraControllers.h"

#include <algorithm>
#include <cmath>

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

// One set of hooks shared by all controllers. A pointer may be null, so each use tests it first
// and falls back to doing nothing or to "no".
GameCameraPlayerHooks g_hooks;
// Cleared by the first lock toggle of the run.
bool g_hintPending = true;

bool InSpecialMovementState()
{
    std::uint32_t bits = 0;
    // A missing hook or a failed read counts as not being in the special state, which leaves the
    // camera usable and the zoom cap at its normal value.
    return g_hooks.readMovementBits != nullptr && g_hooks.readMovementBits(bits) && (bits & kSpecialMovementBits) != 0;
}

} // namespace

void SetGameCameraPlayerHooks(const GameCameraPlayerHooks& hooks)
{
    g_hooks = hooks;
}

const GameCameraPlayerHooks& GetGameCameraPlayerHooks() { return g_hooks; }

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
    // Must be restored before returning: ZoomCap derives from maxDistance, so a doubled value left
    // here would be doubled again on the next call.
    maxDistance = saved;
    if (IsActivated()) ZoomSpring().halfLife = kZoomHalfLife;
}

// Brings the zoom target back when the cap has shrunk beneath it. With maxDistance 10 the special
// state allows 20; if the target is 18 when that state ends, the cap is 10 again and the engine's
// zoom is called with 10 - 18 = -8. Answers true only when it had to act.
bool gmThirdPersonCameraController::ClampZoom()
{
    const float cap = ZoomCap();
    // The small margin keeps a target that sits on the cap, give or take rounding, from starting a
    // new pull-back on every update.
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
    // The half-lives are written only when the travel state changes, so a new value in either
    // source field is not picked up here until the next change.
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
    // The flag falls before the hook is called and even when there is no hook, so the hint is
    // tried once at most.
    if (g_hintPending) {
        g_hintPending = false;
        if (g_hooks.callHint != nullptr) g_hooks.callHint(kCameraLockHintArgument);
    }
    return true;
}

float gmThirdPersonCameraController::LockYawHalfLife(float distanceSquared)
{
    // Falls linearly with the squared distance: 0 gives 1.1, a distance of 10 (squared 100) gives
    // 0.85, and 20 or more gives 0.1. The clamp keeps the result from dropping under 0.1, where a
    // far target would otherwise make it negative.
    const float d2 = std::clamp(distanceSquared, 0.0f, 400.0f);
    return 1.0f - d2 / 400.0f + 0.1f;
}

gmThirdPersonCameraController::LockChange gmThirdPersonCameraController::UpdateLock(bool hasTarget, bool mouseLookHeld)
{
    // Losing the target ends the lock but leaves m_lockWanted set, so the lock starts again by
    // itself once a target is back. A held mouse-look prevents a start but does not end a running
    // lock.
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
    // Sampled before m_lockActive is set, so it tells which terms the yaw was in before the lock.
    const bool wasWorld = WorldYawMode();
    m_lockActive = true;
    // Adds the facing to turn a relative yaw into a world yaw: 30 relative to a facing of 90
    // becomes 120. A yaw already in world terms must not be shifted a second time.
    if (!wasWorld) YawSpring().SetImmediate(YawSpring().ValueAt(now) + facing, now);
}

void gmThirdPersonCameraController::EndLock()
{
    // Cleared before WorldYawMode is asked below, so the answer no longer reflects this lock.
    m_lockActive = false;
    m_lockYawHalfLife = kDefaultAngleHalfLife;
    YawSpring().halfLife = kDefaultAngleHalfLife;
    TakeTargetRotation();
    if (WorldYawMode()) return; // a held mouse-look keeps the yaw in world terms
    const double now = CameraNow();
    const float facing = FacingOf(RotationSpring().ValueAt(now));
    // The reverse of StartLock's conversion: a world yaw of 120 with a facing of 90 goes back to
    // 30.
    YawSpring().SetImmediate(YawSpring().ValueAt(now) - facing, now);
    ResetYaw();
}

void gmThirdPersonCameraController::BeginMouseLook()
{
    // During a lock only the flag is kept and the engine's handling is skipped; StepLock reads the
    // flag and stops steering the yaw while the button is held.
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
    // Runs before UpdateLock, so if the lock ends in this same step, the default half-life set by
    // EndLock is the one that remains. A lock that starts in this step gets its distance-based
    // half-life on the next one.
    if (hasTarget && m_lockActive) {
        m_lockYawHalfLife = LockYawHalfLife(distanceSquared);
        YawSpring().halfLife = m_lockYawHalfLife;
    }
    const bool held = IsMouseLookActive();
    UpdateLock(hasTarget, held);
    if (m_lockActive && hasTarget && !held) SetYaw(heading);
}

namespace {

// The first name is bound to angleHalfLifeResting and not to angleSpringHalfLife, because
// UpdateTravelHalfLife overwrites the latter with whichever value is in force.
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
    // The engine's part comes first, then the game's fields; this order is the saved layout, so
    // changing it or the field table changes what older data reads as.
    ThirdPersonCameraController::Serialize(archive);
    SerializeCameraFields(archive, this, kGameThirdPersonFields);
}

bool gmThirdPersonCameraController::ReadText(PFileNode* node)
{
    // The engine's result is stored first so that the game's fields are read even when the
    // engine's part failed. WriteText differs: it stops at the first failure.
    const bool engine = ThirdPersonCameraController::ReadText(node);
    return ReadCameraFieldsText(this, Class(), node) && engine;
}

bool gmThirdPersonCameraController::WriteText(PFileNode* node)
{
    return ThirdPersonCameraController::WriteText(node) && WriteCameraFieldsText(this, Class(), node);
}

void gmThirdPersonCameraController::Update(const CameraStateParams& params, const Position& camera, float dt, bool live)
{
    // These steps come before the engine's update so that it already works with the new zoom
    // target, half-lives and yaw. An update that is not live leaves the lock and the zoom target
    // alone.
    if (live) {
        ClampZoom();
        UpdateTravelHalfLife();
        StepLock();
    }
    ThirdPersonCameraController::Update(params, camera, dt, live);
}

// ---------------------------------------------------------------- the program's hooks

namespace {

constexpr PropertyID kMovementBits = 0x10002A90;
constexpr PropertyID kTravelFlag = 0x100009E8;
constexpr PropertyID kLockWantedFlag = 0x10004E84;
constexpr PropertyID kSelectedTarget = 0x34F;
constexpr std::uint32_t kPhysicsComponentType = 1;

// Null for a null entity, one without a physics component, or one whose position is not valid. The
// pointer leads into the component, so it must not be kept beyond the call that uses it.
const Position* PlaceOf(WorldEntity* entity)
{
    auto* physics =
        entity != nullptr ? static_cast<PhysicsComponent*>(entity->GetComponent(kPhysicsComponentType)) : nullptr;
    return physics != nullptr && physics->currentPosition.IsValid() ? &physics->currentPosition : nullptr;
}

bool ReadPlayerMovementBits(std::uint32_t& bits)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    if (player == nullptr) return false;
    // A player without the property still answers true with no bits set; false means only that
    // there is no local player.
    bits = 0;
    if (EntityProperties::Inq(player, kMovementBits, value)) value.GetBitfield32(bits);
    return true;
}

bool ReadPlayerTraveling()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    bool traveling = false;
    return player != nullptr && EntityProperties::Inq(player, kTravelFlag, value) && value.GetBool(traveling) &&
           traveling;
}

void StorePlayerLockWanted(bool wanted)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value(kLockWantedFlag);
    if (player != nullptr && value.SetBool(wanted)) EntityProperties::Set(player, value);
}

bool ReadLockTargetOf(CameraInstanceID subjectId, float& distanceSquared, float& heading)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A subject id of 0 stands for the local player; any other id names the entity whose selected
    // target is followed.
    WorldEntity* subject = subjectId != 0 ? GetEntityByInstanceID(subjectId) : player;
    PropertyValue selected;
    std::uint64_t targetId = kInvalidEntityInstanceID;
    if (subject == nullptr || !EntityProperties::Inq(subject, kSelectedTarget, selected) ||
        !selected.GetInstanceID(targetId))
        return false;
    WorldEntity* target = GetEntityByInstanceID(targetId);
    if (target == nullptr || target == player) return false;
    const Position* at = PlaceOf(target);
    const Position* from = PlaceOf(subject);
    const Position* own = PlaceOf(player);
    if (at == nullptr || from == nullptr) return false;
    // The distance is measured from the player, while the heading is taken from the subject, which
    // can be another entity.
    const Vec3 toPlayer = own != nullptr ? own->VectorTo(*at) : Vec3{};
    distanceSquared = toPlayer.x * toPlayer.x + toPlayer.y * toPlayer.y + toPlayer.z * toPlayer.z;
    const Vec3 d = from->VectorTo(*at);
    // Degrees, with 0 along +y and growing toward -x: an offset of (-5, 0) gives 90 and (5, 0)
    // gives -90.
    heading = std::atan2(-d.x, d.y) * (180.0f / 3.14159265358979f);
    return true;
}

} // namespace

void InstallGameCameraPlayerHooks()
{
    GameCameraPlayerHooks hooks;
    hooks.readMovementBits = &ReadPlayerMovementBits;
    hooks.readTraveling = &ReadPlayerTraveling;
    hooks.storeLockWanted = &StorePlayerLockWanted;
    hooks.callHint = [](std::uint32_t argument) { InvokeScript_0126_0001(static_cast<std::int32_t>(argument)); };
    hooks.readLockTarget = &ReadLockTargetOf;
    SetGameCameraPlayerHooks(hooks);
}
