/*
 * Checks the two counters that are packed into a 32-bit word, one made of 16-bit halves and one of
 * four bytes. The tests step and set single fields and mostly compare the whole word, so a change
 * that spills into a neighbouring field is caught.
 */
#include <gtest/gtest.h>

#include "game/client/entity/PackedEntityProperties.h"

TEST(PackedCounter16, stepsStayBetweenZeroAndTheLimit)
{
    PackedCounter16 full(0x00050005);
    EXPECT_FALSE(full.Increment());
    EXPECT_EQ(0x00050005u, full.Word());

    PackedCounter16 below(0x00040005);
    EXPECT_TRUE(below.Increment());
    EXPECT_EQ(0x00050005u, below.Word());

    PackedCounter16 empty(0x00000003);
    EXPECT_FALSE(empty.Decrement());
    EXPECT_EQ(0x00000003u, empty.Word());

    PackedCounter16 counter(0x00020009);
    counter.SetLimit(0x12345);
    EXPECT_EQ(0x00022345u, counter.Word()); // the limit is cut to its half
    counter.ResetCount();
    EXPECT_EQ(0x00002345u, counter.Word());
}

TEST(PackedBytes8, aBumpedStepCountsAChangeThatWrapsAtEightBits)
{
    // From the top: changes 0xFF, extra 1, count 2, limit 3.
    PackedBytes8 bytes(0xFF010203);
    EXPECT_TRUE(bytes.Increment(true));
    EXPECT_EQ(0x00010303u, bytes.Word());
    EXPECT_FALSE(bytes.Increment(true)); // count reached the limit
    EXPECT_EQ(0x00010303u, bytes.Word());

    EXPECT_TRUE(bytes.Decrement(false));
    EXPECT_EQ(0x00010203u, bytes.Word());
    bytes.SetExtra(0x1AB);
    bytes.SetLimit(0x107);
    EXPECT_EQ(0x00AB0207u, bytes.Word());
    bytes.ClearCount();
    EXPECT_EQ(0x00AB0007u, bytes.Word());
    // A refused step does not count as a change, even with the bump requested.
    EXPECT_FALSE(bytes.Decrement(true));
    EXPECT_EQ(0u, bytes.Changes());
}
