/*
 * Predicts the local effect of moves and corrects it when the server answers. RecordMove numbers a
 * move, applies it at once through the installed PredictedMovement, keeps it in a ring and reports
 * the latest moves. OnServerMoveState drops the acknowledged moves, places the entity where the
 * server says and applies the remaining ones again on top. Changes of watched properties are
 * collected between moves and stored with the next one, so a replay sees them in their old order.
 * The file-level hooks connect this to the movement, reporting and notice code, and most features
 * stay idle while their hook is null.
 */
#include "engine/client/movement/CMovePredictionComponent.h"

#include <new>

#include "core/console/Console.h"
#include "core/util/ProcessMode.h"
#include "engine/client/movement/MoveDirectionTable.h"
#include "engine/client/movement/MovementEntityServices.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/movement/MovementControllerComponent.h"
#include "engine/shared/physics/movement/MovementStateRecords.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"

namespace {

constexpr std::uint32_t kNoticeStopped = 0x28;
constexpr std::uint32_t kNoticeFreed = 0x29;
constexpr std::uint32_t kRecordsMoves = 0x40000000u;
constexpr std::uint32_t kMoveScriptKey = 13;

// These hooks are shared by all prediction components. Without g_lookup, moves are still recorded
// but not applied, and server states are ignored; without g_watchLists, construction succeeds and
// no property is watched.
PredictedMovementLookup g_lookup = nullptr;
MovementWatchListSource g_watchLists = nullptr;
ServerPropertyApplier g_serverProperties = nullptr;
MovePredictionCounts g_moveCounts;
// Definitions whose flags byte has its top bit are never watched.
constexpr std::uint32_t kUnwatchedDefinition = 0x80;
MoveReportSink* g_reports = nullptr;
MoveSendFilter g_sendFilter = nullptr;
MovePredictionMadeNotice g_madeNotice = nullptr;

void SendThroughNotices(std::uint32_t notice)
{
    if (notice == kNoticeStopped) ECM_Physics::SendNotice_00000028();
    else if (notice == kNoticeFreed) ECM_Physics::SendNotice_00000029();
}
// Never null, since the setter puts the default back for a null sender; callers use it without a
// test.
PhysicsNoticeSender g_notices = &SendThroughNotices;

PhysicsComponent* PhysicsOf(WorldEntity* entity)
{
    return entity != nullptr ? static_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics)) : nullptr;
}

// RecordMove and OnServerMoveState do nothing to an entity that fails this test. Passing it also
// proves that the physics component exists, which OnServerMoveState relies on when it uses the
// pointer unchecked.
bool HasPhysicsShape(WorldEntity* entity)
{
    PhysicsComponent* physics = PhysicsOf(entity);
    return physics != nullptr && (physics->GetFlags() & PhysicsComponent::kFlagPlaced) != 0;
}

// Offers a property whose definition has the entity source to the installed applier first. If
// there is none, or it returns false, the value is set in the ordinary way.
void ApplyServerProperty(MovementEntityServices& services, WorldEntity* entity, const PropertyValue& value)
{
    const PropertyDefinition* definition = value.GetDefinition();
    if (definition != nullptr && definition->sourceKind == kPropertySourceEntity && g_serverProperties != nullptr &&
        g_serverProperties(entity, value))
        return;
    services.SetValue(entity, value);
}

} // namespace

void SetPredictedMovementLookup(PredictedMovementLookup lookup) noexcept
{
    g_lookup = lookup;
}

bool HasPredictedMovementLookup() noexcept
{
    return g_lookup != nullptr;
}

namespace {

const char* const kIgnorePositionsVariable = "CPhysicsSystem.IgnorePositionsWhenAnimatingPhysics";
bool g_ignorePositions = false;
AnimatingPhysicsQuery g_animatingPhysics = nullptr;

} // namespace

void RegisterIgnorePositionsVariable()
{
    // Asked of the console itself: a console made again since (tests) has lost the variable.
    if (IsIgnorePositionsVariableRegistered()) return;
    Console::RegisterVariable(
        &g_ignorePositions, RefString(kIgnorePositionsVariable),
        RefString("Whether to ignore player-position events when the player is animating physics"));
}

