/*
 * Turns the ticks gathered in a timer's fields into frame times, smoothed rates, once-a-second
 * histories and published microsecond figures. Update does this in two stages: each call moves the
 * current ticks into running totals, and a call that is not skipped converts those totals to
 * seconds and rates. The measured state sits in m_fields, so Serialize can work on a copy and the
 * dump view can read it through one reference; the reference count and the statistics stay outside
 * it.
 */
#include "core/perf/PerfTimer.h"

#include <cmath>
#include <new>
#include <utility>

#include "core/object/ClassFactory.h"
#include "core/perf/PerfCounter.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/stat/StatObject.h"
#include "platform/base/NumberConversion.h"

namespace perf_timer_detail {

// The published figure, range-checked before the conversion to an integer.
std::uint64_t MicrosecondsPerSecond(double perSecond)
{
    // A timer busy for 0.0025 seconds of each second is published as 2500.
    return ClampToInteger<std::uint64_t>(perSecond * 1000000.0);
}

} // namespace perf_timer_detail

using perf_timer_detail::MicrosecondsPerSecond;

PerfTimer::PerfTimer()
{
    // Both stamps come from one clock reading, so a new timer starts with no time between them.
    m_fields.startTicks = m_fields.stampTicks = ReadHighResolutionCounter();
}

PerfTimer::~PerfTimer()
{
    if (m_inclusiveStat != nullptr) m_inclusiveStat->Release();
    if (m_exclusiveStat != nullptr) m_exclusiveStat->Release();
}

HRESULT PerfTimer::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t PerfTimer::Release()
{
    // Kept in a local because the member is gone once the timer has deleted itself.
    const std::int32_t count = --m_refCount;
    if (count == 0) delete this;
    return static_cast<std::uint32_t>(count);
}

void PerfTimer::Serialize(Archive& archive)
{
    // Starts from the present fields, so those the record does not carry, such as publishFlags,
    // survive when the copy is moved back.
    Fields f = m_fields;
    archive.SerializeString(f.name);
    archive.SerializeString(f.description);
    archive.SerializeString(f.text3);
    archive.SerializeString(f.statName);
    if (std::uint8_t* p = archive.GetBytes(1)) {
        if (archive.IsWriting())
            *p = static_cast<std::uint8_t>(f.type);
        else
            f.type = *p;
    }
    // The order of the pointers in these lists is the stored order; moving one changes the format.
    for (std::uint64_t* word : {&f.startTicks, &f.stampTicks, &f.inclusiveTicks, &f.exclusiveTicks,
                                &f.inclusiveTicksTotal, &f.exclusiveTicksTotal})
        SerializeUInt64Field(archive, *word);
    for (double* value : {&f.frameInclusive, &f.frameExclusive, &f.inclusiveSeconds, &f.exclusiveSeconds})
        SerializeDoubleField(archive, *value);
    archive.SerializeUInt32(f.callCount);
    archive.SerializeUInt32(f.lastCallCount);
    archive.SerializeUInt32(f.thirdCount);
    for (double* value : {&f.lastTime, &f.inclusivePerSecond, &f.exclusivePerSecond})
        SerializeDoubleField(archive, *value);
    f.inclusiveHistory.Serialize(archive);
    f.exclusiveHistory.Serialize(archive);
    for (double* value : {&f.carry, &f.previousInclusive, &f.previousExclusive}) SerializeDoubleField(archive, *value);
    SerializeUInt64Field(archive, f.word);
    SerializeDoubleField(archive, f.grandInclusive);
    SerializeDoubleField(archive, f.grandExclusive);
    // Update keeps the carry, the part of a second not yet sampled, in [0, 1); a stored one
    // outside it would be taken for that many whole seconds of samples.
    if (archive.IsReading() && !archive.IsInError() && !(f.carry >= 0.0 && f.carry < 1.0)) archive.SetError(E_FAIL);
    // Nothing reaches the timer unless the whole record was read and accepted. The carry test is
    // written negated so that a NaN is refused too.
    if (archive.IsReading() && !archive.IsInError()) m_fields = std::move(f);
}

void PerfTimer::PublishStatistics()
{
    // Bit 0 asks for the inclusive statistic and bit 1 for the exclusive one, so a value of 3
    // publishes both. One that exists already is kept, while one whose allocation failed is tried
    // again on the next call.
    if ((m_fields.publishFlags & 1) != 0 && m_inclusiveStat == nullptr) {
        // The suffix goes onto a copy, so the timer's own name stays as it is.
        RefString name = m_fields.name;
        name.AppendFormat("(I)");
        m_inclusiveStat = new (std::nothrow)
            StatCounter(0, RefWString::FromAnsi(name.CStr()), RefWString::FromAnsi(m_fields.statName.CStr()));
    }
    if ((m_fields.publishFlags & 2) != 0 && m_exclusiveStat == nullptr) {
        RefString name = m_fields.name;
        name.AppendFormat("(E)");
        m_exclusiveStat = new (std::nothrow)
            StatCounter(0, RefWString::FromAnsi(name.CStr()), RefWString::FromAnsi(m_fields.statName.CStr()));
    }
}

