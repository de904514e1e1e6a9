// The title and dump texts of the client's named performance counters and named timers,
// used by the statistics listings.
//
// The counters and timers themselves (registration, sampling, histories) belong to the core
// and the shell; these functions only read them through the two small views below, so any
// counter or timer that can answer them can be listed.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

// What a counter dump reads of a named counter.
class CounterDumpSource {
public:
    static constexpr std::int32_t kKindRate = 2;

    virtual const char* GetName() const = 0;
    virtual std::int32_t GetKind() const = 0;
    virtual double GetScale() const = 0;
    // Rate counters only.
    virtual float GetRate() const = 0;
    virtual std::uint64_t GetCount() const = 0;
    // The average of the samples of the last `seconds` seconds.
    virtual double GetAverage(double seconds) const = 0;

protected:
    ~CounterDumpSource() = default;
};

// What a timer dump reads of a named timer (times in seconds).
class TimerDumpSource {
public:
    virtual const char* GetName() const = 0;
    virtual double GetLastInclusive() const = 0;
    virtual double GetLastExclusive() const = 0;
    virtual double GetInclusiveAverage(double seconds) const = 0;
    virtual double GetExclusiveAverage(double seconds) const = 0;
    virtual std::uint64_t GetCallCount() const = 0;
    virtual double GetTotalInclusive() const = 0;
    virtual double GetTotalExclusive() const = 0;

protected:
    ~TimerDumpSource() = default;
};

struct TimerDumpOptions {
    bool exclusive = false;
    bool inclusive = false;
    bool windows = false;
    bool counts = false;
};

// The averaging windows of the dumps, in order: 10 s, 30 s, 3 min, 15 min, 1 h.
struct StatDumpWindow {
    double seconds;
    const char* label;
};
inline constexpr StatDumpWindow kStatDumpWindows[] = {
    {10.0, "10s"}, {30.0, "30s"}, {180.0, "3m"}, {900.0, "15m"}, {3600.0, "1h"}};

// "Counter <name>" and "Timer <name>".
void FormatCounterTitle(const CounterDumpSource& counter, RefString& out);
void FormatTimerTitle(const TimerDumpSource& timer, RefString& out);
// The value line, then a line of the five window averages (times the scale).
void FormatCounterDump(const CounterDumpSource& counter, RefString& out);
// The last times, then per option the window averages and the call counts.
void FormatTimerDump(const TimerDumpSource& timer, const TimerDumpOptions& options, RefString& out);
