// Performance counters and timers: sample histories, rates, the timer's per-frame update,
// the registry, and stored records (golden bytes and damaged ones).
#include "core/perf/PerfCounter.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/perf/PerfTimer.h"
#include "core/stat/StatObject.h"
#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// Expects serialization to succeed, so callers can compare or reread the bytes without checking
// the archive.
Bytes Write(SerializableObject& object)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    object.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice slice = archive.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// False means that the archive ended in error; the damage tests then check that the object kept
// its old state.
bool Read(SerializableObject& object, const Bytes& bytes)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    object.Serialize(archive);
    return !archive.IsInError();
}

TEST(PerfHistory, theEleventhSampleMovesTheMeanUp)
{
    PerfHistory history;
    for (int i = 1; i <= 11; ++i) history.AddSample(i);
    ASSERT_EQ(history.Levels().size(), 2u);
    // A level holds ten samples. The eleventh finds it full, so the mean of 1 to 10, which is 5.5,
    // moves up and level 0 starts again with 11 alone.
    EXPECT_EQ(history.Levels()[0], std::vector<double>{11.0});
    EXPECT_EQ(history.Levels()[1], std::vector<double>{5.5});
}

TEST(PerfHistory, theTopLevelBecomesASlidingWindow)
{
    // Two samples per level and three levels (read from a record) fill after eight samples.
    PerfHistory history;
    // No stored levels, then 2 samples per level and a limit of 3 levels. Small limits let the top
    // level fill quickly.
    const Bytes record = HexBytes("00 00 00 00 02 00 00 00 03 00 00 00");
    MemoryArchive archive(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    history.Serialize(archive);
    ASSERT_FALSE(archive.IsInError());
    for (int i = 1; i <= 40; ++i) history.AddSample(i);
    ASSERT_EQ(history.Levels().size(), 3u);
    // Forty samples are more than three levels of two can hold, so the top level must drop old
    // entries instead of growing or adding a fourth level.
    EXPECT_EQ(history.Levels().back().size(), 2u);
    // The input rises steadily, so the newer mean, stored last, must be the larger one.
    EXPECT_GT(history.Levels().back()[1], history.Levels().back()[0]);
}

TEST(PerfHistory, averageWeighsTheLevels)
{
    PerfHistory history;
    for (int i = 0; i < 30; ++i) history.AddSample(1.0);
    for (int i = 0; i < 10; ++i) history.AddSample(2.0);
    // Level 0 holds the ten twos, and level 1 holds three means of 1.0, each standing for ten
    // samples. The latest 25 samples are thus 10 x 2.0 + 15 x 1.0 = 35, and 35 / 25 = 1.4.
    EXPECT_DOUBLE_EQ(history.Average(25), 1.4);
    EXPECT_DOUBLE_EQ(PerfHistory().Average(5), 0.0);
}

TEST(PerfCounter, ratesNeedTwoSamplesAndScaleIsPositive)
{
    auto* rate = new PerfCounter("r", "rate", PerfCounter::kRateCounter, false, false, -2.0);
    // The constructor was given -2.0; a scale that is not positive becomes 1.0.
    EXPECT_EQ(rate->GetScale(), 1.0);
    rate->Add(10);
    rate->Sample(false, 1.0);
    // The first sample has nothing to be compared with, so it only sets the starting point and
    // records no rate.
    EXPECT_TRUE(rate->GetHistory().Levels().empty());
    rate->Add(30);
    rate->Sample(false, 3.0);
    // The value went from 10 to 40 between times 1.0 and 3.0: 30 / 2 = 15 per second.
    EXPECT_FLOAT_EQ(rate->GetRate(), 15.0f);
    rate->Sample(true, 4.0);
    // Passing true as the first argument added no entry, so the one from time 3.0 is still alone.
    EXPECT_EQ(rate->GetHistory().Levels()[0].size(), 1u);
    rate->Release();
}

TEST(PerfCounter, aRateAcrossTheWholeRangeDoesNotOverflow)
{
    // Both values may come from a stored record; their difference does not fit 64 bits.
    auto* rate = new PerfCounter("r", "rate", PerfCounter::kRateCounter, false, false, 1.0);
    rate->Set(-2);
    rate->Sample(false, 0.0);
    rate->Set(std::numeric_limits<std::int64_t>::max());
    rate->Sample(false, 1.0);
    // The difference is 2^63 + 1, one step beyond what even its negative could hold in a signed
    // 64-bit integer. Over one second that is about 9.22e18, while a wrapped subtraction would
    // come out negative.
    EXPECT_GT(rate->GetRate(), 9e18f);
    rate->Release();
}

TEST(PerfCounter, countsMirrorIntoThePublishedStatistic)
{
    auto* counter = new PerfCounter("c", "count", 1, true, true, 1.0);
    counter->PublishStatistic();
    ASSERT_NE(counter->GetStatistic(), nullptr);
    counter->Increment();
    counter->Add(5);
    // The value goes 1, 6, 5, 3 over these four calls. The results are the amounts, not the new
    // value: -1 from Decrement and a positive 2 from Subtract.
    EXPECT_EQ(counter->Decrement(), -1);
    EXPECT_EQ(counter->Subtract(2), 2);
    EXPECT_EQ(counter->GetValue(), 3);
    EXPECT_EQ(counter->GetStatistic()->GetValue(), 3u);
    counter->Set(40);
    EXPECT_EQ(counter->GetStatistic()->GetValue(), 40u);
    EXPECT_TRUE(counter->IsTracked());
    counter->Release();
}

// name "ab", empty texts, type 1, scale 1.0, value 5, lastValue 0, lastTime -1, rate 0,
// a history with one level holding 5.0.
constexpr const char* kGoldenCounter = "02 61 62 00 00 00"
                                       "01"
                                       "00 00 00 00 00 00 F0 3F"
                                       "05 00 00 00 00 00 00 00"
                                       "00 00 00 00 00 00 00 00"
                                       "00 00 00 00 00 00 F0 BF"
                                       "00 00 00 00"
                                       "01 00 00 00 01 00 00 00 00 00 00 00 00 00 14 40"
                                       "0A 00 00 00 08 00 00 00";

TEST(PerfCounter, storesItsRecordByteForByte)
{
    auto* counter = new PerfCounter("ab", "", 1, false, false, 1.0);
    counter->Set(5);
    // For a counter that is not a rate, the sample goes into the history but leaves lastValue and
    // lastTime as they were, which is why the expected record still has time -1.
    counter->Sample(false, 0.0);
    EXPECT_BYTES_EQ(HexBytes(kGoldenCounter), Write(*counter));
    auto* back = new PerfCounter();
    // Reads the fixed bytes, not the output of Write, so a matching mistake in writing and reading
    // cannot hide.
    ASSERT_TRUE(Read(*back, HexBytes(kGoldenCounter)));
    EXPECT_STREQ(back->GetName().CStr(), "ab");
    EXPECT_EQ(back->GetValue(), 5);
    EXPECT_EQ(back->GetHistory().Levels().size(), 1u);
    back->Release();
    counter->Release();
}

// One broken history, appended to an otherwise valid counter record; the name becomes part of the
// test's name.
struct DamagedHistory {
    const char* name;
    const char* history;
};

class DamagedCounterRecord : public ::testing::TestWithParam<DamagedHistory> {};

TEST_P(DamagedCounterRecord, isRefusedAndChangesNothing)
{
    // Everything before the history is well formed and differs from the live counter (name "ab",
    // value 7), so a partly applied record would show up in the checks below.
    const std::string head = "02 61 62 00 00 00 01 00 00 00 00 00 00 F0 3F 07 00 00 00 00 00 00 00"
                             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 F0 BF 00 00 00 00 ";
    auto* counter = new PerfCounter("keep", "", 1, false, false, 1.0);
    counter->Set(9);
    EXPECT_FALSE(Read(*counter, HexBytes(head + GetParam().history))) << GetParam().name;
    EXPECT_STREQ(counter->GetName().CStr(), "keep");
    EXPECT_EQ(counter->GetValue(), 9);
    // A later sample still behaves.
    counter->Sample(false, 1.0);
    EXPECT_EQ(counter->GetHistory().Levels().size(), 1u);
    counter->Release();
}

// The last argument names each case after its damage. GoogleTest needs these names to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    PerfCounter, DamagedCounterRecord,
    ::testing::Values(DamagedHistory{"levelCountBeyondTheBytes", "FF FF FF 0F"},
                      DamagedHistory{"sampleCountBeyondTheBytes", "01 00 00 00 FF 00 00 00 00 00"},
                      DamagedHistory{"zeroSamplesPerLevel", "00 00 00 00 00 00 00 00 08 00 00 00"},
                      DamagedHistory{"zeroLevels", "00 00 00 00 0A 00 00 00 00 00 00 00"},
                      DamagedHistory{"moreLevelsThanAllowed",
                                     "02 00 00 00 00 00 00 00 00 00 00 00 0A 00 00 00 01 00 00 00"},
                      DamagedHistory{"cutShort", "00 00 00 00 0A 00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PerfTimer, updatesSmoothAndRecordOncePerSecond)
{
    auto* timer = new PerfTimer();
    PerfTimer::Fields& f = timer->Data();
    f.inclusiveTicks = 500000000; // half a second
    f.callCount = 3;
    timer->Update(false, 10.0);    // first update only records the time
    EXPECT_EQ(f.lastTime, 10.0);
    EXPECT_EQ(f.lastCallCount, 3u);
    // Ticks are counted at 1e9 to the second, so 500000000 ticks add 0.5.
    EXPECT_DOUBLE_EQ(f.grandInclusive, 0.5);
    f.inclusiveTicks = 250000000;
    timer->Update(false, 12.0);
    EXPECT_DOUBLE_EQ(f.inclusiveSeconds, 0.25);
    // 0.25 seconds of work over the 2 seconds from 10.0 to 12.0 gives 0.125.
    EXPECT_DOUBLE_EQ(f.inclusivePerSecond, 0.125);
    // One entry for each whole second that passed, not one per update.
    EXPECT_EQ(f.inclusiveHistory.Levels()[0].size(), 2u);
    timer->Update(false, 200.0); // a gap of more than 100 seconds only records the time
    EXPECT_EQ(f.lastTime, 200.0);
    timer->Release();
}

TEST(PerfTimer, aSecondUpdateAtTheSameTimeLeavesNoNaN)
{
    auto* timer = new PerfTimer();
    PerfTimer::Fields& f = timer->Data();
    timer->Update(false, 5.0);
    f.inclusiveTicks = 1000;
    // No time has passed since the last update, so dividing by the elapsed time would give
    // infinity or NaN. The further update at 6.0 would carry such a value into the smoothed
    // fields.
    timer->Update(false, 5.0);
    timer->Update(false, 6.0);
    EXPECT_FALSE(std::isnan(f.previousInclusive));
    EXPECT_FALSE(std::isnan(f.inclusivePerSecond));
    timer->Release();
}

TEST(PerfTimer, recordsRoundTripAndDamagedOnesChangeNothing)
{
    auto* timer = new PerfTimer();
    timer->Data().name = RefString("t");
    timer->Data().callCount = 4;
    // The update copies callCount into lastCallCount, which is the field checked after reading
    // back.
    timer->Update(false, 1.0);
    const Bytes bytes = Write(*timer);
    auto* back = new PerfTimer();
    ASSERT_TRUE(Read(*back, bytes));
    EXPECT_STREQ(back->Data().name.CStr(), "t");
    EXPECT_EQ(back->Data().lastCallCount, 4u);
    // Ends inside the record, so fields read before the cut must not reach the timer.
    const Bytes cut(bytes.begin(), bytes.begin() + 60);
    auto* damaged = new PerfTimer();
    EXPECT_FALSE(Read(*damaged, cut));
    EXPECT_TRUE(damaged->Data().name.IsEmpty());
    damaged->Release();
    back->Release();
    timer->PublishStatistics();
    EXPECT_NE(timer->GetInclusiveStat(), nullptr);
    // Publishing creates just the inclusive statistic for a timer left at its defaults.
    EXPECT_EQ(timer->GetExclusiveStat(), nullptr);
    timer->Release();
}

TEST(PerfTimer, aStoredCarryOutsideASecondIsRefused)
{
    // The carry is the part of a second not yet sampled; 1e10 would mean 1e10 samples.
    for (const double carry : {1e10, 1.0, -0.25, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(carry);
        auto* timer = new PerfTimer();
        // Set directly in the fields, and Write accepts it, so the refusal has to come from the
        // reading side. A NaN fails every ordered comparison, so the check must accept values
        // inside the range, not reject those outside it.
        timer->Data().carry = carry;
        const Bytes bytes = Write(*timer);
        auto* back = new PerfTimer();
        back->Data().name = RefString("keep");
        EXPECT_FALSE(Read(*back, bytes));
        EXPECT_STREQ(back->Data().name.CStr(), "keep");
        back->Release();
        timer->Release();
    }
    auto* timer = new PerfTimer();
    // Inside the range, so it must come back exactly; together with the refused 1.0 it shows that
    // the upper bound itself is excluded.
    timer->Data().carry = 0.75;
    auto* back = new PerfTimer();
    EXPECT_TRUE(Read(*back, Write(*timer)));
    EXPECT_EQ(back->Data().carry, 0.75);
    back->Release();
    timer->Release();
}

TEST(PerfCounterRegistry, automaticAndFixedIds)
{
    // The registry is shared by the whole process, so it is emptied before the count is checked
    // and again at the end.
    PerfCounterRegistry::Reset();
    InterfaceHolder<PerfCounter> first, second;
    // A repeated name does not merge the counters: both get an automatic id and count as entries,
    // though only the first can be found by name.
    RegisterNamedCounter(first, "Same", "one", 1, false, false, 1.0);
    RegisterNamedCounter(second, "Same", "two", 1, false, false, 1.0);
    EXPECT_EQ(PerfCounterRegistry::GetCount(), 2u);
    EXPECT_EQ(PerfCounterRegistry::FindByName("Same"), first.Get()); // the first name stays

    auto* fixed = new PerfCounter("Fixed", "", 1, false, false, 1.0);
    PerfCounterRegistry::RegisterWithID(7, fixed);
    PerfCounter* found = nullptr;
    ASSERT_TRUE(PerfCounterRegistry::Lookup(7, found));
    EXPECT_EQ(found, fixed);
    EXPECT_FALSE(PerfCounterRegistry::Lookup(1, found)); // automatic ids are another space
    auto* replacement = new PerfCounter("Other", "", 1, false, false, 1.0);
    PerfCounterRegistry::RegisterWithID(7, replacement);
    // Reusing id 7 must also drop the old counter's name, or FindByName would still lead to an
    // entry that was replaced.
    EXPECT_EQ(PerfCounterRegistry::FindByName("Fixed"), nullptr);
    ASSERT_TRUE(PerfCounterRegistry::Lookup(7, found));
    EXPECT_EQ(found, replacement);
    fixed->Release();
    replacement->Release();
    PerfCounterRegistry::Reset();
    // Matches the timer's scale of 1e9 ticks to the second: 3 ms x 1000000.
    EXPECT_EQ(MillisecondsToTicks(3), 3000000u);
}

} // namespace
