/*
 * The game clock turns frame time into year, day and time of day, driven by a stored description
 * and by an offset and a dilation that can be changed at run time. Most tests follow one path: the
 * fixture installs a recording world, Start stores the frame time and creates the clock, and Frame
 * stores a later time and updates it. The world logs property traffic, so tests can check what is
 * announced and in which order. Further tests cover the stored description, the console commands
 * and loading through the database. Clock, world pointer, reply printer and frame time are global
 * and have to be put back after each test.
 */
#include "engine/shared/gametime/GameTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "support/Bytes.h"

namespace {

using testsupport::HexBytes;

// One logged call from the clock to the world. oldValue is filled for 'c' alone and stays default
// otherwise.
struct Notice {
    char kind; // 'a' added, 'c' changed, 'r' removed, 's' set
    GameTimePropertyValue oldValue;
    GameTimePropertyValue value;
};

// A world that logs what the clock tells it and applies none of it, so nothing reaches the clock
// unless a test sends it.
class RecordingWorld final : public GameTimeWorld {
public:
    void RegisterProvider(GameTime&) override { ++providers; }
    void UnregisterProvider(GameTime&) override { --providers; }
    void NotifyPropertyAdded(const GameTimePropertyValue& v) override { notices.push_back({'a', {}, v}); }
    void NotifyPropertyChanged(const GameTimePropertyValue& o, const GameTimePropertyValue& n) override
    {
        notices.push_back({'c', o, n});
    }
    void NotifyPropertyRemoved(const GameTimePropertyValue& v) override { notices.push_back({'r', {}, v}); }
    // Accepts the request but does not pass it back. A test that wants the change to take effect
    // must call OnPropertyChanged itself.
    bool SetWorldProperty(const GameTimePropertyValue& v) override
    {
        notices.push_back({'s', {}, v});
        return true;
    }
    void AddListener(std::uint32_t id, GameTime&) override { listeners.push_back(id); }
    void RemoveListener(std::uint32_t id, GameTime&) override { std::erase(listeners, id); }
    // The selection encodes the day as 100 + day, so a test can tell from the value which day the
    // clock asked for: day 360000 gives 360100.
    bool PickDailySelection(std::int32_t day, std::uint32_t, std::uint32_t& selection) override
    {
        if (!hasDailySelection) return false;
        selection = 100 + static_cast<std::uint32_t>(day);
        return true;
    }

    // Ids of the changes in order of arrival, so tests can check the sequence as well as the set.
    std::vector<std::uint32_t> ChangedIds() const
    {
        std::vector<std::uint32_t> ids;
        for (const Notice& n : notices)
            if (n.kind == 'c') ids.push_back(n.value.id);
        return ids;
    }

    std::vector<Notice> notices;
    std::vector<std::uint32_t> listeners;
    int providers = 0;
    bool hasDailySelection = false;
};

// With the default day length of 86400, one game day equals one real day of frame seconds, and
// 43200 is noon. The caller owns the returned reference.
GameTimeDesc* MakeDesc(float dayLength = 86400.0f, std::int32_t daysPerYear = 360, std::int32_t baseYear = 1000)
{
    auto* desc = new GameTimeDesc(0x35000001);
    desc->dayLength = dayLength;
    desc->daysPerYear = daysPerYear;
    desc->baseYear = baseYear;
    return desc;
}

class GameTimeTest : public ::testing::Test {
protected:
    // The world has to be in place before Start, because creating the clock registers the provider
    // and announces the properties.
    void SetUp() override
    {
        SetGameTimeWorld(&world);
        FrameTimeSeconds.store(0.0);
    }
    // Destroy runs while the world is still installed, since the clock unregisters and announces
    // removals through it. The pointer is cleared afterwards because the world is a member of this
    // fixture.
    void TearDown() override
    {
        GameTime::Destroy();
        SetGameTimeWorld(nullptr);
        SetGameTimeReplyPrinter(nullptr);
        FrameTimeSeconds.store(0.0);
        if (desc != nullptr) desc->Release();
    }
    // A clock created with the frame time at `now`.
    void Start(double now)
    {
        // Creation reads the frame time, so it must be stored first; the clock then starts in the
        // right day without an update.
        FrameTimeSeconds.store(now);
        ASSERT_TRUE(GameTime::CreateFromDesc(desc));
    }
    void Frame(double now)
    {
        FrameTimeSeconds.store(now);
        GameTime::Update();
    }

