/*
 * Runs the game clock: turns frame time into game seconds, and those into year, day, season,
 * period and time of day. Create builds the single instance from a stored description; each Update
 * then advances it and tells the installed world which values moved. The time offset and the
 * dilation steer the clock. They change at once through the immediate setters, or by a request to
 * the world whose outcome comes back through the property callbacks. The static functions work on
 * the instance and give neutral answers without one.
 */
#include "engine/shared/gametime/GameTime.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <limits>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace gametime_detail {

// Owned here: CreateFromDesc makes it and Destroy deletes it. It is still null while the
// constructor runs, so world code called from there gets no clock from Get.
GameTime* g_instance = nullptr;
// Independent of the instance: it keeps its value when the clock is destroyed or replaced.
std::uint32_t g_reference = 0;
GameTimeReplyPrinter g_printer = nullptr;

// Calendar passes per advance. One pass lands inside the new day; the bound only matters
// for descriptions whose arithmetic cannot settle.
constexpr int kMaxCalendarPasses = 4;

// One list drives the added and removed notices, ListProperties and HasProperty. An id entered
// here also needs a case in GetProperty, because the notices use the value without checking the
// result.
constexpr std::uint32_t kPublishedIds[] = {GameTime::kPropertyNight, GameTime::kPropertyDaySelection,
                                           GameTime::kPropertyTimeOfDay, GameTime::kPropertyTimeOffset,
                                           GameTime::kPropertyTemporalDilation};

// floor() results as 32-bit calendar numbers, saturating instead of overflowing.
std::int32_t SaturatingInt32(double value)
{
    // NaN is the one value unequal to itself. It and the out-of-range values must be caught before
    // the cast, which is undefined for them.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// days per year · year + day of year, wrapping at 32 bits as the stored day numbers do
// (a far epoch offset in data must not make the product undefined).
std::int32_t AbsoluteDayOf(std::int32_t daysPerYear, std::int32_t year, std::int32_t dayOfYear)
{
    // With 360 days a year, year 10 and day 5 give 3605. The 64-bit product cannot overflow, and
    // the step through unsigned does the wrapping.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int64_t{daysPerYear} * year + dayOfYear));
}

// Takes the place of a missing world, so the clock can call its world without null tests. Its
// refusal in PickDailySelection makes the day selection 0, and requests for a new offset or
// dilation have no effect.
class PassiveWorld final : public GameTimeWorld {
public:
    void RegisterProvider(GameTime&) override {}
    void UnregisterProvider(GameTime&) override {}
    void NotifyPropertyAdded(const GameTimePropertyValue&) override {}
    void NotifyPropertyChanged(const GameTimePropertyValue&, const GameTimePropertyValue&) override {}
    void NotifyPropertyRemoved(const GameTimePropertyValue&) override {}
    bool SetWorldProperty(const GameTimePropertyValue&) override { return false; }
    void AddListener(std::uint32_t, GameTime&) override {}
    void RemoveListener(std::uint32_t, GameTime&) override {}
    bool PickDailySelection(std::int32_t, std::uint32_t, std::uint32_t&) override { return false; }
};

PassiveWorld g_passiveWorld;
GameTimeWorld* g_world = &g_passiveWorld;

// The whole text is a number strtod reads without range error (the empty text counts as 0).
bool IsFloatText(const RefString& text, double& value)
{
    const char* begin = text.CStr();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old error would
    // otherwise count against this text.
    errno = 0;
    value = std::strtod(begin, &end);
    // Comparing with the full length rejects trailing characters: for "0.5x" the end stops before
    // the x. Texts such as "nan" and "inf" do pass, so callers have to test the value itself.
    return end == begin + text.Length() && errno != ERANGE;
}

void Reply(const char* format, ...)
{
    // Without a printer the reply is dropped before any formatting is done.
    if (g_printer == nullptr) return;
    va_list args;
    va_start(args, format);
    RefString text;
    text.FormatV(format, args);
    va_end(args);
    g_printer(text);
}

} // namespace gametime_detail

using namespace gametime_detail;

void SetGameTimeWorld(GameTimeWorld* world)
{
    // Null brings back the passive world, so g_world stays valid to dereference. A clock that
    // already runs is not registered again with the new world.
    g_world = world != nullptr ? world : &g_passiveWorld;
}

GameTimeWorld& GetGameTimeWorld()
{
    return *g_world;
}

