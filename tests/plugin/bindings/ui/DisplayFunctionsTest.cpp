/*
 * Drives Morvane.UI.Display from Lua and compares its answers with the console settings and the
 * scripted input state behind them. The settings live in the process-wide console and outlast a
 * test, so SetDisplaySettings writes all three before a size is checked. Pointer values come from
 * m_input, which the fixture installs as the current input state. The last test uses no Lua: it
 * binds two console variables to the display word lists and converts between words and numbers in
 * both directions.
 */
#include <cstdint>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "core/console/ConsoleEntry.h"
#include "core/console/ValueNameLists.h"
#include "engine/shared/interp/SharedOptionNames.h"
#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/bindings/ui/DisplayFunctions.h"

using controltest::ControlTestWorld;

namespace {

// Puts the width in the high 16 bits and the height in the low 16, so 1920 by 1080 becomes
// 0x07800438. The height is not masked; a value above 0xFFFF would spill into the width.
constexpr std::uint32_t Pack(std::uint32_t width, std::uint32_t height)
{
    return (width << 16) | height;
}

// The three display settings, registered once for the process when nobody did.
void SetDisplaySettings(std::uint32_t mode, std::uint32_t fullScreen, std::uint32_t windowed)
{
    // Static because the console is given these addresses and the settings stay registered after
    // this function returns.
    static std::uint32_t storage[3] = {};
    const char* names[3] = {"Display.ScreenMode", "Display.Resolution", "Display.WindowedResolution"};
    const std::uint32_t values[3] = {mode, fullScreen, windowed};
    for (int i = 0; i < 3; ++i) {
        // Only the return value of GetVariable matters here: false means the name is not
        // registered yet, so later calls skip the registration and just set the values.
        std::uint32_t current = 0;
        if (!Console::GetVariable(RefString(names[i]), current))
            Console::RegisterPreference(&storage[i], RefString(names[i]), RefString("test"));
        Console::SetVariable(RefString(names[i]), values[i]);
    }
}

} // namespace

class DisplayFunctionsTest : public ControlTestWorld {};

TEST_F(DisplayFunctionsTest, theSizeIsTheResolutionOfTheScreenModeInUse)
{
    // Mode 0 takes the windowed resolution, modes 1 and 2 the full-screen one, and 7, which is no
    // known mode, falls back to windowed. The two sizes differ so that reading the wrong setting
    // shows.
    const struct {
        std::uint32_t mode;
        int width, height;
    } cases[] = {{0, 1280, 720}, {1, 1920, 1080}, {2, 1920, 1080}, {7, 1280, 720}};
    for (const auto& c : cases) {
        SetDisplaySettings(c.mode, Pack(1920, 1080), Pack(1280, 720));
        // The colon call passes the Display table and a string as extra arguments, and both must
        // be ignored. A failed size assert comes back from Run as text such as 1920x1080.
        EXPECT_EQ(Run("local w, h = Morvane.UI.Display.GetSize() assert(w == " + std::to_string(c.width) + " and h == " +
                      std::to_string(c.height) + ", w .. 'x' .. h)\n"
                      "local w2, h2 = Morvane.UI.Display:GetSize('ignored') assert(w2 == w and h2 == h)\n"
                      "assert(Morvane.UI.Display.GetWidth() == w and Morvane.UI.Display.GetHeight() == h)"),
                  "")
            << "screen mode " << c.mode;
    }
    // Both halves are unsigned 16-bit numbers.
    SetDisplaySettings(0, 0, Pack(0xFFFF, 0x8000));
    // Read as signed 16-bit numbers, these halves would come out as -1 and -32768.
    EXPECT_EQ(plugin_display::GetWidth(), 0xFFFF);
    EXPECT_EQ(plugin_display::GetHeight(), 0x8000);
}

