/*
 * Tests how render options are registered with the console, set by name, number or preset, matched
 * back to a quality level and chosen by hardware detection. RegisterRenderCommands makes the
 * options available, SetGraphicsQuality writes a whole preset, and CurrentQualityLevel compares
 * the options with the presets and gives 0 when none fits. Saved preferences, the available
 * content and the safe mode are set before registration, which takes them into account. Texture
 * memory in the null device's configuration likewise has to be set before the engine starts.
 * Detection reports its chosen level to the neighbours, where the tests read it.
 */
#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "core/console/ConsoleBuiltinCommands.h"

using namespace rendertest;
using platform::d9::GetNullConfig;

namespace {

class RenderOptionsFixture : public RenderFixture {
protected:
    RenderOptionsFixture() : m_builtins(new ConsoleBuiltinCommands()) {}
    // The derived destructor runs before the base one, so the built-in commands are released while
    // the base fixture still stands.
    ~RenderOptionsFixture() override { m_builtins->Release(); }
    ConsoleBuiltinCommands* m_builtins;

    static std::string Text(const char* name)
    {
        RefString text;
        Console::GetVariableText(RefString(name), false, text);
        return text.CStr();
    }
    static bool Run(const char* line)
    {
        ConsoleArgumentList args;
        Console::SplitCommandLine(RefString(line), args);
        ConsoleEntry* entry = nullptr;
        return Console::FindCommand(RefString(args[0].CStr()), entry) && entry != nullptr;
    }
    static std::string LastOutput(std::size_t characters)
    {
        const std::string all = Console::GetHistory().CStr();
        return all.size() > characters ? all.substr(all.size() - characters) : all;
    }
};

TEST_F(RenderOptionsFixture, registrationShouldOfferEveryOptionWithItsValueNames)
{
    RegisterRenderCommands();
    EXPECT_EQ(RenderOptionCount(), 55u);
    struct Case {
        const char* name;
        const char* first;
    } cases[] = {{"Render.GraphicsCore", "D3D9"},       {"Render.TextureFiltering", "Bilinear"},
                 {"Render.StencilShadows", "Disabled"}, {"Render.TextureDetail", "VeryLow"},
                 {"Render.MaterialDetail", "Low"},      {"Render.AspectRatio", "Auto"}};
    // A name's position in the list is the option's numeric value, so the first name belongs to
    // value 0. Reordering a list would change the meaning of stored numbers.
    for (const Case& c : cases) {
        std::vector<RefString> names;
        ASSERT_TRUE(Console::GetVariableValueNames(RefString(c.name), names)) << c.name;
        EXPECT_EQ(std::string(names.at(0).CStr()), c.first) << c.name;
    }
    std::vector<RefString> shore;
    Console::GetVariableValueNames(RefString("Render.LandscapeShoreEffects"), shore);
    EXPECT_EQ(std::string(shore.at(2).CStr()), "High");
    std::vector<RefString> reflections;
    Console::GetVariableValueNames(RefString("Render.SurfaceReflections"), reflections);
    EXPECT_EQ(std::string(reflections.at(2).CStr()), "High");
    // Names and numbers both set an option.
    Console::ExecuteCommand(RefString("set Render.TextureFiltering VerySharp"));
    // VerySharp is the fourth name, hence 3.
    EXPECT_EQ(RenderOptions().TextureFiltering, 3u);
    Console::ExecuteCommand(RefString("set Render.ModelDetail 4"));
    EXPECT_EQ(RenderOptions().ModelDetail, 4u);
    // The adapter options can no longer be changed, but keep their value for the preferences.
    ConsoleEntry* entry = nullptr;
    EXPECT_FALSE(Console::FindVariable(RefString("Render.DisplayAdapter"), entry) && entry != nullptr &&
                 entry->AsBoundVariable() != nullptr);
    UnregisterRenderCommands();
    // Commands must be gone after unregistering. The lookup counts as failed if it returns false
    // or leaves no entry.
    EXPECT_FALSE(Console::FindCommand(RefString("SetGraphicsQuality"), entry) && entry != nullptr);
}

TEST_F(RenderOptionsFixture, withoutVeryHighContentTextureDetailShouldOfferFourNamesAndPresetsStayHigh)
{
    // Both the missing content and the saved preference have to be in place before registration,
    // which limits the names and the value.
    neighbours.veryHighContent = false;
    Console::ApplyPreference(RefString("Render.TextureDetail"), RefString("VeryHigh"));
    RegisterRenderCommands();
    std::vector<RefString> names;
    ASSERT_TRUE(Console::GetVariableValueNames(RefString("Render.TextureDetail"), names));
    EXPECT_EQ(names.size(), 4u);
    // Four names allow the values 0 to 3, so the saved VeryHigh, which is 4, comes down to 3.
    EXPECT_EQ(RenderOptions().TextureDetail, 3u);
    SetGraphicsQuality(6);
    EXPECT_EQ(RenderOptions().TextureDetail, 3u);
    // Preset 6 normally wants texture detail 4. The match has to allow for the same limit, or
    // level 6 could never be recognised on this content.
    EXPECT_EQ(MatchGraphicsQualityLevel(), 6);
}

TEST_F(RenderOptionsFixture, presetsShouldApplyAndMatchTheirLevel)
{
    RegisterRenderCommands();
    // A round trip over the six presets: each must be told apart from the others, since two
    // presets with equal options would match the wrong level.
    for (int level = 1; level <= 6; ++level) {
        SetGraphicsQuality(level);
        EXPECT_EQ(MatchGraphicsQualityLevel(), level) << level;
        EXPECT_EQ(CurrentQualityLevel(), level) << level;
    }
    // The loop ended on level 6, so these are the values of the highest preset.
    EXPECT_EQ(RenderOptions().TextureDetail, 4u);
    EXPECT_EQ(RenderOptions().AnisotropicQuality, 16);
    SetGraphicsQuality(1);
    EXPECT_EQ(RenderOptions().ObjectDrawDistance, 1u);
    EXPECT_FALSE(RenderOptions().BlobShadows);
}

TEST_F(RenderOptionsFixture, memoryUsageShouldMatchWithinATenth)
{
    RegisterRenderCommands();
    SetGraphicsQuality(4);
    // The memory option is compared with a tolerance: 0.45 is too far from preset 4 and gives 0,
    // while 0.35 still counts as level 4.
    SetRenderOption("Render.MemoryUsage", 0.45f);
    EXPECT_EQ(CurrentQualityLevel(), 0);
    SetRenderOption("Render.MemoryUsage", 0.35f);
    EXPECT_EQ(CurrentQualityLevel(), 4);
    SetGraphicsQuality(1);
    // Options such as anisotropy get no such tolerance, so one differing value is enough to lose
    // the level.
    SetRenderOption("Render.AnisotropicQuality", std::int32_t{8});
    EXPECT_EQ(CurrentQualityLevel(), 0);
}

TEST_F(RenderOptionsFixture, theSetGraphicsQualityCommandShouldAcceptOneToSixWithABasePrefix)
{
    RegisterRenderCommands();
    SetGraphicsQuality(2);
    const RenderOptionValues before = RenderOptions();
    // Above the range, below it and not a number: each line must leave the options as they were,
    // with level 2 still matching.
    for (const char* line : {"SetGraphicsQuality 7", "SetGraphicsQuality 0", "SetGraphicsQuality foo"}) {
        Console::ExecuteCommand(RefString(line));
        EXPECT_EQ(RenderOptions().ModelDetail, before.ModelDetail) << line;
        EXPECT_EQ(CurrentQualityLevel(), 2) << line;
    }
    // The argument may carry a base prefix, so 0x6 is read as 6.
    Console::ExecuteCommand(RefString("SetGraphicsQuality 0x6"));
    EXPECT_EQ(CurrentQualityLevel(), 6);
    EXPECT_EQ(RenderOptions().ModelDetail, 4u);
    // One option off the preset is enough for the command without an argument to print level 0.
    Console::ExecuteCommand(RefString("set Render.ModelDetail Low"));
    Console::ExecuteCommand(RefString("SetGraphicsQuality"));
    EXPECT_NE(std::string(Console::GetHistory().CStr()).find("Current graphics quality level: 0\n"), std::string::npos);
}

TEST_F(RenderOptionsFixture, theFilterFlagShouldRiseOnlyForFilteringOptions)
{
    RegisterRenderCommands();
    // The accessor returns a reference, so the flag can be lowered here. Whatever raised it
    // earlier then can't hide the result of the two sets below.
    TextureFilterChangedFlag() = false;
    SetRenderOption("Render.ModelDetail", std::uint32_t{1});
    EXPECT_FALSE(TextureFilterChangedFlag());
    SetRenderOption("Render.TextureFiltering", std::uint32_t{2});
    EXPECT_TRUE(TextureFilterChangedFlag());
}

TEST_F(RenderOptionsFixture, theSafeOptionShouldApplyPreset3AndNeutralSettings)
{
    // The mode has to be requested before registration, which applies it over the two saved
    // preferences set next.
    SetGraphicsSafeMode();
    Console::ApplyPreference(RefString("Render.Gamma"), RefString("1.7"));
    Console::ApplyPreference(RefString("Render.GraphicsCore"), RefString("OpenGL"));
    RegisterRenderCommands();
    EXPECT_EQ(CurrentQualityLevel(), 3);
    EXPECT_FLOAT_EQ(RenderOptions().Gamma, 1.0f);
    // 0 is D3D9, the first name of this option, so the saved OpenGL is overruled.
    EXPECT_EQ(RenderOptions().GraphicsCore, 0u);
    EXPECT_FALSE(RenderOptions().MeshCombining);
    // Registration uses the request up, so it counts for one registration only.
    EXPECT_FALSE(SafeGraphicsFlag());
}

struct OptionListener final : RenderOptionListener {
    void OnRenderOptionChanged(const RefString& name) override { names.push_back(name.CStr()); }
    std::vector<std::string> names;
};

TEST_F(RenderOptionsFixture, listenersShouldHearQualityOptionsUntilRemoved)
{
    ASSERT_TRUE(CreateGraphicsCore(GraphicsCoreStartup{}));
    OptionListener listener;
    EXPECT_FALSE(AddRenderOptionListener(nullptr));
    EXPECT_TRUE(AddRenderOptionListener(&listener));
    SetRenderOption("Render.FrillDistance", std::uint32_t{1});
    // The name is reported during the set itself, without a separate step to apply changes.
    EXPECT_EQ(listener.names, std::vector<std::string>{"Render.FrillDistance"});
    RemoveRenderOptionListener(&listener);
    RemoveRenderOptionListener(&listener); // not in the list: nothing
    SetRenderOption("Render.FrillDistance", std::uint32_t{2});
    EXPECT_EQ(listener.names.size(), 1u);
}

// ---------------------------------------------------------------- detection

TEST_F(RenderOptionsFixture, detectionWithoutACoreShouldApplyPreset5)
{
    RegisterRenderCommands();
    DetectGraphicsQuality();
    // With no core there is no hardware to ask, so detection falls back to a fixed level and still
    // announces it.
    EXPECT_EQ(CurrentQualityLevel(), 5);
    EXPECT_EQ(neighbours.notices, std::vector<int>{5});
}

TEST_F(RenderOptionsFixture, extraProcessorsShouldAddAThirdThenASixthOfTheClock)
{
    GetNullConfig().availableTextureMemory = 512u << 20;
    ASSERT_TRUE(StartEngine());
    neighbours.cyclesPerMs = 2000.0 * 1000.0; // 2000 MHz
    // The sum is 2000 + 666 + 333 + 166 = 3165: the second processor adds a third of the clock and
    // each further one half of the share before it, in whole MHz.
    neighbours.processors = 4;                // 3165 MHz: level 5
    DetectGraphicsQuality();
    EXPECT_EQ(neighbours.notices.back(), 5);
    neighbours.processors = 1; // 2000 MHz: level 3
    DetectGraphicsQuality();
    EXPECT_EQ(neighbours.notices.back(), 3);
}

TEST_F(RenderOptionsFixture, aLowFillRateShouldLowerTheHardwareClass)
{
    // 512 MiB, set before the start, so that texture memory doesn't hold the class down and the
    // fill rate alone decides the difference.
    GetNullConfig().availableTextureMemory = 512u << 20;
    ASSERT_TRUE(StartEngine());
    SetRenderOption("Render.MeasuredFillRate", 150.0f); // class 6 → 3
    DetectGraphicsQuality();
    EXPECT_EQ(neighbours.notices.back(), 3);
    SetRenderOption("Render.MeasuredFillRate", 0.0f); // never measured: class stays
    DetectGraphicsQuality();
    // The hardware class is not the level itself: class 6 ends at level 5 here.
    EXPECT_EQ(neighbours.notices.back(), 5);
}

TEST_F(RenderOptionsFixture, meshCombiningShouldNeedAnInitialisedDisplayAnd256MiB)
{
    neighbours.displayInitialized = true;
    ASSERT_TRUE(StartEngine());
    SetGraphicsQuality(0);
    // The null device reports its texture memory less the back buffers: below 256 MiB.
    EXPECT_FALSE(RenderOptions().MeshCombining);
    // The engine is started afresh to pick up the new memory size, and the neighbours are
    // installed again before that start.
    ShutdownRenderEngine();
    SetRenderNeighbours(&neighbours);
    // 300 MiB leaves room for the back buffers to be taken off and still reach 256 MiB.
    GetNullConfig().availableTextureMemory = 300u << 20;
    ASSERT_TRUE(StartEngine());
    // Level 0 is refused by the console command, but the function takes it.
    SetGraphicsQuality(0);
    EXPECT_TRUE(RenderOptions().MeshCombining);
}

TEST_F(RenderOptionsFixture, makePixWinFriendlyShouldTurnPostEffectsOff)
{
    RegisterRenderCommands();
    Console::ExecuteCommand(RefString("MakePixWinFriendly"));
    EXPECT_FALSE(RenderOptions().VideoPostEffects);
}

} // namespace
