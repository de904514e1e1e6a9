/*
 * Steps performance reporters through time with a clock that the tests move by hand. The fake
 * neighbours supply the time, the reporting switch and the counters, and PerFrame measures each
 * frame as the difference between two clock readings. Attach must come first, followed by one
 * PerFrame that starts the interval, before frames are counted. Resulting hitch and statistics
 * messages are collected by a DispatcherScope and read back by type.
 */
#include "shell/report/PerformanceReporter.h"

#include <gtest/gtest.h>

#include "shell/report/ReportTestSupport.h"

using namespace reporttest;

namespace {

class FakeReporterNeighbours : public PerformanceReporterNeighbours {
public:
    std::uint64_t GetClientServerId() override { return 0x11; }
    std::uint64_t GetPlayerServerId() override { return 0x22; }
    double GetNow() override { return now; }
    bool IsReportingEnabled() override { return enabled; }
    std::uint64_t GetDataCounter() override { return dataCounter; }
    Position GetPlayerPosition() override { return position; }
    // While hasInterval is false the property counts as missing, so the reporter falls back on its
    // own interval, which the tests show to be 10 seconds.
    bool GetWorldFloat(std::uint32_t id, float& value) override
    {
        if (id != kPropReportInterval || !hasInterval) return false;
        value = interval;
        return true;
    }
    bool GetWorldInstanceId(std::uint32_t, std::uint64_t&) override { return false; }
    std::uint64_t GetPlayerId() override { return 5; }
    // Only entity 5, the id given by GetPlayerId, can hold the property, and stateB switches it on
    // and off.
    bool EntityHasProperty(std::uint64_t entity, std::uint32_t id) override
    {
        return entity == 5 && id == kPropStateActive && stateB;
    }
    bool EntityBool(std::uint64_t, std::uint32_t) override { return false; }
    void Subscribe(PerformanceReporter&) override { ++subscriptions; }

    double now = 100.0;
    bool enabled = true;
    std::uint64_t dataCounter = 1000;
    Position position;
    bool hasInterval = false;
    float interval = 10.0f;
    bool stateB = false;
    int subscriptions = 0;
};

class PerformanceReporterTest : public ::testing::Test {
protected:
    PerformanceReporterTest() : reporter(neighbours)
    {
        reporter.Attach();
        reporter.PerFrame(); // the switch turns on: restart at 100
    }
    // The clock moves before PerFrame runs, so the whole step becomes the length of that frame.
    void Frame(double seconds)
    {
        neighbours.now += seconds;
        reporter.PerFrame();
    }
    // Hitches and statistics share one list, so they have to be counted by type.
    std::size_t CountSent(std::uint32_t type) const
    {
        std::size_t n = 0;
        for (const auto& s : scope->sent)
            n += s.message->GetTypeId() == type ? 1 : 0;
        return n;
    }

