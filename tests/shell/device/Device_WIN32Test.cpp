/*
 * Drives the whole device layer through start-up, message pump, frame limiter and pause, on the
 * null window system and a fake clock. Messages are queued first and take effect in PumpMessages,
 * whose result tells the main loop what to do: 0 to quit, 1 when there is nothing special, 2 after
 * a frame has run. The limiter tests measure time on the fake clock, which the fake sleep moves
 * on, so seconds of waiting pass at once. Since the device is global, a test that starts it
 * several times must reset it in between.
 */
#include "DeviceFixture.h"

#include "core/crash/CrashReporter.h"

using namespace platform;

namespace {

// The callback is a plain function pointer, so its counter is static and a test sets it to 0
// before counting.
class Device_WIN32Pump : public DeviceFixture {
protected:
    static int FrameCallback()
    {
        ++s_frames;
        return 1;
    }
    static inline int s_frames = 0;
};

TEST_F(Device_WIN32Pump, forAnEmptyQueueShouldReturnOne)
{
    ASSERT_TRUE(InitDevice());
    EXPECT_EQ(Device_WIN32::PumpMessages(), 1);
}

TEST_F(Device_WIN32Pump, forEveryWayOfClosingTheWindowShouldReturnZero)
{
    struct Case {
        UINT message;
        WPARAM wParam;
    };
    // WM_SYSKEYDOWN with VK_F4 is Alt+F4. Each of the four ways has to set the same quit flag.
    const Case cases[] = {{WM_CLOSE, 0}, {WM_DESTROY, 0}, {WM_SYSCOMMAND, SC_CLOSE}, {WM_SYSKEYDOWN, VK_F4}};
    for (const Case& c : cases) {
        // The quit flag and the initialised state would carry over into the next case: Init
        // refuses a second call, and the pump would answer 0 for the wrong reason.
        Device_WIN32::ResetForTesting();
        Console::ResetForTesting();
        ASSERT_TRUE(InitDevice());
        Post(c.message, c.wParam);
        EXPECT_EQ(Device_WIN32::PumpMessages(), 0) << "message " << c.message;
        EXPECT_EQ(Device_WIN32::PumpMessages(), 0) << "the quit flag stays";
    }
}

TEST_F(Device_WIN32Pump, forTheFrameMessageShouldRunTheFrameOnceAndReturnTwo)
{
    ASSERT_TRUE(InitDevice());
    s_frames = 0;
    Device_WIN32::SetPumpFrameCallback(&FrameCallback);
    // Two frame messages wait, but one pump runs a single frame for both. The 1 from the next pump
    // shows that none was left over.
    m_windows.PostAppMessage(WM_APP_FRAME, 0, 0);
    m_windows.PostAppMessage(WM_APP_FRAME, 0, 0);
    EXPECT_EQ(Device_WIN32::PumpMessages(), 2);
    EXPECT_EQ(s_frames, 1);
    EXPECT_EQ(Device_WIN32::PumpMessages(), 1);
}

TEST_F(Device_WIN32Pump, forTheFrameMessageWithQuitSetShouldReturnZero)
{
    ASSERT_TRUE(InitDevice());
    // The quit flag wins over the waiting frame, so the loop gets 0 rather than 2.
    Device_WIN32::RequestQuit();
    m_windows.PostAppMessage(WM_APP_FRAME, 0, 0);
    EXPECT_EQ(Device_WIN32::PumpMessages(), 0);
}

TEST_F(Device_WIN32Pump, forQuitMessageAloneShouldNotEndTheApplication)
{
    ASSERT_TRUE(InitDevice());
    // The order matters: the first pump stops at WM_QUIT and answers 1 with WM_CLOSE still queued,
    // and the second pump reaches WM_CLOSE and answers 0.
    m_windows.PostAppMessage(WM_QUIT, 0, 0);
    Post(WM_CLOSE);
    EXPECT_EQ(Device_WIN32::PumpMessages(), 1) << "WM_QUIT stops the drain before WM_CLOSE";
    EXPECT_EQ(Device_WIN32::PumpMessages(), 0);
}

TEST_F(Device_WIN32Pump, forExitAndQuitCommandsShouldSetTheQuitFlag)
{
    for (const char* command : {"Exit", "Quit"}) {
        Device_WIN32::ResetForTesting();
        Console::ResetForTesting();
        ASSERT_TRUE(InitDevice());
        Console::ExecuteCommand(command);
        EXPECT_EQ(Device_WIN32::PumpMessages(), 0) << command;
    }
}

TEST_F(Device_WIN32Pump, forFocusLossShouldClearActiveAndPauseTheFrameRateMeter)
{
    ASSERT_TRUE(InitDevice());
    Post(WM_ACTIVATE, WA_INACTIVE);
    Device_WIN32::PumpMessages();
    EXPECT_FALSE(Device_WIN32::IsActive());
    EXPECT_EQ(m_meter.pauseCount, 1);
    EXPECT_EQ(m_input.activeCalls.back(), false);
    // The pause is raised only on the change from active to inactive. If each loss raised it, the
    // single activation below would leave the count at 1 and the meter paused for good.
    Post(WM_ACTIVATE, WA_INACTIVE);
    Device_WIN32::PumpMessages();
    EXPECT_EQ(m_meter.pauseCount, 1) << "a second loss changes nothing";
    Post(WM_ACTIVATE, WA_ACTIVE);
    Device_WIN32::PumpMessages();
    EXPECT_TRUE(Device_WIN32::IsActive());
    EXPECT_EQ(m_meter.pauseCount, 0);
}

TEST_F(Device_WIN32Pump, forMinimiseShouldDeactivateAndStayInactiveUntilRestored)
{
    ASSERT_TRUE(InitDevice());
    // Minimising alone makes the device inactive, without a WM_ACTIVATE of its own.
    Post(WM_SIZE, SIZE_MINIMIZED);
    Device_WIN32::PumpMessages();
    EXPECT_TRUE(Device_WIN32::IsMinimized());
    EXPECT_FALSE(Device_WIN32::IsActive());
    Post(WM_ACTIVATE, WA_ACTIVE);
    Device_WIN32::PumpMessages();
    EXPECT_TRUE(Device_WIN32::IsActive());
}

TEST_F(Device_WIN32Pump, forAltEnterShouldSwitchBetweenWindowedAndFullScreen)
{
    ASSERT_TRUE(InitDevice());
    // Starts at 99 so that a read which stored nothing would show up in the comparison.
    std::uint32_t mode = 99;
    // Alt+Enter arrives as a system key message, because Alt is held down.
    Post(WM_SYSKEYDOWN, VK_RETURN);
    Device_WIN32::PumpMessages();
    ASSERT_TRUE(Console::GetVariable("Display.ScreenMode", mode));
    EXPECT_EQ(mode, kScreenModeFullScreen);
    Post(WM_SYSKEYDOWN, VK_RETURN);
    Device_WIN32::PumpMessages();
    Console::GetVariable("Display.ScreenMode", mode);
    EXPECT_EQ(mode, kScreenModeWindowed);
}

TEST_F(Device_WIN32Pump, forAltEnterWhileInactiveShouldDoNothing)
{
    ASSERT_TRUE(InitDevice());
    // Both messages are handled in one pump in the order posted, so the device is already inactive
    // when the key arrives.
    Post(WM_ACTIVATE, WA_INACTIVE);
    Post(WM_SYSKEYDOWN, VK_RETURN);
    Device_WIN32::PumpMessages();
    std::uint32_t mode = 99;
    Console::GetVariable("Display.ScreenMode", mode);
    EXPECT_EQ(mode, kScreenModeWindowed);
}

TEST_F(Device_WIN32Pump, forKeysShouldForwardToTheInputManager)
{
    ASSERT_TRUE(InitDevice());
    Post(WM_KEYDOWN, 'A');
    Post(WM_CHAR, u'a');
    Post(WM_MOUSEMOVE);
    Device_WIN32::PumpMessages();
    // The whole list is compared, so messages left over from start-up must not reach the input
    // manager here either.
    EXPECT_EQ(m_input.messages, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_MOUSEMOVE}));
}

