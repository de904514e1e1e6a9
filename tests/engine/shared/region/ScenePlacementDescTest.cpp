/*
 * Checks the placement rule for scenery from its stored bytes through to the final frame and
 * scale, then the exclusion shapes and placed objects that keep scenery apart. A rule draws its
 * offset, scale and heading from a hash of two coordinates and a seed, so the tests can compute
 * the same draw themselves or give a range equal ends to fix the result. Place takes the ground
 * plane, a water flag and a water plane, changes the frame and the output scale, and returns false
 * when the object must not be placed. Most tests set skipFit so that the step under test alone
 * decides that result.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Plane.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/region/PlacementExclusion.h"
#include "engine/shared/region/SceneDesc.h"
#include "engine/shared/region/ScenePlacementDesc.h"
#include "RegionTestSupport.h"

using namespace regiontest;

namespace {

// A new rule as stored, field group by field group.
const char* const kDefaultRule = "000000000000000000000000 000000000000000000000000"  // offsets
                                 "000000000000000000000000 000000000000000000000000 0000803F" // angles, frequency
                                 "0000803F0000803F0000803F 0000803F0000803F0000803F"  // scale range
                                 "0000803F 0000803F 00000000"                          // stretch, normal range
                                 "00 00"                                               // align, face slope
                                 "17B751B9 17B75139 17B751B9 17B75139 17B751B9 17B75139 17B751B9 17B75139"
                                 "17B751B9 FFFF7FFF FFFF7F7F CDCCCC3D 00000000" // limits, heights, radii
                                 "01"                                           // footprint uses scale
                                 "00000000 00000000 000080BF 0000B443"          // vertex checks
                                 "00000000 0000803F"                            // max count, spare value
                                 "01 01 01 01 01 00 00 00 00"                   // flags
                                 "00 04 01 01 01 00 02"                         // modes
                                 "00000000";                                    // variants

// A plane holds the points where normal · p + d = 0, so a level surface at height h has d = -h.
// This one lies at 0. It is also passed as the water plane in calls where the water flag is false.
const Plane kFlatGround(Vec3(0.0f, 0.0f, 1.0f), 0.0f);

// Sets the origin alone; the orientation stays as a new Frame has it.
Frame AtScenePlacement(float x, float y, float z)
{
    Frame f;
    f.origin = Vec3(x, y, z);
    return f;
}

// In the stored form 17B751B9 and 17B75139 are -0.0002 and 0.0002, the narrow default limits, and
// FFFF7FFF and FFFF7F7F are the lowest and highest finite floats, which leave the height range
// open.
TEST(ScenePlacementDesc, aNewRuleIsStoredInTheGoldenForm)
{
    ScenePlacementDesc rule;
    EXPECT_BYTES_EQ(HexBytes(kDefaultRule), Write(rule));
    ScenePlacementDesc back;
    // Both fields are set to wrong values first, to show that reading replaces them. The mode
    // takes one byte in the stored form but sits in a wider field, so 0x1234 must become 4 and not
    // keep its upper bits.
    back.belowGround.max = 5.0f;
    back.scaleMode = 0x1234;
    ASSERT_TRUE(Read(HexBytes(kDefaultRule), back));
    EXPECT_EQ(back.scaleMode, 4u);
    EXPECT_FLOAT_EQ(back.belowGround.max, 0.0002f);
    EXPECT_FLOAT_EQ(back.spacingRadius, 0.1f);
    EXPECT_EQ(back.heightMin, -3.4028235e38f);
}

TEST(ScenePlacementDesc, variantsRoundTripAndDamagedInputIsRefused)
{
    ScenePlacementDesc rule;
    auto object = std::make_unique<SceneVariant>();
    object->kind = SceneVariant::kObject;
    object->targetId = 0x47000001;
    rule.variants.push_back(std::move(object));
    const Bytes bytes = Write(rule);
    ScenePlacementDesc back;
    ASSERT_TRUE(Read(bytes, back));
    ASSERT_EQ(back.variants.size(), 1u);
    EXPECT_EQ(back.variants[0]->GetTargetID(), 0x47000001u);

    Bytes hugeCount = HexBytes(kDefaultRule);
    // The variant count is the last four bytes, lowest byte first, so this turns 0 into
    // 0x7F000000, far more variants than there are bytes.
    hugeCount[hugeCount.size() - 1] = 0x7F;
    Bytes badBool = HexBytes(kDefaultRule);
    // Counts back from the end over the 4-byte variant count, the 7 mode bytes and the 9 flag
    // bytes to reach the first flag. hugeCount has the same length as badBool, so its size serves
    // here.
    badBool[hugeCount.size() - 4 - 7 - 9] = 2;
    Bytes badKind = bytes;
    // The object variant ends the record as one kind byte and a four-byte id, so the kind lies
    // five bytes from the end. Kind 5 is not a known one.
    badKind[badKind.size() - 5] = 5;
    for (const Bytes& damaged : {hugeCount, badBool, badKind}) {
        ScenePlacementDesc victim;
        EXPECT_FALSE(Read(damaged, victim));
    }
}

TEST(ScenePlacementDesc, frequencyAndCountLimits)
{
    ScenePlacementDesc rule;
    rule.frequency = 1.0f;
    ScenePlacementDesc never;
    never.frequency = 0.0f;
    for (std::int32_t x = 0; x < 50; ++x) {
        // The test is noise < frequency with noise from 0 up to but not including 1, so a
        // frequency of 1 passes at each coordinate and 0 at none.
        EXPECT_TRUE(rule.PassesFrequency(x, 7, 598961u));
        EXPECT_FALSE(never.PassesFrequency(x, 7, 598961u));
    }
    ScenePlacementDesc half;
    half.frequency = 0.5f;
    // The draw adds its own constant to the seed before hashing, which keeps it apart from the
    // other draws at the same coordinates. The sum is made unsigned and then cast, since HashNoise
    // takes a signed value.
    EXPECT_EQ(half.PassesFrequency(3, 4, 10u), HashNoise(3, 4, static_cast<std::int32_t>(10u + 18423399u)) < 0.5f);
    // A new rule has maxCount 0, which means no limit, so even 1000 does not reach it. With a
    // limit of 3, a count of 3 is already reached.
    EXPECT_FALSE(rule.IsCountReached(1000));
    rule.maxCount = 3;
    EXPECT_FALSE(rule.IsCountReached(2));
    EXPECT_TRUE(rule.IsCountReached(3));
}

// One row of the mode table: which pairs of components share a draw, and whether z is left out of
// the drawing.
struct ScenePlacementScaleCase {
    std::uint32_t mode;
    bool xy, xz, yz, zKept;
};

class ScaleModes : public testing::TestWithParam<ScenePlacementScaleCase> {};

TEST_P(ScaleModes, drawTheComponentsTheTableNames)
{
    const ScenePlacementScaleCase c = GetParam();
    ScenePlacementDesc rule;
    rule.scaleMode = c.mode;
    rule.scaleMin = Vec3(1.0f, 1.0f, 1.0f);
    rule.scaleMax = Vec3(3.0f, 3.0f, 3.0f);
    // The incoming z is 2 while x and y are 1, so the comparisons below double x and y before they
    // match them with z.
    Vec3 scale(1.0f, 1.0f, 2.0f);
    ASSERT_TRUE(rule.ComputeScale(11, 12, 99u, scale));
    // The x draw repeated by hand. The range 1 to 3 turns a noise value t into 1 + 2t.
    const float tx = HashNoise(11, 12, 99 + 5332593);
    EXPECT_FLOAT_EQ(scale.x, 1.0f + 2.0f * tx);
    EXPECT_EQ(scale.x == scale.y, c.xy);
    // Without a draw, z is the minimum times the incoming z, here 1 · 2 = 2. The equal-bounds case
    // below shows that the minimum still counts in these modes: 4 · 3 = 12.
    if (c.zKept) {
        EXPECT_FLOAT_EQ(scale.z, 2.0f);
    } else {
        EXPECT_EQ(scale.x * 2.0f == scale.z, c.xz);
        EXPECT_EQ(scale.y * 2.0f == scale.z, c.yz);
    }
    // Equal bounds give exactly the minimum times the incoming scale, whatever the mode.
    rule.scaleMax = rule.scaleMin = Vec3(2.0f, 3.0f, 4.0f);
    Vec3 fixed(1.0f, 2.0f, 3.0f);
    ASSERT_TRUE(rule.ComputeScale(11, 12, 99u, fixed));
    EXPECT_EQ(fixed, Vec3(2.0f, 6.0f, 12.0f));
}

// Mode 0 draws the three components separately, 1 shares a draw between x and y, 2 between x and
// z, 3 between y and z, and 4 uses one for all. Modes 5 and 6 repeat 0 and 1 for x and y and draw
// nothing for z.
INSTANTIATE_TEST_SUITE_P(Table, ScaleModes,
                         testing::Values(ScenePlacementScaleCase{0, false, false, false, false}, ScenePlacementScaleCase{1, true, false, false, false},
                                         ScenePlacementScaleCase{2, false, true, false, false}, ScenePlacementScaleCase{3, false, false, true, false},
                                         ScenePlacementScaleCase{4, true, true, true, false}, ScenePlacementScaleCase{5, false, false, false, true},
                                         ScenePlacementScaleCase{6, true, false, false, true}));

// ComputeScale has no answer for mode 9, because that stretch depends on the ground, which Place
// receives and ComputeScale does not.
TEST(ScenePlacementDesc, scaleModeNineFailsComputeScaleButPlaceAcceptsTheSlopeStretch)
{
    ScenePlacementDesc rule;
    rule.scaleMode = 9;
    rule.scaleMax = Vec3(2.0f, 2.0f, 2.0f);
    Vec3 scale(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(rule.ComputeScale(1, 2, 3u, scale));
    rule.skipFit = true;
    // Along x this ground rises 0.6 / 0.8 = 0.75 per unit, so its surface is sqrt(1 + 0.75²) =
    // 1.25 times as long as its flat extent. Along y it is level, which gives 1. The expected z is
    // the mean of the two, 1.125.
    Plane slope(Vec3(0.6f, 0.0f, 0.8f), 0.0f);
    Frame object = AtScenePlacement(1.0f, 1.0f, 0.0f);
    Vec3 out(1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(rule.Place(1, 2, 3u, ScenePlacementDesc::kDrawMinimum, slope, false, kFlatGround, object, scale, out));
    EXPECT_FLOAT_EQ(out.x, 1.25f);
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    EXPECT_FLOAT_EQ(out.z, 1.125f);
    // The same ratio would be about 100 on this nearly vertical plane, and the object is refused
    // instead of being stretched that far.
    Plane cliff(Vec3(0.9999f, 0.0f, 0.01f), 0.0f);
    EXPECT_FALSE(rule.Place(1, 2, 3u, ScenePlacementDesc::kDrawMinimum, cliff, false, kFlatGround, object, scale, out));
}

TEST(ScenePlacementDesc, waterStretchNeedsWaterAndAReferenceHeight)
{
    ScenePlacementDesc rule;
    rule.scaleMode = 7;
    rule.skipFit = true;
    const Plane water(Vec3(0.0f, 0.0f, 1.0f), -6.0f); // surface at 6
    Vec3 scale(1.0f, 1.0f, 1.0f), out(1.0f, 1.0f, 1.0f);
    Frame object = AtScenePlacement(5.0f, 5.0f, 0.0f);
    // Fails with no water and with the reference height still at its negative default.
    EXPECT_FALSE(rule.Place(0, 0, 0u, 1, kFlatGround, false, water, object, scale, out));
    // The water stands 6 above the ground, and 6 / 2 = 3 is the stretch. Mode 7 applies it to all
    // three components, mode 5 to z alone.
    rule.stretchReferenceHeight = 2.0f;
    ASSERT_TRUE(rule.Place(0, 0, 0u, 1, kFlatGround, true, water, object, scale, out));
    EXPECT_EQ(out, Vec3(3.0f, 3.0f, 3.0f));
    rule.scaleMode = 5;
    // The previous call left 3, 3, 3 here; x and y must start from 1 again for the mode 5 result
    // to show that they are not stretched.
    out = Vec3(1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(rule.Place(0, 0, 0u, 1, kFlatGround, true, water, object, scale, out));
    EXPECT_EQ(out, Vec3(1.0f, 1.0f, 3.0f));
    // A stored reference height of 0 would stretch without bound: the object is not placed.
    rule.stretchReferenceHeight = 0.0f;
    EXPECT_FALSE(rule.Place(0, 0, 0u, 1, kFlatGround, true, water, object, scale, out));
    // A reference slightly below zero is refused as well, so the limit does not depend on an exact
    // comparison with 0.
    rule.stretchReferenceHeight = -0.0001f;
    EXPECT_FALSE(rule.Place(0, 0, 0u, 1, kFlatGround, true, water, object, scale, out));
}

TEST(ScenePlacementDesc, heightModesAndOffsets)
{
    ScenePlacementDesc rule;
    // Equal ends make the hashed draw return exactly 1, 2, 3, which the scale of 2 turns into an
    // offset of 2, 4, 6.
    rule.offsetMin = Vec3(1.0f, 2.0f, 3.0f);
    rule.offsetMax = Vec3(1.0f, 2.0f, 3.0f);
    rule.localOffset = false;
    const Plane raised(Vec3(0.0f, 0.0f, 1.0f), -10.0f);
    Frame object = AtScenePlacement(5.0f, 5.0f, 99.0f);
    Vec3 scale(2.0f, 2.0f, 2.0f), out(1.0f, 1.0f, 1.0f);
    rule.ApplyOffset(0, 0, 0u, object, scale, ScenePlacementDesc::kDrawHashed);
    // ApplyOffset moves x and y but leaves z at 99 in the default height mode. Place sets the
    // height later from the ground and adds the z offset there, so the two calls belong together
    // in this order.
    EXPECT_EQ(object.origin, Vec3(7.0f, 9.0f, 99.0f));
    rule.skipFit = true;
    ASSERT_TRUE(rule.Place(0, 0, 0u, 1, raised, false, raised, object, scale, out));
    EXPECT_FLOAT_EQ(object.origin.z, 16.0f); // ground 10 plus 3 * scale 2
    // Height mode 1 gives no height here, where the water flag is false, and the object is
    // refused.
    rule.heightMode = 1;
    EXPECT_FALSE(rule.Place(0, 0, 0u, 1, raised, false, raised, object, scale, out));
    // In mode 9 the height comes from the frame instead of the ground: ApplyOffset adds the z
    // offset itself, 50 + 6 = 56, and Place must not add it again or drop the object to 10.
    rule.heightMode = 9;
    Frame kept = AtScenePlacement(0.0f, 0.0f, 50.0f);
    rule.ApplyOffset(0, 0, 0u, kept, scale, 1);
    EXPECT_EQ(kept.origin, Vec3(2.0f, 4.0f, 56.0f));
    ASSERT_TRUE(rule.Place(0, 0, 0u, 1, raised, false, raised, kept, scale, out));
    EXPECT_FLOAT_EQ(kept.origin.z, 56.0f);
    // A ground plane with c of 0.0002 or less leaves the height unchanged.
    Vec3 p(1.0f, 1.0f, 7.0f);
    EXPECT_FALSE(Plane(Vec3(1.0f, 0.0f, 0.0002f), 3.0f).HeightAt(p));
    EXPECT_FLOAT_EQ(p.z, 7.0f);
}

TEST(ScenePlacementDesc, defaultFitAcceptsOnlyDryGroundContact)
{
    ScenePlacementDesc rule;
    // The default tolerance is 0.0002 around the ground. Height 0 lies within it, while -0.01 is
    // fifty times too deep. Height 4 passes because the upper height limit is open until heightMax
    // is lowered below.
    EXPECT_TRUE(rule.CheckFit(AtScenePlacement(3.0f, 3.0f, 0.0f), kFlatGround, false, kFlatGround));
    EXPECT_FALSE(rule.CheckFit(AtScenePlacement(3.0f, 3.0f, -0.01f), kFlatGround, false, kFlatGround));
    EXPECT_TRUE(rule.CheckFit(AtScenePlacement(3.0f, 3.0f, 4.0f), kFlatGround, false, kFlatGround));
    // The water surface is at 0.001, so an object at 0 is under water by five times the tolerance.
    const Plane water(Vec3(0.0f, 0.0f, 1.0f), -0.001f);
    EXPECT_FALSE(rule.CheckFit(AtScenePlacement(3.0f, 3.0f, 0.0f), kFlatGround, true, water));
    rule.heightMax = 2.0f;
    EXPECT_FALSE(rule.CheckFit(AtScenePlacement(3.0f, 3.0f, 4.0f), kFlatGround, false, kFlatGround));
}

TEST(ScenePlacementDesc, orientationAlignsToTheGroundOrKeepsTheDrawnHeading)
{
    ScenePlacementDesc rule;
    rule.skipFit = true;
    // Equal ends fix the heading at 90 degrees, whatever the draw argument says.
    rule.headingMin = rule.headingMax = 90.0f;
    Frame object = AtScenePlacement(0.0f, 0.0f, 0.0f);
    Vec3 scale(1.0f, 1.0f, 1.0f), out = scale;
    ASSERT_TRUE(rule.Place(0, 0, 0u, 0, kFlatGround, false, kFlatGround, object, scale, out));
    EXPECT_NEAR(object.GetHeading().GetDegrees(), 90.0f, 0.01f);
    rule.alignToGround = true;
    Plane slope(Vec3(0.6f, 0.0f, 0.8f), 0.0f);
    Frame tilted = AtScenePlacement(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(rule.Place(0, 0, 0u, 0, slope, false, kFlatGround, tilted, scale, out));
    // Turns the object's own up axis into world space. After alignment it must match the slope's
    // normal, 0.6, 0, 0.8.
    const Vec3 up = tilted.LocalToGlobalVector(Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(up.x, 0.6f, 1e-4f);
    EXPECT_NEAR(up.z, 0.8f, 1e-4f);
}

TEST(ScenePlacementDesc, vertexNormalChecks)
{
    ScenePlacementDesc rule;
    rule.vertexNormalZMax = 1.0f;
    rule.vertexNormalZMin = 0.9f;
    std::vector<PlacementVertex> flat(3);
    for (auto& v : flat)
        v.normal = Vec3(0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(rule.CheckVertexNormals(flat, 0.0f));
    // The tilted normal has z = 0.8, below the minimum of 0.9. One vertex out of range is enough
    // to fail the whole set.
    flat[1].normal = Vec3(0.6f, 0.0f, 0.8f);
    EXPECT_FALSE(rule.CheckVertexNormals(flat, 0.0f));
    // Opens the z range so that the pair check alone decides. The cosine between the upright and
    // the tilted normal is 0.8, which is less than 0.9.
    rule.vertexNormalZMin = 0.0f;
    rule.normalPairCosMin = 0.9f;
    EXPECT_FALSE(rule.CheckVertexNormals(flat, 0.0f));
    // No cosine is below -1, so this switches the pair check off and leaves the aspect check. A
    // heading of 80 is 10 degrees from the downhill heading of 90 and passes the limit of 30; 200
    // is 110 degrees away.
    rule.normalPairCosMin = -1.0f;
    rule.aspectAngleMax = 30.0f;
    // Normal toward +x: downhill heading 90 (5pi/2 - 0).
    EXPECT_TRUE(rule.CheckVertexNormals(flat, 80.0f));
    EXPECT_FALSE(rule.CheckVertexNormals(flat, 200.0f));
}

TEST(ScenePlacementDesc, spacingAndFootprintRadii)
{
    ScenePlacementDesc rule;
    rule.spacingRadius = 2.0f;
    rule.footprintRadius = 3.0f;
    // The radius is multiplied by the larger of x and y, 2 · 2 = 4, and z joins in when
    // spacingUsesZ is set, 2 · 5 = 10. The footprint stays at 3 · 2 = 6 although that flag is
    // still set, so the flag does not affect it.
    const Vec3 scale(1.0f, 2.0f, 5.0f);
    EXPECT_FLOAT_EQ(rule.GetSpacingRadius(scale), 4.0f);
    rule.spacingUsesZ = true;
    EXPECT_FLOAT_EQ(rule.GetSpacingRadius(scale), 10.0f);
    rule.spacingUsesScale = false;
    EXPECT_FLOAT_EQ(rule.GetSpacingRadius(scale), 2.0f);
    EXPECT_FLOAT_EQ(rule.GetFootprintRadius(scale), 6.0f);
    rule.footprintUsesScale = false;
    EXPECT_FLOAT_EQ(rule.GetFootprintRadius(scale), 3.0f);
}

// --- Placement exclusions -----------------------------------------------------------------

TEST(PlacementExclusion, boxesAndCylindersContainPointsWithinTheirMargin)
{
    PlacementExclusion exclusion;
    ExclusionBox box;
    box.min[0] = box.min[1] = box.min[2] = 0.0f;
    box.max[0] = box.max[1] = box.max[2] = 2.0f;
    EntityDesc desc;
    // The box is given relative to the frame, so it covers 10 to 12 in world x and y. Points on
    // the edge count as inside, and a margin of 1 moves the edge to 13. Height matters when the
    // last argument of Contains is true.
    desc.frame.origin = Vec3(10.0f, 10.0f, 0.0f);
    exclusion.Set(desc, {box}, {}, 3, true);
    EXPECT_TRUE(exclusion.Contains(Vec3(12.0f, 11.0f, 0.0f), 0.0f, false));
    EXPECT_TRUE(exclusion.Contains(Vec3(13.0f, 11.0f, 0.0f), 1.0f, false));
    EXPECT_FALSE(exclusion.Contains(Vec3(13.1f, 11.0f, 0.0f), 1.0f, false));
    EXPECT_TRUE(exclusion.Contains(Vec3(11.0f, 11.0f, 50.0f), 0.0f, false));
    EXPECT_FALSE(exclusion.Contains(Vec3(11.0f, 11.0f, 50.0f), 0.0f, true));
    // A box without extent excludes nothing, not even the point it marks, world x 10 + 1 = 11.
    ExclusionBox point;
    point.min[0] = point.max[0] = 1.0f;
    exclusion.Set(desc, {point}, {}, 3, true);
    EXPECT_FALSE(exclusion.Contains(Vec3(11.0f, 10.0f, 0.0f), 0.0f, false));

    ExclusionCylinder cylinder;
    cylinder.radius = 1.0f;
    cylinder.height = 2.0f;
    exclusion.Set(desc, {}, {cylinder}, 3, true);
    EXPECT_TRUE(exclusion.Contains(Vec3(10.5f, 10.0f, 500.0f), 0.0f, false));
    EXPECT_FALSE(exclusion.Contains(Vec3(10.5f, 10.0f, 500.0f), 0.0f, true));
    EXPECT_TRUE(exclusion.Contains(Vec3(10.5f, 10.0f, 1.0f), 0.0f, true));
    // A cylinder without radius is skipped before the margin is considered; otherwise the margin
    // of 5 would make it cover its own centre.
    cylinder.radius = 0.0f;
    exclusion.Set(desc, {}, {cylinder}, 3, true);
    EXPECT_FALSE(exclusion.Contains(Vec3(10.0f, 10.0f, 0.0f), 5.0f, false));
}

TEST(PlacedSceneObject, overlapsOnlyWhenEnabledWithARadius)
{
    PlacedSceneObject placed;
    placed.Init(0x47000001, AtScenePlacement(0.0f, 0.0f, 0.0f), Vec3(1.0f, 1.0f, 1.0f), 3, 2);
    // Init alone sets no spacing, so even an object at the same point does not overlap.
    EXPECT_FALSE(placed.Overlaps(Vec3(0.0f, 0.0f, 0.0f), 1.0f, false));
    placed.SetSpacing(2.0f, true, true);
    // The two radii are added, 2 + 1 = 3, and touching at exactly that distance counts as an
    // overlap. A height difference of 3.5 separates the objects when the last argument is true and
    // is ignored otherwise.
    EXPECT_TRUE(placed.Overlaps(Vec3(3.0f, 0.0f, 0.0f), 1.0f, false));
    EXPECT_FALSE(placed.Overlaps(Vec3(0.0f, 0.0f, 3.5f), 1.0f, true));
    EXPECT_TRUE(placed.Overlaps(Vec3(0.0f, 0.0f, 3.5f), 1.0f, false));
    placed.SetSpacing(2.0f, true, false);
    EXPECT_FALSE(placed.Overlaps(Vec3(0.0f, 0.0f, 0.0f), 1.0f, false));
    EXPECT_TRUE(placed.IsUnassigned());
    placed.SetSlot(4);
    EXPECT_FALSE(placed.IsUnassigned());
    // Setting a frame drops the slot assigned before it, so a slot has to be set after the frame.
    placed.SetFrame(AtScenePlacement(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(placed.hasFrame);
    EXPECT_TRUE(placed.IsUnassigned());
}

} // namespace
