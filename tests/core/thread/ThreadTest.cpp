#include "core/thread/Thread.h"

#include <atomic>
#include <cfenv>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/thread/DebugFlags.h"
#include "core/thread/SyncEvent.h"

namespace threadtest {

// A worker that waits on its event until asked to stop, as the program's workers do.
class WaitingThread : public Thread {
public:
    explicit WaitingThread(std::uint32_t stackSize = 0x8000) : Thread(stackSize) {}
    ~WaitingThread() override
    {
        if (!IsStopRequested())
            RequestStop(true);
        Join();
    }

    std::atomic<int> wakes{0};
    std::atomic<int> loops{0};
    std::atomic<bool> sawZeroDivideTrap{false};
    std::uint32_t exitCode = 17;

protected:
    std::uint32_t Run() override
    {
        sawZeroDivideTrap = (fegetexcept() & FE_DIVBYZERO) != 0;
        while (!IsStopRequested()) {
            ++loops;
            m_event.Wait(1000);
        }
        return exitCode;
    }
    void Wake() override
    {
        ++wakes;
        m_event.Set();
    }

private:
    SyncEvent m_event;
};

// A body that returns at once.
class QuickThread : public Thread {
public:
    QuickThread() : Thread(0) {}

protected:
    std::uint32_t Run() override { return 5; }
    void Wake() override {}
};

std::string ThreadNameOf(std::uint32_t threadId)
{
    std::ifstream comm("/proc/self/task/" + std::to_string(threadId) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace threadtest

using threadtest::QuickThread;
using threadtest::WaitingThread;

TEST(Thread, startRunsTheBodyAndStopAndJoinEndIt)
{
    WaitingThread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadId(), 0u);
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_NE(thread.GetThreadId(), 0u);
    EXPECT_NE(thread.GetThreadId(), GetCurrentThreadId());

    thread.RequestStop(true);
    EXPECT_TRUE(thread.Join());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.wakes.load(), 1);
    EXPECT_EQ(thread.GetExitCode(), 17u);
    EXPECT_TRUE(thread.Join()); // a second join returns at once
}

TEST(Thread, secondStartFailsWithoutWaiting)
{
    WaitingThread thread;
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start());
    EXPECT_TRUE(thread.IsRunning());
}

TEST(Thread, joinOfANeverStartedThreadReturnsTrueAtOnce)
{
    WaitingThread thread;
    EXPECT_TRUE(thread.Join());
}

TEST(Thread, joinAfterTheBodyReturnedSucceeds)
{
    QuickThread thread;
    ASSERT_TRUE(thread.Start());
    while (thread.IsRunning())
        YieldThread();
    EXPECT_TRUE(thread.Join());
    EXPECT_EQ(thread.GetExitCode(), 5u);
}

TEST(Thread, requestStopWithFalseClearsTheFlagWithoutWaking)
{
    WaitingThread thread;
    thread.RequestStop(false);
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_EQ(thread.wakes.load(), 0);
    thread.RequestStop(true);
    EXPECT_TRUE(thread.IsStopRequested());
    EXPECT_EQ(thread.wakes.load(), 1);
    thread.RequestStop(false);
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_EQ(thread.wakes.load(), 1);
}

TEST(Thread, nameGivenBeforeOrAfterStartReachesTheSystem)
{
    WaitingThread early;
    early.SetName("cinput");
    ASSERT_TRUE(early.Start());
    EXPECT_EQ(threadtest::ThreadNameOf(early.GetThreadId()), "cinput");

    WaitingThread late;
    ASSERT_TRUE(late.Start());
    late.SetName("a-name-longer-than-fifteen");
    EXPECT_EQ(threadtest::ThreadNameOf(late.GetThreadId()), "a-name-longer-t");
}

TEST(Thread, setThreadNameOnTheCallingThreadReturnsNormally)
{
    const std::string before = threadtest::ThreadNameOf(GetCurrentThreadId());
    SetThreadName("qorin-test", 0xFFFFFFFFu);
    EXPECT_EQ(threadtest::ThreadNameOf(GetCurrentThreadId()), "qorin-test");
    SetThreadName(nullptr, 0);
    SetThreadName("gone", 0x7FFFFFF0u); // no such thread
    SetThreadName(before.c_str(), 0);
}