// ---- Construction ----------------------------------------------------------------------------

GameTime::GameTime(GameTimeDesc* desc) : m_desc(desc)
{
    // The clock's own reference, held until the last line of the destructor, since the calendar
    // functions read the description throughout.
    m_desc->AddRef();
    // Has to come before Advance, which measures the time of day from the day start computed here.
    RecomputeCalendar();
    Advance();
    GameTimeWorld& world = GetGameTimeWorld();
    world.RegisterProvider(*this);
    // The notices below carry this time, so it is the base from which UpdateFrame measures the
    // next reportable change.
    m_lastPublished = m_timeOfDay;
    for (std::uint32_t id : kPublishedIds) {
        GameTimePropertyValue value;
        GetProperty(id, value);
        world.NotifyPropertyAdded(value);
    }
    // These two inputs can be changed from outside; their notices arrive in the OnProperty
    // functions and end up in the clock's fields.
    world.AddListener(kPropertyTimeOffset, *this);
    world.AddListener(kPropertyTemporalDilation, *this);
}

GameTime::~GameTime()
{
    GameTimeWorld& world = GetGameTimeWorld();
    // The notices carry the last values, so they must go out before the fields are reset below and
    // before the description is released, which the night test needs.
    for (std::uint32_t id : kPublishedIds) {
        GameTimePropertyValue value;
        GetProperty(id, value);
        world.NotifyPropertyRemoved(value);
    }
    world.RemoveListener(kPropertyTimeOffset, *this);
    world.RemoveListener(kPropertyTemporalDilation, *this);
    world.UnregisterProvider(*this);
    m_timeOfDay = 0.0f;
    m_dayStart = -1.0;
    m_lastFrameTime = 0.0;
    m_gameSeconds = 0.0;
    m_dilation = 1.0f;
    m_dilationChanged = true;
    m_timeOffset = 0.0f;
    m_daySelection = 0;
    m_desc->Release();
}

bool GameTime::Create()
{
    DBObject* object = GetMappedDBObject(kDescKey, kDescMap, GameTimeDesc::kDataType);
    if (object == nullptr) return false;
    // The type cache of data type 2 only ever makes GameTimeDesc objects.
    auto* desc = static_cast<GameTimeDesc*>(object);
    const bool created = CreateFromDesc(desc);
    // Gives back the reference from the lookup; a created clock has taken its own by now.
    desc->Release();
    return created;
}

// The caller must hold a reference of its own: if the running clock uses the same description,
// Destroy releases that clock's reference before the new clock takes one. A null or refused
// description returns early and leaves the running clock in place.
bool GameTime::CreateFromDesc(GameTimeDesc* desc)
{
    if (desc == nullptr) return false;
    if (!desc->IsUsableCalendar()) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault,
                         "GameTime: refusing game-time description 0x%08X (day length %f, days per year %d)",
                         desc->GetDID(), static_cast<double>(desc->dayLength), desc->daysPerYear);
        return false;
    }
    // The old clock goes first, so its withdrawal notices cannot cancel the new one's.
    Destroy();
    g_instance = new GameTime(desc);
    return true;
}

void GameTime::Destroy()
{
    GameTime* instance = g_instance;
    if (instance == nullptr) return;
    // g_instance is still set during the delete, so world code called from the destructor can
    // reach the old clock through Get.
    delete instance;
    if (g_instance == instance) g_instance = nullptr;
}

void GameTime::SetReference(std::uint32_t calendarTime)
{
    gametime_detail::g_reference = calendarTime;
}

std::uint32_t GameTime::GetReference()
{
    return gametime_detail::g_reference;
}

GameTime* GameTime::Get()
{
    return g_instance;
}

// ---- Calendar --------------------------------------------------------------------------------

bool GameTime::NightTest(float timeOfDay) const
{
    // Night lies around midnight, hence the "or". With dawn 0.25 and dusk 0.75, 0.1 and 0.75 are
    // night, while 0.25 is already day.
    return timeOfDay < m_desc->dawn || timeOfDay >= m_desc->dusk;
}

