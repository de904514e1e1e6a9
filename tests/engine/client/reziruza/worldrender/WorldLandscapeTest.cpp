/*
 * Moves a landscape from centre to centre with a builder that counts what it is asked to build and
 * release, and checks which near blocks and distant sectors exist after each move. Blocks are 160
 * wide and a distant sector holds three by three of them, which is where most of the numbers come
 * from. The state carries over between SetCentre calls, so the order of the moves matters within a
 * test. The later tests cover the scene object that owns such a landscape, with its water, shadow
 * and light queries.
 */
#include "engine/client/reziruza/worldrender/WorldLandscape.h"

#include <set>

#include <gtest/gtest.h>

#include "CountingLandscapeBuilder.h"
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"

namespace {

using worldrendertest::CountingBuilder;

// The coordinates are narrowed to eight bits, so x and y have to be 0 to 255; a larger value would
// wrap round to another block without notice.
CellLocation BlockWorld(int x, int y, std::int32_t region = 1)
{
    CellLocation c;
    c.region = region;
    c.blockX = static_cast<std::uint8_t>(x);
    c.blockY = static_cast<std::uint8_t>(y);
    c.cell = CellOutside;
    return c;
}

TEST(WorldLandscapeLevels, squaredDistancesPickTheLevels)
{
    // The argument is the squared distance in blocks, so the levels change at distances of 2, 5
    // and 10, and the limit itself already belongs to the coarser level.
    EXPECT_EQ(WorldLandscape::LevelFor(3), 0);
    EXPECT_EQ(WorldLandscape::LevelFor(4), 1);
    EXPECT_EQ(WorldLandscape::LevelFor(24), 1);
    EXPECT_EQ(WorldLandscape::LevelFor(25), 2);
    EXPECT_EQ(WorldLandscape::LevelFor(99), 2);
    EXPECT_EQ(WorldLandscape::LevelFor(100), 3);
}

TEST(WorldLandscape, theNearSquareIsBuiltAroundTheCentreWithinTheRegion)
{
    CountingBuilder builder;
    WorldLandscape landscape(builder);
    landscape.SetCentre(BlockWorld(100, 100), 2, 1);
    EXPECT_EQ(landscape.NearBlocks().size(), 25u);
    // A radius of 2 gives 5 * 5 blocks, and the first one lies two blocks before the centre: -2 *
    // 160 = -320.
    EXPECT_EQ(landscape.NearBlocks().front().offset.x, -320.0f);
    landscape.SetCentre(BlockWorld(0, 0), 2, 1); // a jump: the edge cuts the square
    // Around (0, 0) only the blocks 0 to 2 exist on each axis, so 3 * 3 remain. The jump shares no
    // block with the old square, and all 25 old ones are released.
    EXPECT_EQ(landscape.NearBlocks().size(), 9u);
    EXPECT_EQ(builder.nearReleased, 25);
    float distance = 0.0f, height = 0.0f;
    landscape.GetHorizon(distance, height);
    // One sector of three blocks plus the near radius of two blocks: 480 + 320 = 800. The horizon
    // lies a quarter farther out, at 1,000.
    EXPECT_FLOAT_EQ(landscape.GetFarDistance(), 1 * 3 * 160.0f + 2 * 160.0f);
    EXPECT_FLOAT_EQ(distance, 1.25f * 800.0f);
    EXPECT_FLOAT_EQ(height, -20.0f + 15.0f);
}

TEST(WorldLandscape, theShadowCastersAreTheNearMeshesWithTheirBlocksOffsets)
{
    CountingBuilder builder;
    WorldLandscape landscape(builder);
    std::vector<SceneObject*> meshes;
    std::vector<Vec3> offsets;
    landscape.CollectShadowCasters(meshes, offsets);
    EXPECT_TRUE(meshes.empty()) << "no centre, no near landscape";
    landscape.SetCentre(BlockWorld(100, 100), 1, 1);
    landscape.CollectShadowCasters(meshes, offsets);
    ASSERT_EQ(meshes.size(), 18u); // 9 blocks, two meshes each
    ASSERT_EQ(offsets.size(), meshes.size());
    // The two lists run in parallel: a block's offset is repeated for each of its two meshes, so
    // entries 0 and 1 belong to the same block.
    EXPECT_EQ(offsets[0].x, -160.0f);
    EXPECT_EQ(offsets[1].x, -160.0f);
    EXPECT_EQ(offsets[17].x, 160.0f);
    EXPECT_EQ(offsets[17].y, 160.0f);
}

TEST(WorldLandscape, oneBlockMovesKeepTheDistantSectorsAndATwoBlockJumpDropsThem)
{
    CountingBuilder builder;
    WorldLandscape landscape(builder);
    landscape.SetCentre(BlockWorld(100, 100), 2, 2);
    const std::size_t sectors = landscape.DistantSectors().size();
    EXPECT_EQ(sectors, 25u);
    // Blocks 100 and 101 both lie in sector 33 (divided by three, rounded down), so the same 25
    // sectors stay in range and none is released.
    landscape.SetCentre(BlockWorld(101, 100), 2, 2);
    EXPECT_TRUE(builder.released.empty());
    // Going from 101 to 103 is a jump of two blocks. All 25 sectors are dropped, even those that
    // would still be in range of the new centre.
    landscape.SetCentre(BlockWorld(103, 100), 2, 2);
    EXPECT_EQ(builder.released.size(), sectors);
}

TEST(WorldLandscape, theBuildOriginOffsetResetsBeforeReaching2048)
{
    CountingBuilder builder;
    WorldLandscape landscape(builder);
    landscape.SetCentre(BlockWorld(50, 50), 1, 1);
    for (int i = 1; i <= 12; ++i)
        landscape.SetCentre(BlockWorld(50 + i, 50), 1, 1);
    // Twelve single steps from block 50 add up to 1,920, the last multiple of 160 below 2,048.
    EXPECT_FLOAT_EQ(landscape.GetBuildOriginX(), 12 * 160.0f);
    const std::uint32_t rebuilds = landscape.GetNearRebuilds();
    landscape.SetCentre(BlockWorld(63, 50), 1, 1); // 2,080 would be reached
    EXPECT_FLOAT_EQ(landscape.GetBuildOriginX(), 0.0f);
    // The near blocks were built relative to the old origin, so resetting it means building them
    // again, once.
    EXPECT_EQ(landscape.GetNearRebuilds(), rebuilds + 1);
    EXPECT_FLOAT_EQ(builder.lastBuildX, 160.0f); // the last block of the new square at the new origin
}

TEST(WorldLandscape, coveredBlocksAndStitchFlagsFollowTheNearRadius)
{
    CountingBuilder builder;
    WorldLandscape landscape(builder);
    landscape.SetCentre(BlockWorld(100, 100), 2, 3);
    const auto& sectors = landscape.DistantSectors();
    // Block (105, 100) of sector (35, 33) is at d2 = 25 (level 2); its left neighbour (104, 100)
    // is at level 1, lower, so it stitches towards it. Nothing stitches within a level.
    const auto it = sectors.find(static_cast<std::uint16_t>(33 << 8 | 35));
    ASSERT_NE(it, sectors.end());
    // The blocks of a sector are indexed as column + 3 * row: block (105, 100) is column 0 and row
    // 1, index 3.
    const WorldLandscape::LandblockState& state = it->second.blocks[0 + 3 * (100 - 99)];
    EXPECT_TRUE(state.drawn);
    EXPECT_TRUE(state.notCovered);
    EXPECT_EQ(state.level, 2);
    EXPECT_TRUE(state.stitch[0]);
    EXPECT_EQ(state.neighbour[0], 1);
    // Its squared distance is 5 * 5 + 1 * 1 = 26, still below 100.
    EXPECT_FALSE(state.stitch[1]); // (105, 99) is at level 2 too
    const auto covered = sectors.find(static_cast<std::uint16_t>(33 << 8 | 33));
    ASSERT_NE(covered, sectors.end());
    EXPECT_FALSE(covered->second.blocks[4].notCovered); // block (100, 100) itself
    // The same states again rebuild no index data.
    const int rebuilds = builder.indexRebuilds;
    landscape.SetCentre(BlockWorld(100, 100), 2, 3);
    EXPECT_EQ(builder.indexRebuilds, rebuilds);
}

TEST(WorldLandscape, aSectorLastUsed239sAgoSurvivesAPurgeAnd241sDoesNot)
{
    CountingBuilder builder;
    WorldLandscape landscape(builder);
    landscape.SetCentre(BlockWorld(100, 100), 1, 1);
    builder.now = 1000.0;
    // A move of one block keeps the old sectors, while the distant radius of 0 leaves all but one
    // of them idle; a jump would have dropped them before the purge could be tested.
    landscape.SetCentre(BlockWorld(101, 100), 1, 0); // only the centre's sector stays in use
    const std::size_t before = landscape.DistantSectors().size();
    builder.now = 1239.0;
    landscape.PurgeDistantSectors();
    EXPECT_EQ(landscape.DistantSectors().size(), before);
    builder.now = 1241.0;
    landscape.PurgeDistantSectors();
    // The idle sectors are gone after 241, but the one in use stays however long ago it was built.
    EXPECT_EQ(landscape.DistantSectors().size(), 1u);
}

TEST(WorldLandscape, aHugeDistantRadiusEnumeratesOnlyTheRegionsSectors)
{
    CountingBuilder builder;
    WorldLandscape landscape(builder);
    // The radius has to be cut to the region before sectors are enumerated: counting through the
    // full range would not end in any useful time. Blocks 0 to 254 make 85 sectors on each axis.
    landscape.SetCentre(BlockWorld(127, 127), 0, 0xFFFFFFFFu);
    EXPECT_EQ(landscape.DistantSectors().size(), 85u * 85u);
}

// A region outside the world's usable ones has no chunk grid: its near square is built, no
// distant sector is.
TEST(WorldLandscape, aRegionTheWorldDoesNotUseHasNoDistantSectors)
{
    CountingBuilder builder;
    WorldLandscape landscape(builder);
    landscape.SetCentre(BlockWorld(10, 10, 16), 1, 2);
    EXPECT_FALSE(landscape.NearBlocks().empty());
    EXPECT_TRUE(landscape.DistantSectors().empty());
}

TEST(WorldLandscape, theHorizonSkirtStretchesWithTheCameraAboveTheHorizon)
{
    float offset = 0.0f, scale = 0.0f;
    // The two calls differ in the first argument alone. At 115 it is above the 15 of the third and
    // the skirt is lowered and stretched; at 10 it is below, and the result is the neutral offset
    // 0 and scale 1.
    WorldLandscape::HorizonSkirt(115.0f, 1000.0f, 15.0f, 500.0f, 400.0f, 0.0f, 50.0f, offset, scale);
    EXPECT_FLOAT_EQ(offset, -50.0f);
    EXPECT_FLOAT_EQ(scale, 2.0f);
    WorldLandscape::HorizonSkirt(10.0f, 1000.0f, 15.0f, 500.0f, 400.0f, 0.0f, 50.0f, offset, scale);
    EXPECT_FLOAT_EQ(offset, 0.0f);
    EXPECT_FLOAT_EQ(scale, 1.0f);
}

// ---- the landscape scene object

class WaterQueries final : public LandscapeWorldQueries {
public:
    bool FindWater(const CellLocation&, Vec3& normal, float& distance) override
    {
        // The plane is written even when there is no water, so the returned value decides whether
        // it counts.
        normal = {0.0f, 0.0f, 1.0f};
        distance = -waterHeight; // the plane z = waterHeight
        return hasWater;
    }
    bool HasLandblock(const CellLocation&) override { return true; }
    bool hasWater = true;
    float waterHeight = 10.0f;
};

Position AtWorld(float z)
{
    Position p;
    p.SetOutside(1, 100, 100, 0);
    // The middle of a block, as a block is 160 wide.
    p.SetOffset({80.0f, 80.0f, z});
    return p;
}

TEST(WorldLandscapeGrid, aWorldLandscapeComesWithTheFirstCentringAndIsReplacedInAnotherRegion)
{
    CountingBuilder builder;
    WorldLandscapeGrid object(&builder, nullptr);
    ASSERT_TRUE(object.Init());
    EXPECT_EQ(object.GetWorldLandscape(), nullptr);
    object.SetCentre(BlockWorld(100, 100));
    WorldLandscape* first = object.GetWorldLandscape();
    ASSERT_NE(first, nullptr);
    object.SetCentre(BlockWorld(101, 100));
    EXPECT_EQ(object.GetWorldLandscape(), first);
    object.SetCentre(BlockWorld(101, 100, 2));
    EXPECT_NE(object.GetWorldLandscape(), nullptr);
    // The region is what shows the replacement: a new object may be given the address of the one
    // just freed, so comparing pointers would prove nothing.
    EXPECT_EQ(object.GetWorldLandscape()->GetCentre().region, 2);
}

TEST(WorldLandscapeGrid, oneUnitBelowTheWaterIsUnderWaterAndWithinToleranceIsNot)
{
    CountingBuilder builder;
    WaterQueries water;
    WorldLandscapeGrid object(&builder, &water);
    ASSERT_TRUE(object.Init());
    object.SetCentre(BlockWorld(100, 100));
    object.UpdateForPosition(AtWorld(9.0f));
    EXPECT_TRUE(object.IsUnderWater());
    // This is 0.0001 below the surface at 10, close enough to count as not under water.
    object.UpdateForPosition(AtWorld(9.9999f));
    EXPECT_FALSE(object.IsUnderWater());
    Vec3 normal;
    float distance = 0.0f;
    // Water at 10 is below a height of 12 but not below 8. The distance is the plane's own term,
    // -10, and not the 2 between the height and the surface.
    EXPECT_TRUE(object.FindWaterBelow(12.0f, normal, distance));
    EXPECT_FLOAT_EQ(distance, -10.0f);
    EXPECT_FALSE(object.FindWaterBelow(8.0f, normal, distance));
    water.hasWater = false;
    object.UpdateForPosition(AtWorld(9.0f)); // the same block: the water is not asked again
    EXPECT_TRUE(object.IsUnderWater());
}

TEST(WorldLandscapeGrid, heightEditsAndShadowSamples)
{
    // The ends of the 16-bit edit range map to heights of 0 and 2,000.
    EXPECT_FLOAT_EQ(WorldLandscapeGrid::HeightOfEdit(65535), 2000.0f);
    EXPECT_FLOAT_EQ(WorldLandscapeGrid::HeightOfEdit(0), 0.0f);
    std::vector<std::uint32_t> texels(16 * 16, 0xFF808080u);
    // One black texel in the corner: a sample at (8, 8) must not reach it, and one at (0, 0) must.
    texels[0] = 0xFF000000u;
    // A 16-bit surface is never read.
    EXPECT_EQ(WorldLandscapeGrid::SampleShadowTexels(texels.data(), 16, 16, 23, 8, 8), kEnvWhite);
    const EnvColour middle = WorldLandscapeGrid::SampleShadowTexels(texels.data(), 16, 16, 21, 8, 8);
    EXPECT_NEAR(middle[0], 128.0f / 255.0f, 1e-6f);
    // At the corner only the 9 texels on the surface count, one of them black.
    const EnvColour corner = WorldLandscapeGrid::SampleShadowTexels(texels.data(), 16, 16, 22, 0, 0);
    // Eight grey texels and one black are divided by the 9 that were counted, giving about 0.446.
    // Dividing by a full window would darken the edges of the surface.
    EXPECT_NEAR(corner[1], 8.0f * 128.0f / 255.0f / 9.0f, 1e-5f);
    EXPECT_EQ(corner[3], 1.0f);
    // Far off the surface no texel counts at all, and the answer is white instead of an average
    // over none.
    EXPECT_EQ(WorldLandscapeGrid::SampleShadowTexels(texels.data(), 16, 16, 21, 100, 100), kEnvWhite);
}

// The texel under a point of a cell: the corner coordinates interpolated along both edges.
TEST(WorldLandscapeGrid, theShadowTexelOfAPointInterpolatesItsCellsCorners)
{
    LandscapeQueryVertex corners[4] = {};
    // A, B, C, D: (u0, v0), (u0, v1), (u1, v1), (u1, v0) of a cell a quarter of the block wide.
    const float u0 = 0.25f, u1 = 0.5f, v0 = 0.5f, v1 = 0.75f;
    const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    for (int i = 0; i < 4; ++i) {
        // The shadow lookup reads coordinate set 3. Set 0 is filled with 9, which would give a
        // texel far outside the surface if it were used by mistake.
        corners[i].uv[3][0] = uv[i][0];
        corners[i].uv[3][1] = uv[i][1];
        corners[i].uv[0][0] = 9.0f; // the world coordinates play no part
    }
    struct Case {
        float fx, fy;
        std::int64_t x, y;
    };
    // Traced for the second case: u = 0.25 + 0.5 * 0.25 = 0.375, times 256 is 96; v = 0.5 + 0.25 *
    // 0.25 = 0.5625, times 256 is 144. In the third, 127.9 and 191.9 are cut down, not rounded, so
    // the texel stays inside the cell.
    for (const Case c : {Case{0.0f, 0.0f, 64, 128}, Case{0.5f, 0.25f, 96, 144}, Case{0.999f, 0.999f, 127, 191}}) {
        std::int64_t x = -1, y = -1;
        WorldLandscapeGrid::ShadowTexelOfCell(corners, c.fx, c.fy, 256, 256, x, y);
        EXPECT_EQ(x, c.x) << c.fx;
        EXPECT_EQ(y, c.y) << c.fy;
    }
}

TEST(WorldLandscapeGrid, theLandscapeLightIsWhiteWithoutALandscapeOutdoorsOrAShadowSurface)
{
    CountingBuilder builder;
    WorldLandscapeGrid object(&builder, nullptr);
    ASSERT_TRUE(object.Init());
    EXPECT_EQ(object.SampleLandscapeLight(AtWorld(0.0f), true), kEnvWhite) << "no landscape yet";
    object.SetCentre(BlockWorld(100, 100));
    // Only the cell changes, so being indoors is enough to give white although a landscape now
    // exists.
    Position indoors = AtWorld(0.0f);
    indoors.cell = 0x100;
    EXPECT_EQ(object.SampleLandscapeLight(indoors, true), kEnvWhite);
    EXPECT_EQ(object.SampleLandscapeLight(AtWorld(0.0f), false), kEnvWhite);
    // No static shadow surface has been drawn: it is not read.
    EXPECT_EQ(object.SampleLandscapeLight(AtWorld(0.0f), true), kEnvWhite);
}

} // namespace
