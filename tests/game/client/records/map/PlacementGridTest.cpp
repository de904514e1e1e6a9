/*
 * Exercises a grid that holds one point per cell over an x/z area, and the scattering that fills
 * such an area with spaced points. The grid tests follow one order: Reset sizes the cells and says
 * whether it could, Store files a point by its x and z, then CellPoint and HasNeighbour read it
 * back. The scatter tests seed the generator first, so each run repeats exactly. The save tests
 * compare written bytes with a literal layout, then damage them and require a refused read to
 * leave its target as it was.
 */
#include "game/client/records/map/PlacementGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/shared/random/Random.h"
#include "game/client/records/RecordArchive.h"

namespace {

// Compares exactly, without a tolerance: the grid has to give back the stored floats unchanged,
// and the empty marker has to match in all three coordinates.
bool SamePoint(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Cell counts round up, so 10.5 wide with cells of 2 gives 5.25 and therefore 6 columns. The cap
// is on the product: 1024 * 1024 cells still build, while 1025 * 1024 do not.
TEST(PlacementGrid, resetBuildsOnlySoundGrids)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float width, depth, cell;
        bool built;
        std::uint32_t columns, rows;
    } cases[] = {
        {10.0f, 4.0f, 1.0f, true, 10, 4},
        {10.5f, 4.0f, 2.0f, true, 6, 2},
        {10.0f, 4.0f, 0.0002f, false, 0, 0},    // too fine
        {10.0f, 4.0f, -1.0f, false, 0, 0},
        {10.0f, 4.0f, kNaN, false, 0, 0},
        {kInf, 4.0f, 1.0f, false, 0, 0},
        {-10.0f, 4.0f, 1.0f, false, 0, 0},
        {0.0f, 4.0f, 1.0f, false, 0, 0},
        {100000.0f, 100000.0f, 0.001f, false, 0, 0}, // billions of cells
        {1024.0f, 1024.0f, 1.0f, true, 1024, 1024},  // exactly the cap
        {1025.0f, 1024.0f, 1.0f, false, 0, 0},
    };
    for (const auto& k : cases) {
        PlacementGrid grid;
        // Builds a valid 2 by 2 grid first. A refused Reset must drop it, which the zero columns
        // and rows below show; on a fresh grid they would prove nothing.
        grid.Reset(1.0f, 1.0f, 0.5f);
        EXPECT_EQ(k.built, grid.Reset(k.width, k.depth, k.cell)) << k.width << " " << k.cell;
        EXPECT_EQ(k.columns, grid.Columns());
        EXPECT_EQ(k.rows, grid.Rows());
        if (!k.built) {
            EXPECT_FALSE(grid.Store(Vec3{0.5f, 0.0f, 0.5f}));
            EXPECT_FALSE(grid.HasNeighbour(Vec3{0.5f, 0.0f, 0.5f}, 1.0f));
        }
    }
}

TEST(PlacementGrid, cellsHoldTheirPointAndRefuseOutsideIndices)
{
    PlacementGrid grid;
    ASSERT_TRUE(grid.Reset(4.0f, 2.0f, 1.0f));
    // x 2.5 gives column 2 and z 1.5 gives row 1. The y of 7 has no part in choosing the cell but
    // is stored with the point.
    EXPECT_TRUE(grid.Store(Vec3{2.5f, 7.0f, 1.5f}));
    EXPECT_TRUE(SamePoint(Vec3{2.5f, 7.0f, 1.5f}, grid.CellPoint(2, 1)));
    EXPECT_TRUE(SamePoint(PlacementGrid::EmptyMarker(), grid.CellPoint(0, 0)));
    // The far edge belongs to the last cell instead of spilling into the next row.
    EXPECT_TRUE(grid.Store(Vec3{4.0f, 0.0f, 0.5f}));
    // 4.0 / 1.0 is 4, one past the last column, so the index is held at 3. Unclamped, it would be
    // cell (0, 1) in a row-major array of four columns, hence the check on the next line.
    EXPECT_TRUE(SamePoint(Vec3{4.0f, 0.0f, 0.5f}, grid.CellPoint(3, 0)));
    EXPECT_TRUE(SamePoint(PlacementGrid::EmptyMarker(), grid.CellPoint(0, 1)));
    // Each index has its own range. Combined as column + row * 4, {4, 0} gives 4 and {-4, 1} gives
    // 0, both within the eight cells, so checking only the combined offset would let them through.
    const std::int32_t outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 2}, {-4, 1}, {3, -1}};
    for (const auto& cell : outside)
        EXPECT_TRUE(SamePoint(PlacementGrid::EmptyMarker(), grid.CellPoint(cell[0], cell[1])))
            << cell[0] << "," << cell[1];
    // Cutting -0.1 to an integer gives 0, a valid column, so the sign has to be tested on the
    // coordinate and not on the index.
    EXPECT_FALSE(grid.Store(Vec3{-0.1f, 0.0f, 0.5f}));
    EXPECT_FALSE(grid.Store(Vec3{1.0f, 0.0f, 2.1f}));
}

