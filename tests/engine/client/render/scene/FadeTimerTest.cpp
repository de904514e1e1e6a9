/*
 * Checks how a timed fade moves through fading in, staying visible, fading out and finished. The
 * timer is driven in two ways: Update advances it by a step, while IsFinished can also be answered
 * from the global frame clock with no step at all. Because that clock is shared by the process,
 * the fixture sets it to 100 before a test and back to 0 afterwards.
 */
#include <gtest/gtest.h>

#include "core/time/Clock.h"
#include "engine/client/render/scene/FadeTimer.h"

namespace {

class FadeTimerTest : public ::testing::Test {
protected:
    FadeTimerTest() { SetNow(100.0); }
    ~FadeTimerTest() override { SetNow(0.0); }
    static void SetNow(double t) { FrameTimeSeconds.store(t); }
};

TEST_F(FadeTimerTest, aTimedFadeShouldRiseStayAndFallOnTheTimeBeforeEachStep)
{
    FadeTimer timer;
    timer.Start(false, 0.5f, 1.0f, 0.5f);
    const float rising[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (float expected : rising) {
        timer.Update(0.125);
        EXPECT_FLOAT_EQ(timer.Alpha(), expected);
    }
    EXPECT_EQ(timer.GetState(), FadeTimer::Visible);
    // Elapsed before the steps: 0.625 … 1.5 stay visible; 1.625 is the first beyond 1.5.
    for (int i = 0; i < 8; ++i) timer.Update(0.125);
    EXPECT_EQ(timer.GetState(), FadeTimer::Visible);
    timer.Update(0.125);
    EXPECT_EQ(timer.GetState(), FadeTimer::FadingOut);
    EXPECT_FLOAT_EQ(timer.Alpha(), 1.0f);
    int steps = 0;
    while (timer.GetState() != FadeTimer::Finished && steps < 10) {
        timer.Update(0.125);
        ++steps;
    }
    // Fade-out elapsed 0.125 … 0.5 keep fading; 0.625 exceeds 0.5.
    EXPECT_EQ(steps, 5);
    EXPECT_FLOAT_EQ(timer.Alpha(), 0.0f);

    FadeTimer clock;
    clock.Start(false, 0.5f, 1.0f, 0.5f);
    // No Update is called here. Started at 100.0, the fade lasts 0.5 + 1.0 + 0.5 = 2.0 seconds, so
    // the clock alone ends it at 102.0.
    SetNow(101.99);
    EXPECT_FALSE(clock.IsFinished());
    SetNow(102.0);
    EXPECT_TRUE(clock.IsFinished());
}

TEST_F(FadeTimerTest, aRequestDuringFadeInShouldFadeOutFromTheAlphaReached)
{
    FadeTimer at04;
    at04.Start(true, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i) at04.Update(0.1); // elapsed 0.4
    at04.RequestFadeOut();
    // A step of zero length lets the request take effect without time passing, so alpha must be
    // the 0.4 already reached and not jump to 1.
    at04.Update(0.0);
    EXPECT_EQ(at04.GetState(), FadeTimer::FadingOut);
    EXPECT_NEAR(at04.Alpha(), 0.4f, 1e-6f);
    at04.Update(0.0);
    EXPECT_NEAR(at04.Alpha(), 0.4f, 1e-6f); // fade-out elapsed 0.6 of 1.0
}

TEST_F(FadeTimerTest, edgeTimesShouldBehaveAsZero)
{
    FadeTimer immediate;
    immediate.Start(false, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(immediate.GetState(), FadeTimer::Visible);
    EXPECT_FLOAT_EQ(immediate.Alpha(), 1.0f);

    FadeTimer persistent;
    persistent.Start(true, 0.1f, 0.1f, 0.1f);
    // The steps add up to 50 seconds against times of 0.1 each, yet without a request this fade
    // stays visible.
    for (int i = 0; i < 100; ++i) persistent.Update(0.5);
    SetNow(10000.0);
    EXPECT_EQ(persistent.GetState(), FadeTimer::Visible);
    EXPECT_FALSE(persistent.IsFinished());

    FadeTimer noFadeOut;
    noFadeOut.Start(true, 0.0f, 1.0f, 0.0f);
    noFadeOut.RequestFadeOut();
    noFadeOut.Update(0.1);
    EXPECT_EQ(noFadeOut.GetState(), FadeTimer::Finished);
    EXPECT_FLOAT_EQ(noFadeOut.Alpha(), 0.0f);
    EXPECT_TRUE(noFadeOut.IsFinished());
}

} // namespace