// Keeps every message, like a UI that owns the keyboard. Whatever still reaches another hook must
// have been offered to it earlier.
class KeepEverythingUiHook final : public UIInputHookPort {
public:
    LRESULT HandleMessage(const platform::WindowMessage& message, bool& handled) override
    {
        seen.push_back(message.message);
        handled = true;
        return 0;
    }
    std::vector<UINT> seen;
};

// The input method sees every message before the UI can keep it, so a composition that runs
// while the UI holds the keyboard still reaches the IME; what it keeps goes no further.
TEST_F(Device_WIN32Pump, imeMessagesShouldReachTheInputMethodHookBeforeTheUi)
{
    ASSERT_TRUE(InitDevice());
    KeepEverythingUiHook ui;
    // The hook is a local object and the fixture's Cleanup runs after it is gone, so the pointer
    // is taken back before the test ends.
    GetDeviceNeighbours().uiInputHook = &ui;
    m_input.imeKeeps = WM_IME_COMPOSITION;
    const std::vector<UINT> sent{WM_INPUTLANGCHANGE,    WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION,
                                 WM_IME_ENDCOMPOSITION, WM_IME_SETCONTEXT,       WM_IME_NOTIFY,
                                 WM_IME_CONTROL,        WM_IME_COMPOSITIONFULL,  WM_KEYDOWN};
    for (UINT message : sent)
        Post(message, 0, GCS_COMPSTR);
    Device_WIN32::PumpMessages();
    GetDeviceNeighbours().uiInputHook = nullptr;
    EXPECT_EQ(m_input.imeMessages, sent);
    std::vector<UINT> passedOn = sent;
    // Nine messages are sent and the input method keeps one, so the UI must see the other eight in
    // their old order.
    std::erase(passedOn, WM_IME_COMPOSITION);
    EXPECT_EQ(ui.seen, passedOn);
}

