#include "engine/client/reziruza/worldrender/WorldRenderer.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/render/core/RenderOptions.h"

namespace {

// Records what the renderer ticks and answers a settable clock and player count.
class RecordingHost final : public WorldRenderHost {
public:
    double GetFrameTime() override { return now; }
    bool IsServiceRegistered(const CLSID& service) override
    {
        for (const CLSID& id : registered)
            if (id == service) return true;
        return false;
    }
    void TickService(const CLSID& service) override
    {
        for (std::size_t i = 0; i < kStreamingServices.size(); ++i)
            if (kStreamingServices[i] == service) ticks += std::to_string(i);
    }
    void UpdateObjectMaintenance() override { ticks += "m"; }
    void SetStreamingPosition(const Position&) override { ticks += "p"; }
    std::uint32_t CountPlayersAround() override { return players; }
    RenderDevice* GetDevice() override { return nullptr; }
    Scene* GetScene() override { return nullptr; }

    double now = 100.0;
    std::vector<CLSID> registered;
    std::string ticks;
    std::uint32_t players = 0;
};

class Receiver final : public PickResultReceiver {
public:
    void OnPickResult(const std::vector<InstanceID>& picked) override { results.push_back(picked); }
    std::vector<std::vector<InstanceID>> results;
};

Position Outside(float x = 80.0f, float y = 80.0f, int bx = 10, int by = 10)
{
    Position p;
    p.SetOutside(1, bx, by, 0);
    p.SetOffset({x, y, 0.0f});
    return p;
}

class WorldRendererTest : public ::testing::Test {
protected:
    WorldRendererTest()
    {
        SetWorldRenderHost(&host);
        renderer = new WorldRenderer();
    }
    ~WorldRendererTest() override
    {
        renderer->Release();
        SetWorldRenderHost(nullptr);
        Console::ResetForTesting();
        ServiceRegistry::ResetForTesting();
    }

    RecordingHost host;
    WorldRenderer* renderer = nullptr;
};

TEST(WorldRendererFactory, refusesAggregationAndANullResultAndMakesTheRenderer)
{
    ServiceRegistry::ResetForTesting();
    RegisterWorldRenderer();
    void* found = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_WorldRender, IID_ClassFactory, &found), S_OK);
    auto* factory = static_cast<IClassFactory*>(found);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(factory, WorldRender::InterfaceId, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, WorldRender::InterfaceId, nullptr), E_POINTER);
    ASSERT_EQ(factory->CreateInstance(nullptr, WorldRender::InterfaceId, &out), S_OK);
    auto* renderer = static_cast<WorldRender*>(out);
    EXPECT_EQ(WorldRenderer::GetInstance(), renderer);
    EXPECT_TRUE(renderer->Initialize());
    EXPECT_NE(renderer->GetLandscape(), nullptr);
    renderer->Shutdown();
    renderer->Release();
    factory->Release();
    Console::ResetForTesting();
    ServiceRegistry::ResetForTesting();
}

TEST_F(WorldRendererTest, updateStreamingTicksTheRegisteredServicesOnceInOrder)
{
    host.registered = {kStreamingServices[4], kStreamingServices[0], kStreamingServices[2]};
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(host.ticks, "m024p");
    host.ticks.clear();
    host.registered.assign(kStreamingServices.begin(), kStreamingServices.end());
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(host.ticks, "m01234p");
}

TEST_F(WorldRendererTest, distantSectorsArePurgedEveryTwentySeconds)
{
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(renderer->GetLastPurge(), 100.0);
    host.now = 120.0;
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(renderer->GetLastPurge(), 100.0);
    host.now = 120.5;
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(renderer->GetLastPurge(), 120.5);
}

