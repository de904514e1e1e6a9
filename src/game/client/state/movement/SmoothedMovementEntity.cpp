/*
 * Ties the smoothed movement controller to one world entity: it reads what the controller asks for
 * from the entity's properties and components, and writes places, velocities, headings and
 * animation values back. Snapshots arrive through OnSnapshot, frames through UpdateFrame and
 * recorded moves through ReceiveMove; all three feed m_controller, which calls back into the host
 * methods here. SmoothedMovementStackController wraps the same object for an entity's movement
 * stack and lends it a property collection. The script call and the camera are globals shared by
 * the smoothers. Frames and moves have no effect until Attach has set an entity, and Detach ends
 * them again.
 */
#include "game/client/state/movement/SmoothedMovementEntity.h"

#include <optional>

#include "core/file/DebugTrace.h"
#include "core/math/Heading.h"
#include "core/object/ClassFactory.h"
#include "core/time/Clock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/objmaint/EntityOperations.h"
#include "engine/client/movement/MovementEntityServices.h"
#include "engine/client/movement/PlayerMovementInputListener.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/motion/MovementPropertyRecords.h"
#include "engine/shared/physics/movement/ControllerTypeClasses.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/query/GroundSnap.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "game/client/state/data/DefinitionObjects.h"
#include "game/client/state/data/GameSettings.h"
#include "game/client/state/ManagedGameComponent.h"

namespace {

constexpr std::uint32_t kPhysicsComponent = 1;
constexpr std::uint32_t kSteeringComponent = 33;
constexpr PropertyID kMovingMark = 2757;
constexpr PropertyID kMovementStyle = 0x10004120;
constexpr PropertyID kActionScriptFlag = 0x10004E2F;
constexpr std::uint32_t kMovementInputCallback = 0x1000000A;
constexpr std::uint32_t kDoubleTapScript = 0x100022AC;
constexpr std::uint32_t kDoubleTapRunFlags = 0x16;

constexpr PropertyID kTurnLock = 888;
constexpr PropertyID kTurnBlend = 435;
// The entity's movement rate properties.
constexpr PropertyID kForwardSpeed = 0x1000496B, kSpeedFactor = 577, kAccelerationFactor = 360;
constexpr PropertyID kForwardAcceleration = 0x1000496A, kTurnSpeed = 0x1000496C, kExtraRate = 0x10004970;
// The movement parameter record's properties the rates take, and the speeds' places among its floats.
constexpr PropertyID kAccelerations = 575, kForwardSpeedParameter = 1439, kBackwardSpeedParameter = 359,
                     kRightSpeedParameter = 574, kLeftSpeedParameter = 739;
constexpr std::uint32_t kForwardSpeedIndex = 1, kBackwardSpeedIndex = 2, kRightSpeedIndex = 3, kLeftSpeedIndex = 4;
constexpr PropertyID kForwardLimitType = 0x10004F94;
constexpr std::int32_t kMaxForwardSpeedSetting = 131;
constexpr std::uint32_t kForwardTypeFactorType = 7;
// The base's blend time (the turn property and the applied velocity's values).
constexpr float kBaseBlendSeconds = 0.2f;
constexpr PropertyID kHoldForward = 0x10004980;

SmoothedMovementScriptCall g_scriptCall = nullptr;
SmoothedMovementCamera g_camera;

// The static_cast is unchecked: it relies on component 1 being a PhysicsComponent. A null entity
// or a missing component gives null, which callers have to test.
PhysicsComponent* PhysicsOf(WorldEntity* entity)
{
    return entity != nullptr ? static_cast<PhysicsComponent*>(entity->GetComponent(kPhysicsComponent)) : nullptr;
}

// A place in the entity's current cell.
Position PositionAt(const PhysicsComponent* physics, const SmoothedPlace& place)
{
    // Copying the current position first is what supplies the cell; only origin and rotation are
    // then replaced. physics must not be null here.
    Position position = physics->currentPosition;
    position.frame.origin = place.origin;
    position.frame.rotation = place.rotation;
    return position;
}

// Null when the entity is null, has no such component, or has one of another class. Callers take
// null as the sign to fall back to the smoother's own state or to skip the step.
CInterpolationComponent* InterpolationOf(WorldEntity* entity)
{
    return entity != nullptr
               ? dynamic_cast<CInterpolationComponent*>(entity->GetComponent(CInterpolationComponent::kComponentType))
               : nullptr;
}

} // namespace

