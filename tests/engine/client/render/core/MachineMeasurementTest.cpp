/*
 * Checks the processor clock and fill rate measurements against fake clocks, so that the expected
 * rates can be worked out exactly. The processor tests pass in a stepping clock that also records
 * priority changes. The fill rate tests start the engine, register a pass whose draws advance the
 * fixture's clock, and detach it after measuring.
 */
#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "engine/client/render/core/MachineMeasurement.h"

using namespace rendertest;

namespace machinemeasurementtest {

// Every reading moves the time by one millisecond and the counter by 3,000 ticks.
class SteppingClock final : public MeasurementClock {
public:
    std::uint64_t ReadCounter() override { return counter += 3000; }
    std::uint32_t Milliseconds() override { return ++now; }
    // Sleeping moves the time but not the counter, so a sleep inside the timed stretch would pull
    // the rate below 3000.
    void Sleep(std::uint32_t ms) override { now += ms; }
    bool GetPriority(int& priority) override
    {
        priority = 0;
        return readable;
    }
    bool SetPriority(int priority) override
    {
        priorities.push_back(priority);
        // Reports failure although the value was recorded; the measurement must still go on to put
        // the old priority back.
        return false;
    }
    std::uint64_t counter = 0;
    std::uint32_t now = 0;
    bool readable = true;
    std::vector<int> priorities;
};

class CountingPass final : public FullScreenPass {
public:
    explicit CountingPass(testsupport::FakeClock& clock) : m_clock(clock) {}
    bool Prepare() override { return prepared; }
    void Draw() override
    {
        ++draws;
        m_clock.AdvanceNanoseconds(1000);
    }
    void Finish() override { ++finished; }
    bool prepared = true;
    int draws = 0;
    int finished = 0;

private:
    testsupport::FakeClock& m_clock;
};

} // namespace machinemeasurementtest
using namespace machinemeasurementtest;

TEST(MeasureProcessorClock, shouldDivideTicksByMillisecondsAndRestoreThePriority)
{
    SteppingClock clock;
    const float rate = MeasureProcessorClock(clock);
    // Each loop step reads the counter once and the time once.
    EXPECT_FLOAT_EQ(rate, 3000.0f);
    // Raised to -10, then back to the 0 that GetPriority reported.
    EXPECT_EQ(clock.priorities, (std::vector<int>{-10, 0}));
}

TEST(MeasureProcessorClock, anUnreadablePriorityShouldRaiseNothing)
{
    SteppingClock clock;
    clock.readable = false;
    EXPECT_GT(MeasureProcessorClock(clock), 0.0f);
    EXPECT_TRUE(clock.priorities.empty());
}

TEST_F(RenderFixture, theFillRateShouldBeWidthTimesDrawsTimesHeightPerSecond)
{
    ASSERT_TRUE(StartEngine());
    CountingPass pass(clock);
    SetFullScreenPass(&pass);
    const float rate = MeasureFillRate();
    // The pass lives on this stack frame, so it must be detached before the test returns.
    SetFullScreenPass(nullptr);
    // 100 frames of 100 draws, each draw 1 µs of GPU time on an 800 × 600 target.
    EXPECT_EQ(pass.draws, 10'000);
    // 10,000 draws of 1 µs take 0.01 s. 800 × 600 × 10,000 pixels are about 4577.6 units of
    // 1,048,576, so the rate is about 457,764.
    EXPECT_NEAR(rate, 800.0 * 10'000 * 600 / 1048576.0 / 0.01, 1.0);
    EXPECT_EQ(pass.finished, 1);
}

TEST_F(RenderFixture, aDiscontinuityShouldEndTheFillRateWithZero)
{
    ASSERT_TRUE(StartEngine());
    // Makes the disjoint query report that the timestamps cannot be compared. The result is then
    // zero, but Finish must still run once.
    platform::d9::GetNullConfig().queries.disjoint = TRUE;
    CountingPass pass(clock);
    SetFullScreenPass(&pass);
    EXPECT_EQ(MeasureFillRate(), 0.0f);
    SetFullScreenPass(nullptr);
    EXPECT_EQ(pass.finished, 1);
}

TEST_F(RenderFixture, withoutAFullScreenPassTheFillRateShouldBeZero)
{
    ASSERT_TRUE(StartEngine());
    EXPECT_EQ(MeasureFillRate(), 0.0f);
}
