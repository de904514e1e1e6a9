#include "core/perf/StatDumpTexts.h"

void FormatCounterTitle(const CounterDumpSource& counter, RefString& out)
{
    out.Format("Counter %s", counter.GetName());
}

void FormatTimerTitle(const TimerDumpSource& timer, RefString& out)
{
    out.Format("Timer %s", timer.GetName());
}

void FormatCounterDump(const CounterDumpSource& counter, RefString& out)
{
    const double scale = counter.GetScale();
    if (counter.GetKind() == CounterDumpSource::kKindRate)
        out.Format("Rate Counter %-45s: %6.2f/sec\n", counter.GetName(), static_cast<double>(counter.GetRate()));
    else if (scale != 1.0)
        out.Format("Counter %-45s: %7.2f\n", counter.GetName(), static_cast<double>(counter.GetCount()) * scale);
    else
        out.Format("Counter %-45s: %I64u\n", counter.GetName(), counter.GetCount());
    for (const StatDumpWindow& window : kStatDumpWindows)
        out.AppendFormat(" %s %.2f", window.label, counter.GetAverage(window.seconds) * scale);
    out.Append("\n");
}

void FormatTimerDump(const TimerDumpSource& timer, const TimerDumpOptions& options, RefString& out)
{
    out.Format("Timer %-50s: %4.2f ms (%4.2f ms incl)\n", timer.GetName(), timer.GetLastExclusive() * 1000.0,
               timer.GetLastInclusive() * 1000.0);
    if (options.exclusive && options.windows) {
        out.Append(" excl ");
        for (const StatDumpWindow& window : kStatDumpWindows)
            out.AppendFormat(" %s %.2f", window.label, timer.GetExclusiveAverage(window.seconds) * 1000.0);
        out.Append("\n");
    }
    if (options.inclusive && options.windows) {
        out.Append(" incl ");
        for (const StatDumpWindow& window : kStatDumpWindows)
            out.AppendFormat(" %s %.2f", window.label, timer.GetInclusiveAverage(window.seconds) * 1000.0);
        out.Append("\n");
    }
    const std::uint64_t calls = timer.GetCallCount();
    if (options.exclusive && options.counts) {
        const double total = timer.GetTotalExclusive();
        out.AppendFormat(" count excl (%I64u)", calls);
        out.AppendFormat("  time %lf", total);
        out.AppendFormat("  avg time %lf\n", calls != 0 ? total / static_cast<double>(calls) : 0.0);
    }
    if (options.inclusive && options.counts) {
        const double total = timer.GetTotalInclusive();
        out.AppendFormat(" count incl (%I64u)", calls);
        out.AppendFormat("  time %lf", total);
        out.AppendFormat("  avg time %lf\n", calls != 0 ? total / static_cast<double>(calls) : 0.0);
    }
}
