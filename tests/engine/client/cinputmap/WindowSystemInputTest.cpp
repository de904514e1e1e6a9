// The input manager over the real window layer: the pointer and the mouse capture on the null
// back end, and joysticks and game controllers arriving through SDL's dummy video driver
// (SDL's virtual joysticks stand in for devices).
#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/client/cinputmap/InputTestDoubles.h"
#include "platform/dinput/DInput.h"
#include "platform/window/NullWindowSystem.h"
#include "platform/xinput/XInput.h"
#include "support/sdl/DummySdlWindows.h"

namespace {

using namespace platform;

// A manager started with its own window port, so every cursor call goes to the window system.
class StartedManager {
public:
    // Unlike ManagerFixture this sets no window port and goes through Init, so the window system
    // must be installed and the window created beforehand. Init's result is kept in started for
    // the test to assert, since a constructor cannot return it.
    explicit StartedManager(WindowId window)
    {
        // Both modules are registered before Init, so they are in place when the manager starts.
        RegisterDInputModule();
        RegisterXInputModule();
        manager.SetClock(&clock);
        manager.SetNames(&names);
        manager.AddListener(&listener, kInputKindAction | kInputKindMouseLook | kInputKindDevices);
        started = manager.Init(window);
    }
    // The clock, names and listener are declared after the manager and are destroyed before it.
    // Shutting down in the destructor body happens while they all still exist.
    ~StartedManager() { manager.Shutdown(); }
    // Hands the message straight to the manager without the window system's queue, so it has taken
    // effect on return. Whether it was handled is ignored.
    void Send(UINT message, WPARAM w = 0, LPARAM l = 0)
    {
        WindowMessage m;
        m.message = message;
        m.wParam = w;
        m.lParam = l;
        bool handled = false;
        manager.HandleWindowMessage(m, handled);
    }

    CInputManager manager;
    inputtest::FakeNames names;
    inputtest::TestClock clock;
    inputtest::RecordingListener listener;
    bool started = false;
};

// Runs a manager on the null window system, which remembers capture, cursor visibility and warps
// so that tests can ask for them.
class SystemPointer : public ::testing::Test {
protected:
    SystemPointer()
    {
        // The window system has to be installed before the manager starts, as Init works with it.
        SetWindowSystem(&windows);
        WindowCreateParams params;
        params.width = 800;
        params.height = 600;
        window = windows.CreateWindow(params);
        input = std::make_unique<StartedManager>(window);
    }
    ~SystemPointer() override
    {
        // The manager shuts down first, while the window system it uses is still installed.
        input.reset();
        SetWindowSystem(nullptr);
    }
    NullWindowSystem windows;
    WindowId window = 0;
    std::unique_ptr<StartedManager> input;
};

TEST_F(SystemPointer, mouseLookShouldCaptureHideAndRecentreTheSystemPointer)
{
    ASSERT_TRUE(input->started);
    CInputManager& manager = input->manager;
    input->Send(WM_SETFOCUS);
    // Gives the pointer a known place before mouse look begins; the first look movement is
    // measured from here.
    input->Send(WM_MOUSEMOVE, 0, MakeLParam(100, 200));
    manager.Update();
    manager.SetMouseLookMode(true);
    EXPECT_EQ(windows.MouseCaptureWindow(), window);
    EXPECT_FALSE(windows.IsCursorShown());
    input->Send(WM_MOUSEMOVE, 0, MakeLParam(110, 195));
    manager.Update();
    ASSERT_EQ(input->listener.look.size(), 1u);
    // The difference from the earlier position: 110 - 100 = 10 and 195 - 200 = -5.
    EXPECT_EQ(input->listener.look[0], (std::pair<std::int32_t, std::int32_t>(10, -5)));
    ASSERT_FALSE(windows.CursorWarps().empty());
    EXPECT_EQ(windows.CursorWarps().back().window, window);
    // The pointer goes back to the middle of the 800 by 600 client area, 400 and 300, so it cannot
    // run into an edge during a long turn.
    EXPECT_EQ(windows.CursorWarps().back().point.x, 400);
    EXPECT_EQ(windows.CursorWarps().back().point.y, 300);
    manager.SetMouseLookMode(false);
    EXPECT_EQ(windows.MouseCaptureWindow(), 0u);
    EXPECT_TRUE(windows.IsCursorShown());
}

TEST_F(SystemPointer, buttonsShouldHoldTheCaptureUntilTheLastRelease)
{
    ASSERT_TRUE(input->started);
    input->Send(WM_SETFOCUS);
    input->Send(WM_LBUTTONDOWN);
    input->Send(WM_RBUTTONDOWN);
    EXPECT_EQ(windows.MouseCaptureWindow(), window);
    input->Send(WM_LBUTTONUP);
    // The right button is still down, so releasing the left one must not end the capture.
    EXPECT_EQ(windows.MouseCaptureWindow(), window);
    input->Send(WM_RBUTTONUP);
    EXPECT_EQ(windows.MouseCaptureWindow(), 0u);
    ASSERT_TRUE(input->manager.SetCursorPosition(17, 23));
    // The position reaches the window system unchanged, in the same client coordinates.
    EXPECT_EQ(windows.CursorWarps().back().point.x, 17);
    EXPECT_EQ(windows.CursorWarps().back().point.y, 23);
}

// Uses a real SDL window system with the dummy video driver, so device changes arrive as messages
// that the test has to pump.
class DeviceArrival : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        m_windows = testsupport::CreateDummySdlWindowSystem(error);
        // Skipping returns from SetUp, but TearDown still runs; its null check is there for that
        // case.
        if (!m_windows) GTEST_SKIP() << "SDL's dummy video driver did not start: " << error;
        SetWindowSystem(m_windows.get());
        WindowCreateParams params;
        params.visible = false;
        m_window = m_windows->CreateWindow(params);
        m_input = std::make_unique<StartedManager>(m_window);
        ASSERT_TRUE(m_input->started);
        // Device messages from the start are handled first and the counter is then reset, so each
        // test counts only the changes it causes.
        Pump();
        m_input->listener.devicesChanged = 0;
    }
    void TearDown() override
    {
        if (!m_windows) return;
        // The order matters: the manager goes before its window, and the window system is
        // uninstalled before it is destroyed.
        m_input.reset();
        m_windows->DestroyWindow(m_window);
        SetWindowSystem(nullptr);
        m_windows.reset();
    }
    // The window procedure's part: every waiting message to the input manager.
    void Pump()
    {
        WindowMessage m;
        while (m_windows->PollMessage(m)) {
            bool handled = false;
            m_input->manager.HandleWindowMessage(m, handled);
        }
    }
    // Gamepads are listed with the joystick kind too, so the gamepad flag is what separates the
    // two counts.
    std::size_t Count(bool gamepads) const
    {
        std::size_t n = 0;
        for (const InputDeviceRecord& d : m_input->manager.GetDevices())
            n += d.kind == kDeviceKindJoystick && d.gamepad == gamepads ? 1 : 0;
        return n;
    }

    std::unique_ptr<WindowSystem> m_windows;
    WindowId m_window = 0;
    std::unique_ptr<StartedManager> m_input;
};