TEST_F(DeviceFixture, initShouldRefuseASecondCallAndCleanupShouldUndoIt)
{
    ASSERT_TRUE(InitDevice());
    EXPECT_EQ(Render().probes, 1);
    // The refused call must leave the running device alone: the command and the screen saver state
    // are checked after it.
    EXPECT_FALSE(InitDevice());
    ConsoleEntry* entry = nullptr;
    EXPECT_TRUE(Console::FindCommand("ToggleCursor", entry));
    EXPECT_TRUE(m_windows.ScreenSaverDisabled());
    // The fixture calls Cleanup once more in its destructor, so a second call has to be harmless.
    Device_WIN32::Cleanup();
    EXPECT_FALSE(Device_WIN32::IsInitialized());
    EXPECT_EQ(Device_WIN32::GetWindow(), 0u);
    EXPECT_FALSE(Console::FindCommand("ToggleCursor", entry));
    EXPECT_EQ(m_input.shutdowns, 1);
    EXPECT_TRUE(m_sink->Contains("Device_WIN32::Cleanup: called."));
}

TEST_F(DeviceFixture, initWithoutARenderDeviceShouldFail)
{
    // Taken away after the fixture installed it, so Init finds no factory and must fail with a log
    // line instead of calling through null.
    GetDeviceNeighbours().createRenderDevice = nullptr;
    EXPECT_FALSE(InitDevice());
    EXPECT_TRUE(m_sink->Contains("Failed to start rendering system."));
}

TEST_F(DeviceFixture, initOnADesktopOfTwentyFourBitsShouldFailWithMessage125)
{
    m_windows.Displays()[0].desktop.bitsPerPixel = 24;
    EXPECT_FALSE(InitDevice());
    EXPECT_TRUE(m_sink->Contains("Desktop set to wrong bit depth"));
    EXPECT_TRUE(m_sink->Contains("Tried to print stringID 125"));
}