bool IsIgnoringPositionsWhenAnimatingPhysics() noexcept
{
    return g_ignorePositions;
}

bool IsIgnorePositionsVariableRegistered()
{
    ConsoleEntry* entry = nullptr;
    return Console::FindVariable(RefString(kIgnorePositionsVariable), entry);
}

// Puts the flag back to false along with the variable, so a value set from the console does not
// outlive it.
void UnregisterIgnorePositionsVariable()
{
    if (!IsIgnorePositionsVariableRegistered()) return;
    Console::UnregisterVariable(RefString(kIgnorePositionsVariable));
    g_ignorePositions = false;
}

void SetAnimatingPhysicsQuery(AnimatingPhysicsQuery query) noexcept
{
    g_animatingPhysics = query;
}
bool HasAnimatingPhysicsQuery() noexcept { return g_animatingPhysics != nullptr; }

// Gives the installed notice a call for each component made, before it has an entity.
CMovePredictionComponent::CMovePredictionComponent()
{
    if (g_madeNotice != nullptr) g_madeNotice();
}

void CMovePredictionComponent::ForwardToMovement(std::uint32_t value)
{
    auto* movement = m_entity != nullptr ? dynamic_cast<MovementControllerComponent*>(
                                               m_entity->GetComponent(kComponentMovementControllers))
                                         : nullptr;
    if (movement == nullptr) return;
    // Holds a reference across the call, so the component stays alive even if the forwarded value
    // leads to its removal from the entity.
    movement->AddRef();
    movement->ForwardToActive(value);
    movement->Release();
}

namespace {

// The movement controller component as the prediction sees it: a move is one update of its
// active controller with the move's direction, heading and root motion; the server's state goes
// to the same controller; the external displacement is its accumulated push (kind 2); a
// suspended component is a frozen mode.
class MovementComponentPrediction final : public PredictedMovement {
public:
    void Bind(MovementControllerComponent* component) noexcept { m_component = component; }
    void ApplyMove(float dt, const Frame& rootMotion, bool replay, double time, bool second,
                   const PlayerMove& move) override
    {
        MovementUpdateState& state = m_component->GetState();
        // A code beyond the table becomes 0, so the controller is not given a direction the table
        // lacks.
        state.direction = move.directionCode < MoveDirectionTable.size() ? move.directionCode : 0;
        MovementUpdateInput input;
        input.inputWord = state.direction;
        input.hasMoveHeading = true;
        input.moveHeading = move.heading.GetDegrees();
        input.hasRootMotion = true;
        input.rootMotion = rootMotion;
        HRESULT result = S_OK;
        // The state is the component's own, taken by reference, so each move starts from what the
        // one before left. That is why a replay must go through the moves in order.
        m_component->Update(result, dt, input, replay ? 1u : 0u, time, second, state);
    }
    Vec3 GetDisplacement() override { return m_component->MovementVector(2); }
    void AddDisplacement(const Vec3& displacement) override { m_component->AddMotion(2, displacement); }
    bool IsModeFrozen() override { return m_component->IsSuspended(); }
    void TakeServerState(const ServerMoveState& state) override
    {
        MovementServerState taken;
        taken.position = state.position;
        // Must follow the position copy, which would otherwise overwrite the heading.
        taken.position.frame.SetHeading(state.heading);
        taken.physicsMode = state.physicsMode;
        taken.animating = state.animating != 0;
        m_component->TakeServerState(taken);
    }

private:
    MovementControllerComponent* m_component = nullptr;
};

// The view is bound anew at each lookup; a caller uses it only within its own call (main thread).
PredictedMovement* FindMovementComponent(WorldEntity* entity)
{
    auto* component =
        entity != nullptr
            ? dynamic_cast<MovementControllerComponent*>(entity->GetComponent(kComponentMovementControllers))
            : nullptr;
    if (component == nullptr) return nullptr;
    // One view serves all entities: a second lookup rebinds the pointer an earlier one returned.
    // Keep no result across a call that may look up another entity.
    static MovementComponentPrediction view;
    view.Bind(component);
    return &view;
}

} // namespace