void GameTime::Advance()
{
    for (int pass = 0;; ++pass) {
        const double now = FrameTimeSeconds.load(std::memory_order_relaxed) + m_timeOffset;
        // The dilation scales just the time since the last call, so a new rate does not change
        // time already counted. A changed offset shows up here as a jump in now: 500 more seconds
        // of offset add 500 game seconds at dilation 1.
        m_gameSeconds += (now - m_lastFrameTime) * m_dilation;
        m_lastFrameTime = now;
        // The subtraction is done in double before the cast; game seconds grow large, and a float
        // would lose the fine steps within a day.
        const float fraction = static_cast<float>(m_gameSeconds - m_dayStart) / m_desc->dayLength;
        // A fraction of exactly 1 still belongs to the old day. Above it the calendar moves the
        // day start and the loop computes the fraction again; as the last frame time is already
        // stored, the repeat does not add the same time twice.
        if (fraction > 1.0f && pass < kMaxCalendarPasses) {
            RecomputeCalendar();
            continue;
        }
        m_timeOfDay = fraction;
        return;
    }
}

void GameTime::RecomputeCalendar()
{
    const GameTimeDesc& desc = *m_desc;
    // Worked example: day length 100, 10 days a year, base year 5, no epoch offset and 2350 game
    // seconds. The year length is 1000, so k = 2 and the year is 7; 350 seconds into the year is
    // day 3, and the day start becomes 2350 - (350 - 300) = 2300.
    const double total = desc.epochOffset + m_gameSeconds;
    const double dayLength = desc.dayLength;
    const double yearLength = static_cast<double>(desc.daysPerYear) * dayLength;
    // floor, not truncation, so that a negative total still lands inside a year: -50 gives k = -1
    // and 950 seconds into the year before.
    const double k = std::floor(total / yearLength);
    m_year = SaturatingInt32(static_cast<double>(desc.baseYear) + k);
    const double intoYear = total - k * yearLength;
    m_dayOfYear = SaturatingInt32(std::floor(intoYear / dayLength));

    // Counts the seasons that have begun, which needs them sorted by start day. With starts 0, 3
    // and 6, day 4 counts two and gives index 1. A day before the first start gives -1, which
    // FormatDateImpl takes as no season.
    std::int32_t leading = 0;
    for (std::uint32_t i = 0; i < desc.seasons.Count(); ++i) {
        if (desc.seasons[i].startDay > m_dayOfYear) break;
        ++leading;
    }
    m_seasonIndex = desc.seasons.Count() == 0 ? 0 : leading - 1;
    // Counted in game seconds, without the epoch offset, because Advance subtracts it from
    // m_gameSeconds.
    m_dayStart = m_gameSeconds - (intoYear - dayLength * m_dayOfYear);

    std::uint32_t selection = 0;
    const std::int32_t absoluteDay = AbsoluteDayOf(desc.daysPerYear, m_year, m_dayOfYear);
    // The world gets the absolute day and the current selection; when it declines, the selection
    // is 0.
    if (!GetGameTimeWorld().PickDailySelection(absoluteDay, m_daySelection, selection)) selection = 0;
    if (selection != m_daySelection) {
        const std::uint32_t old = m_daySelection;
        // Stored before the notice, so a handler that asks the clock sees the new selection.
        m_daySelection = selection;
        GetGameTimeWorld().NotifyPropertyChanged(GameTimePropertyValue::Enum(kPropertyDaySelection, old),
                                                 GameTimePropertyValue::Enum(kPropertyDaySelection, selection));
    }
}

void GameTime::UpdateFrame()
{
    // Taken before Advance, as the night state is derived from the time of day and not stored.
    const bool nightBefore = NightTest(m_timeOfDay);
    const float oldTime = m_timeOfDay;
    Advance();
    const bool nightAfter = NightTest(m_timeOfDay);
    if (m_timeOfDay != oldTime) {
        const auto& periods = m_desc->periods;
        if (periods.Count() != 0) {
            // Finds the last period that has begun; the periods must be sorted by start. Unlike
            // the seasons, a time before the first start falls to period 0: with starts 0.2 and
            // 0.5, time 0.1 gives 0 and time 0.6 gives 1.
            std::int32_t leading = 0;
            for (std::uint32_t i = 0; i < periods.Count(); ++i) {
                if (periods[i].start > m_timeOfDay) break;
                ++leading;
            }
            m_periodIndex = leading > 0 ? leading - 1 : 0;
        }
        // Measured against the last published time, not the last frame, so small steps add up: at
        // 0.0004 a frame the third frame sends the notice.
        if (std::fabs(m_timeOfDay - m_lastPublished) > 0.001f) {
            GetGameTimeWorld().NotifyPropertyChanged(GameTimePropertyValue::Float(kPropertyTimeOfDay, m_lastPublished),
                                                     GameTimePropertyValue::Float(kPropertyTimeOfDay, m_timeOfDay));
            m_lastPublished = m_timeOfDay;
        }
    }
    // Not tied to the 0.001 threshold: the change of night is reported in the very update that
    // crosses dawn or dusk.
    if (nightAfter != nightBefore) {
        GetGameTimeWorld().NotifyPropertyChanged(GameTimePropertyValue::Bool(kPropertyNight, nightBefore),
                                                 GameTimePropertyValue::Bool(kPropertyNight, nightAfter));
    }
}

