// The local player's pending moves: what a step publishes, the ring's limit, and the replay of
// the moves the server has not yet seen.
#include "engine/client/movement/CMovePredictionComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "MovementDoubles.h"
#include "core/console/Console.h"
#include "core/util/ProcessMode.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/property/PropertyDefinition.h"

namespace {

// Stands in for the entity's movement and only notes what it is asked to do. It moves nothing
// itself, so a test can read the order, the step lengths and the replay flags straight from the
// list.
class RecordingMovement final : public PredictedMovement {
public:
    // Recorded steps and replayed ones both arrive here, told apart by the replay flag. Tests that
    // look at a replay therefore clear the list after recording.
    void ApplyMove(float dt, const Frame& rootMotion, bool replay, double, bool, const PlayerMove& move) override
    {
        applied.push_back({move.sequence, replay, dt, rootMotion});
    }
    Vec3 GetDisplacement() override { return {}; }
    void AddDisplacement(const Vec3&) override { ++displacements; }
    bool IsModeFrozen() override { return frozen; }
    void TakeServerState(const ServerMoveState&) override { ++states; }

    struct Applied {
        std::uint32_t sequence;
        bool replay;
        float dt;
        Frame rootMotion;
    };
    std::vector<Applied> applied;
    int displacements = 0;
    int states = 0;
    bool frozen = false;
};
// The lookup is a plain function and cannot carry a fixture with it, so the current test's
// movement is reached through this global. The fixture sets it and clears it again.
RecordingMovement* g_movement = nullptr;
// Gives the same movement for whatever entity is asked about, which is enough while a test
// predicts for one entity.
PredictedMovement* FindMovement(WorldEntity*)
{
    return g_movement;
}

std::vector<std::uint32_t> g_notices;
void RecordNotice(std::uint32_t notice)
{
    g_notices.push_back(notice);
}

// Keeps only the last report along with a count of those sent. Setting wants to false plays a
// throttled sink.
class RecordingReports final : public MoveReportSink {
public:
    bool ShouldSend() override { return wants; }
    void Send(const std::array<PlayerMove, 4>& moves, double, std::uint8_t, std::uint32_t scriptWord) override
    {
        last = moves;
        lastWord = scriptWord;
        ++sent;
    }
    std::array<PlayerMove, 4> last{};
    std::uint32_t lastWord = 0;
    int sent = 0;
    bool wants = true;
};

class Prediction : public ::testing::Test {
protected:
    // The lookups and sinks installed here are shared by the whole process, as is the mode word,
    // so the destructor has to undo them or they would point into a fixture that is gone.
    Prediction()
    {
        g_movement = &movement;
        g_notices.clear();
        SetPredictedMovementLookup(&FindMovement);
        SetPhysicsNoticeSender(&RecordNotice);
        SetMoveReportSink(&reports);
        m_savedMode = GetProcessModeWord();
        SetProcessModeWord(kClientProcessMode);
        entity.instanceID = 0x0300000000000009ull;
        // Without this flag RecordMove refuses each step, so it is set before any test body runs.
        physics->SetFlags(PhysicsComponent::kFlagPlaced, true);
        entity.AttachComponent(physics);
        component->BindEntity(&entity);
    }
    // Runs even when an ASSERT leaves a test early, so these hooks are cleared either way. The
    // server property applier and the animating-physics query are not among them: a test that
    // installs one has to clear it itself.
    ~Prediction() override
    {
        // Released while the entity and the physics it is bound to still exist.
        component->Release();
        entity.DetachAllComponents();
        physics->Release();
        SetPredictedMovementLookup(nullptr);
        SetMovementWatchListSource(nullptr);
        SetPhysicsNoticeSender(nullptr);
        SetMoveReportSink(nullptr);
        SetProcessModeWord(m_savedMode);
        g_movement = nullptr;
    }
    // Records one step of 0.1 seconds; by default it has no direction and no flags. The moves are
    // numbered from 1 in the order they are recorded, which the acknowledged sequences in the
    // tests count on.
    bool Record(std::uint32_t code = 128, std::uint32_t flags = 0)
    {
        MoveInput input;
        input.directionCode = code;
        input.flags = flags;
        return component->RecordMove(0.1f, input);
    }
    // A state the entity can take: its own physics mode and a position it can be placed at.
    ServerMoveState Acknowledging(std::uint32_t sequence) const
    {
        ServerMoveState state;
        state.acknowledgedSequence = sequence;
        state.physicsMode = 3;
        // Read at the time of the call, so the state agrees with where the entity stands now and
        // cannot be refused for its position.
        state.position = physics->currentPosition;
        return state;
    }