TEST_F(DeviceFixture, initShouldReportLinuxAsTheOperatingSystem)
{
    ASSERT_TRUE(InitDevice());
    EXPECT_EQ(Device_WIN32::GetOsKind(), OsKind::Linux);
    EXPECT_GT(static_cast<int>(Device_WIN32::GetOsKind()), 5) << "ranks as a modern system";
    EXPECT_TRUE(m_sink->Contains("Detected operating system: Linux"));
}

TEST_F(DeviceFixture, minimumClientSizeShouldBeEightHundredBySixHundred)
{
    // Set before Init, so that the window gets its minimum size from the start.
    Device_WIN32::SetEnforceMinimumClientSize(true);
    ASSERT_TRUE(InitDevice());
    EXPECT_EQ(MainWindow().minWidth, 800);
    EXPECT_EQ(MainWindow().minHeight, 600);
}

TEST_F(DeviceFixture, resizeBelowTheMinimumShouldBeClampedAndStored)
{
    Device_WIN32::SetEnforceMinimumClientSize(true);
    ASSERT_TRUE(InitDevice());
    MainWindow().minWidth = 0; // as if the window system let it through
    MainWindow().minHeight = 0;
    // Only the width is too small. Each side is limited on its own, so 640 by 700 becomes 800 by
    // 700, and that corrected size is also the one stored.
    m_windows.SetWindowSize(Device_WIN32::GetWindow(), 640, 700);
    Post(WM_SIZE, SIZE_RESTORED);
    // The new size is reported first and the end of the drag second.
    Post(WM_EXITSIZEMOVE);
    Device_WIN32::PumpMessages();
    EXPECT_EQ(MainWindow().params.width, 800);
    EXPECT_EQ(MainWindow().params.height, 700);
    std::uint32_t packed = 0;
    Console::GetVariable("Display.WindowedResolution", packed);
    EXPECT_EQ(packed, PackResolution(800, 700));
}

TEST_F(DeviceFixture, resizeAboveTheMinimumShouldBeStoredUnchanged)
{
    ASSERT_TRUE(InitDevice());
    m_windows.SetWindowSize(Device_WIN32::GetWindow(), 1100, 700);
    Post(WM_SIZE, SIZE_RESTORED);
    Post(WM_EXITSIZEMOVE);
    Device_WIN32::PumpMessages();
    std::uint32_t packed = 0;
    Console::GetVariable("Display.WindowedResolution", packed);
    EXPECT_EQ(packed, PackResolution(1100, 700));
}

// The fixture for the frame limiter. With a display present and the window active, none of the
// slower rates for unseen or inactive windows applies unless a test asks for it.
class FrameRateLimiter : public DeviceFixture {
protected:
    // The frames are seen: the window is on a display.
    FrameRateLimiter() { m_windows.SetHasDisplay(true); }

    // Runs n frames that take no time of their own; returns the elapsed clock milliseconds.
    double RunFrames(int n)
    {
        // The frames do no work, so the difference is the time the limiter spent waiting on the
        // fake clock.
        const double start = GetTimerSeconds();
        for (int i = 0; i < n; ++i)
            Device_WIN32::LimitFrameRate();
        return (GetTimerSeconds() - start) * 1000.0;
    }
};

TEST_F(FrameRateLimiter, atThirtyFramesPerSecondSixtyFramesShouldTakeAboutTwoSeconds)
{
    ASSERT_TRUE(InitDevice());
    ASSERT_TRUE(Console::SetVariable("Troubleshooting.MaximumFrameRate", std::int32_t{30}));
    Device_WIN32::LimitFrameRate(); // the first frame only takes the time
    const double elapsed = RunFrames(60);
    // A frame lasts 1030 / rate milliseconds, not 1000 / rate: at 30 that is 34.33 ms, and 60
    // frames take 2060 ms. Ten percent either way is allowed.
    EXPECT_NEAR(elapsed, 60 * 1030.0 / 30.0, 60 * 1030.0 / 30.0 * 0.10);
}

