/*
 * Checks the exact text that counters and timers print for their titles and dumps. Fake sources
 * with simple fixed figures feed the formatting functions first, so that scaling, padding, units
 * and the choice of lines can be checked by hand. Real PerfCounter and PerfTimer objects then go
 * through the same formats by way of their own DumpTitle and Dump. The output string is reused
 * between calls, since a formatter replaces what the string held.
 */
#include "core/perf/StatDumpTexts.h"

#include "core/perf/PerfCounter.h"
#include "core/perf/PerfTimer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The average is a tenth of the window length, so each window prints a different number: 10 s
// gives 1.00 and 1 h, or 3600 s, gives 360.00. The public fields let a case change one input at a
// time.
class FakeCounter final : public CounterDumpSource {
public:
    const char* GetName() const override { return name; }
    std::int32_t GetKind() const override { return kind; }
    double GetScale() const override { return scale; }
    float GetRate() const override { return rate; }
    std::uint64_t GetCount() const override { return count; }
    double GetAverage(double seconds) const override { return seconds / 10.0; }

    const char* name = "Entity_AllEntities_Counter";
    std::int32_t kind = 1;
    double scale = 1.0;
    float rate = 0.0f;
    std::uint64_t count = 0;
};

// Times are in seconds and mostly print as milliseconds. For the 10 s window the inclusive average
// is 10 / 1e5 = 0.0001 s, printed as 0.10, and the exclusive one is a tenth of that, 0.01.
class FakeTimer final : public TimerDumpSource {
public:
    const char* GetName() const override { return "Client__UseTime"; }
    double GetLastInclusive() const override { return 0.004; }
    double GetLastExclusive() const override { return 0.0015; }
    double GetInclusiveAverage(double seconds) const override { return seconds / 1e5; }
    double GetExclusiveAverage(double seconds) const override { return seconds / 1e6; }
    std::uint64_t GetCallCount() const override { return calls; }
    double GetTotalInclusive() const override { return 2.0; }
    double GetTotalExclusive() const override { return 0.5; }

    std::uint64_t calls = 0;
};

// Window averages of FakeCounter at scale 1, for 10, 30, 180, 900 and 3600 seconds.
const std::string kWindows = " 10s 1.00 30s 3.00 3m 18.00 15m 90.00 1h 360.00\n";

TEST(StatDumpTexts, titlesNameTheObject)
{
    FakeCounter counter;
    FakeTimer timer;
    RefString text;
    FormatCounterTitle(counter, text);
    EXPECT_STREQ(text.CStr(), "Counter Entity_AllEntities_Counter");
    // The same string is passed again without being cleared, so an appending formatter would fail
    // here.
    FormatTimerTitle(timer, text);
    EXPECT_STREQ(text.CStr(), "Timer Client__UseTime");
}

TEST(StatDumpTexts, counterDumpIsAValueLineAndAWindowLine)
{
    struct Case {
        std::int32_t kind;
        double scale;
        std::uint64_t count;
        std::string expected;
    };
    // The first count does not fit in 32 bits and must print whole. With scale 0.5 the value gets
    // two decimals, 7 * 0.5 = 3.50, and the window averages are halved too. Kind 2 prints the rate
    // in place of the count.
    const Case cases[] = {
        {1, 1.0, 5000000000ull, "Counter Entity_AllEntities_Counter                   : 5000000000\n" + kWindows},
        {1, 0.5, 7,
         "Counter Entity_AllEntities_Counter                   :    3.50\n" +
             std::string(" 10s 0.50 30s 1.50 3m 9.00 15m 45.00 1h 180.00\n")},
        {2, 1.0, 0, "Rate Counter Entity_AllEntities_Counter                   :  12.50/sec\n" + kWindows},
    };
    for (const Case& c : cases) {
        FakeCounter counter;
        counter.kind = c.kind;
        counter.scale = c.scale;
        counter.count = c.count;
        counter.rate = 12.5f;
        RefString text("old");
        FormatCounterDump(counter, text);
        EXPECT_EQ(std::string(text.CStr()), c.expected);
    }
}