bool GameTime::SetTimeOfDayImpl(float time, bool immediate)
{
    // A non-finite time would poison the game seconds for the rest of the session.
    if (!std::isfinite(time)) return false;
    const float diff = time - m_timeOfDay;
    // Close enough to count as the same time, so nothing changes and the caller gets false.
    if (std::fabs(diff) <= 1e-6f) return false;
    // The clock is moved through its offset. With a day length of 1000 and dilation 1, going from
    // 0.25 to 0.75 adds 500 seconds to the offset, and the next Advance turns them into half a
    // day.
    const float newOffset = diff * m_desc->dayLength + m_timeOffset;
    if (immediate) {
        m_timeOffset = newOffset;
        UpdateFrame();
    } else if (newOffset != m_timeOffset) {
        // The clock's own offset stays as it is until the world reports the new one through the
        // property callbacks, so true here means asked for, not applied.
        GetGameTimeWorld().SetWorldProperty(GameTimePropertyValue::Float(kPropertyTimeOffset, newOffset));
    }
    return true;
}

bool GameTime::SetTemporalDilationImpl(float dilation, bool immediate)
{
    // NaN passes a plain "<= 0.0002" test, and infinity would blow the calendar up.
    if (!(dilation > 0.0002f) || !std::isfinite(dilation)) return false;
    if (immediate) {
        // The flag is raised even when the new rate equals the old one.
        m_dilationChanged = true;
        m_dilation = dilation;
    } else if (dilation != m_dilation) {
        GetGameTimeWorld().SetWorldProperty(GameTimePropertyValue::Float(kPropertyTemporalDilation, dilation));
    }
    return true;
}

void GameTime::FormatDateImpl(StringInfo& date, StringInfo& timeText) const
{
    const GameTimeDesc& desc = *m_desc;
    date.SetTokenAndTable(kDateToken, kDateTable);
    timeText.SetTokenAndTable(kTimeToken, kDateTable);
    // The index is checked against the description because it can lie outside an empty list; the
    // period variable is then left out of the text.
    if (m_periodIndex >= 0 && static_cast<std::uint32_t>(m_periodIndex) < desc.periods.Count()) {
        StringInfo period;
        period.SetTokenAndTable(static_cast<std::uint32_t>(desc.periods[m_periodIndex].nameToken), kDateTable);
        timeText.SetVariableStringInfo(kVarPeriod, period);
    }
    date.SetIntVariable(kVarYear, m_year);
    StringInfo era;
    era.SetTokenAndTable(static_cast<std::uint32_t>(desc.eraToken), kDateTable);
    date.SetVariableStringInfo(kVarEra, era);
    if (m_seasonIndex >= 0 && static_cast<std::uint32_t>(m_seasonIndex) < desc.seasons.Count()) {
        const GameTimeDesc::Season& season = desc.seasons[m_seasonIndex];
        // Counts from 1: day 12 in a season starting on day 10 is the third day. The 64-bit sum
        // cannot overflow at the saturated ends of the day number.
        date.SetIntVariable(kVarDayOfSeason, std::int64_t{m_dayOfYear} - season.startDay + 1);
        StringInfo name;
        name.SetTokenAndTable(static_cast<std::uint32_t>(season.nameToken), kDateTable);
        date.SetVariableStringInfo(kVarSeason, name);
    }
}

// ---- Process-wide functions ------------------------------------------------------------------

void GameTime::Update()
{
    // The clock works from the stored frame time, so a second call with the same frame time and
    // offset adds nothing.
    if (g_instance != nullptr) g_instance->UpdateFrame();
}