    movementtest::RecordingServices services;
    RecordingMovement movement;
    RecordingReports reports;
    WorldEntity entity;
    CPhysicsComponent* physics = new CPhysicsComponent(3);
    CMovePredictionComponent* component = new CMovePredictionComponent();
    std::uint32_t m_savedMode = 0;
};

struct PublishCase {
    std::uint32_t code;
    bool right, left, back, forward, moving;
};

TEST_F(Prediction, directionCodesPublishTheirBools)
{
    // Codes 0 and 128 both publish no direction. 255 gives right with forward and 1 gives left
    // with back, so between them each of the four direction bools is seen set once.
    const PublishCase cases[] = {
        {0, false, false, false, false, false},
        {128, false, false, false, false, false},
        {255, true, false, false, true, true},
        {1, false, true, true, false, true},
        {0x12345678u, false, false, false, false, false}, // past the table: no direction
    };
    for (const PublishCase& c : cases) {
        ASSERT_TRUE(Record(c.code));
        // Using at() makes a property that was never published fail the test, where operator[]
        // would quietly read it as false.
        EXPECT_EQ(services.bools.at(960), c.right) << c.code;
        EXPECT_EQ(services.bools.at(428), c.left) << c.code;
        EXPECT_EQ(services.bools.at(1675), c.back) << c.code;
        EXPECT_EQ(services.bools.at(1753), c.forward) << c.code;
        EXPECT_EQ(services.bools.at(1676), c.moving) << c.code;
    }
    ASSERT_TRUE(Record(128, MoveInput::kFlagMovingWithoutDirection));
    EXPECT_TRUE(services.bools.at(1676)) << "flag bit 1 moves without a direction";
}

TEST_F(Prediction, aMoveThatGoesSomewhereRunsTheMovementScriptUnlessBlocked)
{
    ASSERT_TRUE(Record(128));
    EXPECT_TRUE(services.scripts.empty());
    ASSERT_TRUE(Record(255));
    ASSERT_TRUE(Record(128, MoveInput::kFlagMovingWithoutDirection));
    // One run of script 13 for the move with a direction and one for the move that has only the
    // flag; the first move of the test, with neither, added nothing.
    EXPECT_EQ(services.scripts, (std::vector<std::uint32_t>{13, 13}));
    for (std::uint32_t blocking : {1674u, 176u}) {
        services.scripts.clear();
        services.bools[blocking] = true;
        ASSERT_TRUE(Record(255));
        EXPECT_TRUE(services.scripts.empty()) << blocking;
        // Taken back so that the next round tests the other property on its own.
        services.bools[blocking] = false;
    }
}

// Answers as a source does that has no lists for the entity. False is a failure here, unlike true
// with empty lists.
bool NoWatchLists(WorldEntity*, std::vector<PropertyID>&, std::vector<PropertyID>&)
{
    return false;
}

TEST_F(Prediction, anEntityWithoutWatchListsFailsConstructionOnceTheirSourceIsInstalled)
{
    EntityConstructionRequest request;
    // Starts as neither expected outcome, so S_OK below proves that the call wrote the result.
    HRESULT result = E_UNEXPECTED;
    component->OnEntityConstruction(result, &entity, request);
    EXPECT_EQ(result, S_OK) << "no source: nothing watched";
    SetMovementWatchListSource(&NoWatchLists);
    component->OnEntityConstruction(result, &entity, request);
    EXPECT_EQ(result, E_FAIL);
    SetMovementWatchListSource(nullptr);
}

TEST_F(Prediction, aStateWhosePositionCannotBeSetIsIgnoredAfterItsMovesAreDropped)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Record());
    // Recording the four moves already applied each of them once; after this, an entry can only
    // come from a replay.
    movement.applied.clear();
    ServerMoveState state = Acknowledging(2);
    state.position.frame.origin = Vec3{5000.0f, 0.0f, 0.0f}; // outside the bounds every entity keeps to
    // The acknowledged moves are dropped before the position is tried. Sequence 2 therefore leaves
    // moves 3 and 4 pending even though the rest of the state is refused.
    component->OnServerMoveState(state);
    EXPECT_EQ(component->GetPendingCount(), 2u) << "moves 1 and 2 dropped";
    EXPECT_TRUE(movement.applied.empty()) << "nothing replayed";
    EXPECT_EQ(movement.states, 0);
}

