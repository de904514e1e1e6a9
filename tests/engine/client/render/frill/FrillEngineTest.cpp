/*
 * Drives the frill engine's sector walk with a scripted port and a fake clock, with no rendering.
 * Each Update takes a time budget in seconds, a view position and the current time, and walks
 * square rings of sectors outward from the view's sector, asking the port to fill and rebuild
 * them. The tests watch the engine's state, its sector map and the port's counters to see when the
 * walk rests, stops, retries or restarts. The fake clock is global, so the walk fixture resets it
 * for each test.
 */
#include "engine/client/render/frill/FrillEngine.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// Every read of the fake counter moves it on by one tick of a 1,000-tick-per-second clock.
std::uint64_t g_fakeTicks = 0;
std::uint64_t g_tickStep = 1;

// Returns the value before the step. With a step of 0 time stands still and a budget can never run
// out, so a walk must end for some other reason.
std::uint64_t FakeFrillCounter()
{
    const std::uint64_t now = g_fakeTicks;
    g_fakeTicks += g_tickStep;
    return now;
}

class CountingPort : public FrillSectorPort {
public:
    bool FillSectorCell(FrillSector& sector, std::int32_t cellX, std::int32_t cellY) override
    {
        ++fills;
        // The cell is noted before the missing check, so failed requests are recorded as well.
        cells.insert({cellX, cellY});
        if (missing) return false;
        // Adds to the sector's records and does not replace them, because one sector may be filled
        // from several cells.
        sector.records.resize(sector.records.size() + records);
        return true;
    }
    RebuildResult Rebuild(FrillSector& sector, std::int32_t, double) override
    {
        ++rebuilds;
        // While sources load, the sector keeps hasGeometry unset, so it has to be rebuilt later.
        if (loading) return SourcesLoading;
        sector.hasGeometry = true;
        return Built;
    }
    SourcesState PollSources() override { return loading ? Loading : AllLoaded; }
    std::uint32_t fills = 0;
    std::uint32_t rebuilds = 0;
    std::uint32_t records = 0;
    bool missing = false;
    bool loading = false;
    std::set<std::pair<int, int>> cells;
};

Position View(std::uint8_t bx, std::uint8_t by, float x, float y)
{
    Position p;
    p.region = 1;
    p.blockX = bx;
    p.blockY = by;
    p.cell = CellOutside;
    p.frame.origin = {x, y, 0.0f};
    return p;
}

TEST(FrillEngine, sectorCoordinatesTruncateTowardZero)
{
    struct Case {
        std::uint8_t bx;
        float x;
        std::int32_t sx;
    };
    // A block is 16 sectors of 10 units. Block 1 with x -15 is 160 - 15 = 145, so sector 14. Block
    // 0 with x -5 gives -0.5, which truncates to 0 where rounding down would give -1.
    for (const Case& c : {Case{0, -15.0f, -1}, Case{0, -5.0f, 0}, Case{0, -10.0f, -1}, Case{1, -15.0f, 14},
                          Case{2, 4.6f, 32}}) {
        std::int32_t x = 0, y = 0, z = 0;
        FrillEngine::SectorOf(View(c.bx, 0, c.x, 25.0f), x, y, z);
        EXPECT_EQ(x, c.sx) << int(c.bx) << " " << c.x;
        EXPECT_EQ(y, 2);
    }
}

TEST(FrillEngine, ringsCoverTheSquareOnce)
{
    std::set<std::pair<int, int>> seen;
    for (int r = 0; r <= 3; ++r) {
        // Ring 0 is the centre alone and ring r has 8r sectors, so rings 0 to 3 hold 1 + 8 + 16 +
        // 24 = 49, a 7 x 7 square. The set refuses a repeated offset.
        for (int k = 0; k < (r == 0 ? 1 : 8 * r); ++k) {
            int dx = 0, dy = 0;
            FrillEngine::RingOffset(r, k, dx, dy);
            EXPECT_EQ(std::max(std::abs(dx), std::abs(dy)), r);
            EXPECT_TRUE(seen.insert({dx, dy}).second);
        }
    }
    EXPECT_EQ(seen.size(), 49u);
}

TEST(FrillEngine, qualityGivesRadiusLevels)
{
    CountingPort port;
    FrillEngine engine(&port);
    engine.ApplyQuality(3, false, 2);
    EXPECT_EQ(engine.radiusLevels, 12);
    engine.ApplyQuality(3, true, 2);
    EXPECT_EQ(engine.radiusLevels, 6);
    // Forces a finished walk, to show that a quality with radius 0 also takes the engine back to
    // Idle.
    engine.state = FrillEngine::Complete;
    engine.ApplyQuality(3, false, 1);
    EXPECT_EQ(engine.radiusLevels, 0);
    EXPECT_EQ(engine.state, FrillEngine::Idle);
}