bool GameTime::SetTimeOfDay(float time, bool immediate)
{
    return g_instance != nullptr && g_instance->SetTimeOfDayImpl(time, immediate);
}

bool GameTime::SetTemporalDilation(float dilation, bool immediate)
{
    return g_instance != nullptr && g_instance->SetTemporalDilationImpl(dilation, immediate);
}

float GameTime::GetTimeOfDay()
{
    return g_instance != nullptr ? g_instance->m_timeOfDay : 0.0f;
}

float GameTime::GetTemporalDilation()
{
    return g_instance != nullptr ? g_instance->m_dilation : 1.0f;
}

bool GameTime::HasDilationChanged()
{
    // The flag stays up until ClearDilationChanged. There is one flag for the whole process, so a
    // reader that clears it hides the change from later readers.
    return g_instance != nullptr && g_instance->m_dilationChanged;
}

void GameTime::ClearDilationChanged()
{
    if (g_instance != nullptr) g_instance->m_dilationChanged = false;
}

bool GameTime::IsNight()
{
    return g_instance != nullptr && g_instance->NightTest(g_instance->m_timeOfDay);
}

float GameTime::GetSecondsLeftInDay()
{
    if (g_instance == nullptr) return -1.0f;
    // In game seconds: at time 0.75 with a day length of 1000 the answer is 250, which at dilation
    // 2 passes in 125 seconds of frame time. -1 marks a missing clock.
    return (1.0f - g_instance->m_timeOfDay) * g_instance->m_desc->dayLength;
}

std::int32_t GameTime::GetAbsoluteDay()
{
    if (g_instance == nullptr) return 0;
    return AbsoluteDayOf(g_instance->m_desc->daysPerYear, g_instance->m_year, g_instance->m_dayOfYear);
}

std::int32_t GameTime::GetDayNumber()
{
    return GetAbsoluteDay();
}

bool GameTime::FormatDate(StringInfo& date, StringInfo& timeText)
{
    if (g_instance == nullptr) return false;
    g_instance->FormatDateImpl(date, timeText);
    return true;
}

// ---- Properties ------------------------------------------------------------------------------

void GameTime::ListProperties(Buffer<std::uint32_t>& ids) const
{
    for (std::uint32_t id : kPublishedIds)
        ids.Add(id);
}

bool GameTime::HasProperty(std::uint32_t id) const
{
    for (std::uint32_t published : kPublishedIds)
        if (published == id) return true;
    return false;
}

// For an unknown id the answer is false and out is left untouched. Night is worked out from the
// current time of day on each call.
bool GameTime::GetProperty(std::uint32_t id, GameTimePropertyValue& out) const
{
    switch (id) {
    case kPropertyTimeOffset: out = GameTimePropertyValue::Float(id, m_timeOffset); return true;
    case kPropertyTimeOfDay: out = GameTimePropertyValue::Float(id, m_timeOfDay); return true;
    case kPropertyTemporalDilation: out = GameTimePropertyValue::Float(id, m_dilation); return true;
    case kPropertyNight: out = GameTimePropertyValue::Bool(id, NightTest(m_timeOfDay)); return true;
    case kPropertyDaySelection: out = GameTimePropertyValue::Enum(id, m_daySelection); return true;
    default: return false;
    }
}

// Takes over a value reported by the world. It only stores it: a new offset or rate takes effect
// at the next Advance, and UpdateFrame then sends the resulting notices.
void GameTime::ApplyObserved(const GameTimePropertyValue& value)
{
    if (value.type != GameTimePropertyValue::kFloat) return;
    // The server sets these: a non-finite offset or rate would poison the game seconds, and with
    // them the time of day and every timer that reads them, for the rest of the session.
    if (!std::isfinite(value.floatValue)) return;
    if (value.id == kPropertyTimeOffset) {
        m_timeOffset = value.floatValue;
    } else if (value.id == kPropertyTemporalDilation) {
        m_dilation = value.floatValue;
        m_dilationChanged = true;
    }
}

void GameTime::OnPropertyAdded(const GameTimePropertyValue& value)
{
    ApplyObserved(value);
}

void GameTime::OnPropertyChanged(const GameTimePropertyValue&, const GameTimePropertyValue& newValue)
{
    ApplyObserved(newValue);
}

