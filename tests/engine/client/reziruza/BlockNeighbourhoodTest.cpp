/*
 * Checks the helpers that turn a centre block and a radius into lists of blocks, and those that
 * turn outlines into line meshes. Ring collection is tested once against a hand-written order and
 * then against DirectRings, a slower walk that visits each candidate and skips those off the map.
 * Block coordinates run from 0 to 254, so lists near an edge are shorter than full squares. The
 * order of entries matters as much as their number, because ExpectSameLists compares position by
 * position.
 */
#include "engine/client/reziruza/BlockNeighbourhood.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "WorldTestSupport.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/RenderMesh.h"

using worldtest::Block;

namespace {

// The plain walk: every candidate of every ring, invalid ones skipped.
std::vector<CellLocation> DirectRings(const CellLocation& centre, int radius)
{
    std::vector<CellLocation> out;
    for (int d = 0; d <= radius; ++d)
        for (int i = -d; i <= d; ++i)
            for (int j = -d; j <= d; ++j) {
                // Keeps just the outline of the square at distance d: at d = 2, (2, -1) stays
                // because |i| is 2, while (1, -1) was already listed at d = 1. At d = 0 the single
                // centre passes.
                if (std::abs(i) != d && std::abs(j) != d) continue;
                const int x = centre.blockX + i, y = centre.blockY + j;
                if (x < 0 || y < 0 || x > 254 || y > 254) continue;
                out.push_back(Block(x, y));
            }
    return out;
}

void ExpectSameLists(const std::vector<CellLocation>& a, const std::vector<CellLocation>& b)
{
    // A fatal assertion leaves this helper alone, not the calling test; it has to come first
    // because the loop indexes b with a's size.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        EXPECT_TRUE(a[k].SameFields(b[k])) << "entry " << k << ": " << a[k].ToString().CStr();
}

} // namespace

TEST(BlockNeighbourhood, ringOneShouldRunOverXOutsideAndYInside)
{
    std::vector<CellLocation> out;
    CollectNearBlocks(Block(10, 10), 1, {}, out);
    // After the centre, x ascends slowly and y quickly, with (10, 10) left out of its own ring.
    const int expected[][2] = {{10, 10}, {9, 9}, {9, 10}, {9, 11}, {10, 9}, {10, 11}, {11, 9}, {11, 10}, {11, 11}};
    ASSERT_EQ(out.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(out[k].blockX, expected[k][0]) << k;
        EXPECT_EQ(out[k].blockY, expected[k][1]) << k;
        EXPECT_EQ(out[k].cell, CellOutside);
    }
}

struct RingCase {
    int x, y, radius;
};

class ClippedRings : public ::testing::TestWithParam<RingCase> {};

TEST_P(ClippedRings, shouldEqualTheDirectWalk)
{
    const RingCase c = GetParam();
    std::vector<CellLocation> out;
    CollectNearBlocks(Block(c.x, c.y), static_cast<std::uint64_t>(c.radius), {}, out);
    ExpectSameLists(out, DirectRings(Block(c.x, c.y), c.radius));
}

// Corner cases clip on two sides: (0, 0) with radius 3 leaves 4 x 4 = 16 blocks, and (254, 254)
// with radius 4 leaves 5 x 5 = 25. (100, 100) with radius 12 is not clipped and gives 25 x 25 =
// 625.
INSTANTIATE_TEST_SUITE_P(EdgesAndCorners, ClippedRings,
                         ::testing::Values(RingCase{0, 0, 0}, RingCase{0, 0, 3}, RingCase{254, 254, 4},
                                           RingCase{0, 200, 5}, RingCase{127, 0, 6}, RingCase{1, 253, 7},
                                           RingCase{100, 100, 12}, RingCase{3, 3, 20}));

TEST(BlockNeighbourhood, aHugeRadiusShouldStopAtTheRegionsEdge)
{
    std::vector<CellLocation> huge, whole;
    CollectNearBlocks(Block(5, 250), 0xFFFFFFFFull, {}, huge);
    // Radius 250 is the smallest that covers the map from here, since the farthest edge is y = 0,
    // 250 blocks away; a larger radius can add nothing.
    CollectNearBlocks(Block(5, 250), 250, {}, whole);
    EXPECT_EQ(huge.size(), 255u * 255u);
    ExpectSameLists(huge, whole);
    std::vector<CellLocation> ring;
    // Adding 5 to the largest 64-bit radius would wrap round to 4, so a wrapped sum would wrongly
    // list blocks near the centre.
    CollectRingBlocks(Block(5, 250), 0xFFFFFFFFFFFFFFFFull, 5, {}, ring);
    EXPECT_TRUE(ring.empty());
}

