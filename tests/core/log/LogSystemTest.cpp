/*
 * Checks the process-wide log system: how lines find their sinks, how sinks and channels come and
 * go, and who holds references. A line goes to the sinks of its own channel, or to those of the
 * default channel if its own has none; a disabled channel drops it. The free functions act on the
 * one current system, so the fixture gives each of its tests a new one. Capturing sinks record
 * what arrives, and their reference counts show whether the system has let go of them.
 */
#include "core/log/LogSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/log/CapturingLogSink.h"

using testsupport::CapturingLogSink;
using testsupport::SinkRef;

namespace {

constexpr std::uint32_t kOtherChannel = 0x1234;
constexpr std::uint32_t kUnknownChannel = 0x777;

} // namespace

class LogSystemFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes a system that an earlier test may have left, so that sink ids start again and no
        // channels are carried over.
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        ASSERT_NE(LogSystem::Get(), nullptr);
        m_defaultId = LogAddSink(kLogChannelDefault, m_default.get());
    }
    void TearDown() override { LogSystem::Destroy(); }

    // Members are destroyed after TearDown, so the test's own reference outlasts the one held by
    // the system.
    SinkRef<CapturingLogSink> m_default{new CapturingLogSink};
    std::int32_t m_defaultId = 0;
};

TEST(LogSystem, beforeCreateEveryEntryPointShouldDoNothing)
{
    // Uses no fixture, because this test needs a process without a log system.
    LogSystem::Destroy();
    SinkRef<CapturingLogSink> sink(new CapturingLogSink);
    LogPrintf(LogCategory{kLogLevelError, 0}, "lost %d", 1);
    LogPrintfChannel(kLogLevelInfo, 0, "lost");
    EXPECT_EQ(ReportDiagnostic(kLogLevelError, 0, "lost"), 0);
    EXPECT_EQ(LogAddSink(0, sink.get()), 0);
    EXPECT_FALSE(LogRemoveSink(11));
    EXPECT_EQ(LogRemoveChannel(0), 0);
    EXPECT_FALSE(LogDisableChannel(5));
    EXPECT_FALSE(LogEnableChannel(5));
    EXPECT_EQ(LogGetFileSink(), nullptr);
    EXPECT_EQ(LogGetDebugOutputSink(), nullptr);
    // A count of 1 shows that the refused LogAddSink kept no reference.
    EXPECT_EQ(sink->GetRefCount(), 1);
}

TEST_F(LogSystemFixture, aLineShouldEndWithExactlyOneNewline)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // A newline is added only if the text does not end in one: "" becomes "\n", while "\n\n" stays
    // as it is. A newline inside the text does not split it, so each case gives one Write.
    const Case cases[] = {
        {"abc", "abc\n"}, {"abc\n", "abc\n"}, {"", "\n"}, {"two\nlines", "two\nlines\n"}, {"\n\n", "\n\n"},
    };
    for (const Case& c : cases) {
        m_default->ClearLines();
        ReportDiagnostic(kLogLevelInfo, 0, c.text);
        ASSERT_EQ(m_default->Count(), 1u) << c.text;
        EXPECT_EQ(m_default->Texts()[0], c.expected);
    }
}

TEST_F(LogSystemFixture, printfShouldPassLevelChannelAndFormattedText)
{
    SinkRef<CapturingLogSink> channelSink(new CapturingLogSink);
    LogAddSink(kOtherChannel, channelSink.get());
    // These are Windows forms: %ls takes 16-bit characters here and %I64d a 64-bit integer. 1 <<
    // 40 is 1099511627776, which would not survive being read as 32 bits.
    LogPrintf(LogCategory{kLogLevelWarning, kOtherChannel}, "%s=%d %ls %I64d", "x", 5, u"wide", 1LL << 40);
    LogPrintfChannel(kLogLevelImportant, kOtherChannel, "second");

    const auto lines = channelSink->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, kLogLevelWarning);
    EXPECT_EQ(lines[0].channel, kOtherChannel);
    EXPECT_EQ(lines[0].text, "x=5 wide 1099511627776\n");
    EXPECT_EQ(lines[1].level, kLogLevelImportant);
    EXPECT_EQ(lines[1].text, "second\n");
    EXPECT_EQ(m_default->Count(), 0u);
}

