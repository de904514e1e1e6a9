#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"

#include <gtest/gtest.h>

#include "../../render/landscape/LandscapeTestSupport.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scenerender/OffscreenTestDevice.h"
#include "engine/client/render/scenerender/SharedRenderTargets.h"
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"

namespace {

Scene*& TestScene()
{
    static Scene* scene = nullptr;
    return scene;
}

double TestClockSceneLandscape()
{
    return 5.0;
}

CellLocation NearAt(int x, int y)
{
    CellLocation c;
    c.region = 1;
    c.blockX = static_cast<std::uint8_t>(x);
    c.blockY = static_cast<std::uint8_t>(y);
    c.cell = CellOutside;
    return c;
}

// Every sector has a flat chunk; the middle column of sectors (x 3) has water in its first
// landblock and sector (2, 2) has no terrain.
int& ChunkLoads()
{
    static int loads = 0;
    return loads;
}

DistantLandscapeChunk* TestChunks(std::int32_t, std::uint32_t sx, std::uint32_t sy)
{
    ++ChunkLoads();
    DistantLandscapeChunk* chunk = landscapetest::MakeFlatChunk();
    if (sx == 2 && sy == 2) chunk->primary.vertices.clear();
    if (sx == 3) {
        chunk->waterLevels.push_back({1, 50.0f});
        chunk->primary.blocks[0].hasWater = true;
    }
    chunk->primary.blocks[4].boundsMin.z = 40.0f;
    return chunk;
}

// A system-memory surface of the device's kind: a CPU copy even where the reader asks for a
// surface the hardware fills.
class ReadBackSurface final : public Surface {
public:
    bool Init(std::uint32_t w, std::uint32_t h, std::uint32_t format, std::uint32_t usage) override
    {
        return Surface::Init(w, h, format, usage & ~Surface::kUsageHardwareOnly);
    }
};

// A device whose render targets hold one colour: copying one fills the surface with it.
class ReadBackDevice final : public rendertest::PlainDevice {
public:
    ReadBackDevice()
    {
        Capabilities().renderTargetTextures = true;
        Capabilities().renderTargetFormat = 21;
        Features().hardwareClass = 6;
    }
    SurfacePort* CreateSurface() override { return new ReadBackSurface(); }
    TexturePort* CreateTexture() override { return new offscreentest::RecordedTexture(); }
    bool CopyRenderTargetToSurface(SurfacePort& target, Surface& destination) override
    {
        ++copies;
        std::int32_t pitch = 0;
        std::uint8_t* bits = nullptr;
        if (failCopy || destination.GetWidth() != target.GetWidth() || !destination.Lock(nullptr, 0, &pitch, &bits))
            return false;
        for (std::uint32_t y = 0; y < destination.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < destination.GetWidth(); ++x)
                reinterpret_cast<std::uint32_t*>(bits + static_cast<std::size_t>(pitch) * y)[x] = drawn;
        destination.Unlock();
        return true;
    }
    std::uint32_t drawn = 0xFF404040u;
    bool failCopy = false;
    int copies = 0;
};

Position OnBlock(int x, int y)
{
    Position p;
    p.SetOutside(1, x, y, 0);
    p.SetOffset({80.0f, 80.0f, 0.0f});
    return p;
}

class SceneLandscapeBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        landscapetest::MakeFlatBlock(*services.block, 100);
        services.AddTerrain(7, 0);
        ASSERT_EQ(Scene::Create(TestScene()), S_OK);
    }
    void TearDown() override
    {
        TestScene()->Release();
        TestScene() = nullptr;
    }
    landscapetest::FakeLandscapeServices services;
};

TEST_F(SceneLandscapeBuilderTest, theNearSquareEntersTheSceneAndLeavesItWithTheLandscape)
{
    Scene& scene = *TestScene();
    const std::uint32_t before = scene.ObjectCount();
    SceneLandscapeBuilder builder([] { return TestScene(); }, &TestClockSceneLandscape);
    {
        WorldLandscape landscape(builder);
        landscape.SetCentre(NearAt(10, 10), 1, 0);
        EXPECT_EQ(landscape.NearBlocks().size(), 9u);
        EXPECT_EQ(builder.NearBlockCount(), 9u);
        EXPECT_EQ(builder.SceneObjectCount(), 9u);
        EXPECT_EQ(scene.ObjectCount(), before + 9);
        // Moving one block rebuilds the square: still nine, none left behind.
        landscape.SetCentre(NearAt(11, 10), 1, 0);
        EXPECT_EQ(scene.ObjectCount(), before + 9);
        float distance = 0.0f, height = 0.0f;
        landscape.GetHorizon(distance, height);
        EXPECT_FLOAT_EQ(height, services.block->primaryMinHeight + 15.0f);
    }
    EXPECT_EQ(builder.NearBlockCount(), 0u);
    EXPECT_EQ(scene.ObjectCount(), before);
}