void PerfTimer::Update(bool skip, double now)
{
    Fields& f = m_fields;
    const double secondsPerTick = 1.0 / static_cast<double>(HighResolutionFrequency());
    f.frameInclusive = secondsPerTick * static_cast<double>(f.inclusiveTicks);
    f.frameExclusive = secondsPerTick * static_cast<double>(f.exclusiveTicks);
    // The totals grow even on a skipped update, so the time of skipped frames is counted by the
    // next one that is not skipped.
    f.inclusiveTicksTotal += f.inclusiveTicks;
    f.exclusiveTicksTotal += f.exclusiveTicks;
    f.inclusiveTicks = 0;
    f.exclusiveTicks = 0;
    // The finished frame's calls are set aside before the counter restarts; the dump reads this
    // copy.
    f.lastCallCount = f.callCount;
    f.callCount = 0;
    if (skip) return;

    f.inclusiveSeconds = secondsPerTick * static_cast<double>(f.inclusiveTicksTotal);
    f.exclusiveSeconds = secondsPerTick * static_cast<double>(f.exclusiveTicksTotal);
    f.inclusiveTicksTotal = 0;
    f.exclusiveTicksTotal = 0;
    // Added before the smoothing below changes these seconds, so the grand totals hold the
    // measured time itself.
    f.grandInclusive += f.inclusiveSeconds;
    f.grandExclusive += f.exclusiveSeconds;

    const double elapsed = now - f.lastTime;
    // The first update, or one after a gap of more than 100 seconds, only sets a new starting
    // time. Rates, histories and statistics stay as they were.
    if (f.lastTime == -1.0 || elapsed > 100.0) {
        f.lastTime = now;
        return;
    }
    // A second update at the same time would divide 0 by 0 and leave NaN in the smoothed
    // figures for good; it is treated like a skipped update instead.
    if (!(elapsed > 0.0)) return;

    // Example: a carry of 0.4 and 0.8 elapsed give a span of 1.2 and k of 2/3. With 0.3 new
    // seconds and 0.06 previous ones, the smoothed figure is 0.2 + 0.02 = 0.22 and the rate 0.22 /
    // 1.2, about 0.183. One sample is added and a carry of 0.2 remains.
    const double span = elapsed + f.carry;
    const double k = elapsed / span;
    // The right side reads the previous figure before the assignment replaces it, so one statement
    // both smooths and remembers.
    f.previousInclusive = f.inclusiveSeconds = k * f.inclusiveSeconds + (1.0 - k) * f.previousInclusive;
    f.previousExclusive = f.exclusiveSeconds = k * f.exclusiveSeconds + (1.0 - k) * f.previousExclusive;
    f.inclusivePerSecond = f.inclusiveSeconds / span;
    f.exclusivePerSecond = f.exclusiveSeconds / span;
    f.carry = std::fmod(span, 1.0);
    if (span >= 1.0) {
        // Each whole second in the span adds the same rate once, which keeps the histories at one
        // sample per second even after a slow stretch. Elapsed is at most 100 here and the carry
        // is below 1, so the loop runs at most 100 times.
        const auto repeats = ClampToInteger<std::uint64_t>(std::floor(span));
        for (std::uint64_t i = 0; i < repeats; ++i) {
            f.inclusiveHistory.AddSample(f.inclusivePerSecond);
            f.exclusiveHistory.AddSample(f.exclusivePerSecond);
        }
    }
    // Moved on only after a full update; a skipped one leaves it, so the next elapsed time spans
    // the skipped frames too.
    f.lastTime = now;
    if (m_inclusiveStat != nullptr) m_inclusiveStat->SetValue(MicrosecondsPerSecond(f.inclusivePerSecond));
    if (m_exclusiveStat != nullptr) m_exclusiveStat->SetValue(MicrosecondsPerSecond(f.exclusivePerSecond));
}

namespace {

// The timer as the dump texts read it: the last frame's times, the once-a-second histories and
// the totals since the timer was made.
class PerfTimerDumpView final : public TimerDumpSource {
public:
    // Keeps a reference, not a copy, so a view must not outlive its timer; the dump methods use it
    // only as a temporary.
    explicit PerfTimerDumpView(const PerfTimer::Fields& fields) : m_fields(fields) {}
    const char* GetName() const override { return m_fields.name.CStr(); }
    double GetLastInclusive() const override { return m_fields.frameInclusive; }
    double GetLastExclusive() const override { return m_fields.frameExclusive; }
    double GetInclusiveAverage(double seconds) const override
    {
        // One sample stands for one second, so the seconds serve as the sample count, with any
        // fraction dropped.
        return m_fields.inclusiveHistory.Average(static_cast<std::uint32_t>(seconds));
    }
    double GetExclusiveAverage(double seconds) const override
    {
        return m_fields.exclusiveHistory.Average(static_cast<std::uint32_t>(seconds));
    }
    // Takes the last finished frame's count, since callCount is still growing during the current
    // one.
    std::uint64_t GetCallCount() const override { return m_fields.lastCallCount; }
    double GetTotalInclusive() const override { return m_fields.grandInclusive; }
    double GetTotalExclusive() const override { return m_fields.grandExclusive; }

private:
    const PerfTimer::Fields& m_fields;
};

} // namespace

void PerfTimer::DumpTitle(RefString& out) const
{
    FormatTimerTitle(PerfTimerDumpView(m_fields), out);
}

void PerfTimer::Dump(const TimerDumpOptions& options, RefString& out) const
{
    FormatTimerDump(PerfTimerDumpView(m_fields), options, out);
}

void RegisterPerfObjectClasses()
{
    // Reading by class id creates the object through the factory for that id, so this has to run
    // before a stored counter or timer is read that way.
    RegisterClassFactoryOnce<PerfCounter>(PerfCounter::ClassId);
    RegisterClassFactoryOnce<PerfTimer>(PerfTimer::ClassId);
}
