/*
 * Drives the player's movement input with action events and key codes, and reads the outcome from
 * a fake of everything around it. An event stores a value per action, the values set player
 * properties and the state word, and Update packs them into a record that the neighbours accept or
 * refuse. The input is a single global instance, so the fixture creates it before each test and
 * destroys it afterwards. Later tests put real parts in front of it: the physics clock, an input
 * manager with its listener, and a followed target.
 */
#include "engine/client/movement/PlayerMovementInput.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/client/movement/CTargetMovementComponent.h"
#include "engine/client/movement/ClientPhysicsClock.h"

// Answers from public fields that a test changes as it goes. By default there is a player, no
// automatic movement and no controller, and records are accepted.
class FakeMovementNeighbours final : public PlayerMovementNeighbours {
public:
    bool HasLocalPlayer() override { return player; }
    bool IsAutoMovementActive() override { return autoActive; }
    bool IsAutoMovementInterruptible() override { return autoInterruptible; }
    void StopAutoMovement(std::int32_t) override { ++autoStops; }
    void RunPlayerScript(std::uint32_t key, std::uint32_t) override { scripts.push_back(static_cast<int>(key)); }
    // A stop is stored as the negated key, so one list keeps both kinds of call in order: running
    // and then stopping script 9 gives 9, -9.
    void StopPlayerScript(std::uint32_t key) override { scripts.push_back(-static_cast<int>(key)); }
    bool SetPlayerBoolProperty(std::uint32_t id, bool value) override
    {
        properties[id] = value;
        return true;
    }
    // Outside 0 to 360, like the -90 of the controller below, so that the record has to show
    // wrapped headings: 370 becomes 10 and -90 becomes 270.
    float GetPlayerHeading() override { return 370.0f; }
    // Pending inputs are stored relative to this base: one recorded at 130 reaches the record as
    // 30.
    double GetPlayerInputTimeBase() override { return 100.0; }
    double GetInputTime() override { return 42.0; }
    bool IsSteeringMode() override { return steering; }
    bool HasPlayerController() override { return controller; }
    bool ControllerAllowsSteering() override { return true; }
    bool ControllerStopRequested() override { return false; }
    void StopController() override {}
    std::int32_t GetControllerCameraMode() override { return 1; }
    void GetControllerHeadings(float& first, float& second) override
    {
        first = -90.0f;
        second = 45.0f;
    }
    bool ApplyMovementRecord(const MovementRecord& record, float) override
    {
        // Kept even when refused, so records counts the attempts and not the accepted ones.
        records.push_back(record);
        return accept;
    }
    bool SetUiMode(std::int32_t mode) override
    {
        uiMode = mode;
        return true;
    }

    bool player = true;
    bool autoActive = false;
    bool autoInterruptible = false;
    bool steering = false;
    bool controller = false;
    bool accept = true;
    int autoStops = 0;
    int uiMode = 0;
    std::vector<int> scripts;
    std::map<std::uint32_t, bool> properties;
    std::vector<MovementRecord> records;
};

namespace {

// Builds an event with the default kind, the one OnInputEvent acts on. A release differs only in
// the pressed flag and still carries its value.
MovementInputEvent Action(std::uint32_t id, float value, bool pressed = true)
{
    MovementInputEvent e;
    e.actionId = id;
    e.value = value;
    e.pressed = pressed;
    e.time = 5;
    return e;
}

} // namespace

class PlayerMovement : public ::testing::Test {
protected:
    // Input() dereferences the global instance without a check. A failed ASSERT here keeps the
    // test body from running, so Create must have succeeded before anything uses it. The
    // neighbours are a member and outlive the instance destroyed in TearDown.
    void SetUp() override { ASSERT_TRUE(PlayerMovementInput::Create(neighbours)); }
    void TearDown() override { PlayerMovementInput::Destroy(); }
    PlayerMovementInput& Input() { return *PlayerMovementInput::Get(); }
    FakeMovementNeighbours neighbours;
};

// The value given to action 14 and what action 15, sent at 1.0, should then read.
struct HalvingCase {
    float action14;
    float forward;
};