class FrillWalk : public testing::Test {
protected:
    FrillWalk() : engine(&port, FrillCounter{&FakeFrillCounter, 1000})
    {
        g_fakeTicks = 0;
        g_tickStep = 0; // no time passes unless a test says so
    }
    // Declared before the engine, which is built with its address and destroyed before it.
    CountingPort port;
    FrillEngine engine;
};

TEST_F(FrillWalk, walkVisitsRingsZeroToFiveThenRests)
{
    ASSERT_TRUE(engine.Update(1.0f, View(10, 10, 80, 80), 1.0));
    EXPECT_EQ(engine.state, FrillEngine::Complete);
    std::size_t count = 0;
    // Several sectors can share one map key, so the lists are counted and not the keys. Rings 0 to
    // 5 make an 11 x 11 square.
    for (const auto& [key, list] : engine.sectors) count += list.size();
    EXPECT_EQ(count, 121u);
    const std::uint32_t fills = port.fills;
    ASSERT_TRUE(engine.Update(1.0f, View(10, 10, 80, 80), 1.1));
    EXPECT_EQ(port.fills, fills);
    EXPECT_EQ(engine.lastSteps, 0u);
}

TEST_F(FrillWalk, aLightingChangeRebuildsOnlyWhenLightIsBakedIn)
{
    ASSERT_TRUE(engine.Update(1.0f, View(10, 10, 80, 80), 1.0));
    ASSERT_EQ(engine.state, FrillEngine::Complete);
    engine.bakedLighting = false;
    // Geometry without baked light does not depend on the lighting, so neither the state nor the
    // generation may change.
    engine.InvalidateLighting();
    EXPECT_EQ(engine.state, FrillEngine::Complete);
    EXPECT_EQ(engine.generation, 0);
    engine.bakedLighting = true;
    engine.InvalidateLighting();
    EXPECT_EQ(engine.state, FrillEngine::Restart);
    // The new generation marks what was built under the old light, while the sectors stay in
    // place. RestartWalk is the stronger call and drops them.
    EXPECT_EQ(engine.generation, 1);
    EXPECT_FALSE(engine.sectors.empty()) << "a relight keeps the sectors";
    engine.RestartWalk();
    EXPECT_TRUE(engine.sectors.empty());
    EXPECT_EQ(engine.state, FrillEngine::Restart);
}

TEST(FrillEngine, theProcessWideEngineIsNamedUntilItGoes)
{
    CountingPort port;
    EXPECT_EQ(FrillEngine::Get(), nullptr);
    auto first = FrillEngine::Create(&port);
    EXPECT_EQ(FrillEngine::Get(), first.get());
    // An engine made outside Create does not clear the pointer of the one that is named.
    { FrillEngine other(&port); }
    EXPECT_EQ(FrillEngine::Get(), first.get());
    first.reset();
    EXPECT_EQ(FrillEngine::Get(), nullptr);
}

TEST_F(FrillWalk, budgetStopsTheWalkBetweenSteps)
{
    port.records = 3;
    g_tickStep = 1; // each counter read is 1 ms
    // The budget is half a millisecond and one clock read already exceeds it, yet a step is made,
    // so the walk advances even on a tiny budget.
    ASSERT_TRUE(engine.Update(0.0005f, View(10, 10, 80, 80), 1.0));
    EXPECT_EQ(engine.lastSteps, 1u); // at least one step, then the budget is spent
    // The steps end at 1, 2 and 3 ms. Only the third exceeds 2.5 ms, so three are made.
    ASSERT_TRUE(engine.Update(0.0025f, View(10, 10, 80, 80), 1.0));
    EXPECT_EQ(engine.lastSteps, 3u);
    EXPECT_TRUE(engine.IsStreaming());
}

TEST_F(FrillWalk, edgeSectorsCollectTheSharedRowAndColumn)
{
    engine.radiusLevels = 0;
    engine.ApplyQuality(1, false, 2);
    engine.extraPreCacheRadiusLevels = 0;
    engine.radiusLevels = 0;
    engine.ApplyQuality(1, false, 2); // 8 rings; only the centre matters here
    // 155 / 10 puts the view in sector 15, the last of block 0. The cells looked for lie one past
    // it on x, on y and on both.
    ASSERT_TRUE(engine.Update(1.0f, View(0, 0, 155, 155), 1.0));
    EXPECT_TRUE(port.cells.count({16, 16}) == 1);
    EXPECT_TRUE(port.cells.count({15, 16}) == 1);
    EXPECT_TRUE(port.cells.count({16, 15}) == 1);
}

