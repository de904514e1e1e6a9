#include "core/util/FixedStepTimer.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

class ScriptedTimer : public FixedStepTimer {
public:
    using FixedStepTimer::FixedStepTimer;
    double now = 0.0;
    std::vector<float> steps;
    std::vector<float> skips;

protected:
    double CurrentTime() override { return now; }
    void Step(float length) override
    {
        EXPECT_TRUE(IsInStep());
        steps.push_back(length);
    }
    void Skip(float elapsed) override { skips.push_back(elapsed); }
};

TEST(FixedStepTimer, theFirstUpdateShouldOnlyResetAndSkip)
{
    ScriptedTimer timer(0.1f, 1.0f, true);
    timer.now = 1000.0;
    timer.Update();
    EXPECT_TRUE(timer.steps.empty());
    ASSERT_EQ(timer.skips.size(), 1u);
    EXPECT_FLOAT_EQ(timer.skips[0], 1000.0f);
    EXPECT_EQ(timer.GetAccumulatedTime(), 1000.0);
    EXPECT_EQ(timer.GetPreviousStepTime(), 1000.0);
    EXPECT_EQ(timer.GetFraction(), 0.0f);
}

TEST(FixedStepTimer, elapsedTimeShouldBeTakenInFixedStepsWithAFractionLeft)
{
    ScriptedTimer timer(0.1f, 1.0f, true);
    timer.now = 1000.0;
    timer.Update();
    timer.now = 1000.35;
    timer.Update();
    EXPECT_EQ(timer.steps, (std::vector<float>{0.1f, 0.1f, 0.1f}));
    EXPECT_NEAR(timer.GetFraction(), 0.5f, 1e-3);
    EXPECT_FALSE(timer.IsInStep());
    EXPECT_EQ(timer.GetLastStepCallTime(), 1000.35);

    timer.now = 1000.36; // less than a step: nothing
    timer.Update();
    EXPECT_EQ(timer.steps.size(), 3u);
    timer.now = 999.0; // the clock went back
    timer.Update();
    EXPECT_EQ(timer.GetAccumulatedTime(), 999.0);
    EXPECT_EQ(timer.GetFraction(), 0.0f);
}

TEST(FixedStepTimer, withoutFixedStepsOneStepShouldTakeTheWholeTime)
{
    ScriptedTimer timer(0.1f, 1.0f, false);
    timer.now = 5.0; // above the maximum: still one variable step
    timer.Update();
    timer.now = 5.25;
    timer.Update();
    ASSERT_EQ(timer.steps.size(), 2u);
    EXPECT_FLOAT_EQ(timer.steps[0], 5.0f);
    EXPECT_FLOAT_EQ(timer.steps[1], 0.25f);
    EXPECT_TRUE(timer.skips.empty());
    EXPECT_NEAR(timer.GetAccumulatedTime(), 5.25, 1e-6);
}

TEST(FixedStepTimer, aZeroStepLengthShouldNotLoopForever)
{
    ScriptedTimer timer(0.0f, 1.0f, true);
    timer.now = 0.5;
    timer.Update();
    EXPECT_TRUE(timer.steps.empty());
}

} // namespace
