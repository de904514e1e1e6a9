// The medal bookkeeping of large battle quests: BigBattleMedalRecord (script value type 3785),
// how many of each medal every quest grants, and MedalAwardRecord (type 3885), the medal earned
// per quest and the list of awards with their cashed-out state.
//
// Saved forms (prime-indexed map form, emptied before reading): the medal table as quest ->
// (medal -> 4-byte count); the award record as quest -> 4-byte medal, then a 4-byte award count
// and per award the medal (4 bytes) and the cashed-out flag (one byte, 0 or 1). A count beyond
// the bytes left records E_FAIL; reading stops at the first error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefWString.h"
#include "game/client/records/containers/MapRecords.h"

class Archive;
class PropertyCollection;

using QuestMedalTable = HashTable<HashMapNode<std::uint32_t, WordHashTable>>;

class BigBattleMedalRecord {
public:
    static constexpr std::uint32_t kQuestProperty = 0x10005788;
    static constexpr std::uint32_t kMedalProperty = 0x10005789;
    static constexpr std::uint32_t kCountProperty = 0x1000578B;

    BigBattleMedalRecord() = default;
    BigBattleMedalRecord(const BigBattleMedalRecord&) = default;
    BigBattleMedalRecord& operator=(const BigBattleMedalRecord&) = default;
    virtual ~BigBattleMedalRecord() = default;

    // The quest's counts, an empty table inserted first for a new quest; null when that fails.
    WordHashTable* GetMedalCounts(std::uint32_t quest);
    // Adds each count to the quest's count of that medal.
    void AddMedalCounts(std::uint32_t quest, const WordHashTable& counts);
    // Told about a faulty row: the level (always 2) and the text for the game scripts.
    using DataErrorReport = std::function<void(std::int32_t level, const std::string& text)>;
    // The encounter a quest belongs to; 0 (the invalid id) when none.
    using EncounterOfQuest = std::function<std::uint32_t(std::uint32_t quest)>;

    // Adds the row's quest, medal and count. Rows come from game data: a row without a valid
    // quest, medal or count, or naming a quest and medal already present, adds nothing and is
    // reported with its row id and `where` (the context's log description); false then.
    bool AddRecord(std::uint64_t rowId, const PropertyCollection& row, const std::string& where,
                   const DataErrorReport& report);
    // The quests grouped under their encounters with every medal's count; quests without an
    // encounter are named first.
    RefWString DescribeByEncounter(const EncounterOfQuest& encounterOf) const;
    // The largest medal the quest grants a positive count of; 0 when none.
    std::uint32_t GetHighestMedal(std::uint32_t quest) const;
    void Serialize(Archive& archive);

    QuestMedalTable medalsByQuest;
};

struct MedalAward {
    // The medal and the flag.
    static constexpr std::uint32_t kMinSavedBytes = 5;

    void Serialize(Archive& archive);

    std::uint32_t medal = 0;
    bool cashedOut = false;
};

class MedalAwardRecord {
public:
    static constexpr std::uint32_t kMedalNames = 0x10000142;

    MedalAwardRecord() = default;
    MedalAwardRecord(const MedalAwardRecord&) = default;
    MedalAwardRecord& operator=(const MedalAwardRecord&) = default;
    virtual ~MedalAwardRecord() = default;

    void AddAward(std::uint32_t medal, bool cashedOut) { awards.Add(MedalAward{medal, cashedOut}); }
    // The quests with their medals, then the awards, widened from the system code page.
    RefWString Describe() const;
    void Serialize(Archive& archive);

    WordHashTable medalByQuest;
    Buffer<MedalAward> awards;
};