TEST_F(DisplayFunctionsTest, thePointerComesFromTheInputManagerAndIsZeroWithoutOne)
{
    // m_input.exists starts out false. Counting the results with select tells two real zeros from
    // missing values.
    EXPECT_EQ(Run("local n = select('#', Morvane.UI.Display.GetMousePosition()) assert(n == 2, n)\n"
                  "local x, y = Morvane.UI.Display.GetMousePosition() assert(x == 0 and y == 0)\n"
                  "assert(Morvane.UI.Display.GetMouseX() == 0)"),
              "");
    m_input.exists = true;
    m_input.mouseX = 31;
    m_input.mouseY = 17;
    // Display has no metatable, so IsA must be a field of the table itself.
    EXPECT_EQ(Run("local x, y = Morvane.UI.Display.GetMousePosition() assert(x == 31 and y == 17)\n"
                  "assert(Morvane.UI.Display.GetMouseX() == 31 and Morvane.UI.Display.GetMouseY() == 17)\n"
                  "assert(getmetatable(Morvane.UI.Display) == nil and type(Morvane.UI.Display.IsA) == 'function')"),
              "");
}

// The two display settings' words, as the shell registers them: the tables Display reads its
// screen modes from.
TEST(DisplayOptionNames, theScreenModeAndScalingWordsConvertAsTheShellRegistersThem)
{
    std::uint32_t mode = 0, scaling = 0;
    const std::span<const RefString> modes = DisplayModeNames();
    const ValueNameList& scalings = DisplayScalingNames();
    ASSERT_EQ(modes.size(), 3u);
    ASSERT_EQ(scalings.Count(), 3u);
    Console::RegisterVariable(&mode, "DisplayTest.ScreenMode", "Selects windowed vs fullscreen vs fullscreen-windowed mode.",
                              nullptr, static_cast<std::uint32_t>(modes.size()), modes.data(), nullptr);
    Console::RegisterVariable(&scaling, "DisplayTest.FixedOutputScaling",
                              "How the display presents a low-resolution mode on a higher-resolution display.", nullptr,
                              scalings.Count(), scalings.Names(), nullptr);
    ConsoleEntry* modeEntry = nullptr;
    ConsoleEntry* scalingEntry = nullptr;
    ASSERT_TRUE(Console::FindVariable("DisplayTest.ScreenMode", modeEntry));
    ASSERT_TRUE(Console::FindVariable("DisplayTest.FixedOutputScaling", scalingEntry));
    ConsoleBoundVariable* modeVariable = modeEntry->AsBoundVariable();
    ConsoleBoundVariable* scalingVariable = scalingEntry->AsBoundVariable();
    ASSERT_NE(modeVariable, nullptr);
    ASSERT_NE(scalingVariable, nullptr);
    // Words match in any case and give their index in the list, while "2" and "0x1" are read as
    // numbers. The out-of-range "3" and "-1", and a word not in this list, all give 0.
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {{"fullscreen", 1}, {"FULLSCREENWINDOWED", 2}, {"Windowed", 0}, {"2", 2},
                 {"0x1", 1},        {"3", 0},                  {"-1", 0},      {"Stretched", 0}};
    for (const auto& c : cases) {
        // No case expects 7, so a result of 0 proves that the setter wrote it and did not leave
        // the old value.
        mode = 7;
        modeVariable->SetValueText(RefString(c.text));
        EXPECT_EQ(mode, c.value) << c.text;
    }
    RefString text;
    // Writing the bound variable directly is enough, since GetValueText reads it at the time of
    // the call; index 1 gives "Centered".
    scaling = 1;
    scalingVariable->GetValueText(text);
    EXPECT_STREQ(text.CStr(), "Centered");
    // With three names, 7 has no word and is shown as digits.
    scaling = 7;
    scalingVariable->GetValueText(text);
    EXPECT_STREQ(text.CStr(), "7");
    mode = 2;
    modeVariable->GetValueText(text);
    EXPECT_STREQ(text.CStr(), "FullScreenWindowed");
    // Both entries point at locals of this test, so they have to leave the console before it
    // returns.
    Console::UnregisterVariable("DisplayTest.ScreenMode");
    Console::UnregisterVariable("DisplayTest.FixedOutputScaling");
}
