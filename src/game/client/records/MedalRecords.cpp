/*
 * Merges, searches and saves medal counts held in a table per quest, and saves the earned medals
 * followed by the award list.
 */
#include "game/client/records/MedalRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"

WordHashTable* BigBattleMedalRecord::GetMedalCounts(std::uint32_t quest)
{
    return medalsByQuest.FindOrInsert(quest);
}

void BigBattleMedalRecord::AddMedalCounts(std::uint32_t quest, const WordHashTable& counts)
{
    WordHashTable* mine = GetMedalCounts(quest);
    if (mine == nullptr) return;
    for (auto it = counts.Begin(); it != counts.End(); ++it) {
        std::uint32_t count = 0;
        // The count stays 0 for a medal the quest lacks: a stored 2 plus an incoming 3 gives 5, a
        // new medal just 3. The unsigned sum wraps on overflow.
        mine->Get(it->key, count);
        mine->Set(it->key, count + it->value);
    }
}

// Highest means the largest medal key, not the largest count: {1: 9, 3: 1, 4: 0} gives 3. The
// lookup inserts nothing for an unknown quest, unlike GetMedalCounts.
std::uint32_t BigBattleMedalRecord::GetHighestMedal(std::uint32_t quest) const
{
    const WordHashTable* counts = medalsByQuest.FindValue(quest);
    std::uint32_t highest = 0;
    if (counts == nullptr) return 0;
    for (auto it = counts->Begin(); it != counts->End(); ++it)
        if (it->value > 0 && it->key > highest) highest = it->key;
    return highest;
}

void BigBattleMedalRecord::Serialize(Archive& archive)
{
    if (archive.IsReading()) medalsByQuest.Clear();
    // An empty nested table takes its index byte and its count byte.
    SerializeHashMapPrimeIndexed(
        archive, medalsByQuest,
        [](Archive& a, QuestMedalTable::NodeType& node) {
            SerializeWordHashTable(a, node.value);
            return !a.IsInError();
        },
        2);
}

void MedalAward::Serialize(Archive& archive)
{
    // The flag is skipped when the medal fails.
    if (archive.SerializeUInt32(medal) != nullptr) archive.SerializeBool(cashedOut);
}

void MedalAwardRecord::Serialize(Archive& archive)
{
    SerializeWordHashTable(archive, medalByQuest);
    if (!archive.IsInError()) SerializeBuffer(archive, awards);
}
