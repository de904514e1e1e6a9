/*
 * Starts Device_WIN32 against a fake render device and fake windows, and checks the display
 * options, their saved forms and fake full screen. Most tests plant facts first, through a setup
 * function or saved preferences, then start the device and read the outcome from console
 * variables, recorded starts and applies, or the log sink. The setup function runs when the fake
 * is created, so it has to be set before Init. Loops that start the device once per case reset
 * both Device_WIN32 and the Console, so that one case's options don't reach the next.
 */
#include "DeviceFixture.h"

#include <fstream>
#include <sstream>

using namespace platform;

namespace {

using DisplayOptions = DeviceFixture;

// Four modes go in and three come out: the 16-bit 640x480 is dropped, the repeated 1920x1080 is
// merged, and 1024x768 is added though the adapter doesn't list it. The order is by area: 786432,
// 921600, 2073600 pixels. The dropped mode takes its 85 Hz with it, so the rates are 60 and 75
// behind a leading 0, and the first name is "Auto".
TEST_F(DisplayOptions, offeredModesShouldBeThirtyTwoBitSortedByAreaAndInclude1024x768)
{
    SetFakeRenderDeviceSetup([](FakeRenderDevice& d) {
        d.modes = {{1920, 1080, kSurfaceFormatA8R8G8B8, 32, 60},
                   {1280, 720, kSurfaceFormatA8R8G8B8, 32, 75},
                   {640, 480, 23, 16, 85},
                   {1920, 1080, kSurfaceFormatA8R8G8B8, 32, 60}};
    });
    ASSERT_TRUE(InitDevice());
    const auto& modes = Device_WIN32::GetOfferedModes();
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[0].packed, PackResolution(1024, 768));
    EXPECT_EQ(modes[1].packed, PackResolution(1280, 720));
    EXPECT_EQ(modes[2].packed, PackResolution(1920, 1080));
    EXPECT_EQ(Device_WIN32::GetOfferedRefreshRates(), (std::vector<std::uint32_t>{0, 60, 75}));
    std::vector<RefString> names;
    Console::GetVariableValueNames("Display.RefreshRate", names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_STREQ(names[0].CStr(), "Auto");
    EXPECT_STREQ(names[2].CStr(), "75hz");
    std::vector<RefString> resolutionNames;
    Console::GetVariableValueNames("Display.Resolution", resolutionNames);
    ASSERT_EQ(resolutionNames.size(), 3u);
    EXPECT_STREQ(resolutionNames[1].CStr(), "1280x720");
}

TEST_F(DisplayOptions, anEmptyModeListShouldFallBackTo1024x768)
{
    SetFakeRenderDeviceSetup([](FakeRenderDevice& d) { d.modes.clear(); });
    Console::ApplyPreference("Display.ScreenMode", "FullScreen");
    ASSERT_TRUE(Device_WIN32::Init(0, u"Qorin", 1024, 768, true, false, "", false));
    ASSERT_EQ(Device_WIN32::GetOfferedModes().size(), 1u);
    std::uint32_t width = 1920, height = 1200;
    // The arguments are both input and output. With a single offered mode, even a request as far
    // off as 1920x1200 has to be overwritten with 1024x768.
    Device_WIN32::FindNearestDisplayMode(width, height);
    EXPECT_EQ(width, 1024u);
    EXPECT_EQ(height, 768u);
}

// With no saved resolution the choice comes from the measured speed and the low-end flag. The
// fake's default list tops out at 1920x1080, which a fill rate of 300 gets; a rate of 0 gets
// 1280x720. The third case keeps the rate at 300 and still expects 800x600, so the low-end flag
// outranks the fill rate.
TEST_F(DisplayOptions, firstRunShouldPickTheLargestModeTheFillRateAllows)
{
    struct Case {
        float fillRate;
        bool lowEnd;
        std::uint32_t packed;
    };
    const Case cases[] = {{300.0f, false, PackResolution(1920, 1080)},
                          {0.0f, false, PackResolution(1280, 720)},
                          {300.0f, true, PackResolution(800, 600)}};
    for (const Case& c : cases) {
        Device_WIN32::ResetForTesting();
        Console::ResetForTesting();
        PreferencesLoaded = false;
        // Static because the Console is given the variable's address. The assignment is separate,
        // since a static initializer would run in the first pass only.
        static float fillRate;
        fillRate = c.fillRate;
        Console::RegisterPreference(&fillRate, "Render.MeasuredFillRate", "");
        static bool lowEnd;
        lowEnd = c.lowEnd;
        // The setup is a plain function pointer, so the lambda can't capture; it reads lowEnd
        // because that variable is static.
        SetFakeRenderDeviceSetup([](FakeRenderDevice& d) { d.lowEnd = lowEnd; });
        ASSERT_TRUE(Device_WIN32::RegisterDisplayOptions() == false); // no device yet
        ASSERT_TRUE(InitDevice());
        std::uint32_t packed = 0;
        Console::GetVariable("Display.Resolution", packed);
        EXPECT_EQ(packed, c.packed) << c.fillRate;
        Device_WIN32::Cleanup();
    }
}

TEST_F(DisplayOptions, aResolutionSavedAsAPlainNumberShouldBeAccepted)
{
    // A packed resolution holds the width in the upper 16 bits and the height in the lower 16:
    // 1024 * 65536 + 768 = 67109632.
    Console::ApplyPreference("Display.Resolution", "67109632");
    Console::ApplyPreference("Display.ScreenMode", "FullScreen");
    ASSERT_TRUE(Device_WIN32::Init(0, u"Qorin", 1024, 768, true, false, "", false));
    std::uint32_t packed = 0;
    Console::GetVariable("Display.Resolution", packed);
    EXPECT_EQ(packed, PackResolution(1024, 768));
    EXPECT_EQ(Render().starts.back().width, 1024u);
}

// A window's size need not be a display mode: the one display mode of a virtual screen
// must not throw a saved window size away.
TEST_F(DisplayOptions, aSavedWindowSizeThatIsNoDisplayModeShouldBeUsed)
{
    SetFakeRenderDeviceSetup([](FakeRenderDevice& d) {
        d.modes = {{1920, 1080, kSurfaceFormatA8R8G8B8, 32, 60}};
        d.geometry.workArea = RECT{0, 0, 1920, 1080};
    });
    struct Case {
        const char* saved;
        std::uint32_t packed;
    };
    // The separator may be x or X, and a size missing from the mode list, such as 1100x700, is
    // kept. A missing width or height, or a number that can't fit in 16 bits (70000 is above
    // 65535), gives the 1024x768 passed to Init.
    const Case cases[] = {{"800x600", PackResolution(800, 600)},
                          {"1100X700", PackResolution(1100, 700)},
                          {"1920x1080", PackResolution(1920, 1080)},
                          {"800x", PackResolution(1024, 768)},
                          {"x600", PackResolution(1024, 768)},
                          {"70000x600", PackResolution(1024, 768)}};
    for (const Case& c : cases) {
        Device_WIN32::Cleanup();
        Device_WIN32::ResetForTesting();
        Console::ResetForTesting();
        Console::ApplyPreference("Display.ScreenMode", "Windowed");
        Console::ApplyPreference("Display.WindowedResolution", c.saved);
        ASSERT_TRUE(Device_WIN32::Init(0, u"Qorin", 1024, 768, true, false, "", false)) << c.saved;
        std::uint32_t packed = 0;
        Console::GetVariable("Display.WindowedResolution", packed);
        EXPECT_EQ(packed, c.packed) << c.saved;
        // Checks the size the render device was started with as well as the variable, so a value
        // that is stored but not used would fail.
        EXPECT_EQ(Render().starts.back().width, c.packed >> 16) << c.saved;
        EXPECT_EQ(Render().starts.back().height, c.packed & 0xFFFF) << c.saved;
    }
}

// A clamped entry keeps its name and changes its value: "1920x1080" stays in the list but stands
// for 1600x900 in a work area of that size. Names and values are matched by index, hence the check
// that both lists have the same length.
TEST_F(DisplayOptions, windowedResolutionsShouldBeClampedToTheWorkArea)
{
    SetFakeRenderDeviceSetup([](FakeRenderDevice& d) { d.geometry.workArea = RECT{0, 0, 1600, 900}; });
    ASSERT_TRUE(InitDevice());
    std::vector<RefString> names;
    std::vector<std::uint32_t> values;
    Console::GetVariableValueNames("Display.WindowedResolution", names);
    Console::GetVariableValues("Display.WindowedResolution", values);
    ASSERT_EQ(names.size(), values.size());
    // Without this flag the test would pass when the list has no 1920x1080 entry at all.
    bool found = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::string(names[i].CStr()) != "1920x1080") continue;
        found = true;
        // Registration comes before the window, when the frame is still 0.
        EXPECT_EQ(values[i], PackResolution(1600, 900));
    }
    EXPECT_TRUE(found);
}

