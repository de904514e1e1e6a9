/*
 * Checks how the environment's light, fog and weather are worked out in three stages: built from
 * the sky's input and the overrides, blended from two states by a fraction, and moved towards a
 * target over time. Building returns a new state, while Blend writes into the state it is called
 * on and Step into the current state passed to it. The transition also keeps its running flag and
 * duration between steps, so in its test the times rise and each expectation rests on the steps
 * before it.
 */
#include "engine/client/reziruza/worldrender/EnvironmentState.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A state with light, fog and full rain all on. Tests vary the intensity and direction, or switch
// single fields off afterwards, to see which end a blended value came from.
EnvironmentState Lit(float intensity, const Vec3& direction)
{
    EnvironmentState s;
    s.directLight = true;
    s.lightIntensity = intensity;
    s.lightDirection = direction;
    s.lightColour = {1.0f, 0.5f, 0.25f, 1.0f};
    s.fogOn = true;
    s.fogNear = 10.0f;
    s.fogFar = 100.0f;
    s.rain = 1.0f;
    return s;
}

TEST(EnvironmentStateBlend, fractionsWithinTheToleranceOfAnEndReturnThatEndExactly)
{
    const EnvironmentState a = Lit(0.3f, {1, 0, 0});
    EnvironmentState b = Lit(0.9f, {0, 1, 0});
    b.rain = 0.0f;
    EnvironmentState out;
    // A plain mix would give 0.3 + 0.6 * 0.0001 = 0.30006 here, so the exact comparisons pass only
    // if the end is taken over whole.
    out.Blend(a, b, 0.0001f);
    EXPECT_EQ(out.lightIntensity, 0.3f);
    EXPECT_EQ(out.rain, 1.0f);
    out.Blend(a, b, 0.9999f);
    EXPECT_EQ(out.lightIntensity, 0.9f);
    EXPECT_EQ(out.rain, 0.0f);
    out.Blend(a, b, 0.5f);
    EXPECT_FLOAT_EQ(out.lightIntensity, 0.6f);
    // Halfway between the x and y axes the plain mix is (0.5, 0.5, 0), which is shorter than one.
    // The direction is brought back to unit length, making each part the root of one half.
    EXPECT_NEAR(out.lightDirection.x, std::sqrt(0.5f), 1e-6f);
}

TEST(EnvironmentStateBlend, twoStatesWithoutDirectLightGiveBlackLightStraightDown)
{
    EnvironmentState a, b, out;
    // Both ends are made white so that the black result must come from the blend and not from the
    // inputs.
    a.lightColour = b.lightColour = {1, 1, 1, 1};
    out.Blend(a, b, 0.5f);
    EXPECT_FALSE(out.directLight);
    EXPECT_EQ(out.lightDirection.z, -1.0f);
    EXPECT_EQ(out.lightColour, kEnvBlack);
    EXPECT_EQ(out.lightIntensity, 0.0f);
}

TEST(EnvironmentStateBlend, anEndWithoutFogLendsTheOtherColourAnd999To1000)
{
    EnvironmentState fog = Lit(1.0f, {0, 0, -1});
    fog.fogColour = {0.2f, 0.4f, 0.6f, 1.0f};
    // Left at its defaults, this end has neither fog nor direct light, so one blend covers both
    // kinds of missing end.
    EnvironmentState clear;
    EnvironmentState out;
    out.Blend(fog, clear, 0.5f);
    EXPECT_TRUE(out.fogOn);
    // The fog colour is taken unmixed from the end that has fog, whereas the distances are mixed:
    // near becomes 504.5 and far 550.
    EXPECT_FLOAT_EQ(out.fogColour[1], 0.4f);
    EXPECT_FLOAT_EQ(out.fogNear, (10.0f + 999.0f) / 2);
    EXPECT_FLOAT_EQ(out.fogFar, (100.0f + 1000.0f) / 2);
    // The light comes from the end that has it, its colour fading with the other end's black.
    EXPECT_FLOAT_EQ(out.lightIntensity, 1.0f);
    EXPECT_FLOAT_EQ(out.lightColour[0], 0.5f);
}

struct FogCase {
    float skyNear, skyFar;
    bool farOverride;
    float overrideFar;
    float near, far;
};

TEST(EnvironmentStateBuild, fogDistancesAreLimitedAsTheSkyAndTheOverridesGiveThem)
{
    // The last row has near beyond far: far stays at 50 and near is pulled down to 30, which
    // leaves 20 between them. In the row above, far is raised from 10 to 20 and near remains 0.
    const FogCase cases[] = {
        {0.0f, 50000.0f, false, 0.0f, 0.0f, 10000.0f},  // the sky's far is limited to 10,000
        {0.0f, 500.0f, true, 50000.0f, 0.0f, 50000.0f}, // an override is not
        {0.0f, 10.0f, false, 0.0f, 0.0f, 20.0f},        // far at least 20
        {100.0f, 50.0f, false, 0.0f, 30.0f, 50.0f},
    };
    for (const FogCase& c : cases) {
        SkyEnvironmentInput sky;
        sky.fogMode = 1;
        sky.fogNear = c.skyNear;
        sky.fogFar = c.skyFar;
        EnvironmentOverrides overrides;
        overrides.fogFar = c.farOverride;
        overrides.fogFarValue = c.overrideFar;
        const EnvironmentState s = BuildEnvironmentState(sky, overrides, true, true);
        EXPECT_TRUE(s.fogOn);
        EXPECT_FLOAT_EQ(s.fogFar, c.far) << c.skyFar;
        EXPECT_FLOAT_EQ(s.fogNear, c.near) << c.skyNear;
    }
}

