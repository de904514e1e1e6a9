// Ground-conforming tilt: probe offsets, the probe schedule, which hits count, the averages
// and the tilt of the drawn frame, over scripted casts.
#include "engine/client/entity/component/render/GroundTilt.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Answers every cast with the same hit (or none) and counts the casts.
class ScriptedCaster final : public GroundCaster {
public:
    bool CastDown(WorldEntity*, const Position& from, float length, GroundHit& out) override
    {
        origins.push_back(from.frame.origin);
        lengths.push_back(length);
        if (!hit) return false;
        out.distance = distance;
        out.normal = normal;
        return true;
    }
    bool hit = true;
    float distance = 0.1f;
    Vec3 normal{0.0f, 0.0f, 1.0f};
    std::vector<Vec3> origins;
    std::vector<float> lengths;
};

class GroundTiltTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetGroundCaster(&caster);
        tilt.SetBox(Vec3{-0.5f, -0.5f, 0.0f}, Vec3{0.5f, 0.5f, 1.0f});
        here.SetOutside(1, 10, 20, 0);
        here.frame.origin = Vec3{80.0f, 80.0f, 10.0f};
    }
    void TearDown() override { SetGroundCaster(nullptr); }

    ScriptedCaster caster;
    GroundTilt tilt{0.0};
    Position here;
};

TEST(GroundTiltOffsets, ringSizesOneToThree)
{
    struct Case {
        std::uint32_t ring, slot;
        float x, y;
    };
    const Case cases[] = {{1, 0, 0.0f, 0.0f},   {1, 5, 0.0f, 0.0f},  {2, 0, -0.7f, 0.0f},
                          {2, 1, 0.7f, 0.0f},   {2, 4, -0.7f, 0.0f}, {3, 0, 0.0f, 0.7f},
                          {3, 1, -0.4f, -0.7f}, {3, 2, 0.4f, -0.7f}, {3, 5, 0.4f, -0.7f}};
    for (const Case& c : cases) {
        const Vec3 offset = GroundTilt::ProbeOffset(c.ring, c.slot);
        EXPECT_FLOAT_EQ(c.x, offset.x) << c.ring << "/" << c.slot;
        EXPECT_FLOAT_EQ(c.y, offset.y) << c.ring << "/" << c.slot;
        EXPECT_FLOAT_EQ(0.0f, offset.z);
    }
}

TEST_F(GroundTiltTest, aJumpProbesAtOnceAndStandingStillProbesOneSlotThenNone)
{
    tilt.ProbeGround(nullptr, here, 1);
    EXPECT_EQ(1u, caster.origins.size());
    // The cast reaches 2 - boxMin.z down from the probe point, half the box out to the side.
    EXPECT_FLOAT_EQ(2.0f, caster.lengths[0]);
    EXPECT_FLOAT_EQ(80.35f, caster.origins[0].x);
    tilt.ProbeGround(nullptr, here, 2);
    EXPECT_EQ(2u, caster.origins.size());
    EXPECT_FLOAT_EQ(79.65f, caster.origins[1].x);
    tilt.ProbeGround(nullptr, here, 3);
    tilt.ProbeGround(nullptr, here, 4);
    EXPECT_EQ(2u, caster.origins.size());
    EXPECT_EQ(2u, tilt.Hits().size());
}

TEST_F(GroundTiltTest, smallMovesProbeEverySixthFrameAndLargerOnesEverySecond)
{
    tilt.ProbeGround(nullptr, here, 1);
    caster.origins.clear();
    Position step = here;
    step.frame.origin.x += 0.1f; // d² 0.01
    for (std::uint32_t frame = 7; frame <= 12; ++frame)
        tilt.ProbeGround(nullptr, step, frame);
    EXPECT_EQ(1u, caster.origins.size());
    caster.origins.clear();
    Position further = step;
    for (std::uint32_t frame = 13; frame <= 16; ++frame) {
        further.frame.origin.x += 0.2f; // d² 0.04 each frame
        tilt.ProbeGround(nullptr, further, frame);
    }
    EXPECT_EQ(2u, caster.origins.size());
}

