// Joysticks and game controllers coming and going under SDL's dummy video driver, with SDL's
// virtual joysticks standing in for devices: no display and no hardware needed.
#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/WindowSystem.h"
#include "support/sdl/DummySdlWindows.h"

using namespace platform;

namespace {

// Gives each test a window system on the dummy driver, with the joystick subsystems started and
// the message queue emptied.
class SdlDeviceEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        m_windows = testsupport::CreateDummySdlWindowSystem(error);
        // A skip here leaves m_windows null, and TearDown still runs after it, which is why
        // TearDown tests the pointer first.
        if (!m_windows) GTEST_SKIP() << "SDL's dummy video driver did not start: " << error;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // Drains whatever the start has queued, so that the tests count only the changes they
        // cause.
        DeviceChanges();
    }
    void TearDown() override
    {
        if (!m_windows) return;
        // Undoes SetUp in reverse: the joystick subsystems stop before the window system is
        // destroyed.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        m_windows.reset();
    }
    // The WM_DEVICECHANGE messages waiting (every other message is dropped).
    std::vector<WPARAM> DeviceChanges()
    {
        std::vector<WPARAM> changes;
        WindowMessage m;
        while (m_windows->PollMessage(m))
            if (m.message == WM_DEVICECHANGE) changes.push_back(m.wParam);
        return changes;
    }
    std::unique_ptr<WindowSystem> m_windows;
};

TEST_F(SdlDeviceEvents, eachArrivalAndRemovalShouldPostOneDeviceTreeChange)
{
    struct Case {
        const char* what;
        SDL_JoystickType type;
    };
    // SDL announces a game controller with both a joystick event and a controller event, but a
    // flight stick with the joystick event alone. Either way a single message must come out, so a
    // back end that answered both events would fail the first case.
    for (const Case& c : {Case{"game controller", SDL_JOYSTICK_TYPE_GAMECONTROLLER},
                          Case{"flight stick", SDL_JOYSTICK_TYPE_FLIGHT_STICK}}) {
        SCOPED_TRACE(c.what);
        // The numbers are axes, buttons and hats. The result is a device index, negative on
        // failure.
        const int index = SDL_JoystickAttachVirtual(c.type, 4, 12, 1);
        ASSERT_GE(index, 0) << SDL_GetError();
        EXPECT_EQ(DeviceChanges(), std::vector<WPARAM>{DBT_DEVNODES_CHANGED});
        ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
        EXPECT_EQ(DeviceChanges(), std::vector<WPARAM>{DBT_DEVNODES_CHANGED});
    }
}

TEST_F(SdlDeviceEvents, twoDevicesAtOnceShouldGiveTwoChanges)
{
    const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(DeviceChanges().size(), 2u);
    // The later device goes first, because the indices after a removed device move down: detaching
    // the first one would make the second index stale.
    SDL_JoystickDetachVirtual(second);
    SDL_JoystickDetachVirtual(first);
    EXPECT_EQ(DeviceChanges().size(), 2u);
}

// Key messages carry the PC keyboard's scan code that key maps name keys by, not SDL's own
// key number: a key read by its SDL number would trigger another key's bindings.
TEST_F(SdlDeviceEvents, keyMessagesShouldCarryThePcScanCodeAndTheExtendedBit)
{
    struct Case {
        SDL_Scancode key;
        std::uint32_t scan;
        bool extended;
    };
    // Some keys share a scan code and differ only in the extended bit: keypad 7 and Home both have
    // 0x47, and right Control has the 0x1D of left Control.
    for (const Case& c : {Case{SDL_SCANCODE_A, 0x1E, false}, Case{SDL_SCANCODE_0, 0x0B, false},
                          Case{SDL_SCANCODE_F12, 0x58, false}, Case{SDL_SCANCODE_PRINTSCREEN, 0x37, true},
                          Case{SDL_SCANCODE_RCTRL, 0x1D, true}, Case{SDL_SCANCODE_KP_7, 0x47, false},
                          Case{SDL_SCANCODE_HOME, 0x47, true}, Case{SDL_SCANCODE_PAUSE, 0x45, false}}) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        for (const bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.keysym.scancode = c.key;
            event.key.keysym.sym = SDL_GetKeyFromScancode(c.key);
            // The event goes in through SDL's own queue, so PollMessage translates it as it would
            // a real key press.
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            WindowMessage m;
            bool seen = false;
            while (m_windows->PollMessage(m)) {
                if (m.message != (down ? WM_KEYDOWN : WM_KEYUP)) continue;
                seen = true;
                // Bits 16 to 23 hold the scan code, bit 24 marks an extended key and bit 31 a
                // release. For Home the bits from 16 to 24 read 0x147: the code 0x47 with the
                // extended bit above it.
                const auto bits = static_cast<std::uint32_t>(m.lParam);
                EXPECT_EQ((bits >> 16) & 0xFF, c.scan);
                EXPECT_EQ((bits & (1u << 24)) != 0, c.extended);
                EXPECT_EQ((bits & (1u << 31)) != 0, !down);
            }
            // The checks above run only when a key message arrives, so without this one a lost
            // message would pass unnoticed.
            EXPECT_TRUE(seen);
        }
    }
}

// Tab comes as a key and, as a Windows message loop gives it, as the character 9 after it
// (Shift+Tab too); with Control or Alt held, and for other control keys, no character follows.
TEST_F(SdlDeviceEvents, tabShouldGiveItsCharacterAfterTheKeyUnlessControlOrAltIsHeld)
{
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        bool character;
    };
    for (const Case& c : {Case{SDLK_TAB, KMOD_NONE, true}, Case{SDLK_TAB, KMOD_LSHIFT, true},
                          Case{SDLK_TAB, KMOD_LCTRL, false}, Case{SDLK_TAB, KMOD_LALT, false},
                          Case{SDLK_a, KMOD_NONE, false}, Case{SDLK_ESCAPE, KMOD_NONE, false}}) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + " with modifiers " + std::to_string(c.mod));
        for (const bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.keysym.sym = c.key;
            event.key.keysym.scancode = SDL_GetScancodeFromKey(c.key);
            event.key.keysym.mod = c.mod;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            std::vector<UINT> messages;
            std::vector<WPARAM> characters;
            WindowMessage m;
            while (m_windows->PollMessage(m)) {
                if (m.message == WM_CHAR) characters.push_back(m.wParam);
                // With Alt held a key may arrive as a WM_SYSKEY message, so both forms count as
                // the key.
                if (m.message == WM_CHAR || m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYDOWN ||
                    m.message == WM_SYSKEYUP)
                    messages.push_back(m.message);
            }
            // Calling front on an empty vector is undefined, so the test must stop here if nothing
            // came.
            ASSERT_FALSE(messages.empty());
            EXPECT_NE(messages.front(), static_cast<UINT>(WM_CHAR)) << "the key comes first";
            // The whole list is compared, so a second character fails as well. A release must give
            // none, even for Tab.
            EXPECT_EQ(characters, (down && c.character) ? std::vector<WPARAM>{9} : std::vector<WPARAM>{});
        }
    }
}

} // namespace
