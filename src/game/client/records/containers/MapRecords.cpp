#include "game/client/records/containers/MapRecords.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/emp/map/EnumMapper.h"

void SerializeWordHashTable(Archive& archive, WordHashTable& table)
{
    if (archive.IsReading()) table.Clear();
    SerializeHashMapPrimeIndexed(
        archive, table,
        [](Archive& a, WordHashTable::NodeType& node) { return a.SerializeUInt32(node.value) != nullptr; }, 4);
}

bool CounterTable::Add(std::uint32_t key, std::uint32_t delta)
{
    std::uint32_t old = 0;
    counts.Get(key, old);
    const std::uint32_t sum = old + delta;
    if (sum < old) return false;
    return counts.Set(key, sum);
}

List<std::uint32_t> NamedCounterTable::SortedKeys() const
{
    std::vector<std::uint32_t> keys;
    keys.reserve(counts.Count());
    for (auto it = counts.Begin(); it != counts.End(); ++it)
        keys.push_back(it.GetNode()->key);
    std::sort(keys.begin(), keys.end());
    List<std::uint32_t> sorted;
    for (std::uint32_t k : keys)
        sorted.PushBack(k);
    return sorted;
}

void NamedCounterTable::Serialize(Archive& archive)
{
    name.Serialize(archive);
    archive.SerializeUInt32(key);
    SerializeWordHashTable(archive, counts);
}

StringInfo EnumNameOverrides::GetName(std::uint32_t value) const
{
    constexpr DID kEnumeration = 0x100000CD;
    constexpr std::uint32_t kUnnamedToken = 0x01AC5004;
    constexpr std::uint32_t kUnnamedTable = 0x1000006E;
    StringInfo name;
    if (const auto* node = names.FindNode(value)) {
        name.SetLiteral(node->value, false);
        return name;
    }
    if (value != 0 && EnumMapper::LookupStringInfoByDID(kEnumeration, value, name)) return name;
    name = StringInfo();
    name.SetTokenAndTableID(kUnnamedToken, kUnnamedTable);
    return name;
}

RefWString EnumNameOverrides::Dump() const
{
    if (names.IsEmpty()) return RefWString::FromAnsi("Empty");
    std::string text = "{";
    for (auto it = names.Begin(); it != names.End(); ++it) {
        const auto* node = it.GetNode();
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(node->key));
        text += "[";
        text += number;
        text += ": ";
        text += RefString::FromWideAnsi(node->value.CStr()).CStr();
        text += "]";
    }
    text += "}";
    return RefWString::FromAnsi(text.c_str());
}

void EnumNameOverrides::Serialize(Archive& archive)
{
    if (archive.IsReading()) names.Clear();
    SerializeHashMapPrimeIndexed(
        archive, names,
        [](Archive& a, WideTextHashTable::NodeType& node) {
            a.SerializeWString(node.value);
            return !a.IsInError();
        },
        1);
}
