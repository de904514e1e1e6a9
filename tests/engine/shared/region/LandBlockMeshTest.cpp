// Surface meshes of a landblock: numbering and windings, the collision tree and its cache,
// triangle location, nearby triangles, the perimeter and edits.
#include "engine/shared/region/LandBlockMesh.h"

#include <gtest/gtest.h>

#include "engine/shared/database/support/DatabaseWriters.h"

namespace {

// Builds landblocks in memory, fills LandBlockMesh surfaces from them with LoadMesh, and compares
// the vertices, triangles and query answers with values worked out by hand. Block data is indexed
// by column, x * 33 + y, while mesh vertices run by row, y * 33 + x, so the expectations keep
// converting between the two. A cell's diagonal comes from the flags of its lowest corner: 0x80
// for the primary surface, 0x01 for the secondary. The tree builder here replaces the real one
// through a global setting, counts its calls and keeps its last arguments, which shows when a tree
// is built and when a cached one is shared.
class CountingTreeBuilder : public TerrainTreeBuilder {
public:
    std::shared_ptr<const std::vector<std::uint8_t>> Build(const SurfaceMesh& mesh, float scalar,
                                                           const float (&axis)[4]) override
    {
        ++builds;
        lastScalar = scalar;
        lastAxis = axis[0];
        // The blob is one byte derived from the mesh: a full surface of 2048 triangles gives 2048
        // >> 8 = 8. The tests compare the pointer to it, not its content.
        return std::make_shared<const std::vector<std::uint8_t>>(
            std::vector<std::uint8_t>{static_cast<std::uint8_t>(mesh.triangles.size() >> 8)});
    }
    int builds = 0;
    float lastScalar = 0, lastAxis = 0;
};

// The caller owns the returned block and ends with Release. Despite the name the heights are not
// level: sample x * 33 + y holds ten times its own index, so an x/y mix-up shows up as a wrong
// height. The largest value, 1088 * 10 = 10880, still fits 16 bits.
LandBlockData* FlatBlock(std::uint8_t diagonalFlags)
{
    dbtest::EnsureEngineRegistry();
    auto* block = new LandBlockData();
    block->SetDID(0x80010203);
    block->vertexFlags.assign(kHeightGridSize, diagonalFlags);
    for (std::uint32_t i = 0; i < kHeightGridSize; ++i)
        block->primaryHeights.samples[i] = static_cast<std::uint16_t>(i * 10);
    return block;
}

// Every cell of both surfaces, with the two diagonal bits mixed across the block, against the
// corner rule written out (the fill packs a cell's six numbers into two stores).
TEST(LandBlockMesh, everyCellOfBothSurfacesFollowsItsDiagonal)
{
    // The two bits repeat with periods 3 and 4, so all four combinations occur: index 0 sets 0x80
    // alone, index 1 sets 0x01 alone, index 2 neither and index 9 both.
    LandBlockData* block = FlatBlock(0x00);
    for (std::uint32_t i = 0; i < kHeightGridSize; ++i)
        block->vertexFlags[i] =
            static_cast<std::uint8_t>(((i * 7) % 3 == 0 ? 0x80 : 0) | ((i * 5) % 4 == 1 ? 0x01 : 0));
    // The second surface needs both the flag and a full grid of samples, set before the mesh is
    // loaded.
    block->hasSecondarySurface = true;
    block->secondaryHeights.samples.assign(kHeightGridSize, 0);
    LandBlockMesh mesh(block);
    ASSERT_EQ(mesh.LoadMesh(false, false), S_OK);
    ASSERT_NE(mesh.GetSecondaryMesh(), nullptr);
    for (std::uint32_t y = 0; y < 33; ++y)
        for (std::uint32_t x = 0; x < 33; ++x) {
            const Vec3& v = mesh.primary->vertices[y * 33 + x];
            // Vertex (1, 2) is mesh index 2 * 33 + 1 = 67 but takes its height from sample 1 * 33
            // + 2 = 35, which holds 350.
            ASSERT_TRUE(v.x == 5.0f * static_cast<float>(x) && v.y == 5.0f * static_cast<float>(y) &&
                        v.z == HeightOfSample(static_cast<std::uint16_t>((x * 33 + y) * 10)))
                << x << "," << y;
        }
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 32; ++x) {
            // Corner a is the cell's origin, b one step along x, c one step along y and d opposite
            // a. Vertices of row or column 32 start no cell, so the loops stop at 32 and the flags
            // there are not read.
            const std::uint16_t a = static_cast<std::uint16_t>(y * 33 + x), b = a + 1, c = a + 33, d = a + 34;
            const std::uint8_t flags = block->vertexFlags[x * 33 + y];
            const std::uint32_t at = 2 * (y * 32 + x);
            const bool primaryDiagonal = (flags & 0x80) != 0, secondaryDiagonal = (flags & 0x01) != 0;
            // A set bit splits the cell along a-d, a clear one along b-c; in both cases the two
            // triangles share that edge.
            const SurfaceTriangle p0 = primaryDiagonal ? SurfaceTriangle{{c, a, d}} : SurfaceTriangle{{c, a, b}};
            const SurfaceTriangle p1 = primaryDiagonal ? SurfaceTriangle{{d, a, b}} : SurfaceTriangle{{b, d, c}};
            // The secondary triangles are the primary ones with the first and last corner swapped,
            // {c, a, d} becoming {d, a, c}, so they wind the opposite way.
            const SurfaceTriangle s0 = secondaryDiagonal ? SurfaceTriangle{{d, a, c}} : SurfaceTriangle{{b, a, c}};
            const SurfaceTriangle s1 = secondaryDiagonal ? SurfaceTriangle{{b, a, d}} : SurfaceTriangle{{c, d, b}};
            ASSERT_TRUE(mesh.primary->triangles[at] == p0 && mesh.primary->triangles[at + 1] == p1 &&
                        mesh.secondary->triangles[at] == s0 && mesh.secondary->triangles[at + 1] == s1)
                << "cell " << x << "," << y;
        }
    block->Release();
}