TEST(Thread, debugFlagBit400TrapsZeroDivideOnlyInTheNewThread)
{
    const std::uint32_t saved = DebugFlags;
    const int callerTraps = fegetexcept();
    {
        DebugFlags = saved | kDebugFlagTrapZeroDivide;
        WaitingThread trapping;
        ASSERT_TRUE(trapping.Start());
        trapping.RequestStop(true);
        trapping.Join();
        EXPECT_TRUE(trapping.sawZeroDivideTrap.load());
    }
    {
        DebugFlags = saved & ~kDebugFlagTrapZeroDivide;
        WaitingThread plain;
        ASSERT_TRUE(plain.Start());
        plain.RequestStop(true);
        plain.Join();
        EXPECT_FALSE(plain.sawZeroDivideTrap.load());
    }
    DebugFlags = saved;
    EXPECT_EQ(fegetexcept(), callerTraps);
}

TEST(Thread, smallStackRequestsStillGetTheMinimumStack)
{
    class DeepThread : public Thread {
    public:
        DeepThread() : Thread(0x8000) {}
        std::atomic<bool> done{false};

    protected:
        std::uint32_t Run() override
        {
            // Far more than the 32 KiB asked for; fits the 128 KiB minimum.
            volatile char buffer[96 * 1024];
            for (std::size_t i = 0; i < sizeof buffer; i += 512)
                buffer[i] = static_cast<char>(i);
            done = buffer[512] == static_cast<char>(512);
            return 0;
        }
        void Wake() override {}
    };
    DeepThread thread;
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.Join());
    EXPECT_TRUE(thread.done.load());
}

namespace threadtest {

std::atomic<int> g_apcSum{0};
std::atomic<std::uint32_t> g_apcThread{0};

void AddToSum(std::uintptr_t data)
{
    g_apcSum += static_cast<int>(data);
    g_apcThread = GetCurrentThreadId();
}

// Sleeps alertably until a queued routine has brought the sum to the target.
class AlertableThread : public Thread {
public:
    AlertableThread() : Thread(0x8000) {}

protected:
    std::uint32_t Run() override
    {
        while (!IsStopRequested())
            SleepAlertable(kInfinite);
        return 0;
    }
    void Wake() override { QueueThreadApc([](std::uintptr_t) {}, GetThreadId(), 0); }
};

} // namespace threadtest

TEST(Thread, queuedRoutinesRunOnTheTargetThreadInItsAlertableSleep)
{
    threadtest::g_apcSum = 0;
    threadtest::AlertableThread thread;
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(QueueThreadApc(threadtest::AddToSum, thread.GetThreadId(), 3));
    EXPECT_TRUE(QueueThreadApc(threadtest::AddToSum, thread.GetThreadId(), 4));
    for (int i = 0; i < 2000 && threadtest::g_apcSum.load() != 7; ++i)
        SleepMs(1, false);
    EXPECT_EQ(threadtest::g_apcSum.load(), 7);
    EXPECT_EQ(threadtest::g_apcThread.load(), thread.GetThreadId());

    const std::uint32_t id = thread.GetThreadId();
    thread.RequestStop(true);
    ASSERT_TRUE(thread.Join());
    EXPECT_FALSE(QueueThreadApc(threadtest::AddToSum, id, 1)); // its queue ended with it
    EXPECT_FALSE(QueueThreadApc(nullptr, GetCurrentThreadId(), 1));
}

TEST(Thread, alertableSleepRunsWhatIsAlreadyQueuedAndOtherwiseTimesOut)
{
    threadtest::g_apcSum = 0;
    SleepAlertable(0); // gives this thread its queue
    ASSERT_TRUE(QueueThreadApc(threadtest::AddToSum, GetCurrentThreadId(), 9));
    EXPECT_EQ(threadtest::g_apcSum.load(), 0); // nothing runs outside an alertable sleep
    SleepAlertable(kInfinite);
    EXPECT_EQ(threadtest::g_apcSum.load(), 9);
    SleepAlertable(5); // empty queue: just the time-out
    EXPECT_EQ(threadtest::g_apcSum.load(), 9);
}

TEST(Thread, runningQueuedRoutinesDeliversOnlyWhatIsQueuedAndNeverWaits)
{
    threadtest::g_apcSum = 0;
    EXPECT_EQ(RunQueuedApcs(), 0u); // gives this thread its queue; nothing to run
    ASSERT_TRUE(QueueThreadApc(threadtest::AddToSum, GetCurrentThreadId(), 2));
    ASSERT_TRUE(QueueThreadApc(threadtest::AddToSum, GetCurrentThreadId(), 5));
    EXPECT_EQ(RunQueuedApcs(), 2u);
    EXPECT_EQ(threadtest::g_apcSum.load(), 7);
    EXPECT_EQ(RunQueuedApcs(), 0u);
    EXPECT_EQ(threadtest::g_apcSum.load(), 7);
}