// The properties the server's move state carries for the movement's controller type (its bool
// and its enumeration properties) are the ones a replay must see change between two moves.
bool ListControllerTypeWatchLists(WorldEntity* entity, std::vector<PropertyID>& first, std::vector<PropertyID>& second)
{
    MovementControllerComponent* component = GetMovementControllerComponent(entity);
    if (component == nullptr) return false;
    const std::uint32_t type = component->GetActiveController() != nullptr
                                   ? component->GetActiveControllerType()
                                   : MovementController::kDefaultControllerType;
    // A type no description names carries no properties: nothing to watch.
    if (const ControllerTypeEntry* entry = LookUpControllerTypeProperties(type, entity)) {
        first = entry->boolIds;
        second = entry->enumIds;
    }
    return true;
}

MovePredictionCounts GetMovePredictionCounts() noexcept
{
    return g_moveCounts;
}

// Installs the lookup and the watch list source together. It has to run before entities are
// constructed, because the watch lists are read only then.
void InstallMovementComponentPrediction() noexcept
{
    g_lookup = &FindMovementComponent;
    g_watchLists = &ListControllerTypeWatchLists;
}
void SetMovementWatchListSource(MovementWatchListSource source) noexcept
{
    g_watchLists = source;
}

bool HasMovementWatchListSource() noexcept
{
    return g_watchLists != nullptr;
}
void SetServerPropertyApplier(ServerPropertyApplier applier) noexcept
{
    g_serverProperties = applier;
}
bool HasServerPropertyApplier() noexcept { return g_serverProperties != nullptr; }

void SetMoveReportSink(MoveReportSink* sink) noexcept
{
    g_reports = sink;
}
MoveReportSink* GetMoveReportSink() noexcept
{
    return g_reports;
}
void SetMoveSendFilter(MoveSendFilter filter) noexcept
{
    g_sendFilter = filter;
}
bool HasMoveSendFilter() noexcept { return g_sendFilter != nullptr; }
void SetMovePredictionMadeNotice(MovePredictionMadeNotice notice) noexcept
{
    g_madeNotice = notice;
}
bool HasMovePredictionMadeNotice() noexcept { return g_madeNotice != nullptr; }
void SetPhysicsNoticeSender(PhysicsNoticeSender sender) noexcept
{
    g_notices = sender != nullptr ? sender : &SendThroughNotices;
}

void CMovePredictionComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                                    const EntityConstructionRequest&)
{
    m_entity = entity;
    result = S_OK;
    // Having no watch list source is a valid setup and leaves the result at S_OK. A source that
    // fails, or a missing property table, ends in E_FAIL.
    if (g_watchLists == nullptr || entity == nullptr) return;
    std::vector<PropertyID> lists[2];
    MasterProperty* table = MasterProperty::Get();
    if (!g_watchLists(entity, lists[0], lists[1]) || table == nullptr) {
        result = E_FAIL;
        return;
    }
    ++g_moveCounts.watchLists;
    for (const std::vector<PropertyID>& list : lists) {
        for (PropertyID id : list) {
            const PropertyDefinition* definition = table->FindDefinition(id);
            // An id without a definition, or one marked as unwatched, is passed over without
            // failing the construction. Only listeners that were really added are counted.
            if (definition != nullptr && (definition->flags & kUnwatchedDefinition) == 0 &&
                EntityProperties::AddListener(entity, id, this, false))
                ++g_moveCounts.watched;
        }
    }
}

// Clearing the entity turns later calls into early returns: HasPhysicsShape fails for null and
// ReportNow gives up.
void CMovePredictionComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t)
{
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    m_entity = nullptr;
}

