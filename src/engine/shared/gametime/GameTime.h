// GameTime: the client's in-game clock.
//
// One process-wide object turns the frame time into game seconds, a calendar (year, day
// of year, season) and a time of day in [0, 1], decides day and night, and publishes its
// state as five world properties (495 time offset, 496 night, 565 day selection, 1666 time
// of day, 1740 temporal dilation). Its calendar comes from a GameTimeDesc.
//
// Guarantees:
//   - Create refuses a description the clock cannot run on (day length not a positive
//     number, no days in a year) and logs its DID, so bad data never divides by zero or
//     spins the per-frame update;
//   - the per-frame calendar recomputation is bounded, so the time of day never stays
//     above 1 for long and the update never loops without end;
//   - FormatDate never reads a season or period that does not exist: the variables of a
//     missing season or period stay unset;
//   - every process-wide function answers its documented value while no clock exists.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"
#include "core/util/ConsoleCommandPort.h"
#include "engine/shared/gametime/GameTimeDesc.h"
#include "engine/shared/gametime/GameTimeWorld.h"

class StringInfo;

class GameTime {
public:
    static constexpr std::uint32_t kPropertyTimeOffset = 495;
    static constexpr std::uint32_t kPropertyNight = 496;
    static constexpr std::uint32_t kPropertyDaySelection = 565;
    static constexpr std::uint32_t kPropertyTimeOfDay = 1666;
    static constexpr std::uint32_t kPropertyTemporalDilation = 1740;

    // The description key of the mapped lookup (key 150, DID map 15, data type 2).
    static constexpr std::uint32_t kDescKey = 150;
    static constexpr std::uint32_t kDescMap = 15;

    // String table 3 and the tokens and variable name hashes of the date texts.
    static constexpr std::uint32_t kDateTable = 3;
    static constexpr std::uint32_t kDateToken = 117975207;
    static constexpr std::uint32_t kTimeToken = 118439991;
    static constexpr std::uint32_t kVarPeriod = 364053;
    static constexpr std::uint32_t kVarYear = 383330;
    static constexpr std::uint32_t kVarEra = 157778243;
    static constexpr std::uint32_t kVarDayOfSeason = 18537;
    static constexpr std::uint32_t kVarSeason = 91842622;

    // ---- Process-wide functions -----------------------------------------------------------

    // Looks the description up (key 150, DID map 15, data type 2) and creates the clock.
    static bool Create();
    // Creates the clock from a description (a reference is taken and released at
    // destruction). False, with the DID logged, when the description cannot drive a clock.
    static bool CreateFromDesc(GameTimeDesc* desc);
    static void Destroy();
    static GameTime* Get();
    // The calendar time (seconds since 1970, 32 bits) start-up took as the game-time
    // reference; 0 until it is set. It lives apart from the clock object, which the world
    // manager creates later.
    static void SetReference(std::uint32_t calendarTime);
    static std::uint32_t GetReference();
    static void Update();
    static bool SetTimeOfDay(float time, bool immediate);
    static bool SetTemporalDilation(float dilation, bool immediate);
    static float GetTimeOfDay();
    static float GetTemporalDilation();
    static bool HasDilationChanged();
    static void ClearDilationChanged();
    static bool IsNight();
    static float GetSecondsLeftInDay();
    static std::int32_t GetAbsoluteDay();
    static std::int32_t GetDayNumber();
    static bool FormatDate(StringInfo& date, StringInfo& timeText);

    // ---- PropertyProvider ---------------------------------------------------------------

    void ListProperties(Buffer<std::uint32_t>& ids) const;
    bool HasProperty(std::uint32_t id) const;
    bool GetProperty(std::uint32_t id, GameTimePropertyValue& out) const;

    // ---- PropertyObserver ---------------------------------------------------------------

    void OnPropertyAdded(const GameTimePropertyValue& value);
    void OnPropertyChanged(const GameTimePropertyValue& oldValue, const GameTimePropertyValue& newValue);
    void OnPropertyRemoved(const GameTimePropertyValue& value);

    // ---- State (for readers and tests) ---------------------------------------------------

    const GameTimeDesc& GetDesc() const { return *m_desc; }
    float GetTimeOfDayValue() const { return m_timeOfDay; }
    double GetDayStart() const { return m_dayStart; }
    std::int32_t GetYear() const { return m_year; }
    std::int32_t GetDayOfYear() const { return m_dayOfYear; }
    std::int32_t GetSeasonIndex() const { return m_seasonIndex; }
    std::int32_t GetPeriodIndex() const { return m_periodIndex; }
    double GetGameSeconds() const { return m_gameSeconds; }
    float GetTimeOffset() const { return m_timeOffset; }
    std::uint32_t GetDaySelection() const { return m_daySelection; }
    float GetLastPublishedTimeOfDay() const { return m_lastPublished; }

    GameTime(const GameTime&) = delete;
    GameTime& operator=(const GameTime&) = delete;

private:
    explicit GameTime(GameTimeDesc* desc);
    ~GameTime();

    bool NightTest(float timeOfDay) const;
    void Advance();
    void RecomputeCalendar();
    void UpdateFrame();
    bool SetTimeOfDayImpl(float time, bool immediate);
    bool SetTemporalDilationImpl(float dilation, bool immediate);
    void FormatDateImpl(StringInfo& date, StringInfo& timeText) const;
    void ApplyObserved(const GameTimePropertyValue& value);

    GameTimeDesc* m_desc;
    float m_timeOfDay = 0.0f;
    double m_dayStart = -1.0;
    std::int32_t m_year = 0;
    std::int32_t m_dayOfYear = 0;
    std::int32_t m_seasonIndex = 0;
    std::int32_t m_periodIndex = 0;
    double m_lastFrameTime = 0.0;
    double m_gameSeconds = 0.0;
    float m_dilation = 1.0f;
    float m_timeOffset = 0.0f;
    bool m_dilationChanged = true;
    std::uint32_t m_daySelection = 0;
    float m_lastPublished = 0.0f;
};

// Whether time lies in the window [start, end] of the day (both inclusive); a window with
// start > end runs past midnight. False unless all three lie in [0, 1].
bool IsTimeOfDayInWindow(double time, double start, double end);

// ---- Console commands ----------------------------------------------------------------------

using GameTimeCommandArgs = ConsoleCommandArgs;
using GameTimeCommandRegistrar = ConsoleCommandRegistrar;
using GameTimeReplyPrinter = ConsoleReplyPrinter;

// "GameTime.SetTemporalDilation <data>" and "GameTime.SetTimeOfDay <data>". Both act on the
// clock at once (immediate) and answer false, with a reply saying why, when the argument
// is bad, no clock exists or the clock refuses the value.
bool GameTimeSetTemporalDilationCommand(const GameTimeCommandArgs& args);
bool GameTimeSetTimeOfDayCommand(const GameTimeCommandArgs& args);
// The shell calls this at start-up with its console's RegisterCommand and Print; the
// printer is kept for the replies (null: replies are dropped).
void RegisterGameTimeConsoleCommands(GameTimeCommandRegistrar registrar, GameTimeReplyPrinter printer);
void SetGameTimeReplyPrinter(GameTimeReplyPrinter printer);