    RecordingWorld world;
    GameTimeDesc* desc = MakeDesc();
};

TEST(GameTimeDesc, writesTheFieldsInStoredOrder)
{
    GameTimeDesc* desc = MakeDesc();
    desc->epochOffset = 0.5;
    desc->periods.Add({0.0f, 11});
    desc->words.Add(7);
    // The initializer takes the name token before the start day, but the stored entry has them the
    // other way round: 00 00 00 00, then 15 00 00 00 for token 21.
    desc->seasons.Add({21, 0});
    desc->eraToken = 31;
    MemoryArchive writer;
    writer.InitForWrite();
    desc->Serialize(writer);
    // First row: DID, day length 86400, 360 days, epoch offset 0.5 as a double, base year 1000.
    // The two floats of the second row, 0.75 and 0.25, are defaults this test does not set. Each
    // list then starts with a 32-bit count.
    const auto expected = HexBytes("01 00 00 35  00 c0 a8 47  68 01 00 00  00 00 00 00 00 00 e0 3f  e8 03 00 00"
                                   "00 00 40 3f  00 00 80 3e"
                                   "01 00 00 00  00 00 00 00  0b 00 00 00"
                                   "01 00 00 00  07 00 00 00"
                                   "01 00 00 00  00 00 00 00  15 00 00 00"
                                   "1f 00 00 00");
    const BufferSlice written = writer.GetWrittenSlice();
    EXPECT_BYTES_EQ(expected, std::span<const std::uint8_t>(written.GetData(), written.GetLength()));

    MemoryArchive reader(written);
    GameTimeDesc* copy = new GameTimeDesc();
    copy->Serialize(reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(copy->GetDID(), 0x35000001u);
    EXPECT_EQ(copy->daysPerYear, 360);
    EXPECT_EQ(copy->epochOffset, 0.5);
    ASSERT_EQ(copy->seasons.Count(), 1u);
    EXPECT_EQ(copy->seasons[0].nameToken, 21);
    EXPECT_EQ(copy->eraToken, 31);
    copy->Release();
    desc->Release();
}

TEST(GameTimeDesc, forAListCountBeyondTheBytesShouldFailAndKeepTheListEmpty)
{
    // Header and fixed fields, then a period count of 1,000,000 with one entry behind it.
    const auto bytes = HexBytes("01 00 00 35  00 c0 a8 47  68 01 00 00  00 00 00 00 00 00 00 00  e8 03 00 00"
                                "00 00 40 3f  00 00 80 3e  40 42 0f 00  00 00 00 00  0b 00 00 00");
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    GameTimeDesc* desc = new GameTimeDesc();
    // An entry present beforehand shows that a failed read also clears what the list held, not
    // merely that nothing was added.
    desc->periods.Add({0.5f, 3});
    desc->Serialize(reader);
    EXPECT_TRUE(reader.IsInError());
    EXPECT_EQ(reader.GetError(), E_FAIL);
    EXPECT_EQ(desc->periods.Count(), 0u);
    desc->Release();
}

TEST_F(GameTimeTest, refusesADescriptionThatCannotDriveAClock)
{
    struct Case {
        float dayLength;
        std::int32_t daysPerYear;
    };
    // NaN needs its own case: a comparison such as dayLength <= 0 is false for it and would let it
    // through.
    const Case cases[] = {
        {0.0f, 360}, {-86400.0f, 360}, {std::numeric_limits<float>::quiet_NaN(), 360}, {86400.0f, 0}, {86400.0f, -5}};
    for (const Case& c : cases) {
        desc->dayLength = c.dayLength;
        desc->daysPerYear = c.daysPerYear;
        EXPECT_FALSE(GameTime::CreateFromDesc(desc)) << c.dayLength << " " << c.daysPerYear;
        EXPECT_EQ(GameTime::Get(), nullptr);
    }
    // A refused description leaves no trace: no provider is registered, and the static getters
    // give their answers for a missing clock, dilation 1, -1 seconds left and no night.
    EXPECT_EQ(world.providers, 0);
    EXPECT_EQ(GameTime::GetTemporalDilation(), 1.0f);
    EXPECT_EQ(GameTime::GetSecondsLeftInDay(), -1.0f);
    EXPECT_FALSE(GameTime::SetTimeOfDay(0.5f, true));
    EXPECT_FALSE(GameTime::IsNight());
}

TEST_F(GameTimeTest, aFarEpochOffsetNeitherHangsNorOverflows)
{
    // Offering a daily selection makes the clock work out the absolute day, so that arithmetic
    // runs with the extreme year as well.
    world.hasDailySelection = true;
    // At 1e300 seconds, counting forward year by year would never end, and the year does not fit
    // 32 bits. It has to be computed directly and held at the largest int32.
    desc->epochOffset = 1e300;
    Start(1000.0);
    Frame(1000.0 + 2.5 * 86400.0);
    EXPECT_EQ(GameTime::Get()->GetYear(), std::numeric_limits<std::int32_t>::max());
    // The result is of no interest. The call runs the day arithmetic, where 360 times the largest
    // year would overflow a 32-bit integer.
    GameTime::GetAbsoluteDay();
}

TEST_F(GameTimeTest, calendarFollowsTheGameSeconds)
{
    // 129600 s is a day and a half: day index 1, which began at 86400, with half of it left.
    Start(129600.0);
    GameTime* clock = GameTime::Get();
    EXPECT_EQ(clock->GetYear(), 1000);
    EXPECT_EQ(clock->GetDayOfYear(), 1);
    EXPECT_EQ(clock->GetDayStart(), 86400.0);
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.5f);
    // Days are counted from year 0, so the base year contributes 360 · 1000 and the day of the
    // year adds 1.
    EXPECT_EQ(GameTime::GetAbsoluteDay(), 360 * 1000 + 1);
    EXPECT_FLOAT_EQ(GameTime::GetSecondsLeftInDay(), 43200.0f);

    // Exactly 360 whole days have passed, so the year turns to 1001 and the day index returns to
    // 0.
    Frame(360.0 * 86400.0 + 43200.0);
    EXPECT_EQ(clock->GetYear(), 1001);
    EXPECT_EQ(clock->GetDayOfYear(), 0);
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.5f);
}