TEST_F(DisplayOptions, displayOptionsShouldLandInThePreferencesFile)
{
    const std::string path = m_home.Path("UserPreferences.ini");
    InitPreferences(path.c_str());
    ASSERT_TRUE(InitDevice());
    Console::SetVariable("Display.TripleBuffering", true);
    ASSERT_TRUE(SavePreferences());
    std::ifstream file(path);
    // The whole file becomes one string, so the checks are substring searches that don't depend on
    // the order of sections or keys.
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    EXPECT_NE(text.find("[Display]"), std::string::npos);
    EXPECT_NE(text.find("ScreenMode=Windowed"), std::string::npos) << text;
    EXPECT_NE(text.find("TripleBuffering="), std::string::npos);
    EXPECT_NE(text.find("AllowFakeFullScreen="), std::string::npos) << "start-up switches stay saved";
    EXPECT_NE(text.find("[Troubleshooting]"), std::string::npos);
    EXPECT_EQ(text.find("SleepEveryFrame"), std::string::npos) << "Device variables are not preferences";
    UnregisterPreferencesCommands();
}

TEST_F(DisplayOptions, startUpSwitchesShouldNotBeChangeableAtRunTime)
{
    ASSERT_TRUE(InitDevice());
    ConsoleEntry* entry = nullptr;
    Console::FindVariable("Display.AllowWindowResizing", entry);
    // The variable may be missing or may exist without a bound variable; both mean that it can't
    // be set, and SetVariable must then return false.
    EXPECT_TRUE(entry == nullptr || entry->AsBoundVariable() == nullptr);
    EXPECT_FALSE(Console::SetVariable("Display.AllowWindowResizing", false));
}

