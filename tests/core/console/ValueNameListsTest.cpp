/*
 * Feeds the predefined option name lists through console variables to see which number a name
 * stores and which text a number prints, then compares the size and end names of a table of lists.
 * Each variable is registered under the same name, so the fixture resets the console before and
 * after every test.
 */
#include "core/console/ValueNameLists.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "core/console/ConsoleBuiltinCommands.h"

namespace {

class ValueNameLists : public ::testing::Test {
protected:
    ValueNameLists() { Console::ResetForTesting(); }
    ~ValueNameLists() override { Console::ResetForTesting(); }

    ConsoleBoundVariable* Register(std::uint32_t* storage, const ValueNameList& names)
    {
        // No values array is passed, so the stored number is the position of the name in the list.
        // The console works on the caller's storage, which must stay alive while the variable is
        // used.
        Console::RegisterVariable(storage, ConsoleValueType::UInt32, "Option.Value", "", nullptr, names.Count(),
                                  names.Names());
        ConsoleEntry* entry = nullptr;
        EXPECT_TRUE(Console::FindVariable("Option.Value", entry));
        return entry->AsBoundVariable();
    }
    static std::string Text(const ConsoleValue* value)
    {
        RefString text;
        value->GetValueText(text);
        return text.CStr();
    }
};

TEST_F(ValueNameLists, graphicsCoreTakesNamesInAnyCaseAndFallsBackToTheFirst)
{
    std::uint32_t core = 0;
    ConsoleBoundVariable* variable = Register(&core, GraphicsCoreNames());
    EXPECT_TRUE(variable->SetValueText("opengl"));
    EXPECT_EQ(core, 3u);
    // "Vulkan" is not in this list, so the set succeeds with position 0, which reads back as D3D9.
    // Starting from 3 makes the change visible.
    EXPECT_TRUE(variable->SetValueText("Vulkan"));
    EXPECT_EQ(core, 0u);
    EXPECT_EQ(Text(variable), "D3D9");
}

TEST_F(ValueNameLists, aspectRatioShowsNamesInRangeAndNumbersBeyond)
{
    std::uint32_t aspect = 4;
    ConsoleBoundVariable* variable = Register(&aspect, AspectRatioNames());
    EXPECT_EQ(Text(variable), "16x10");
    aspect = 5;
    EXPECT_EQ(Text(variable), "5");
}

TEST_F(ValueNameLists, focusBehaviourTakesAQuotedNameFromACommandLine)
{
    // Nothing below uses the object until it is let go through Release, not delete; it has to
    // exist while the command line runs.
    auto* builtins = new ConsoleBuiltinCommands();
    std::uint32_t focus = 0;
    Register(&focus, FocusBehaviorNames());
    // The quotes hold the two words together as one argument, which then matches position 1
    // regardless of case.
    Console::ExecuteCommand("Set Option.Value \"mUTE sOUND\"");
    EXPECT_EQ(focus, 1u);
    builtins->Release();
}

TEST_F(ValueNameLists, everyListHasItsNamesInOrder)
{
    const struct {
        const ValueNameList& list;
        std::uint32_t count;
        const char* first;
        const char* last;
    } cases[] = {
        {DisplayScalingNames(), 3, "Default", "Stretched"},
        {CoolerRunningNames(), 5, "VeryLow", "VeryHigh"},
        {GraphicsCoreNames(), 4, "D3D9", "OpenGL"},
        {TextureFilteringNames(), 5, "Bilinear", "Anisotropic"},
        {StencilShadowNames(), 6, "Disabled", "UltraHigh"},
        {TextureDetailNames(), 5, "VeryLow", "VeryHigh"},
        {MaterialDetailNames(), 2, "Low", "High"},
        {ModelDetailNames(), 5, "Low", "UltraHigh"},
        {ReflectionNames(), 5, "Disabled", "UltraHigh"},
        {ShorelineNames(), 3, "Disabled", "High"},
        {ObjectDrawDistanceNames(), 5, "Low", "UltraHigh"},
        {LandscapeDistanceNames(), 5, "VeryLow", "VeryHigh"},
        {StaticShadowNames(), 4, "Disabled", "High"},
        {LandscapeLightingNames(), 3, "Low", "VeryHigh"},
        {FrillDistanceNames(), 6, "Disabled", "UltraHigh"},
        {AspectRatioNames(), 5, "Auto", "16x10"},
        {AtmosphericDetailNames(), 3, "Low", "High"},
        {BlurQualityNames(), 3, "Low", "High"},
        {WaterInteractionNames(), 4, "Disabled", "High"},
        {SoundProviderNames(), 2, "DirectMusic", "OpenAL"},
        {FocusBehaviorNames(), 3, "Disable Sound", "Persist Sound"},
        {ResourceKindAbbreviations(), 8, "??", "Sh"},
    };
    for (const auto& c : cases) {
        // A wrong count ends the test before count - 1 is used as an index. The first name is
        // printed to identify the row.
        ASSERT_EQ(c.list.Count(), c.count) << c.first;
        EXPECT_STREQ(c.list[0].CStr(), c.first);
        EXPECT_STREQ(c.list[c.count - 1].CStr(), c.last);
    }
}

} // namespace