TEST(BlockNeighbourhood, pinnedBlocksShouldFollowTheRingsOnceAndStayOutOfTheNextRing)
{
    const std::vector<CellLocation> pinned = {Block(50, 50), Block(10, 11), Block(12, 12)};
    std::vector<CellLocation> nearBlocks, ring;
    CollectNearBlocks(Block(10, 10), 1, pinned, nearBlocks);
    // Nine ring blocks plus two pinned ones: (10, 11) already lies in ring one and is not
    // repeated. The others keep their order from the pinned list.
    ASSERT_EQ(nearBlocks.size(), 11u);
    EXPECT_TRUE(nearBlocks[9].SameFields(Block(50, 50)));
    EXPECT_TRUE(nearBlocks[10].SameFields(Block(12, 12)));
    CollectRingBlocks(Block(10, 10), 1, 1, pinned, ring);
    // Ring two holds 16 blocks, and the pinned (12, 12) is left out of it because it was listed
    // with the near blocks.
    EXPECT_EQ(ring.size(), 15u);
}

TEST(BlockNeighbourhood, indoorCentresShouldGiveTheirBlockAndInvalidOnesNothing)
{
    std::vector<CellLocation> out;
    // Radius 5 has no effect for an indoor cell, and the result names the block without the indoor
    // cell number.
    CollectNearBlocks(Block(7, 8, 0x0105), 5, {}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].SameFields(Block(7, 8)));
    out.clear();
    CollectNearBlocks(CellLocation(), 5, {}, out);
    EXPECT_TRUE(out.empty());
}

TEST(BlockNeighbourhood, theSquareOfBlockZeroShouldStartOutsideAndListOnlyExistingBlocks)
{
    std::int64_t x0 = 0, y0 = 0, side = 0;
    ASSERT_TRUE(GetLandblockSquare(Block(0, 0), 2, x0, y0, side));
    // The square is not clipped: it starts at 0 - 2 and its side is 2 * 2 + 1 = 5. Just the 3 x 3
    // blocks with coordinates 0 to 2 exist and get listed.
    EXPECT_EQ(x0, -2);
    EXPECT_EQ(y0, -2);
    EXPECT_EQ(side, 5);
    std::vector<std::uint16_t> ids;
    ASSERT_TRUE(ListSquareBlockIds(Block(0, 0), 2, ids));
    // An id holds x in the high byte and y in the low one. Here x runs fastest, the reverse of the
    // ring order.
    EXPECT_EQ(ids,
              (std::vector<std::uint16_t>{0x0000, 0x0100, 0x0200, 0x0001, 0x0101, 0x0201, 0x0002, 0x0102, 0x0202}));
    std::vector<CellLocation> cells;
    ASSERT_TRUE(ListSquareCells(Block(0, 0), 2, cells));
    EXPECT_EQ(cells.size(), 9u);
    EXPECT_FALSE(GetLandblockSquare(CellLocation(), 2, x0, y0, side));
    EXPECT_FALSE(ListSquareBlockIds(Block(255, 3), 1, ids));
    // The nine ids from the earlier call are gone, so a refused centre also empties the output
    // list.
    EXPECT_TRUE(ids.empty());
}

TEST(BlockNeighbourhood, anOutlineShouldCloseIntoOneLinePerEdge)
{
    std::vector<Vec3> outline = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<Vec3> lines;
    OutlineToLines(outline, Vec3(10, 20, 1), 2, lines);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_FLOAT_EQ(lines[0].x, 10);
    // z is the point's 0 plus the origin's 1 plus the lift of 2. Entry 7 ends the closing edge,
    // back at the first point.
    EXPECT_FLOAT_EQ(lines[0].z, 3);
    EXPECT_FLOAT_EQ(lines[7].x, 10);
    EXPECT_FLOAT_EQ(lines[7].y, 20);
    std::vector<Vec3> empty;
    OutlineToLines(empty, Vec3(), 0, lines);
    // An empty outline neither adds points nor clears those already in the list.
    EXPECT_EQ(lines.size(), 8u);
}

TEST(BlockNeighbourhood, aLineMeshDrawsWholeLinesOnly)
{
    EXPECT_EQ(BuildLineMesh({}), nullptr);
    EXPECT_EQ(BuildLineMesh({Vec3(1, 2, 3)}), nullptr) << "one point is no line";
    RenderMesh* mesh = BuildLineMesh({Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9)});
    ASSERT_NE(mesh, nullptr);
    MeshVertexBuffer* vertices = mesh->VertexBufferAt(0);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->GetCount(), 2u) << "three points draw floor(3 / 2) lines";
    const auto* data = reinterpret_cast<const float*>(vertices->Lock(0, 2));
    ASSERT_NE(data, nullptr);
    // Vertices are three packed floats, so index 3 is the second point's x and index 5 its z.
    EXPECT_EQ(data[3], 4.0f);
    EXPECT_EQ(data[5], 6.0f);
    vertices->Unlock();
    mesh->Release();
}