TEST_F(DisplayOptions, forceDisplayResolutionShouldCheckItsArguments)
{
    ASSERT_TRUE(InitDevice());
    struct Case {
        const char* line;
        std::size_t applies; // applies made by the command
    };
    // The cases share one device, so their order matters. Too few or non-numeric arguments apply
    // nothing, the first 800 600 applies once, and repeating it applies nothing because that size
    // is already forced. The form without arguments applies once more, after which 800 600 can be
    // forced again below.
    const Case cases[] = {{"ForceDisplayResolution 800", 0},
                          {"ForceDisplayResolution abc 600", 0},
                          {"ForceDisplayResolution 800 600", 1},
                          {"ForceDisplayResolution 800 600", 0},
                          {"ForceDisplayResolution", 1}};
    for (const Case& c : cases) {
        const std::size_t before = Render().applies.size();
        Console::ExecuteCommand(c.line);
        EXPECT_EQ(Render().applies.size() - before, c.applies) << c.line;
    }
    Console::ExecuteCommand("ForceDisplayResolution 800 600");
    EXPECT_EQ(Render().applies.back().width, 800u);
    EXPECT_EQ(Render().applies.back().height, 600u);
}

TEST_F(DisplayOptions, settingsBelowTheMinimumShouldFailToLoad)
{
    // The minimum is enforced only in this test, and has to be switched on before the start, when
    // the saved size is checked.
    Device_WIN32::SetEnforceMinimumClientSize(true);
    Console::ApplyPreference("Display.WindowedResolution", "41943520"); // 640 x 480, as old files store it
    EXPECT_FALSE(InitDevice());
    EXPECT_TRUE(m_sink->Contains("Device_WIN32::InitFailed to load display preferences."));
}

TEST_F(DisplayOptions, theRenderDeviceShouldHearOfEveryOptionChange)
{
    ASSERT_TRUE(InitDevice());
    // Drops whatever was reported during start-up, so that only the change below can satisfy the
    // checks.
    Render().optionChanges.clear();
    Console::SetVariable("Display.SyncToRefresh", true);
    ASSERT_FALSE(Render().optionChanges.empty());
    EXPECT_EQ(Render().optionChanges.back(), "Display.SyncToRefresh");
}

// Fake full screen.

class FakeFullScreen : public DeviceFixture {
protected:
    // Replaces the first display's modes with 1280x1024 at 32 bits, one per rate, so that the
    // refresh rate is all that tells them apart.
    void SetModes(std::vector<std::uint32_t> rates)
    {
        m_windows.Displays()[0].modes.clear();
        for (std::uint32_t rate : rates)
            m_windows.Displays()[0].modes.push_back({1280, 1024, 32, rate});
    }
};