// Keeps the order of arrival, so the test also shows that the first property list is worked
// through before the second.
std::vector<PropertyID> g_serverWrites;
bool RecordServerWrite(WorldEntity*, const PropertyValue& value)
{
    g_serverWrites.push_back(value.GetPropertyID());
    return true;
}

// Builds a value whose definition names the source kind, the one thing by which the test's values
// are sorted into server writes and plain sets.
PropertyValue OfSourceKind(PropertyID id, std::uint32_t kind)
{
    auto* definition = new PropertyDefinition();
    definition->propertyID = id;
    definition->type = PropertyType::Int;
    definition->sourceKind = kind;
    PropertyValue value;
    value.SetDefinition(definition);
    // The value keeps its own reference to the definition; this gives up the one from new, so the
    // definition goes with the last value that uses it.
    definition->Release();
    return value;
}

TEST_F(Prediction, theStatesEntitySourcePropertiesAreTheServersWritesAndTheOthersPlainSets)
{
    ServerMoveState state = Acknowledging(1);
    // Entity properties sit in both lists, with a volume property between them. The applier should
    // see 0x10000101 and 0x10000103, and the remaining one should be the single plain set.
    state.firstProperties.push_back(OfSourceKind(0x10000101, kPropertySourceEntity));
    state.firstProperties.push_back(OfSourceKind(0x10000102, kPropertySourceVolume));
    state.secondProperties.push_back(OfSourceKind(0x10000103, kPropertySourceEntity));
    g_serverWrites.clear();
    SetServerPropertyApplier(&RecordServerWrite);
    const int before = services.valuesSet;
    component->OnServerMoveState(state);
    EXPECT_EQ(g_serverWrites, (std::vector<PropertyID>{0x10000101, 0x10000103}));
    EXPECT_EQ(services.valuesSet, before + 1) << "only the volume's property is set on the entity";
    // Without an applier every value is set on the entity.
    SetServerPropertyApplier(nullptr);
    // The sequence has to rise to 2, since a state numbered no higher than the last acknowledged
    // one would be ignored and would set nothing.
    ServerMoveState next = Acknowledging(2);
    next.firstProperties = state.firstProperties;
    next.secondProperties = state.secondProperties;
    physics->SetFlags(PhysicsComponent::kFlagPlaced, true);
    component->OnServerMoveState(next);
    // One plain set from the first state and three from this one make before + 4, while the
    // applier's list stays at its two entries.
    EXPECT_EQ(services.valuesSet, before + 4);
    EXPECT_EQ(g_serverWrites.size(), 2u);
}

TEST_F(Prediction, withoutAPhysicsShapeNothingIsRecorded)
{
    physics->SetFlags(PhysicsComponent::kFlagPlaced, false);
    EXPECT_FALSE(Record());
    EXPECT_EQ(component->GetPendingCount(), 0u);
}

TEST_F(Prediction, theThirtyFirstMoveStopsTheEntityOnceAndAFreedSlotClearsTheStop)
{
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(Record());
    EXPECT_EQ(component->GetPendingCount(), 30u);
    // With the ring full, RecordMove still returns true but stores nothing, so a caller cannot
    // tell from the result that the move was left out.
    EXPECT_TRUE(Record());
    EXPECT_TRUE(Record());
    EXPECT_EQ(component->GetPendingCount(), 30u);
    // Two moves over the limit give a single notice: the second finds the entity already stopped.
    EXPECT_EQ(g_notices, std::vector<std::uint32_t>{0x28}) << "stopped once";
    EXPECT_TRUE(services.bools.at(1825));

    ServerMoveState state;
    state.acknowledgedSequence = 1;
    state.physicsMode = 9; // only the drop of the acknowledged move
    // Sequence 1 drops the oldest of the thirty moves, and mode 9 differs from the physics' mode
    // 3, so nothing else in the state is used. The next move takes the free slot, sends 0x29 and
    // sets 1825 back to false.
    component->OnServerMoveState(state);
    EXPECT_EQ(component->GetPendingCount(), 29u);
    EXPECT_TRUE(Record());
    EXPECT_EQ(g_notices, (std::vector<std::uint32_t>{0x28, 0x29}));
    EXPECT_FALSE(services.bools.at(1825));
}