TEST(EnvironmentStateBuild, theWeatherOverrideOfKindTwoGivesSnowAndNoWindWhateverTheSkySays)
{
    SkyEnvironmentInput sky;
    sky.rain = 0.8f;
    sky.snow = 0.1f;
    sky.windX = 3.0f;
    EnvironmentOverrides overrides;
    // This flag makes the kind count at all. That is why kind 0 further down clears the weather
    // instead of falling back to the sky.
    overrides.weatherOverride = true;
    overrides.weatherKind = 2;
    const EnvironmentState s = BuildEnvironmentState(sky, overrides, false, true);
    EXPECT_EQ(s.rain, 0.0f);
    EXPECT_EQ(s.snow, 1.0f);
    EXPECT_EQ(s.wind.x, 0.0f);
    // "none" is an override too: no weather whatever the sky says.
    overrides.weatherKind = 0;
    const EnvironmentState none = BuildEnvironmentState(sky, overrides, false, true);
    EXPECT_EQ(none.rain, 0.0f);
    EXPECT_EQ(none.snow, 0.0f);
    // Without the override the sky's curves pass, clamped.
    sky.snow = 5.0f;
    sky.rain = 1.5f;
    const EnvironmentState plain = BuildEnvironmentState(sky, EnvironmentOverrides(), false, true);
    // The limits differ: snow is cut from 5 to 2 but rain from 1.5 to 1. The wind of 3 passes
    // unchanged.
    EXPECT_EQ(plain.snow, 2.0f);
    EXPECT_EQ(plain.rain, 1.0f);
    EXPECT_EQ(plain.wind.x, 3.0f);
}

TEST(EnvironmentStateBuild, theSkyTintIsDimmedAndTheDirectLightNeedsColourAndIntensity)
{
    SkyEnvironmentInput sky;
    sky.tint = {1.0f, 0.5f, 0.0f, 0.7f};
    sky.lightIntensity = 1.0f;
    EnvironmentState s = BuildEnvironmentState(sky, EnvironmentOverrides(), false, true);
    // The dimming takes the colour from 1 to 0.85 but leaves the fourth component at its 0.7.
    EXPECT_FLOAT_EQ(s.skyTint[0], 0.85f);
    EXPECT_FLOAT_EQ(s.skyTint[3], 0.7f);
    EXPECT_TRUE(s.directLight);
    sky.lightColour = kEnvBlack;
    EXPECT_FALSE(BuildEnvironmentState(sky, EnvironmentOverrides(), false, true).directLight);
    // White is put back first, so that the light object is the sole reason for the missing direct
    // light in the next check.
    sky.lightColour = kEnvWhite;
    sky.lightObject = 0x25000001u; // a light object of its own
    EXPECT_FALSE(BuildEnvironmentState(sky, EnvironmentOverrides(), false, true).directLight);
    // Distance fog off: no fog whatever the sky says.
    sky.fogMode = 1;
    EXPECT_FALSE(BuildEnvironmentState(sky, EnvironmentOverrides(), false, false).fogOn);
}

TEST(EnvironmentTransition, turningBackAfterOneSecondTakesOneSecond)
{
    EnvironmentTransition transition;
    EnvironmentState current;
    const EnvironmentState lit = Lit(1.0f, {0, 0, -1});
    const EnvironmentState dark;
    // Current and target are both default states, so there is nothing to change and no transition
    // starts.
    transition.Step(current, dark, false, 0.0);
    EXPECT_FALSE(transition.IsRunning());
    transition.Step(current, lit, false, 10.0);
    EXPECT_TRUE(transition.IsRunning());
    EXPECT_DOUBLE_EQ(transition.GetDuration(), 5.0);
    // One of the five seconds has passed, so the way back is given that one second rather than a
    // full five. It starts at 11.0 and is therefore still running at 11.5 and finished at 12.0.
    transition.Step(current, dark, false, 11.0);
    EXPECT_DOUBLE_EQ(transition.GetDuration(), 1.0);
    transition.Step(current, dark, false, 11.5);
    EXPECT_TRUE(transition.IsRunning());
    transition.Step(current, dark, false, 12.0);
    EXPECT_FALSE(transition.IsRunning());
    EXPECT_EQ(current.lightIntensity, 0.0f);
    // Force jumps at once.
    transition.Step(current, lit, true, 13.0);
    EXPECT_FALSE(transition.IsRunning());
    EXPECT_EQ(current.lightIntensity, 1.0f);
}

} // namespace
