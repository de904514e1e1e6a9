/*
 * Drives the profile timer tree with a fake clock, so that elapsed times are exact numbers and not
 * estimates. GetProfileTimer looks up a node relative to the thread's current node, Start makes
 * that node current and Stop records the elapsed time and steps back to the parent. The suspension
 * flag, interval number and statistics generation are globals shared by the threads, and the
 * timers notice a change to them on a later call. A reader sees separate published figures, which
 * it reads between LockForReading and Unlock.
 */
#include "core/perf/ProfileTimer.h"

#include <thread>

#include <gtest/gtest.h>

#include "support/FakeClock.h"

namespace {

// Each test runs its timers on a thread of its own, so every test starts from a fresh tree.
template <class F> void OnFreshThread(F&& f)
{
    // The join keeps the test body alive until the thread ends, so lambdas may capture this and
    // use the fixture's clock.
    std::thread thread(std::forward<F>(f));
    thread.join();
}

// Nodes are found by the address of the name, so the tests pass these arrays instead of repeating
// literals.
const char kOuter[] = "Outer";
const char kInner[] = "Inner";

} // namespace

class ProfileTimerTest : public ::testing::Test {
protected:
    // Timers measure only while this is 0, and the destructor puts it back to 1 after each test.
    ProfileTimerTest() { ProfilingSuspended = 0; }
    ~ProfileTimerTest() override { ProfilingSuspended = 1; }
    testsupport::FakeClock m_fake{1000};
};

TEST(ProfileStatistics, shouldKeepWelfordFigures)
{
    ProfileStatistics s;
    EXPECT_EQ(s.minimum, 1.7976931348623157e308);
    EXPECT_EQ(s.maximum, -1.7976931348623157e308);
    // The sum is 40 over 8 samples, so the mean is 5. The squared deviations 9+1+1+1+0+0+4+16 give
    // m2 = 32, which is the plain sum and not yet divided into a variance.
    for (double x : {2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0})
        s.Add(x);
    EXPECT_EQ(s.count, 8.0);
    EXPECT_EQ(s.minimum, 2.0);
    EXPECT_EQ(s.maximum, 9.0);
    EXPECT_DOUBLE_EQ(s.mean, 5.0);
    EXPECT_DOUBLE_EQ(s.m2, 32.0);
}

TEST_F(ProfileTimerTest, shouldNestTimersUnderTheRunningOne)
{
    OnFreshThread([this] {
        ProfileTimer* outer = GetProfileTimer(kOuter);
        // Start makes outer the current node. Asking for inner before this would place it under
        // the root.
        outer->Start();
        ProfileTimer* inner = GetProfileTimer(kInner);
        EXPECT_EQ(inner->GetParent(), outer);
        EXPECT_EQ(GetProfileTimer(kOuter), outer) << "the current node's own name returns it";
        inner->Start();
        m_fake.AdvanceNanoseconds(300);
        inner->Stop();
        m_fake.AdvanceNanoseconds(200);
        outer->Stop();
        EXPECT_STREQ(outer->GetParent()->GetName(), "StatRoot");
        EXPECT_EQ(inner->GetElapsed().count, 1.0);
        EXPECT_EQ(outer->GetElapsed().mean, 500.0);
        EXPECT_EQ(inner->GetElapsed().mean, 300.0);
        // After the stop the root is current again, so the name finds the same node.
        EXPECT_EQ(GetProfileTimer(kOuter), outer);
    });
}

TEST_F(ProfileTimerTest, shouldMeasureOnlyTheOutermostRunOfARecursion)
{
    OnFreshThread([this] {
        ProfileTimer* t = GetProfileTimer(kOuter);
        t->Start();
        EXPECT_EQ(GetProfileTimer(kOuter), t);
        // A second Start on the running node only deepens the recursion. The first Stop records
        // nothing, and the second records 100 + 100 = 200 as one sample, while both starts are
        // counted.
        t->Start();
        m_fake.AdvanceNanoseconds(100);
        t->Stop();
        EXPECT_EQ(t->GetElapsed().count, 0.0);
        m_fake.AdvanceNanoseconds(100);
        t->Stop();
        EXPECT_EQ(t->GetElapsed().count, 1.0);
        EXPECT_EQ(t->GetElapsed().mean, 200.0);
        EXPECT_EQ(t->GetStartsThisInterval(), 2);
    });
}

