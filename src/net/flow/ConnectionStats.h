// Connection statistics of the current server: fixed-size rolling windows with running
// sums, the 2-second sample and the block sent whole to the main thread as event 0x1003.
// Plain values, copied by value; no allocation.
#pragma once

#include <cstdint>

template <class T, std::uint16_t N> struct RollingWindow {
    T items[N] = {};
    double sum = 0.0;
    std::uint16_t count = 0;
    std::uint16_t oldest = 0;

    void Add(T value)
    {
        if (count < N) {
            items[count++] = value;
        } else {
            sum -= static_cast<double>(items[oldest]);
            items[oldest] = value;
            oldest = static_cast<std::uint16_t>((oldest + 1) % N);
        }
        sum += static_cast<double>(value);
    }
    void Clear() { *this = RollingWindow(); }
};

using RollingWindow4 = RollingWindow<std::uint32_t, 4>;
using RollingWindow40 = RollingWindow<std::uint16_t, 40>;
using RollingWindow2 = RollingWindow<std::uint32_t, 2>;
using RollingWindow2D = RollingWindow<double, 2>;

struct StatsSample {
    std::uint32_t roundTrip = 0;
    std::uint16_t packetsSent = 0;
    std::uint16_t packetsRetransmitted = 0;
    std::uint16_t counters5To7 = 0;
    std::uint16_t newlyMissing = 0;
    std::uint32_t bytesSent = 0;
    std::uint32_t bytesReceived = 0;
    float sinceLastReceive = 0.0f;
    float secondsCovered = 0.0f;

    // Counter-add ids 0, 2, 5-7, 11, 12 and 14 feed the sample.
    void AddStatistic(std::uint32_t counter, std::int64_t amount);
};

struct StatsBlock {
    StatsSample lastSample;
    double lastSampleTime = 0.0;
    RollingWindow4 roundTrip;
    RollingWindow40 a, b, c, d;
    RollingWindow2 e, f;
    RollingWindow2D g;

    void AddSample(const StatsSample& sample, double now);
    void Clear();
    double LossRatio() const;
    double ReceiveRate() const;
};

// The statistics report a connection hands its observers, read from the block: the bytes sent and
// received in the last sample (the first and second counter), the seconds since the server was
// last heard (the quality value: the longer the silence, the worse), the seconds the sample
// covers, the round-trip window's sum and count in milliseconds, and the block's loss ratio.
struct ConnectionStats {
    std::uint32_t firstCounter = 0;
    std::uint32_t secondCounter = 0;
    float quality = 0.0f;
    float duration = 0.0f;
    double latencySum = 0.0;
    std::uint16_t latencyCount = 0;
    double ratio = 0.0;

    static ConnectionStats FromBlock(const StatsBlock& block);
    double Ratio() const { return ratio; }
};