TEST_F(GameTimeTest, aFrameJumpingSeveralDaysLandsInsideTheNewDay)
{
    Start(1000.0);
    // A single update has to step over several day boundaries. 1000 s plus 3.7 days is about 3.71
    // days, hence day 3 at 0.71.
    Frame(1000.0 + 3.7 * 86400.0);
    EXPECT_GE(GameTime::GetTimeOfDay(), 0.0f);
    EXPECT_LE(GameTime::GetTimeOfDay(), 1.0f);
    EXPECT_NEAR(GameTime::GetTimeOfDay(), std::fmod((1000.0 + 3.7 * 86400.0) / 86400.0, 1.0), 1e-4);
    EXPECT_EQ(GameTime::Get()->GetDayOfYear(), 3);
}

TEST_F(GameTimeTest, dilationMakesTheDayRunFaster)
{
    Start(0.0);
    // A new clock already reports a changed dilation, so the flag must be cleared before the next
    // check can prove anything.
    EXPECT_TRUE(GameTime::HasDilationChanged());
    GameTime::ClearDilationChanged();
    EXPECT_TRUE(GameTime::SetTemporalDilation(2.0f, true));
    EXPECT_TRUE(GameTime::HasDilationChanged());
    // 8640 s is a tenth of a day, which counts double at dilation 2: 0.2.
    Frame(8640.0);
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.2f);

    // The lower limit lies above zero, as 0.0002 is refused too. After each refusal the previous
    // dilation of 2 must still stand.
    for (float refused :
         {0.0002f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(GameTime::SetTemporalDilation(refused, true)) << refused;
        EXPECT_EQ(GameTime::GetTemporalDilation(), 2.0f);
    }
}