TEST(LandBlockMesh, numbersVerticesAndWindsTrianglesByTheDiagonal)
{
    LandBlockData* block = FlatBlock(0x00);
    // Block data is indexed by column, so this is x = 1, y = 0. Index 1 would be cell (0, 1)
    // instead.
    block->vertexFlags[1 * 33 + 0] = 0x80; // cell (1, 0) has the diagonal bit
    block->hasSecondarySurface = true;
    block->secondaryHeights.samples.assign(kHeightGridSize, 0);
    LandBlockMesh mesh(block);
    ASSERT_EQ(mesh.LoadMesh(false, false), S_OK);
    ASSERT_NE(mesh.GetPrimaryMesh(), nullptr);
    EXPECT_EQ(mesh.primary->vertices.size(), 1089u);
    EXPECT_EQ(mesh.primary->triangles.size(), 2048u);
    EXPECT_FLOAT_EQ(mesh.primary->vertices[2 * 33 + 1].x, 5.0f); // vertex (1, 2)
    EXPECT_FLOAT_EQ(mesh.primary->vertices[2 * 33 + 1].y, 10.0f);
    EXPECT_FLOAT_EQ(mesh.primary->vertices[2 * 33 + 1].z, HeightOfSample(1 * 33 * 10 + 2 * 10));
    // Cell (0, 0), d = 0: C A B, B D C. Cell (1, 0), d = 1: C A D, D A B.
    EXPECT_EQ(mesh.primary->triangles[0], (SurfaceTriangle{{33, 0, 1}}));
    EXPECT_EQ(mesh.primary->triangles[1], (SurfaceTriangle{{1, 34, 33}}));
    // For cell (1, 0) the corners are A = 1, B = 2, C = 34 and D = 35, and its pair of triangles
    // starts at 2 * (0 * 32 + 1) = 2.
    EXPECT_EQ(mesh.primary->triangles[2], (SurfaceTriangle{{34, 1, 35}}));
    EXPECT_EQ(mesh.primary->triangles[3], (SurfaceTriangle{{35, 1, 2}}));
    ASSERT_NE(mesh.GetSecondaryMesh(), nullptr);
    // Bit 0x01 is clear here, so the cell is split along B-C and wound in reverse: B A C, then C D
    // B.
    EXPECT_EQ(mesh.secondary->triangles[0], (SurfaceTriangle{{1, 0, 33}}));
    EXPECT_EQ(mesh.secondary->triangles[1], (SurfaceTriangle{{33, 34, 1}}));
    std::vector<SurfaceTriangle> triangles;
    EXPECT_TRUE(mesh.GetSecondaryTriangles(triangles));
    EXPECT_EQ(triangles.size(), 2048u);
    block->Release();
}

