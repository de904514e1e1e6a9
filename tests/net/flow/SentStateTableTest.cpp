/*
 * Checks a table that holds the newest 16-bit channel word sent for a pair of numbers, compares
 * words in serial order, and drops records left unused for twenty seconds.
 */
#include "net/flow/SentStateTable.h"

#include <gtest/gtest.h>

TEST(SentStateTable, shouldRecordOnlyKindThreeAndKeepTheNewestChannelWord)
{
    SentStateTable table;
    EXPECT_FALSE(table.RecordSent(DeliveryDescriptor::Kind1(false), 9, 0.0));
    EXPECT_TRUE(table.RecordSent(DeliveryDescriptor::Kind3(7, 40), 9, 0.0));
    // 7 then 6, and 7 then 7: the second is superseded either way.
    EXPECT_TRUE(table.IsSuperseded(9, 40, 6));
    EXPECT_TRUE(table.IsSuperseded(9, 40, 7));
    EXPECT_FALSE(table.IsSuperseded(9, 40, 8));
    EXPECT_FALSE(table.IsSuperseded(9, 41, 1));
    // 5 is older than the stored 7, so this send must leave 7 in place.
    table.RecordSent(DeliveryDescriptor::Kind3(5, 40), 9, 1.0);
    std::uint16_t channel = 0;
    ASSERT_TRUE(table.Lookup(9, 40, &channel));
    EXPECT_EQ(channel, 7);
    // Serial order: 0x0002 is newer than 0xFFF0.
    table.RecordSent(DeliveryDescriptor::Kind3(0xFFF0, 41), 9, 1.0);
    // The difference 0x0002 - 0xFFF0 wraps to 0x12, a short step forward, so 2 replaces 0xFFF0.
    table.RecordSent(DeliveryDescriptor::Kind3(0x0002, 41), 9, 1.0);
    ASSERT_TRUE(table.Lookup(9, 41, &channel));
    EXPECT_EQ(channel, 2);
}

TEST(SentStateTable, recordsShouldExpireTwentySecondsAfterTheirLastUse)
{
    SentStateTable table;
    table.RecordSent(DeliveryDescriptor::Kind3(1, 1), 1, 0.0);
    table.RecordSent(DeliveryDescriptor::Kind3(1, 2), 1, 5.0);
    table.RecordSent(DeliveryDescriptor::Kind3(2, 1), 1, 10.0); // renews the first
    // The second record is exactly 20 seconds old and must go, while the first, renewed at 10,
    // lasts until 30.
    table.Expire(25.0);
    EXPECT_TRUE(table.Lookup(1, 1, nullptr));
    EXPECT_FALSE(table.Lookup(1, 2, nullptr));
    table.Expire(30.0);
    EXPECT_EQ(table.Count(), 0u);
}