TEST_F(Prediction, aReportWithOnePendingMoveHoldsThreeDefaultMovesThenThatMove)
{
    // Set before recording, because the report goes out during the step itself.
    services.scriptWord = 0x51;
    ASSERT_TRUE(Record(255));
    ASSERT_EQ(reports.sent, 1);
    // The array is filled from its end: the newest move is in slot 3, and slots without a pending
    // move hold a default one with sequence 0.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(reports.last[i].sequence, 0u);
    EXPECT_EQ(reports.last[3].sequence, 1u);
    EXPECT_EQ(reports.last[3].directionCode, 255u);
    EXPECT_EQ(reports.lastWord, 0x51u) << "the script component's word goes with the report";
}

// Asked outside a step (a script's request for the entity's state), the entity's component
// reports the same newest moves at once; an entity without the component sends nothing.
TEST_F(Prediction, aReportAskedOutsideAStepCarriesTheNewestMoves)
{
    // The report function finds the component through the entity, so here it must really be
    // attached. The fixture only binds it.
    entity.AttachComponent(component);
    ASSERT_TRUE(Record(255));
    ASSERT_EQ(reports.sent, 1);
    // The step above has already sent report 1. This request sends another with the same content
    // and records no new move.
    EXPECT_TRUE(SendEntityMoveReport(&entity));
    ASSERT_EQ(reports.sent, 2);
    EXPECT_EQ(reports.last[3].sequence, 1u);
    EXPECT_EQ(reports.last[3].directionCode, 255u);
    // Whoever asked hears that nothing went out: another entity, none, or a throttled report.
    WorldEntity other;
    EXPECT_FALSE(SendEntityMoveReport(&other));
    EXPECT_FALSE(SendEntityMoveReport(nullptr));
    reports.wants = false;
    EXPECT_FALSE(SendEntityMoveReport(&entity));
    EXPECT_EQ(reports.sent, 2);
}

// The answer AnimatesPhysics gives for any entity. The tests set it before each state or position
// event that depends on it.
bool g_animatesPhysics = false;
// As the console's "set" stores a typed value: through the bound variable's text.
void SetIgnoring(const char* text)
{
    ConsoleEntry* entry = nullptr;
    // The variable must be registered before this helper is used. A failed ASSERT leaves only the
    // helper, before the null entry is used, and the test itself carries on.
    ASSERT_TRUE(Console::FindVariable(RefString("CPhysicsSystem.IgnorePositionsWhenAnimatingPhysics"), entry));
    ASSERT_NE(entry->AsBoundVariable(), nullptr);
    EXPECT_TRUE(entry->AsBoundVariable()->SetValueText(RefString(text)));
}
bool AnimatesPhysics(WorldEntity*)
{
    return g_animatesPhysics;
}

