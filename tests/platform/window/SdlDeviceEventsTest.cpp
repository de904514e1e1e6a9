// Joysticks and game controllers coming and going under SDL's dummy video driver, with SDL's
// virtual joysticks standing in for devices: no display and no hardware needed.
#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/window/WindowSystem.h"
#include "support/sdl/DummySdlWindows.h"

using namespace platform;

namespace {

class SdlDeviceEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        m_windows = testsupport::CreateDummySdlWindowSystem(error);
        if (!m_windows) GTEST_SKIP() << "SDL's dummy video driver did not start: " << error;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        DeviceChanges();
    }
    void TearDown() override
    {
        if (!m_windows) return;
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
    for (const Case& c : {Case{"game controller", SDL_JOYSTICK_TYPE_GAMECONTROLLER},
                          Case{"flight stick", SDL_JOYSTICK_TYPE_FLIGHT_STICK}}) {
        SCOPED_TRACE(c.what);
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
    SDL_JoystickDetachVirtual(second);
    SDL_JoystickDetachVirtual(first);
    EXPECT_EQ(DeviceChanges().size(), 2u);
}

} // namespace