// The comparison is strict and includes y: {5, 3, 5.5} lies in the stored point's own cell but
// about 3.04 away. A radius of -1 would become 1 when squared and match a point 0.5 away, so radii
// of zero or less must be turned down beforehand. A query outside the grid finds nothing, even
// with the stored point 6 away and a radius of 8.
TEST(PlacementGrid, neighboursAreFoundByThreeDimensionalDistance)
{
    PlacementGrid grid;
    ASSERT_TRUE(grid.Reset(10.0f, 10.0f, 1.0f));
    ASSERT_TRUE(grid.Store(Vec3{5.0f, 0.0f, 5.0f}));
    const struct {
        Vec3 point;
        float radius;
        bool expected;
    } cases[] = {
        {{5.5f, 0.0f, 5.0f}, 1.0f, true},
        {{6.0f, 0.0f, 5.0f}, 1.0f, false}, // exactly r away is not closer
        {{5.0f, 3.0f, 5.5f}, 1.0f, false}, // far in y
        {{7.5f, 0.0f, 5.0f}, 3.0f, true},  // several cells away
        {{5.5f, 0.0f, 5.0f}, 0.0f, false},
        {{5.5f, 0.0f, 5.0f}, -1.0f, false},
        {{11.0f, 0.0f, 5.0f}, 8.0f, false}, // no cell
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.expected, grid.HasNeighbour(k.point, k.radius)) << k.point.x << " " << k.radius;
}

// Compares every pair from index `from` on, by x and z only. With fewer than two points it returns
// infinity, which passes any minimum, so callers check the number of points as well.
float SmallestGap(const std::vector<Vec3>& points, std::size_t from)
{
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = from; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const float dx = points[i].x - points[j].x;
            const float dz = points[i].z - points[j].z;
            best = std::min(best, std::sqrt(dx * dx + dz * dz));
        }
    return best;
}

TEST(ScatterPoints, newPointsKeepTheirDistanceAndStayInside)
{
    for (std::int32_t seed : {1, 7, 12345}) {
        RandomGenerator random;
        random.Seed(seed);
        std::vector<Vec3> points;
        // The fields are the count, width, depth, smallest distance, largest distance and
        // attempts, in that order.
        const ScatterSettings s{1000, 20.0f, 12.0f, 1.5f, 3.0f, 30};
        ASSERT_TRUE(ScatterPoints(s, random, points));
        // Guards the gap check below, which a nearly empty result would pass trivially.
        EXPECT_GT(points.size(), 40u);
        EXPECT_GE(SmallestGap(points, 0), 1.5f) << seed;
        for (const Vec3& p : points) {
            EXPECT_TRUE(p.x >= 0.0f && p.x <= 20.0f && p.z >= 0.0f && p.z <= 12.0f);
            EXPECT_EQ(0.0f, p.y);
        }
    }
}

// Both calls start from seed 3, so they find the same points and differ only in how many the count
// lets through. The count therefore has to cut after the search; stopping the search at five
// points would give other z values.
TEST(ScatterPoints, aSmallCountKeepsThePointsWithTheSmallestZ)
{
    RandomGenerator random;
    random.Seed(3);
    std::vector<Vec3> all;
    ASSERT_TRUE(ScatterPoints({100000, 10.0f, 10.0f, 1.0f, 2.0f, 20}, random, all));
    random.Seed(3);
    std::vector<Vec3> few;
    ASSERT_TRUE(ScatterPoints({5, 10.0f, 10.0f, 1.0f, 2.0f, 20}, random, few));
    ASSERT_EQ(5u, few.size());
    ASSERT_GT(all.size(), 5u); // not cut: fewer than the count were found
    std::vector<float> zs;
    for (const Vec3& p : all) zs.push_back(p.z);
    std::sort(zs.begin(), zs.end());
    // Compares by position, so the five kept points must also come out in ascending z.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(zs[i], few[i].z);
}

