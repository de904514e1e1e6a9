/*
 * Tests the landscape shape built from a grid of 16-bit height samples, mainly by casting rays
 * down and comparing the height they hit. A test source supplies flat ground and ceiling grids, in
 * which single samples are raised so that the expected surface can be worked out by hand.
 * Neighbouring samples are 5 units apart, so 33 samples span 160 units. The shape holds a
 * reference to its source, and a landscape object with its own mesh takes the place of the grid.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/physics/shape/LandscapeHeightField.h"

namespace kit = platform::physkit;

namespace {

class GridSource final : public LandblockHeightSource {
public:
    explicit GridSource(int side = 33) : side(side), ground(side * side, 0), ceiling(side * side, 65535) {}
    // Counts without deleting, so tests can check that a shape takes one reference and returns it.
    void AddReference() override { ++references; }
    void RemoveReference() override { --references; }
    const std::uint16_t* GetHeightGrid(bool wantCeiling, int& sideLength) const override
    {
        sideLength = side;
        return wantCeiling ? ceiling.data() : ground.data();
    }
    float GetMinHeight(bool wantCeiling) const override { return wantCeiling ? 2000.0f : 0.0f; }
    float GetMaxHeight(bool) const override { return 2000.0f; }
    // Just the quad at grid (0, 0) can flip, and it does so when the test sets the flag.
    bool IsQuadSplitFlipped(int i, int j) const override { return flipped && i == 0 && j == 0; }

    int side;
    std::vector<std::uint16_t> ground;
    std::vector<std::uint16_t> ceiling;
    int references = 0;
    bool flipped = false;
};

// The ground height under landblock point (x, y), by a ray from far above.
float GroundAt(const kit::KitShape& shape, float x, float y)
{
    kit::KitRayHit hit;
    // A miss returns -1, which no height in the 0 to 2000 range can be mistaken for.
    if (!kit::RayCastShape(shape, {}, {x, y, 3000.0f}, {x, y, -100.0f}, hit)) return -1.0f;
    return hit.point.z;
}

TEST(LandscapeHeightField, samplesSpreadOverTwoThousandUnits)
{
    EXPECT_FLOAT_EQ(2000.0f, HeightOfSample(65535));
    EXPECT_FLOAT_EQ(0.0f, HeightOfSample(0));
}

TEST(LandscapeHeightField, indicesClampAndRunOppositeToKitZ)
{
    struct Case {
        int x, z, side, expected;
    };
    // The expected values follow i = x and j = 32 - z, each clamped to side - 1, with index i *
    // side + j. For (3, 30) on a side of 17, j is 2 and the index 3 * 17 + 2 = 53.
    const Case cases[] = {
        {0, 0, 33, 32},            // landblock y = 160 is grid j = 32
        {0, 32, 33, 0},            // landblock y = 0 is grid j = 0
        {20, 0, 17, 16 * 17 + 16}, // every index above 16 reads 16
        {3, 30, 17, 3 * 17 + 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, HeightFieldIndex(c.x, c.z, c.side)) << c.x << "," << c.z;
}

TEST(LandscapeHeightField, surfaceFollowsTheGridInLandblockAxes)
{
    GridSource source;
    // Samples are stored with j running fastest, so grid (i, j) is at i * 33 + j and stands at
    // (5i, 5j) in the landblock.
    source.ground[0 * 33 + 32] = 65535; // grid (0, 32): landblock (0, 160)
    source.ground[10 * 33 + 4] = 32768; // grid (10, 4): landblock (50, 20)
    LandscapeShapeResult result;
    ASSERT_TRUE(BuildLandscapeShape(&source, nullptr, false, result));
    ASSERT_NE(nullptr, result.shape);
    EXPECT_TRUE(result.heightField);
    EXPECT_EQ(1, source.references);
    EXPECT_NEAR(2000.0f, GroundAt(*result.shape, 0.0f, 160.0f), 0.1f);
    // Sample 32768 is about 1000 units: 2000 * 32768 / 65535.
    EXPECT_NEAR(HeightOfSample(32768), GroundAt(*result.shape, 50.0f, 20.0f), 0.1f);
    EXPECT_NEAR(0.0f, GroundAt(*result.shape, 100.0f, 100.0f), 0.1f);
    const kit::KitAabb box = result.shape->GetAabb({});
    EXPECT_NEAR(160.0f, box.max.x, 0.1f);
    EXPECT_NEAR(160.0f, box.max.y, 0.1f);
    result.shape->RemoveReference();
    EXPECT_EQ(0, source.references);
}

TEST(LandscapeHeightField, eachQuadTakesItsOwnSplit)
{
    // Only grid (1, 1) is raised. At (3, 1) the default split (0,0)-(5,5) puts the point on the
    // triangle that reaches the raised corner; the other split puts it on the flat one.
    GridSource source;
    source.ground[1 * 33 + 1] = 65535;
    LandscapeShapeResult result;
    ASSERT_TRUE(BuildLandscapeShape(&source, nullptr, false, result));
    // On the triangle (0,0), (5,0), (5,5) the height rises with y alone, so y = 1 gives 1/5 of
    // 2000 = 400 and y = 3 gives 1200.
    EXPECT_NEAR(2000.0f * 0.2f, GroundAt(*result.shape, 3.0f, 1.0f), 0.5f);
    EXPECT_NEAR(2000.0f * 0.6f, GroundAt(*result.shape, 4.0f, 3.0f), 0.5f);
    // The shape is not rebuilt, so the split must be read from the source at query time. The
    // diagonal now runs (5,0)-(0,5): (3, 1) is on the flat side, and (4, 3) gets (4 + 3 - 5) / 5 =
    // 0.4.
    source.flipped = true;
    EXPECT_NEAR(0.0f, GroundAt(*result.shape, 3.0f, 1.0f), 0.5f);
    EXPECT_NEAR(2000.0f * 0.4f, GroundAt(*result.shape, 4.0f, 3.0f), 0.5f);
    result.shape->RemoveReference();
}

TEST(LandscapeHeightField, ceilingReadsTheCeilingGrid)
{
    GridSource source;
    LandscapeShapeResult result;
    ASSERT_TRUE(BuildLandscapeShape(&source, nullptr, true, result));
    EXPECT_NEAR(2000.0f, GroundAt(*result.shape, 80.0f, 80.0f), 0.1f);
    result.shape->RemoveReference();
}

TEST(LandscapeHeightField, ownMeshReplacesTheGrid)
{
    struct Landscape final : LandscapeCollisionObject {
        bool HasOwnMesh() const override { return true; }
        kit::KitShape* GetLandscapeCollisionShape() override { return shape; }
        kit::KitShape* shape = nullptr;
    } landscape;
    GridSource source;
    LandscapeShapeResult result;
    EXPECT_FALSE(BuildLandscapeShape(nullptr, nullptr, false, result));
    // A landscape that claims its own mesh but has no shape yet makes the build fail; it does not
    // fall back to the grid.
    EXPECT_FALSE(BuildLandscapeShape(&source, &landscape, false, result));
    landscape.shape = kit::KitShape::CreateBox({1, 1, 1});
    ASSERT_TRUE(BuildLandscapeShape(&source, &landscape, false, result));
    EXPECT_EQ(landscape.shape, result.shape);
    EXPECT_FALSE(result.heightField);
    // One reference from CreateBox and one taken for the result, so both are released below.
    EXPECT_EQ(2, result.shape->GetReferenceCount());
    result.shape->RemoveReference();
    landscape.shape->RemoveReference();
}

} // namespace