TEST_F(LogSystemFixture, wideArgumentsOutsideTheAnsiCodePageShouldStillBeWritten)
{
    LogPrintf(LogCategory{}, "name=%ls", u"\u65e5\u672c");
    // The two characters arrive as UTF-8, three bytes each. A conversion that can't represent them
    // must not cost the line.
    EXPECT_EQ(m_default->Texts(), std::vector<std::string>{"name=\xe6\x97\xa5\xe6\x9c\xac\n"});
}

TEST_F(LogSystemFixture, aLineLongerThanTheStackBufferShouldBeWrittenWhole)
{
    // The lengths lie around 4096, where a slip of one in a buffer size would show, and 10000 lies
    // far beyond. The brackets add two characters, so 4094 gives 4096 before the newline and the
    // terminating zero.
    for (std::size_t length : {4094u, 4095u, 4096u, 10000u}) {
        m_default->ClearLines();
        const std::string text(length, 'q');
        LogPrintf(LogCategory{}, "<%s>", text.c_str());
        ASSERT_EQ(m_default->Count(), 1u);
        EXPECT_EQ(m_default->Texts()[0], "<" + text + ">\n") << length;
    }
}

TEST_F(LogSystemFixture, aLineOnAnUnknownChannelShouldGoToTheDefaultSinks)
{
    EXPECT_EQ(ReportDiagnostic(kLogLevelInfo, kUnknownChannel, "hello"), 1);
    ASSERT_EQ(m_default->Count(), 1u);
    // The default sinks take the line, but they are still told the channel that the caller named.
    EXPECT_EQ(m_default->Lines()[0].channel, kUnknownChannel);
}

TEST_F(LogSystemFixture, aChannelWithSinksShouldKeepItsLinesFromTheDefaultSinks)
{
    SinkRef<CapturingLogSink> a(new CapturingLogSink);
    SinkRef<CapturingLogSink> b(new CapturingLogSink);
    LogAddSink(kOtherChannel, a.get());
    LogAddSink(kOtherChannel, b.get());
    ReportDiagnostic(kLogLevelInfo, kOtherChannel, "routed");
    EXPECT_EQ(a->Count(), 1u);
    EXPECT_EQ(b->Count(), 1u);
    EXPECT_EQ(m_default->Count(), 0u);
}

TEST_F(LogSystemFixture, aDisabledChannelShouldReachNoSinkUntilEnabled)
{
    SinkRef<CapturingLogSink> channelSink(new CapturingLogSink);
    LogAddSink(kOtherChannel, channelSink.get());
    EXPECT_TRUE(LogDisableChannel(kOtherChannel));
    // Dropping a line on a disabled channel is not a failure, so the result is not 0, the value
    // that stands for a sink that could not write.
    EXPECT_NE(ReportDiagnostic(kLogLevelInfo, kOtherChannel, "dropped"), 0);
    LogPrintf(LogCategory{kLogLevelError, kOtherChannel}, "dropped %d", 2);
    EXPECT_EQ(channelSink->Count(), 0u);
    // A disabled channel does not fall back to the default sinks, unlike a channel without sinks.
    EXPECT_EQ(m_default->Count(), 0u);

    EXPECT_TRUE(LogEnableChannel(kOtherChannel));
    LogPrintf(LogCategory{kLogLevelError, kOtherChannel}, "back");
    EXPECT_EQ(channelSink->Texts(), std::vector<std::string>{"back\n"});
}

// Call sites test the disabled channels of the process-wide system inline: a new system must
// not inherit the old one's channels, and the test must follow every change.
TEST_F(LogSystemFixture, aNewSystemShouldNotKeepTheDisabledChannelsOfTheOldOne)
{
    LogDisableChannel(kOtherChannel);
    EXPECT_TRUE(LogChannelIsDisabled(kOtherChannel));
    LogSystem::Destroy();
    EXPECT_FALSE(LogChannelIsDisabled(kOtherChannel));
    LogPrintfChannel(kLogLevelInfo, kOtherChannel, "no system: nothing happens");

    LogSystem::CreateEmpty();
    SinkRef<CapturingLogSink> sink(new CapturingLogSink);
    LogAddSink(kLogChannelDefault, sink.get());
    EXPECT_FALSE(LogChannelIsDisabled(kOtherChannel));
    LogPrintfChannel(kLogLevelInfo, kOtherChannel, "line %d", 1);
    EXPECT_EQ(sink->Texts(), std::vector<std::string>{"line 1\n"});
    // Disables the 40 channels from 100 to 139, so the test does not rest on just a few entries.
    // The loop after it also covers ten numbers on each side, to catch neighbours that are wrongly
    // reported as disabled.
    for (std::uint32_t channel = 100; channel < 140; ++channel) LogDisableChannel(channel);
    for (std::uint32_t channel = 90; channel < 150; ++channel)
        EXPECT_EQ(LogChannelIsDisabled(channel), channel >= 100 && channel < 140) << channel;
    // Enabling a channel from the middle must leave the others disabled, so the next number is
    // checked too.
    LogEnableChannel(120);
    EXPECT_FALSE(LogChannelIsDisabled(120));
    EXPECT_TRUE(LogChannelIsDisabled(121));
}