TEST_F(GameTimeTest, setTimeOfDayMovesTheClockBothWays)
{
    Start(0.75 * 86400.0);
    EXPECT_TRUE(GameTime::SetTimeOfDay(0.25f, true));
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.25f);
    // Going from 0.75 back to 0.25 is half a day, stored as an offset of -43200 s. The day index
    // stays 0 because the move does not cross midnight.
    EXPECT_FLOAT_EQ(GameTime::Get()->GetTimeOffset(), -43200.0f);
    EXPECT_EQ(GameTime::Get()->GetDayOfYear(), 0);
    EXPECT_TRUE(GameTime::SetTimeOfDay(0.75f, true));
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.75f);
    // Setting the time the clock already shows counts as refused, so false does not always mean a
    // bad argument.
    EXPECT_FALSE(GameTime::SetTimeOfDay(0.75f, true));
    EXPECT_FALSE(GameTime::SetTimeOfDay(std::numeric_limits<float>::quiet_NaN(), true));
}

TEST_F(GameTimeTest, backwardMoveUnderDilationLeavesANegativeTimeOfDay)
{
    Start(0.75 * 86400.0);
    ASSERT_TRUE(GameTime::SetTemporalDilation(2.0f, true));
    EXPECT_TRUE(GameTime::SetTimeOfDay(0.25f, true));
    // The half-day step back is itself run at dilation 2: 0.75 - 0.5 · 2 = -0.25. The result is
    // not wrapped into 0 to 1, so callers cannot rely on that range here.
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), -0.25f);
}

TEST_F(GameTimeTest, nonImmediateChangesGoThroughWorldPropertiesAndComeBack)
{
    Start(0.5 * 86400.0);
    // Drops the announcements made on creation, leaving the request as the sole entry.
    world.notices.clear();
    EXPECT_TRUE(GameTime::SetTimeOfDay(0.75f, false));
    ASSERT_EQ(world.notices.size(), 1u);
    EXPECT_EQ(world.notices[0].kind, 's');
    EXPECT_EQ(world.notices[0].value.id, GameTime::kPropertyTimeOffset);
    // A quarter of a day ahead is 21600 s. The clock still shows 0.5 afterwards, because a
    // non-immediate change is merely asked of the world.
    EXPECT_FLOAT_EQ(world.notices[0].value.floatValue, 21600.0f);
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.5f);

    // The test plays the world's part and returns the requested value. The time of day follows
    // with the next Update, whereas a dilation can be read back at once.
    GameTime::Get()->OnPropertyChanged({}, world.notices[0].value);
    GameTime::Update();
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.75f);

    GameTime::Get()->OnPropertyChanged({}, GameTimePropertyValue::Float(GameTime::kPropertyTemporalDilation, 3.0f));
    EXPECT_EQ(GameTime::GetTemporalDilation(), 3.0f);
    GameTime::Get()->OnPropertyRemoved(GameTimePropertyValue::Float(GameTime::kPropertyTemporalDilation, 3.0f));
    // Removing the property restores the neutral dilation of 1, not an earlier value.
    EXPECT_EQ(GameTime::GetTemporalDilation(), 1.0f);
    // A value of another type is ignored.
    GameTime::Get()->OnPropertyChanged({}, GameTimePropertyValue::Bool(GameTime::kPropertyTimeOffset, true));
    EXPECT_FLOAT_EQ(GameTime::Get()->GetTimeOffset(), 21600.0f);
}

TEST_F(GameTimeTest, aNonFiniteOffsetOrDilationFromTheWorldLeavesTheClockAsItWas)
{
    Start(0.0);
    // Values that differ from the defaults go in first, so a bad value that reset the clock would
    // be noticed as well as one that got stored.
    GameTime::Get()->OnPropertyChanged({}, GameTimePropertyValue::Float(GameTime::kPropertyTimeOffset, 8640.0f));
    GameTime::Get()->OnPropertyChanged({}, GameTimePropertyValue::Float(GameTime::kPropertyTemporalDilation, 2.0f));
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        GameTime::Get()->OnPropertyChanged({}, GameTimePropertyValue::Float(GameTime::kPropertyTimeOffset, bad));
        // Goes through OnPropertyAdded and not OnPropertyChanged, so both ways in are checked for
        // non-finite values.
        GameTime::Get()->OnPropertyAdded(GameTimePropertyValue::Float(GameTime::kPropertyTemporalDilation, bad));
        EXPECT_FLOAT_EQ(GameTime::Get()->GetTimeOffset(), 8640.0f) << bad;
        EXPECT_EQ(GameTime::GetTemporalDilation(), 2.0f) << bad;
    }
    // The offset's tenth of a day at twice the rate.
    Frame(0.0);
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.2f);
}

