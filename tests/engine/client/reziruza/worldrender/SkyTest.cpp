#include "engine/client/reziruza/worldrender/Sky.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/client/reziruza/WorldTestSupport.h"
#include "engine/client/sky/SkyDescription.h"

namespace {

class FakeSkyData final : public SkyDataSource {
public:
    bool GetClock(double& now, float& timeOfDay, double& secondsLeft) override
    {
        now = clock;
        timeOfDay = 0.5f;
        secondsLeft = 100.0;
        return hasClock;
    }
    DID ResolveDescriptor(std::uint32_t skySet, std::uint32_t areaKey) override
    {
        ++lookups;
        return skySet != 0 && areaKey != 0 ? 0x13000000u + areaKey : InvalidDID;
    }
    SkyDescription* LoadDescriptor(DID) override
    {
        if (descriptor != nullptr) descriptor->AddRef();
        return descriptor;
    }
    bool GetIntervals(std::uint32_t, double&, double&) override { return false; }
    bool hasClock = false;
    double clock = 0.0;
    int lookups = 0;
    SkyDescription* descriptor = nullptr;
};

Position View()
{
    Position p;
    p.SetOutside(1, 5, 5, 0);
    return p;
}

// The current sky gives rain 1, the previous one rain 0: the blend shows the weight.
struct RainByOrder {
    EnvironmentState operator()(const SkyEnvironmentInput&)
    {
        EnvironmentState s;
        s.rain = calls++ % 2 == 0 ? 1.0f : 0.0f;
        return s;
    }
    int calls = 0;
};

float SlotFrame(SkySlot& slot, double now, bool immediate = false)
{
    EnvironmentState out;
    RainByOrder build;
    slot.Update(View(), immediate, now, out, build);
    return out.rain;
}

TEST(SkySlot, withBothDurationsZeroTheCrossFadeLastsEightSecondsAlongASine)
{
    FakeSkyData data;
    SkySlot slot(&data, nullptr, 2);
    EXPECT_FLOAT_EQ(SlotFrame(slot, 0.0), 1.0f);
    slot.requestedKey = 3;
    SlotFrame(slot, 10.0);
    ASSERT_TRUE(slot.IsFading());
    EXPECT_EQ(slot.currentKey, 3u);
    EXPECT_EQ(slot.previousKey, 2u);
    EXPECT_DOUBLE_EQ(slot.GetFadeDuration(), 8.0);
    EXPECT_NEAR(SlotFrame(slot, 12.0), std::sin(-3.14159265 / 4) * 0.5 + 0.5, 1e-5);
    EXPECT_NEAR(SlotFrame(slot, 14.0), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(SlotFrame(slot, 18.0), 1.0f);
    EXPECT_FALSE(slot.IsFading());
    EXPECT_EQ(slot.GetPrevious(), nullptr);
}

TEST(SkySlot, aKeyChangeDuringAFadeWaitsForItsEnd)
{
    FakeSkyData data;
    SkySlot slot(&data, nullptr, 2);
    slot.requestedKey = 3;
    SlotFrame(slot, 0.0);
    slot.requestedKey = 4;
    SlotFrame(slot, 1.0);
    EXPECT_EQ(slot.currentKey, 3u);
    SlotFrame(slot, 8.0); // the first fade ends
    EXPECT_FALSE(slot.IsFading());
    SlotFrame(slot, 8.5);
    EXPECT_TRUE(slot.IsFading());
    EXPECT_EQ(slot.currentKey, 4u);
    EXPECT_EQ(slot.previousKey, 3u);
}

TEST(SkySlot, anImmediateFrameEndsAFadeAndSwitchesKeysWithoutOne)
{
    FakeSkyData data;
    SkySlot slot(&data, nullptr, 2);
    slot.requestedKey = 3;
    SlotFrame(slot, 0.0);
    ASSERT_TRUE(slot.IsFading());
    slot.requestedKey = 5;
    EXPECT_FLOAT_EQ(SlotFrame(slot, 1.0, true), 1.0f);
    EXPECT_FALSE(slot.IsFading());
    EXPECT_EQ(slot.currentKey, 5u);
    EXPECT_EQ(slot.GetPrevious(), nullptr);
}

TEST(Sky, theSkySetPropertyIsKeptOnlyWhenOfAnEnumerationType)
{
    Sky sky(nullptr);
    sky.OnSkySetProperty(3, 77);
    EXPECT_EQ(sky.GetSkySet(), 0u);
    sky.OnSkySetProperty(8, 77);
    EXPECT_EQ(sky.GetSkySet(), 77u);
    sky.OnSkySetProperty(10, 78);
    EXPECT_EQ(sky.GetSkySet(), 78u);
    sky.OnSkySetProperty(9, 79);
    EXPECT_EQ(sky.GetSkySet(), 78u);
}

TEST(Sky, aMissingDescriptorIsLoggedAndTheDefaultsStay)
{
    worldtest::LogCapture log;
    FakeSkyData data;
    data.hasClock = true;
    Sky sky(&data);
    sky.SetSkySet(40);
    bool lighting = true;
    sky.Update(2, 1, false, &lighting);
    EXPECT_FALSE(lighting);
    EXPECT_EQ(sky.GetDescriptor(), 0x13000002u);
    EXPECT_NE(log.Text().find("No sky data exists for this location"), std::string::npos) << log.Text();
    SkyEnvironmentInput input;
    sky.FillSkyInput(input, 0.0);
    EXPECT_EQ(input.shading, Sky::kDefaultShading);
    EXPECT_EQ(input.rain, 0.0f);
    // The next lookup waits for the end of the game day, a key or a region change.
    data.clock = 50.0;
    sky.Update(2, 1, false, nullptr);
    EXPECT_EQ(data.lookups, 1);
    sky.Update(3, 1, false, nullptr);
    EXPECT_EQ(data.lookups, 2);
    // Without a sky set nothing is looked up and no descriptor applies.
    sky.SetSkySet(0);
    sky.Update(4, 1, false, nullptr);
    EXPECT_EQ(data.lookups, 2);
    EXPECT_EQ(sky.GetDescriptor(), InvalidDID);
}

} // namespace

namespace {

TEST(Sky, aKeyframedDescriptorTurnsDistanceFogOnWithItsColour)
{
    FakeSkyData data;
    data.hasClock = true;
    auto* description = new SkyDescription();
    SkyKeyframe key;
    key.state.c1 = Color(0.5f, 0.25f, 0.125f, 1.0f);
    key.state.s1 = 50.0f;
    key.state.s2 = 900.0f;
    description->keyframes.push_back(key);
    data.descriptor = description;
    Sky sky(&data);
    sky.SetSkySet(1);
    sky.Update(2, 1, true, nullptr);
    sky.State().Update(View());
    SkyEnvironmentInput in;
    sky.FillSkyInput(in, 0.0);
    EXPECT_EQ(in.fogMode, 1u);
    EXPECT_FLOAT_EQ(in.fogColour[0], 0.5f);
    EXPECT_FLOAT_EQ(in.fogNear, 50.0f);
    EXPECT_FLOAT_EQ(in.fogFar, 900.0f);
    description->Release();
}

} // namespace
