/*
 * Exercises a log listener that forwards lines logged on other threads to one process-wide target,
 * while lines from its own thread stay out of that target. The fixture builds an empty log system
 * with one capturing sink as the default output and a second one as the target, and the tests
 * compare what the two recorded. Lines come in through LogPrintfChannel with a listener attached,
 * or through a direct call of the listener's Write when the test needs its answer.
 */
#include "net/packet/NetLogListener.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace netloglistenertest {

class CapturingSink final : public LogSink {
public:
    std::int32_t Write(std::int32_t, std::uint32_t channel, const char* text) override
    {
        // Write runs on whichever thread logs, so the lock guards the list; Lines copies it under
        // the same lock.
        std::lock_guard<std::mutex> guard(m_lock);
        lines.push_back(std::to_string(channel) + ":" + text);
        return 1;
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return lines;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> lines;
};

class NetLogListenerTest : public ::testing::Test {
protected:
    NetLogListenerTest()
    {
        LogSystem::CreateEmpty();
        defaults = new CapturingSink();
        target = new CapturingSink();
        LogAddSink(kLogChannelDefault, defaults);
        NetLogListener::SetProcessTarget(target);
    }
    ~NetLogListenerTest() override
    {
        // The target is a process-wide setting, so it is cleared before the fixture drops its
        // reference to the sink below.
        NetLogListener::SetProcessTarget(nullptr);
        LogSystem::Destroy();
        defaults->Release();
        target->Release();
    }
    static void LogFromAnotherThread(std::uint32_t channel, const char* text)
    {
        // Joining before the return keeps the captured references valid and has the line recorded
        // before the caller checks it.
        std::thread([&] { LogPrintfChannel(kLogLevelInfo, channel, "%s", text); }).join();
    }

    CapturingSink* defaults = nullptr;
    CapturingSink* target = nullptr;
};

} // namespace netloglistenertest

using namespace netloglistenertest;

TEST_F(NetLogListenerTest, otherThreadsLinesShouldReachTheTargetAndTheDefaultOutputs)
{
    auto* listener = new NetLogListener();
    listener->Attach();
    ASSERT_TRUE(listener->IsAttached());
    LogFromAnotherThread(kNetLogChannelA, "from the network thread");
    LogPrintfChannel(kLogLevelInfo, kNetLogChannelB, "%s", "from the main thread");

    // The default outputs keep every line; the target gets only the other thread's.
    EXPECT_EQ(defaults->Lines(), (std::vector<std::string>{"0:from the network thread\n", "0:from the main thread\n"}));
    // The target sees the original channel number, whereas the default outputs above record the
    // same line under channel 0.
    EXPECT_EQ(target->Lines(),
              (std::vector<std::string>{std::to_string(kNetLogChannelA) + ":from the network thread\n"}));

    listener->Detach();
    EXPECT_FALSE(LogSystem::Get()->HasChannel(kNetLogChannelA));
    listener->Release();
}

TEST_F(NetLogListenerTest, twoListenersShouldNotDoubleTheDefaultOutputs)
{
    auto* first = new NetLogListener();
    auto* second = new NetLogListener();
    first->Attach();
    second->Attach();
    LogPrintfChannel(kLogLevelInfo, kNetLogChannelA, "%s", "once");
    EXPECT_EQ(defaults->Lines().size(), 1u);
    first->Detach();
    LogPrintfChannel(kLogLevelInfo, kNetLogChannelA, "%s", "still once");
    EXPECT_EQ(defaults->Lines().size(), 2u);
    second->Detach();
    first->Release();
    second->Release();
}

TEST_F(NetLogListenerTest, theAnswerShouldSayWhetherTheTargetTookTheLine)
{
    auto* listener = new NetLogListener();
    std::int32_t answers[3] = {};
    std::thread([&] {
        answers[0] = listener->Write(kLogLevelInfo, kNetLogChannelA, "taken\n");
        NetLogListener::SetProcessTarget(nullptr);
        answers[1] = listener->Write(kLogLevelInfo, kNetLogChannelA, "no target\n");
        NetLogListener::SetProcessTarget(target);
        // With owner thread 0 the line is refused although the target is set again, so the answer
        // is 2, as with no target.
        listener->SetOwnerThread(0);
        answers[2] = listener->Write(kLogLevelInfo, kNetLogChannelA, "no thread\n");
    }).join();
    EXPECT_EQ(answers[0], 1);
    EXPECT_EQ(answers[1], 2);
    EXPECT_EQ(answers[2], 2);
    EXPECT_EQ(listener->Write(kLogLevelInfo, kNetLogChannelA, "own thread\n"), 2);
    listener->Release();
}