void SetSmoothedMovementScriptCall(SmoothedMovementScriptCall call) noexcept
{
    g_scriptCall = call;
}
bool HasSmoothedMovementScriptCall() noexcept { return g_scriptCall != nullptr; }

void SetSmoothedMovementCamera(const SmoothedMovementCamera& camera) noexcept
{
    g_camera = camera;
}

const SmoothedMovementCamera& GetSmoothedMovementCamera() noexcept { return g_camera; }

SmoothedMovementEntity::~SmoothedMovementEntity()
{
    // The input manager was given a pointer to m_listener, so it has to be unregistered before the
    // member is destroyed.
    Detach();
}

void SmoothedMovementEntity::Attach(WorldEntity* entity)
{
    m_entity = entity;
    // The listener is registered once, however often Attach is called. m_listening keeps the
    // result of AddListener, so a registration that failed is tried again at the next Attach.
    if (!m_listening) m_listening = CInputManager::Get().AddListener(&m_listener, kInputKinds);
}

// The entity's prediction hears every change of the switch, so that it knows whether the
// entity's position is being smoothed.
void SmoothedMovementEntity::SyncSmoothing()
{
    // An entity without the property counts as not smoothed. The callers test m_entity for null
    // before they come here.
    const bool on = GetBoolPropertyOr(m_entity, kSmoothingSwitch, false);
    // Only a change goes further, so component 20 is written when the switch flips and not on
    // every frame.
    if (on == m_controller.IsSmoothing()) return;
    m_controller.SetSmoothing(on);
    SetComponent20Value(m_entity, on ? 1u : 0u);
}

void SmoothedMovementEntity::Detach()
{
    // This has to run while m_entity is still set, since component 20 is reached through it. The 0
    // is sent only if smoothing was on. A second Detach finds no entity and no listener and does
    // nothing, which the destructor relies on after an explicit Detach.
    if (m_entity != nullptr && m_controller.IsSmoothing()) {
        SetComponent20Value(m_entity, 0);
        m_controller.SetSmoothing(false);
    }
    if (m_listening) CInputManager::Get().RemoveListener(&m_listener, kInputKinds);
    m_listening = false;
    m_entity = nullptr;
}

void SmoothedMovementEntity::ActionListener::OnAction(const ActionEvent& event)
{
    const MovementInputEvent input = MovementInputEventOf(event);
    // The controller gets one scaled number: a value of 1 with a scale of 0.5 arrives as 0.5.
    // Group values take this path too, through OnGroupValue.
    m_controller.OnInputAction(input.kind, input.actionId, input.value * input.scale);
}

void SmoothedMovementEntity::RunDoubleTapScript()
{
    if (m_entity == nullptr) return;
    ScriptRunParams params;
    params.flags = kDoubleTapRunFlags;
    RunEntityScript(m_entity, kDoubleTapScript, params);
}

void SmoothedMovementEntity::CallEntityScript(std::uint32_t function)
{
    if (m_entity != nullptr && g_scriptCall != nullptr) g_scriptCall(m_entity, function);
}

HRESULT SmoothedMovementEntity::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != InterpolationSmoother::InterfaceId && iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The reference added here belongs to the caller, who gives it back with Release. The class
    // has two bases, so the cast below picks the InterpolationSmoother part that both accepted ids
    // stand for.
    AddRef();
    *out = static_cast<InterpolationSmoother*>(this);
    return S_OK;
}