// A removed property falls back to its neutral value: no offset, normal speed. The type and number
// carried by the notice do not matter.
void GameTime::OnPropertyRemoved(const GameTimePropertyValue& value)
{
    if (value.id == kPropertyTimeOffset) {
        m_timeOffset = 0.0f;
    } else if (value.id == kPropertyTemporalDilation) {
        m_dilation = 1.0f;
        m_dilationChanged = true;
    }
}

bool IsTimeOfDayInWindow(double time, double start, double end)
{
    const auto inDay = [](double v) { return v >= 0.0 && v <= 1.0; };
    // NaN fails both comparisons and is rejected here with the values outside 0 to 1.
    if (!inDay(time) || !inDay(start) || !inDay(end)) return false;
    // A window across midnight is unrolled past 1. From 0.9 to 0.1 the end becomes 1.1: time 0.05
    // turns into 1.05 and is inside, 0.5 turns into 1.5 and is outside. Both ends belong to the
    // window.
    if (start > end) {
        end += 1.0;
        if (time < start) time += 1.0;
    }
    return start <= time && time <= end;
}

// ---- Console commands ------------------------------------------------------------------------

bool GameTimeSetTemporalDilationCommand(const GameTimeCommandArgs& args)
{
    if (args.Count() != 1) {
        Reply("GameTime.SetTemporalDilation expects one argument.\n");
        return false;
    }
    double value = 0.0;
    if (!IsFloatText(args[0], value)) {
        Reply("GameTime.SetTemporalDilation expects a floating point number, not: \"%s\".\n", args[0].CStr());
        return false;
    }
    // Tested separately because the setter answers false both for a missing clock and for a
    // refused value, and the replies differ.
    if (GameTime::Get() == nullptr) {
        Reply("GameTime.SetTemporalDilation: there is no game clock.\n");
        return false;
    }
    // Passes immediate as true, so the rate changes in this clock without a request to the world.
    // Texts such as "nan", "inf" or "0" get past the number test and are refused here.
    if (!GameTime::SetTemporalDilation(static_cast<float>(value), true)) {
        Reply("GameTime.SetTemporalDilation refused the temporal dilation: \"%s\".\n", args[0].CStr());
        return false;
    }
    Reply("GameTime.SetTemporalDilation temporal dilation is now: \"%s\".\n", args[0].CStr());
    return true;
}

bool GameTimeSetTimeOfDayCommand(const GameTimeCommandArgs& args)
{
    if (args.Count() != 1) {
        Reply("GameTime.SetTimeOfDay expects one argument.\n");
        return false;
    }
    double value = 0.0;
    // Written so that NaN fails the range test too.
    if (!IsFloatText(args[0], value) || !(value >= 0.0 && value <= 1.0)) {
        Reply("GameTime.SetTimeOfDay expects a floating point number between 0 and 1, not: \"%s\".\n", args[0].CStr());
        return false;
    }
    if (GameTime::Get() == nullptr) {
        Reply("GameTime.SetTimeOfDay: there is no game clock.\n");
        return false;
    }
    const auto time = static_cast<float>(value);
    // The value is finite and in range by now and a clock exists, so the refusal left is a time
    // within 1e-6 of the current one, as the reply says.
    if (!GameTime::SetTimeOfDay(time, true)) {
        Reply("GameTime.SetTimeOfDay refused the time of day: \"%f\" (it is already %f).\n", static_cast<double>(time),
              static_cast<double>(GameTime::GetTimeOfDay()));
        return false;
    }
    Reply("GameTime.SetTimeOfDay time of day is now: \"%f\".\n", static_cast<double>(time));
    return true;
}

void SetGameTimeReplyPrinter(GameTimeReplyPrinter printer)
{
    g_printer = printer;
}

void RegisterGameTimeConsoleCommands(GameTimeCommandRegistrar registrar, GameTimeReplyPrinter printer)
{
    // Stored before the registrar test, so the printer is replaced even when no command gets
    // registered.
    g_printer = printer;
    if (registrar == nullptr) return;
    registrar(&GameTimeSetTemporalDilationCommand, RefString("GameTime.SetTemporalDilation"),
              RefString("Can be used to speed up time"), RefString("GameTime.SetTemporalDilation <data>"));
    registrar(&GameTimeSetTimeOfDayCommand, RefString("GameTime.SetTimeOfDay"),
              RefString("Can be used to set the time of day"), RefString("GameTime.SetTimeOfDay <data>"));
}
