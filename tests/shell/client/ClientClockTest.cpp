/*
 * Runs a ClientClock on a fake time source and checks how it takes a time set from outside.
 * SetTime leaves a request that the next Update carries out: a later or forced time is a jump,
 * while an earlier one is either ignored or worked off by holding back a small fraction of each
 * frame. Unless forced, frame time therefore never runs backwards.
 */
#include "shell/client/ClientClock.h"

#include <gtest/gtest.h>

#include "support/FakeClock.h"

class ClientClockTest : public ::testing::Test {
protected:
    ClientClockTest() : m_fake(1'000'000'000ull)
    {
        m_clock = new ClientClock();
        m_clock->Start();
        m_fake.AdvanceSeconds(10.0);
        m_clock->Update();
    }
    // The body runs before the members are destroyed, so the fake time source is still there when
    // the clock is released.
    ~ClientClockTest() override { m_clock->Release(); }

    testsupport::FakeClock m_fake;
    ClientClock* m_clock;
};

TEST_F(ClientClockTest, shouldJumpForwardToALaterTime)
{
    const double before = m_clock->GetFrameTime();
    m_clock->SetTime(before + 1.0, false);
    EXPECT_TRUE(m_clock->IsSetTimePending());
    m_clock->Update();
    EXPECT_DOUBLE_EQ(m_clock->GetFrameTime(), before + 1.0);
    EXPECT_EQ(m_clock->GetSlewRate(), 0.0);
}

TEST_F(ClientClockTest, shouldChooseTheSlewRateByTheLead)
{
    struct Case {
        double behind;
        // The table fixes the rates but not the exact limits, which lie between 0.010 and 0.020
        // and between 0.049 and 0.100 seconds.
        double rate;
    } cases[] = {{0.010, 0.0}, {0.020, 0.0025}, {0.049, 0.0025}, {0.100, 0.025}};
    for (const Case& c : cases) {
        // A new clock for each case, so no correction is carried over from the one before.
        ClientClock* clock = new ClientClock();
        clock->Start();
        m_fake.AdvanceSeconds(1.0);
        clock->Update();
        const double frame = clock->GetFrameTime();
        clock->SetTime(frame - c.behind, false);
        clock->Update();
        EXPECT_DOUBLE_EQ(clock->GetSlewRate(), c.rate) << c.behind;
        EXPECT_DOUBLE_EQ(clock->GetFrameTime(), frame) << "never jumps back";
        if (c.rate != 0.0) {
            // No fake time passes between the two updates, so none of the correction is used up
            // yet.
            EXPECT_NEAR(clock->GetRemainingCorrection(), c.behind, 1e-12);
            EXPECT_EQ(clock->GetCorrectionCount(), 1);
        }
        clock->Release();
    }
}

TEST_F(ClientClockTest, shouldSlewAFractionOfEachFrame)
{
    const double frame = m_clock->GetFrameTime();
    m_clock->SetTime(frame - 0.02, false);
    m_clock->Update();
    ASSERT_DOUBLE_EQ(m_clock->GetSlewRate(), 0.0025);
    const double offset = m_clock->GetOffset();
    m_fake.AdvanceSeconds(0.1);
    m_clock->Update();
    // A frame of 0.1 s at rate 0.0025 gives back 0.1 * 0.0025 = 0.00025 s. The offset falls by
    // that much, frame time gains 0.09975 s and 0.01975 s remain.
    EXPECT_NEAR(offset - m_clock->GetOffset(), 0.00025, 1e-9);
    EXPECT_NEAR(m_clock->GetFrameTime() - frame, 0.1 - 0.00025, 1e-9);
    EXPECT_NEAR(m_clock->GetRemainingCorrection(), 0.02 - 0.00025, 1e-9);
}

TEST_F(ClientClockTest, shouldEndTheCorrectionWhenUsedUp)
{
    const double frame = m_clock->GetFrameTime();
    m_clock->SetTime(frame - 0.02, false);
    m_clock->Update();
    double last = m_clock->GetFrameTime();
    // Each 1 s frame uses up 0.0025 s, so 0.02 s takes about 8 rounds; the limit of 100 only stops
    // a loop that would not end.
    for (int i = 0; i < 100 && m_clock->GetRemainingCorrection() > 0.0; ++i) {
        m_fake.AdvanceSeconds(1.0);
        m_clock->Update();
        EXPECT_GT(m_clock->GetFrameTime(), last);
        last = m_clock->GetFrameTime();
    }
    EXPECT_EQ(m_clock->GetRemainingCorrection(), 0.0);
    EXPECT_EQ(m_clock->GetSlewRate(), 0.0);
    EXPECT_EQ(m_clock->GetCorrectionCount(), 0);
}

TEST_F(ClientClockTest, shouldJumpBackOnlyWhenForced)
{
    const double frame = m_clock->GetFrameTime();
    m_clock->SetTime(frame - 0.5, false);
    m_clock->Update();
    // A slew must be under way here, so that the forced jump is seen to drop it.
    ASSERT_GT(m_clock->GetRemainingCorrection(), 0.0);
    m_clock->SetTime(frame - 1.0, true);
    m_clock->Update();
    EXPECT_DOUBLE_EQ(m_clock->GetFrameTime(), frame - 1.0);
    EXPECT_EQ(m_clock->GetRemainingCorrection(), 0.0);
    EXPECT_EQ(m_clock->GetSlewRate(), 0.0);
}

TEST_F(ClientClockTest, shouldAdvanceARequestByTheTimeBeforeTheUpdate)
{
    const double frame = m_clock->GetFrameTime();
    m_clock->SetTime(frame + 5.0, false);
    // The request holds for the moment of the call, so the 0.25 s that pass before Update are
    // added to the 5.0.
    m_fake.AdvanceSeconds(0.25);
    m_clock->Update();
    EXPECT_NEAR(m_clock->GetFrameTime(), frame + 5.25, 1e-9);
}