TEST_F(GameTimeTest, publishesItsPropertiesForItsLifetime)
{
    world.hasDailySelection = true;
    Start(0.5 * 86400.0);
    EXPECT_EQ(world.providers, 1);
    EXPECT_EQ(world.listeners, (std::vector<std::uint32_t>{495, 1740}));
    std::vector<std::uint32_t> added;
    for (const Notice& n : world.notices)
        if (n.kind == 'a') added.push_back(n.value.id);
    // The order of the announcements is part of what is checked, and removal below has to follow
    // the same order.
    EXPECT_EQ(added, (std::vector<std::uint32_t>{496, 565, 1666, 495, 1740}));
    GameTimePropertyValue selection;
    ASSERT_TRUE(GameTime::Get()->GetProperty(565, selection));
    EXPECT_EQ(selection.type, GameTimePropertyValue::kEnum);
    // Half a day in, the day of the year is 0, so the absolute day is 360 · 1000 and the world
    // adds its 100.
    EXPECT_EQ(selection.enumValue, 100u + 360u * 1000u);
    EXPECT_FALSE(GameTime::Get()->HasProperty(1667));

    world.notices.clear();
    // TearDown calls Destroy a second time, so it has to cope with there being no clock.
    GameTime::Destroy();
    std::vector<std::uint32_t> removed;
    for (const Notice& n : world.notices)
        if (n.kind == 'r') removed.push_back(n.value.id);
    EXPECT_EQ(removed, (std::vector<std::uint32_t>{496, 565, 1666, 495, 1740}));
    EXPECT_EQ(world.providers, 0);
    EXPECT_TRUE(world.listeners.empty());
}

TEST_F(GameTimeTest, timeOfDayIsAnnouncedInStepsAboveAThousandthAndNightOnItsChange)
{
    Start(0.2 * 86400.0);
    world.notices.clear();
    Frame(0.2 * 86400.0 + 50.0); // 0.00058 of a day: no announcement
    EXPECT_TRUE(world.ChangedIds().empty());
    // The step is measured from the last announced value, not from the previous frame. Two steps
    // of 0.00058 would each stay silent, but together they exceed 0.001.
    Frame(0.2 * 86400.0 + 100.0); // 0.00116 since the last announcement
    EXPECT_EQ(world.ChangedIds(), (std::vector<std::uint32_t>{1666}));
    world.notices.clear();
    Frame(0.3 * 86400.0); // crosses dawn (0.25)
    // The time of day is announced before night, so the night change sits at index 1, going from
    // true to false.
    EXPECT_EQ(world.ChangedIds(), (std::vector<std::uint32_t>{1666, 496}));
    EXPECT_TRUE(world.notices[1].oldValue.boolValue);
    EXPECT_FALSE(world.notices[1].value.boolValue);
    EXPECT_FALSE(GameTime::IsNight());
}

TEST_F(GameTimeTest, periodAndSeasonIndicesCountTheLeadingEntries)
{
    desc->periods.Add({0.4f, 501});
    desc->periods.Add({0.6f, 502});
    desc->seasons.Add({601, 5});
    desc->seasons.Add({602, 100});
    Start(0.3 * 86400.0 + 2.0 * 86400.0); // day 2, before the first season
    Frame(0.3 * 86400.0 + 2.0 * 86400.0 + 10.0);
    // Before the first entry the two indices differ: the period reads 0, while the season reads -1
    // for none.
    EXPECT_EQ(GameTime::Get()->GetPeriodIndex(), 0);
    EXPECT_EQ(GameTime::Get()->GetSeasonIndex(), -1);
    // At 0.65 both periods have begun, so the index is 1. On day 6 the season from day 5 has begun
    // and the one from day 100 has not, hence 0.
    Frame(0.65 * 86400.0 + 6.0 * 86400.0);
    EXPECT_EQ(GameTime::Get()->GetPeriodIndex(), 1);
    EXPECT_EQ(GameTime::Get()->GetSeasonIndex(), 0);
}