TEST_F(Prediction, whileIgnoringIsOnAStateForAnEntityItsAnimationMovesIsNotTaken)
{
    RegisterIgnorePositionsVariable();
    ASSERT_TRUE(IsIgnorePositionsVariableRegistered());
    EXPECT_FALSE(IsIgnoringPositionsWhenAnimatingPhysics());
    SetAnimatingPhysicsQuery(&AnimatesPhysics);
    g_animatesPhysics = true;
    // Both signs of animation are present, in the state's flag and in the query's answer, yet with
    // the variable off the state is taken.
    ServerMoveState animating = Acknowledging(1);
    animating.animating = 1;
    component->OnServerMoveState(animating);
    EXPECT_EQ(component->GetLastAcknowledged(), 1u) << "off: the server's position is taken";

    SetIgnoring("True");
    ASSERT_TRUE(IsIgnoringPositionsWhenAnimatingPhysics());
    struct Case {
        std::uint8_t animatingFlag;
        bool animationMoves;
        bool taken;
    };
    // With the variable on, either sign alone is enough to refuse the state: first the state's own
    // flag, then the query. Only the case with neither is taken.
    const Case cases[] = {{1, false, false}, {0, true, false}, {0, false, true}};
    std::uint32_t sequence = 1;
    for (const Case& c : cases) {
        g_animatesPhysics = c.animationMoves;
        // The number rises even after a refusal, through 2, 3 and 4, so a state is never turned
        // away for being stale. The last acknowledged stays at 1 for two rounds and then becomes
        // 4.
        ServerMoveState state = Acknowledging(++sequence);
        state.animating = c.animatingFlag;
        // Set anew so that each round starts from a placed entity, whatever the round before left
        // behind.
        physics->SetFlags(PhysicsComponent::kFlagPlaced, true);
        const int states = movement.states;
        const std::uint32_t before = component->GetLastAcknowledged();
        component->OnServerMoveState(state);
        EXPECT_EQ(component->GetLastAcknowledged(), c.taken ? sequence : before) << sequence;
        EXPECT_EQ(movement.states, states + (c.taken ? 1 : 0)) << sequence;
    }
    // The console variable and the query outlive this test, so both go back to their resting state
    // for the ones that follow.
    SetIgnoring("False");
    EXPECT_FALSE(IsIgnoringPositionsWhenAnimatingPhysics());
    SetAnimatingPhysicsQuery(nullptr);
}

// Making a component registers nothing (the first value handed to a prediction does, see the
// program's entity operations); registered, the variable is off, and it goes again.
TEST_F(Prediction, theIgnoreVariableIsRegisteredOffOnceAndGoneAfterItsUnregistration)
{
    // Earlier tests register the variable and leave it registered, so it is removed first to give
    // a known start.
    UnregisterIgnorePositionsVariable();
    ConsoleEntry* entry = nullptr;
    EXPECT_FALSE(Console::FindVariable(RefString("CPhysicsSystem.IgnorePositionsWhenAnimatingPhysics"), entry));
    CMovePredictionComponent* another = new CMovePredictionComponent();
    EXPECT_FALSE(Console::FindVariable(RefString("CPhysicsSystem.IgnorePositionsWhenAnimatingPhysics"), entry));
    RegisterIgnorePositionsVariable();
    // Registering twice adds up to one registration: the single unregistration at the end is
    // enough to remove it.
    RegisterIgnorePositionsVariable();
    ASSERT_TRUE(Console::FindVariable(RefString("CPhysicsSystem.IgnorePositionsWhenAnimatingPhysics"), entry));
    RefString text;
    EXPECT_TRUE(Console::GetVariableText(RefString("CPhysicsSystem.IgnorePositionsWhenAnimatingPhysics"), false, text));
    EXPECT_STREQ(text.CStr(), "False");
    another->Release();
    UnregisterIgnorePositionsVariable();
    EXPECT_FALSE(IsIgnorePositionsVariableRegistered());
}

// A position the server gives the entity outright drops the moves predicted from the old one,
// unless such positions are ignored while its animation moves its physics.
TEST_F(Prediction, aPositionEventDropsThePredictedMovesUnlessIgnoredWhileAnimating)
{
    RegisterIgnorePositionsVariable();
    SetAnimatingPhysicsQuery(&AnimatesPhysics);
    struct Case {
        const char* ignoring;
        bool animationMoves;
        bool dropped;
    };
    // Moves are kept only when the variable is on and the animation moves the physics. Each of the
    // other two rows lacks one of these conditions, and the moves are dropped.
    const Case cases[] = {{"False", true, true}, {"True", true, false}, {"True", false, true}};
    for (const Case& c : cases) {
        SetIgnoring(c.ignoring);
        g_animatesPhysics = c.animationMoves;
        ASSERT_TRUE(Record());
        ASSERT_TRUE(Record());
        const std::uint32_t before = component->GetPendingCount();
        ASSERT_GE(before, 2u);
        // The event carries the position the entity already has, so it is the event itself that
        // drops the moves and not a change of place.
        component->OnPositionEvent(physics->currentPosition);
        EXPECT_EQ(component->GetPendingCount(), c.dropped ? 0u : before) << c.ignoring << c.animationMoves;
        // The middle case keeps its moves; without this they would count towards the next round.
        component->ClearPendingMoves(false);
    }
    SetIgnoring("False");
    SetAnimatingPhysicsQuery(nullptr);
    g_animatesPhysics = false;
}

