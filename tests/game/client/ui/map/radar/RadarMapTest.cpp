/*
 * Checks the radar map's free helpers and its record cache against small fixed inputs worked out
 * by hand, with no UI element or map data loaded. The tests that need a place in the world build
 * it with one shared position helper, then pass it to the cache or the distance functions. Each
 * test makes its own inputs, so none depends on another having run. The larger heap test instead
 * compares its result with a standard library partial sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/client/ui/map/radar/RadarMap.h"

namespace {

Position MapAt(std::int32_t region, std::uint8_t x, std::uint8_t y, float ox, float oy, std::uint16_t cell = CellOutside)
{
    Position p;
    p.region = region;
    p.blockX = x;
    p.blockY = y;
    p.cell = cell;
    p.SetOffset(Vec3{ox, oy, 0.0f});
    return p;
}

struct WindowCase {
    std::uint8_t v, lo, hi;
};

TEST(RadarLandblockWindow, staysThreeBlocksWideAtBothEdges)
{
    // At an edge the window shifts inward instead of shrinking: 0 gives 0 to 2, not 0 to 1, and
    // 254 gives 252 to 254.
    for (const WindowCase& c : {WindowCase{0, 0, 2}, WindowCase{1, 0, 2}, WindowCase{2, 1, 3}, WindowCase{100, 99, 101},
                                WindowCase{253, 252, 254}, WindowCase{254, 252, 254}}) {
        const LandblockWindow w = ComputeLandblockWindow(c.v, c.v);
        EXPECT_EQ(w.minX, c.lo) << int(c.v);
        EXPECT_EQ(w.maxX, c.hi) << int(c.v);
        EXPECT_EQ(w.minY, c.lo) << int(c.v);
        EXPECT_EQ(w.maxY, c.hi) << int(c.v);
    }
}

TEST(RadarTileImage, choosesTheVariantThenVariantOneThenTheDefault)
{
    LandblockMapRecord record;
    record.image = 0x41;
    record.hasVariants = true;
    record.variants = {{0x42, 3}, {0x43, 1}, {0x44, 5}};
    // Variant 0 goes straight to the default image, although a variant 1 entry exists; only an
    // unmatched nonzero request such as 9 falls back to variant 1.
    EXPECT_EQ(ChooseTileImage(record, 0), 0x41u);
    EXPECT_EQ(ChooseTileImage(record, 5), 0x44u);
    EXPECT_EQ(ChooseTileImage(record, 9), 0x43u);
    record.variants = {{0x42, 3}};
    EXPECT_EQ(ChooseTileImage(record, 9), 0x41u);
    record.hasVariants = false;
    EXPECT_EQ(ChooseTileImage(record, 3), 0x41u);
}

TEST(RadarRecordCache, neverGrowsItsBucketTableAndKeepsTheFirstRecord)
{
    LandblockRecordCache cache(23);
    LandblockMapRecord record;
    // One hundred records in 23 buckets force several to share a bucket, so lookup and removal are
    // tested with collisions.
    for (std::uint8_t x = 0; x < 100; ++x) {
        record.image = x;
        EXPECT_TRUE(cache.Insert(MapAt(1, x, 7, 0, 0), record));
    }
    EXPECT_EQ(cache.BucketCount(), 23u);
    EXPECT_EQ(cache.Size(), 100u);
    record.image = 999;
    EXPECT_FALSE(cache.Insert(MapAt(1, 4, 7, 0, 0), record));
    EXPECT_EQ(cache.Find(MapAt(1, 4, 7, 0, 0))->image, 4u);
    EXPECT_TRUE(cache.Remove(MapAt(1, 4, 7, 0, 0)));
    EXPECT_EQ(cache.Find(MapAt(1, 4, 7, 0, 0)), nullptr);
    EXPECT_EQ(cache.Keys().size(), 99u);
    // The key spreads by block x, y, instance and cell in 8-bit steps.
    EXPECT_EQ(LandblockBucket(MapAt(1, 2, 3, 0, 0), 23), (((((1u << 8) + 2) << 8) + 3) << 8) % 23);
}

TEST(RadarCalibration, triesTileSixThenFourThenTheRest)
{
    EXPECT_EQ(CalibrationOrder(9), (std::vector<std::int32_t>{6, 4, 0, 1, 2, 3, 5, 7, 8}));
    std::int32_t x = 0, y = 0;
    // With three columns of 64 pixels, tile 6 is column 0, row 2. The expected y of 192 is (2 + 1)
    // * 64, so y names the tile's far edge, while x names its near edge.
    ASSERT_TRUE(TileOrigin(6, 192, 192, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 192);
    ASSERT_TRUE(TileOrigin(4, 192, 192, x, y));
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 128);
    EXPECT_FALSE(TileOrigin(0, 2, 192, x, y));
    EXPECT_FLOAT_EQ(ArrowRotation(90.0f), 0.0f);
}

TEST(RadarDestinations, negativeRadiusMeasuresToThePointMovedBy80)
{
    const Position from = MapAt(1, 10, 10, 100, 100);
    float d = 0;
    // The negative radius shifts the point by 80 on both axes: (20, 20) becomes (100, 100),
    // exactly the start.
    ASSERT_TRUE(DestinationPointDistance(from, {MapAt(1, 10, 10, 20, 20), -1.0f}, d));
    EXPECT_NEAR(d, 0.0f, 1e-3f);
    ASSERT_TRUE(DestinationPointDistance(from, {MapAt(1, 10, 10, 100, 130), 2.0f}, d));
    EXPECT_NEAR(d, 30.0f, 1e-3f);
    // A different region, or a different cell within the same block, yields no distance at all.
    EXPECT_FALSE(DestinationPointDistance(from, {MapAt(2, 10, 10, 100, 130), 2.0f}, d));
    EXPECT_FALSE(DestinationPointDistance(from, {MapAt(1, 10, 10, 100, 130, 0x105), 2.0f}, d));
}

TEST(RadarDestinations, tiesKeepTheEarlierPoint)
{
    const Position from = MapAt(1, 10, 10, 100, 100);
    Position out;
    float d = 0, r = 0;
    // Both points lie 10 away, so the returned radius of 1 shows which one won.
    ASSERT_TRUE(NearestDestinationPoint({{MapAt(1, 10, 10, 100, 110), 1.0f}, {MapAt(1, 10, 10, 100, 90), 2.0f}}, from, out,
                                        d, r));
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_NEAR(d, 10.0f, 1e-3f);
}

TEST(RadarDestinationHeap, handsOverAllWhenAskedForMoreNearestFirst)
{
    std::vector<DestinationHeap::Entry> c{{5.0f, 1}, {1.0f, 2}, {3.0f, 3}, {1000000.0f, 4}, {2.0f, 5}};
    // Entries hold key then id, and even the huge key is handed over, last.
    EXPECT_EQ(NearestByHeap(c, 10), (std::vector<RadarDID>{2, 5, 3, 1, 4}));
    EXPECT_EQ(NearestByHeap(c, 2), (std::vector<RadarDID>{2, 5}));
    EXPECT_TRUE(NearestByHeap({}, 3).empty());
}

TEST(RadarDestinationHeap, ordersLikeAPartialSortPastItsFirstCapacity)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> dist(0.0f, 5000.0f);
    std::vector<DestinationHeap::Entry> c;
    for (RadarDID i = 0; i < 1000; ++i)
        c.push_back({dist(random), i});
    // Sort a copy, because ids index into the original order below.
    std::vector<DestinationHeap::Entry> sorted = c;
    std::partial_sort(sorted.begin(), sorted.begin() + 100, sorted.end(),
                      [](const auto& a, const auto& b) { return a.key < b.key; });
    const std::vector<RadarDID> heap = NearestByHeap(c, 100);
    ASSERT_EQ(heap.size(), 100u);
    for (std::size_t i = 0; i < heap.size(); ++i)
        EXPECT_EQ(c[heap[i]].key, sorted[i].key) << i;
}

} // namespace