class MovementHalving : public PlayerMovement, public ::testing::WithParamInterface<HalvingCase> {};

TEST_P(MovementHalving, Action14AboveTheThresholdHalvesTheMovementValues)
{
    // Action 14 goes in first so that it is in force when action 15 arrives. At 0.0001 the 1.0 is
    // stored whole; at 0.0003 it is stored as 0.5, so the threshold lies between the two.
    Input().OnInputEvent(Action(14, GetParam().action14));
    Input().OnInputEvent(Action(15, 1.0f));
    EXPECT_FLOAT_EQ(Input().GetActionValue(15), GetParam().forward);
}

INSTANTIATE_TEST_SUITE_P(Table, MovementHalving,
                         ::testing::Values(HalvingCase{0.0001f, 1.0f}, HalvingCase{0.0003f, 0.5f}));

TEST_F(PlayerMovement, ForwardMovementSetsItsPropertiesAndClearsTheBalancedBit)
{
    Input().OnInputEvent(Action(15, 1.0f));
    EXPECT_FALSE(neighbours.properties[824]);
    EXPECT_TRUE(neighbours.properties[1131]);
    EXPECT_TRUE(neighbours.properties[1298]);
    // Action 4 is still at 0, so the two values differ by 1.0, too far apart to count as balanced.
    EXPECT_EQ(Input().GetStateWord() & PlayerMovementInput::kStateBalanced, 0u);
    Input().OnInputEvent(Action(4, 0.8f)); // |f - g| = 0.2: balanced
    EXPECT_NE(Input().GetStateWord() & PlayerMovementInput::kStateBalanced, 0u);
}

// Two successive values of action 8, and whether the toggle survives the second.
struct ToggleCase {
    float before;
    float after;
    bool toggleKept;
};

class ToggleOnAction8 : public PlayerMovement, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleOnAction8, IsClearedOnlyWhenTheStoredValueRisesPastHalf)
{
    // A busy, uninterruptible auto-movement keeps the values unforced, so action 8 keeps the
    // stored value the rise test reads; releases still reach the handler.
    neighbours.autoActive = true;
    Input().OnInputEvent(Action(8, GetParam().before, false));
    // Action 12 turns the toggle on between the two values. The second one clears it only by
    // crossing 0.5 upwards: 0.3 to 0.7 does, 0.6 to 0.9 began above it, and 0.1 to 0.4 never
    // reaches it.
    Input().OnInputEvent(Action(12, 1.0f, false));
    ASSERT_TRUE(Input().GetToggle());
    Input().OnInputEvent(Action(8, GetParam().after, false));
    EXPECT_EQ(Input().GetToggle(), GetParam().toggleKept);
}

INSTANTIATE_TEST_SUITE_P(Table, ToggleOnAction8,
                         ::testing::Values(ToggleCase{0.3f, 0.7f, false}, ToggleCase{0.6f, 0.9f, true},
                                           ToggleCase{0.1f, 0.4f, true}));

TEST_F(PlayerMovement, TheToggleForcesActions8And11AndARisingAction8ClearsIt)
{
    // Gives action 11 a value of its own first, so the 0.0 read below shows that the toggle
    // replaced it.
    Input().OnInputEvent(Action(11, 0.4f));
    Input().OnInputEvent(Action(12, 1.0f));
    EXPECT_FLOAT_EQ(Input().GetActionValue(8), 1.0f);
    EXPECT_FLOAT_EQ(Input().GetActionValue(11), 0.0f);
    // Action 11 going from 0.0 (forced) to 0.7 rises past 0.5 and clears the toggle.
    Input().OnInputEvent(Action(11, 0.7f));
    EXPECT_FALSE(Input().GetToggle());
    // ResetToggle turns the toggle off and does not flip it: calling it when already off leaves it
    // off.
    Input().ResetToggle();
    EXPECT_FALSE(Input().GetToggle());
}

