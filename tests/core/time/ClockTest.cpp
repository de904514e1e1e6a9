#include "core/time/Clock.h"

#include <gtest/gtest.h>

#include "ScriptedTimerSource.h"
#include "support/FakeClock.h"

using timetest::ScriptedTimerSource;

namespace clocktest {

// A Clock with the base forms of Update and SetTime (no deferral).
class PlainClock : public Clock {
public:
    explicit PlainClock(TimerSource* source) : Clock(source) {}
};

// Counts its own destruction, to check the global clock's references.
class CountedClock : public GlobalClock {
public:
    CountedClock(TimerSource* source, bool* destroyed) : GlobalClock(source), m_destroyed(destroyed) {}

protected:
    ~CountedClock() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

class GlobalClockTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::ResetForTesting(); }
    void TearDown() override { Clock::ResetForTesting(); }
};

} // namespace clocktest

using clocktest::CountedClock;
using clocktest::GlobalClockTest;
using clocktest::PlainClock;

TEST(Clock, updateMovesTheFrameValuesOnlyForward)
{
    ScriptedTimerSource source;
    auto* clock = new PlainClock(&source);
    EXPECT_EQ(clock->GetRefCount(), 1);
    clock->Start();
    EXPECT_TRUE(clock->IsStarted());
    source.Advance(500);
    clock->Update();
    EXPECT_DOUBLE_EQ(clock->GetFrameTimerValue(), 0.5);
    EXPECT_DOUBLE_EQ(clock->GetFrameTime(), 0.5);
    source.AdvanceCounterOnly(-100'000); // the timer holds its value: no frame change
    clock->Update();
    EXPECT_DOUBLE_EQ(clock->GetFrameTime(), 0.5);
    clock->Release();
}

TEST(Clock, setTimeEarlierWithoutForceChangesNothing)
{
    ScriptedTimerSource source;
    auto* clock = new PlainClock(&source);
    clock->Start();
    source.Advance(1000);
    clock->Update();
    clock->SetTime(0.25, false);
    EXPECT_DOUBLE_EQ(clock->GetFrameTime(), 1.0);
    EXPECT_DOUBLE_EQ(clock->GetOffset(), 0.0);
    clock->Release();
}

TEST(Clock, forcedSetTimeContinuesFromTheGivenTime)
{
    ScriptedTimerSource source;
    auto* clock = new PlainClock(&source);
    clock->Start();
    source.Advance(1000);
    clock->Update();
    clock->SetTime(0.25, true);
    EXPECT_DOUBLE_EQ(clock->GetFrameTime(), 0.25);
    EXPECT_DOUBLE_EQ(clock->GetOffset(), -0.75);
    source.Advance(100);
    EXPECT_DOUBLE_EQ(clock->GetTime(), 0.35);
    clock->Release();
}

TEST(Clock, laterSetTimeUpdatesFirstThenSetsTheOffset)
{
    ScriptedTimerSource source;
    auto* clock = new PlainClock(&source);
    clock->Start();
    source.Advance(200);
    clock->SetTime(1000.0, false);
    EXPECT_DOUBLE_EQ(clock->GetFrameTimerValue(), 0.2);
    EXPECT_DOUBLE_EQ(clock->GetFrameTime(), 1000.0);
    EXPECT_DOUBLE_EQ(clock->GetOffset(), 999.8);
    clock->Release();
}

TEST_F(GlobalClockTest, readingsAreZeroUntilInstalled)
{
    testsupport::FakeClock fake(7'000'000'000);
    EXPECT_FALSE(Clock::IsReady());
    EXPECT_EQ(GetCurrentTimeSeconds(), 0.0);
    EXPECT_EQ(GetTimerSeconds(), 0.0);
    UpdateFrameClock();
    EXPECT_EQ(FrameTimeSeconds.load(), 0.0);

    Clock::Install();
    EXPECT_TRUE(Clock::IsReady());
    EXPECT_TRUE(Clock::Get()->IsStarted());
    fake.AdvanceMilliseconds(1500);
    EXPECT_DOUBLE_EQ(GetTimerSeconds(), 1.5);
    EXPECT_DOUBLE_EQ(GetCurrentTimeSeconds(), 1.5);
    UpdateFrameClock();
    EXPECT_DOUBLE_EQ(FrameTimerSeconds.load(), 1.5);
    EXPECT_DOUBLE_EQ(FrameTimeSeconds.load(), 1.5);
}

TEST_F(GlobalClockTest, installedClockBecomesGlobalWithItsOwnReferenceAndTheFirstInstallHolds)
{
    ScriptedTimerSource source;
    bool destroyed = false;
    auto* mine = new CountedClock(&source, &destroyed);
    Clock::Install(mine);
    EXPECT_EQ(Clock::Get(), mine);
    EXPECT_EQ(mine->GetRefCount(), 2);
    EXPECT_TRUE(mine->IsStarted());

    ScriptedTimerSource other;
    auto* late = new PlainClock(&other);
    Clock::Install(late); // ready already: ignored
    EXPECT_EQ(Clock::Get(), mine);
    EXPECT_EQ(late->GetRefCount(), 1);
    late->Release();

    mine->Release();
    EXPECT_FALSE(destroyed);
    Clock::ResetForTesting();
    EXPECT_TRUE(destroyed);
}

TEST_F(GlobalClockTest, setTimeOnTheGlobalClockWaitsForTheNextUpdate)
{
    ScriptedTimerSource source;
    auto* clock = new GlobalClock(&source);
    Clock::Install(clock);
    clock->Release();
    source.Advance(1000);
    UpdateFrameClock();
    ASSERT_DOUBLE_EQ(FrameTimeSeconds.load(), 1.0);

    Clock::Get()->SetTime(500.0, false);
    EXPECT_DOUBLE_EQ(Clock::Get()->GetFrameTime(), 1.0);
    EXPECT_DOUBLE_EQ(GetCurrentTimeSeconds(), 1.0);

    source.Advance(250); // the request moves on with the time that passes before the update
    UpdateFrameClock();
    EXPECT_DOUBLE_EQ(FrameTimeSeconds.load(), 500.25);
    EXPECT_DOUBLE_EQ(FrameTimerSeconds.load(), 1.25);
    source.Advance(100);
    EXPECT_DOUBLE_EQ(GetCurrentTimeSeconds(), 500.35);
}

TEST_F(GlobalClockTest, deferredEarlierTimeNeedsForce)
{
    ScriptedTimerSource source;
    auto* clock = new GlobalClock(&source);
    Clock::Install(clock);
    clock->Release();
    source.Advance(5000);
    UpdateFrameClock();

    Clock::Get()->SetTime(2.0, false);
    UpdateFrameClock();
    EXPECT_DOUBLE_EQ(FrameTimeSeconds.load(), 5.0);

    Clock::Get()->SetTime(2.0, true);
    EXPECT_TRUE(static_cast<GlobalClock*>(Clock::Get())->IsSetTimePending());
    UpdateFrameClock();
    EXPECT_DOUBLE_EQ(FrameTimeSeconds.load(), 2.0);
    source.Advance(1000);
    UpdateFrameClock();
    EXPECT_DOUBLE_EQ(FrameTimeSeconds.load(), 3.0);
}
