// Queries on a world location: terrain surface, mesh element, probe below, landblock state.
#include "engine/shared/physics/query/WorldLocationQueries.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/LandBlockMesh.h"

namespace {

// The loader is a plain function without state of its own, so the data it hands out and the count
// of its calls live in globals that the fixture sets up for each test.
LandBlockData* g_blockData = nullptr;
int g_dataLoads = 0;

LandBlockData* LoadTestData(const CellLocation&)
{
    ++g_dataLoads;
    // The caller receives a reference of its own; the one held by the fixture stays until its
    // destructor.
    if (g_blockData != nullptr) g_blockData->AddRef();
    return g_blockData;
}

Position Outdoors(float x, float y, float z)
{
    Position p;
    p.region = 1;
    p.blockX = 10;
    p.blockY = 10;
    p.cell = CellOutside;
    p.frame.origin = Vec3(x, y, z);
    return p;
}

class LocationQueries : public testing::Test {
protected:
    LocationQueries()
    {
        ServiceRegistry::ResetForTesting();
        g_blockData = new LandBlockData();
        g_dataLoads = 0;
        SetLandblockDataLoader(&LoadTestData);
    }
    // The loader and the source are withdrawn before the data is released. The sources are locals
    // of the test bodies and already gone by now, so this is also where the pointer to them is
    // cleared.
    ~LocationQueries() override
    {
        SetLandblockDataLoader(nullptr);
        SetLoadedLandblockSource(nullptr);
        g_blockData->Release();
        g_blockData = nullptr;
        ServiceRegistry::ResetForTesting();
    }
};

TEST_F(LocationQueries, theSurfaceIsLookedUpOnlyOutdoorsAndOnTheGrid)
{
    // The value starts as 5, so that finding InvalidDID shows the call wrote it. An indoor cell is
    // turned away before any landblock data is loaded.
    DID surface = 5;
    Position indoor = Outdoors(10, 10, 0);
    indoor.cell = 0x100;
    GetTerrainSurfaceAt(surface, indoor);
    EXPECT_EQ(InvalidDID, surface);
    EXPECT_EQ(0, g_dataLoads);

    surface = 5;
    // A column is 5 units wide, so 160 / 5 = 32, one past the last column, 31. Here the data is
    // loaded before the position is refused.
    GetTerrainSurfaceAt(surface, Outdoors(160.0f, 10, 0)); // column 32: off the grid
    EXPECT_EQ(InvalidDID, surface);
    EXPECT_EQ(1, g_dataLoads);
}

TEST_F(LocationQueries, theProbeCountsAPositionBehindThePlaneAndToleratesATinyDepth)
{
    // The plane is evaluated as z - 10. At z = 9 that gives -1, clearly behind it, so the answer
    // is 1 without any physics world.
    g_blockData->hasWater = true;
    g_blockData->waterPlane[0] = 0.0f;
    g_blockData->waterPlane[1] = 0.0f;
    g_blockData->waterPlane[2] = 1.0f;
    g_blockData->waterPlane[3] = -10.0f; // z = 10
    // The 7 is neither of the two answers, so it tells a written 0 from an output that was left
    // alone, as it must be for the invalid position.
    std::uint8_t out = 7;
    EXPECT_TRUE(ProbeBelowPosition(Outdoors(20, 20, 9.0f), out));
    EXPECT_EQ(1, out);

    // 0.0001 below is within the tolerance: the physics probe decides, and there is no world.
    out = 7;
    EXPECT_TRUE(ProbeBelowPosition(Outdoors(20, 20, 9.9999f), out));
    EXPECT_EQ(0, out);

    Position invalid;
    out = 7;
    EXPECT_FALSE(ProbeBelowPosition(invalid, out));
    EXPECT_EQ(7, out);
}

TEST_F(LocationQueries, loadedLandblockQueriesNeedTheSourceAndAValidLocation)
{
    struct Source final : LoadedLandblockSource {
        const LandBlockMesh* GetLandblockMesh(const CellLocation&) override { return nullptr; }
        bool GetLandblockState(const CellLocation& location) override { return location.blockX == 10; }
    } source;
    std::uint32_t info[4] = {};
    // Until a source is set, both queries answer false, even for a valid position.
    EXPECT_FALSE(GetLandblockSurfaceInfo(Outdoors(1, 1, 0), info));
    EXPECT_FALSE(QueryLandblockState(Outdoors(1, 1, 0)));
    SetLoadedLandblockSource(&source);
    EXPECT_TRUE(QueryLandblockState(Outdoors(1, 1, 0)));
    EXPECT_FALSE(QueryLandblockState(Position()));
    EXPECT_FALSE(GetLandblockSurfaceInfo(Outdoors(1, 1, 0), info)); // nothing loaded there
}

TEST_F(LocationQueries, theMonitorSurfaceNeedsAValidEnabledPosition)
{
    // The sevens show at the end that a failed search leaves the caller's plane as it was.
    float plane[4] = {7, 7, 7, 7};
    Position offGrid = Outdoors(5, 5, 5);
    offGrid.blockX = 255;
    Position noCell = Outdoors(5, 5, 5);
    noCell.cell = CellInvalid;
    EXPECT_FALSE(FindMonitorSurfacePlane(offGrid, true, plane));
    EXPECT_FALSE(FindMonitorSurfacePlane(noCell, true, plane));
    EXPECT_FALSE(FindMonitorSurfacePlane(Outdoors(5, 5, 5), false, plane));
    EXPECT_EQ(0, g_dataLoads) << "no probe below ran";
    // This position passes the checks, so the search really runs and may load data. The load count
    // therefore has to be tested before this call.
    EXPECT_FALSE(FindMonitorSurfacePlane(Outdoors(5, 5, 5), true, plane)) << "no world, no monitor";
    EXPECT_EQ(7.0f, plane[0]);
}

struct SurfaceHeightCase {
    float slopeX; // height = 5 + slopeX * x
    Vec3 at;
    float expected;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BlockSurfaceHeight : public LocationQueries, public testing::WithParamInterface<SurfaceHeightCase> {};

TEST_P(BlockSurfaceHeight, followsTheTerrainTriangleUnderThePosition)
{
    const SurfaceHeightCase& c = GetParam();
    // The flags are given one entry per grid vertex before the mesh is built from the data.
    g_blockData->vertexFlags.assign(kHeightGridSize, 0);
    LandBlockMesh mesh(g_blockData);
    ASSERT_EQ(S_OK, mesh.LoadMesh(false, false));
    // The heights are changed after loading, so the queries below must work from the vertices as
    // they stand now.
    for (Vec3& v : mesh.primary->vertices)
        v.z = 5.0f + c.slopeX * v.x;
    struct Source final : LoadedLandblockSource {
        const LandBlockMesh* GetLandblockMesh(const CellLocation&) override { return mesh; }
        bool GetLandblockState(const CellLocation&) override { return true; }
        const LandBlockMesh* mesh = nullptr;
    } source;
    source.mesh = &mesh;
    SetLoadedLandblockSource(&source);
    float height = -1.0f;
    // The height depends on x and y alone: starting at z = 100 or at z = -40 gives the same 5.
    // With a slope of 0.5, x = 12 gives 5 + 6 = 11.
    ASSERT_TRUE(GetBlockSurfaceHeight(Outdoors(c.at.x, c.at.y, c.at.z), 0, height));
    EXPECT_NEAR(c.expected, height, 1e-3f);
    // The element's four words are its plane: a unit normal facing up the slope's way.
    std::uint32_t words[4] = {};
    ASSERT_TRUE(GetLandblockSurfaceInfo(Outdoors(c.at.x, c.at.y, c.at.z), words));
    float plane[4];
    // The words hold the bits of floats, and memcpy reads them as such without breaking the
    // aliasing rules.
    std::memcpy(plane, words, sizeof(plane));
    EXPECT_NEAR(1.0f, Vec3(plane[0], plane[1], plane[2]).Length(), 1e-5f);
    // A surface rising along x by the slope has a normal in proportion to (-slope, 0, 1), so x
    // over z must be -slope. For 0.5 that is about -0.447 to 0.894.
    EXPECT_NEAR(-c.slopeX * plane[2], plane[0], 1e-4f);
    // The surface point under the position must lie on the plane, so putting it into the equation
    // gives zero.
    EXPECT_NEAR(0.0f, plane[0] * c.at.x + plane[1] * c.at.y + plane[2] * c.expected + plane[3], 1e-3f);

    height = -1.0f;
    EXPECT_FALSE(GetBlockSurfaceHeight(Position(), 0, height));
    // x = 200 lies past the 160 units of the block. The failed calls leave the height at the -1
    // set before them.
    EXPECT_FALSE(GetBlockSurfaceHeight(Outdoors(200.0f, 5, 0), 0, height)) << "off the block's terrain";
    EXPECT_EQ(-1.0f, height);
}

INSTANTIATE_TEST_SUITE_P(Planes, BlockSurfaceHeight,
                         testing::Values(SurfaceHeightCase{0.0f, Vec3(12, 7, 100), 5.0f},
                                         SurfaceHeightCase{0.0f, Vec3(12, 7, -40), 5.0f},
                                         SurfaceHeightCase{0.5f, Vec3(12, 7, 0), 11.0f},
                                         SurfaceHeightCase{0.5f, Vec3(3.5f, 151, 0), 6.75f}));

TEST_F(LocationQueries, theEntityBlockTestNeedsAnEntityWithPhysics)
{
    // This source says yes for every landblock, so the refusals below can only come from the
    // entity: one is null, the other has no physics.
    struct Source final : LoadedLandblockSource {
        const LandBlockMesh* GetLandblockMesh(const CellLocation&) override { return nullptr; }
        bool GetLandblockState(const CellLocation&) override { return true; }
    } source;
    SetLoadedLandblockSource(&source);
    WorldEntity bare;
    EXPECT_FALSE(TestEntityBlock(nullptr));
    EXPECT_FALSE(TestEntityBlock(&bare));
}

} // namespace