TEST_F(PlayerMovement, OtherEventKindsAndBlockedAutoMovementChangeNothing)
{
    MovementInputEvent other = Action(15, 1.0f);
    // Events of this kind are dropped before any property is written, which is why the map stays
    // empty.
    other.kind = 2;
    Input().OnInputEvent(other);
    EXPECT_TRUE(neighbours.properties.empty());
    // An automatic movement that cannot be interrupted swallows the press and the value stays 0.
    // Once it can be interrupted, the same press stops it and is then stored. The single stop
    // shows that the blocked press did not ask for one.
    neighbours.autoActive = true;
    Input().OnInputEvent(Action(15, 1.0f));
    EXPECT_FLOAT_EQ(Input().GetActionValue(15), 0.0f);
    neighbours.autoInterruptible = true;
    Input().OnInputEvent(Action(15, 1.0f));
    EXPECT_EQ(neighbours.autoStops, 1);
    EXPECT_FLOAT_EQ(Input().GetActionValue(15), 1.0f);
}

TEST_F(PlayerMovement, Action1RunsAndStopsScriptNineAndCode175SwitchesTheUiMode)
{
    Input().OnInputEvent(Action(1, 1.0f, true));
    EXPECT_NE(Input().GetStateWord() & PlayerMovementInput::kStateAction1Held, 0u);
    Input().OnInputEvent(Action(1, 0.0f, false));
    EXPECT_EQ(neighbours.scripts, (std::vector<int>{9, -9}));
    EXPECT_EQ(Input().GetStateWord() & PlayerMovementInput::kStateAction1Held, 0u);
    // Key codes come in through OnInputCode, apart from the action events. Pressing 175 asks for
    // mode 6 and releasing it for mode 4.
    MovementInputEvent code;
    code.code = 175;
    code.pressed = true;
    Input().OnInputCode(code);
    EXPECT_EQ(neighbours.uiMode, 6);
    code.pressed = false;
    Input().OnInputCode(code);
    EXPECT_EQ(neighbours.uiMode, 4);
}

TEST_F(PlayerMovement, UpdateHandsARecordWithAxesAndPendingInputsAndKeepsThemWhenRefused)
{
    // With a controller present the record takes its first heading from it, -90 wrapped to 270,
    // while the third is the player's own.
    neighbours.controller = true;
    Input().OnInputEvent(Action(15, 1.0f));
    Input().OnInputEvent(Action(8, 0.25f));
    Input().RecordPendingInput(15, Action(15, 1.0f), 130.0);
    // The first Update is refused, so its pending input has to stay for the next one. Only the
    // accepted second Update empties the list; clearing it earlier would lose input.
    neighbours.accept = false;
    Input().Update(1.0f);
    ASSERT_EQ(neighbours.records.size(), 1u);
    const MovementRecord& record = neighbours.records[0];
    // Action 8 fills the first axis and action 15 the second.
    EXPECT_FLOAT_EQ(record.axes[0], 0.25f);
    EXPECT_FLOAT_EQ(record.axes[1], 1.0f);
    EXPECT_FLOAT_EQ(record.headings[0], 270.0f);
    EXPECT_FLOAT_EQ(record.headings[2], 10.0f);
    ASSERT_EQ(record.inputs.size(), 1u);
    EXPECT_DOUBLE_EQ(record.inputs[0].time, 30.0);
    EXPECT_EQ(Input().GetPendingCount(), 1u);
    neighbours.accept = true;
    Input().Update(2.0f);
    EXPECT_EQ(Input().GetPendingCount(), 0u);
}

TEST_F(PlayerMovement, TheClientClockHandsEveryPlayerStepToTheMovementInput)
{
    // Made directly and not registered as the service: stepping it is enough to reach the global
    // input. Only the step of channel A gives a record; the one of channel B adds none.
    auto* clock = new ClientPhysicsClock();
    clock->FixedStep(clock->GetChannelA(), 1.0f / 9.0f);
    clock->FixedStep(clock->GetChannelB(), 1.0f / 5.5f);
    EXPECT_EQ(neighbours.records.size(), 1u);
    clock->Release();
}

