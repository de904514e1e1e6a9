// Decals on the landscape and water of the viewer's region, read from the landblock data.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/client/render/decal/DecalManager.h"
#include "engine/shared/region/LandBlockData.h"
#include "shell/client/WorldDecalServices.h"

namespace {

constexpr std::uint16_t kGroundSample = 3277; // about 100 units up
int g_blockLoads = 0;
bool g_water = false;

bool DecalAnchor(CellLocation& out)
{
    out.region = 1;
    out.blockX = 10;
    out.blockY = 10;
    out.cell = CellOutside;
    return true;
}

// Block (10, 10) is flat with every cell split along its other diagonal; no other block exists.
LandBlockData* FlatBlock(const CellLocation& block)
{
    ++g_blockLoads;
    if (block.blockX != 10 || block.blockY != 10) return nullptr;
    auto* data = new LandBlockData();
    data->location.CopyLocation(block);
    data->primaryHeights.samples.assign(kHeightGridSize, kGroundSample);
    data->vertexFlags.assign(kHeightGridSize, 0x80);
    data->waterReady = true;
    data->hasWater = g_water;
    // The water stands 2 units above the ground.
    data->waterPlane[0] = 0.0f;
    data->waterPlane[1] = 0.0f;
    data->waterPlane[2] = 1.0f;
    data->waterPlane[3] = -(HeightOfSample(kGroundSample) + 2.0f);
    return data;
}

class NoDecalMaterials : public DecalMaterialSourcePort {
public:
    DecalMaterialPort* Find(std::uint32_t) override { return nullptr; }
};

class WorldDecalLandscape : public testing::Test {
protected:
    void SetUp() override
    {
        g_blockLoads = 0;
        g_water = false;
        scene.anchor = &DecalAnchor;
        scene.landBlocks = &FlatBlock;
    }
    // A 4-unit decal projected straight down at (x, y) of block (10, 10), a unit above the ground.
    DecalInstance* Stamp(float x, float y, std::uint32_t flags)
    {
        Position at;
        DecalAnchor(at);
        at.frame.origin = {x, y, HeightOfSample(kGroundSample) + 1.0f};
        at.frame.rotation.SetFromAxisAngle(Vec3{1, 0, 0}, -3.14159265f / 2.0f);
        DecalParams decal;
        decal.flags = flags | BuildAtOnce | Persistent;
        decal.material = 7;
        decal.size = {4.0f, 4.0f, 4.0f};
        decal.lifetime = 10.0f;
        std::uint32_t id = 0;
        DecalInstance* instance = nullptr;
        if (manager.AddDecal(at, decal, &scene, 0.0, id)) manager.FindDecal(id, instance);
        return instance;
    }

    NoDecalMaterials materials;
    DecalManager manager{&materials};
    WorldDecalScene scene;
};

TEST_F(WorldDecalLandscape, aDecalLandsOnTheTerrainOfItsBlock)
{
    EXPECT_TRUE(scene.HasLandscape());
    DecalInstance* decal = Stamp(80.0f, 80.0f, OnLandscape);
    ASSERT_NE(decal, nullptr);
    ASSERT_FALSE(decal->triangles.IsEmpty());
    const float ground = HeightOfSample(kGroundSample);
    for (const DecalTriangle& t : decal->triangles)
        for (const DecalVertex& v : t.v) {
            EXPECT_NEAR(v.position.z, ground, 0.01f);
            EXPECT_LE(std::fabs(v.position.x - 80.0f), 2.0f + 1e-3f);
            EXPECT_LE(std::fabs(v.position.y - 80.0f), 2.0f + 1e-3f);
        }
    // A second decal on the same block reuses the built mesh.
    const std::uint32_t builds = scene.blockBuilds;
    ASSERT_NE(Stamp(60.0f, 60.0f, OnLandscape), nullptr);
    EXPECT_EQ(scene.blockBuilds, builds);
}

TEST_F(WorldDecalLandscape, theCellsSplitLikeTheTerrainMesh)
{
    DecalLandscapeMesh mesh;
    ASSERT_TRUE(scene.LandscapeMesh(10, 10, mesh));
    const std::uint32_t bit = 3 * 33 + 4;
    EXPECT_NE((mesh.splitBits[bit / 32] >> (bit % 32)) & 1u, 0u);
    // Vertex (x = 2, y = 5) is stored as (x, height, y).
    const Vec3& p = mesh.positions[5 * 33 + 2];
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.z, 25.0f);
    EXPECT_NEAR(mesh.normals[5 * 33 + 2].y, 1.0f, 1e-4f) << "a flat block's normals point up";
}

TEST_F(WorldDecalLandscape, blocksTheDataDoesNotHaveGiveNoTriangles)
{
    DecalLandscapeMesh mesh;
    EXPECT_FALSE(scene.LandscapeMesh(11, 10, mesh));
    EXPECT_FALSE(scene.LandscapeMesh(-1, 10, mesh));
    EXPECT_FALSE(scene.LandscapeMesh(10, 255, mesh));
    // A decal reaching over the edge keeps the part on its own block.
    DecalInstance* decal = Stamp(159.0f, 80.0f, OnLandscape);
    ASSERT_NE(decal, nullptr);
    EXPECT_FALSE(decal->triangles.IsEmpty());
}

TEST_F(WorldDecalLandscape, aDecalOnWaterIsLiftedToTheWaterPlane)
{
    float level = 0.0f;
    Position at;
    DecalAnchor(at);
    EXPECT_FALSE(scene.WaterLevel(at, level));
    g_water = true;
    ASSERT_TRUE(scene.WaterLevel(at, level));
    const float surface = HeightOfSample(kGroundSample) + 2.0f;
    EXPECT_NEAR(level, surface, 1e-3f);

    // The water lies below the top of the box, so the ground under it is raised to the water.
    DecalInstance* decal = Stamp(80.0f, 80.0f, OnLandscape | OnWater);
    ASSERT_NE(decal, nullptr);
    ASSERT_FALSE(decal->triangles.IsEmpty());
    EXPECT_NEAR(decal->triangles[0].v[0].position.z, surface, 0.01f);
}

} // namespace