std::uint32_t SmoothedMovementEntity::Release()
{
    // fetch_sub returns the count before the subtraction, so the last holder sees 1 and left
    // becomes 0. The acquire-release order makes writes by earlier holders visible before the
    // delete. left is a local, so it can still be returned once the object is gone.
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

void SmoothedMovementEntity::OnSnapshot(const MotionSnapshot& snapshot)
{
    SmoothedMovementSample sample;
    sample.time = snapshot.time;
    sample.place.origin = snapshot.position.frame.origin;
    sample.place.rotation = snapshot.position.frame.rotation;
    sample.place.valid = snapshot.position.IsValid();
    sample.velocity = snapshot.velocity;
    sample.flags = snapshot.flags;
    // The snapshot's mode and style travel as motionState and secondStateWord; AdoptSample later
    // hands them to AdoptMotion in this same order.
    sample.motionState = snapshot.motionMode;
    sample.secondStateWord = snapshot.motionStyle;
    m_controller.PushSample(sample);
}

// Returns true while the smoother keeps the placement of the entity for itself, false when the
// interpolation is to place it. No entity, smoothing off, or a time step of zero or less all give
// false.
bool SmoothedMovementEntity::UpdateFrame(float seconds)
{
    if (m_entity == nullptr) return false;
    // The switch is read before IsSmoothing is tested, so turning it on or off takes effect in
    // this same frame.
    SyncSmoothing();
    m_controller.SetDebug(GetBoolPropertyOr(m_entity, kDebugSwitch, false));
    if (!m_controller.IsSmoothing() || seconds <= 0.0f) return false;
    // The frame is the controller's movement update: it joins the history (where a launch
    // starts the hold) and runs the per-frame update with the frame's time.
    MovementHistoryEntry update;
    // rate holds the length of the step in seconds, not a frequency. The block is left as
    // constructed, without a move, so BaseReceiveMovementUpdate returns early for this entry.
    update.rate = seconds;
    update.time = Now();
    update.heading = EntityHeading();
    m_controller.ReceiveMovementUpdate(update);
    // Once the blend is complete and the entity stands, the interpolation's own pose is the
    // smoothed one: let it place the entity (and stop once it has caught up).
    return m_controller.GetBlend() < SmoothedMovementController::kBlendDone || m_controller.IsMoving();
}

void SmoothedMovementEntity::StepTurning(float seconds)
{
    if (m_entity == nullptr) return;
    SyncSmoothing();
    // UpdateTurn takes no argument and works from the input stored here, so the two calls must
    // stay in this order.
    m_controller.SetTurnInput(seconds);
    m_controller.UpdateTurn();
}

bool SmoothedMovementEntity::HasTurnInputs() const
{
    // The camera functions are part of the test because CameraHeading answers 0 when none is
    // installed, which could not be told from a real heading of 0 degrees.
    return PlayerMovementInput::Get() != nullptr && g_camera.follows != nullptr && g_camera.heading != nullptr;
}

bool SmoothedMovementEntity::HasMovementInput() const
{
    return PlayerMovementInput::Get() != nullptr;
}

bool SmoothedMovementEntity::MouseLookWithFollowingCamera() const
{
    // follows is tested for null before it is called, so the order of these conditions matters.
    return CInputManager::Get().IsMouseLookMode() && g_camera.follows != nullptr && g_camera.follows(m_entity);
}

bool SmoothedMovementEntity::ReadsTurnLock() const
{
    return GetBoolPropertyOr(m_entity, kTurnLock, false);
}

float SmoothedMovementEntity::MovementInputTurnDirection() const
{
    const PlayerMovementInput* input = PlayerMovementInput::Get();
    return input != nullptr ? input->GetTurnAxis() : 0.0f;
}

MovementRates SmoothedMovementEntity::Rates() const
{
    // Gives nullopt for a null entity, a missing property or a value that is not a float.
    // MovementRates::Make can therefore tell an absent rate from one that is set to 0.
    const auto read = [this](PropertyID id) -> std::optional<float> {
        PropertyValue value;
        float number = 0.0f;
        if (m_entity == nullptr || !EntityProperties::Inq(m_entity, id, value) || !value.GetFloat(number))
            return std::nullopt;
        return number;
    };
    MovementRateProperties properties;
    properties.forwardSpeed = read(kForwardSpeed);
    properties.speedFactor = read(kSpeedFactor);
    properties.accelerationFactor = read(kAccelerationFactor);
    properties.forwardAcceleration = read(kForwardAcceleration);
    properties.turnSpeed = read(kTurnSpeed);
    properties.extraRate = read(kExtraRate);
    // The controller's own parameters are the entity's movement parameter record: its three
    // accelerations (side, forward, the third rate) and its four speeds, the first sideways speed
    // being the one for moving right.
    GenericPlayerPhysicsMovementProperties record;
    // A controller its installer handed movement properties (the mounted shape's) takes their
    // values over the entity's.
    for (PropertyID id : {kAccelerations, kForwardSpeedParameter, kBackwardSpeedParameter, kRightSpeedParameter,
                          kLeftSpeedParameter}) {
        PropertyValue value;
        // The entity's value is applied first and the installer's second, so the later one stands.
        // With property 1439 at 5 on the entity and 7 in m_parameters, the forward speed ends as
        // 7. If neither has the property, the record keeps its initial value.
        if (m_entity != nullptr && EntityProperties::Inq(m_entity, id, value)) record.ApplyProperty(value);
        if (const PropertyValue* own = m_parameters != nullptr ? m_parameters->Find(id) : nullptr)
            record.ApplyProperty(*own);
    }
    const Vec3& accelerations = record.GetVector575();
    // The fields are filled by position: left, right, forward, backward, then the three
    // accelerations. The record's indices run in another order (forward 1, backward 2, right 3,
    // left 4), and since all are floats a swapped pair would still compile.
    const MovementParameters parameters{record.GetFloat(kLeftSpeedIndex),    record.GetFloat(kRightSpeedIndex),
                                        record.GetFloat(kForwardSpeedIndex), record.GetFloat(kBackwardSpeedIndex),
                                        accelerations.x,                     accelerations.y,
                                        accelerations.z};
    MovementRates rates = MovementRates::Make(parameters, properties);
    // The game values the forward limits read: the maximum forward speed setting, the forward
    // speed multiplier, and the factor of the entity's limit type when it has one.
    const ScaledValueDefinitions definitions;
    rates.forwardTypeFactor = GetTypeFactor(definitions, kForwardTypeFactorType);
    PropertyValue setting;
    // Without the setting, maxForwardSetting stays as Make left it.
    if (GetGameSetting(kMaxForwardSpeedSetting, setting)) setting.GetFloat(rates.maxForwardSetting);
    PropertyValue limitType;
    std::uint32_t type = 0;
    // The override is set only if the property exists and reads as an enumeration; otherwise
    // overrideTypeFactor keeps what Make gave it.
    if (m_entity != nullptr && EntityProperties::Inq(m_entity, kForwardLimitType, limitType) &&
        limitType.GetEnum(type))
        rates.overrideTypeFactor = GetTypeFactor(definitions, type);
    return rates;
}

float SmoothedMovementEntity::TurnRate() const
{
    // The style's factor scales the turn speed: a factor of 1.5 and a turnSpeed of 90 give 135.
    // Rates() is rebuilt on each call, so a changed property counts from the next call on.
    return GetTypeValueForEntity(ScaledValueDefinitions(), m_entity, MovementStyle()) * Rates().turnSpeed;
}

float SmoothedMovementEntity::CameraHeading() const
{
    return g_camera.heading != nullptr ? g_camera.heading() : 0.0f;
}

float SmoothedMovementEntity::EntityHeading() const
{
    Heading heading;
    // An entity whose heading cannot be read is taken to face 0 degrees.
    return GetEntityHeading(m_entity, heading) ? heading.GetDegrees() : 0.0f;
}

void SmoothedMovementEntity::SetTurn(float degrees)
{
    if (m_entity == nullptr || degrees == 0.0f) return;
    // degrees is a change and not a target: at heading 90, a turn of -15 sets 75. A turn of 0 has
    // already returned above, so it writes no heading.
    SetEntityHeading(m_entity, Heading(EntityHeading() + degrees));
}

void SmoothedMovementEntity::BlendTurnProperty(float value)
{
    BlendEntityFloatProperty(m_entity, kTurnBlend, value, kBaseBlendSeconds);
}

double SmoothedMovementEntity::Now() const
{
    return GetCurrentTimeSeconds();
}

double SmoothedMovementEntity::SampleTime() const
{
    // This is the entity's own time set back by the interpolation delay: 100.0 with a delay of 0.2
    // gives 99.8. Now() reads the game clock instead, so times from the two are not
    // interchangeable.
    return GetMovementEntityServices().GetEntityTime(m_entity) - GetInterpolationDelay(m_entity);
}

SmoothedPlace SmoothedMovementEntity::GetPlace() const
{
    SmoothedPlace place;
    if (PhysicsComponent* physics = PhysicsOf(m_entity)) {
        place.origin = physics->currentPosition.frame.origin;
        place.rotation = physics->currentPosition.frame.rotation;
        place.valid = physics->currentPosition.IsValid();
    }
    return place;
}

CInterpolationComponent::MotionState& SmoothedMovementEntity::Motion()
{
    // The reference points into the component, so it should be fetched afresh for each use and not
    // kept across an Attach or a change of components. SetInputVelocity and ApplyLocalVelocity
    // both come through here and so work on the same state.
    if (CInterpolationComponent* interpolation = InterpolationOf(m_entity)) return interpolation->GetMotionState();
    return m_motion;
}

Vec3 SmoothedMovementEntity::LaunchVelocity() const
{
    CInterpolationComponent* interpolation = InterpolationOf(m_entity);
    // Makes the same choice as Motion(), which cannot be called from a const method.
    return interpolation != nullptr ? interpolation->GetMotionState().launch : m_motion.launch;
}

void SmoothedMovementEntity::SetInputVelocity(const Vec3& velocity)
{
    Motion().input = velocity;
}

Vec3 SmoothedMovementEntity::GetVelocity() const
{
    PhysicsComponent* physics = PhysicsOf(m_entity);
    return physics != nullptr ? physics->physicsVector : Vec3{};
}

void SmoothedMovementEntity::SetVelocity(const Vec3& velocity)
{
    if (PhysicsComponent* physics = PhysicsOf(m_entity)) physics->physicsVector = velocity;
}

bool SmoothedMovementEntity::IsSteered() const
{
    return m_entity != nullptr && m_entity->GetComponent(kSteeringComponent) != nullptr;
}

void SmoothedMovementEntity::SetMovingMark(bool moving)
{
    if (m_entity == nullptr) return;
    if (!moving) {
        // The mark is either present as true or absent; clearing it removes the property and does
        // not store false.
        EntityProperties::Remove(m_entity, kMovingMark);
        return;
    }
    PropertyValue mark(kMovingMark);
    if (mark.SetBool(true)) EntityProperties::Set(m_entity, mark);
}

bool SmoothedMovementEntity::HasPhysics() const
{
    return PhysicsOf(m_entity) != nullptr;
}

bool SmoothedMovementEntity::IsSupported() const
{
    PhysicsComponent* physics = PhysicsOf(m_entity);
    // An entity without physics counts as unsupported.
    return physics != nullptr && physics->ControllerFlagB();
}

void SmoothedMovementEntity::ReseatPhysics(const SmoothedPlace& place)
{
    // With the same place as goal and start, the last placed position ends up at the goal, so
    // readers see a step of no length and not a jump.
    ApplyPlace(place, place);
}

std::uint32_t SmoothedMovementEntity::MovementStyle() const
{
    PropertyValue value;
    std::uint32_t style = 2;
    // Style 2 is the answer for a null entity, a missing property and a value that is not an
    // enumeration alike.
    if (m_entity == nullptr || !EntityProperties::Inq(m_entity, kMovementStyle, value) || !value.GetEnum(style))
        return 2;
    return style;
}

void SmoothedMovementEntity::ApplyPlace(const SmoothedPlace& place, const SmoothedPlace& start)
{
    PhysicsComponent* physics = PhysicsOf(m_entity);
    if (physics == nullptr || !place.valid) return;
    ResolvedPosition placement(PositionAt(physics, place));
    // Clears bits 0x1 and 0x4, sets 0x2 and 0x40, and keeps the rest: 0x0D becomes 0x08 and then
    // 0x4A.
    placement.flags = (placement.flags & ~0x5u) | 0x42u;
    // A refused placement ends here, so lastPlacedPosition still describes the last one that
    // succeeded.
    if (physics->SetEntityPosition(placement, 1) != kPlaceOk) return;
    // The frame's move starts where the frame began, not where the placement left the entity:
    // what reads the last placed position sees the whole step.
    if (!start.valid) return;
    // PositionAt reads currentPosition again after the placement, so the start is expressed in the
    // cell the entity has at this point.
    const Position from = PositionAt(physics, start);
    physics->lastPlacedPosition.CopyLocation(from);
    physics->lastPlacedPosition.frame = from.frame;
}

void SmoothedMovementEntity::ApplyLocalVelocity(float blendTime, const Vec3& input, const Vec3& extra, bool stop)
{
    if (m_entity == nullptr) return;
    // stop goes into the computation, which answers with zero animation values; the blends below
    // are the same in either case.
    const LocalVelocityResult local = ComputeLocalVelocity(Rates(), input, extra, stop);
    MovementEntityServices& services = GetMovementEntityServices();
    services.Blend(m_entity, 1136, local.sideAnimation, blendTime);
    services.Blend(m_entity, 669, local.forwardAnimation, blendTime);
    services.Blend(m_entity, 512, 0.0f, blendTime);
    // In the entity's own axes y is forward, x is sideways and z is up.
    services.Blend(m_entity, 1372, local.velocity.y, blendTime);
    services.Blend(m_entity, 1054, local.velocity.x, blendTime);
    services.Blend(m_entity, 581, local.velocity.z, blendTime);
    // The properties blend over blendTime, but the physics velocity changes at once. It is stored
    // in world axes, hence the turn through the entity's frame. Without physics only the blends
    // happen.
    if (PhysicsComponent* physics = PhysicsOf(m_entity))
        SetVelocity(physics->currentPosition.frame.LocalToGlobalVector(local.velocity));
}

Vec3 SmoothedMovementEntity::ComputeDesiredVelocity(const MovementBlock& move) const
{
    MovementRateInputs inputs;
    inputs.hasEntity = m_entity != nullptr;
    inputs.movementStyle = MovementStyle();
    inputs.holdForward = GetBoolPropertyOr(m_entity, kHoldForward, false);
    // The forward velocity the entity has now, in its own axes: what a move without a forward
    // part keeps for the movement styles that glide on.
    if (PhysicsComponent* physics = PhysicsOf(m_entity))
        inputs.motionForward = physics->currentPosition.frame.GlobalToLocalVector(physics->physicsVector).y;
    // The leading :: is needed because the member of the same name hides the free function.
    return ::ComputeDesiredVelocity(Rates(), move.DirectionIndex(), inputs);
}

bool SmoothedMovementEntity::LimitVelocityChange(float elapsed, const Vec3& desired, Vec3& current,
                                                 Vec3& midpoint) const
{
    // The results come back through current and midpoint; the method is const only towards the
    // smoother itself.
    return ::LimitVelocityChange(elapsed, Rates(), desired, current, midpoint);
}

bool SmoothedMovementEntity::IsStopped() const
{
    return GetBoolPropertyOr(m_entity, CMovePredictionComponent::kPropertyStopped, false);
}

void SmoothedMovementEntity::ApplyLocalVelocity()
{
    CInterpolationComponent::MotionState& motion = Motion();
    ApplyLocalVelocity(kBaseBlendSeconds, motion.input, motion.extra, IsStopped());
}

void SmoothedMovementEntity::BaseReceiveMovementUpdate(const MovementHistoryEntry& entry, std::uint32_t,
                                                       std::uint32_t)
{
    // Entries built by UpdateFrame stop here, while those from ReceiveMove set carriesMove and go
    // on.
    if (m_entity == nullptr || !entry.block.carriesMove) return;
    const Vec3 desired = ComputeDesiredVelocity(entry.block);
    // The midpoint is the update's mean velocity, what a base that moved the entity would step
    // it by; here the server's samples place the entity, so only the reached velocity is kept.
    Vec3 midpoint;
    // Motion().input is both the starting velocity and the place for the result, so it carries
    // over from move to move. With an effective acceleration of 10 and a rate of 0.1 seconds, a
    // forward speed of 0 heading for 4 reaches at most 1 in this update.
    LimitVelocityChange(entry.rate, desired, Motion().input, midpoint);
    // Has to follow the limit step, because it reads the input velocity just written there.
    ApplyLocalVelocity();
}

void SmoothedMovementEntity::ReceiveMove(float timeStep, const MovementUpdateInput& input)
{
    if (m_entity == nullptr) return;
    SyncSmoothing();
    MovementHistoryEntry move;
    move.rate = timeStep;
    // words[0] is the input word the direction is taken from and words[1] holds the flags.
    // carriesMove is what lets the base update act on this entry.
    move.block.words[0] = input.inputWord;
    move.block.words[1] = input.flags;
    move.block.carriesMove = true;
    // On the game clock, as the delayed replay of the history reads it.
    move.time = Now();
    // A heading sent with the move wins over the entity's present one, so the history keeps the
    // heading the move was made with.
    move.heading = input.hasMoveHeading ? input.moveHeading : EntityHeading();
    m_controller.ReceiveMovementUpdate(move);
}

void SmoothedMovementEntity::AdoptSample(const SmoothedMovementSample& sample)
{
    CInterpolationComponent* interpolation = InterpolationOf(m_entity);
    if (interpolation == nullptr) {
        SetVelocity(sample.velocity);
        return;
    }
    interpolation->AdoptMotion(sample.velocity, sample.flags, sample.motionState, sample.secondStateWord);
}

void SmoothedMovementEntity::AnimationStep(const Vec3& velocity, const SmoothedPlace& goal, const SmoothedPlace& start)
{
    CInterpolationComponent* interpolation = InterpolationOf(m_entity);
    PhysicsComponent* physics = PhysicsOf(m_entity);
    // Both are needed: the interpolation publishes the direction, and physics supplies the cell
    // for the two positions.
    if (interpolation == nullptr || physics == nullptr) return;
    interpolation->PublishMotionDirection(velocity, PositionAt(physics, goal), PositionAt(physics, start));
}

bool SmoothedMovementEntity::PlaceOnGround(SmoothedPlace& place, float searchRange)
{
    PhysicsComponent* physics = PhysicsOf(m_entity);
    if (physics == nullptr || !place.valid) return false;
    // The probe keeps the entity's cell and rotation and takes only the origin from the place.
    Position probe = physics->currentPosition;
    probe.frame.origin = place.origin;
    // If the place is at height 10 and the snapper finds ground at 9.6, only z changes, to 9.6.
    // False means no ground was found within the range. Any other result returns true with the
    // place untouched, so the caller carries on with the height it had.
    switch (GetPhysicsGroundSnapper().SnapToGround(probe, searchRange, 0)) {
    case kGroundSnapped:
        // Only the height: the snapper keeps outdoor probes off the block edges.
        place.origin.z = probe.frame.origin.z;
        return true;
    case kGroundNotSnapped: return false;
    default: return true;
    }
}

bool SmoothedMovementEntity::ReadsActionScriptFlag() const
{
    return GetBoolPropertyOr(m_entity, kActionScriptFlag, false);
}

// The text goes in as an argument and not as the format, so a percent sign in it is printed as it
// is.
void SmoothedMovementEntity::DebugTrace(const char* text)
{
    ::DebugTrace("%s", text);
}

// ---------------------------------------------------------------- the stack controller

SmoothedMovementStackController::~SmoothedMovementStackController()
{
    if (m_smoothing != nullptr) {
        // The order matters: the smoother lets go of the entity, then drops its pointer to
        // m_properties, which dies with this controller, and last loses the reference taken when
        // it was created. If someone else still holds a reference, the smoother lives on without a
        // dangling pointer.
        m_smoothing->Detach();
        m_smoothing->SetMovementParameters(nullptr);
        m_smoothing->Release();
    }
}

HRESULT SmoothedMovementStackController::AttachTo(WorldEntity* owner, MovementControllerHost* component,
                                                  std::uint32_t mode, double time)
{
    // The base class attaches first; if it fails, no smoother is made and none is attached.
    const HRESULT result = MovementController::AttachTo(owner, component, mode, time);
    if (FAILED(result)) return result;
    // The smoother is made at the first attachment and used again for later ones, so its
    // controller keeps its state in between.
    if (m_smoothing == nullptr) m_smoothing = new SmoothedMovementEntity();
    m_smoothing->SetMovementParameters(&m_properties);
    m_smoothing->Attach(owner);
    return result;
}

void SmoothedMovementStackController::Detach(WorldEntity* owner, bool removing)
{
    // Only the smoother's entity is cleared and the object itself is kept. Until the next
    // AttachTo, Update finds no entity and returns E_UNEXPECTED.
    if (m_smoothing != nullptr) m_smoothing->Detach();
    MovementController::Detach(owner, removing);
}

HRESULT SmoothedMovementStackController::Update(float timeStep, const MovementUpdateInput& input, std::uint32_t,
                                                double, bool, MovementUpdateState&)
{
    if (m_smoothing == nullptr || m_smoothing->GetEntity() == nullptr) return E_UNEXPECTED;
    // The move is recorded before the turn, so a move without a heading of its own gets the one
    // the entity had before this step's turning. The state argument is not written.
    m_smoothing->ReceiveMove(timeStep, input);
    m_smoothing->StepTurning(timeStep);
    return S_OK;
}

HRESULT SmoothedMovementStackController::SetMovementProperties(const PropertyCollection& properties)
{
    // The smoother holds the address of m_properties, so assigning into it is enough: the next
    // call of Rates() reads the new values.
    m_properties = properties;
    return S_OK;
}

bool SetSmoothedMovementTypeMatch(WorldEntity* entity, bool on)
{
    MovementControllerComponent* stack = GetMovementControllerComponent(entity);
    if (stack == nullptr) return false;
    // Stops at the first controller of this class that has a smoother. One that was never attached
    // has none yet and is passed over, as are null entries and other classes.
    for (std::size_t i = 0; i < stack->GetControllerCount(); ++i) {
        MovementController* controller = stack->GetController(i);
        const GUID* classId = controller != nullptr ? controller->GetClassID() : nullptr;
        if (classId == nullptr || *classId != CLSID_SmoothedMovementController) continue;
        auto* smoothed = dynamic_cast<SmoothedMovementStackController*>(controller);
        if (smoothed == nullptr || smoothed->GetSmoothing() == nullptr) continue;
        smoothed->GetSmoothing()->Controller().SetTypeMatch(on);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- registration

namespace {

// One class, two faces: the smoother over an entity's interpolation, or, asked for the movement
// controller interface, the controller on its movement stack.
HRESULT MakeSmoothedMovementObject(REFIID iid, void** out)
{
    // The id asked for decides which class is made. Any id other than the movement controller's
    // goes to the smoother, whose QueryInterface accepts just its own interface and IID_Base.
    if (iid == MovementController::InterfaceId) return MakeQueriedObject<SmoothedMovementStackController>(iid, out);
    return MakeQueriedObject<SmoothedMovementEntity>(iid, out);
}

} // namespace

bool RefreshSmoothedMovementInput(WorldEntity* entity)
{
    InstanceID local = kInvalidEntityInstanceID;
    GetLocalPlayerID(local);
    // With local player 7, entity 7 gives true, while entity 9 and a null entity give false. As
    // long as no local player is known, the answer is true for any entity, null included.
    if (local != kInvalidEntityInstanceID && (entity == nullptr || entity->instanceID != local)) return false;
    return true;
}

void RegisterSmoothedMovementController()
{
    // The class factory is registered first, so the controller type entered next, and the
    // interpolation told to use that type, lead to a class that can already be made.
    RegisterClassFactoryByOnce<&MakeSmoothedMovementObject>(CLSID_SmoothedMovementController);
    ControllerTypeClasses::Register(kSmoothedMovementControllerType, CLSID_SmoothedMovementController);
    SetInterpolationControllerType(kSmoothedMovementControllerType);
    // The callback uses just the entity; the properties, run parameters and result value are
    // ignored, and the outcome is the returned bool.
    GameCallbackRegistry::Register(kMovementInputCallback,
                                   [](WorldEntity* entity, const PropertyCollection&, ScriptRunParams&,
                                      PropertyValue&) { return RefreshSmoothedMovementInput(entity); });
}
