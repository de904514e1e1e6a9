/*
 * Exercises the table of console variables bound to the members of a WorldRenderOptionValues, and
 * the two commands registered with the world renderer's options. Registration puts a default or an
 * already waiting preference into each checked member, and from then on the console writes to that
 * member directly. The values must therefore outlive the registration, which is why the tests that
 * register them unregister before their locals go. Console entries and the renderer instance are
 * shared by the whole process, so the fixture resets the console after each test.
 */
#include "engine/client/reziruza/worldrender/WorldRenderOptions.h"

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"

namespace {

class WorldRenderOptionsTest : public ::testing::Test {
protected:
    ~WorldRenderOptionsTest() override { Console::ResetForTesting(); }
};

TEST_F(WorldRenderOptionsTest, theTableRegistersInOrderWithItsDefaults)
{
    WorldRenderOptionValues values;
    // Both members start away from their defaults, so the checks below show that registration
    // wrote them: DrawSky goes from false to true and the boost from 3 to 0.
    values.DrawSky = false;
    values.AmbientLightBoost = 3.0f;
    RegisterWorldRenderOptions(values, nullptr);
    EXPECT_STREQ(kWorldRenderOptions.front().name, "WorldRender.AllowMultiPassShadows");
    EXPECT_STREQ(kWorldRenderOptions.back().name, "WorldRender.CrowdQualityPlayerCountOverride");
    EXPECT_STREQ(kWorldRenderOptions[16].name, "WorldRender.DrawPathLinkVisualization");
    EXPECT_TRUE(kWorldRenderOptions[16].processWide);
    for (const WorldRenderOption& option : kWorldRenderOptions) {
        ConsoleEntry* entry = nullptr;
        EXPECT_TRUE(Console::FindVariable(RefString(option.name), entry) && entry != nullptr) << option.name;
    }
    EXPECT_TRUE(values.DrawSky);
    EXPECT_FALSE(values.AllowOutdoorMultiPassShadows);
    EXPECT_EQ(values.AmbientLightBoost, 0.0f);
    UnregisterWorldRenderOptions();
    ConsoleEntry* entry = nullptr;
    // Passes when the lookup fails or when it yields a null entry; either counts as not
    // registered.
    EXPECT_FALSE(Console::FindVariable(RefString("WorldRender.DrawSky"), entry) && entry != nullptr);
}

TEST_F(WorldRenderOptionsTest, aValueWaitingBeforeRegistrationReplacesTheDefault)
{
    // No variable of this name exists yet, so the console has to hold the text until registration,
    // where "55" then arrives as the number 55.
    Console::ApplyPreference(RefString("WorldRender.DrawLandscape"), RefString("false"));
    Console::ApplyPreference(RefString("WorldRender.CrowdQualityPlayerCountOverride"), RefString("55"));
    WorldRenderOptionValues values;
    RegisterWorldRenderOptions(values, nullptr);
    EXPECT_FALSE(values.DrawLandscape);
    EXPECT_EQ(values.CrowdQualityPlayerCountOverride, 55u);
    // The console writes straight into the bound member.
    Console::ApplyPreference(RefString("WorldRender.AmbientLightBoost"), RefString("0.25"));
    EXPECT_EQ(values.AmbientLightBoost, 0.25f);
    UnregisterWorldRenderOptions();
}

TEST_F(WorldRenderOptionsTest, listMaterialsDoesNothingAndFails)
{
    ConsoleArgumentList args;
    args.Add(RefString("0x5000000000000001"));
    EXPECT_FALSE(ListMaterialsCommand(args));
    WorldRenderOptionValues values;
    RegisterWorldRenderOptions(values, nullptr);
    ConsoleEntry* entry = nullptr;
    EXPECT_TRUE(Console::FindCommand(RefString(kListMaterialsCommand), entry) && entry != nullptr);
    UnregisterWorldRenderOptions();
}

TEST_F(WorldRenderOptionsTest, theWeatherOverrideTakesLowerCasedWordsAndIgnoresUnknownOnes)
{
    WorldRenderer* renderer = nullptr;
    // The constructor publishes the new renderer as the instance, so one left alive by an earlier
    // test would make the checks below meaningless.
    ASSERT_EQ(WorldRenderer::GetInstance(), nullptr);
    {
        auto* made = new WorldRenderer();
        renderer = made;
    }
    ASSERT_EQ(WorldRenderer::GetInstance(), renderer);
    Console::ExecuteCommand(RefString("WorldRender.OverrideWeather RAIN"));
    EXPECT_EQ(renderer->GetWeatherOverride(), 1u);
    // An unknown word keeps the override set before it: 1 from RAIN stays 1.
    Console::ExecuteCommand(RefString("WorldRender.OverrideWeather hail"));
    EXPECT_EQ(renderer->GetWeatherOverride(), 1u);
    Console::ExecuteCommand(RefString("WorldRender.OverrideWeather Snow"));
    EXPECT_EQ(renderer->GetWeatherOverride(), 2u);
    Console::ExecuteCommand(RefString("WorldRender.OverrideWeather none"));
    // "none" is an override whose value is 0, while "off" ends overriding; the value alone cannot
    // tell them apart.
    EXPECT_TRUE(renderer->IsWeatherOverridden());
    EXPECT_EQ(renderer->GetWeatherOverride(), 0u);
    Console::ExecuteCommand(RefString("WorldRender.OverrideWeather off"));
    EXPECT_FALSE(renderer->IsWeatherOverridden());
    renderer->Release();
    EXPECT_EQ(WorldRenderer::GetInstance(), nullptr);
    // The command stays; without a renderer it does nothing.
    ConsoleEntry* entry = nullptr;
    EXPECT_TRUE(Console::FindCommand(RefString(kOverrideWeatherCommand), entry) && entry != nullptr);
    Console::ExecuteCommand(RefString("WorldRender.OverrideWeather rain"));
}

} // namespace