// The step carries the animation's motion over its own dt, and the replay applies the same motion
// again; without an animation the step stands still.
TEST_F(Prediction, aStepCarriesTheAnimationsRootMotionIntoItsReplay)
{
    Frame turn;
    turn.origin = Vec3(0.0f, 0.4f, 0.0f);
    turn.rotation.SetFromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), 0.5f);
    ASSERT_TRUE(Record());
    // Set after the first step, so move 1 is recorded standing still and move 2 with the turn.
    services.rootMotion = turn;
    ASSERT_TRUE(Record());
    EXPECT_EQ(services.motionAsked, (std::vector<float>{0.1f, 0.1f}));
    ASSERT_EQ(movement.applied.size(), 2u);
    EXPECT_EQ(movement.applied[0].rootMotion, Frame());
    EXPECT_EQ(movement.applied[1].rootMotion, turn);
    movement.applied.clear();
    // Drops move 1 and replays move 2, so the single entry must carry the turn.
    component->OnServerMoveState(Acknowledging(1));
    ASSERT_EQ(movement.applied.size(), 1u);
    EXPECT_TRUE(movement.applied[0].replay);
    EXPECT_EQ(movement.applied[0].rootMotion, turn);
}

// Follows one run of eight moves through three states: one with the wrong mode, one that is taken
// and one that is stale. Only the second reaches the movement.
TEST_F(Prediction, acknowledgingDropsTheSeenMovesAndReplaysTheRestInOrder)
{
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Record());
    ServerMoveState early;
    early.acknowledgedSequence = 2;
    early.physicsMode = 9; // another physics mode: the state is ignored after the drop
    component->OnServerMoveState(early);
    EXPECT_EQ(component->GetPendingCount(), 6u);
    // A state ignored for its mode drops the moves it names but does not count as acknowledged, so
    // the number stays at 0.
    EXPECT_EQ(component->GetLastAcknowledged(), 0u);

    movement.applied.clear();
    component->OnServerMoveState(Acknowledging(5));
    EXPECT_EQ(component->GetPendingCount(), 3u);
    EXPECT_EQ(component->GetLastAcknowledged(), 5u);
    {
        ASSERT_EQ(movement.applied.size(), 3u);
        for (std::uint32_t i = 0; i < 3; ++i) {
            // Moves 3 to 8 were left, and sequence 5 drops 3, 4 and 5. The replay then runs 6, 7
            // and 8, oldest first.
            EXPECT_EQ(movement.applied[i].sequence, 6u + i);
            EXPECT_TRUE(movement.applied[i].replay);
            // The moves were recorded with a step of 0.1 but are replayed with one of 1 / 9
            // second.
            EXPECT_FLOAT_EQ(movement.applied[i].dt, 1.0f / 9.0f);
        }
        EXPECT_EQ(movement.states, 1);
    }
    const std::uint32_t before = component->GetLastAcknowledged();
    ServerMoveState stale;
    stale.acknowledgedSequence = 4;
    // The mode is the right one this time, which leaves the low sequence, 4 against 5, as the
    // reason for refusing it.
    stale.physicsMode = 3;
    movement.applied.clear();
    component->OnServerMoveState(stale);
    EXPECT_TRUE(movement.applied.empty()) << "a sequence not above the last acknowledged changes no position";
    EXPECT_EQ(component->GetLastAcknowledged(), before);
}

} // namespace

#include "engine/shared/physics/movement/MovementControllerComponent.h"