TEST_F(DeviceArrival, aJoystickAndAGameControllerPluggedInShouldBeListedAtTheirDeviceChange)
{
    // The machine may already have devices attached, so the test compares with these counts and
    // not with fixed numbers.
    const std::size_t joysticks = Count(false), gamepads = Count(true);
    const int stick = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 3, 8, 1);
    ASSERT_GE(stick, 0) << SDL_GetError();
    // SDL must not take the stick for a game controller, or it would be counted among the gamepads
    // and the checks below would fail for the wrong reason.
    ASSERT_EQ(SDL_IsGameController(stick), SDL_FALSE) << "the flight stick must stay a DirectInput joystick";
    Pump();
    EXPECT_EQ(m_input->listener.devicesChanged, 1u);
    EXPECT_EQ(Count(false), joysticks + 1);

    const int pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
    ASSERT_GE(pad, 0) << SDL_GetError();
    Pump();
    EXPECT_EQ(m_input->listener.devicesChanged, 2u);
    EXPECT_EQ(Count(true), gamepads + 1);
    EXPECT_EQ(Count(false), joysticks + 1) << "a game controller is read as a gamepad only";

    // Detaching goes by device index, and removing a device moves the later ones down. The pad was
    // attached last, so taking it out first leaves the stick's index valid.
    SDL_JoystickDetachVirtual(pad);
    SDL_JoystickDetachVirtual(stick);
    Pump();
    // Two arrivals and two removals, with one notification for each.
    EXPECT_EQ(m_input->listener.devicesChanged, 4u);
}

TEST_F(DeviceArrival, aJoystickPulledOutWhileAButtonIsHeldShouldReleaseItsAction)
{
    CInputManager& manager = m_input->manager;
    InputCommandTable table;
    table.toggleTypes.Set(700u, 1u);
    manager.SetActionTableObject(&table);
    // The binding made below goes into input map 1, so that map is activated first.
    manager.ActivateInputMap(1, this, 0);
    const int stick = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 4, 0);
    ASSERT_GE(stick, 0) << SDL_GetError();
    Pump();
    const InputDeviceRecord* record = nullptr;
    // With several plain joysticks the last one listed is taken. The pointer leads into the
    // manager's list, so it is used before the next device change.
    for (const InputDeviceRecord& d : manager.GetDevices())
        if (d.kind == kDeviceKindJoystick && !d.gamepad) record = &d;
    ASSERT_NE(record, nullptr);
    // Button codes start at 48, so 48 + 2 is the button with index 2 that is pressed below.
    manager.AddBinding(MakeControlKey(static_cast<std::uint32_t>(record->deviceId), 0, 48 + 2), 0, 0, 0x03, 700, 1, 0);
    m_input->Send(WM_SETFOCUS);
    // SDL changes a virtual button through an open joystick, so the test needs its own handle
    // besides the manager's.
    SDL_Joystick* joystick = SDL_JoystickOpen(stick);
    ASSERT_NE(joystick, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, 2, SDL_PRESSED), 0);
    // No message is pumped between the press and this call: Update itself reads the button state.
    manager.Update();
    float value[4] = {};
    EXPECT_TRUE(manager.GetActionValue(700, value, 0));
    EXPECT_GT(value[0], 0.0f);

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(stick);
    Pump();
    manager.Update();
    // The button was never released, so only the device's removal can have ended the action.
    EXPECT_FALSE(manager.GetActionValue(700, value, 0)) << "nothing holds the action any more";
    std::vector<bool> states;
    for (const ActionEvent& e : m_input->listener.actions)
        if (e.action == 700) states.push_back(e.active);
    // The exact list also rules out a repeated press or a second release event.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    // The table is a local of this test while the manager lives until TearDown, so the pointer is
    // taken back before the table goes away.
    manager.SetActionTableObject(nullptr);
}

} // namespace
