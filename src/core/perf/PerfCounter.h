// PerfCounter: a named 64-bit performance counter ("Entity_AllEntities_Counter", ...) with a
// sample history, optionally mirrored into a published statistic; PerfCounterRegistry: the
// process-wide table of counters by id and by name.
//
// Plain counters sample their value, rate counters (type 2) the change per second between
// samples. Counters are reference counted with plain arithmetic and used on the main thread.
// Stored form: name, description, text3, statName, type (1 byte), scale, value, lastValue,
// lastTime, rate, history; a short or refused record leaves the counter as it was.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "core/perf/PerfHistory.h"
#include "core/perf/StatDumpTexts.h"
#include "core/string/RefString.h"

class StatCounter;

class PerfCounter : public SerializableObject {
public:
    // {B9141D31-46DF-43F4-87BA-1045344F9D2F}
    static constexpr IID InterfaceId = MakeGuid(0xB9141D31, 0x46DF, 0x43F4, 0x87BA, 0x1045344F9D2Full);
    // {D0CAACB8-B823-41A1-9392-0E6E3051567F}
    static constexpr CLSID ClassId = MakeGuid(0xD0CAACB8, 0xB823, 0x41A1, 0x9392, 0x0E6E3051567Full);
    static constexpr std::int32_t kRateCounter = 2;

    PerfCounter() = default;
    // A scale of 0 or less becomes 1.0.
    PerfCounter(const char* name, const char* description, std::int32_t type, bool publish, bool tracked,
                double scale);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++m_refCount); }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive&) override { return true; }

    void PublishStatistic();
    void Sample(bool skip, double now);

    // The short and long texts of the statistics listings (the text is replaced).
    void DumpTitle(RefString& out) const;
    void Dump(RefString& out) const;

    void Increment();
    void Add(std::uint32_t n);
    std::int64_t Decrement();
    std::int64_t Subtract(std::uint32_t n);
    void Set(std::int64_t v);
    float GetAverage(std::uint32_t samples) const { return static_cast<float>(m_history.Average(samples)); }
    std::int64_t GetValue() const noexcept { return m_value; }
    float GetRate() const noexcept { return m_rate; }
    bool IsTracked() const noexcept { return m_tracked; }
    bool GetPublish() const noexcept { return m_publish; }
    double GetScale() const noexcept { return m_scale; }
    std::int32_t GetType() const noexcept { return m_type; }
    const RefString& GetName() const noexcept { return m_name; }
    const RefString& GetDescription() const noexcept { return m_description; }
    const RefString& GetText3() const noexcept { return m_text3; }
    const RefString& GetStatName() const noexcept { return m_statName; }
    const PerfHistory& GetHistory() const noexcept { return m_history; }
    StatCounter* GetStatistic() const noexcept { return m_statistic; }

    void SetName(const char* text) { m_name.Assign(text); }
    void SetDescription(const char* text) { m_description.Assign(text); }
    void SetText3(const char* text) { m_text3.Assign(text); }
    void SetStatName(const char* text) { m_statName.Assign(text); }
    void SetType(std::int32_t type) noexcept { m_type = type; }
    void SetPublish(bool publish) noexcept { m_publish = publish; }
    void SetTracked(bool tracked) noexcept { m_tracked = tracked; }

protected:
    ~PerfCounter() override;

private:
    std::int32_t m_refCount = 1;
    RefString m_name;
    RefString m_description;
    RefString m_text3;
    RefString m_statName;
    std::int32_t m_type = 1;
    double m_scale = 1.0;
    std::int64_t m_value = 0;
    std::int64_t m_lastValue = 0;
    double m_lastTime = -1.0;
    float m_rate = 0.0f;
    PerfHistory m_history;
    StatCounter* m_statistic = nullptr;
    bool m_publish = true;
    bool m_tracked = false;
};

// Creates a counter into handle (text3 and statName empty) and registers it. Start-up code
// passes type 1, publish, not tracked, scale 1.0.
void RegisterNamedCounter(InterfaceHolder<PerfCounter>& handle, const char* name, const char* description,
                          std::int32_t type, bool publish, bool tracked, double scale);

class PerfCounterRegistry {
public:
    // Files the counter under the next automatic id (from 1); the id.
    static std::uint32_t Register(PerfCounter* counter);
    // Files the counter under a fixed id, replacing (and releasing) the counter there.
    static void RegisterWithID(std::uint32_t id, PerfCounter* counter);
    // The counter of a fixed id (no reference added), or false.
    static bool Lookup(std::uint32_t id, PerfCounter*& out);
    // The first counter registered under name (no reference added), or null.
    static PerfCounter* FindByName(const char* name);
    static std::uint32_t GetCount();
    // Releases every counter and forgets the ids (exit and tests).
    static void Reset();
};