TEST_F(ProfileTimerTest, shouldFindNodesByNameAddressNotText)
{
    OnFreshThread([] {
        // Two named arrays have distinct addresses even with equal text, whereas equal literals
        // might be merged into one.
        static const char a[] = "Same";
        static const char b[] = "Same";
        ProfileTimer* first = GetProfileTimer(a);
        ProfileTimer* second = GetProfileTimer(b);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->GetParent(), second->GetParent());
        EXPECT_EQ(GetProfileTimer(a), first);
    });
}

TEST_F(ProfileTimerTest, shouldCountButNotMeasureWhileSuspended)
{
    OnFreshThread([this] {
        ProfileTimer* t = GetProfileTimer(kOuter);
        ProfilingSuspended = 1;
        t->Start();
        m_fake.AdvanceNanoseconds(100);
        t->Stop();
        EXPECT_EQ(t->GetElapsed().count, 0.0);
        EXPECT_EQ(t->GetStartsThisInterval(), 1);
        ProfileIntervalNumber.fetch_add(1);
        // The interval has moved on, but a suspended Start adds no sample to the calls per
        // interval.
        t->Start();
        t->Stop();
        EXPECT_EQ(t->GetCallsPerInterval().count, 0.0);
        ProfilingSuspended = 0;
    });
}

TEST_F(ProfileTimerTest, shouldRollCallsPerIntervalAndPublishThem)
{
    OnFreshThread([] {
        ProfileTimer* t = GetProfileTimer(kOuter);
        for (int i = 0; i < 3; ++i) {
            t->Start();
            t->Stop();
        }
        ProfileIntervalNumber.fetch_add(1);
        // The finished interval is closed by the first Start after the number changes: its 3
        // starts become one sample, and this fourth start belongs to the new interval.
        t->Start();
        t->Stop();
        EXPECT_EQ(t->GetCallsPerInterval().count, 1.0);
        EXPECT_EQ(t->GetCallsPerInterval().mean, 3.0);
        ProfileRoot* root = GetProfileRoots();
        root->LockForReading();
        EXPECT_EQ(t->GetPublishedCallsPerInterval().mean, 3.0);
        EXPECT_EQ(t->GetPublishedElapsed().count, 4.0);
        root->Unlock();
    });
}

TEST_F(ProfileTimerTest, shouldSkipPublishingWhileTheReaderHoldsTheFlag)
{
    OnFreshThread([] {
        ProfileTimer* t = GetProfileTimer(kOuter);
        ProfileRoot* root = GetProfileRoots();
        root->LockForReading();
        t->Start();
        // The reader's flag is held by this same thread, so a Stop that waited for it would hang.
        // It updates the live figures and leaves the published ones as they were.
        t->Stop();
        EXPECT_EQ(t->GetPublishedElapsed().count, 0.0);
        EXPECT_EQ(t->GetElapsed().count, 1.0);
        root->Unlock();
    });
}

TEST_F(ProfileTimerTest, shouldResetEveryNodeWhenTheGenerationChanges)
{
    OnFreshThread([] {
        ProfileTimer* t = GetProfileTimer(kOuter);
        t->Start();
        t->Stop();
        ProfileStatisticsGeneration.fetch_add(1);
        // The reset happens in this Start, so the old sample is gone before the next Stop adds a
        // new one.
        t->Start();
        EXPECT_EQ(t->GetElapsed().count, 0.0);
        t->Stop();
        EXPECT_EQ(t->GetElapsed().count, 1.0);
    });
}