TEST_F(SceneLandscapeBuilderTest, aSecondSurfaceAddsItsOwnMeshAndBadDataBuildsNothing)
{
    Scene& scene = *TestScene();
    const std::uint32_t before = scene.ObjectCount();
    SceneLandscapeBuilder builder([] { return TestScene(); }, &TestClockSceneLandscape);
    float lowest = 0.0f;
    bool water = true;
    ASSERT_TRUE(builder.BuildNearBlock(NearAt(3, 4), 0.0f, 0.0f, true, lowest, water));
    EXPECT_FALSE(water);
    EXPECT_EQ(scene.ObjectCount(), before + 1);
    // A block built again replaces its meshes.
    ASSERT_TRUE(builder.BuildNearBlock(NearAt(3, 4), 0.0f, 0.0f, false, lowest, water));
    EXPECT_EQ(scene.ObjectCount(), before + 1);
    builder.ReleaseNearBlock(NearAt(3, 4));
    EXPECT_EQ(scene.ObjectCount(), before);

    // Height samples of the wrong count fail the build and leave the scene alone.
    services.block->primaryHeights.samples.resize(10);
    EXPECT_FALSE(builder.BuildNearBlock(NearAt(5, 5), 0.0f, 0.0f, true, lowest, water));
    EXPECT_EQ(builder.NearBlockCount(), 0u);
    EXPECT_EQ(scene.ObjectCount(), before);

    // No data at all: nothing either.
    services.block->Release();
    services.block = nullptr;
    EXPECT_FALSE(builder.BuildNearBlock(NearAt(5, 5), 0.0f, 0.0f, true, lowest, water));
    EXPECT_EQ(scene.ObjectCount(), before);
}

TEST_F(SceneLandscapeBuilderTest, theGridMakesItsLandscapeOverTheBuilderAtTheFirstCentring)
{
    SceneLandscapeBuilder builder([] { return TestScene(); }, &TestClockSceneLandscape);
    WorldLandscapeGrid grid(&builder, nullptr);
    ASSERT_TRUE(grid.Init());
    grid.SetCentre(NearAt(20, 20));
    ASSERT_NE(grid.GetWorldLandscape(), nullptr);
    EXPECT_EQ(builder.NearBlockCount(), grid.GetWorldLandscape()->NearBlocks().size());
    EXPECT_GT(builder.SceneObjectCount(), 0u);
    grid.Clear();
    EXPECT_EQ(builder.SceneObjectCount(), 0u);
}

TEST_F(SceneLandscapeBuilderTest, distantSectorsBuildChunkMeshesAndWaterAndLeaveWithTheLandscape)
{
    Scene& scene = *TestScene();
    const std::uint32_t before = scene.ObjectCount();
    ChunkLoads() = 0;
    SceneLandscapeBuilder builder([] { return TestScene(); }, &TestClockSceneLandscape, &TestChunks);
    {
        WorldLandscape landscape(builder);
        // Distant radius 1 around sector (3, 3): nine sectors, one of them without terrain.
        landscape.SetCentre(NearAt(10, 10), 1, 1);
        EXPECT_EQ(ChunkLoads(), 9);
        EXPECT_EQ(builder.DistantSectorCount(), 8u);
        EXPECT_EQ(landscape.DistantSectors().size(), 8u);
        // 9 near blocks, 8 chunk meshes and the water of the three sectors of column x 3.
        EXPECT_EQ(builder.SceneObjectCount(), 9u + 8u + 3u);
        EXPECT_EQ(scene.ObjectCount(), before + 20);
        // The index data followed the landblock states: every sector was rebuilt once.
        for (const auto& [key, sector] : landscape.DistantSectors())
            EXPECT_EQ(sector.indexRebuilds, 1u) << key;
        // The edge heights come from the chunk's blocks: the lowest edge is the flat ground.
        float distance = 0.0f, height = 0.0f;
        landscape.GetHorizon(distance, height);
        EXPECT_FLOAT_EQ(height, 15.0f);
        landscape.SetCentre(NearAt(11, 10), 1, 1);
        // A one-block move in the same sector keeps the loaded ones; only (2, 2) is asked again.
        EXPECT_EQ(ChunkLoads(), 10);
    }
    EXPECT_EQ(builder.DistantSectorCount(), 0u);
    EXPECT_EQ(scene.ObjectCount(), before);
}

bool SpriteTypes(DistantLandscapeChunk&, SectorSpriteData& out)
{
    out.first.id = 0x05000010;
    out.types[7] = DistantSpriteType{1, 0, 2.0f, 3.0f};
    return true;
}

DistantLandscapeChunk* ChunksWithSprites(std::int32_t region, std::uint32_t sx, std::uint32_t sy)
{
    DistantLandscapeChunk* chunk = TestChunks(region, sx, sy);
    ChunkSpriteRecord sprite;
    sprite.position = Vec3(10.0f, 20.0f, 0.0f);
    sprite.shortValue = 7;
    if (sx != 4) chunk->sprites.push_back(sprite);
    return chunk;
}