void CMovePredictionComponent::PublishMoveInput(const MoveInput& input)
{
    MovementEntityServices& services = GetMovementEntityServices();
    // Each axis feeds a pair of bools of which at most one can be true. With x = 1 and y = 0, 960
    // is set and 428, 1675 and 1753 are cleared; with no direction all four are cleared.
    const MoveDirection d = LookupMoveDirection(input.directionCode);
    services.SetBool(m_entity, 960, d.x > 0.0f);
    services.SetBool(m_entity, 428, d.x < 0.0f);
    services.SetBool(m_entity, 1675, d.y < 0.0f);
    services.SetBool(m_entity, 1753, d.y > 0.0f);
    services.SetBool(m_entity, 1676,
                     HasMoveDirection(input.directionCode) || (input.flags & MoveInput::kFlagMovingWithoutDirection) != 0);
    services.SetFloat(m_entity, 99, input.turnHeading.GetSigned());
    services.SetEnum(m_entity, 1671, (input.flags & MoveInput::kFlagStyleOne) != 0 ? 1u : 2u);
}

// Halts the entity when the ring has no room for another move. The stopped property is set last
// and serves as memory: RecordMove reads it to stop only once and to know when to send the freed
// notice.
void CMovePredictionComponent::StopEntity()
{
    MovementEntityServices& services = GetMovementEntityServices();
    if (PhysicsComponent* physics = PhysicsOf(m_entity)) {
        physics->SavePreviousPosition();
        physics->physicsVector = Vec3{};
    }
    for (std::uint32_t id : {1136u, 669u, 512u, 435u, 1372u, 1054u, 581u}) services.Blend(m_entity, id, 0.0f, 0.1f);
    services.SetBool(m_entity, kPropertyStopped, true);
    g_notices(kNoticeStopped);
}

// Takes one step of input. The order matters: the input is published, the push and the captured
// properties are saved, and only then is the move applied, so the stored move describes the state
// before it. Returns false only without a placed physics component; a full ring still returns true
// although the step is dropped.
bool CMovePredictionComponent::RecordMove(float dt, const MoveInput& input)
{
    if (!HasPhysicsShape(m_entity)) return false;
    MovementEntityServices& services = GetMovementEntityServices();
    bool stopped = false;
    services.GetBool(m_entity, kPropertyStopped, stopped);
    // A full ring means the server has not acknowledged enough moves. The step is neither numbered
    // nor applied, since it could not be replayed later.
    if (m_count == kRingSize) {
        if (!stopped) StopEntity();
        return true;
    }
    if (stopped) {
        services.SetBool(m_entity, kPropertyStopped, false);
        g_notices(kNoticeFreed);
    }
    // Rises by one per accepted move, so sequences in the ring are in order and OnServerMoveState
    // can drop from the front until it meets one not yet acknowledged.
    ++m_moveCounter;
    PublishMoveInput(input);
    // A move that goes somewhere runs the entity's movement script, unless movement is blocked.
    const bool goes =
        HasMoveDirection(input.directionCode) || (input.flags & MoveInput::kFlagMovingWithoutDirection) != 0;
    bool blockedA = false;
    bool blockedB = false;
    services.GetBool(m_entity, 1674, blockedA);
    services.GetBool(m_entity, 176, blockedB);
    if (goes && !blockedA && !blockedB) services.RunScript(m_entity, kMoveScriptKey);
    PredictedMovement* movement = g_lookup != nullptr ? g_lookup(m_entity) : nullptr;
    PendingMove pending;
    // The step carries the animation's own motion over it; without an animation it stays still.
    ++g_moveCounts.recorded;
    if (services.ExtractRootMotion(m_entity, dt, pending.rootMotion))
        ++g_moveCounts.withRootMotion;
    else
        pending.rootMotion = Frame();
    pending.time = services.GetEntityTime(m_entity);
    // Read before ApplyMove, because a replay adds this push back just before it applies the move.
    if (movement != nullptr) pending.displacement = movement->GetDisplacement();
    // Hands over the watched changes seen since the previous move. Clearing the list lets changes
    // from here on gather for the next one.
    pending.properties = m_captured;
    m_captured.clear();
    pending.move = std::make_unique<PlayerMove>(input);
    pending.move->sequence = m_moveCounter;
    if (movement != nullptr) movement->ApplyMove(dt, pending.rootMotion, false, pending.time, false, *pending.move);
    std::uint32_t mode = 0;
    if (services.GetEnum(m_entity, 513, mode)) services.SetEnum(m_entity, 1301, mode);
    // Set before the move goes into the ring, so the copy that Report sends carries the flag.
    if (!pending.move->scriptEntries.empty()) pending.move->flags |= MoveInput::kFlagHasScripts;
    // Without this process mode bit the move has been applied but is not kept, so there is nothing
    // to replay or report later.
    if ((GetProcessModeWord() & kRecordsMoves) != 0 && m_count < kRingSize) {
        m_ring[m_tail] = std::move(pending);
        m_tail = (m_tail + 1) % kRingSize;
        ++m_count;
    }
    // Sent with the time at which the local player sees interpolated entities: entity time less
    // the interpolation delay.
    Report(services.GetEntityTime(m_entity) - GetInterpolationDelay(services.GetLocalPlayer()));
    return true;
}

