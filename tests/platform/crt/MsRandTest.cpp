/*
 * Pins the generator to exact expected numbers, so that a change to its arithmetic, its seeding or
 * its output range shows up as a failure.
 */
#include "platform/crt/MsRand.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

TEST(MsRand, shouldReproduceTheMicrosoftSequenceForSeedOne)
{
    // Relies on the default state being seed 1: (1 * 214013 + 2531011) >> 16 is 41, the first
    // expected value.
    MsRand random;
    std::srand(99); // the C library's generator is a different one and stays untouched
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (const int value : expected) {
        (void)std::rand();
        EXPECT_EQ(random.Next(), value);
    }
}

TEST(MsRand, shouldRestartTheSequenceWhenSeeded)
{
    MsRand random(12345);
    const int first = random.Next();
    const int second = random.Next();
    random.Seed(12345);
    EXPECT_EQ(random.Next(), first);
    EXPECT_EQ(random.Next(), second);
    random.Seed(1);
    EXPECT_EQ(random.Next(), 41);
    MsRand zero(0);
    EXPECT_EQ(zero.Next(), 38); // (0 * 214013 + 2531011) >> 16
}

TEST(MsRand, shouldStayWithinRandMax)
{
    MsRand random(0xDEADBEEF);
    for (int i = 0; i < 10000; ++i) {
        const int v = random.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, MsRand::kRandMax);
    }
}