TEST_F(GroundTiltTest, steepOrDistantGroundIsNotAcceptedAndRemovesTheSlotsRecord)
{
    tilt.ringSize = 1;
    tilt.ProbeGround(nullptr, here, 1);
    ASSERT_EQ(1u, tilt.Hits().size());
    // A wall: normal z below cos 70°.
    caster.normal = Vec3{0.95f, 0.0f, 0.3f};
    Position moved = here;
    moved.frame.origin.x += 1.0f;
    tilt.ProbeGround(nullptr, moved, 2);
    EXPECT_TRUE(tilt.Hits().empty());
    // Flat ground further down than the smallest step (0.2) is not under the entity.
    caster.normal = Vec3{0.0f, 0.0f, 1.0f};
    caster.distance = 0.5f;
    moved.frame.origin.x += 1.0f;
    tilt.ProbeGround(nullptr, moved, 3);
    EXPECT_TRUE(tilt.Hits().empty());
    // On a slope the step grows with the box and the slope.
    caster.normal = Vec3{0.5f, 0.0f, 0.8660254f};
    moved.frame.origin.x += 1.0f;
    tilt.ProbeGround(nullptr, moved, 4);
    EXPECT_EQ(1u, tilt.Hits().size());
}

TEST_F(GroundTiltTest, anInvalidPositionClearsTheHitsAndOppositeNormalsAverageToUp)
{
    caster.normal = Vec3{0.6f, 0.0f, 0.8f};
    tilt.ProbeGround(nullptr, here, 1);
    caster.normal = Vec3{-0.6f, 0.0f, -0.8f};
    EXPECT_FLOAT_EQ(0.1f, tilt.AverageHitDistance());
    tilt.ProbeGround(nullptr, here, 2); // below minNormalZ: not accepted
    EXPECT_EQ(1u, tilt.Hits().size());
    tilt.ProbeGround(nullptr, Position(), 3);
    EXPECT_TRUE(tilt.Hits().empty());
    const Vec3 up = tilt.AverageNormal();
    EXPECT_FLOAT_EQ(1.0f, up.z);
    EXPECT_FLOAT_EQ(0.0f, tilt.AverageHitDistance());
}

TEST_F(GroundTiltTest, pitchFollowsTheSlopeClampedAndMotionMode3LowersOnlyWithoutHits)
{
    caster.normal = Vec3{0.0f, 0.5f, 0.8660254f}; // rising ahead (heading 0 looks along +y)
    // The smoothing starts level and follows the ground over its half-life.
    Position frame = here;
    ApplyGroundTilt(nullptr, &tilt, frame, 10.0, 1, 2.5f, 0.0f, 3);
    EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::Identity(), frame.frame.rotation));
    frame = here;
    ApplyGroundTilt(nullptr, &tilt, frame, 12.0, 2, 2.5f, 0.0f, 3);
    Position once = here;
    GroundTilt other(0.0);
    other.SetBox(tilt.boxMin, tilt.boxMax);
    ApplyGroundTilt(nullptr, &other, once, 10.0, 1, 1.0f, 0.0f, 3);
    once = here;
    ApplyGroundTilt(nullptr, &other, once, 12.0, 2, 1.0f, 0.0f, 3);
    // With hits there is no motion-mode lowering.
    // The origin sinks along the normal by s.z × (boxMin.z + height): 0.866² × 0.1.
    EXPECT_NEAR(10.0f - 0.075f, frame.frame.origin.z, 0.005f);
    // 2.5 acts as 1.
    EXPECT_TRUE(Quaternion::ApproxEqual(frame.frame.rotation, once.frame.rotation));
    EXPECT_FALSE(Quaternion::ApproxEqual(Quaternion::Identity(), frame.frame.rotation));
    for (float v : {frame.frame.rotation.w, frame.frame.rotation.x, frame.frame.rotation.y, frame.frame.rotation.z})
        EXPECT_TRUE(std::isfinite(v));

    // No tilt object: only the lowering. NaN and zero factors tilt nothing.
    Position lowered = here;
    ApplyGroundTilt(nullptr, nullptr, lowered, 10.0, 1, 1.0f, 1.0f, 3);
    EXPECT_FLOAT_EQ(10.0f - 0.05f, lowered.frame.origin.z);
    Position plain = here;
    GroundTilt idle(0.0);
    idle.SetBox(tilt.boxMin, tilt.boxMax);
    ApplyGroundTilt(nullptr, &idle, plain, 10.0, 1, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1);
    EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::Identity(), plain.frame.rotation));
    EXPECT_FLOAT_EQ(10.0f, plain.frame.origin.z);
}

} // namespace
