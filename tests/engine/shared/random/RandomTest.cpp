/*
 * Pins the numbers that the random generator, its process-wide wrappers, the hash noise and the
 * float clamp produce. Generator cases seed a RandomGenerator and compare its draws, and often its
 * stored last word, with fixed values, so a change in the order or number of internal steps shows
 * up at once. The ProcessRandom cases run the free functions beside a local generator given the
 * same seed. Those free functions share one state, so each such case seeds it before drawing.
 */
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "core/time/CalendarTime.h"
#include "engine/shared/random/Random.h"

namespace {

// The shuffled output words of the combined generator (ran2), worked out by hand from the
// two congruences and the shuffle rule; seed 1 is also the published ran2(-1) start,
// 0.2853809.
TEST(RandomGenerator, seededSequenceShouldMatchTheCombinedGenerator)
{
    struct Case {
        std::int32_t seed;
        std::int32_t words[3];
    };
    const Case cases[] = {
        {1, {612850790, 544082547, 200722134}},
        {0, {612850790, 544082547, 200722134}}, // 0 is taken as 1
        {-7, {1849903020, 1035532019, 1814966533}},
    };
    for (const Case& c : cases) {
        RandomGenerator g;
        g.Seed(c.seed);
        for (std::int32_t word : c.words) {
            const float u = g.Uniform();
            // The raw word is compared before the float, because neighbouring words can round to
            // the same float and hide a wrong step.
            EXPECT_EQ(g.last, word) << "seed " << c.seed;
            // The product is formed in double and rounded to float once; scaling in float
            // arithmetic could differ in the last bit and fail this exact comparison.
            EXPECT_EQ(u, static_cast<float>(word * (1.0 / 2147483563.0))) << "seed " << c.seed;
        }
    }
    RandomGenerator g;
    g.Seed(1);
    EXPECT_FLOAT_EQ(g.Uniform(), 0.2853809f);
}

TEST(RandomGenerator, unseededDrawShouldStartFromTheInitialState)
{
    RandomGenerator g;
    g.Uniform();
    // These values are one step from the initial state: 1 * 40014 for the first congruence and
    // 123456789 * 40692 mod 2147483399 = 739987727 for the second. With a zero shuffle entry, 0 -
    // 739987727 is negative, so 2147483562 is added and the output is 1407495835.
    EXPECT_EQ(g.state1, 40014);
    EXPECT_EQ(g.state2, 739987727);
    EXPECT_EQ(g.last, 1407495835);
}

TEST(RandomGenerator, uniformShouldStayInsideItsRange)
{
    RandomGenerator g;
    g.Seed(12345);
    for (int i = 0; i < 20000; ++i) {
        const float u = g.Uniform();
        ASSERT_GT(u, 0.0f);
        // The upper limit itself may be returned, while zero may not.
        ASSERT_LE(u, RandomGenerator::kLargestUniform);
    }
}

TEST(RandomGenerator, integerDrawsShouldScaleTheUniformDraw)
{
    RandomGenerator g;
    g.Seed(1);
    // With seed 1 the first draw is about 0.2854; 0.2854 * 6 = 1.71, cut to 1, plus the lower
    // bound 1 gives 2. The third draw, about 0.0935, scales to 0.56 and gives 1.
    const std::int32_t dice[] = {2, 2, 1, 4, 6};
    for (std::int32_t d : dice)
        EXPECT_EQ(g.IntInRange(6, 1), d);
    g.Seed(1);
    // The same draws scaled by 100: 28.5 becomes 29 and 9.35 becomes 10, so rolls start at 1, not
    // 0.
    const std::int32_t rolls[] = {29, 26, 10, 61, 91};
    for (std::int32_t r : rolls)
        EXPECT_EQ(g.PercentRoll(), r);
}

TEST(RandomGenerator, equalBoundsShouldReturnTheBoundWithoutDrawing)
{
    RandomGenerator g;
    g.Seed(9);
    const std::int32_t before = g.last;
    EXPECT_EQ(g.IntInRange(5, 5), 5);
    EXPECT_EQ(g.FloatInRange(2.0f, 2.0f), 2.0f);
    // An unchanged last word shows that no draw was spent, so equal bounds do not shift the
    // sequence for later callers.
    EXPECT_EQ(g.last, before);
}

TEST(RandomGenerator, rangesShouldHoldBothEndsWhateverTheOrder)
{
    RandomGenerator g;
    g.Seed(77);
    bool seen[3] = {};
    for (int i = 0; i < 200; ++i) {
        // The larger bound is passed first on purpose. The two assertions that follow also guard
        // the index v - 1 into seen.
        const std::int32_t v = g.IntInRange(3, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        seen[v - 1] = true;
        const float f = g.FloatInRange(4.0f, -2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 4.0f);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    // The widest ranges neither overflow nor leave their bounds.
    for (int i = 0; i < 1000; ++i) {
        // This span has 2^32 values, one more than an unsigned 32-bit count can hold. Since each
        // int32_t lies inside it, there is no bound to compare the result with.
        const std::int32_t wide = g.IntInRange(INT32_MIN, INT32_MAX);
        // Only the lower side needs a check here: a result that wrapped past INT32_MAX would be
        // negative and fail it. The pair at INT32_MIN mirrors this.
        const std::int32_t upper = g.IntInRange(INT32_MAX - 1, INT32_MAX);
        ASSERT_GE(upper, INT32_MAX - 1);
        (void)wide;
        const std::int32_t lower = g.IntInRange(INT32_MIN, INT32_MIN + 1);
        ASSERT_LE(lower, INT32_MIN + 1);
    }
}

TEST(RandomGenerator, gaussianShouldHaveTheAskedMeanAndSpread)
{
    RandomGenerator g;
    g.Seed(2024);
    constexpr int kDraws = 20000;
    double sum = 0.0;
    double squares = 0.0;
    for (int i = 0; i < kDraws; ++i) {
        const double v = g.Gaussian(10.0f, 2.0f);
        sum += v;
        squares += v * v;
    }
    const double mean = sum / kDraws;
    // The variance is the mean of the squares minus the square of the mean, here near 104 - 100 =
    // 4. The standard error of the mean is 2 / sqrt(20000), about 0.014, so the tolerance of 0.1
    // is wide.
    const double sd = std::sqrt(squares / kDraws - mean * mean);
    EXPECT_NEAR(mean, 10.0, 0.1);
    EXPECT_NEAR(sd, 2.0, 0.1);
}

TEST(ProcessRandom, freeFunctionsShouldShareOneSeededGenerator)
{
    SeedRandom(1);
    EXPECT_FLOAT_EQ(RandomUniform(), 0.2853809f);
    EXPECT_EQ(ProcessRandom().last, 612850790);
    // The draw above has moved the shared state, so it is seeded again to line up with the mirror.
    // From here both sides must make the same calls in the same order.
    SeedRandom(1);
    RandomGenerator mirror;
    mirror.Seed(1);
    EXPECT_EQ(RandomIntInRange(1, 1000), mirror.IntInRange(1, 1000));
    EXPECT_EQ(RandomFloatInRange(0.0f, 5.0f), mirror.FloatInRange(0.0f, 5.0f));
    EXPECT_EQ(RandomGaussian(0.0f, 1.0f), mirror.Gaussian(0.0f, 1.0f));
    EXPECT_EQ(RandomPercentRoll(), mirror.PercentRoll());
}

TEST(ProcessRandom, timeSeedShouldUseTheClockSeconds)
{
    const std::int32_t before = GetTime32();
    SeedRandomFromTime();
    const std::int32_t after = GetTime32();
    const float drawn = RandomUniform();
    bool matched = false;
    // The clock may tick between the two readings, so each second from before to after is tried as
    // the seed, and one of them has to reproduce the draw.
    for (std::int32_t t = before; t <= after; ++t) {
        RandomGenerator g;
        g.Seed(t);
        matched = matched || g.Uniform() == drawn;
    }
    EXPECT_TRUE(matched);
}

TEST(HashNoise, shouldGiveTheSameValueForTheSameInput)
{
    struct Case {
        std::int32_t x, y, salt;
        std::uint32_t high; // the top 16 bits of the hash
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {1, 2, 3, 64772},
        {-5, 7, 99, 7546},
        {100, 200, 0x1234, 16278},
    };
    // A 16-bit value divided by 65536 is exact in a float, which allows plain equality: 64772 /
    // 65536 is about 0.988. The largest possible result is 65535 / 65536, still below one.
    for (const Case& c : cases)
        EXPECT_EQ(HashNoise(c.x, c.y, c.salt), static_cast<float>(c.high) / 65536.0f) << c.x << "," << c.y;
}

TEST(HashNoise, shouldNeverReachOne)
{
    float highest = 0.0f;
    for (std::int32_t x = -40; x < 40; ++x)
        for (std::int32_t y = -40; y < 40; ++y) {
            const float v = HashNoise(x, y, 17);
            ASSERT_GE(v, 0.0f);
            ASSERT_LT(v, 1.0f);
            if (v > highest) highest = v;
        }
    // Without this, a function that returned a constant 0 would pass the bounds above.
    EXPECT_GT(highest, 0.99f);
}

TEST(ClampFloat, shouldApplyTheLowerBoundLast)
{
    EXPECT_EQ(ClampFloat(5.0f, 0.0f, 10.0f), 5.0f);
    EXPECT_EQ(ClampFloat(-1.0f, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ(ClampFloat(11.0f, 0.0f, 10.0f), 10.0f);
    // With crossed bounds the order of the two steps decides: min(5, 0) = 0 and then max(0, 10) =
    // 10, whereas the lower bound first would end at 0.
    EXPECT_EQ(ClampFloat(5.0f, 10.0f, 0.0f), 10.0f);
}

} // namespace
