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

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "game/client/records/MapRecords.h"

class Archive;

using QuestMedalTable = HashTable<HashMapNode<std::uint32_t, WordHashTable>>;

class BigBattleMedalRecord {
public:
    BigBattleMedalRecord() = default;
    BigBattleMedalRecord(const BigBattleMedalRecord&) = default;
    BigBattleMedalRecord& operator=(const BigBattleMedalRecord&) = default;
    virtual ~BigBattleMedalRecord() = default;

    // The quest's counts, an empty table inserted first for a new quest; null when that fails.
    WordHashTable* GetMedalCounts(std::uint32_t quest);
    // Adds each count to the quest's count of that medal.
    void AddMedalCounts(std::uint32_t quest, const WordHashTable& counts);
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
    MedalAwardRecord() = default;
    MedalAwardRecord(const MedalAwardRecord&) = default;
    MedalAwardRecord& operator=(const MedalAwardRecord&) = default;
    virtual ~MedalAwardRecord() = default;

    void AddAward(std::uint32_t medal, bool cashedOut) { awards.Add(MedalAward{medal, cashedOut}); }
    void Serialize(Archive& archive);

    WordHashTable medalByQuest;
    Buffer<MedalAward> awards;
};