TEST_F(LogSystemFixture, disablingAnUnmentionedChannelShouldCreateItAndSilenceIt)
{
    // Enabling an unknown channel fails, but disabling one creates an entry for it: the state has
    // to be remembered although there is no sink.
    EXPECT_FALSE(LogEnableChannel(kUnknownChannel));
    EXPECT_TRUE(LogDisableChannel(kUnknownChannel));
    EXPECT_TRUE(LogSystem::Get()->HasChannel(kUnknownChannel));
    LogPrintfChannel(kLogLevelInfo, kUnknownChannel, "dropped");
    EXPECT_EQ(m_default->Count(), 0u);

    // Enabled again without sinks of its own: its lines go to the default sinks.
    EXPECT_TRUE(LogEnableChannel(kUnknownChannel));
    LogPrintfChannel(kLogLevelInfo, kUnknownChannel, "kept");
    EXPECT_EQ(m_default->Texts(), std::vector<std::string>{"kept\n"});
}

TEST_F(LogSystemFixture, sinkIdsShouldStartAtElevenAndNeverBeReused)
{
    SinkRef<CapturingLogSink> sink(new CapturingLogSink);
    EXPECT_EQ(m_defaultId, kLogFirstSinkId);
    const std::int32_t a = LogAddSink(kOtherChannel, sink.get());
    EXPECT_EQ(a, 12);
    EXPECT_TRUE(LogRemoveSink(a));
    EXPECT_FALSE(LogRemoveSink(a));
    // Id 12 is free again, yet the next sink gets 13. An old id that a caller still keeps can
    // therefore not remove a sink that was added later.
    EXPECT_EQ(LogAddSink(kOtherChannel, sink.get()), 13);
    // A null sink is refused with 0, the same answer as without a system; real ids start at 11.
    EXPECT_EQ(LogAddSink(kOtherChannel, nullptr), 0);
}

TEST_F(LogSystemFixture, removingTheLastSinkOfAChannelShouldDropTheChannel)
{
    SinkRef<CapturingLogSink> sink(new CapturingLogSink);
    const std::int32_t id = LogAddSink(kOtherChannel, sink.get());
    // One reference belongs to the test and one to the registration.
    EXPECT_EQ(sink->GetRefCount(), 2);
    EXPECT_TRUE(LogRemoveSink(id));
    EXPECT_EQ(sink->GetRefCount(), 1);
    // The channel entry goes with its last sink, and later lines on that number fall back to the
    // default sinks.
    EXPECT_FALSE(LogSystem::Get()->HasChannel(kOtherChannel));

    ReportDiagnostic(kLogLevelInfo, kOtherChannel, "to default");
    EXPECT_EQ(sink->Count(), 0u);
    EXPECT_EQ(m_default->Count(), 1u);
}

TEST_F(LogSystemFixture, removingTheDefaultChannelShouldEmptyItButKeepIt)
{
    SinkRef<CapturingLogSink> second(new CapturingLogSink);
    LogAddSink(kLogChannelDefault, second.get());
    // The result is the number of sinks taken off: the one from the fixture and the one added
    // here. The default channel itself stays, because other channels fall back to it.
    EXPECT_EQ(LogRemoveChannel(kLogChannelDefault), 2);
    EXPECT_TRUE(LogSystem::Get()->HasChannel(kLogChannelDefault));
    EXPECT_EQ(m_default->GetRefCount(), 1);

    // Here 2 means that no sink was there to take the line, as opposed to 1 for written and 0 for
    // failed.
    EXPECT_EQ(ReportDiagnostic(kLogLevelInfo, kUnknownChannel, "nowhere"), 2);
    EXPECT_EQ(m_default->Count(), 0u);
    EXPECT_EQ(second->Count(), 0u);
}

