/*
 * Checks the particle corner builders against corners worked out by hand. The three quad builders
 * share one signature, so SelectParticleCornerBuilder can return whichever a feature word asks
 * for. Width and height are full sizes, so corners lie half of each away from their point. Where a
 * test must see which corners were left unwritten, the output is filled with a sentinel first. The
 * last tests cover the offset transform, the identity matrix and the core shapes.
 */
#include "engine/client/render/particle/ParticleCorners.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const Vec3 kSentinel{-999.0f, -999.0f, -999.0f};

void ExpectVec(const Vec3& expected, const Vec3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

TEST(ParticleCorners, axisQuadWindsTopLeftBottomLeftBottomRightTopRight)
{
    const std::uint32_t features = 0;
    Vec3 out[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
    // The centre is position plus offset, (10, 20.5, 30). Half sizes of 1 and 2 give x from 9 to
    // 11 and z from 28 to 32.
    BuildAxisQuadCorners(&features, {}, {0, 0.5f, 0}, {}, kIdentity, {10, 20, 30}, 2, 4, 4, out);
    ExpectVec({9, 20.5f, 32}, out[0], "0");
    ExpectVec({9, 20.5f, 28}, out[1], "1");
    ExpectVec({11, 20.5f, 28}, out[2], "2");
    ExpectVec({11, 20.5f, 32}, out[3], "3");
}

TEST(ParticleCorners, countsOtherThanFourWriteThreeCorners)
{
    const std::uint32_t features = 0;
    // Zero does not mean "write nothing": it takes the same three-corner path as 3.
    for (std::int32_t count : {3, 0}) {
        Vec3 out[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
        BuildAxisQuadCorners(&features, {}, {}, {}, kIdentity, {}, 1, 1, count, out);
        EXPECT_FALSE(out[2] == kSentinel);
        EXPECT_TRUE(out[3] == kSentinel) << count;
        Vec3 out2[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
        BuildStretchedQuadCorners(&features, {}, {}, {5, 0, 0}, kIdentity, {}, 1, 1, count, out2);
        EXPECT_TRUE(out2[3] == kSentinel) << count;
        Vec3 out3[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
        BuildMotionAlignedCorners(&features, {}, {}, {1, 0, 0}, kIdentity, {}, 1, 1, count, out3);
        EXPECT_TRUE(out3[3] == kSentinel) << count;
    }
}

TEST(ParticleCorners, stretchedQuadWithHeadAboveTailIsTheAxisQuad)
{
    const std::uint32_t features = 0;
    Vec3 a[4], b[4];
    // Head and tail differ in y alone, so there is no stretch in the x-z plane and the quad stays
    // on the head. The results are compared exactly, without a tolerance.
    BuildStretchedQuadCorners(&features, {}, {}, {1, -5, 2}, kIdentity, {1, 7, 2}, 2, 2, 4, a);
    BuildAxisQuadCorners(&features, {}, {}, {1, -5, 2}, kIdentity, {1, 7, 2}, 2, 2, 4, b);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(a[i] == b[i]) << i;
}

struct ParticleStretchCase {
    const char* name;
    Vec3 tail;       // Q (head C is the origin)
    Vec3 expected[4]; // corners with X0=-1, X1=1, Z0=-1, Z1=1
};

class StretchedSectors : public ::testing::TestWithParam<ParticleStretchCase> {};

TEST_P(StretchedSectors, carryEachEdgeByTheFurtherPoint)
{
    const std::uint32_t features = 0;
    Vec3 out[4];
    // Half sizes are 1. For xPositive, corners 0 and 1 sit on Q at -10 - 1 = -11, and 2 and 3 on C
    // at 0 + 1 = 1. In the diagonal cases each point still carries two corners, but from opposite
    // corners of its box: with Q at (-3, -3), corner 2 is (-3 - 1, -3 + 1) = (-4, -2).
    BuildStretchedQuadCorners(&features, {}, {}, GetParam().tail, kIdentity, {0, 0, 0}, 2, 2, 4, out);
    for (int i = 0; i < 4; ++i) ExpectVec(GetParam().expected[i], out[i], GetParam().name);
}

// Head C at the origin; d = C - Q.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchedSectors,
    ::testing::Values(
        // d = (+10, 0): x dominant, nx > 0 -> left edges on Q.
        ParticleStretchCase{"xPositive", {-10, 0, 0}, {{-11, 0, 1}, {-11, 0, -1}, {1, 0, -1}, {1, 0, 1}}},
        ParticleStretchCase{"xNegative", {10, 0, 0}, {{-1, 0, 1}, {-1, 0, -1}, {11, 0, -1}, {11, 0, 1}}},
        ParticleStretchCase{"zPositive", {0, 0, -10}, {{-1, 0, 1}, {-1, 0, -11}, {1, 0, -11}, {1, 0, 1}}},
        ParticleStretchCase{"zNegative", {0, 0, 10}, {{-1, 0, 11}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 11}}},
        // |nx| = |nz| = 0.7071: the diagonal sector; same signs.
        ParticleStretchCase{"diagonalSameSigns", {-3, 0, -3}, {{1, 0, -1}, {-1, 0, 1}, {-4, 0, -2}, {-2, 0, -4}}},
        ParticleStretchCase{"diagonalOppositeSigns", {-3, 0, 3}, {{-4, 0, 2}, {-1, 0, -1}, {1, 0, 1}, {-2, 0, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleCorners, exactlyCosineOfTwentyTwoAndAHalfDegreesIsNotDiagonal)
{
    const std::uint32_t features = 0;
    // A direction whose normalised x is exactly 0.9238795 in single precision.
    const float dx = 0.9238795f;
    float dz = 0.3826834f;
    // Rounding can leave the normalised x slightly off dx, so dz moves one float step at a time: a
    // smaller dz raises nx, a larger one lowers it. The loop is bounded, and the assert after it
    // stops the test if no exact match was found.
    for (int i = 0; i < 1000; ++i) {
        const float nx = dx / std::sqrt(dx * dx + dz * dz);
        if (nx == dx) break;
        dz = std::nextafter(dz, nx < dx ? 0.0f : 1.0f);
    }
    ASSERT_EQ(dx, dx / std::sqrt(dx * dx + dz * dz));
    const Vec3 tail{-dx, 0, -dz};
    Vec3 out[4];
    // The diagonal sector would put corner 2 on Q, so finding it on C shows that the limit itself
    // belongs to the x sector.
    BuildStretchedQuadCorners(&features, {}, {}, tail, kIdentity, {0, 0, 0}, 2, 2, 4, out);
    // x dominant with nx > 0: corners 0 and 1 on Q, 2 and 3 on C.
    ExpectVec({1, 0, -1}, out[2], "2 on C");
    ExpectVec({tail.x - 1, 0, tail.z + 1}, out[0], "0 on Q");
}

TEST(ParticleCorners, worldRotationTakesTheTailUntransformedRelativeToThePosition)
{
    const std::uint32_t features = 0x10000;
    // Moves x by 100, which would show in the corners if the tail went through the matrix.
    const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1};
    Vec3 a[4], b[4];
    // Relative to the position the tail is -5 - 5 = -10, the same as the tail of the plain call
    // below.
    BuildStretchedQuadCorners(&features, {5, 0, 0}, {}, {-5, 0, 0}, shift, {0, 0, 0}, 2, 2, 4, a);
    const std::uint32_t none = 0;
    BuildStretchedQuadCorners(&none, {}, {}, {-10, 0, 0}, kIdentity, {0, 0, 0}, 2, 2, 4, b);
    for (int i = 0; i < 4; ++i) ExpectVec(b[i], a[i], "same tail");
}

TEST(ParticleCorners, motionAlignedFollowsTheDirection)
{
    const std::uint32_t features = 0;
    Vec3 out[4];
    // The direction's length of 3 drops out when it is normalised. Height runs along u and width
    // along s, so corner 0 is 2u - s = (1, 0, 2).
    BuildMotionAlignedCorners(&features, {}, {}, {0, 0, 3}, kIdentity, {0, 0, 0}, 2, 4, 4, out);
    // u = (0, 0, 1), s = (-1, 0, 0).
    ExpectVec({1, 0, 2}, out[0], "0");
    ExpectVec({1, 0, -2}, out[1], "1");
    ExpectVec({-1, 0, -2}, out[2], "2");
    ExpectVec({-1, 0, 2}, out[3], "3");
}

TEST(ParticleCorners, verticalOrZeroMotionCollapsesTheWidth)
{
    const std::uint32_t features = 0x10000;
    // Neither direction has a part in the x-z plane, so there is no sideways vector and the half
    // width of 1 vanishes. The checks would also fail on a NaN from normalising a zero length.
    for (const Vec3& dir : {Vec3{0, 0, 0}, Vec3{0, 5, 0}}) {
        Vec3 out[4];
        BuildMotionAlignedCorners(&features, {}, {}, dir, kIdentity, {1, 2, 3}, 2, 4, 4, out);
        for (const Vec3& c : out) {
            EXPECT_FLOAT_EQ(1.0f, c.x);
            EXPECT_FLOAT_EQ(3.0f, c.z);
        }
    }
}

TEST(ParticleCorners, selectionFollowsTheFeatureWord)
{
    EXPECT_EQ(&BuildAxisQuadCorners, SelectParticleCornerBuilder(0));
    EXPECT_EQ(&BuildStretchedQuadCorners, SelectParticleCornerBuilder(0x2000));
    // 0x400000 wins over 0x2000 when both are set.
    EXPECT_EQ(&BuildMotionAlignedCorners, SelectParticleCornerBuilder(0x2000 | 0x400000));
}

TEST(ParticleCorners, offsetTransformAndIdentity)
{
    // m[11] = 1 makes w = z + 1 = 2, so the doubled vector (2, 2, 2) comes back to (1, 1, 1)
    // before the 10 is added. The 9s in the translation row have no effect.
    const float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 1, 9, 9, 9, 1};
    Vec3 v{1, 1, 1};
    TransformParticleOffset(m, {10, 0, 0}, v);
    ExpectVec({11, 1, 1}, v, "divided by z + 1");
    float out[16];
    EXPECT_EQ(out, BuildIdentityParticleMatrix(nullptr, nullptr, nullptr, out));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, out[i]);
}

TEST(ParticleCorners, coreShapes)
{
    const Vec3 c{1, 1, 1}, e{1, 0, 0}, d{0, 0, 1};
    Vec3 out[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
    // Shape 0 places the corners at c + d, c - e, c + e and c - d.
    BuildCoreParticleCorners(0, out, c, e, d);
    ExpectVec({1, 1, 2}, out[0], "diamond 0");
    ExpectVec({0, 1, 1}, out[1], "diamond 1");
    ExpectVec({2, 1, 1}, out[2], "diamond 2");
    ExpectVec({1, 1, 0}, out[3], "diamond 3");
    // Shape 1 is the same figure turned by 45 degrees: corner 0 is c + 0.7071 * (d - e).
    BuildCoreParticleCorners(1, out, c, e, d);
    ExpectVec({1 - 0.7071f, 1, 1 + 0.7071f}, out[0], "square 0");
    ExpectVec({1 + 0.7071f, 1, 1 - 0.7071f}, out[3], "square 3");
    // A fresh array is needed because out already holds corners. Shape 2 writes just c - e and c +
    // e.
    Vec3 seg[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
    BuildCoreParticleCorners(2, seg, c, e, d);
    ExpectVec({0, 1, 1}, seg[0], "segment 0");
    ExpectVec({2, 1, 1}, seg[1], "segment 1");
    EXPECT_TRUE(seg[2] == kSentinel);
    Vec3 none[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
    // Shape 3 leaves the output untouched, so a caller cannot count on the corners being filled.
    BuildCoreParticleCorners(3, none, c, e, d);
    for (const Vec3& v : none) EXPECT_TRUE(v == kSentinel);
}

} // namespace