#include "engine/client/cinputmap/InputTestDoubles.h"
#include "engine/client/movement/PlayerMovementInputListener.h"

namespace {

// The movement input behind a real input manager: the turn keys' presses and releases reach
// it whether or not the action table gives their actions a group.
class MovementKeys : public PlayerMovement, public inputtest::ManagerFixture {
protected:
    static constexpr std::uint32_t kCodeLeft = 0x1E, kCodeRight = 0x20;
    MovementKeys()
    {
        // The map is made active before keys are bound to it. The right key carries action 17 and
        // the left key action 3, and both need a toggle type in the action table as well.
        manager.ActivateInputMap(1, this, 10);
        manager.AddBinding(Key(kCodeRight), 0, 0, 0x03, 17, 1, 0);
        manager.AddBinding(Key(kCodeLeft), 0, 0, 0x03, 3, 1, 0);
        table.toggleTypes.Set(17u, 1u);
        table.toggleTypes.Set(3u, 1u);
        manager.AddListener(&movement, PlayerMovementInputListener::kKinds);
    }
    // The listener is a member and is destroyed before the manager in the base class, so it has to
    // be taken off the manager here.
    ~MovementKeys() override { manager.RemoveListener(&movement, PlayerMovementInputListener::kKinds); }
    PlayerMovementInputListener movement;
};

TEST_F(MovementKeys, TurnKeysSetTheTurnAxisUntilReleasedWithOrWithoutAGroup)
{
    Press(kCodeRight, 1000);
    EXPECT_FLOAT_EQ(Input().GetTurnAxis(), 1.0f);
    Release(kCodeRight, 1001);
    EXPECT_FLOAT_EQ(Input().GetTurnAxis(), 0.0f) << "an action without a group";
    // From here on action 3 has a group and a weight of 0.5. Left counts as negative, so its press
    // gives -0.5, whereas the right key without an entry gave the full 1.0.
    table.triples.Set(3u, InputCommandTriple{2, 5, 0.5f});
    Press(kCodeLeft, 1002);
    EXPECT_FLOAT_EQ(Input().GetTurnAxis(), -0.5f) << "scaled by the action table's weight";
    Release(kCodeLeft, 1003);
    EXPECT_FLOAT_EQ(Input().GetTurnAxis(), 0.0f) << "an action in a group";
    // Two presses and two releases; the listener counts both.
    EXPECT_EQ(movement.GetActionCount(), 4u);
}

TEST_F(MovementKeys, LeavingMouseLookRecomputesAndNothingArrivesWithoutAMovementInput)
{
    // Emptied so that anything found afterwards must have been written by the mode switch.
    neighbours.properties.clear();
    manager.SetMouseLookMode(true);
    EXPECT_FALSE(neighbours.properties.empty()) << "the mode change recomputed the properties";
    // The listener stays registered while no movement input exists. The press reaches it but is
    // neither handed on nor counted.
    PlayerMovementInput::Destroy();
    Press(kCodeRight, 1000);
    EXPECT_EQ(movement.GetActionCount(), 0u);
    manager.SetMouseLookMode(false);
    // Gives the fixture's TearDown an instance to destroy again.
    ASSERT_TRUE(PlayerMovementInput::Create(neighbours));
}

} // namespace

// The followed source's notice resets the run toggle; another entity's notice leaves it.
TEST_F(PlayerMovement, TheFollowedSourcesNoticeResetsTheToggle)
{
    auto* follow = new CTargetMovementComponent();
    AIMoveRequestEx request;
    request.targetId = 77;
    std::uint32_t moveId = 0;
    // Starting the move makes 77 the followed source, and only a notice carrying that id resets
    // the toggle.
    follow->Start(request, moveId);
    Input().OnInputEvent(Action(12, 1.0f));
    ASSERT_TRUE(Input().GetToggle());
    follow->OnSourceNotice(78);
    EXPECT_TRUE(Input().GetToggle()) << "not the source";
    follow->OnSourceNotice(77);
    EXPECT_FALSE(Input().GetToggle());
    follow->Release();
}