TEST_F(FrameRateLimiter, meanPeriodShouldFollowTheRateWithTheCarry)
{
    ASSERT_TRUE(InitDevice());
    for (std::int32_t rate : {30, 60, 120}) {
        ASSERT_TRUE(Console::SetVariable("Troubleshooting.MaximumFrameRate", rate));
        Device_WIN32::LimitFrameRate();
        const double elapsed = RunFrames(200);
        // Sleeps are whole milliseconds, so the fraction must be carried to later frames. At 30
        // the period is 34.33 ms; sleeping 34 ms each time would miss it by 0.33, far more than
        // the 0.05 allowed.
        EXPECT_NEAR(elapsed / 200.0, 1030.0 / rate, 0.05) << rate;
    }
}

TEST_F(FrameRateLimiter, ratesOutsideFifteenToOneTwentyShouldBeUncappedAndReadBackAs121)
{
    ASSERT_TRUE(InitDevice());
    struct Case {
        std::int32_t set;
        std::int32_t readBack;
        std::uint32_t limit;
    };
    // 15 and 120 are themselves valid. Anything outside, negative numbers included, reads back as
    // 121 and gives a limit of 0, which means no cap.
    for (const Case& c :
         {Case{14, 121, 0}, Case{121, 121, 0}, Case{15, 15, 15}, Case{120, 120, 120}, Case{-5, 121, 0}}) {
        ASSERT_TRUE(Console::SetVariable("Troubleshooting.MaximumFrameRate", c.set));
        std::int32_t value = 0;
        Console::GetVariable("Troubleshooting.MaximumFrameRate", value);
        EXPECT_EQ(value, c.readBack) << c.set;
        EXPECT_EQ(Device_WIN32::GetFrameRateLimit(), c.limit) << c.set;
    }
}

TEST_F(FrameRateLimiter, withSleepEveryFrameOffShouldNeverSleep)
{
    ASSERT_TRUE(InitDevice());
    ConsoleEntry* entry = nullptr;
    // Reaches the setting through the address of its bound variable. The cast must match the
    // variable's real type, which is bool.
    ASSERT_TRUE(Console::FindVariable("Device.SleepEveryFrame", entry));
    *static_cast<bool*>(entry->AsBoundVariable()->GetAddress()) = false;
    Console::SetVariable("Troubleshooting.MaximumFrameRate", std::int32_t{30});
    // The counter is shared by all tests, so earlier sleeps are cleared just before the frames
    // that count.
    s_sleeps = 0;
    RunFrames(10);
    EXPECT_EQ(s_sleeps, 0);
}

TEST_F(FrameRateLimiter, engineSpeedVeryLowShouldSleepFortyMillisecondsEveryFrame)
{
    ASSERT_TRUE(InitDevice());
    ASSERT_TRUE(Console::SetVariable("Troubleshooting.EngineSpeed", std::uint32_t{0}));
    Device_WIN32::LimitFrameRate();
    // Ten frames of 40 ms make 400 ms. The call before it takes up the time since start-up.
    EXPECT_NEAR(RunFrames(10), 400.0, 1.0);
    ASSERT_TRUE(Console::SetVariable("Troubleshooting.EngineSpeed", std::uint32_t{4}));
    // Capped at the highest rate: what is left is the cap's own wait.
    ASSERT_TRUE(Console::SetVariable("Troubleshooting.MaximumFrameRate", std::int32_t{120}));
    Device_WIN32::LimitFrameRate();
    // The cap's period is 1030 / 120 = 8.58 ms, so with the carry a sleep is 8 or 9 ms. A longer
    // one would have to come from the engine speed.
    EXPECT_LE(s_lastSleep, 9u) << "VeryHigh adds no sleep of its own";
}

