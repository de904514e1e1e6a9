/*
 * Gathers traffic counters into a sample, folds finished samples into a block's rolling windows,
 * and derives loss ratio, receive rate and the observers' report from that block. AddStatistic
 * fills the sample and AddSample pushes it into the windows, whose running sums the other
 * calculations read.
 */
#include "net/flow/ConnectionStats.h"

void StatsSample::AddStatistic(std::uint32_t counter, std::int64_t amount)
{
    const auto add16 = [amount](std::uint16_t& field) { field = static_cast<std::uint16_t>(field + amount); };
    switch (counter) {
    case 0: bytesSent = static_cast<std::uint32_t>(bytesSent + amount); break;
    case 2: bytesReceived = static_cast<std::uint32_t>(bytesReceived + amount); break;
    case 5:
    case 6:
    case 7: add16(counters5To7); break;
    case 11: add16(newlyMissing); break;
    case 12: add16(packetsSent); break;
    case 14: add16(packetsRetransmitted); break;
    default: break;
    }
}

void StatsBlock::AddSample(const StatsSample& sample, double now)
{
    double weight = sample.secondsCovered;
    // The first sample, and one covering no positive time, counts as one second, so the rate's
    // divisor stays above zero.
    if (lastSampleTime == 0.0 || !(weight > 0.0)) weight = 1.0;
    lastSample = sample;
    lastSampleTime = now;
    a.Add(sample.packetsSent);
    b.Add(sample.packetsRetransmitted);
    c.Add(sample.counters5To7);
    d.Add(sample.newlyMissing);
    e.Add(sample.bytesSent);
    f.Add(sample.bytesReceived);
    g.Add(weight);
}

void StatsBlock::Clear()
{
    *this = StatsBlock();
}

double StatsBlock::LossRatio() const
{
    // With 95 sent, 3 resent, 3 in the 5 to 7 counters and 2 missing, this gives (3 + 2) / (95 + 3
    // + 2) = 0.05.
    const double denominator = a.sum + c.sum + d.sum;
    return denominator > 0.0 ? (b.sum + d.sum) / denominator : 0.0;
}

double StatsBlock::ReceiveRate() const
{
    return g.sum > 0.0 ? f.sum / g.sum : 0.0;
}

ConnectionStats ConnectionStats::FromBlock(const StatsBlock& block)
{
    ConnectionStats report;
    report.firstCounter = block.lastSample.bytesSent;
    report.secondCounter = block.lastSample.bytesReceived;
    report.quality = block.lastSample.sinceLastReceive;
    report.duration = block.lastSample.secondsCovered;
    report.latencySum = block.roundTrip.sum;
    report.latencyCount = block.roundTrip.count;
    report.ratio = block.LossRatio();
    return report;
}