namespace {

// Runs as a real controller under the controller component and notes what each Update is given, so
// the tests cover the path from the prediction through the component to the active controller.
class DirectionRecorder final : public MovementController {
public:
    const GUID* GetClassID() override { return &IID_Base; }
    HRESULT Update(float, const MovementUpdateInput& input, std::uint32_t mode, double, bool second,
                   MovementUpdateState& state) override
    {
        // The direction is read from the update state rather than the input, which is where the
        // recorded code ends up once it has been checked against the table.
        seen.push_back({state.direction, mode, second, input.hasRootMotion, input.rootMotion});
        return S_OK;
    }
    void TakeServerState(const MovementServerState& state) override { states.push_back(state); }
    struct Seen {
        std::uint32_t direction;
        std::uint32_t mode;
        bool second;
        bool hasRootMotion;
        Frame rootMotion;
    };
    std::vector<Seen> seen;
    std::vector<MovementServerState> states;
};

// In the program the prediction's moves run on the entity's movement controller component: a
// recorded move is one update of its active controller, a replayed one another in replay mode.
TEST_F(Prediction, theProgramsMovesRunOnTheMovementControllerComponent)
{
    // From here on the moves go to the controller component of the entity and no longer to the
    // fixture's RecordingMovement, so the tests read the recorder and not movement.applied.
    InstallMovementComponentPrediction();
    MovementControllerComponent* controllers = nullptr;
    ASSERT_EQ(MovementControllerComponent::CreateMovementControllerComponent(&controllers), S_OK);
    entity.AttachComponent(controllers);
    auto* recorder = new DirectionRecorder();
    ASSERT_NE(controllers->AddController(recorder, nullptr, 0, 0.0), 0u);
    ASSERT_TRUE(Record(255));
    ASSERT_EQ(recorder->seen.size(), 1u);
    EXPECT_EQ(recorder->seen[0].direction, 255u);
    // Mode 0 marks a step as it is recorded; the replay further down comes with mode 1.
    EXPECT_EQ(recorder->seen[0].mode, 0u);
    ASSERT_TRUE(Record(0x1234));
    EXPECT_EQ(recorder->seen.back().direction, 0u) << "a code past the table is no direction";

    // Move 1 is dropped and move 2 replayed, so the two recorded updates are followed by exactly
    // one more.
    component->OnServerMoveState(Acknowledging(1));
    ASSERT_EQ(component->GetLastAcknowledged(), 1u);
    ASSERT_EQ(recorder->seen.size(), 3u) << "move 2 replayed";
    EXPECT_EQ(recorder->seen[2].mode, 1u);
    EXPECT_TRUE(recorder->seen[2].second);
    // These give up only the test's own references; the entity still has the controller component
    // attached until the fixture detaches it.
    recorder->Release();
    controllers->Release();
}

// The animation's root motion of a step reaches the active controller with the step, and again
// with its replay; the server's state reaches the same controller before the replay, facing
// the way the server says.
TEST_F(Prediction, theRootMotionAndTheServersStateReachTheActiveMovementController)
{
    InstallMovementComponentPrediction();
    MovementControllerComponent* controllers = nullptr;
    ASSERT_EQ(MovementControllerComponent::CreateMovementControllerComponent(&controllers), S_OK);
    entity.AttachComponent(controllers);
    auto* recorder = new DirectionRecorder();
    ASSERT_NE(controllers->AddController(recorder, nullptr, 0, 0.0), 0u);
    Frame stride;
    stride.origin = Vec3(0.0f, 0.3f, 0.0f);
    stride.rotation.SetFromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), 0.25f);
    ASSERT_TRUE(Record(248));
    services.rootMotion = stride;
    ASSERT_TRUE(Record(248));
    ASSERT_EQ(recorder->seen.size(), 2u);
    // Root motion is handed over even when the animation did not move: the flag is set and the
    // frame is the default one.
    EXPECT_TRUE(recorder->seen[0].hasRootMotion);
    EXPECT_EQ(recorder->seen[0].rootMotion, Frame()) << "a step the animation did not move is moved by nothing";
    EXPECT_EQ(recorder->seen[1].rootMotion, stride);

    ServerMoveState state = Acknowledging(1);
    // The facing travels apart from the position's frame. Finding 90 degrees in the frame the
    // controller receives shows that the two were joined on the way.
    state.heading = Heading(90.0f);
    component->OnServerMoveState(state);
    ASSERT_EQ(recorder->states.size(), 1u);
    EXPECT_NEAR(recorder->states[0].position.frame.GetHeading().GetDegrees(), 90.0f, 1e-3f);
    EXPECT_EQ(recorder->states[0].physicsMode, 3u);
    ASSERT_EQ(recorder->seen.size(), 3u);
    EXPECT_EQ(recorder->seen[2].mode, 1u) << "the replay after the state";
    EXPECT_EQ(recorder->seen[2].rootMotion, stride);

    // A suspended movement (a frozen mode) takes no state: the prediction stops before it.
    controllers->SetSuspended(true);
    // Sequence 2 is above the last acknowledged 1 and the position fits, so only the suspension
    // can keep this state from the controller.
    component->OnServerMoveState(Acknowledging(2));
    EXPECT_EQ(recorder->states.size(), 1u);
    recorder->Release();
    controllers->Release();
}

} // namespace

