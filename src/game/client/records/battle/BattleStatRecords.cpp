/*
 * Combines, reads, copies and saves battle statistics. Combines and reads go through property_map
 * on the one table, stats; the typed combines first bind a value to a fixed property and then join
 * the same path as Combine. The update blob holds copies of such tables, one entry per Add, and
 * saving it descends from the entry buffer to each entry's id and then its table.
 */
#include "game/client/records/battle/BattleStatRecords.h"

#include <string>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "platform/crt/Format.h"

void BattleStatData::Serialize(Archive& archive)
{
    // Without this, statistics already held would mix with the loaded ones.
    if (archive.IsReading()) stats.Clear();
    SerializeHashMapPrimeIndexed(
        archive, stats, [](Archive& a, StatValueTable::NodeType& node) { return node.value.Serialize(a); }, 1);
}

// False means the op is unknown or a keep op did not win. With op 3 and a stored Int of 5, giving
// 7 or 5 returns false and 5 stays; giving 4 returns true and stores 4.
bool BattleStatData::Combine(std::uint32_t statId, std::int32_t op, const PropertyValue& value)
{
    return property_map::Set(stats, statId, op, value);
}

namespace {

// The store callback runs only if the property binds and has type kType. Otherwise Combine still
// runs with the value as InitForProperty left it, so a true result does not prove that the given
// number or text was used.
template <PropertyType kType, class T, class Store>
bool CombineTyped(BattleStatData& data, PropertyID property, std::uint32_t statId, std::int32_t op, const T& given,
                  Store store)
{
    PropertyValue value;
    if (value.InitForProperty(property) && value.GetType() == kType) store(value, given);
    return data.Combine(statId, op, value);
}

} // namespace

bool BattleStatData::CombineInt(std::uint32_t statId, std::int32_t op, std::int32_t value)
{
    return CombineTyped<PropertyType::Int>(*this, kIntStat, statId, op, value,
                                           [](PropertyValue& v, std::int32_t x) { v.SetInt(x); });
}

bool BattleStatData::CombineFloat(std::uint32_t statId, std::int32_t op, float value)
{
    return CombineTyped<PropertyType::Float>(*this, kFloatStat, statId, op, value,
                                             [](PropertyValue& v, float x) { v.SetFloat(x); });
}

bool BattleStatData::CombineText(std::uint32_t statId, std::int32_t op, const StringInfo& value)
{
    return CombineTyped<PropertyType::StringInfo>(*this, kTextStat, statId, op, value,
                                                  [](PropertyValue& v, const StringInfo& x) { v.SetStringInfo(x); });
}

bool BattleStatData::Get(std::uint32_t statId, PropertyValue& out) const
{
    // Accepts a statistic of whatever type, so false means absent; the typed getters also refuse
    // on type.
    return property_map::Get(stats, statId, out);
}

bool BattleStatData::GetInt(std::uint32_t statId, std::int32_t& out) const
{
    return property_map::GetInt(stats, statId, out);
}

bool BattleStatData::GetFloat(std::uint32_t statId, float& out) const
{
    return property_map::GetFloat(stats, statId, out);
}

bool BattleStatData::GetText(std::uint32_t statId, StringInfo& out) const
{
    return property_map::GetStringInfo(stats, statId, out);
}

void BattleStatData::CopySelectedTo(std::span<const std::uint32_t> statIds, BattleStatData& target) const
{
    property_map::CopySelected(stats, statIds, target.stats);
}

void BattleStatData::MergeFrom(const BattleStatData& other)
{
    // Merging with itself would call Set on the table being walked.
    if (&other == this) return;
    // Set replaces and does not add: 3 here and 5 in the other map end as 5.
    for (const auto& node : other.stats) stats.Set(node.key, node.value);
}

void BattleStatData::GetStatIDs(Buffer<std::uint32_t>& out) const
{
    out.Resize(0);
    for (const auto& node : stats) out.Add(node.key);
}

void BattleStatEntry::Serialize(Archive& archive)
{
    // The id comes first; a failure there leaves the statistics untouched.
    if (!SerializeUInt64Field(archive, player)) return;
    stats.Serialize(archive);
}

bool BattleStatUpdateBlob::Add(InstanceID player, const BattleStatData& stats)
{
    // No search for the player is made, so adding the same player twice gives two entries.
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
        text += "\nPlayer: ";
        // I64X is the Microsoft form for a 64-bit value, hence the cast. Id 0x1234 prints as
        // 0x0000000000001234.
        text += platform::MsFormatToString("0x%016I64X", static_cast<unsigned long long>(entries[i].player));
        text += "\nStat Data:\n";
    }
    text += "\n";
    return RefWString::FromAnsi(text.c_str());
}

void BattleStatUpdateBlob::Serialize(Archive& archive)
{
    SerializeBuffer(archive, entries);
}