TEST(LandBlockMesh, treesAreBuiltOnceCachedAndSkippedForUniformDiagonals)
{
    CountingTreeBuilder builder;
    SetTerrainTreeBuilder(&builder);
    // With the diagonal bit set in every cell the load succeeds, yet there is no tree and the
    // builder is not called.
    LandBlockData* uniform = FlatBlock(0x80);
    LandBlockMesh plain(uniform);
    ASSERT_EQ(plain.LoadMesh(true, true), S_OK);
    EXPECT_EQ(plain.primary->tree, nullptr);
    EXPECT_EQ(builder.builds, 0);
    // Every diagonal bit is clear here, which is uniform too, but this block does get a tree. The
    // case that goes without one is the all-set block above, not uniformity as such.
    LandBlockData* mixed = FlatBlock(0x00);
    {
        LandBlockMesh first(mixed);
        ASSERT_EQ(first.LoadMesh(true, true), S_OK);
        ASSERT_NE(first.primary->tree, nullptr);
        EXPECT_FLOAT_EQ(builder.lastScalar, 0.5f);
        EXPECT_FLOAT_EQ(builder.lastAxis, 0.1f);
        // A second mesh over the same block, loaded while the first is alive, shares the very same
        // tree data, so the build count stays at 1.
        LandBlockMesh second(mixed);
        ASSERT_EQ(second.LoadMesh(true, true), S_OK);
        EXPECT_EQ(second.primary->tree->GetTree(), first.primary->tree->GetTree());
        EXPECT_EQ(builder.builds, 1);
    }
    // The builder is a local object, so the global setting must be cleared before the test ends.
    // Clearing it here also sets up the failing load below.
    SetTerrainTreeBuilder(nullptr);
    // A fresh block is needed, since a tree already made for the earlier one could be reused
    // without a builder.
    LandBlockData* noKit = FlatBlock(0x00);
    LandBlockMesh failing(noKit);
    EXPECT_EQ(failing.LoadMesh(true, false), E_FAIL);
    EXPECT_NE(failing.GetPrimaryMesh(), nullptr); // usable for rendering, without a tree
    uniform->Release();
    mixed->Release();
    noKit->Release();
}

