#include "game/client/records/containers/MapRecords.h"

#include <cstdio>
#include <string>
#include <vector>
#include <algorithm>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"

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
    for (auto it = counts.Begin(); it != counts.End(); ++it) keys.push_back(it.GetNode()->key);
    std::sort(keys.begin(), keys.end());
    List<std::uint32_t> sorted;
    for (std::uint32_t k : keys) sorted.PushBack(k);
    return sorted;
}

void NamedCounterTable::Serialize(Archive& archive)
{
    name.Serialize(archive);
    archive.SerializeUInt32(key);
    SerializeWordHashTable(archive, counts);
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
