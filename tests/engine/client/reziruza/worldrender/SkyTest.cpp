#include "engine/client/reziruza/worldrender/Sky.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/client/reziruza/WorldTestSupport.h"
#include "engine/client/sky/SkyDescription.h"
#include "engine/shared/gametime/GameTime.h"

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
    bool GetIntervals(std::uint32_t, double& update, double& lighting) override
    {
        update = 5.0;
        lighting = 30.0;
        return true;
    }
    bool GetPlayerTimeOfDay(float& timeOfDay) override
    {
        if (playerTime < 0.0f) return false;
        timeOfDay = playerTime;
        return true;
    }
    bool ClockJumped() override { return jumped; }
    void ClearClockJump() override { jumped = false; }
    double GetClockRate() override { return rate; }
    float playerTime = -1.0f;
    bool jumped = false;
    double rate = 1.0;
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

// The new sky's descriptor sets how long the fade to it lasts.
TEST(SkySlot, theDescriptorsTransitionTimeSetsTheCrossFade)
{
    FakeSkyData data;
    data.hasClock = true;
    data.descriptor = new SkyDescription();
    data.descriptor->scale = 2.0f;
    SkySlot slot(&data, nullptr, 2);
    slot.GetCurrent()->SetSkySet(7);
    SlotFrame(slot, 0.0);
    EXPECT_FLOAT_EQ(slot.GetCurrent()->GetTransitionDuration(), 2.0f);
    slot.requestedKey = 3;
    SlotFrame(slot, 10.0);
    ASSERT_TRUE(slot.IsFading());
    EXPECT_DOUBLE_EQ(slot.GetFadeDuration(), 2.0);
    data.clock = 12.0;
    SlotFrame(slot, 12.0);
    EXPECT_FALSE(slot.IsFading()) << "the fade outlasted the descriptor's two seconds";
    data.descriptor->Release();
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

namespace {

// A sky over an empty descriptor and a running clock, after its first lookup at time 0.
struct LitSky {
    LitSky()
    {
        data.hasClock = true;
        data.descriptor = description;
        sky.SetSkySet(1);
        bool lighting = false;
        sky.Update(2, 1, false, &lighting);
        EXPECT_TRUE(lighting) << "the first lookup relights";
    }
    ~LitSky() { description->Release(); }
    bool LightingAt(double now)
    {
        data.clock = now;
        bool lighting = false;
        sky.Update(2, 1, false, &lighting);
        return lighting;
    }
    SkyDescription* description = new SkyDescription();
    FakeSkyData data;
    Sky sky{&data};
};

// The lighting interval is real seconds at the clock's rate: a clock twice as fast relights the
// sky after 15 seconds, not 30; a jump of the clock relights at the next lookup and is cleared.
TEST(Sky, aFasterClockRelightsSoonerAndAJumpRelightsAtTheNextLookup)
{
    LitSky twice;
    twice.data.rate = 2.0;
    twice.sky.Reset();
    twice.LightingAt(0.0);
    EXPECT_FALSE(twice.LightingAt(14.0));
    EXPECT_TRUE(twice.LightingAt(16.5));

    LitSky lit;
    EXPECT_FALSE(lit.LightingAt(6.0));
    lit.data.jumped = true;
    EXPECT_TRUE(lit.LightingAt(12.0));
    EXPECT_FALSE(lit.data.jumped) << "the sky did not clear the clock's jump";
    EXPECT_FALSE(lit.LightingAt(18.0));
}

// A jumped clock makes a slot look its sky up at once, however soon after the last lookup.
TEST(SkySlot, aJumpedClockLooksTheSkyUpAtOnce)
{
    FakeSkyData data;
    data.hasClock = true;
    SkySlot slot(&data, nullptr, 2);
    slot.GetCurrent()->SetSkySet(1);
    SlotFrame(slot, 0.0);
    const int lookups = data.lookups;
    data.clock = 1.0;
    SlotFrame(slot, 1.0);
    EXPECT_EQ(data.lookups, lookups);
    data.jumped = true;
    data.clock = 2.0;
    SlotFrame(slot, 2.0);
    EXPECT_EQ(data.lookups, lookups + 1);
    // Without sky data for the place the jump is still taken once, not every frame.
    EXPECT_FALSE(data.jumped);
    data.clock = 3.0;
    SlotFrame(slot, 3.0);
    EXPECT_EQ(data.lookups, lookups + 1);
}

// The local player's own time of day picks the sky's moment in place of the clock's.
TEST(Sky, thePlayersOwnTimeOfDayOutweighsTheClocks)
{
    worldtest::LogCapture log;
    FakeSkyData data;
    data.hasClock = true;
    data.playerTime = 0.25f;
    auto* description = new SkyDescription();
    data.descriptor = description;
    Sky sky(&data);
    sky.SetSkySet(1);
    sky.Update(2, 1, false, nullptr);
    EXPECT_NE(log.Text().find("from time of day 0.250"), std::string::npos) << log.Text();
    description->Release();
}

} // namespace

// The database's sky data follows the game clock: its rate, and its jump flag, which the sky
// clears once it has relit; without a local player the clock's time of day stands.
TEST(DatabaseSkyData, theRateAndTheJumpAreTheGameClocks)
{
    auto* calendar = new GameTimeDesc(0x35000001);
    calendar->dayLength = 100.0f;
    calendar->daysPerYear = 10;
    ASSERT_TRUE(GameTime::CreateFromDesc(calendar));
    SkyDataSource& data = GetDatabaseSkyData();
    data.ClearClockJump();
    EXPECT_FALSE(data.ClockJumped());
    ASSERT_TRUE(GameTime::SetTemporalDilation(2.0f, true));
    EXPECT_TRUE(data.ClockJumped());
    EXPECT_DOUBLE_EQ(data.GetClockRate(), 2.0);
    data.ClearClockJump();
    EXPECT_FALSE(GameTime::HasDilationChanged());
    float timeOfDay = 0.75f;
    EXPECT_FALSE(data.GetPlayerTimeOfDay(timeOfDay));
    EXPECT_EQ(timeOfDay, 0.75f);
    GameTime::Destroy();
    calendar->Release();
}