TEST_F(SceneLandscapeBuilderTest, theDistantWaterMirrorsAndTheSectorsHandTheirSpritesToTheLandscape)
{
    Scene& scene = *TestScene();
    SceneLandscapeBuilder builder([] { return TestScene(); }, &TestClockSceneLandscape, &ChunksWithSprites);
    builder.SetSpriteDataSource(&SpriteTypes);
    WorldLandscape landscape(builder);
    landscape.SetCentre(NearAt(10, 10), 1, 1);
    // The three water levels of column x 3 are level mirrors at their height.
    scene.RefreshLists();
    std::size_t mirrors = 0;
    for (SceneObject* object : scene.allObjects) {
        Vec3 normal;
        float distance = 0.0f;
        if (object == nullptr || !object->GetReflectionPlane(normal, distance)) continue;
        ++mirrors;
        EXPECT_FLOAT_EQ(normal.z, 1.0f);
    }
    EXPECT_EQ(mirrors, 3u);
    // Sectors with placements offer them with their placement data; column x 4 has none, and
    // (2, 2) was never built.
    const std::vector<ChunkSpriteRecord>* placements = nullptr;
    const SectorSpriteData* data = nullptr;
    ASSERT_TRUE(builder.GetSectorSprites(3 << 8 | 3, placements, data));
    ASSERT_EQ(placements->size(), 1u);
    EXPECT_EQ(data->types.count(7), 1u);
    EXPECT_FALSE(builder.GetSectorSprites(3 << 8 | 4, placements, data));
    EXPECT_FALSE(builder.GetSectorSprites(2 << 8 | 2, placements, data));
}

// The static shadow map is copied back through the device once it is drawn, and the landscape
// light of a small object on a near block is darkened by the copy's texels under it; a copy the
// device refuses, a 16-bit map or switched-off static shadows leave the light white.
TEST_F(SceneLandscapeBuilderTest, aCopiedStaticShadowMapDarkensTheLightUnderSmallObjects)
{
    ResetRenderOptionsForTesting();
    ReadBackDevice device;
    SceneLandscapeBuilder builder([] { return TestScene(); }, &TestClockSceneLandscape);
    WorldLandscapeGrid grid(&builder, nullptr);
    ASSERT_TRUE(grid.Init());
    grid.SetCentre(NearAt(20, 20));
    LandscapeAmbientLight light(grid);
    float colour[4] = {};
    EXPECT_FALSE(grid.CaptureShadowSurface()) << "no map drawn yet";
    ASSERT_TRUE(EnsureStaticShadowMap());
    MarkStaticShadowMapRendered();
    ASSERT_TRUE(grid.CaptureShadowSurface());
    EXPECT_EQ(grid.CountShadowCopies(), 1u);
    EXPECT_GT(builder.ShadowCopyWidth(), 0u);
    light.SampleColour(OnBlock(20, 20), true, colour);
    EXPECT_NEAR(colour[0], 64.0f / 255.0f, 1e-5f);
    EXPECT_NEAR(colour[2], 64.0f / 255.0f, 1e-5f);
    EXPECT_EQ(colour[3], 1.0f);
    EXPECT_EQ(light.CountShadowedSamples(), 1u);
    // Larger objects cast their own shadow into the map and do not read it.
    light.SampleColour(OnBlock(20, 20), false, colour);
    EXPECT_EQ(colour[0], 1.0f);
    // Old hardware does not read the map back.
    device.Features().hardwareClass = 2;
    light.SampleColour(OnBlock(20, 20), true, colour);
    EXPECT_EQ(colour[0], 1.0f);
    device.Features().hardwareClass = 6;
    // A failed copy keeps nothing of the last one.
    device.failCopy = true;
    EXPECT_FALSE(grid.CaptureShadowSurface());
    light.SampleColour(OnBlock(20, 20), true, colour);
    EXPECT_EQ(colour[0], 1.0f);
    device.failCopy = false;
    // Static shadows going off drop the copy.
    ASSERT_TRUE(grid.CaptureShadowSurface());
    grid.ReleaseShadowTargets();
    std::vector<std::uint32_t> texels;
    std::uint32_t width = 0, height = 0, format = 0;
    EXPECT_FALSE(builder.ReadShadowTexels(texels, width, height, format));
    // A map in a 16-bit format is never copied.
    device.Capabilities().renderTargetFormat = 23;
    ASSERT_TRUE(EnsureStaticShadowMap());
    MarkStaticShadowMapRendered();
    const int copiesBefore = device.copies;
    EXPECT_FALSE(grid.CaptureShadowSurface());
    EXPECT_EQ(device.copies, copiesBefore);
    EXPECT_EQ(light.CountShadowedSamples(), 1u);
    ReleaseStaticShadowMaps();
    ResetRenderOptionsForTesting();
}

} // namespace
