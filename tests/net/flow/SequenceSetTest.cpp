/*
 * Checks a set of 32-bit keys with values that walks its keys in serial order across the wrap,
 * limits how many one walk yields, and stays ordered through many inserts and erases.
 */
#include "net/flow/SequenceSet.h"

#include <gtest/gtest.h>

TEST(SequenceSet, shouldWalkKeysInSerialOrderAcrossTheWrap)
{
    SequenceSet set;
    for (std::uint32_t key : {0x00000002u, 0xFFFFFFFEu, 0x00000001u, 0xFFFFFFFFu}) EXPECT_TRUE(set.Insert(key, key ^ 0x55));
    EXPECT_FALSE(set.Insert(1, 7));
    std::uint32_t keys[SequenceSet::kMaxWalk];
    ASSERT_EQ(set.Walk(keys), 4u);
    EXPECT_EQ(keys[0], 0xFFFFFFFEu);
    EXPECT_EQ(keys[1], 0xFFFFFFFFu);
    EXPECT_EQ(keys[2], 1u);
    EXPECT_EQ(keys[3], 2u);
    // Erase hands back the stored value, and 0 once the key is gone.
    EXPECT_EQ(set.Erase(1), 1u ^ 0x55);
    EXPECT_EQ(set.Erase(1), 0u);
    std::uint32_t value = 0;
    EXPECT_TRUE(set.Find(2, &value));
    EXPECT_EQ(value, 2u ^ 0x55);
}

TEST(SequenceSet, withTwoHundredMissingTheWalkShouldYieldTheLowest114)
{
    SequenceSet set;
    // Keys go in from 1199 down to 1000, so the ascending walk can't come from insertion order.
    for (std::uint32_t i = 0; i < 200; ++i) set.Insert(1000 + 199 - i, 0);
    std::uint32_t keys[SequenceSet::kMaxWalk];
    ASSERT_EQ(set.Walk(keys), 114u);
    for (std::uint32_t i = 0; i < 114; ++i) EXPECT_EQ(keys[i], 1000 + i);
}

TEST(SequenceSet, shouldHoldFortyThousandMissingNumbers)
{
    SequenceSet set;
    for (std::uint32_t i = 0; i < 40000; ++i) set.Insert(0xFFFF0000u + i, i);
    EXPECT_EQ(set.Count(), 40000u);
    // Erasing the even offsets leaves 0xFFFF0001 as the lowest key.
    for (std::uint32_t i = 0; i < 40000; i += 2) set.Erase(0xFFFF0000u + i);
    EXPECT_EQ(set.Count(), 20000u);
    std::uint32_t keys[4];
    ASSERT_EQ(set.Walk(keys, 4), 4u);
    EXPECT_EQ(keys[0], 0xFFFF0001u);
}
