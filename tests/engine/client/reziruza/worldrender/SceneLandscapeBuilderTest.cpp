#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"

#include <gtest/gtest.h>

#include "../../render/landscape/LandscapeTestSupport.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"

namespace {

Scene*& TestScene()
{
    static Scene* scene = nullptr;
    return scene;
}

double TestClock()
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
    SceneLandscapeBuilder builder([] { return TestScene(); }, &TestClock);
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
    SceneLandscapeBuilder builder([] { return TestScene(); }, &TestClock);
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
    SceneLandscapeBuilder builder([] { return TestScene(); }, &TestClock);
    WorldLandscapeGrid grid(&builder, nullptr);
    ASSERT_TRUE(grid.Init());
    grid.SetCentre(NearAt(20, 20));
    ASSERT_NE(grid.GetWorldLandscape(), nullptr);
    EXPECT_EQ(builder.NearBlockCount(), grid.GetWorldLandscape()->NearBlocks().size());
    EXPECT_GT(builder.SceneObjectCount(), 0u);
    grid.Clear();
    EXPECT_EQ(builder.SceneObjectCount(), 0u);
}

} // namespace
