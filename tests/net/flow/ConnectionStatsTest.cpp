/*
 * Checks the statistics arithmetic on hand-made samples: how a StatsBlock weighs samples and keeps
 * its windows, how StatsSample counters wrap, and which block values a ConnectionStats report
 * copies. Times are plain arguments, so no clock is involved.
 */
#include "net/flow/ConnectionStats.h"

#include <gtest/gtest.h>

TEST(StatsBlock, theFirstSampleShouldWeighOneAndAnEmptyBlockShouldHaveNoLoss)
{
    StatsBlock block;
    EXPECT_EQ(block.LossRatio(), 0.0);
    EXPECT_EQ(block.ReceiveRate(), 0.0);
    StatsSample sample;
    sample.secondsCovered = 5.0f;
    sample.bytesReceived = 100;
    block.AddSample(sample, 10.0);
    // The first sample weighs 1 although it covers 5 s; the second weighs its 2 s, which gives a
    // sum of 3. The rate is then (100 + 100) / 3.
    EXPECT_EQ(block.g.sum, 1.0);
    EXPECT_EQ(block.lastSampleTime, 10.0);
    sample.secondsCovered = 2.0f;
    block.AddSample(sample, 12.0);
    EXPECT_EQ(block.g.sum, 3.0);
    EXPECT_DOUBLE_EQ(block.ReceiveRate(), 200.0 / 3.0);
}

TEST(StatsBlock, afterFortyOneSamplesWindowAShouldHoldTheLastForty)
{
    StatsBlock block;
    double expected = 0.0;
    for (std::uint16_t i = 1; i <= 41; ++i) {
        StatsSample sample;
        sample.packetsSent = i;
        // Sample 1 is the one pushed out, so the window holds 2 + 3 + ... + 41 = 860.
        if (i > 1) expected += i;
        block.AddSample(sample, i);
    }
    EXPECT_EQ(block.a.count, 40);
    EXPECT_EQ(block.a.sum, expected);
    block.Clear();
    EXPECT_EQ(block.lastSampleTime, 0.0);
    EXPECT_EQ(block.a.count, 0);
}

TEST(StatsSample, sixteenBitCountersShouldWrap)
{
    StatsSample sample;
    sample.AddStatistic(12, 0xFFFF);
    // 0xFFFF + 2 = 0x10001, which leaves 1 in 16 bits.
    sample.AddStatistic(12, 2);
    // Statistics 5 and 7 add to one shared counter: 1 + 2 = 3.
    sample.AddStatistic(5, 1);
    sample.AddStatistic(7, 2);
    sample.AddStatistic(0, 1000);
    sample.AddStatistic(11, -1);
    EXPECT_EQ(sample.packetsSent, 1);
    EXPECT_EQ(sample.counters5To7, 3);
    EXPECT_EQ(sample.bytesSent, 1000u);
    EXPECT_EQ(sample.newlyMissing, 0xFFFF);
}

TEST(ConnectionStats, theReportShouldCarryTheLastSampleTheRoundTripWindowAndTheLossRatio)
{
    StatsBlock block;
    StatsSample sample;
    sample.bytesSent = 1200;
    sample.bytesReceived = 3400;
    sample.sinceLastReceive = 0.5f;
    sample.secondsCovered = 2.0f;
    sample.packetsSent = 8;
    sample.packetsRetransmitted = 2;
    block.AddSample(sample, 4.0);
    // Two round trips give a sum of 100 and a count of 2; the report carries both, not their
    // average.
    block.roundTrip.Add(40);
    block.roundTrip.Add(60);
    const ConnectionStats report = ConnectionStats::FromBlock(block);
    EXPECT_EQ(report.firstCounter, 1200u);
    EXPECT_EQ(report.secondCounter, 3400u);
    EXPECT_FLOAT_EQ(report.quality, 0.5f);
    EXPECT_FLOAT_EQ(report.duration, 2.0f);
    EXPECT_DOUBLE_EQ(report.latencySum, 100.0);
    EXPECT_EQ(report.latencyCount, 2);
    EXPECT_DOUBLE_EQ(report.Ratio(), block.LossRatio());
}