TEST_F(LogSystemFixture, removingAnotherChannelShouldReleaseItsSinksAndForgetIt)
{
    SinkRef<CapturingLogSink> sink(new CapturingLogSink);
    LogAddSink(kOtherChannel, sink.get());
    // A sink may be added twice to one channel. Each registration holds its own reference, so the
    // count is 1 + 2 = 3, and removing the channel reports and releases both.
    LogAddSink(kOtherChannel, sink.get());
    EXPECT_EQ(sink->GetRefCount(), 3);
    EXPECT_EQ(LogRemoveChannel(kOtherChannel), 2);
    EXPECT_EQ(sink->GetRefCount(), 1);
    EXPECT_FALSE(LogSystem::Get()->HasChannel(kOtherChannel));
    EXPECT_EQ(LogRemoveChannel(kOtherChannel), 0);
}

TEST_F(LogSystemFixture, theResultShouldBeZeroWhenAnySinkCouldNotWrite)
{
    SinkRef<CapturingLogSink> failing(new CapturingLogSink(0));
    SinkRef<CapturingLogSink> working(new CapturingLogSink(1));
    // The failing sink is added first: if a failure ended the delivery, the working sink would
    // miss the line. The 0 must also survive the later success.
    LogAddSink(kOtherChannel, failing.get());
    LogAddSink(kOtherChannel, working.get());
    EXPECT_EQ(ReportDiagnostic(kLogLevelInfo, kOtherChannel, "x"), 0);
    EXPECT_EQ(working->Count(), 1u);
}

TEST_F(LogSystemFixture, destroyingTheSystemShouldReleaseEverySink)
{
    SinkRef<CapturingLogSink> sink(new CapturingLogSink);
    LogAddSink(kOtherChannel, sink.get());
    // The sink now hangs on two channels, which with the test's own reference makes 3. Destroy has
    // to go through all channels to bring it back to 1.
    LogAddSink(kUnknownChannel, sink.get());
    EXPECT_EQ(sink->GetRefCount(), 3);
    LogSystem::Destroy();
    EXPECT_EQ(sink->GetRefCount(), 1);
    EXPECT_EQ(m_default->GetRefCount(), 1);
}

TEST_F(LogSystemFixture, theDebugOutputSinkShouldBeSharedAndCreatedOnce)
{
    LogSink* first = LogGetDebugOutputSink();
    LogSink* second = LogGetDebugOutputSink();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Write(kLogLevelInfo, 0, ""), 1);
    // Both calls returned the same sink but added a reference each, so it has to be released
    // twice.
    first->Release();
    second->Release();
}

TEST_F(LogSystemFixture, registrationsWhileOtherThreadsWriteShouldLoseNoSinkAndNoLine)
{
    // Writers log on the default channel while the main thread attaches and detaches sinks
    // on a channel of its own and toggles it; the default sink must see every line.
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    std::atomic<bool> go{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&go, t] {
            // The writers wait for the flag, so that they start together and overlap with the
            // registrations in the main thread.
            while (!go.load())
                std::this_thread::yield();
            // Even numbers go to the default channel and odd ones to the channel that is being
            // changed, so each thread sends 1000 lines that must not get lost.
            for (int i = 0; i < kLines; ++i)
                LogPrintfChannel(kLogLevelInfo, i % 2 == 0 ? kLogChannelDefault : kOtherChannel, "t%d %d", t, i);
        });
    }
    go.store(true);
    for (int round = 0; round < 300; ++round) {
        auto* sink = new CapturingLogSink;
        const std::int32_t id = LogAddSink(kOtherChannel, sink);
        // Leaves the system with the only reference, so LogRemoveSink below gives up the last one.
        // A writer may be inside Write at that moment, and the sink must live until that call has
        // returned.
        sink->Release();
        if (round % 3 == 0) {
            LogDisableChannel(kOtherChannel);
            LogEnableChannel(kOtherChannel);
        }
        LogRemoveSink(id);
    }
    // The threads use the local variable go and must end before the test does. Joining them also
    // makes the count below final.
    for (std::thread& writer : writers)
        writer.join();
    // Every default-channel line arrived; lines on the other channel went to its sink or,
    // while it had none (or was briefly disabled), to the default sink or nowhere.
    EXPECT_GE(m_default->Count(), static_cast<std::size_t>(kThreads * kLines / 2));
}