// Fills four slots with the latest pending moves, oldest first and aligned to the end. With 2
// pending they go into slots 2 and 3 while 0 and 1 stay default; with 7 pending, numbers 3 to 6
// are taken. Returns true only if the sink was given the moves.
bool CMovePredictionComponent::Report(double time)
{
    if (g_reports == nullptr) return false;
    std::array<PlayerMove, 4> moves{};
    const std::uint32_t shown = m_count < 4 ? m_count : 4;
    for (std::uint32_t i = 0; i < shown; ++i) {
        const PendingMove& pending = GetPending(m_count - shown + i);
        if (pending.move) moves[4 - shown + i] = *pending.move;
    }
    PhysicsComponent* physics = PhysicsOf(m_entity);
    const auto physicsMode = static_cast<std::uint8_t>(physics != nullptr ? physics->GetPhysicsKind() : 0);
    // The sink is asked first, so the filter sees the moves only when a report is due.
    if (!g_reports->ShouldSend() || (g_sendFilter != nullptr && !g_sendFilter(moves))) return false;
    g_reports->Send(moves, time, physicsMode, GetMovementEntityServices().GetScriptWord(m_entity));
    return true;
}

// Reports outside a step, with the same time as RecordMove uses. It records nothing, so the moves
// sent are those already pending.
bool CMovePredictionComponent::ReportNow()
{
    if (m_entity == nullptr) return false;
    MovementEntityServices& services = GetMovementEntityServices();
    return Report(services.GetEntityTime(m_entity) - GetInterpolationDelay(services.GetLocalPlayer()));
}

bool SendEntityMoveReport(WorldEntity* entity)
{
    EntityComponent* component =
        entity != nullptr ? entity->GetComponent(CMovePredictionComponent::kComponentType) : nullptr;
    auto* prediction = dynamic_cast<CMovePredictionComponent*>(component);
    return prediction != nullptr && prediction->ReportNow();
}

void CMovePredictionComponent::OnPositionEvent(const Position&)
{
    if (g_ignorePositions && g_animatingPhysics != nullptr && g_animatingPhysics(m_entity)) return;
    // The pending moves were predicted from the earlier place; replaying them after a position
    // event would push the entity off the new one.
    ClearPendingMoves(false);
}

void CMovePredictionComponent::ClearPendingMoves(bool keep)
{
    if (keep) return;
    // Assigning an empty entry frees the move it owned. The move counter and the last acknowledged
    // sequence stay as they are, so numbering carries on and an old server state is still
    // recognized as old.
    for (PendingMove& pending : m_ring) pending = PendingMove();
    m_head = m_tail = m_count = 0;
}