TEST(ScatterPoints, existingPointsStayInFrontAndBadSettingsAddNothing)
{
    RandomGenerator random;
    random.Seed(9);
    // Lies far outside the 5 by 5 area, so it cannot crowd out new points.
    const Vec3 old{-50.0f, 2.0f, -50.0f};
    std::vector<Vec3> points{old};
    ASSERT_TRUE(ScatterPoints({100000, 5.0f, 5.0f, 1.0f, 2.0f, 10}, random, points));
    ASSERT_GT(points.size(), 1u);
    EXPECT_TRUE(SamePoint(old, points[0]));

    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const ScatterSettings refused[] = {
        {10, 5.0f, 5.0f, 0.0002f, 1.0f, 10},       // cells too fine for a grid
        {10, 1.0e6f, 1.0e6f, 0.01f, 1.0f, 10},     // far too many cells
        {10, 5.0f, 5.0f, -1.0f, 1.0f, 10},
        {10, 5.0f, 5.0f, kNaN, 1.0f, 10},
        {10, 5.0f, 5.0f, 1.0f, kNaN, 10},
        {10, kNaN, 5.0f, 1.0f, 2.0f, 10},
        {10, 5.0f, -5.0f, 1.0f, 2.0f, 10},
        {10, 5.0f, 5.0f, 2.0f, 1.0f, 10}, // a maximum below the minimum
    };
    // A refusal returns false and leaves the vector's earlier point in place.
    for (const ScatterSettings& s : refused) {
        std::vector<Vec3> kept{old};
        EXPECT_FALSE(ScatterPoints(s, random, kept)) << s.minDistance;
        ASSERT_EQ(1u, kept.size());
    }
    // No attempts (or fewer than none): the first point alone; a negative count keeps nothing.
    for (const std::int32_t attempts : {0, -1}) {
        std::vector<Vec3> one;
        ASSERT_TRUE(ScatterPoints({10, 5.0f, 5.0f, 1.0f, 2.0f, attempts}, random, one));
        EXPECT_EQ(1u, one.size()) << attempts;
    }
    // A negative count is not a refusal: the call succeeds and the point that was already there
    // goes too.
    std::vector<Vec3> none{old};
    ASSERT_TRUE(ScatterPoints({-3, 5.0f, 5.0f, 1.0f, 2.0f, 5}, random, none));
    EXPECT_TRUE(none.empty());
}

} // namespace

namespace records_test {
namespace {

TEST(PlacementGridSave, aGridSavesItsSizesCountsAndCells)
{
    PlacementGrid grid;
    ASSERT_TRUE(grid.Reset(2.0f, 1.0f, 1.0f));
    ASSERT_TRUE(grid.Store(Vec3(1.5f, 0.25f, 0.5f)));
    const Bytes written = WriteRecord(grid);
    // 00000040 is 2.0f and 000080BF is -1.0f. The cell count of 2 at offset 36 is followed by 12
    // bytes per cell: the empty cell 0, then cell 1 with 1.5, 0.25 and 0.5.
    EXPECT_BYTES_EQ(Hex("00000040 00000000 0000803F"  // width, zero, depth
                        " 0000803F 02000000 01000000" // cell size, columns, rows
                        " 000080BF 000080BF 000080BF" // the empty point
                        " 02000000 000080BF 000080BF 000080BF 0000C03F 0000803E 0000003F"),
                    written);

    PlacementGrid back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_EQ(2u, back.Columns());
    EXPECT_EQ(1u, back.Rows());
    const Vec3 cell = back.CellPoint(1, 0);
    EXPECT_EQ(1.5f, cell.x);
    EXPECT_EQ(0.25f, cell.y);
    // The query is 0.1 from the stored point, so the search works on a grid that was read and
    // never Reset.
    EXPECT_TRUE(back.HasNeighbour(Vec3(1.5f, 0.25f, 0.6f), 0.2f));
    EXPECT_BYTES_EQ(written, WriteRecord(back));

    // A grid whose sizes built nothing keeps them.
    PlacementGrid unbuilt;
    EXPECT_FALSE(unbuilt.Reset(-1.0f, 1.0f, 1.0f));
    PlacementGrid unbuiltBack;
    ASSERT_EQ(S_OK, ReadRecord(WriteRecord(unbuilt), unbuiltBack));
    EXPECT_EQ(-1.0f, unbuiltBack.Width());
    EXPECT_EQ(0u, unbuiltBack.Columns());
}

TEST(PlacementGridSave, aCutOrInconsistentSaveIsRefusedAndChangesNothing)
{
    PlacementGrid grid;
    ASSERT_TRUE(grid.Reset(2.0f, 1.0f, 1.0f));
    const Bytes written = WriteRecord(grid);

    PlacementGrid target;
    ASSERT_TRUE(target.Reset(3.0f, 3.0f, 1.0f));
    ASSERT_TRUE(target.Store(Vec3(0.5f, 0.0f, 0.5f)));
    const Bytes kept = WriteRecord(target);
    // Tries every shorter length, from no bytes to one byte missing. Comparing the target's saved
    // form after each try shows that no partly read field reached it.
    for (std::size_t length = 0; length < written.size(); ++length) {
        const Bytes cut(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(S_OK, ReadRecord(cut, target)) << length;
        EXPECT_BYTES_EQ(kept, WriteRecord(target)) << length;
    }

    // Offsets follow the layout above: columns at 16, rows at 20, cell count at 36. The sizes 2 by
    // 1 with cells of 1 allow only 2 columns and 1 row, and 255 cells would need 3060 bytes where
    // 24 are left.
    const struct {
        std::size_t offset;
        std::uint8_t byte;
    } damage[] = {
        {16, 3},    // columns that the sizes do not give
        {20, 0},    // no rows
        {36, 1},    // one cell for a grid of two
        {36, 0xFF}, // a count beyond the bytes left
    };
    for (const auto& d : damage) {
        Bytes bad = written;
        bad[d.offset] = d.byte;
        EXPECT_EQ(E_FAIL, ReadRecord(bad, target)) << d.offset;
        EXPECT_BYTES_EQ(kept, WriteRecord(target)) << d.offset;
    }
}

} // namespace
} // namespace records_test
