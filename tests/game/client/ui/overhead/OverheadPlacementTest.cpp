/*
 * Runs the placement functions against a fake scene whose camera distance, viewport, bounding box
 * and sight result are set by the tests. ProjectOverheadLabel turns an entity's box into an
 * anchor, kept in the label between calls, and from it a screen rectangle; the modes differ in how
 * a new point moves that anchor. ViewerFade gives the opacity by distance, and TestLineOfSight
 * tells whether the entity counts as seen. The fake also records the last projected point and the
 * number of sight tests, so shortcuts can be checked too.
 */
#include <gtest/gtest.h>

#include "FakeOverheadScene.h"
#include "game/client/ui/overhead/OverheadLabel.h"
#include "game/client/ui/overhead/OverheadPlacement.h"

namespace {

using overheadtest::FakeOverheadScene;

constexpr InstanceID kOverheadEntity = 0x0300000000000011;

OverheadLabelSize OverheadSize(float width, float height)
{
    OverheadLabelSize size;
    size.width = width;
    size.height = height;
    size.nearScale = 1.2f;
    size.farScale = 0.5f;
    return size;
}

// One distance and manager scale with the rectangle they must give. x and y are the top left
// corner: the label is centred on the anchor and stands on it, so a 120 x 24 label over (512, 384)
// starts at 512 - 60 = 452 and 384 - 24 = 360.
struct OverheadScaleCase {
    float distance;
    bool manager;
    float managerScale;
    float x, y, width, height;
};

class OverheadProjectionScale : public ::testing::TestWithParam<OverheadScaleCase> {};

// A label of 100 x 20 reference pixels over an anchor projected to the centre of 1024 x 768.
TEST_P(OverheadProjectionScale, sizesAndPlacesTheLabelAboveTheAnchor)
{
    const OverheadScaleCase& c = GetParam();
    FakeOverheadScene scene;
    scene.distance = c.distance;
    scene.hasManager = c.manager;
    scene.managerScale = c.managerScale;
    OverheadLabel label;
    OverheadProjection at;
    ASSERT_TRUE(ProjectOverheadLabel(scene, label, kOverheadEntity, 0, true, OverheadSize(100, 20), OverheadSettings{}, at));
    EXPECT_NEAR(at.x, c.x, 0.01f);
    EXPECT_NEAR(at.y, c.y, 0.01f);
    EXPECT_NEAR(at.width, c.width, 0.01f);
    EXPECT_NEAR(at.height, c.height, 0.01f);
    EXPECT_EQ(at.cameraDistance, c.distance);
    EXPECT_EQ(at.depth, 5.0f);
    // Mode 0 takes the box top plus the head offset directly.
    EXPECT_FLOAT_EQ(label.anchor.z, 2.05f);
}

INSTANTIATE_TEST_SUITE_P(OverheadPlacement, OverheadProjectionScale,
                         ::testing::Values(
                             // At or inside the near distance: the near scale, 1.2.
                             OverheadScaleCase{4.0f, false, 1.0f, 452.0f, 360.0f, 120.0f, 24.0f},
                             OverheadScaleCase{1.0f, false, 1.0f, 452.0f, 360.0f, 120.0f, 24.0f},
                             // At the far distance and beyond: 0.5.
                             OverheadScaleCase{30.0f, false, 1.0f, 487.0f, 374.0f, 50.0f, 10.0f},
                             OverheadScaleCase{80.0f, false, 1.0f, 487.0f, 374.0f, 50.0f, 10.0f},
                             // Half way: (1 - 0.5)^2 = 0.25 of the near scale, 0.675.
                             OverheadScaleCase{17.0f, false, 1.0f, 478.25f, 370.5f, 67.5f, 13.5f},
                             // The manager's scale 2 gives 1.75 (clamped), 0 gives 0.25.
                             OverheadScaleCase{4.0f, true, 2.0f, 407.0f, 342.0f, 210.0f, 42.0f},
                             OverheadScaleCase{4.0f, true, 0.0f, 497.0f, 378.0f, 30.0f, 6.0f}));

TEST(OverheadPlacement, aWideViewportKeepsTheReferenceAspect)
{
    FakeOverheadScene scene;
    scene.viewport = OverheadViewport{10.0f, 20.0f, 1600.0f, 900.0f, 16.0f / 9.0f};
    OverheadLabel label;
    OverheadProjection at;
    ASSERT_TRUE(ProjectOverheadLabel(scene, label, kOverheadEntity, 0, true, OverheadSize(100, 20), OverheadSettings{}, at));
    // 1600 x 100 / 1024 x (4/3) / (16/9) = 117.1875, x 1.2.
    EXPECT_NEAR(at.width, 140.625f, 0.01f);
    EXPECT_NEAR(at.x, 10.0f + 800.0f - 140.625f / 2.0f, 0.01f);
    // The height follows the viewport's height alone, 28.125 here, so the label keeps its 5 to 1
    // shape: 140.625 / 28.125 = 5.
    EXPECT_NEAR(at.height, 900.0f * 20.0f / 768.0f * 1.2f, 0.01f);
}

TEST(OverheadPlacement, failsWithoutAPositionForAnUnknownModeAndOffScreenWhenItMustShow)
{
    FakeOverheadScene scene;
    OverheadLabel label;
    OverheadProjection at;
    EXPECT_FALSE(ProjectOverheadLabel(scene, label, kOverheadEntity, 4, true, OverheadSize(1, 1), OverheadSettings{}, at));
    scene.onScreen = false;
    EXPECT_FALSE(ProjectOverheadLabel(scene, label, kOverheadEntity, 0, true, OverheadSize(1, 1), OverheadSettings{}, at));
    // With the flag off, a point outside the screen still gets a projection; a missing position,
    // tested next, fails even then.
    EXPECT_TRUE(ProjectOverheadLabel(scene, label, kOverheadEntity, 0, false, OverheadSize(1, 1), OverheadSettings{}, at));
    scene.validPosition = false;
    EXPECT_FALSE(ProjectOverheadLabel(scene, label, kOverheadEntity, 0, false, OverheadSize(1, 1), OverheadSettings{}, at));
}

// Mode 2 from an anchor at x = 0 with one new point at x = d: the mean lies at d / 2.
struct OverheadSmoothingCase {
    float newX;
    float anchorX;
    std::uint32_t historyAfter;
};

class OverheadAnchorSmoothing : public ::testing::TestWithParam<OverheadSmoothingCase> {};

TEST_P(OverheadAnchorSmoothing, keepsMovesOrSnapsTheAnchor)
{
    const OverheadSmoothingCase& c = GetParam();
    FakeOverheadScene scene;
    OverheadLabel label;
    OverheadProjection at;
    // The first call finds an empty ring, so the anchor is the point itself and that point becomes
    // the ring's first entry.
    ASSERT_TRUE(ProjectOverheadLabel(scene, label, kOverheadEntity, 2, true, OverheadSize(1, 1), OverheadSettings{}, at));
    EXPECT_FLOAT_EQ(label.anchor.x, 0.0f);
    scene.boxMin.x += c.newX;
    scene.boxMax.x += c.newX;
    ASSERT_TRUE(ProjectOverheadLabel(scene, label, kOverheadEntity, 2, true, OverheadSize(1, 1), OverheadSettings{}, at));
    EXPECT_NEAR(label.anchor.x, c.anchorX, 1e-6f);
    EXPECT_EQ(label.HistoryCount(), c.historyAfter);
    EXPECT_FLOAT_EQ(scene.lastProjected.x, label.anchor.x);
}

// Two points, 0 and d, are in the ring when the anchor is judged. d = 0.15 puts the mean at 0.075,
// inside 0.1; d = 0.4 puts it at 0.2, and 1 % of that is 0.002; d = 2 puts it at 1, past 0.5, so
// the old points are dropped and the count falls to 1.
INSTANTIATE_TEST_SUITE_P(OverheadPlacement, OverheadAnchorSmoothing,
                         ::testing::Values(
                             // Within 0.1 units of the mean the anchor stays.
                             OverheadSmoothingCase{0.15f, 0.0f, 2},
                             // Up to 0.5 units it moves 1 % of the way.
                             OverheadSmoothingCase{0.4f, 0.002f, 2},
                             // Beyond, it snaps to the new point and the ring restarts with it.
                             OverheadSmoothingCase{2.0f, 2.0f, 1}));

TEST(OverheadPlacement, averagingTakesTheMeanOnlyPastTheMinimumMove)
{
    FakeOverheadScene scene;
    OverheadLabel label;
    OverheadProjection at;
    ASSERT_TRUE(ProjectOverheadLabel(scene, label, kOverheadEntity, 3, true, OverheadSize(1, 1), OverheadSettings{}, at));
    // Sets the box around x outright, so successive moves do not add up.
    const auto moveTo = [&](float x) {
        scene.boxMin.x = -0.5f + x;
        scene.boxMax.x = 0.5f + x;
        ASSERT_TRUE(ProjectOverheadLabel(scene, label, kOverheadEntity, 3, true, OverheadSize(1, 1), OverheadSettings{}, at));
    };
    moveTo(0.001f);
    EXPECT_FLOAT_EQ(label.anchor.x, 0.0f);
    // The point at 0.001 was recorded although the anchor stayed, hence three points: (0 + 0.001 +
    // 0.01) / 3.
    moveTo(0.01f);
    EXPECT_NEAR(label.anchor.x, 0.011f / 3.0f, 1e-7f);
}

TEST(OverheadPlacement, theViewerFadeRampsOverTheLastTwoUnitsOfTheRadius)
{
    FakeOverheadScene scene;
    ViewerFade fade;
    // The first radius holds indoors and the second outdoors.
    fade.SetRadii(10.0f, 20.0f);
    OverheadViewerSpot outdoors;
    outdoors.valid = true;
    outdoors.outdoors = true;
    fade.SetViewerPosition(outdoors);
    EXPECT_FLOAT_EQ(fade.OuterRadiusSquared(), 400.0f);
    EXPECT_FLOAT_EQ(fade.InnerRadiusSquared(), 324.0f);
    float factor = 0.0f, alpha = 0.0f;
    scene.defaultOffset = Vec3{0.0f, 19.0f, 100.0f}; // height does not count
    ASSERT_TRUE(fade.Get(scene, kOverheadEntity, factor, alpha));
    // Both results work on squared distances. At 19 units, alpha falls across the ramp from 18 x
    // 18 = 324 to 20 x 20 = 400, so it is 1 - (361 - 324) / 76 = 0.513, while factor is measured
    // over the whole radius and gives 0.0975.
    EXPECT_NEAR(alpha, 1.0f - 37.0f / 76.0f, 1e-6f);
    EXPECT_NEAR(factor, 1.0f - 361.0f / 400.0f, 1e-6f);
    scene.defaultOffset = Vec3{0.0f, 5.0f, 0.0f};
    ASSERT_TRUE(fade.Get(scene, kOverheadEntity, factor, alpha));
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    scene.defaultOffset = Vec3{21.0f, 0.0f, 0.0f};
    EXPECT_FALSE(fade.Get(scene, kOverheadEntity, factor, alpha));

    OverheadViewerSpot inside = outdoors;
    inside.outdoors = false;
    fade.SetViewerPosition(inside);
    EXPECT_FLOAT_EQ(fade.OuterRadiusSquared(), 100.0f);
    EXPECT_FLOAT_EQ(fade.InnerRadiusSquared(), 64.0f);
}

struct OverheadSightCase {
    OverheadSightResult result;
    double lastSeen;
    bool expected;
    double lastSeenAfter;
};

class OverheadLineOfSight : public ::testing::TestWithParam<OverheadSightCase> {};

// At frame time 10 with a hold time of 2.5 s.
TEST_P(OverheadLineOfSight, isSeenOrHeldForTheHoldTime)
{
    const OverheadSightCase& c = GetParam();
    FakeOverheadScene scene;
    scene.sight = c.result;
    double lastSeen = c.lastSeen;
    EXPECT_EQ(TestLineOfSight(scene, kOverheadEntity, 0x0200000000000001, 10.0, lastSeen, true, OverheadSettings{}),
              c.expected);
    EXPECT_EQ(lastSeen, c.lastSeenAfter);
}

// A sight 2 s ago is within the 2.5 s, one 3 s ago is not. A blocked test leaves the time alone;
// refreshing it would extend the hold with each frame and the label would never go.
INSTANTIATE_TEST_SUITE_P(OverheadPlacement, OverheadLineOfSight,
                         ::testing::Values(OverheadSightCase{OverheadSightResult::kClear, 0.0, true, 10.0},
                                           OverheadSightCase{OverheadSightResult::kTooClose, 0.0, true, 10.0},
                                           OverheadSightCase{OverheadSightResult::kBlocked, 8.0, true, 8.0},
                                           OverheadSightCase{OverheadSightResult::kBlocked, 7.0, false, 7.0},
                                           OverheadSightCase{OverheadSightResult::kInvalidPositions, 7.0, false, 7.0}));

TEST(OverheadPlacement, sightFromThePlayerNeedsAPlayerAndSeesThePlayerItself)
{
    FakeOverheadScene scene;
    // With the scene blocked and the last sight 10 s old, neither the scene nor the hold time can
    // yield true, so the later success must come from the entity being the player itself.
    scene.sight = OverheadSightResult::kBlocked;
    double lastSeen = 0.0;
    EXPECT_FALSE(TestLineOfSight(scene, kInvalidEntityInstanceID, 1, 10.0, lastSeen, false, OverheadSettings{}));
    EXPECT_FALSE(TestLineOfSight(scene, kOverheadEntity, kInvalidEntityInstanceID, 10.0, lastSeen, false, OverheadSettings{}));
    EXPECT_EQ(scene.sightTests, 0);
    EXPECT_TRUE(TestLineOfSight(scene, kOverheadEntity, kOverheadEntity, 10.0, lastSeen, false, OverheadSettings{}));
    EXPECT_EQ(lastSeen, 10.0);
    EXPECT_EQ(scene.sightTests, 0);
}

} // namespace