// Reconciles the entity with the server. Acknowledged moves are dropped first, even when a later
// test refuses the state, because that is what frees ring slots and lets a stopped entity move
// again.
void CMovePredictionComponent::OnServerMoveState(const ServerMoveState& state)
{
    PredictedMovement* movement = g_lookup != nullptr ? g_lookup(m_entity) : nullptr;
    if (movement == nullptr) return;
    // With moves 5, 6 and 7 pending and 6 acknowledged, 5 and 6 go and 7 remains to be replayed.
    while (m_count != 0 && m_ring[m_head].move && m_ring[m_head].move->sequence <= state.acknowledgedSequence) {
        m_ring[m_head] = PendingMove();
        m_head = (m_head + 1) % kRingSize;
        --m_count;
    }
    if (movement->IsModeFrozen()) return;
    // A state that acknowledges nothing new is a duplicate or arrived late, and taking it would
    // set the entity back.
    if (m_lastAcknowledged >= state.acknowledgedSequence || !HasPhysicsShape(m_entity)) return;
    PhysicsComponent* physics = PhysicsOf(m_entity);
    // A state made under another physics mode does not fit the current one. It is left before
    // m_lastAcknowledged changes, so the same acknowledgement can still be accepted later.
    if (state.physicsMode != static_cast<std::uint8_t>(physics->GetPhysicsKind())) return;
    // The animation, not the server, moves such an entity: the state is not taken (and not
    // acknowledged, so a later state is still news).
    if (g_ignorePositions && (state.animating != 0 || (g_animatingPhysics != nullptr && g_animatingPhysics(m_entity))))
        return;
    m_lastAcknowledged = state.acknowledgedSequence;
    // Saved because placement and replay may change both. They are put back at the end, so the
    // correction changes the entity's place but not the way it faces.
    const Position keptTarget = physics->referencePosition;
    const Quaternion keptRotation = physics->currentPosition.frame.rotation;
    Position where = state.position;
    where.frame.SetHeading(state.heading);
    ResolvedPosition placement(where);
    placement.flags = kPlaceSkipCheck | kPlaceKeepDependents;
    if (physics->SetEntityPosition(placement, 1) != kPlaceOk) return;

    MovementEntityServices& services = GetMovementEntityServices();
    // Stays set until the last property write below. Otherwise the listeners would capture the
    // replay's own writes as new changes, and the loop over m_captured could have its vector grow
    // underneath it.
    m_replaying = true;
    for (const PropertyValue& value : state.firstProperties) ApplyServerProperty(services, m_entity, value);
    for (const PropertyValue& value : state.secondProperties) ApplyServerProperty(services, m_entity, value);
    movement->TakeServerState(state);
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const PendingMove& pending = GetPending(i);
        // Restores what changed before this move, so the controller sees the same properties as
        // when the move was first made.
        for (const PropertyValue& value : pending.properties) services.SetValue(m_entity, value);
        if (!pending.move) continue;
        movement->AddDisplacement(pending.displacement);
        // Replays in fixed steps with the stored root motion and time; the animation is not asked
        // again, as it has already moved on.
        movement->ApplyMove(kMovementStepSeconds, pending.rootMotion, true, pending.time, true, *pending.move);
    }
    // These changes came after the last recorded move, so they go on last. The list is not
    // cleared, because it still belongs to the next move.
    for (const PropertyValue& value : m_captured) services.SetValue(m_entity, value);
    std::uint32_t mode = 0;
    if (services.GetEnum(m_entity, 513, mode)) services.SetEnum(m_entity, 1301, mode);
    m_replaying = false;
    physics->SetCurrentRotation(keptRotation, true);
    physics->referencePosition = keptTarget;
}

// Collects a change of a watched property for the next move. Changes are kept in order and repeats
// are not merged, so a replay ends on the latest value.
void CMovePredictionComponent::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (m_replaying) return;
    m_captured.push_back(value);
    ++g_moveCounts.captured;
}

void CMovePredictionComponent::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    OnPropertyAdded(owner, newValue);
}

HRESULT CreateMovePredictionComponent(EntityComponent** out)
{
    if (out == nullptr) return E_POINTER;
    auto* component = new (std::nothrow) CMovePredictionComponent();
    *out = component;
    return component != nullptr ? S_OK : E_OUTOFMEMORY;
}
