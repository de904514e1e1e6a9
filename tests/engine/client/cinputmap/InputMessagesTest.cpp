/*
 * Feeds window messages to the input manager and checks what comes out at the recording listener
 * and window: actions, characters, cursor moves, captures and cursor visibility. The fixture binds
 * a few keys, five mouse buttons and both directions of one axis to distinct action numbers, so an
 * expected number tells which control fired. Send delivers one message at a time, and Actions
 * picks the activations or the releases out of what the listener recorded. Tests of cursor
 * movement also call Update, which stands for the frame's own step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/client/cinputmap/InputNames.h"
#include "engine/client/cinputmap/InputTestDoubles.h"

namespace {

using namespace platform;

class InputMessages : public ::testing::Test, public inputtest::ManagerFixture {
protected:
    InputMessages()
    {
        manager.ActivateInputMap(1, this, 0);
        // The action is 100 plus the scan code, so 0x1E gives 130. Expectations spell out the sum
        // to keep the code visible.
        for (std::uint32_t code : {0x2Au, 0x45u, 0xC5u, 0xB7u, 0x1Eu}) {
            manager.AddBinding(Key(code), 0, 0, 0x03, 100 + code, 1, 0);
            table.toggleTypes.Set(100 + code, 1u);
        }
        // Controls 12 to 16 become actions 400 to 404, one for each button.
        for (std::uint32_t button = 0; button < 5; ++button)
            manager.AddBinding(MakeControlKey(1, 0, 12 + button), 0, 0, 0x03, 400 + button, 1, 0);
        // The two directions of control 8 are bound apart: the wheel turned by a positive delta
        // gives 500, by a negative one 501.
        manager.AddBinding(MakeControlKey(1, kSubControlAxisPositive, 8), 0, 0, 0x03, 500, 1, 0);
        manager.AddBinding(MakeControlKey(1, kSubControlAxisNegative, 8), 0, 0, 0x03, 501, 1, 0);
    }
    // Each message is stamped one tick later than the one before, the first with 1001. The
    // manager's result is returned; its handled flag is not.
    LRESULT Send(UINT message, WPARAM w, LPARAM l)
    {
        WindowMessage m;
        m.message = message;
        m.wParam = w;
        m.lParam = l;
        m.time = ++time;
        bool handled = false;
        return manager.HandleWindowMessage(m, handled);
    }
    // Lays out the lParam of a key message: repeat count 1 in the low word, scan code from bit 16,
    // extended flag in bit 24, previous key state in bit 30. A repeated 0x1E is 0x401E0001.
    static LPARAM KeyBits(std::uint32_t scan, bool extended, bool repeat = false)
    {
        return static_cast<LPARAM>((scan << 16) | (extended ? 1u << 24 : 0) | (repeat ? 1u << 30 : 0) | 1u);
    }
    // Keeps the order of arrival, so comparing the result also checks the sequence.
    std::vector<std::uint32_t> Actions(bool active) const
    {
        std::vector<std::uint32_t> out;
        for (const ActionEvent& e : listener.actions)
            if (e.active == active) out.push_back(e.action);
        return out;
    }
    std::uint32_t time = 1000;
};

TEST_F(InputMessages, autoRepeatedKeyDownsShouldNotReachTheEngine)
{
    Send(WM_KEYDOWN, 'A', KeyBits(0x1E, false));
    Send(WM_KEYDOWN, 'A', KeyBits(0x1E, false, true));
    Send(WM_KEYDOWN, 'A', KeyBits(0x1E, false, true));
    Send(WM_KEYUP, 'A', KeyBits(0x1E, false));
    EXPECT_EQ(Actions(true), (std::vector<std::uint32_t>{100 + 0x1E}));
    // The event carries the virtual key as well, next to the action found by scan code.
    EXPECT_EQ(listener.actions.front().sourceExtra, 'A');
}

TEST_F(InputMessages, scanCodesShouldMapNumLockPauseRightShiftAndPrintScreen)
{
    Send(WM_KEYDOWN, 0x90, KeyBits(0x45, false)); // Num Lock: 0x45 with the bit inverted
    Send(WM_KEYDOWN, 0x13, KeyBits(0x45, true));  // Pause arrives without the extended bit inverted
    Send(WM_KEYDOWN, 0x10, KeyBits(0x36, false)); // right Shift reads as left Shift
    Send(WM_KEYUP, 0x2C, KeyBits(0x37, true));    // Print Screen: only a key-up
    // 0xC5 and 0xB7 are 0x45 and 0x37 with 0x80 added for the extended half. The lone Print Screen
    // key-up has to yield both a press and a release; the other three keys are still held, so only
    // its release is listed below.
    EXPECT_EQ(Actions(true), (std::vector<std::uint32_t>{100 + 0xC5, 100 + 0x45, 100 + 0x2A, 100 + 0xB7}));
    EXPECT_EQ(Actions(false), (std::vector<std::uint32_t>{100 + 0xB7}));
}

TEST_F(InputMessages, nestedButtonPressesShouldCaptureOnceUntilTheLastRelease)
{
    Send(WM_RBUTTONDOWN, 0, 0);
    Send(WM_LBUTTONDOWN, 0, 0);
    Send(WM_LBUTTONUP, 0, 0);
    // The left button went down and up while the right was held, and neither step may add a second
    // capture or end the first.
    EXPECT_EQ(window.captures, (std::vector<bool>{true}));
    Send(WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(window.captures, (std::vector<bool>{true, false}));
    // The high word selects the X button: 2 is the second, which arrives as action 404. The
    // message must also be answered with 1.
    EXPECT_EQ(Send(WM_XBUTTONDOWN, static_cast<WPARAM>(2u << 16), 0), 1);
    EXPECT_EQ(Actions(true), (std::vector<std::uint32_t>{401, 400, 404}));
}

TEST_F(InputMessages, theWheelShouldCountOnlyWithTheFocusOrACapture)
{
    Send(WM_KILLFOCUS, 0, 0);
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(120u << 16), 0);
    EXPECT_TRUE(listener.actions.empty());
    // Without the focus, a held button supplies the capture that lets the wheel through.
    Send(WM_LBUTTONDOWN, 0, 0);
    // The press itself recorded an action, which would otherwise show up beside the wheel's.
    listener.actions.clear();
    // The delta is the signed high word: -120 travels as 0xFF88 and must come out as the negative
    // direction.
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(-120) << 16), 0);
    EXPECT_EQ(Actions(true), (std::vector<std::uint32_t>{501}));
    Send(WM_LBUTTONUP, 0, 0);
    Send(WM_SETFOCUS, 0, 0);
    listener.actions.clear();
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(120u << 16), 0);
    EXPECT_EQ(Actions(true), (std::vector<std::uint32_t>{500}));
}

TEST_F(InputMessages, charactersShouldArriveOnlyInTextInputMode)
{
    Send(WM_CHAR, 'a', 0);
    EXPECT_TRUE(listener.characters.empty());
    manager.SetTextInputMode(true);
    // The earlier 'a' was dropped rather than queued, so the list starts with this one. 0x20AC
    // shows that a character wider than a byte arrives whole.
    Send(WM_CHAR, 'a', 0);
    Send(WM_CHAR, 0x20AC, 0);
    EXPECT_EQ(listener.characters, (std::vector<std::uint32_t>{'a', 0x20AC}));
}

// A listener that hands the focus on as it hears a character (a text box's Tab): the character
// reaches the listener that had the focus, not the one that takes it.
class HandingOnListener final : public InputListener {
public:
    HandingOnListener(CInputManager& manager, InputListener& next) : m_manager(manager), m_next(next) {}
    std::vector<std::uint32_t> characters;
    void OnCharacter(std::uint32_t, std::uint32_t c) override
    {
        // The swap happens while the manager is still delivering this character. A delivery that
        // picked up the newly added listener would hand it the same character.
        characters.push_back(c);
        m_manager.RemoveListener(this, kInputKindCharacter);
        m_manager.AddListener(&m_next, kInputKindCharacter);
    }

private:
    CInputManager& m_manager;
    InputListener& m_next;
};

TEST_F(InputMessages, aCharacterShouldNotReachTheListenerThatItsListenerHandedTheFocusTo)
{
    manager.SetTextInputMode(true);
    // The fixture's listener must come off first, or it would hear the Tab directly and the check
    // would prove nothing.
    manager.RemoveListener(&listener, kInputKindCharacter);
    HandingOnListener first(manager, listener);
    manager.AddListener(&first, kInputKindCharacter);
    Send(WM_CHAR, 9, 0);
    EXPECT_EQ(first.characters, (std::vector<std::uint32_t>{9}));
    EXPECT_TRUE(listener.characters.empty()) << "the box that took the focus heard the Tab again";
    Send(WM_CHAR, 'a', 0);
    EXPECT_EQ(listener.characters, (std::vector<std::uint32_t>{'a'}));
    EXPECT_EQ(first.characters.size(), 1u);
}

TEST_F(InputMessages, losingTheFocusShouldReleaseHeldKeys)
{
    Send(WM_KEYDOWN, 'A', KeyBits(0x1E, false));
    // No key-up is sent, so the release can only come from losing the focus.
    Send(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(Actions(false), (std::vector<std::uint32_t>{100 + 0x1E}));
}

TEST_F(InputMessages, aDeviceChangeShouldTellTheListeners)
{
    EXPECT_EQ(Send(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0), 1);
    EXPECT_EQ(listener.devicesChanged, 1u);
}

TEST_F(InputMessages, mouseLookShouldCaptureHideReportAndRecentre)
{
    manager.SetRemoteMouse(true);
    Send(WM_MOUSEMOVE, 0, MakeLParam(100, 200));
    // Settles the cursor at 100, 200 before mouse look starts; that is the position the later
    // movement is measured from and returned to.
    manager.Update();
    manager.SetMouseLookMode(true);
    EXPECT_TRUE(manager.IsMouseLookCaptured());
    EXPECT_EQ(window.cursorShown, (std::vector<bool>{false}));
    Send(WM_MOUSEMOVE, 0, MakeLParam(110, 195));
    manager.Update();
    ASSERT_EQ(listener.look.size(), 1u);
    // From 100, 200 to 110, 195 is 10 across and -5 down.
    EXPECT_EQ(listener.look[0], (std::pair<std::int32_t, std::int32_t>(10, -5)));
    // Remote mouse: back to the saved position, not the window centre.
    EXPECT_EQ(manager.GetCursorX(), 100);
    // While mouse look holds the cursor, a request to place it elsewhere is refused.
    EXPECT_FALSE(manager.SetCursorPosition(5, 5));
    manager.SetMouseLookMode(false);
    EXPECT_EQ(window.cursorShown.back(), true);
    EXPECT_EQ(window.captures.back(), false);
}

// At a low frame rate a move and the press after it arrive in one batch, before the frame's own
// cursor step: whoever hears the press must already know where the pointer is.
TEST_F(InputMessages, aPressShouldBeHeardAfterTheMoveThatCameBeforeItInTheSameFrame)
{
    // Both kinds of event go into one list, since separate lists could not show which came first.
    struct OrderListener final : InputListener {
        std::vector<std::string> heard;
        void OnCursorMove(std::int32_t x, std::int32_t y) override
        {
            heard.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        }
        void OnAction(const ActionEvent& e) override { heard.push_back("action " + std::to_string(e.action)); }
    } order;
    manager.AddListener(&order, kInputKindAction | kInputKindCursor);
    Send(WM_MOUSEMOVE, 0, MakeLParam(300, 40));
    Send(WM_RBUTTONDOWN, 0, MakeLParam(300, 40));
    manager.Update();
    // One move only: the press brings it forward, and the Update that follows must not report it
    // again.
    EXPECT_EQ(order.heard, (std::vector<std::string>{"move 300,40", "action 401"}));
    // The listener is local while the manager belongs to the fixture, so it must be removed before
    // it goes out of scope.
    manager.RemoveListener(&order, kInputKindAction | kInputKindCursor);
}

} // namespace