TEST_F(GameTimeTest, formatDateFillsTheDateAndTimeTexts)
{
    desc->periods.Add({0.0f, 501});
    desc->seasons.Add({601, 0});
    desc->eraToken = 77;
    // Noon of day index 4, so the one season and the one period, both starting at 0, are in
    // effect.
    Start(0.5 * 86400.0 + 4.0 * 86400.0);
    Frame(0.5 * 86400.0 + 4.0 * 86400.0 + 1.0);
    StringInfo date, timeText;
    ASSERT_TRUE(GameTime::FormatDate(date, timeText));
    EXPECT_EQ(date.GetToken(), GameTime::kDateToken);
    EXPECT_EQ(timeText.GetToken(), GameTime::kTimeToken);
    EXPECT_TRUE(timeText.FindVariable(GameTime::kVarPeriod) != nullptr);
    // The period belongs to the time text; year, era, season and day of season belong to the date
    // text.
    for (std::uint32_t hash : {GameTime::kVarYear, GameTime::kVarEra, GameTime::kVarDayOfSeason, GameTime::kVarSeason})
        EXPECT_TRUE(date.FindVariable(hash) != nullptr) << hash;
    // Day 4 of a season starting on day 0 is its fifth day.
    const auto intValue = [&](std::uint32_t hash) {
        // FindVariable returns a general variable, so the integer is reached by a cast. -1 stands
        // for a missing variable or one of another type, and neither expected number can be
        // mistaken for it.
        const auto* variable = dynamic_cast<const IntVariable*>(date.FindVariable(hash));
        return variable != nullptr ? variable->value : -1;
    };
    EXPECT_EQ(intValue(GameTime::kVarDayOfSeason), 5);
    EXPECT_EQ(intValue(GameTime::kVarYear), 1000);
}

TEST_F(GameTimeTest, formatDateLeavesMissingSeasonAndPeriodUnset)
{
    struct Case {
        bool withSeason; // a season that starts after the current day
        bool withPeriods;
    };
    for (const Case c : {Case{false, false}, Case{true, false}}) {
        desc->seasons.Clear();
        desc->periods.Clear();
        // Day 200 is far beyond the current day 4, so a season exists but none has begun. The date
        // must look the same as with no seasons at all.
        if (c.withSeason) desc->seasons.Add({601, 200});
        // The second pass creates a clock while the first one still exists, so creation must be
        // able to replace it.
        Start(0.5 * 86400.0 + 4.0 * 86400.0);
        StringInfo date, timeText;
        // Missing season or period does not make formatting fail: the variables are left out and
        // the year is still filled in. Only a missing clock gives false, as checked at the end.
        ASSERT_TRUE(GameTime::FormatDate(date, timeText));
        EXPECT_TRUE(date.FindVariable(GameTime::kVarYear) != nullptr);
        EXPECT_FALSE(date.FindVariable(GameTime::kVarDayOfSeason) != nullptr);
        EXPECT_FALSE(date.FindVariable(GameTime::kVarSeason) != nullptr);
        EXPECT_FALSE(timeText.FindVariable(GameTime::kVarPeriod) != nullptr);
    }
    GameTime::Destroy();
    StringInfo date, timeText;
    EXPECT_FALSE(GameTime::FormatDate(date, timeText));
}

