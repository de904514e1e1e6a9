/*
 * Feeds scripted key presses, controller events and window messages to an input manager and checks
 * which action events, values and texts result. The fixture registers two meta keys and activates
 * input map 1, so a test only has to bind a key and press it. Results are read back in two ways:
 * from the events the listener collected, or by querying the manager for a value. Events pile up
 * in the listener, which is why tests clear it just before the step they examine. Key times are
 * given in milliseconds with each press, while repeats and cursor movement follow a clock that the
 * test advances by hand.
 */
#include <gtest/gtest.h>

#include "engine/client/cinputmap/InputNames.h"
#include "engine/client/cinputmap/InputTestDoubles.h"

namespace {

using inputtest::ManagerFixture;

// Each meta key is one bit, so a binding that needs both carries the two ORed together,
// 0xC0000000. The values match the order in which the constructor adds the keys.
constexpr std::uint32_t kMetaShift = 0x80000000u;   // meta key 1
constexpr std::uint32_t kMetaControl = 0x40000000u; // meta key 2
// Bare key codes, as Press and Release take them. Bindings and meta keys take the wrapped form
// Key(code) instead, so the two must not be mixed.
constexpr std::uint32_t kCodeX = 0x2D, kCodeShift = 0x2A, kCodeControl = 0x1D;

class ActionMapping : public ::testing::Test, public ManagerFixture {
protected:
    ActionMapping()
    {
        manager.GetKeyMap().AddMetaKey(Key(kCodeShift), 0, kMetaShift);
        manager.GetKeyMap().AddMetaKey(Key(kCodeControl), 0, kMetaControl);
        // The fixture's own address identifies who activated the map. A test that deactivates a
        // map has to pass the same pointer.
        manager.ActivateInputMap(1, this, 10);
    }
    // The defaults bind a key without meta keys in map 1, the map the constructor activated.
    // Activation is a bit mask: 0x03 is bits 0x01 and 0x02, and 0x01 alone is the key going down.
    void Bind(std::uint32_t action, std::uint32_t key, std::uint32_t meta = 0, std::uint32_t activation = 0x03,
              std::uint32_t map = 1)
    {
        manager.AddBinding(key, 0, meta, activation, action, map, 0);
    }
    std::vector<std::uint32_t> ActiveActions() const
    {
        std::vector<std::uint32_t> out;
        for (const ActionEvent& e : listener.actions)
            if (e.active) out.push_back(e.action);
        return out;
    }
};

struct PrecedenceCase {
    const char* name;
    std::vector<std::uint32_t> held; // meta key codes held
    std::uint32_t expected;          // action for X
};

class BindingPrecedence : public ActionMapping, public ::testing::WithParamInterface<PrecedenceCase> {};

TEST_P(BindingPrecedence, theMostSpecificBindingShouldWin)
{
    // The type decides how an action treats its key. In this file a type 1 action has a value
    // while its control is held and loses it on release; types 3, 4 and 5 repeat, move the cursor
    // and toggle.
    table.toggleTypes.Set(100u, 1u);
    table.toggleTypes.Set(101u, 1u);
    table.toggleTypes.Set(102u, 1u);
    table.toggleTypes.Set(103u, 1u);
    Bind(100, Key(kCodeX));
    Bind(101, Key(kCodeX), kMetaShift);
    Bind(102, Key(kCodeX), kMetaControl);
    Bind(103, Key(kCodeX), kMetaShift | kMetaControl, 0x01);
    std::uint32_t time = 1000;
    // Meta keys go down before X, each with its own later time, so that they count as held when X
    // arrives. The loop leaves time one past the last of them, ready for X.
    for (std::uint32_t code : GetParam().held)
        Press(code, time++);
    // Drops whatever the meta keys themselves caused, so the last event can only come from X.
    listener.actions.clear();
    Press(kCodeX, time);
    ASSERT_FALSE(listener.actions.empty());
    EXPECT_EQ(listener.actions.back().action, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ActionMapping, BindingPrecedence,
                         ::testing::Values(PrecedenceCase{"plain", {}, 100}, PrecedenceCase{"shift", {kCodeShift}, 101},
                                           PrecedenceCase{"control", {kCodeControl}, 102},
                                           // Both held: the binding on Down alone has the smaller activation value
                                           // (1 < 3), so of the two Click bindings the lower meta index wins.
                                           PrecedenceCase{"both", {kCodeShift, kCodeControl}, 101}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionMapping, aDoubleClickInPlaceShouldCarryTheDoubleAndNearbyFlags)
{
    // Presses and releases go to two trigger actions, so each event's own flags are seen.
    Bind(100, Key(kCodeX), 0, 0x29);
    Bind(101, Key(kCodeX), 0, 0x56);
    Press(kCodeX, 1000);
    Release(kCodeX, 1100);
    listener.actions.clear();
    // This comes 300 ms after the first press with no mouse move between them, so it is both a
    // double click (0x08) and nearby (0x20).
    Press(kCodeX, 1300);
    ASSERT_FALSE(listener.actions.empty());
    const std::uint32_t press = listener.actions.back().flags;
    // The mask keeps the low nine bits, so 0x100, which lies above the seven activation bits, is
    // checked as well. The release check below uses 0x7F and leaves it out.
    EXPECT_EQ(press & 0x1FF, 0x01u | 0x100u | 0x08u | 0x20u);
    listener.actions.clear();
    Release(kCodeX, 1400);
    ASSERT_FALSE(listener.actions.empty());
    EXPECT_EQ(listener.actions.back().action, 101u);
    const std::uint32_t release = listener.actions.back().flags;
    EXPECT_EQ(release & 0x7F, 0x02u | 0x04u | 0x10u | 0x40u);
}

TEST_F(ActionMapping, clicksFarApartInTimeOrPlaceShouldNotBeDoubleClicks)
{
    // All seven activation bits are set, so the one action reports presses and releases alike and
    // nothing is hidden by the binding.
    Bind(100, Key(kCodeX), 0, 0x7F);
    Press(kCodeX, 1000);
    Release(kCodeX, 1400); // longer than the tap time: no tap
    listener.actions.clear();
    // The previous press was 1000 ms ago and the release 600 ms ago. The mask 0x28 picks out
    // double (0x08) and nearby (0x20), and neither may be set. This press then serves as the first
    // click of the next pair.
    Press(kCodeX, 2000); // past the double-click time
    ASSERT_FALSE(listener.actions.empty());
    EXPECT_EQ(listener.actions.back().flags & 0x28, 0u);
    Release(kCodeX, 2050);
    // A second click moved beyond the half rectangle is a double click, but not nearby.
    platform::WindowMessage move;
    // The pointer has to move through a window message, because the second click's place is judged
    // by where the mouse is, not by anything in the key press.
    move.message = platform::WM_MOUSEMOVE;
    move.lParam = platform::MakeLParam(10, 0);
    bool handled = false;
    manager.HandleWindowMessage(move, handled);
    listener.actions.clear();
    // Only 200 ms after the press at 2000, so time allows a double click. Distance withholds 0x20
    // alone: 0x08 must still be set.
    Press(kCodeX, 2200);
    ASSERT_FALSE(listener.actions.empty());
    EXPECT_EQ(listener.actions.back().flags & 0x28, 0x08u);
}

TEST_F(ActionMapping, aHatShouldPressDiagonalsOverItsWiderArcs)
{
    manager.AddGamepadDevice(0);
    // Two numbers name the same pad. PostControlEvent takes the index into GetDevices, while a
    // control key holds the record's deviceId; they need not be equal.
    const std::uint32_t pad = static_cast<std::uint32_t>(manager.FindGamepadDevice(0));
    const std::uint32_t id = static_cast<std::uint32_t>(manager.GetDevices()[pad].deviceId);
    auto pressed = [&](std::uint32_t sub) {
        float value[4];
        return manager.GetActionValue(200 + sub, value, 0);
    };
    // Gives each direction its own action, 200 + sub, so the four can be queried separately. The
    // loop needs the four direction constants to be consecutive, from Up to Left.
    for (std::uint32_t sub = kSubControlPovUp; sub <= kSubControlPovLeft; ++sub) {
        table.toggleTypes.Set(200 + sub, 1u);
        Bind(200 + sub, MakeControlKey(id, sub, 32));
    }
    // Hat positions are hundredths of a degree clockwise from up: 0 is up, 4500 up and right, 9000
    // right. The value -1 means centred and must release whatever is still pressed.
    manager.PostControlEvent(pad, 5, 32, 0, 1000);
    EXPECT_TRUE(pressed(kSubControlPovUp));
    manager.PostControlEvent(pad, 5, 32, 4500, 1010);
    EXPECT_TRUE(pressed(kSubControlPovUp));
    EXPECT_TRUE(pressed(kSubControlPovRight));
    manager.PostControlEvent(pad, 5, 32, 9000, 1020);
    EXPECT_FALSE(pressed(kSubControlPovUp));
    EXPECT_TRUE(pressed(kSubControlPovRight));
    manager.PostControlEvent(pad, 5, 32, -1, 1030);
    EXPECT_FALSE(pressed(kSubControlPovRight));
    // No device has index 99, so the event is refused instead of being read from beyond the device
    // list.
    EXPECT_FALSE(manager.PostControlEvent(99, 5, 32, 0, 1040));
}

TEST_F(ActionMapping, aToggleActionShouldSwitchOnAtTheFirstPressAndOffAtTheSecond)
{
    // With type 5 the value outlives the release, so both checks are made with the key up. Two
    // presses and two releases yield just two events: on at 1000, off at 3000.
    table.toggleTypes.Set(100u, 5u);
    Bind(100, Key(kCodeX));
    float value[4];
    Press(kCodeX, 1000);
    Release(kCodeX, 1050);
    EXPECT_TRUE(manager.GetActionValue(100, value, 0));
    Press(kCodeX, 3000);
    Release(kCodeX, 3050);
    EXPECT_FALSE(manager.GetActionValue(100, value, 0));
    ASSERT_EQ(listener.actions.size(), 2u);
    EXPECT_TRUE(listener.actions[0].active);
    EXPECT_FALSE(listener.actions[1].active);
}

TEST_F(ActionMapping, aRepeatActionShouldReportItsStepsAndCount)
{
    InputSystemValues values;
    // The delay is (setting + 1) * 0.25 s: 1 gives 0.5 s here, and 3 gives the 1.0 s expected in
    // systemValuesShouldGiveTheRepeatTimes.
    values.keyboardDelay = 1; // 0.5 s
    manager.SetSystemValues(values);
    table.toggleTypes.Set(100u, 3u);
    Bind(100, Key(kCodeX));
    Press(kCodeX, 1000);
    listener.actions.clear();
    // Half the delay has passed, so a repeat run must stay silent. Time does not move by itself;
    // without Advance the later runs would report nothing either.
    clock.Advance(0.25);
    manager.RunRepeats();
    EXPECT_TRUE(listener.actions.empty());
    clock.Advance(0.25); // 0.5 s: the first repeat
    manager.RunRepeats();
    ASSERT_EQ(listener.actions.size(), 1u);
    EXPECT_EQ(listener.actions[0].repeatSteps, 1u);
    EXPECT_EQ(listener.actions[0].repeatCount, 1u);
    // A repeat comes from the clock and not from a key event, so it names no source key.
    EXPECT_EQ(listener.actions[0].sourceKey, kNoControlKey);
    // The interval at keyboard speed 31 is 1/30 s; a late frame reports the steps it missed.
    clock.Advance(0.1);
    // 0.1 s at 1/30 s each is 3 steps. They arrive as one event with repeatSteps 3, and
    // repeatCount goes from 1 to 4, the total since the press.
    manager.RunRepeats();
    ASSERT_EQ(listener.actions.size(), 2u);
    EXPECT_EQ(listener.actions[1].repeatSteps, 3u);
    EXPECT_EQ(listener.actions[1].repeatCount, 4u);
}

TEST_F(ActionMapping, systemValuesShouldGiveTheRepeatTimes)
{
    InputSystemValues values;
    values.keyboardSpeed = 31;
    values.keyboardDelay = 3;
    manager.SetSystemValues(values);
    EXPECT_NEAR(manager.GetRepeatInterval(), 1.0 / 30.0, 1e-6);
    EXPECT_DOUBLE_EQ(manager.GetRepeatDelay(), 1.0);
    // The slowest setting, 0, gives 0.4 s, or 2.5 repeats a second, against 30 a second at 31.
    // Setting the values again must replace the earlier times.
    values.keyboardSpeed = 0;
    manager.SetSystemValues(values);
    EXPECT_DOUBLE_EQ(manager.GetRepeatInterval(), 0.4);
    EXPECT_EQ(manager.GetTapTime(), 250u);
}

TEST_F(ActionMapping, anAxisShouldMakeATransitionOnlyWhenItCrossesHalf)
{
    manager.AddGamepadDevice(0);
    const std::uint32_t pad = static_cast<std::uint32_t>(manager.FindGamepadDevice(0));
    const std::uint32_t id = static_cast<std::uint32_t>(manager.GetDevices()[pad].deviceId);
    Bind(100, MakeControlKey(id, kSubControlAxisPositive, 0), 0, 0x7F);
    // Counts only downward transitions, so the fall back below half is not counted, nor are events
    // that merely carry a new axis value.
    auto transitions = [&]() {
        std::uint32_t n = 0;
        for (const ActionEvent& e : listener.actions)
            n += (e.flags & kEventFlagTransition) != 0 && (e.flags & kActivationDown) != 0;
        return n;
    };
    // Axis values run to 64, so half is 32. 38 crosses it and counts 1; 51 stays above and adds
    // nothing; 19 drops below and arms the axis again; the second 38 makes the count 2.
    manager.PostControlEvent(pad, 3, 0, 38, 1000); // 0.6
    EXPECT_EQ(transitions(), 1u);
    manager.PostControlEvent(pad, 3, 0, 51, 1010); // 0.8
    EXPECT_EQ(transitions(), 1u);
    manager.PostControlEvent(pad, 3, 0, 19, 1020); // 0.3
    manager.PostControlEvent(pad, 3, 0, 38, 1030); // 0.6 again
    EXPECT_EQ(transitions(), 2u);
}

TEST_F(ActionMapping, anInputMapOfIdFourShouldBlockTheMapsBelowIt)
{
    Bind(100, Key(kCodeX));
    // Map 4 is activated at 20, above map 1 at 10, and has no bindings of its own. X is therefore
    // stopped by the map itself, not by a competing binding.
    manager.ActivateInputMap(4, this, 20);
    Press(kCodeX, 1000);
    EXPECT_TRUE(listener.actions.empty());
    manager.DeactivateInputMap(4, this);
    // X is still down from the blocked press. Without this release the next Press would not be a
    // fresh one.
    Release(kCodeX, 1010);
    Press(kCodeX, 1020);
    EXPECT_FALSE(listener.actions.empty());
}

TEST_F(ActionMapping, groupValuesShouldBeWeightedAndQueriesOutsideTheContextsRefused)
{
    table.toggleTypes.Set(100u, 1u);
    // Ties action 100 to group 7 of kind 2 with weight 0.5. A held key is worth 1.0, so the group
    // reads 1.0 * 0.5 = 0.5.
    table.triples.Set(100u, InputCommandTriple{2, 7, 0.5f});
    Bind(100, Key(kCodeX));
    Press(kCodeX, 1000);
    float value[4];
    ASSERT_TRUE(manager.GetGroupValue(2, 7, value, 0));
    EXPECT_FLOAT_EQ(value[0], 0.5f);
    // The key is still held here, so the refusal is due to the context index 4 and not to a
    // missing value.
    EXPECT_FALSE(manager.GetActionValue(100, value, 4));
    ASSERT_FALSE(listener.groups.empty());
    EXPECT_EQ(listener.groups.back().groupId, 7u);
    Release(kCodeX, 1010);
    EXPECT_FALSE(manager.GetGroupValue(2, 7, value, 0));
}

// Returning true from OnCapture consumes the event, so it never reaches the ordinary listener. The
// counter shows that the capturer did get it.
class Capturer final : public InputListener {
public:
    std::uint32_t seen = 0;
    bool OnCapture(const ActionEvent&, ActionEvent&) override
    {
        ++seen;
        return true;
    }
};

TEST_F(ActionMapping, onlyOneCaptureListenerShouldBeTakenAndItShouldConsumeEvents)
{
    Capturer first, second;
    EXPECT_TRUE(manager.AddListener(&first, kInputKindCapture));
    EXPECT_FALSE(manager.AddListener(&second, kInputKindCapture));
    Bind(100, Key(kCodeX));
    Press(kCodeX, 1000);
    EXPECT_EQ(first.seen, 1u);
    EXPECT_TRUE(listener.actions.empty());
    // The second capturer was refused, so removing it has to fail and must leave the first in
    // place.
    EXPECT_FALSE(manager.RemoveListener(&second, kInputKindCapture));
    // The manager belongs to the fixture and outlives these locals, so the registered one is taken
    // out before it goes out of scope.
    EXPECT_TRUE(manager.RemoveListener(&first, kInputKindCapture));
}

TEST_F(ActionMapping, theSteadyStateShouldTakeNoNewRecords)
{
    table.toggleTypes.Set(100u, 1u);
    Bind(100, Key(kCodeX));
    // Three warm-up rounds let the manager make the records it needs. Rounds lie 10 seconds apart,
    // far too long for double clicks, so each one takes the same path.
    for (std::uint32_t i = 0; i < 3; ++i) {
        Press(kCodeX, 1000 + 10000 * i);
        Release(kCodeX, 1050 + 10000 * i);
    }
    const std::uint32_t before = manager.GetRecordAllocations();
    // Another 47 rounds must get by on the records already made; one new record per press would
    // show up as 47.
    for (std::uint32_t i = 3; i < 50; ++i) {
        Press(kCodeX, 1000 + 10000 * i);
        Release(kCodeX, 1050 + 10000 * i);
    }
    EXPECT_EQ(manager.GetRecordAllocations(), before);
}

TEST_F(ActionMapping, releasingAllControlsShouldEndHeldActionsAndClearMetaKeys)
{
    table.toggleTypes.Set(100u, 1u);
    Bind(100, Key(kCodeX), kMetaShift);
    Press(kCodeShift, 1000);
    // The action needs Shift, so it runs only if the meta key registered. ReleaseAllControls then
    // has to undo both without any Release from the test.
    Press(kCodeX, 1010);
    EXPECT_TRUE(manager.IsLeftShiftDown());
    manager.ReleaseAllControls();
    float value[4];
    EXPECT_FALSE(manager.GetActionValue(100, value, 0));
    EXPECT_FALSE(manager.IsLeftShiftDown());
}

TEST_F(ActionMapping, theVirtualCursorShouldSpeedUpFrom450To1800PixelsPerSecond)
{
    table.toggleTypes.Set(100u, 4u);
    table.triples.Set(100u, InputCommandTriple{4, 68, 1.0f});
    Bind(100, Key(kCodeX));
    manager.SetCursorPosition(0, 300);
    // At up to 1800 pixels a second for over a second the cursor travels more than a thousand
    // pixels. The huge width keeps it from stopping at the edge.
    window.width = 100000;
    manager.Update();
    // The press takes its time from the test clock, because the speed depends on how long the key
    // has been held by that same clock.
    Press(kCodeX, clock.ms);
    std::int32_t start = manager.GetCursorX();
    clock.Advance(0.01);
    manager.Update();
    // 450 pixels a second for 0.01 s is 4.5 pixels. The position is a whole number, hence the
    // tolerance of 1.
    EXPECT_NEAR(manager.GetCursorX() - start, 4.5, 1.0);
    // Holds the key for 1.1 s more in small frames, which is enough to reach full speed. The next
    // frame must then move 1800 * 0.01 = 18 pixels.
    for (int i = 0; i < 110; ++i) {
        clock.Advance(0.01);
        manager.Update();
    }
    start = manager.GetCursorX();
    clock.Advance(0.01);
    manager.Update();
    EXPECT_NEAR(manager.GetCursorX() - start, 18.0, 1.0);
}

TEST_F(ActionMapping, aBindingTextShouldNameMetaKeysFromTheHighestIndexDown)
{
    StringInfo shift, control;
    shift.SetLiteral(RefWString::FromAnsi("Shift"), false);
    control.SetLiteral(RefWString::FromAnsi("Control"), false);
    EXPECT_TRUE(manager.SetMetaKeyName(kMetaShift, shift));
    EXPECT_TRUE(manager.SetMetaKeyName(kMetaControl, control));
    // The mask already has a name, so a second one is refused. The expected text below still says
    // Control, which shows that the first name stayed.
    EXPECT_FALSE(manager.SetMetaKeyName(kMetaControl, shift));
    // Both meta bits are set. Control has the higher index, 1 against Shift's 0, so it is written
    // first and the key comes last.
    const KeyBindingInfo binding{Key(kCodeX), 0, kMetaShift | kMetaControl, 0x03, true, 100};
    // Without string tables the separator is "+" and a key shows its constant name.
    EXPECT_EQ(RefString::FromWideAnsi(manager.GetBindingText(binding, 0).CStr()),
              RefString("Control+Shift+DIK_X"));
    EXPECT_EQ(RefString::FromWideAnsi(manager.GetControlText(MakeControlKey(2, 0, 1), 0).CStr()),
              RefString("Mouse-Look"));
    // A device index with no device has no names.
    EXPECT_TRUE(manager.GetControlText(MakeControlKey(200, 0, 1), 0).IsEmpty());
}

} // namespace

// The current device entry is the keyboard's, whatever place the key map gives it among the
// devices; a manager without devices has none.
TEST(InputDevices, theCurrentDeviceEntryIsTheKeyboardsRecordWithItsKeyMapDeviceId)
{
    CInputManager bare;
    // Without enumeration there are no records, and callers get null.
    EXPECT_EQ(bare.GetCurrentDevice(), nullptr);

    CInputManager manager;
    // Adding the mouse first gives it id 0 and the keyboard id 1. Expecting 1 below shows that the
    // entry is found by kind and is not simply the first. The key map has to be filled before
    // EnumerateDevices, which takes the ids from it.
    manager.GetKeyMap().FindOrAddDevice(kDeviceKindMouse, GUID_SysMouse);
    manager.GetKeyMap().FindOrAddDevice(kDeviceKindKeyboard, GUID_SysKeyboard);
    manager.EnumerateDevices();
    const InputDeviceRecord* current = manager.GetCurrentDevice();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->kind, kDeviceKindKeyboard);
    EXPECT_EQ(current->deviceId, 1);
}