TEST_F(FrameRateLimiter, uncappedInFrontShouldGetNoMoreFramesThanTheDisplayShows)
{
    ASSERT_TRUE(InitDevice());
    ASSERT_TRUE(Console::SetVariable("Troubleshooting.MaximumFrameRate", std::int32_t{121}));
    struct Case {
        std::uint32_t refresh;
        double period;
    };
    // A display that names no refresh counts as 60 Hz.
    for (const Case& c : {Case{75, 1030.0 / 75.0}, Case{144, 1030.0 / 144.0}, Case{0, 1030.0 / 60.0}}) {
        // Changed while the device runs, so the limiter has to follow the display's present rate
        // and not one remembered from start-up.
        m_windows.Displays()[0].desktop.refreshRate = c.refresh;
        Device_WIN32::LimitFrameRate();
        EXPECT_NEAR(RunFrames(100) / 100.0, c.period, 0.05) << c.refresh;
    }
    // Synced to the refresh, the presentation does the waiting.
    ASSERT_TRUE(Console::SetVariable("Display.SyncToRefresh", true));
    Device_WIN32::LimitFrameRate();
    EXPECT_LT(RunFrames(100) / 100.0, 1.0);
}

TEST_F(FrameRateLimiter, whileInactiveShouldCapAtSixteenFramesPerSecond)
{
    ASSERT_TRUE(InitDevice());
    // Called directly, without a message. The period becomes 1030 / 16 = 64.375 ms.
    Device_WIN32::OnDeactivate();
    Device_WIN32::LimitFrameRate();
    EXPECT_NEAR(RunFrames(100) / 100.0, 1030.0 / 16.0, 0.05);
}

TEST_F(FrameRateLimiter, withoutADisplayShouldCapAtTheInactiveRateWhileActive)
{
    ASSERT_TRUE(InitDevice());
    // Undoes what the fixture's constructor set. The device is still active, so the lower rate can
    // come only from the missing display.
    m_windows.SetHasDisplay(false);
    ASSERT_TRUE(Device_WIN32::IsActive());
    Device_WIN32::LimitFrameRate();
    s_sleeps = 0;
    EXPECT_NEAR(RunFrames(100) / 100.0, 1030.0 / 16.0, 0.05);
    // One sleep a frame: an idle headless client wakes sixteen times a second, not in steps
    // of a millisecond.
    EXPECT_EQ(s_sleeps, 100);
}

