/*
 * Checks that a routine handed to RunOnWorkerThread may run long once it has signalled its start,
 * that one which is late to signal is given up while its request stays alive, and that the message
 * box routine leaves its answer in the request. The worker advances a fake clock itself, so the
 * limits pass without real waiting.
 */
#include "engine/client/movie/WorkerThread.h"

#include "platform/window/NullWindowSystem.h"
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>

#include "support/FakeClock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct CountingRequest : WorkerRequest {
    testsupport::FakeClock* clock = nullptr;
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    // Starts true, so the late routine's test passes only if the worker stored a false answer from
    // SignalStarted.
    std::atomic<bool> claimed{true};
};

TEST(RunOnWorkerThread, aLongRoutineThatStartedInTimeCompletes)
{
    testsupport::FakeClock clock;
    auto request = std::make_shared<CountingRequest>();
    request->clock = &clock;
    const bool ran = RunOnWorkerThread(
        [](WorkerRequest& r) -> std::uint32_t {
            auto& self = static_cast<CountingRequest&>(r);
            self.SignalStarted();
            self.clock->AdvanceSeconds(5.0); // the limit applies to the start only
            self.finished = true;
            return 0;
        },
        request);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(request->finished);
    EXPECT_NE(request->threadId, 0u);
}

TEST(RunOnWorkerThread, aRoutineThatNeverStartsIsAbandonedAfterOneSecond)
{
    testsupport::FakeClock clock;
    auto request = std::make_shared<CountingRequest>();
    request->clock = &clock;
    const bool ran = RunOnWorkerThread(
        [](WorkerRequest& r) -> std::uint32_t {
            auto& self = static_cast<CountingRequest&>(r);
            // One millisecond past the limit; the loop below then holds the routine back so it
            // cannot signal before the caller has given up.
            self.clock->AdvanceMilliseconds(1001);
            while (!self.release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Starting late: the request is still alive, but no longer wanted.
            self.claimed = self.SignalStarted();
            self.finished = true;
            return 0;
        },
        request);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(request->IsAbandoned());
    request->release = true;
    // The wait is bounded, so a stuck worker fails the test instead of hanging it. finished is set
    // after claimed, so claimed is final once finished reads true.
    for (int i = 0; i < 5000 && !request->finished; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(request->finished);
    EXPECT_FALSE(request->claimed);
}

TEST(MessageBoxThreadProc, showsTheBoxOnTheWorkerAndKeepsTheAnswer)
{
    platform::NullWindowSystem windows;
    windows.SetMessageBoxAnswer(6);
    platform::SetWindowSystem(&windows);
    auto request = std::make_shared<MessageBoxRequest>();
    request->style = 0x30;
    request->caption = u"Caption";
    request->text = u"Something went wrong";
    EXPECT_TRUE(RunOnWorkerThread(&MessageBoxThreadProc, request));
    // The window system is a local, so the global pointer is cleared before it goes out of scope.
    platform::SetWindowSystem(nullptr);
    EXPECT_EQ(request->result, 6);
    ASSERT_EQ(windows.MessageBoxes().size(), 1u);
    EXPECT_EQ(windows.MessageBoxes()[0].text, u"Something went wrong");
    EXPECT_EQ(windows.MessageBoxes()[0].flags, 0x30u);
}

} // namespace