TEST_F(FrillWalk, sectorsOutsideTheRegionAreLoadedEmpty)
{
    ASSERT_TRUE(engine.Update(1.0f, View(0, 0, 5, 5), 1.0));
    // The view is in sector 0, so ring 1 reaches x -1. Marking such a sector loaded, with no
    // records, lets the walk pass over it.
    FrillSector* outside = engine.FindSector(-1, 0, FrillEngine::kLayerZ);
    ASSERT_NE(outside, nullptr);
    EXPECT_TRUE(outside->loaded);
    EXPECT_FALSE(outside->HasRecords());
}

TEST_F(FrillWalk, missingLandblockRetriesAtTheSameSector)
{
    port.missing = true;
    // The clock stands still here, so Update has to return on the failure itself. Ring 0 shows
    // that the walk did not move on.
    ASSERT_TRUE(engine.Update(1.0f, View(10, 10, 80, 80), 1.0));
    EXPECT_EQ(engine.state, FrillEngine::FailedRetry);
    EXPECT_EQ(engine.ring, 0);
    port.missing = false;
    ASSERT_TRUE(engine.Update(1.0f, View(10, 10, 80, 80), 1.1));
    EXPECT_EQ(engine.state, FrillEngine::Complete);
}

TEST_F(FrillWalk, waitingForSourcesRestartsWhenLoaded)
{
    // Sectors need records here, since an empty one would have no geometry to wait for.
    port.records = 2;
    port.loading = true;
    g_tickStep = 1; // polling for sources spends the rest of the budget
    ASSERT_TRUE(engine.Update(1.0f, View(10, 10, 80, 80), 1.0));
    EXPECT_EQ(engine.state, FrillEngine::WaitingForSources);
    port.loading = false;
    ASSERT_TRUE(engine.Update(1.0f, View(10, 10, 80, 80), 1.1));
    EXPECT_EQ(engine.state, FrillEngine::Complete);
    EXPECT_TRUE(engine.FindSector(engine.centre[0], engine.centre[1], FrillEngine::kLayerZ)->hasGeometry);
}

TEST_F(FrillWalk, oneBlockMoveKeepsTheCacheButTwoClearIt)
{
    ASSERT_TRUE(engine.Update(1.0f, View(10, 10, 80, 80), 1.0));
    FrillSector* kept = engine.FindSector(engine.centre[0], engine.centre[1], FrillEngine::kLayerZ);
    const std::int32_t oldX = engine.centre[0], oldY = engine.centre[1];
    // One block is 16 sectors. The same pointer must come back, which proves that the sector was
    // kept and not made again.
    ASSERT_TRUE(engine.Update(1.0f, View(11, 10, 80, 80), 1.1));
    EXPECT_EQ(engine.FindSector(oldX, oldY, FrillEngine::kLayerZ), kept);
    // From block 11 to 13 is a jump of two, which empties the cache. The pointer taken above must
    // not be used after this.
    ASSERT_TRUE(engine.Update(1.0f, View(13, 10, 80, 80), 1.2));
    EXPECT_EQ(engine.FindSector(oldX, oldY, FrillEngine::kLayerZ), nullptr);
}

TEST_F(FrillWalk, garbageCollectionAgesSectorsOutOfRange)
{
    port.records = 1;
    ASSERT_TRUE(engine.Update(1.0f, View(10, 10, 80, 80), 1.0));
    const std::int32_t oldX = engine.centre[0], oldY = engine.centre[1];
    ASSERT_TRUE(engine.Update(1.0f, View(11, 10, 80, 80), 2.0)); // 16 sectors away
    // Collection works in two stages. By 38 seconds after the move the geometry is gone but the
    // sector is still found; by 198 seconds the sector itself has been removed.
    engine.CollectGarbage(40.0);
    EXPECT_FALSE(engine.FindSector(oldX, oldY, FrillEngine::kLayerZ)->hasGeometry);
    engine.CollectGarbage(200.0);
    EXPECT_EQ(engine.FindSector(oldX, oldY, FrillEngine::kLayerZ), nullptr);
}

} // namespace
