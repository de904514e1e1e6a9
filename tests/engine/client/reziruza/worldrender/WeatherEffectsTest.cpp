/*
 * Drives the weather code frame by frame with doubles standing in for the sound manager, the
 * particle emitters and the body, then reads back what the doubles recorded. WeatherEffects is
 * handed sounds and bodies as arguments but owns its emitters, so the camera and body tests use a
 * wrapper that installs recording emitters and keeps plain pointers to them. The current time is
 * an argument of the sound and lightning updates, so no test waits on a clock. Random results are
 * checked by ranges, with the generator seeded first. The thunder queue and the factory of the
 * probe filter are tested apart from WeatherEffects.
 */
#include "engine/client/reziruza/worldrender/WeatherEffects.h"

#include "core/object/ServiceRegistry.h"
#include "engine/client/reziruza/worldrender/PrecipitationProbeFilter.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/random/Random.h"

namespace {

// Keeps the one-shot sounds in the order they were played, but just the latest loop volume,
// whether it came from starting the loop or from a later change. A test can therefore read the
// volume without knowing which of the two calls was made.
class RecordingSounds final : public WeatherSounds {
public:
    bool HasSoundManager() override { return true; }
    void PlayOnce(DID sound, float volume) override { played.push_back({sound, volume}); }
    std::uint32_t StartLoop(DID, float volume) override
    {
        loopVolume = volume;
        // Must not be 0: GetRainLoop answers 0 once the loop has stopped, so a zero handle could
        // not be told from no loop.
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
    // The id of the sound to loop, not the handle of a running loop; the handle is what
    // GetRainLoop returns.
    weather.rainLoop = 0x0A000097u;
    weather.distantThunder = {0x0A000012u, 0x0A000111u, 0x0A000070u, 0x0A000028u};
    // Gives the ids 0x0A000100 to 0x0A000105. They differ from one another and from the distant
    // thunder ids, so a recorded id tells which clap was played.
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
    // The time is the same as in the call before, so the rain amount alone makes the difference,
    // and the first thunder comes at once instead of after a delay.
    weather.UpdateRainSound(&sounds, 0.61f, true, 100.0);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_GE(sounds.played[0].second, 0.5f);
    EXPECT_LE(sounds.played[0].second, 0.75f);
    // The next thunder is drawn 10 to 20 after the one just played: from 100 that gives 110 to
    // 120, so the call at 105 below falls in the gap and must stay silent.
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
    // 0.5 + 0.5 * 0.02 = 0.51: the faintest rain is still heard at about half volume, and the
    // volume drops to silence only by stopping the loop.
    weather.UpdateRainSound(&sounds, 0.02f, true, 1.0);
    EXPECT_FLOAT_EQ(sounds.loopVolume, 0.51f);
    // The rain is still at its full 1.0 here, so losing sight of the landscape has to stop the
    // loop and clear its handle by itself.
    weather.UpdateRainSound(&sounds, 1.0f, false, 2.0); // the landscape is out of sight
    EXPECT_TRUE(sounds.stopped);
    EXPECT_EQ(weather.GetRainLoop(), 0u);
}

TEST(WeatherLightning, flashesAndClapsFollowTheIntensity)
{
    // The bounds are delays counted from the moment of the update, for the next flash and for the
    // clap that belongs to the present one.
    struct Case {
        float x;
        double flashMin, flashMax, clapMin, clapMax;
    };
    // Full intensity brings the next flash within 8 and the clap within 1; at half intensity the
    // flash waits at least 12.6 and the clap at least 4, so weaker storms sound rarer and farther
    // away.
    for (const Case& c : {Case{1.0f, 0.2, 8.0, 0.0, 1.0}, Case{0.5f, 12.6, 21.5, 4.0, 5.0}}) {
        for (int seed = 1; seed < 20; ++seed) {
            SeedRandom(seed);
            WeatherEffects weather = WithSounds();
            EnvironmentState environment;
            // No sounds are passed, and the single update must still light a flash and queue its
            // clap, which is then read from the queue instead of being heard.
            weather.UpdateLightning(nullptr, c.x, false, 1000.0, environment);
            // The getter returns a point in time, so the 1000 of the update is taken off; the 1e-3
            // leaves room for rounding at the ends of the range.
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
    // The time limit ends the loop even if no clap is ever played. At full intensity flashes are
    // at most 8 apart, so 200 claps need roughly 1,600 at the longest, far below the limit.
    while (sounds.played.size() < 200 && now < 100000.0) {
        weather.UpdateLightning(&sounds, 1.0f, false, now, environment);
        now += 0.5;
    }
    ASSERT_GE(sounds.played.size(), 100u);
    // Starts at 1 because each clap is compared with the one before it; the assertion above
    // guarantees there are enough pairs to make a repeat show up.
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
    // A full queue refuses the new entry and keeps its oldest one, as the next line shows: 0 is
    // still in front, not overwritten by 10.
    EXPECT_FALSE(queue.Push(10));
    EXPECT_EQ(queue.Oldest(), 0.0);
    EXPECT_TRUE(queue.Pop());
    EXPECT_EQ(queue.Oldest(), 1.0);
    // The pop has freed one place, so the queue goes from nine back to ten and accepts again.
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
    // The registry is shared by the whole process, so it is emptied before the filter registers
    // and again at the end, which keeps this registration from reaching other tests.
    ServiceRegistry::ResetForTesting();
    RegisterPrecipitationProbeFilter();
    void* found = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_PrecipitationProbeFilter, IID_ClassFactory, &found), S_OK);
    auto* factory = static_cast<IClassFactory*>(found);
    void* out = nullptr;
    // The factory passes itself as the outer object merely to have a pointer that is not null;
    // aggregation is refused whatever the outer object is.
    EXPECT_EQ(factory->CreateInstance(factory, PrecipitationProbeFilter::InterfaceId, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, PrecipitationProbeFilter::InterfaceId, nullptr), E_POINTER);
    ASSERT_EQ(factory->CreateInstance(nullptr, PrecipitationProbeFilter::InterfaceId, &out), S_OK);
    // A cast from a void pointer does no adjustment or check, so it is right only because the id
    // asked for is the filter's own InterfaceId.
    auto* filter = static_cast<PrecipitationProbeFilter*>(out);
    EXPECT_EQ(filter->GetLayerMask(), 0x1000Bu);
    // The value 2 makes an object passed over and 4 does not. For an owned object 0x80000 in the
    // second argument cancels this, and 1 in the first is not enough.
    EXPECT_TRUE(filter->IgnoresLoose(2));
    EXPECT_FALSE(filter->IgnoresLoose(4));
    EXPECT_TRUE(filter->IgnoresOwned(2, 0));
    EXPECT_FALSE(filter->IgnoresOwned(2, 0x80000));
    EXPECT_FALSE(filter->IgnoresOwned(1, 0));
    void* other = nullptr;
    EXPECT_EQ(filter->QueryInterface(MakeGuid(1, 2, 3, 4, 5), &other), E_NOINTERFACE);
    // Both references obtained above are given back before the registry is emptied.
    filter->Release();
    factory->Release();
    ServiceRegistry::ResetForTesting();
}

} // namespace

namespace {

// Emit is a single particle and Place moves the emitter, so the two are kept in separate lists; a
// test can then tell an emitter that follows something from one that releases particles.
class RecordingEmitter final : public WeatherEmitter {
public:
    void Emit(const Position& at) override { emitted.push_back(at); }
    void Place(const Position& at) override { placed.push_back(at); }
    std::vector<Position> emitted, placed;
};

// All positions made here share region and block, so two of them differ by their origins alone and
// those can be compared directly.
Position AtWeather(float x, float y, float z)
{
    Position p;
    p.SetOutside(1, 3, 4, 0);
    p.frame.origin = Vec3(x, y, z);
    return p;
}

// Weather whose nine emitters record what they are told.
struct RecordedWeather {
    RecordedWeather()
    {
        for (std::size_t i = 0; i < kWeatherEmitterCount; ++i) {
            auto emitter = std::make_unique<RecordingEmitter>();
            // The plain pointer is taken before ownership moves into the weather. It stays valid
            // while the weather keeps that emitter, so a test must not replace an emitter and then
            // read it through the index operator.
            emitters[i] = emitter.get();
            weather.emitters[i] = std::move(emitter);
        }
    }
    RecordingEmitter& operator[](WeatherEmitterRole role) { return *emitters[role]; }
    WeatherEffects weather;
    std::array<RecordingEmitter*, kWeatherEmitterCount> emitters{};
};

const Vec3 kDown(0.0f, 0.0f, -1.0f);
const Vec3 kUp(0.0f, 0.0f, 1.0f);

TEST(WeatherCamera, theHeavierWeatherChoosesWhichEmittersFollowTheReferenceAndTheCamera)
{
    const Position camera = AtWeather(10.0f, 10.0f, 20.0f), reference = AtWeather(50.0f, 50.0f, 0.0f);
    // A role missing from both lists must not be placed at all. Rows differ from a neighbour in
    // few inputs: a roof or water removes the camera emitters but leaves the ground ones at the
    // reference.
    struct Case {
        const char* what;
        float rain, snow;
        bool inOpen, underwater;
        std::vector<WeatherEmitterRole> atReference, atCamera;
    } cases[] = {
        {"heavy rain in the open",
         1.0f,
         0.0f,
         true,
         false,
         {kRainImpactEmitter, kRainGroundEmitter},
         {kHeavyRainEmitter, kCameraDropsEmitter}},
        {"heavy rain under a roof", 1.0f, 0.0f, false, false, {kRainImpactEmitter, kRainGroundEmitter}, {}},
        {"heavy rain under water", 1.0f, 0.0f, true, true, {kRainImpactEmitter, kRainGroundEmitter}, {}},
        {"light rain: no heavy rain", 0.5f, 0.0f, true, false, {kRainImpactEmitter, kRainGroundEmitter}, {}},
        {"a drizzle of 0.05 places nothing", 0.05f, 0.0f, true, false, {}, {}},
        {"snow up to 1 places nothing", 0.0f, 1.0f, true, false, {}, {}},
        {"heavy snow in the open",
         0.0f,
         2.0f,
         true,
         false,
         {kSnowGroundEmitter},
         {kHeavySnowEmitter, kCameraSnowEmitter}},
        {"heavy snow under water", 0.0f, 2.0f, true, true, {kSnowGroundEmitter}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedWeather w;
        // Looking straight up into the fall.
        w.weather.UpdateCameraWeather(camera, kUp, c.inOpen, c.underwater, c.rain, c.snow, kDown, kDown, reference);
        // Goes through all the roles, not just the expected ones, so an emitter placed by mistake
        // fails too. The size assertion also guards the reads of the first element below.
        for (std::size_t i = 0; i < kWeatherEmitterCount; ++i) {
            const auto role = static_cast<WeatherEmitterRole>(i);
            const bool atReference = std::find(c.atReference.begin(), c.atReference.end(), role) != c.atReference.end();
            const bool atCamera = std::find(c.atCamera.begin(), c.atCamera.end(), role) != c.atCamera.end();
            ASSERT_EQ(w[role].placed.size(), atReference || atCamera ? 1u : 0u) << i;
            if (atReference) {
                EXPECT_EQ(w[role].placed[0], reference) << i;
            }
            if (atCamera) {
                EXPECT_EQ(w[role].placed[0], camera) << i;
            }
        }
    }
}

TEST(WeatherCamera, dropsReachTheLensOnlyWhenTheCameraLooksIntoTheFall)
{
    SeedRandom(11);
    const Position camera = AtWeather(10.0f, 10.0f, 20.0f);
    RecordedWeather into, away, across;
    // The three cameras run under the same rain and differ only in where they look: against the
    // fall, along it, and almost level.
    for (int frame = 0; frame < 200; ++frame) {
        into.weather.UpdateCameraWeather(camera, kUp, true, false, 1.0f, 0.0f, kDown, kDown, camera);
        away.weather.UpdateCameraWeather(camera, kDown, true, false, 1.0f, 0.0f, kDown, kDown, camera);
        // d = 0.09, below 0.1.
        across.weather.UpdateCameraWeather(camera, Vec3(0.99593f, 0.0f, 0.09f), true, false, 1.0f, 0.0f, kDown, kDown,
                                           camera);
    }
    // With d = 1 a drop comes when a whole number from -8 to 12 is at least 0 (13 in 21).
    const std::size_t drops = into[kCameraDropsEmitter].emitted.size();
    // 200 frames * 13 / 21 is about 124 drops, and the bounds leave wide room for chance on both
    // sides.
    EXPECT_GT(drops, 90u);
    EXPECT_LT(drops, 160u);
    // Placing is not left to chance: the emitter follows the camera in all 200 frames, while a
    // drop comes in just some of them.
    EXPECT_EQ(into[kCameraDropsEmitter].placed.size(), 200u);
    EXPECT_TRUE(away[kCameraDropsEmitter].emitted.empty());
    EXPECT_TRUE(away[kCameraDropsEmitter].placed.empty());
    EXPECT_TRUE(across[kCameraDropsEmitter].emitted.empty());
    EXPECT_EQ(away[kHeavyRainEmitter].placed.size(), 200u) << "the heavy rain follows the camera whatever it sees";
}

class BodyDouble final : public WeatherBody {
public:
    const Position& GetPosition() override { return position; }
    bool GetWaterHeight(float& height) override
    {
        // The height is written even when the answer is false, so a caller has to go by the
        // returned value and not by the height.
        height = water;
        return hasWater;
    }
    bool SuppressesRipples() override { return noRipples; }
    void GetBoneSegments(std::vector<WeatherBodySegment>& out) override { out = segments; }
    bool UpdatesThisFrame() override { return true; }
    void UpdateAttachments() override {}
    Position position = AtWeather(80.0f, 80.0f, 10.0f);
    std::vector<WeatherBodySegment> segments;
    bool hasWater = false, noRipples = false;
    float water = 0.0f;
};

TEST(WeatherOnBody, rainFallsOnLimbsAcrossTheFallAndNotUnderTheWater)
{
    SeedRandom(3);
    BodyDouble body;
    // An arm held out level, a leg straight down and a finger too short to count.
    body.segments = {{{0.0f, 0.0f, 1.0f}, {0.6f, 0.0f, 1.0f}},
                     {{0.3f, 0.0f, 1.0f}, {0.3f, 0.0f, 0.0f}},
                     {{0.0f, 0.0f, 1.0f}, {0.05f, 0.0f, 1.0f}}};
    RecordedWeather w;
    for (int frame = 0; frame < 300; ++frame)
        w.weather.UpdateBodyWeather(body, 1.0f, true, false, false, kDown);
    const auto& drops = w[kRainImpactEmitter].emitted;
    // Only the arm: 0.3 of the frames.
    EXPECT_GT(drops.size(), 50u);
    EXPECT_LT(drops.size(), 130u);
    for (const Position& drop : drops) {
        // The body stands at 10 and the arm at 1 above it; a lift of 0.05 and then 0.075 more put
        // the drops at 11.125. In x they stay on the arm, 80 to 80.6.
        EXPECT_NEAR(drop.frame.origin.z, 10.0f + 1.05f + 0.075f, 1e-4f);
        EXPECT_GE(drop.frame.origin.x, 80.0f);
        EXPECT_LE(drop.frame.origin.x, 80.6f);
    }
    // The same arm under water gets no drops.
    body.hasWater = true;
    // The surface at 12 is above the arm, which lies at 11.05 in the block.
    body.water = 12.0f;
    RecordedWeather wet;
    for (int frame = 0; frame < 300; ++frame)
        wet.weather.UpdateBodyWeather(body, 1.0f, true, false, false, kDown);
    EXPECT_TRUE(wet[kRainImpactEmitter].emitted.empty());
    // Without rain on the body nothing falls.
    RecordedWeather dry;
    // The water is taken away again, so the missing drops below can come only from the rain flag.
    body.hasWater = false;
    dry.weather.UpdateBodyWeather(body, 1.0f, false, false, false, kDown);
    EXPECT_TRUE(dry[kRainImpactEmitter].emitted.empty());
}

TEST(WeatherOnBody, ripplesRingALimbCrossingTheSurfaceAndBubblesRiseFromDeepOnes)
{
    SeedRandom(8);
    BodyDouble body;
    body.hasWater = true;
    body.water = 10.3f;
    // A leg from 1 above the feet down to them (10.05 to 11.05 in the block): it crosses 10.3.
    body.segments = {{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}};
    RecordedWeather w;
    for (int frame = 0; frame < 200; ++frame)
        w.weather.UpdateBodyWeather(body, 0.0f, false, true, true, kDown);
    const auto& ripples = w[kRipplesEmitter].emitted;
    EXPECT_GT(ripples.size(), 20u);
    // The ripples lie at the surface plus the same 0.05 lift, 10.3 + 0.05, wherever on the leg the
    // crossing is. The lowest point of the leg, 10.05, is just 0.25 under water, too shallow for
    // bubbles.
    for (const Position& ripple : ripples)
        EXPECT_NEAR(ripple.frame.origin.z, 10.35f, 1e-4f);
    EXPECT_TRUE(w[kBubblesEmitter].emitted.empty()) << "no point of the leg is 0.4 under the surface";
    // Property 1014 stops the ripples.
    body.noRipples = true;
    RecordedWeather quiet;
    for (int frame = 0; frame < 200; ++frame)
        quiet.weather.UpdateBodyWeather(body, 0.0f, false, true, true, kDown);
    EXPECT_TRUE(quiet[kRipplesEmitter].emitted.empty());
    // Deep under water the leg gives bubbles, and nothing crosses the surface.
    body.noRipples = false;
    // With ripples allowed again, their absence here is due to the geometry: the whole leg, up to
    // 11.05, is far below 20.
    body.water = 20.0f;
    RecordedWeather deep;
    for (int frame = 0; frame < 200; ++frame)
        deep.weather.UpdateBodyWeather(body, 0.0f, false, true, true, kDown);
    EXPECT_GT(deep[kBubblesEmitter].emitted.size(), 10u);
    EXPECT_TRUE(deep[kRipplesEmitter].emitted.empty());
}

TEST(WeatherAmbient, theRippleAndBubbleEmittersStayAtTheReference)
{
    RecordedWeather w;
    const Position reference = AtWeather(5.0f, 6.0f, 7.0f);
    w.weather.UpdateAmbientEmitters(reference);
    ASSERT_EQ(w[kRipplesEmitter].placed.size(), 1u);
    ASSERT_EQ(w[kBubblesEmitter].placed.size(), 1u);
    EXPECT_EQ(w[kRipplesEmitter].placed[0], reference);
    EXPECT_EQ(w[kBubblesEmitter].placed[0], reference);
    EXPECT_TRUE(w[kRainImpactEmitter].placed.empty());
    // Missing emitters are passed over.
    WeatherEffects none;
    // These two calls have nothing to check afterwards; the test passes if they return without
    // touching an emitter that is null.
    none.UpdateAmbientEmitters(reference);
    none.UpdateCameraWeather(reference, kUp, true, false, 1.0f, 0.0f, kDown, kDown, reference);
}

} // namespace