TEST(GameTimeWindow, includesBothBoundsAndWrapsPastMidnight)
{
    struct Case {
        double time, start, end;
        bool inside;
    };
    // A start later than the end means the window runs over midnight, so 0.8 to 0.2 holds 0.9 and
    // 0.1 but not 0.5. If the time or a bound lies outside 0 to 1 the answer is false, even where
    // the time would fall between the bounds.
    const Case cases[] = {
        {0.9, 0.8, 0.2, true},    {0.1, 0.8, 0.2, true},    {0.5, 0.8, 0.2, false},   {0.5, 0.25, 0.75, true},
        {0.9, 0.25, 0.75, false}, {0.25, 0.25, 0.75, true}, {0.75, 0.25, 0.75, true}, {1.5, 0.0, 1.0, false},
        {0.5, -0.1, 1.0, false},  {0.5, 0.0, 1.1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTimeOfDayInWindow(c.time, c.start, c.end), c.inside) << c.time << " " << c.start << " " << c.end;
}

// Global because CaptureReply is a free function with nowhere else to keep state. Each use clears
// it first, or replies from an earlier test would remain.
std::vector<std::string> g_replies;
void CaptureReply(const RefString& text)
{
    g_replies.emplace_back(text.CStr());
}

GameTimeCommandArgs Args(std::initializer_list<const char*> words)
{
    GameTimeCommandArgs args;
    for (const char* w : words)
        args.Add(RefString(w));
    return args;
}

TEST_F(GameTimeTest, timeOfDayCommandChecksItsArgument)
{
    Start(0.5 * 86400.0);
    SetGameTimeReplyPrinter(&CaptureReply);
    struct Case {
        std::initializer_list<const char*> words;
        bool result;
        const char* reply;
    };
    // The cases share one clock and their order matters. Each accepted value differs from the time
    // then showing, since setting the same time again is refused. Both the upper bound 1 and text
    // that parses to NaN are covered.
    const Case cases[] = {
        {{"1"}, true, "GameTime.SetTimeOfDay time of day is now: \"1.000000\".\n"},
        {{"0.25"}, true, "GameTime.SetTimeOfDay time of day is now: \"0.250000\".\n"},
        {{"1.5"}, false, "GameTime.SetTimeOfDay expects a floating point number between 0 and 1, not: \"1.5\".\n"},
        {{"-0.1"}, false, "GameTime.SetTimeOfDay expects a floating point number between 0 and 1, not: \"-0.1\".\n"},
        {{"dusk"}, false, "GameTime.SetTimeOfDay expects a floating point number between 0 and 1, not: \"dusk\".\n"},
        {{"nan"}, false, "GameTime.SetTimeOfDay expects a floating point number between 0 and 1, not: \"nan\".\n"},
        {{"0.5", "0.6"}, false, "GameTime.SetTimeOfDay expects one argument.\n"},
        {{}, false, "GameTime.SetTimeOfDay expects one argument.\n"},
    };
    for (const Case& c : cases) {
        g_replies.clear();
        EXPECT_EQ(GameTimeSetTimeOfDayCommand(Args(c.words)), c.result) << c.reply;
        // Each call must answer exactly once, and the assertion also guards the index below.
        ASSERT_EQ(g_replies.size(), 1u);
        EXPECT_EQ(g_replies[0], c.reply);
    }
    // The last accepted case was 0.25, so none of the refused ones moved the clock.
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.25f);
}

TEST_F(GameTimeTest, commandsAnswerFalseWhenTheClockRefusesOrIsMissing)
{
    SetGameTimeReplyPrinter(&CaptureReply);
    g_replies.clear();
    // No clock has been started yet, so both commands must say so before anything else is judged.
    EXPECT_FALSE(GameTimeSetTimeOfDayCommand(Args({"0.25"})));
    EXPECT_FALSE(GameTimeSetTemporalDilationCommand(Args({"2"})));
    EXPECT_EQ(g_replies, (std::vector<std::string>{"GameTime.SetTimeOfDay: there is no game clock.\n",
                                                   "GameTime.SetTemporalDilation: there is no game clock.\n"}));

    Start(0.5 * 86400.0);
    g_replies.clear();
    EXPECT_TRUE(GameTimeSetTemporalDilationCommand(Args({"2"})));
    // Two kinds of refusal have different replies: 0.0001 is a valid number that the clock turns
    // down, while fast and 1e999, which overflows a double, are not accepted as numbers at all.
    EXPECT_FALSE(GameTimeSetTemporalDilationCommand(Args({"0.0001"})));
    EXPECT_FALSE(GameTimeSetTemporalDilationCommand(Args({"fast"})));
    EXPECT_FALSE(GameTimeSetTemporalDilationCommand(Args({"1e999"})));
    // Refused because the clock already stands at 0.5; the reply names both the requested and the
    // current time.
    EXPECT_FALSE(GameTimeSetTimeOfDayCommand(Args({"0.5"})));
    EXPECT_EQ(GameTime::GetTemporalDilation(), 2.0f);
    EXPECT_EQ(g_replies,
              (std::vector<std::string>{
                  "GameTime.SetTemporalDilation temporal dilation is now: \"2\".\n",
                  "GameTime.SetTemporalDilation refused the temporal dilation: \"0.0001\".\n",
                  "GameTime.SetTemporalDilation expects a floating point number, not: \"fast\".\n",
                  "GameTime.SetTemporalDilation expects a floating point number, not: \"1e999\".\n",
                  "GameTime.SetTimeOfDay refused the time of day: \"0.500000\" (it is already 0.500000).\n"}));
}