TEST(StatDumpTexts, timerDumpAddsTheSelectedParts)
{
    FakeTimer timer;
    RefString text;
    // The name padded to 50 characters.
    const std::string head = "Timer Client__UseTime" + std::string(35, ' ') + ": 1.50 ms (4.00 ms incl)\n";
    // With no part selected only the head line is left. Its times are 0.0015 s and 0.004 s, shown
    // as 1.50 ms and 4.00 ms.
    FormatTimerDump(timer, {}, text);
    EXPECT_EQ(std::string(text.CStr()), head);

    FormatTimerDump(timer, {true, true, true, true}, text);
    EXPECT_EQ(std::string(text.CStr()), head + " excl  10s 0.01 30s 0.03 3m 0.18 15m 0.90 1h 3.60\n"
                                               " incl  10s 0.10 30s 0.30 3m 1.80 15m 9.00 1h 36.00\n"
                                               " count excl (0)  time 0.500000  avg time 0.000000\n"
                                               " count incl (0)  time 2.000000  avg time 0.000000\n");

    // With 4 calls the average is 2.0 / 4 = 0.5. In the dump above the count was 0, and the
    // average prints as zero instead of dividing by it.
    timer.calls = 4;
    // The first two flags pick the exclusive and inclusive side, the third the window averages and
    // the fourth the call counts. This choice therefore leaves just the inclusive count line.
    FormatTimerDump(timer, {false, true, false, true}, text);
    EXPECT_EQ(std::string(text.CStr()), head + " count incl (4)  time 2.000000  avg time 0.500000\n");
}

} // namespace

// The counters and timers themselves offer the texts, reading their own fields.
TEST(StatDumpTexts, aRealCounterPrintsItsWholeCountAndItsOnceASecondAverages)
{
    auto* counter = new PerfCounter("Entity_AllEntities_Counter", "", 1, false, false, 1.0);
    // 2^32 + 5 = 4294967301; a count cut to 32 bits would print as 5.
    counter->Set((std::int64_t{1} << 32) + 5);
    // Ten samples, one for each second, all with the same value. The 30 s average must equal that
    // value as well, so the twenty seconds without a sample may not count as zeros.
    for (int second = 0; second < 10; ++second) counter->Sample(false, second);
    RefString text;
    counter->DumpTitle(text);
    EXPECT_STREQ(text.CStr(), "Counter Entity_AllEntities_Counter");
    counter->Dump(text);
    const std::string dump = text.CStr();
    // %-45s pads the name to 45 columns.
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "Counter " + std::string("Entity_AllEntities_Counter").append(19, ' ') +
                                                   ": 4294967301");
    EXPECT_NE(dump.find(" 10s 4294967301.00 30s 4294967301.00"), std::string::npos) << dump;
    counter->Release();
}

TEST(StatDumpTexts, aRealTimerWithoutCallsAveragesNothing)
{
    auto* timer = new PerfTimer;
    timer->Data().name.Assign("Client__UseTime");
    // The call count is left alone, so the dump must show 0 calls and an average of zero although
    // the total time is 0.5 s.
    timer->Data().frameExclusive = 0.0015;
    timer->Data().frameInclusive = 0.004;
    timer->Data().grandExclusive = 0.5;
    RefString text;
    timer->DumpTitle(text);
    EXPECT_STREQ(text.CStr(), "Timer Client__UseTime");
    timer->Dump({true, false, false, true}, text);
    EXPECT_EQ(std::string(text.CStr()), "Timer " + std::string("Client__UseTime").append(35, ' ') +
                                            ": 1.50 ms (4.00 ms incl)\n"
                                            " count excl (0)  time 0.500000  avg time 0.000000\n");
    // The object is reference counted, so the test gives up its reference instead of deleting it.
    timer->Release();
}