TEST_F(FrameRateLimiter, unseenFramesShouldSlowToTheIdleRateOnlyAfterThreeQuietSeconds)
{
    struct Case {
        const char* name;
        bool display;
        bool minimise;
        bool background;
        // 0 turns the idle rate off. A value above the inactive rate of 16 has no effect either,
        // as idling may only slow the frames down.
        std::uint32_t idleRate;
        double idlePeriod;
    };
    const Case cases[] = {
        {"headless", false, false, false, 4, 1030.0 / 4.0},
        {"minimised window", true, true, false, 4, 1030.0 / 4.0},
        {"headless and minimised", false, true, false, 5, 1030.0 / 5.0},
        {"window in the background: it is still seen", true, false, true, 4, 1030.0 / 16.0},
        {"headless without an idle rate", false, false, false, 0, 1030.0 / 16.0},
        {"an idle rate above the inactive one", false, false, false, 30, 1030.0 / 16.0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(InitDevice()) << c.name;
        // Set anew for each case, since the reset at the end of the loop clears the device's
        // state.
        Device_WIN32::SetIdleFrameRate(c.idleRate);
        m_windows.SetHasDisplay(c.display);
        Device_WIN32::PumpMessages(); // what the start-up left queued
        if (c.minimise) {
            // The window system records the new state, and the message below tells the device
            // about it.
            m_windows.MinimizeWindow(Device_WIN32::GetWindow());
            Post(WM_SIZE, SIZE_MINIMIZED);
            Device_WIN32::PumpMessages();
        }
        if (c.background) Device_WIN32::OnDeactivate();
        ASSERT_EQ(Device_WIN32::IsMinimized(), c.minimise) << c.name;
        Device_WIN32::LimitFrameRate();
        // Forty inactive frames take 2.6 s: still within the quiet spell.
        EXPECT_NEAR(RunFrames(40) / 40.0, 1030.0 / 16.0, 0.05) << c.name;
        // At 64.375 ms a frame, the three seconds are over after about 47 frames. The 40 measured
        // above end at about 2.6 s, so the change of rate falls within these ten and disturbs
        // neither measurement.
        RunFrames(10);
        EXPECT_NEAR(RunFrames(20) / 20.0, c.idlePeriod, 0.05) << c.name;
        // Init refuses a running device, so each case tears it down. The reset also drops the fake
        // sleep, which is why it is installed again.
        Device_WIN32::Cleanup();
        Device_WIN32::ResetForTesting();
        Device_WIN32::SetSleepFunctionForTesting(&FakeSleep);
    }
}

TEST_F(FrameRateLimiter, activityShouldBringBackTheInactiveRateForThreeSeconds)
{
    struct Case {
        const char* name;
        UINT message; // 0: the client notes news from the server
    };
    const Case cases[] = {
        {"news noted by the client", 0},
        {"a key in the window", WM_KEYDOWN},
        {"the pointer moving over it", WM_MOUSEMOVE},
    };
    // One start serves all cases: each case ends idle, which is the state the next one needs.
    ASSERT_TRUE(InitDevice());
    Device_WIN32::SetIdleFrameRate(4);
    m_windows.SetHasDisplay(false);
    Device_WIN32::LimitFrameRate();
    // Sixty frames pass the three-second mark after about 47 and leave the rest at the idle rate,
    // so the next eight measure 1030 / 4 = 257.5 ms each.
    RunFrames(60);
    ASSERT_NEAR(RunFrames(8) / 8.0, 1030.0 / 4.0, 0.05) << "idle before anything happens";
    for (const Case& c : cases) {
        if (c.message == 0) {
            // The client's own call and real input in the window must both restart the quiet
            // spell.
            Device_WIN32::NoteActivity();
        } else {
            Post(c.message);
            Device_WIN32::PumpMessages();
        }
        // The frame already waiting ends its idle period; those after it come at the inactive rate.
        RunFrames(1);
        EXPECT_NEAR(RunFrames(40) / 40.0, 1030.0 / 16.0, 0.05) << c.name;
        // Skips over the change back to the idle rate, which falls within these ten frames.
        RunFrames(10);
        EXPECT_NEAR(RunFrames(8) / 8.0, 1030.0 / 4.0, 0.05) << c.name << ": idle again after three quiet seconds";
    }
}

} // namespace

namespace {

TEST_F(DeviceFixture, pauseShouldMinimiseAFullScreenWindowAtTheNextPumpAndResumeRestoreIt)
{
    Console::ApplyPreference("Display.ScreenMode", "FullScreen");
    ASSERT_TRUE(Device_WIN32::Init(0, u"Qorin", 1024, 768, true, false, "", false));
    ASSERT_FALSE(Device_WIN32::IsFakeFullScreenActive());
    // The mask says what was paused and must be handed back to ResumeAll, so that the same parts
    // are resumed.
    const std::uint64_t mask = PauseAll();
    EXPECT_NE(mask, 0u);
    EXPECT_FALSE(MainWindow().minimized) << "nothing is done inside the pause itself";
    Device_WIN32::PumpMessages();
    EXPECT_TRUE(MainWindow().minimized);
    ResumeAll(mask);
    // Restoring also waits for the pump: resuming only notes the request.
    Device_WIN32::PumpMessages();
    EXPECT_FALSE(MainWindow().minimized);
}

TEST_F(DeviceFixture, pauseShouldLeaveAWindowedWindowAlone)
{
    ASSERT_TRUE(InitDevice());
    const std::uint64_t mask = PauseAll();
    // The pump runs while the pause is still in force, so a minimise request would have been
    // carried out by now.
    Device_WIN32::PumpMessages();
    EXPECT_FALSE(MainWindow().minimized);
    ResumeAll(mask);
}

} // namespace