std::vector<std::string> g_registered;
// Matches the registration callback and joins the three texts with a bar, so one string comparison
// covers name, description and usage. The handler is ignored.
void CaptureRegistration(ConsoleCommandHandler, const RefString& name, const RefString& description,
                         const RefString& usage)
{
    g_registered.push_back(std::string(name.CStr()) + "|" + description.CStr() + "|" + usage.CStr());
}

TEST(GameTimeConsole, registersBothCommandsWithTheirTexts)
{
    g_registered.clear();
    // Registration has to work without a printer. The expected list also fixes the order, dilation
    // before time of day.
    RegisterGameTimeConsoleCommands(&CaptureRegistration, nullptr);
    EXPECT_EQ(g_registered,
              (std::vector<std::string>{
                  "GameTime.SetTemporalDilation|Can be used to speed up time|GameTime.SetTemporalDilation <data>",
                  "GameTime.SetTimeOfDay|Can be used to set the time of day|GameTime.SetTimeOfDay <data>"}));
}

} // namespace

namespace {

// The description found through the database: key 150 of DID map 15.
class GameTimeDatabaseTest : public ::testing::Test {
protected:
    static constexpr DID Master = 0x28000000, Sub15 = 0x2800000F, Desc = 0x35000001;

    // Builds the chain the clock follows to its description: the master map leads from 15 to
    // Sub15, and that map leads from 150 to Desc. The types are registered before anything is
    // loaded, and the description itself is left out so that a test can go without it.
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterGameTimeDescType();
        RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
        cache->SetMasterDIDMap(Master);
        dbtest::DIDMapContent master;
        master.dids1 = {{15, Sub15}};
        store.Put(Master, dbtest::WriteDIDMap(Master, master));
        dbtest::DIDMapContent sub;
        sub.dids1 = {{150, Desc}};
        store.Put(Sub15, dbtest::WriteDIDMap(Sub15, sub));
        FrameTimeSeconds.store(0.5 * 86400.0);
    }
    // The clock goes first because it uses a description loaded through the cache. Loaded objects
    // are then released before the type caches, and the cache itself goes last.
    void TearDown() override
    {
        GameTime::Destroy();
        FrameTimeSeconds.store(0.0);
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    // Stores a description as bytes under Desc, the same id MakeDesc gives its object. The object
    // is released afterwards, so Create has to read it back from the store.
    void PutDesc(float dayLength)
    {
        GameTimeDesc* desc = MakeDesc(dayLength);
        MemoryArchive writer;
        writer.InitForWrite();
        desc->Serialize(writer);
        const BufferSlice written = writer.GetWrittenSlice();
        store.Put(Desc, testsupport::Bytes(written.GetData(), written.GetData() + written.GetLength()));
        desc->Release();
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
};

TEST_F(GameTimeDatabaseTest, createLoadsTheMappedDescription)
{
    PutDesc(86400.0f);
    ASSERT_TRUE(GameTime::Create());
    EXPECT_EQ(GameTime::Get()->GetDesc().GetDID(), Desc);
    EXPECT_FLOAT_EQ(GameTime::GetTimeOfDay(), 0.5f);
}

TEST_F(GameTimeDatabaseTest, createRefusesAZeroDayLengthAndAMissingDescription)
{
    // Nothing has been stored under Desc yet, so the maps resolve to an id with no data behind it.
    // The second call finds data but meets a day length of zero.
    EXPECT_FALSE(GameTime::Create());
    PutDesc(0.0f);
    EXPECT_FALSE(GameTime::Create());
    EXPECT_EQ(GameTime::Get(), nullptr);
}

} // namespace