    DispatcherScope scope;
    // Declared before reporter, which is constructed with a reference to it.
    FakeReporterNeighbours neighbours;
    PerformanceReporter reporter;
};

TEST_F(PerformanceReporterTest, attachShouldSubscribeAndStartActive)
{
    EXPECT_EQ(neighbours.subscriptions, 1);
    EXPECT_TRUE(reporter.IsAttached());
    EXPECT_TRUE(reporter.IsActive());
    EXPECT_DOUBLE_EQ(reporter.GetNextReportTime(), 110.0);
}

TEST_F(PerformanceReporterTest, aZeroIntervalShouldDeactivateAndTenShouldRestartAtOnce)
{
    reporter.OnPropertyChanged(kPropReportInterval, 0.0f);
    EXPECT_FALSE(reporter.IsActive());
    Frame(0.016);
    EXPECT_EQ(reporter.GetFrameCount(), 0u);
    // The clock jumps while the reporter is inactive. The restart counts from this moment, giving
    // 200 + 10 = 210, and the pause does not become one huge frame.
    neighbours.now = 200.0;
    reporter.OnPropertyChanged(kPropReportInterval, 10.0f);
    EXPECT_TRUE(reporter.IsActive());
    EXPECT_DOUBLE_EQ(reporter.GetNextReportTime(), 210.0);
}

TEST_F(PerformanceReporterTest, aChangedIntervalShouldMoveTheNextReport)
{
    // Only the interval changes; the start stays at 100, so the next report is due at 112.
    reporter.OnPropertyChanged(kPropReportInterval, 12.0f);
    EXPECT_DOUBLE_EQ(reporter.GetNextReportTime(), 112.0);
}

TEST_F(PerformanceReporterTest, aLongFrameShouldCountInEveryCounterAndSendOneHitchPerSamplingInterval)
{
    // The counters are cumulative rather than separate ranges: a frame of 1200 ms is above 100,
    // 499 and 999 and raises all three. The clock stands at 101.2, well before the report at 110,
    // so the hitch is the only message and sent[0] can be cast to it.
    Frame(1.2);
    EXPECT_EQ(reporter.GetFramesOver(100), 1);
    EXPECT_EQ(reporter.GetFramesOver(499), 1);
    EXPECT_EQ(reporter.GetFramesOver(999), 1);
    ASSERT_EQ(CountSent(kMsgPerformanceHitch), 1u);
    auto* hitch = static_cast<HitchReportMessage*>(scope->sent[0].message);
    EXPECT_EQ(hitch->frameMs, 1200);
    EXPECT_EQ(scope->sent[0].options.destination.address, 0x22u);
    EXPECT_EQ(scope->sent[0].options.source, 0x11u);

    // This frame ends at 102.4, within the same sampling interval. No second hitch goes out, but
    // the counters still rise.
    Frame(1.2);
    EXPECT_EQ(CountSent(kMsgPerformanceHitch), 1u);
    EXPECT_EQ(reporter.GetFramesOver(999), 2);
}

TEST_F(PerformanceReporterTest, aSeventySecondFrameShouldBeStoredAsFFFF)
{
    // 70 seconds are 70000 ms, more than 16 bits can hold, so the value stops at 65535. The same
    // frame passes the report time of 110 and must already be included in the report it triggers.
    Frame(70.0);
    EXPECT_EQ(PerformanceReporter::CappedMilliseconds(70.0), 0xFFFF);
    ASSERT_EQ(CountSent(kMsgPerformanceStatistics), 1u);
    for (const auto& s : scope->sent) {
        if (s.message->GetTypeId() != kMsgPerformanceStatistics) continue;
        auto* report = static_cast<StatisticsReportMessage*>(s.message);
        EXPECT_EQ(report->longestFrameMs, 0xFFFF);
        EXPECT_EQ(report->framesOver999, 1);
    }
}

TEST_F(PerformanceReporterTest, aReportShouldCarryTheIntervalsStatistics)
{
    neighbours.stateB = true;
    // After 99 frames 9.999 seconds have passed, so the report comes with the hundredth. Each
    // frame lasts 101 ms and counts as over 100, and the data counter grows by 3 * 100 = 300.
    for (int i = 0; i < 100; ++i) {
        neighbours.dataCounter += 3;
        Frame(0.101);
    }
    // 10.1 seconds passed: one report at the frame that crossed 110.
    ASSERT_EQ(CountSent(kMsgPerformanceStatistics), 1u);
    StatisticsReportMessage* report = nullptr;
    for (const auto& s : scope->sent)
        if (s.message->GetTypeId() == kMsgPerformanceStatistics) report = static_cast<StatisticsReportMessage*>(s.message);
    ASSERT_NE(report, nullptr);
    EXPECT_DOUBLE_EQ(report->reportStart, 100.0);
    EXPECT_EQ(report->framesOver100, 100);
    EXPECT_EQ(report->flags & StatisticsReportMessage::kFlagOver100, StatisticsReportMessage::kFlagOver100);
    EXPECT_EQ(report->flags & StatisticsReportMessage::kFlagOver499, 0);
    EXPECT_EQ(report->dataCounterDifference, 300);
    // The rate divides by the time that really passed, 10.1 seconds, not by the nominal interval
    // of 10. The tolerance absorbs the rounding of a hundred additions to the clock.
    EXPECT_NEAR(report->averageFps, 100 / 10.1, 0.01);
    // A frame over 100 ms is counted but is not yet long enough for a hitch message.
    EXPECT_EQ(CountSent(kMsgPerformanceHitch), 0u);
    EXPECT_EQ(reporter.GetFrameCount(), 0u); // restarted
}

TEST_F(PerformanceReporterTest, theReportingSwitchShouldDeactivateAndRestart)
{
    neighbours.enabled = false;
    Frame(0.5);
    EXPECT_FALSE(reporter.IsActive());
    neighbours.enabled = true;
    Frame(0.5);
    EXPECT_TRUE(reporter.IsActive());
    // Switching back on starts a new interval at the current time, 101 + 10 = 111, instead of
    // resuming the one due at 110.
    EXPECT_DOUBLE_EQ(reporter.GetNextReportTime(), neighbours.now + 10.0);
}

// Deliberately creates no DispatcherScope. The hitch is still counted as sent, and frame counting
// goes on. The first PerFrame only starts the interval, so the count is 1 after the second.
TEST(PerformanceReporter, withoutADispatcherCountersShouldKeepRunning)
{
    FakeReporterNeighbours neighbours;
    PerformanceReporter reporter(neighbours);
    reporter.Attach();
    reporter.PerFrame();
    neighbours.now += 1.2;
    reporter.PerFrame();
    EXPECT_EQ(reporter.GetHitchesSent(), 1u);
    EXPECT_EQ(reporter.GetFrameCount(), 1u);
    neighbours.now += 0.2;
    reporter.PerFrame();
    EXPECT_EQ(reporter.GetFrameCount(), 2u);
}

TEST(GamePerformanceReporter, shouldWaitForItsStartDelayThenTimeCombatAndFlagHitches)
{
    DispatcherScope scope;
    FakeReporterNeighbours neighbours;
    GamePerformanceReporter reporter(neighbours, 5.0);
    reporter.Attach();
    reporter.PerFrame();
    neighbours.now += 4.0;
    reporter.PerFrame();
    EXPECT_FALSE(reporter.IsActive());
    // The clock reaches 105, exactly the five seconds of delay, and that is enough to start. The
    // first interval therefore runs until 115.
    neighbours.now += 1.0;
    reporter.PerFrame();
    EXPECT_TRUE(reporter.IsStartDelayDone());
    EXPECT_TRUE(reporter.IsActive());

    // Combat is set before the player gains the property, so both conditions hold from the frame
    // at 105.1.
    reporter.OnBoolPropertyChanged(kPropCombat, true);
    neighbours.stateB = true; // the player holds 2757
    neighbours.now += 0.1;
    reporter.PerFrame(); // state C starts
    // This frame runs from 105.1 to 107.1. Those two seconds become the 2000 ms expected for both
    // states, and they are long enough for a hitch.
    neighbours.now += 2.0;
    neighbours.stateB = false;
    reporter.PerFrame(); // a hitch; state C ends after 2 s
    // Moves the clock to 116.1, past the report due at 115.
    neighbours.now += 9.0;
    reporter.PerFrame(); // report

    HitchReportMessage* hitch = nullptr;
    StatisticsReportMessage* report = nullptr;
    // Keeps the last message of each type, should there be more than one.
    for (const auto& s : scope->sent) {
        if (s.message->GetTypeId() == kMsgPerformanceHitch) hitch = static_cast<HitchReportMessage*>(s.message);
        if (s.message->GetTypeId() == kMsgPerformanceStatistics)
            report = static_cast<StatisticsReportMessage*>(s.message);
    }
    ASSERT_NE(hitch, nullptr);
    // The game reporter builds the hitch variant that carries the extra combat byte.
    EXPECT_TRUE(hitch->IsGameVariant());
    EXPECT_TRUE(hitch->combat);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->flags & StatisticsReportMessage::kFlagStateC, StatisticsReportMessage::kFlagStateC);
    EXPECT_EQ(report->stateCMs, 2000);
    EXPECT_EQ(report->stateBMs, 2000);
}

} // namespace
