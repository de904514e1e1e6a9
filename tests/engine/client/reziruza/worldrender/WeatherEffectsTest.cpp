#include "engine/client/reziruza/worldrender/WeatherEffects.h"

#include "core/object/ServiceRegistry.h"
#include "engine/client/reziruza/worldrender/PrecipitationProbeFilter.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/random/Random.h"

namespace {

class RecordingSounds final : public WeatherSounds {
public:
    bool HasSoundManager() override { return true; }
    void PlayOnce(DID sound, float volume) override { played.push_back({sound, volume}); }
    std::uint32_t StartLoop(DID, float volume) override
    {
        loopVolume = volume;
        return 7;
    }
    void SetVolume(std::uint32_t, float volume) override { loopVolume = volume; }
    void Stop(std::uint32_t) override { stopped = true; }
    std::vector<std::pair<DID, float>> played;
    float loopVolume = 0.0f;
    bool stopped = false;
};

WeatherEffects WithSounds()
{
    WeatherEffects weather;
    weather.rainLoop = 0x0A000097u;
    weather.distantThunder = {0x0A000012u, 0x0A000111u, 0x0A000070u, 0x0A000028u};
    for (std::size_t i = 0; i < 6; ++i)
        weather.claps[i] = 0x0A000100u + static_cast<DID>(i);
    return weather;
}

TEST(WeatherRainSound, distantThunderNeedsRainAbove0Point6)
{
    SeedRandom(5);
    RecordingSounds sounds;
    WeatherEffects weather = WithSounds();
    weather.UpdateRainSound(&sounds, 0.6f, true, 100.0);
    EXPECT_TRUE(sounds.played.empty());
    weather.UpdateRainSound(&sounds, 0.61f, true, 100.0);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_GE(sounds.played[0].second, 0.5f);
    EXPECT_LE(sounds.played[0].second, 0.75f);
    EXPECT_GE(weather.GetNextDistantThunder(), 110.0);
    EXPECT_LE(weather.GetNextDistantThunder(), 120.0);
    weather.UpdateRainSound(&sounds, 0.61f, true, 105.0);
    EXPECT_EQ(sounds.played.size(), 1u);
}

TEST(WeatherRainSound, theLoopRunsAtHalfPlusHalfTheRainAndStopsAtZero)
{
    RecordingSounds sounds;
    WeatherEffects weather = WithSounds();
    weather.UpdateRainSound(&sounds, 1.0f, true, 0.0);
    EXPECT_FLOAT_EQ(sounds.loopVolume, 1.0f);
    EXPECT_EQ(weather.GetRainLoop(), 7u);
    weather.UpdateRainSound(&sounds, 0.02f, true, 1.0);
    EXPECT_FLOAT_EQ(sounds.loopVolume, 0.51f);
    weather.UpdateRainSound(&sounds, 1.0f, false, 2.0); // the landscape is out of sight
    EXPECT_TRUE(sounds.stopped);
    EXPECT_EQ(weather.GetRainLoop(), 0u);
}

TEST(WeatherLightning, flashesAndClapsFollowTheIntensity)
{
    struct Case {
        float x;
        double flashMin, flashMax, clapMin, clapMax;
    };
    for (const Case& c : {Case{1.0f, 0.2, 8.0, 0.0, 1.0}, Case{0.5f, 12.6, 21.5, 4.0, 5.0}}) {
        for (int seed = 1; seed < 20; ++seed) {
            SeedRandom(seed);
            WeatherEffects weather = WithSounds();
            EnvironmentState environment;
            weather.UpdateLightning(nullptr, c.x, false, 1000.0, environment);
            EXPECT_GE(weather.GetNextFlash() - 1000.0, c.flashMin - 1e-3);
            EXPECT_LE(weather.GetNextFlash() - 1000.0, c.flashMax + 1e-3);
            ASSERT_EQ(weather.Thunder().Count(), 1u);
            EXPECT_GE(weather.Thunder().Oldest() - 1000.0, c.clapMin - 1e-3);
            EXPECT_LE(weather.Thunder().Oldest() - 1000.0, c.clapMax + 1e-3);
            EXPECT_GE(weather.GetFlash(), 0.6f);
            EXPECT_GT(environment.lightIntensity, 0.8f);
        }
    }
}

TEST(WeatherLightning, twoSuccessiveClapsNeverUseTheSameSound)
{
    SeedRandom(42);
    RecordingSounds sounds;
    WeatherEffects weather = WithSounds();
    EnvironmentState environment;
    double now = 0.0;
    while (sounds.played.size() < 200 && now < 100000.0) {
        weather.UpdateLightning(&sounds, 1.0f, false, now, environment);
        now += 0.5;
    }
    ASSERT_GE(sounds.played.size(), 100u);
    for (std::size_t i = 1; i < sounds.played.size(); ++i)
        EXPECT_NE(sounds.played[i].first, sounds.played[i - 1].first) << i;
    // Indoors the flash goes out and the queue waits.
    weather.UpdateLightning(&sounds, 1.0f, true, now, environment);
    EXPECT_EQ(weather.GetFlash(), 0.0f);
}

TEST(ThunderQueue, holdsTenAndDropsTheRest)
{
    ThunderQueue queue;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(queue.Push(i));
    EXPECT_FALSE(queue.Push(10));
    EXPECT_EQ(queue.Oldest(), 0.0);
    EXPECT_TRUE(queue.Pop());
    EXPECT_EQ(queue.Oldest(), 1.0);
    EXPECT_TRUE(queue.Push(11));
    while (queue.Pop()) {
    }
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.Pop());
}

} // namespace

namespace {

TEST(PrecipitationProbeFilter, itsFactoryMakesTheFilterWhichPassesOverFlaggedObjects)
{
    ServiceRegistry::ResetForTesting();
    RegisterPrecipitationProbeFilter();
    void* found = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_PrecipitationProbeFilter, IID_ClassFactory, &found), S_OK);
    auto* factory = static_cast<IClassFactory*>(found);
    void* out = nullptr;
    EXPECT_EQ(factory->CreateInstance(factory, PrecipitationProbeFilter::InterfaceId, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, PrecipitationProbeFilter::InterfaceId, nullptr), E_POINTER);
    ASSERT_EQ(factory->CreateInstance(nullptr, PrecipitationProbeFilter::InterfaceId, &out), S_OK);
    auto* filter = static_cast<PrecipitationProbeFilter*>(out);
    EXPECT_EQ(filter->GetLayerMask(), 0x1000Bu);
    EXPECT_TRUE(filter->IgnoresLoose(2));
    EXPECT_FALSE(filter->IgnoresLoose(4));
    EXPECT_TRUE(filter->IgnoresOwned(2, 0));
    EXPECT_FALSE(filter->IgnoresOwned(2, 0x80000));
    EXPECT_FALSE(filter->IgnoresOwned(1, 0));
    void* other = nullptr;
    EXPECT_EQ(filter->QueryInterface(MakeGuid(1, 2, 3, 4, 5), &other), E_NOINTERFACE);
    filter->Release();
    factory->Release();
    ServiceRegistry::ResetForTesting();
}

} // namespace
