#include "engine/shared/gametime/FrameRateMeter.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/FakeClock.h"

namespace {

// Frames at a steady rate from `start`; returns the time of the last one.
double AddFrames(FrameRateMeter& meter, double start, double rate, int count)
{
    double t = start;
    for (int i = 0; i < count; ++i) {
        t = start + i / rate;
        meter.AddFrameAt(t);
    }
    return t;
}

TEST(FrameRateMeter, rateOfASingleSampleIsZero)
{
    FrameRateMeter meter;
    EXPECT_EQ(meter.GetRate(0.5, 5), 0.0f);
    meter.AddFrameAt(1.0);
    EXPECT_EQ(meter.GetRate(0.5, 5), 0.0f);
}

TEST(FrameRateMeter, slowFrameFactorFollowsTheLongWindowRate)
{
    struct Case {
        double rate;
        float factor;
    };
    const Case cases[] = {{100.0, 1.0f}, {60.0, 1.0f}, {59.0, 2.0f}, {20.0, 4.0f},
                          {10.0, 8.0f},  {5.0, 16.0f}, {2.0, 32.0f}};
    for (const Case& c : cases) {
        // The measured rate is samples / span over the window, so choose the frame spacing
        // that gives exactly the wanted rate over 2 s of history: n samples span 2 s.
        FrameRateMeter meter;
        const int n = static_cast<int>(c.rate * 2.0);
        const double spacing = 2.0 / n;
        for (int i = 0; i <= n + 40; ++i)
            meter.AddFrameAt(10.0 + i * spacing);
        EXPECT_EQ(meter.GetSlowFrameFactor(), c.factor) << c.rate << " measured " << meter.GetLongWindowRate();
    }
}

TEST(FrameRateMeter, suspensionPinsTheFactorUntilTheNextEvaluation)
{
    FrameRateMeter meter;
    double t = AddFrames(meter, 0.0, 100.0, 300);
    EXPECT_EQ(meter.GetSlowFrameFactor(), 1.0f);
    meter.Suspend();
    meter.AddFrameAt(t += 0.01);
    EXPECT_EQ(meter.GetSlowFrameFactor(), 16.0f);
    meter.Resume();
    meter.AddFrameAt(t += 0.01);
    EXPECT_EQ(meter.GetSlowFrameFactor(), 16.0f); // no evaluation due yet
    AddFrames(meter, t + 0.01, 100.0, 30);
    EXPECT_EQ(meter.GetSlowFrameFactor(), 1.0f);
}

TEST(FrameRateMeter, aLongPauseStartsAFreshHistory)
{
    FrameRateMeter meter;
    const double t = AddFrames(meter, 0.0, 100.0, 100);
    meter.AddFrameAt(t + 2.5);
    EXPECT_EQ(meter.GetSampleCount(), 1u);
    EXPECT_EQ(meter.GetLastEvaluation(), t + 2.5);
    EXPECT_EQ(meter.GetSlowFrameFactor(), 32.0f); // one sample: rate 0
}

TEST(FrameRateMeter, theRingKeepsTheNewest2048Samples)
{
    FrameRateMeter meter;
    AddFrames(meter, 0.0, 1000.0, 2049);
    EXPECT_EQ(meter.GetSampleCount(), 2048u);
    // All 2,048 samples (the first one dropped) span 2.047 s.
    EXPECT_FLOAT_EQ(meter.GetRate(100.0, 1), 2048.0f / 2.047f);
}

TEST(FrameRateMeter, windowCountsAtLeastTheMinimumSamples)
{
    FrameRateMeter meter;
    AddFrames(meter, 0.0, 10.0, 20); // 0.0 .. 1.9
    // 0.5 s back from 1.9 holds 1.4 .. 1.9: six samples over 0.5 s.
    EXPECT_FLOAT_EQ(meter.GetRate(0.5, 5), 6.0f / 0.5f);
    // Ten samples are needed, which reach back to 1.0.
    EXPECT_FLOAT_EQ(meter.GetRate(0.5, 10), 10.0f / 0.9f);
}

TEST(FrameRateMeter, addFrameReadsTheProgramClock)
{
    testsupport::FakeClock clock(5'000'000'000ull);
    FrameRateMeter meter;
    meter.AddFrame();
    clock.AdvanceMilliseconds(100);
    meter.AddFrame();
    EXPECT_FLOAT_EQ(meter.GetRate(1.0, 1), 2.0f / 0.1f);
}

} // namespace
