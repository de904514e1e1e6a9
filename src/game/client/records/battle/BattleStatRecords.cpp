#include "game/client/records/battle/BattleStatRecords.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"

void BattleStatData::Serialize(Archive& archive)
{
    if (archive.IsReading()) stats.Clear();
    SerializeHashMapPrimeIndexed(
        archive, stats, [](Archive& a, StatValueTable::NodeType& node) { return node.value.Serialize(a); }, 1);
}

void BattleStatEntry::Serialize(Archive& archive)
{
    if (!SerializeUInt64Field(archive, player)) return;
    stats.Serialize(archive);
}

bool BattleStatUpdateBlob::Add(InstanceID player, const BattleStatData& stats)
{
    BattleStatEntry entry;
    entry.player = player;
    entry.stats = stats;
    return entries.Add(entry);
}

RefWString BattleStatUpdateBlob::GetDebugText() const
{
    std::string text = "BattleStatUpdateBlob:";
    if (entries.Count() == 0) {
        text += " <empty>";
        return RefWString::FromAnsi(text.c_str());
    }
    for (std::uint32_t i = 0; i < entries.Count(); ++i) {
        char id[24];
        std::snprintf(id, sizeof id, "0x%016" PRIX64, entries[i].player);
        text += "\nPlayer: ";
        text += id;
        text += "\nStat Data:\n";
    }
    text += "\n";
    return RefWString::FromAnsi(text.c_str());
}

void BattleStatUpdateBlob::Serialize(Archive& archive)
{
    SerializeBuffer(archive, entries);
}