TEST(WorldRendererCrowd, levelsChangeWithHysteresis)
{
    struct Case {
        std::uint32_t from, players, to;
    };
    const Case cases[] = {{0, 40, 0}, {0, 41, 1}, {1, 90, 1}, {1, 91, 2}, {1, 30, 1},
                          {1, 29, 0}, {2, 80, 2}, {2, 79, 1}, {2, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(NextCrowdLevel(c.from, c.players), c.to) << c.from << " " << c.players;
}

TEST_F(WorldRendererTest, crowdFactorsApproachTheirLevelsTargetsWithAHalfLifeOfHalfASecond)
{
    host.players = 50;
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(renderer->GetCrowdLevel(), 1u);
    EXPECT_FLOAT_EQ(renderer->GetCrowdFactor(0, 100.0), 1.0f);
    EXPECT_NEAR(renderer->GetCrowdFactor(0, 100.5), 0.9f, 1e-5f);
    EXPECT_NEAR(renderer->GetCrowdFactor(2, 100.5), 0.7f, 1e-5f);
    EXPECT_NEAR(renderer->GetCrowdFactor(1, 110.0), 0.6f, 1e-4f);
    // The console override replaces the count.
    renderer->Options().CrowdQualityPlayerCountOverride = 5;
    host.now = 111.0;
    renderer->UpdateStreaming(Outside());
    EXPECT_EQ(renderer->GetCrowdLevel(), 0u);
}

TEST(WorldRendererFarClip, indoorsOutdoorsAndUnderFogWithoutSky)
{
    EnvironmentState fog;
    fog.fogOn = true;
    fog.fogFar = 300.0f;
    EXPECT_EQ(FarClipDistance(true, true, fog), 480.0f);
    EXPECT_EQ(FarClipDistance(false, true, fog), 2500.0f);
    EXPECT_EQ(FarClipDistance(false, false, fog), 300.0f);
    fog.fogOn = false;
    EXPECT_EQ(FarClipDistance(false, false, fog), 960.0f);
}

TEST_F(WorldRendererTest, aPickReceiverIsHeldOnceAndResultsAreDeliveredThenEmptied)
{
    Receiver a, b;
    renderer->AddPickRequest(&a);
    renderer->AddPickRequest(&a);
    renderer->AddPickRequest(&b);
    EXPECT_EQ(renderer->GetPickRequestCount(), 2u);
    renderer->AddPickResult(0x5000000000000007ull);
    renderer->UpdateStreaming(Outside());
    ASSERT_EQ(a.results.size(), 1u);
    ASSERT_EQ(b.results.size(), 1u);
    EXPECT_EQ(a.results[0], std::vector<InstanceID>{0x5000000000000007ull});
    EXPECT_EQ(renderer->GetPickResultCount(), 0u);
    renderer->RemovePickRequest(&a);
    renderer->RemovePickRequest(&a);
    EXPECT_EQ(renderer->GetPickRequestCount(), 1u);
}

TEST_F(WorldRendererTest, theEffectReferenceFollowsTheViewBeyond1600UnitsOrIntoAnotherBlock)
{
    renderer->UpdateFrame(false, Outside(10.0f, 10.0f), false, 0);
    EXPECT_TRUE(renderer->GetEffectReference() == Outside(10.0f, 10.0f));
    renderer->UpdateFrame(false, Outside(150.0f, 10.0f), false, 0);
    EXPECT_TRUE(renderer->GetEffectReference() == Outside(10.0f, 10.0f));
    renderer->UpdateFrame(false, Outside(10.0f, 10.0f, 11, 10), false, 0);
    EXPECT_TRUE(renderer->GetEffectReference() == Outside(10.0f, 10.0f, 11, 10));
    EXPECT_TRUE(renderer->IsLandscapeVisible());
    EXPECT_TRUE(renderer->IsSkyVisible());
}

TEST(WorldRendererDescription, ambientBoostBloomAndReflectionLevels)
{
    EXPECT_FLOAT_EQ(BoostedAmbient({0.95f, 0.2f, 0.0f, 0.5f}, 0.1f)[0], 1.0f);
    const EnvColour capped = BoostedAmbient({0.3f, 0.2f, 0.0f, 0.5f}, 2.0f);
    EXPECT_EQ(capped, (EnvColour{1.0f, 1.0f, 1.0f, 0.5f}));
    bool on = false;
    EXPECT_FLOAT_EQ(BloomAmount(3.0f, 0.5f, on), 1.0f);
    EXPECT_TRUE(on);
    BloomAmount(1.0f, 0.001f, on);
    EXPECT_FALSE(on);
    const std::uint32_t expected[] = {0, 1, 1, 1, 2, 3, 4, 4};
    for (std::uint32_t level = 1; level < 8; ++level)
        EXPECT_EQ(ReflectionLevel(level, true), expected[level]);
    EXPECT_EQ(ReflectionLevel(5, false), 5u);
}

TEST_F(WorldRendererTest, theDescriptionCarriesTheBoostedAmbientTheFogAndTheOptions)
{
    renderer->UpdateFrame(true, Outside(), false, 0);
    EnvironmentState& environment = renderer->Environment();
    environment.upperAmbient = {0.95f, 0.5f, 0.5f, 1.0f};
    environment.fogOn = true;
    environment.fogFar = 700.0f;
    environment.shading[0] = 0.5f;
    renderer->Options().AmbientLightBoost = 0.1f;
    renderer->Options().DrawLightCoronas = false;
    RenderOptions().BloomIntensity = 3.0f;
    SceneRenderParams d;
    renderer->FillDescription(WorldFrameDescription(), d);
    EXPECT_FLOAT_EQ(d.upperAmbient[0], 1.0f);
    EXPECT_FLOAT_EQ(d.upperAmbient[1], 0.6f);
    EXPECT_TRUE(d.fogEnabled);
    EXPECT_EQ(d.fogEnd, 700.0f);
    EXPECT_FALSE(d.wantCoronas);
    EXPECT_TRUE(d.wantGlow);
    EXPECT_FLOAT_EQ(d.fadeValue, 1.0f);
    RenderOptions() = RenderOptionValues();
}

TEST_F(WorldRendererTest, withoutSkyDataTheFrameIsClearedToTheDefaultSkyTint)
{
    renderer->UpdateFrame(true, Outside(), false, 0);
    const EnvColour sky = renderer->GetSkyColour();
    EXPECT_FLOAT_EQ(sky[0], 0.85f);
    EXPECT_FLOAT_EQ(sky[3], 1.0f);
    SkyEnvironmentInput foggy;
    foggy.fogMode = 1;
    foggy.tint = {0.0f, 0.0f, 0.0f, 1.0f};
    foggy.fogColour = {0.1f, 0.2f, 0.6f, 1.0f};
    foggy.skyFogAmount = 0.5f;
    renderer->SetSkyInput(foggy);
    renderer->UpdateFrame(true, Outside(), false, 0);
    EXPECT_FLOAT_EQ(renderer->GetSkyColour()[2], 0.3f);
}

} // namespace

namespace {

TEST(WorldRendererReflection, theMirrorIsTheHouseholderReflectionOfThePlane)
{
    const Matrix4 flat = ReflectionMatrix({0.0f, 0.0f, 1.0f}, 0.0f);
    const Vec3 p = flat.TransformPointProjective({1.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, -3.0f);
    // The water plane z = 5: n = (0, 0, 1), d = -5.
    const Vec3 q = ReflectionMatrix({0.0f, 0.0f, 1.0f}, -5.0f).TransformPointProjective({4.0f, 0.0f, 7.0f});
    EXPECT_FLOAT_EQ(q.z, 3.0f);
    EXPECT_FLOAT_EQ(q.x, 4.0f);
    // A slanted plane through the origin maps its normal to its negative.
    const float h = std::sqrt(0.5f);
    const Vec3 r = ReflectionMatrix({h, 0.0f, h}, 0.0f).TransformPointProjective({h, 0.0f, h});
    EXPECT_NEAR(r.x, -h, 1e-6f);
    EXPECT_NEAR(r.z, -h, 1e-6f);
}

TEST(WorldRendererReflection, noReflectionViewUnderWaterOrWithoutTheOptionsAndDevice)
{
    EXPECT_TRUE(ReflectionPossible(false, true, 2, true, 3));
    EXPECT_FALSE(ReflectionPossible(true, true, 2, true, 3));
    EXPECT_FALSE(ReflectionPossible(false, false, 2, true, 3));
    EXPECT_FALSE(ReflectionPossible(false, true, 0, true, 3));
    EXPECT_FALSE(ReflectionPossible(false, true, 2, false, 3));
    EXPECT_FALSE(ReflectionPossible(false, true, 2, true, 2));
}

} // namespace
