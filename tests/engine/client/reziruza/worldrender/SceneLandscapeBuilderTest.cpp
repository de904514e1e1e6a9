#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"

#include <gtest/gtest.h>

#include "../../render/landscape/LandscapeTestSupport.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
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

} // namespace