#include "engine/shared/physics/movement/MovementControllerComponent.h"

namespace {

// Notes the forwarded values in order, so a value that was held back and delivered late would show
// up too.
class ForwardRecorder final : public MovementController {
public:
    void Forward(std::uint32_t value) override { values.push_back(value); }
    std::vector<std::uint32_t> values;
};

// The value the component is handed goes to the movement's active mode; without a movement
// component nothing happens.
TEST_F(Prediction, aForwardedValueReachesTheActiveMovementMode)
{
    // No controller component is attached yet. The list further down holds just 7, so this 4 was
    // let go and not kept for later.
    component->ForwardToMovement(4);
    MovementControllerComponent* controllers = nullptr;
    ASSERT_EQ(MovementControllerComponent::CreateMovementControllerComponent(&controllers), S_OK);
    controllers->SetEntity(&entity);
    entity.AttachComponent(controllers);
    auto* mode = new ForwardRecorder();
    ASSERT_NE(controllers->AddController(mode, nullptr, 0, 0.0), 0u);
    component->ForwardToMovement(7);
    EXPECT_EQ(mode->values, (std::vector<std::uint32_t>{7u}));
    // The component is told that the entity is going and is detached before the test gives up its
    // references to it and to the mode.
    controllers->OnEntityDestruction(&entity, 0);
    entity.DetachComponent(3);
    controllers->Release();
    mode->Release();
}

} // namespace

#include "engine/shared/physics/movement/MovementStateRecords.h"

namespace {

// Reports a type of its own, so the test can tell its lists from those of the default type.
class TypedController final : public MovementController {
public:
    std::uint32_t GetControllerType() const override { return 7; }
};

// The program watches the properties the server's move state carries for the movement's
// controller type: the active controller's type, the default type while none runs, nothing
// for a type no one names, and no lists at all without a movement controller component.
TEST_F(Prediction, theProgramWatchesTheBoolAndEnumerationPropertiesOfTheMovementsControllerType)
{
    // The registry is shared by the whole process; it is emptied here for a known start and again
    // below, which also leaves nothing behind for other tests.
    ResetControllerTypeRegistryForTesting();
    std::vector<PropertyID> bools, enums;
    // False means there is no controller component at all, the answer that makes an entity's
    // construction fail when it comes from the installed source.
    EXPECT_FALSE(ListControllerTypeWatchLists(&entity, bools, enums));
    AddControllerTypeProperties({MovementController::kDefaultControllerType, {1825}, {513}});
    AddControllerTypeProperties({7, {1674, 176}, {1671}});
    MovementControllerComponent* controllers = nullptr;
    ASSERT_EQ(MovementControllerComponent::CreateMovementControllerComponent(&controllers), S_OK);
    entity.AttachComponent(controllers);
    // The component has no controller yet, so the lists are those registered for the default type.
    ASSERT_TRUE(ListControllerTypeWatchLists(&entity, bools, enums));
    EXPECT_EQ(bools, (std::vector<PropertyID>{1825}));
    EXPECT_EQ(enums, (std::vector<PropertyID>{513}));
    auto* typed = new TypedController();
    ASSERT_NE(controllers->AddController(typed, nullptr, 0, 0.0), 0u);
    // The vectors still hold the default type's entries when passed in. Finding only type 7's
    // afterwards shows that the call replaces the contents and does not append.
    ASSERT_TRUE(ListControllerTypeWatchLists(&entity, bools, enums));
    EXPECT_EQ(bools, (std::vector<PropertyID>{1674, 176}));
    EXPECT_EQ(enums, (std::vector<PropertyID>{1671}));
    ResetControllerTypeRegistryForTesting();
    bools.clear();
    enums.clear();
    // Type 7 is still active but no longer registered. That counts as success with empty lists, so
    // such an entity merely watches nothing.
    EXPECT_TRUE(ListControllerTypeWatchLists(&entity, bools, enums));
    EXPECT_TRUE(bools.empty() && enums.empty());

    typed->Release();
    controllers->Release();
}

} // namespace
