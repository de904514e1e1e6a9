/*
 * Checks how a sky light matches an environment, fades in and out, and takes its look from a light
 * description or from the environment itself. Fake worlds stand in for the clock and the scene, so
 * a fade can be computed by hand from fixed times and the scene calls counted. The description
 * tests share a fixture that installs a global property table and builds one entity description,
 * which is read into a light directly and then through a sky light's Update. The last test drives
 * a whole renderer: sky input is set first, and the following UpdateFrame creates or drops the
 * current light.
 */
#include "engine/client/reziruza/worldrender/SkyLight.h"

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "core/math/Color.h"
#include "engine/client/entity/LightSource.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

// Time stands still until a test writes now, so each fade value is exact. LoadDescription fails,
// so no light in this world gets its range, colour or curve from a description.
class FakeLightWorld final : public SkyLightWorld {
public:
    double GetFrameTime() override { return now; }
    bool LoadDescription(DID, LightSource&, Waveform&, Frame&) override { return false; }
    bool IsLoaded(LightSource&) override { return loaded; }
    void AddToScene(LightSource&) override { ++added; }
    void RemoveFromScene(LightSource&) override { ++removed; }
    bool PlaceAtPlayer(std::uint32_t, const Frame&, Position&) override { return false; }
    double now = 100.0;
    bool loaded = true;
    int added = 0, removed = 0;
};

EnvironmentState Sun(float intensity)
{
    EnvironmentState s;
    s.directLight = true;
    s.lightIntensity = intensity;
    // The vector already has length 1 (0.36 + 0.64), so its components can be compared directly
    // with those of the light.
    s.lightDirection = {0.0f, 0.6f, -0.8f};
    s.lightColour = {1.0f, 0.9f, 0.8f, 1.0f};
    return s;
}

TEST(SkyLight, aRemovalHalfASecondAgoLeavesAThirdAndAfterPointEightTheLightIsGone)
{
    FakeLightWorld world;
    // The light reads the clock through the world it was given here, so it has to be released
    // before world goes out of scope.
    auto* light = new SkyLight(world, InvalidDID, 0);
    EXPECT_TRUE(light->IsDirectional());
    EXPECT_TRUE(light->ApplyEnvironment(Sun(0.8f)));
    EXPECT_EQ(light->FadeAt(100.0), 1.0f); // no appearance time: bright at once
    // An appearance 100 seconds back puts the fade in long past its end, which leaves the removal
    // time alone to decide the value below.
    light->appearanceTime = 0.0;
    light->removalTime = 99.5;
    // (removal + 0.75 - now) / 0.75: a third of the light is left half a second in.
    EXPECT_NEAR(light->FadeAt(100.0), 1.0f / 3.0f, 1e-6f);
    EXPECT_TRUE(light->Update(Position()));
    // The fade scales the environment's intensity rather than replacing it: 0.8 times one third is
    // about 0.267.
    EXPECT_NEAR(light->Light().diffuseIntensity.ValueAt(100.0), 0.8f * (0.25f / 0.75f), 1e-5f);
    EXPECT_EQ(world.added, 1);
    world.now = 100.3; // 0.8 s after the removal
    EXPECT_FALSE(light->Update(Position()));
    // A matching environment cancels the removal.
    EXPECT_TRUE(light->ApplyEnvironment(Sun(0.8f)));
    // -1 means that no removal is pending. Had 99.5 stayed, the light would still count as faded
    // out at 100.3.
    EXPECT_EQ(light->removalTime, -1.0);
    light->Release();
    EXPECT_EQ(world.removed, 1);
}

TEST(SkyLight, anEnvironmentWithoutDirectLightOrLightObjectMatchesNoLight)
{
    FakeLightWorld world;
    auto* own = new SkyLight(world, InvalidDID, 0);
    // A light with a valid ID matches by that ID against the state's lightObject, while one built
    // with InvalidDID matches any state that has direct light. The two kinds therefore never
    // answer for each other in the checks below.
    auto* described = new SkyLight(world, 0x25000009u, 3);
    EXPECT_FALSE(described->IsDirectional());
    const EnvironmentState none;
    EXPECT_FALSE(own->ApplyEnvironment(none));
    EXPECT_FALSE(described->ApplyEnvironment(none));
    EnvironmentState named;
    named.lightObject = 0x25000009u;
    EXPECT_TRUE(described->ApplyEnvironment(named));
    EXPECT_FALSE(own->ApplyEnvironment(named));
    // The environment's own light copies the state's direction and colours.
    EXPECT_TRUE(own->ApplyEnvironment(Sun(0.5f)));
    EXPECT_FLOAT_EQ(own->Light().direction[1], 0.6f);
    EXPECT_FLOAT_EQ(own->Light().diffuse[2], 0.8f);
    own->Release();
    described->Release();
}

