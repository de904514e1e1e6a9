// DamageEntry and DamageEvent: the values the game layer and scripts hand to an entity's
// script component to present and run combat results. An event carries the parameters of
// the script run and an ordered list of entries, each with two damage reports.
//
// Both are values (copies are deep). Their stored forms announce optional fields in a flag
// word, so a default entry takes eight bytes. Entries are kept in ascending order of their
// key; an entry added under a key already present goes before the older ones.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/component/damage/DamageReport.h"

class Archive;

inline constexpr std::uint32_t kInvalidDamageDataID = 0;

class DamageEntry {
public:
    InstanceID GetInstanceA() const noexcept { return instanceA; }
    void SetInstanceA(InstanceID id) noexcept { instanceA = id; }
    void SetInstanceB(InstanceID id) noexcept { instanceB = id; }
    std::uint32_t GetDataID() const noexcept { return dataId; }
    bool HasScriptKey() const noexcept { return scriptKey != 0; }
    void SetExtraValue(float value) noexcept { extraValue = value; }
    void SetReportA(const DamageReport& report) { reportA = report; }
    void SetReportB(const DamageReport& report) { reportB = report; }
    DamageReport GetReportA() const { return reportA; }
    DamageReport GetReportB() const { return reportB; }

    // The flag word of the stored form for the current fields.
    std::uint32_t StoredFlags() const noexcept;
    void Serialize(Archive& archive);

    std::uint32_t entryWord = 0;
    InstanceID instanceA = kInvalidEntityInstanceID;
    InstanceID instanceB = kInvalidEntityInstanceID;
    std::uint32_t auxWord = 0;
    std::uint32_t orderKey = 0;
    std::uint32_t extraWord = 0;
    std::uint32_t dataId = kInvalidDamageDataID;
    std::uint32_t scriptKey = 0;
    DamageReport reportA;
    DamageReport reportB;
    float extraValue = 0.0f;
};


class DamageEvent {
public:
    using EntryList = std::multimap<std::uint32_t, DamageEntry>;

    // Inserts a copy under its orderKey, before entries with an equal key.
    void AddEntry(const DamageEntry& entry);
    // The newest entry filed under the key, or null.
    const DamageEntry* FindEntry(std::uint32_t key) const;
    // The first non-zero auxWord in list order, or 0.
    std::uint32_t FindFirstAuxWord() const noexcept;
    const EntryList& GetEntries() const noexcept { return m_entries; }
    // Removes the entries the test answers true for, in list order.
    template <class Test> void RemoveEntriesIf(Test&& test)
    {
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = test(it->second) ? m_entries.erase(it) : std::next(it);
    }

    std::uint32_t GetDataID() const noexcept { return dataId; }
    bool IsRunWordZero() const noexcept { return runWord == 0; }
    ScriptRunParams GetRunParams() const { return runParams; }
    void SetSequenceNumber(std::uint32_t value) noexcept { sequenceNumber = value; }

    void Serialize(Archive& archive);

    std::uint32_t sequenceNumber = 0;
    InstanceID instance = kInvalidEntityInstanceID;
    std::uint32_t runWord = 0;
    ScriptRunParams runParams;
    std::uint32_t eventWord = 0;
    std::uint32_t dataId = kInvalidDamageDataID;
    bool flagA = false;
    bool flagB = false;

private:
    EntryList m_entries;
};

// The next stamp of the process-wide sequence (the first is 1).
std::uint32_t NextDamageEventSequence() noexcept;
// Tests: the next stamp is 1 again.
void ResetDamageEventSequence() noexcept;
