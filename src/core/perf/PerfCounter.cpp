/*
 * Keeps a running 64-bit count, turns it into history samples when Sample is called, and mirrors
 * each change into a statistic once one is published. The methods that change the count update
 * m_value first and then the statistic, if there is one. Loading works on local copies and
 * replaces the counter's fields only at the end. RegisterNamedCounter is the usual way in: it
 * creates a counter, gives it to a handle and files it in the registry.
 */
#include "core/perf/PerfCounter.h"

#include <cstring>
#include <new>
#include <utility>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/stat/StatObject.h"

// The test is written as scale > 0.0 so that a NaN also falls back to 1.0.
PerfCounter::PerfCounter(const char* name, const char* description, std::int32_t type, bool publish, bool tracked,
                         double scale)
    : m_name(name), m_description(description), m_type(type), m_scale(scale > 0.0 ? scale : 1.0),
      m_publish(publish), m_tracked(tracked)
{
}

PerfCounter::~PerfCounter()
{
    if (m_statistic != nullptr) m_statistic->Release();
}

HRESULT PerfCounter::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // One pointer answers all three ids. The caller gets a reference of its own and has to release
    // it.
    if (iid == InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t PerfCounter::Release()
{
    // The count is copied to a local because m_refCount no longer exists after the delete.
    const std::int32_t count = --m_refCount;
    if (count == 0) delete this;
    return static_cast<std::uint32_t>(count);
}

void PerfCounter::Serialize(Archive& archive)
{
    // Works on copies, so a record that fails halfway changes nothing. The publish and tracked
    // flags and the statistic are not part of the record and keep their present state.
    RefString name = m_name, description = m_description, text3 = m_text3, statName = m_statName;
    std::uint8_t type = static_cast<std::uint8_t>(m_type);
    double scale = m_scale, lastTime = m_lastTime;
    std::uint64_t value = static_cast<std::uint64_t>(m_value), lastValue = static_cast<std::uint64_t>(m_lastValue);
    float rate = m_rate;
    PerfHistory history = m_history;

    archive.SerializeString(name);
    archive.SerializeString(description);
    archive.SerializeString(text3);
    archive.SerializeString(statName);
    // The type takes a single byte, so only values from 0 to 255 come back unchanged.
    if (std::uint8_t* p = archive.GetBytes(1)) {
        if (archive.IsWriting())
            *p = type;
        else
            type = *p;
    }
    SerializeDoubleField(archive, scale);
    SerializeUInt64Field(archive, value);
    SerializeUInt64Field(archive, lastValue);
    SerializeDoubleField(archive, lastTime);
    // The float travels as its bit pattern in a 32-bit word, so 1.0f is stored as 0x3F800000 and
    // no rounding occurs.
    std::uint32_t rateBits = 0;
    static_assert(sizeof rateBits == sizeof rate);
    std::memcpy(&rateBits, &rate, sizeof rate);
    if (archive.SerializeUInt32(rateBits) != nullptr) std::memcpy(&rate, &rateBits, sizeof rate);
    history.Serialize(archive);
    // One check covers all the reads above. Writing stops here too, as it has nothing to copy
    // back.
    if (archive.IsWriting() || archive.IsInError()) return;
    m_name = name;
    m_description = description;
    m_text3 = text3;
    m_statName = statName;
    m_type = type;
    m_scale = scale;
    m_value = static_cast<std::int64_t>(value);
    m_lastValue = static_cast<std::int64_t>(lastValue);
    m_lastTime = lastTime;
    m_rate = rate;
    m_history = std::move(history);
}

void PerfCounter::PublishStatistic()
{
    // A second call does nothing, so the statistic and its value survive repeated publishing.
    if (!m_publish || m_statistic != nullptr) return;
    const std::int32_t statType = m_type == kRateCounter ? 2 : 0;
    m_statistic = new (std::nothrow) StatCounter(statType, RefWString::FromAnsi(m_name.CStr()),
                                                 RefWString::FromAnsi(m_statName.CStr()));
    // The statistic starts at 0 whatever m_value holds, so the two agree only if publishing comes
    // before the first count. After a failed allocation the pointer stays null and the counter
    // works without a mirror.
    if (m_statistic != nullptr) m_statistic->SetValue(0);
}

void PerfCounter::Sample(bool skip, double now)
{
    // A skipped call leaves m_lastValue and m_lastTime alone, so the next rate covers the whole
    // time since the last sample taken.
    if (skip) return;
    const std::int64_t value = GetValue();
    if (m_type != kRateCounter) {
        m_history.AddSample(static_cast<double>(value));
        return;
    }
    // A last time of -1.0 means no earlier sample: the first call only sets the starting point and
    // adds nothing to the history. After that, a value going from 100 at 5.0 to 160 at 7.0 gives a
    // rate of 60 / 2 = 30.
    if (m_lastTime != -1.0) {
        // Both values may come from a stored record: the difference is taken in floating point,
        // where no pair of them overflows.
        m_rate = static_cast<float>(static_cast<double>(value) - static_cast<double>(m_lastValue)) /
                 static_cast<float>(now - m_lastTime);
        m_history.AddSample(m_rate);
    }
    m_lastValue = value;
    m_lastTime = now;
}

void PerfCounter::Increment()
{
    ++m_value;
    if (m_statistic != nullptr) m_statistic->Add(1);
}

void PerfCounter::Add(std::uint32_t n)
{
    m_value += n;
    if (m_statistic != nullptr) m_statistic->Add(n);
}

std::int64_t PerfCounter::Decrement()
{
    --m_value;
    // All bits set is 2^64 - 1, which takes one away in unsigned 64-bit arithmetic: 5 becomes 4.
    if (m_statistic != nullptr) m_statistic->Add(~std::uint64_t{0});
    // The result is a fixed -1, not the new count, which GetValue gives.
    return -1;
}

std::int64_t PerfCounter::Subtract(std::uint32_t n)
{
    m_value -= n;
    // Same wraparound as in Decrement: 0 - 3 is 2^64 - 3, and adding that lowers the statistic by
    // 3.
    if (m_statistic != nullptr) m_statistic->Add(std::uint64_t{0} - n);
    return n;
}

void PerfCounter::Set(std::int64_t v)
{
    m_value = v;
    if (m_statistic != nullptr) m_statistic->SetValue(static_cast<std::uint64_t>(v));
}

void RegisterNamedCounter(InterfaceHolder<PerfCounter>& handle, const char* name, const char* description,
                          std::int32_t type, bool publish, bool tracked, double scale)
{
    auto* counter = new (std::nothrow) PerfCounter(name, description, type, publish, tracked, scale);
    // The counter is born with one reference, which goes to the handle; the registry adds its own
    // in Insert. If the allocation failed, nothing is registered.
    handle.Attach(counter);
    if (counter != nullptr) PerfCounterRegistry::Register(counter);
}

namespace {

// The counter as the dump texts read it. Counters are sampled once a second, so an average
// over a window of seconds is the average of that many samples.
class PerfCounterDumpView final : public CounterDumpSource {
public:
    explicit PerfCounterDumpView(const PerfCounter& counter) : m_counter(counter) {}
    const char* GetName() const override { return m_counter.GetName().CStr(); }
    std::int32_t GetKind() const override { return m_counter.GetType(); }
    double GetScale() const override { return m_counter.GetScale(); }
    float GetRate() const override { return m_counter.GetRate(); }
    // Printed as the unsigned 64-bit number the count operation answers.
    std::uint64_t GetCount() const override { return static_cast<std::uint64_t>(m_counter.GetValue()); }
    double GetAverage(double seconds) const override
    {
        // The cast drops the fraction, so 5.9 seconds averages the latest 5 samples.
        return m_counter.GetHistory().Average(static_cast<std::uint32_t>(seconds));
    }

private:
    const PerfCounter& m_counter;
};

} // namespace

void PerfCounter::DumpTitle(RefString& out) const
{
    FormatCounterTitle(PerfCounterDumpView(*this), out);
}

void PerfCounter::Dump(RefString& out) const
{
    FormatCounterDump(PerfCounterDumpView(*this), out);
}