// A light description as the data has it: a range, a colour, an intensity curve and where the
// light stands from its attach point, typed by the data set's table.
class LightDescriptionTest : public ::testing::Test {
protected:
    static constexpr PropertyID kRange = 1022, kDiffuse = 1021, kDiffuseIntensity = 1264;
    // A failed ASSERT in here skips the test body, but TearDown still runs. The table is created
    // first, so the pointer released there is set by then.
    void SetUp() override
    {
        m_table = new MasterProperty(InvalidDID);
        m_table->AddDefinition(proptest::MakeDefinition(kRange, PropertyType::Float));
        m_table->AddDefinition(proptest::MakeDefinition(kDiffuse, PropertyType::Color));
        m_table->AddDefinition(proptest::MakeDefinition(kDiffuseIntensity, PropertyType::Waveform));
        // A PropertyValue is built from an ID alone, so the definitions that give each ID its type
        // are in place before the first value is made.
        MasterProperty::Install(m_table);
        PropertyCollection own;
        PropertyValue range(kRange);
        ASSERT_TRUE(range.SetFloat(12.5f));
        own.Set(range);
        PropertyValue diffuse(kDiffuse);
        ASSERT_TRUE(diffuse.SetVector4(Color(1.0f, 0.8f, 0.4f, 1.0f)));
        own.Set(diffuse);
        PropertyValue intensity(kDiffuseIntensity);
        ASSERT_TRUE(intensity.SetWaveform(Waveform::WaveformConstant(0.7f)));
        own.Set(intensity);
        desc.SetOwnProperties(own);
        desc.frame.origin = Vec3(0.0f, 0.5f, 1.5f);
    }
    void TearDown() override
    {
        // The global is reset before the fixture gives up its own reference, so it is not left
        // pointing at a table that may be gone. It also keeps these definitions out of later
        // tests.
        MasterProperty::ResetGlobal();
        m_table->Release();
    }
    EntityDesc desc;

private:
    MasterProperty* m_table = nullptr;
};

TEST_F(LightDescriptionTest, itsRangeColourCurveAndFrameAreReadIntoTheLight)
{
    auto* light = new LightSource();
    Waveform curve;
    Frame frame;
    ASSERT_TRUE(ReadLightDescription(desc, *light, curve, frame));
    EXPECT_FLOAT_EQ(light->range, 12.5f);
    EXPECT_FLOAT_EQ(light->diffuse[1], 0.8f);
    EXPECT_FLOAT_EQ(light->diffuse[2], 0.4f);
    // The curve is constant, so time 0 serves as well as any other.
    EXPECT_FLOAT_EQ(curve.ValueAt(0.0), 0.7f);
    EXPECT_FLOAT_EQ(frame.origin.z, 1.5f);
    light->Release();
}

// A described sky light shines with the description's curve, faded in from when it is shown.
TEST_F(LightDescriptionTest, aDescribedSkyLightShinesWithTheDescriptionsCurve)
{
    // A local class cannot reach the fixture's members through the enclosing test, so the
    // description is handed in by reference. The fixture owns it and outlives this world.
    class DescribedWorld final : public SkyLightWorld {
    public:
        explicit DescribedWorld(const EntityDesc& d) : desc(d) {}
        double GetFrameTime() override { return 10.0; }
        bool LoadDescription(DID, LightSource& light, Waveform& curve, Frame& frame) override
        {
            return ReadLightDescription(desc, light, curve, frame);
        }
        bool IsLoaded(LightSource&) override { return true; }
        void AddToScene(LightSource&) override {}
        void RemoveFromScene(LightSource&) override {}
        bool PlaceAtPlayer(std::uint32_t, const Frame& local, Position& out) override
        {
            // Passing the local origin straight through makes the light's final position equal the
            // description's offset, so the 0.5 checked below shows that the frame went from
            // LoadDescription to PlaceAtPlayer and on into the light.
            out.frame.origin = local.origin;
            return true;
        }
        const EntityDesc& desc;
    } world(desc);
    auto* light = new SkyLight(world, 0x39000001u, 0);
    // The frame time is 10, so 0.375 of the 0.75 seconds have passed and the fade is 0.5. The
    // curve's 0.7 is then halved to the 0.35 expected below.
    light->appearanceTime = 9.625; // half of the fade in
    EXPECT_TRUE(light->Update(Position()));
    EXPECT_FLOAT_EQ(light->Light().range, 12.5f);
    EXPECT_NEAR(light->Light().diffuseIntensity.ValueAt(10.0), 0.35f, 1e-5f);
    EXPECT_FLOAT_EQ(light->Light().localPosition.y, 0.5f);
    light->Release();
}

TEST(WorldRendererSkyLights, theEnvironmentsLightBecomesCurrentAndGivesTheSunDirection)
{
    auto* renderer = new WorldRenderer();
    SkyEnvironmentInput sky;
    sky.lightIntensity = 1.0f;
    sky.lightDirection = {0.0f, 0.0f, -1.0f};
    renderer->SetSkyInput(sky);
    Position view;
    view.SetOutside(1, 3, 3, 0);
    // The input set above takes effect on the light only in this call, so SetSkyInput has to come
    // before it.
    renderer->UpdateFrame(true, view, false, 0);
    // This must be an ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(renderer->GetCurrentSkyLight(), nullptr);
    // With a single environment and no change under way, the current and the next light are the
    // same object.
    EXPECT_EQ(renderer->GetCurrentSkyLight(), renderer->GetNextSkyLight());
    EXPECT_TRUE(renderer->GetCurrentSkyLight()->IsDirectional());
    const Vec3 sun = renderer->GetSunDirection();
    EXPECT_FLOAT_EQ(sun.z, -1.0f);
    // Without a light the current one goes.
    SkyEnvironmentInput dark;
    dark.lightIntensity = 0.0f;
    renderer->SetSkyInput(dark);
    renderer->UpdateFrame(true, view, false, 0);
    EXPECT_EQ(renderer->GetCurrentSkyLight(), nullptr);
    // The direction has to be readable with no current light, so callers need not check for one
    // first.
    EXPECT_FLOAT_EQ(renderer->GetSunDirection().z, -1.0f);
    renderer->Release();
    // The console is reached through a static call and outlives the renderer, so its state is
    // reset here to keep it from later tests.
    Console::ResetForTesting();
}

} // namespace