TEST_F(FakeFullScreen, refreshRateShouldBeTheRequestedOneElseSixtyOrSeventyFive)
{
    struct Case {
        std::vector<std::uint32_t> offered;
        std::uint32_t requested;
        std::uint32_t used; // 0: no mode found
    };
    // A requested rate wins if it is offered. Otherwise 75 is taken before 60, whatever else is
    // there: asking for 85 from {60, 75} gives 75. A display that offers only 85 fails when no
    // rate is requested, since 85 is never picked by itself.
    const Case cases[] = {
        {{60, 75, 85}, 0, 75}, {{85}, 0, 0}, {{60, 75, 85}, 85, 85}, {{60, 75}, 85, 75}, {{60}, 0, 60}};
    for (const Case& c : cases) {
        Device_WIN32::ResetForTesting();
        Console::ResetForTesting();
        ASSERT_TRUE(InitDevice());
        SetModes(c.offered);
        const bool entered = Device_WIN32::EnterFakeFullScreen(1280, 1024, 32, c.requested);
        EXPECT_EQ(entered, c.used != 0);
        if (c.used != 0) {
            EXPECT_EQ(MainWindow().displayMode.refreshRate, c.used);
            EXPECT_EQ(MainWindow().fullscreen, FullscreenKind::Exclusive);
            EXPECT_TRUE(Device_WIN32::IsFakeFullScreenActive());
            EXPECT_TRUE(Device_WIN32::LeaveFakeFullScreen());
            EXPECT_EQ(MainWindow().fullscreen, FullscreenKind::Off);
        } else {
            EXPECT_TRUE(m_sink->Contains("Tried to print stringID 131"));
        }
        Device_WIN32::Cleanup();
    }
}

TEST_F(FakeFullScreen, languageAndForceRulesShouldNeedAllowFakeFullScreen)
{
    struct Case {
        const char* language;
        bool allow;
        bool force;
        bool prefers;
    };
    // The language code is compared without regard to case, and RU and ZH_CN prefer fake full
    // screen by themselves. Force extends this to other languages such as DE, but allow gates
    // both: RU with force set and allow cleared still gives false.
    const Case cases[] = {{"RU", true, false, true},  {"ru", true, false, true}, {"ZH_CN", true, false, true},
                          {"DE", true, false, false}, {"DE", true, true, true},  {"RU", false, true, false},
                          {"", true, false, false}};
    for (const Case& c : cases) {
        Device_WIN32::ResetForTesting();
        Console::ResetForTesting();
        m_language.code = c.language;
        Console::ApplyPreference("Display.AllowFakeFullScreen", c.allow ? "1" : "0");
        Console::ApplyPreference("Display.ForceFakeFullScreen", c.force ? "1" : "0");
        ASSERT_TRUE(InitDevice());
        EXPECT_EQ(Device_WIN32::PrefersFakeFullScreen(), c.prefers) << c.language << c.allow << c.force;
        Device_WIN32::Cleanup();
    }
}

TEST_F(FakeFullScreen, openGlShouldUseFakeFullScreenEvenWhenNotAllowed)
{
    // The graphics core kind alone decides here: the preference below forbids fake full screen,
    // yet a full screen start must still use it.
    SetFakeRenderDeviceSetup([](FakeRenderDevice& d) { d.coreKind = 6; });
    Console::ApplyPreference("Display.AllowFakeFullScreen", "0");
    Console::ApplyPreference("Display.ScreenMode", "FullScreen");
    ASSERT_TRUE(Device_WIN32::Init(0, u"Qorin", 1024, 768, true, false, "", false));
    EXPECT_TRUE(Device_WIN32::IsFakeFullScreenActive());
    EXPECT_FALSE(Render().starts.back().fullScreen) << "the device runs windowed on the switched desktop";
    EXPECT_FALSE(MainWindow().bordered);
}

TEST_F(FakeFullScreen, anUnknownAdapterAmongTwoShouldSwitchTheFirst)
{
    ASSERT_TRUE(InitDevice());
    // The second display is a copy, so both offer the same modes and only the name differs. The
    // adapter name set below matches neither, which leads to the warning and the fall back to the
    // first display.
    m_windows.Displays().push_back(m_windows.Displays()[0]);
    m_windows.Displays()[1].name = "Second";
    Render().adapterName = "Nowhere";
    ASSERT_TRUE(Device_WIN32::EnterFakeFullScreen(1920, 1080, 32, 0));
    EXPECT_TRUE(m_sink->Contains("More than one adapter was found"));
    EXPECT_TRUE(m_sink->Contains("Device name:  Null Display 0"));
}

TEST_F(FakeFullScreen, aRefusedModeChangeShouldFailAfterRetrying)
{
    ASSERT_TRUE(InitDevice());
    m_windows.SetFullscreenFails(true);
    EXPECT_FALSE(Device_WIN32::EnterFakeFullScreen(1920, 1080, 32, 0));
    EXPECT_TRUE(m_sink->Contains("Unable to switch to 'fake' full screen display mode"));
    // A failed switch must not leave the active flag set, or the device would act as if the
    // desktop mode had changed.
    EXPECT_FALSE(Device_WIN32::IsFakeFullScreenActive());
}

} // namespace
