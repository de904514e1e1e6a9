// Queries on a world location: terrain surface, mesh element, probe below, landblock state.
#include "engine/shared/physics/WorldLocationQueries.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/physics/PhysicsQueryService.h"
#include "engine/shared/region/LandBlockData.h"

namespace {

// The loader is installed as a plain function without state, so its data and call count live in
// globals that the fixture sets up anew for each test.
LandBlockData* g_blockData = nullptr;
int g_dataLoads = 0;

// Adds a reference for the caller on each load, so the fixture's own reference is still there to
// release at the end. A call is counted even when there is no data.
LandBlockData* LoadTestData(const CellLocation&)
{
    ++g_dataLoads;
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
    ~LocationQueries() override
    {
        // The loader goes before the block data is released, so no query can be handed a released
        // block.
        SetLandblockDataLoader(nullptr);
        SetLoadedLandblockSource(nullptr);
        g_blockData->Release();
        g_blockData = nullptr;
        ServiceRegistry::ResetForTesting();
    }
};

TEST_F(LocationQueries, theSurfaceIsLookedUpOnlyOutdoorsAndOnTheGrid)
{
    // A value other than the invalid one, so the check shows that the query wrote its answer.
    DID surface = 5;
    Position indoor = Outdoors(10, 10, 0);
    indoor.cell = 0x100;
    GetTerrainSurfaceAt(surface, indoor);
    EXPECT_EQ(InvalidDID, surface);
    // An indoor position is refused before any data is loaded. The outdoor one below is refused
    // only after a load, which is why the count then rises to 1.
    EXPECT_EQ(0, g_dataLoads);

    surface = 5;
    GetTerrainSurfaceAt(surface, Outdoors(160.0f, 10, 0)); // column 32: off the grid
    EXPECT_EQ(InvalidDID, surface);
    EXPECT_EQ(1, g_dataLoads);
}

TEST_F(LocationQueries, theProbeCountsAPositionBehindThePlaneAndToleratesATinyDepth)
{
    g_blockData->hasWater = true;
    // The plane value of a point is z - 10: -1 at z = 9, which counts as behind, and -0.0001 at z
    // = 9.9999, which does not.
    g_blockData->waterPlane[0] = 0.0f;
    g_blockData->waterPlane[1] = 0.0f;
    g_blockData->waterPlane[2] = 1.0f;
    g_blockData->waterPlane[3] = -10.0f; // z = 10
    std::uint8_t out = 7;
    EXPECT_TRUE(ProbeBelowPosition(Outdoors(20, 20, 9.0f), out));
    EXPECT_EQ(1, out);

    // 0.0001 below is within the tolerance: the physics probe decides, and there is no world.
    out = 7;
    EXPECT_TRUE(ProbeBelowPosition(Outdoors(20, 20, 9.9999f), out));
    EXPECT_EQ(0, out);

    Position invalid;
    out = 7;
    // A refused position leaves the output as it was, unlike the case above, which returns true
    // and writes 0.
    EXPECT_FALSE(ProbeBelowPosition(invalid, out));
    EXPECT_EQ(7, out);
}

TEST_F(LocationQueries, loadedLandblockQueriesNeedTheSourceAndAValidLocation)
{
    // Answers the state by block column alone and has no mesh for any location, so the two queries
    // can be told apart.
    struct Source final : LoadedLandblockSource {
        const LandBlockMesh* GetLandblockMesh(const CellLocation&) override { return nullptr; }
        bool GetLandblockState(const CellLocation& location) override { return location.blockX == 10; }
    } source;
    std::uint32_t info[4] = {};
    // With no source installed both queries return false, even for a valid position.
    EXPECT_FALSE(GetLandblockSurfaceInfo(Outdoors(1, 1, 0), info));
    EXPECT_FALSE(QueryLandblockState(Outdoors(1, 1, 0)));
    SetLoadedLandblockSource(&source);
    EXPECT_TRUE(QueryLandblockState(Outdoors(1, 1, 0)));
    EXPECT_FALSE(QueryLandblockState(Position()));
    EXPECT_FALSE(GetLandblockSurfaceInfo(Outdoors(1, 1, 0), info)); // nothing loaded there
}

} // namespace