TEST(LandBlockMesh, locatesTrianglesUpToTheFarEdge)
{
    LandBlockData* block = FlatBlock(0x00);
    LandBlockMesh mesh(block);
    ASSERT_EQ(mesh.LoadMesh(false, false), S_OK);
    std::uint32_t cx = 0, cy = 0, half = 9;
    // Cells are 5 units wide and the block ends at 160. One further cell width is accepted and
    // clamped: 164.9 / 5 gives 32, which becomes 31, while 165 gives 33 and is refused. Below zero
    // nothing is clamped.
    const struct {
        float x;
        bool ok;
        std::uint32_t cell;
    } cases[] = {{160.0f, true, 31}, {164.9f, true, 31}, {165.0f, false, 0}, {-0.1f, false, 0}, {7.0f, true, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(mesh.LocateTriangle(Vec3(c.x, 1.0f, 0), cx, cy, half, false), c.ok) << c.x;
        if (c.ok) {
            EXPECT_EQ(cx, c.cell) << c.x;
        }
    }
    // With the bit clear the split is the line x + y = 5 within the cell: 2.4 + 2.4 = 4.8 lies on
    // the origin's side, half 0, and 2.6 + 2.6 = 5.2 lies beyond it, half 1.
    ASSERT_TRUE(mesh.LocateTriangle(Vec3(2.4f, 2.4f, 0), cx, cy, half, false));
    EXPECT_EQ(half, 0u);
    ASSERT_TRUE(mesh.LocateTriangle(Vec3(2.6f, 2.6f, 0), cx, cy, half, false));
    EXPECT_EQ(half, 1u);
    SurfaceTriangle t;
    ASSERT_TRUE(mesh.GetTriangleAt(Vec3(12.6f, 7.6f, 0), t)); // cell (2, 1), upper half
    // A row holds 64 triangles, two per cell, so the upper half of cell (2, 1) is triangle 64 + 4
    // + 1 = 69.
    EXPECT_EQ(t, mesh.primary->triangles[1 * 64 + 2 * 2 + 1]);
    block->Release();
}

TEST(LandBlockMesh, nearbyTrianglesFollowTheDiagonal)
{
    for (const std::uint8_t flags : {std::uint8_t{0x80}, std::uint8_t{0x00}}) {
        LandBlockData* block = FlatBlock(flags);
        LandBlockMesh mesh(block);
        ASSERT_EQ(mesh.LoadMesh(false, false), S_OK);
        std::vector<SurfaceTriangle> near;
        // The point lies in cell (0, 0), 1 unit from its nearest outer edges, so a radius of 0.5
        // reaches no neighbour. Split along a-d, the dividing line is about 2.1 away and one
        // triangle is found; split along b-c, the point is exactly on the line, 4 + 1 = 5, and
        // both are.
        ASSERT_TRUE(mesh.GetTrianglesNear(Vec3(4.0f, 1.0f, 0), 0.5f, near));
        if (flags == 0x80) {
            ASSERT_EQ(near.size(), 1u);
            EXPECT_EQ(near[0], mesh.primary->triangles[1]);
        } else {
            EXPECT_EQ(near.size(), 2u);
        }
        // Emptied so that the check below speaks for the second query alone.
        near.clear();
        // A centre outside the block is fine while the circle reaches in: 200 - 50 = 150 is below
        // 160. In the next query -20 + 5 = -15 stays short of 0, and the call fails.
        ASSERT_TRUE(mesh.GetTrianglesNear(Vec3(200.0f, 10.0f, 0), 50.0f, near));
        EXPECT_FALSE(near.empty());
        EXPECT_FALSE(mesh.GetTrianglesNear(Vec3(-20.0f, 10.0f, 0), 5.0f, near));
        block->Release();
    }
}

TEST(LandBlockMesh, thePerimeterHas128PointsFromVertex1056)
{
    LandBlockData* block = FlatBlock(0x00);
    LandBlockMesh mesh(block);
    ASSERT_EQ(mesh.LoadMesh(false, false), S_OK);
    std::vector<Vec3> primary, secondary;
    ASSERT_TRUE(mesh.GetPerimeter(primary, secondary));
    // Four sides of 32 steps give 128 points. Vertex 1056 is 32 * 33, the corner (0, 160), and the
    // last point has y = 155, so the ring is open and does not repeat its start.
    ASSERT_EQ(primary.size(), 128u);
    EXPECT_FLOAT_EQ(primary[0].x, mesh.primary->vertices[1056].x);
    EXPECT_FLOAT_EQ(primary[0].y, 160.0f);
    EXPECT_FLOAT_EQ(primary[127].y, 155.0f);
    EXPECT_TRUE(secondary.empty());
    block->Release();
}

TEST(LandBlockMesh, editsChangeOnlyWithinBoundsAndClearTheDerivedFlags)
{
    LandBlockData* block = FlatBlock(0x00);
    LandBlockMesh mesh(block);
    ASSERT_EQ(mesh.LoadMesh(false, false), S_OK);
    // Set by hand so that an edit clearing it can be seen.
    block->derivedReady = true;
    // Vertex coordinates run from 0 to 32, so x = 33 is refused and the flag stays untouched.
    EXPECT_FALSE(mesh.ApplyEdit(1, 33, 0, 500, false));
    EXPECT_TRUE(block->derivedReady);
    EXPECT_TRUE(mesh.ApplyEdit(1, 3, 4, 500, false));
    EXPECT_FALSE(block->derivedReady);
    // The height edit reaches the loaded mesh at once, with no refill: vertex (3, 4) is index 4 *
    // 33 + 3 = 135.
    EXPECT_FLOAT_EQ(mesh.primary->vertices[4 * 33 + 3].z, HeightOfSample(500));
    block->derivedReady = true;
    const std::uint32_t word = block->terrainWords[0];
    // Success does not mean that the data changed: value 256 leaves the terrain word as it was,
    // yet the derived flag is cleared.
    EXPECT_TRUE(mesh.ApplyEdit(3, 0, 0, 256, false));
    EXPECT_EQ(block->terrainWords[0], word);
    EXPECT_FALSE(block->derivedReady);
    EXPECT_TRUE(mesh.ApplyEdit(11, 0, 0, 0x80, false));
    // The triangles are examined after this call, which brings them in line with the edited flags;
    // cell (0, 0) then starts with C A D.
    EXPECT_TRUE(mesh.OnDataEdited(11));
    EXPECT_EQ(mesh.primary->triangles[0], (SurfaceTriangle{{33, 0, 34}}));
    block->Release();
}

// A refill after the diagonals change rewrites every cell, those going back to the default
// diagonal included, and a grid of another shape keeps the accessors' clamped heights.
TEST(LandBlockMesh, aRefillAfterEditsRewritesEveryCellBothWays)
{
    LandBlockData* block = FlatBlock(0x81);
    LandBlockMesh mesh(block);
    ASSERT_EQ(mesh.LoadMesh(false, false), S_OK);
    // Triangle 66 belongs to cell 33, which is (1, 1): a = 34, c = 67, d = 68.
    EXPECT_EQ(mesh.primary->triangles[2 * 33], (SurfaceTriangle{{33 + 34, 34, 34 + 34}}));
    // The remainder i % 33 is y, so even rows go from the set diagonal back to the clear one and
    // odd rows stay set. A fill that wrote set cells alone would leave the even rows stale.
    for (std::uint32_t i = 0; i < kHeightGridSize; ++i)
        block->vertexFlags[i] = (i % 33) % 2 == 0 ? 0x00 : 0x80;
    FillSurfaceTriangles(LandBlockData::kPrimary, *block, *mesh.primary);
    // Refilling a mesh that already has triangles must replace them, not append to them.
    ASSERT_EQ(mesh.primary->triangles.size(), 2 * kCellAttributeCount);
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 32; ++x) {
            const std::uint16_t a = static_cast<std::uint16_t>(y * 33 + x), b = a + 1, c = a + 33, d = a + 34;
            const bool diagonal = y % 2 == 1;
            const SurfaceTriangle p0 = diagonal ? SurfaceTriangle{{c, a, d}} : SurfaceTriangle{{c, a, b}};
            const SurfaceTriangle p1 = diagonal ? SurfaceTriangle{{d, a, b}} : SurfaceTriangle{{b, d, c}};
            ASSERT_TRUE(mesh.primary->triangles[2 * (y * 32 + x)] == p0 &&
                        mesh.primary->triangles[2 * (y * 32 + x) + 1] == p1)
                << "cell " << x << "," << y;
        }
    // Reference vertices, taken while the grid still has its normal width.
    SurfaceMesh other;
    FillSurfaceVertices(LandBlockData::kPrimary, *block, other);
    block->primaryHeights.width = 17;
    SurfaceMesh narrow;
    FillSurfaceVertices(LandBlockData::kPrimary, *block, narrow);
    ASSERT_EQ(narrow.vertices.size(), kHeightGridSize);
    for (std::uint32_t v = 0; v < kHeightGridSize; ++v) {
        ASSERT_EQ(narrow.vertices[v].x, other.vertices[v].x);
        ASSERT_EQ(narrow.vertices[v].y, other.vertices[v].y);
        // GetHeight has to be asked while the width is still 17, so the normal width is put back
        // after the loop.
        ASSERT_EQ(narrow.vertices[v].z, block->GetHeight(LandBlockData::kPrimary, static_cast<std::int32_t>(v % 33),
                                                         static_cast<std::int32_t>(v / 33)));
    }
    block->primaryHeights.width = kHeightGridWidth;
    block->Release();
}

} // namespace
