// PerfTimer: inclusive and exclusive time of a piece of work per frame, turned once per
// frame (Update) into seconds, smoothed per-second figures and sample histories.
//
// The timing code that uses a timer accumulates high-resolution counter ticks into
// inclusiveTicks and exclusiveTicks and counts calls; Update converts them. Stored form: the
// four texts, type (1 byte), the tick stamps and totals, the frame and per-update seconds,
// the counts, lastTime and the per-second figures, both histories, carry and the previous
// figures, the 64-bit word and the grand totals; a short or refused record leaves the timer
// as it was. Plain reference count; main thread.
#pragma once

#include <cstdint>

#include "core/object/SerializableObject.h"
#include "core/perf/PerfHistory.h"
#include "core/perf/StatDumpTexts.h"
#include "core/string/RefString.h"

class StatCounter;

class PerfTimer : public SerializableObject {
public:
    // {D90B8FCB-94CE-4F85-A198-75533D5CA48B}
    static constexpr IID InterfaceId = MakeGuid(0xD90B8FCB, 0x94CE, 0x4F85, 0xA198, 0x75533D5CA48Bull);
    // {C6EE6878-50C9-4C1B-B229-27F0DB1F1374}
    static constexpr CLSID ClassId = MakeGuid(0xC6EE6878, 0x50C9, 0x4C1B, 0xB229, 0x27F0DB1F1374ull);

    PerfTimer();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++m_refCount); }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive&) override { return true; }

    void PublishStatistics();
    void Update(bool skip, double now);

    // The short and long texts of the statistics listings (the text is replaced).
    void DumpTitle(RefString& out) const;
    void Dump(const TimerDumpOptions& options, RefString& out) const;

    // What the timing code accumulates.
    struct Fields {
        RefString name, description, text3, statName;
        std::int32_t type = 1;
        std::uint64_t startTicks = 0, stampTicks = 0;
        std::uint64_t inclusiveTicks = 0, exclusiveTicks = 0;
        std::uint64_t inclusiveTicksTotal = 0, exclusiveTicksTotal = 0;
        double frameInclusive = 0, frameExclusive = 0;
        double inclusiveSeconds = 0, exclusiveSeconds = 0;
        std::uint32_t callCount = 0, lastCallCount = 0, thirdCount = 0;
        double lastTime = -1.0;
        double inclusivePerSecond = 0, exclusivePerSecond = 0;
        PerfHistory inclusiveHistory, exclusiveHistory;
        double carry = 0, previousInclusive = 0, previousExclusive = 0;
        std::uint64_t word = 0;
        double grandInclusive = 0, grandExclusive = 0;
        std::uint32_t publishFlags = 1;
    };
    Fields& Data() noexcept { return m_fields; }
    const Fields& Data() const noexcept { return m_fields; }
    StatCounter* GetInclusiveStat() const noexcept { return m_inclusiveStat; }
    StatCounter* GetExclusiveStat() const noexcept { return m_exclusiveStat; }

protected:
    ~PerfTimer() override;

private:
    std::int32_t m_refCount = 1;
    Fields m_fields;
    StatCounter* m_inclusiveStat = nullptr;
    StatCounter* m_exclusiveStat = nullptr;
};

// Counters and timers that a saved value holds are made again by their class ids when it is
// read back; the factories go under the ids GetClassID reports.
void RegisterPerfObjectClasses();
