/*
 * Decides whether an encounter passes a player's filter, and edits, prints and saves the three
 * tables behind that answer. The Add methods create a nested table or set when it is first needed,
 * and the Remove methods delete it again once it is empty. Matches and the removals only look
 * entries up, so naming an unknown encounter there adds nothing.
 */
#include "game/client/records/encounter/EncounterFilter.h"

#include <cstdio>
#include <string>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"

namespace encounter_filter_detail {

// The fewest bytes a key set takes in its saved form (its header word).
constexpr std::uint32_t kEmptyKeySetBytes = 4;
// A map form with no entries: a one-byte index and a one-byte count.
constexpr std::uint32_t kEmptyMapBytes = 2;

void SerializeKeySetTable(Archive& archive, KeySetTable& table)
{
    if (archive.IsReading()) table.Clear();
    SerializeHashMapPrimeIndexed(
        archive, table,
        [](Archive& a, KeySetTable::NodeType& node) {
            SerializeKeySet(a, node.value);
            return !a.IsInError();
        },
        kEmptyKeySetBytes);
}

} // namespace encounter_filter_detail

using namespace encounter_filter_detail;

bool EncounterFilter::Matches(std::uint32_t encounter,
                              const HashTable<HashMapNode<std::uint32_t, std::uint32_t>>& attributes) const
{
    if (encounters.Contains(encounter)) return true;
    const WordKeyHashSet* keys = attributeKeys.FindValue(encounter);
    const KeySetTable* values = attributeValues.FindValue(encounter);
    // One hit is enough; the attributes need not all be accepted. If encounter 5 accepts value 7
    // for key 9, the pair 9 and 7 passes, while 9 and 8 passes only when key 9 is also in the
    // encounter's key set.
    for (auto it = attributes.Begin(); it != attributes.End(); ++it) {
        if (keys != nullptr && keys->Contains(it->key)) return true;
        if (values == nullptr) continue;
        const WordKeyHashSet* accepted = values->FindValue(it->key);
        if (accepted != nullptr && accepted->Contains(it->value)) return true;
    }
    return false;
}

void EncounterFilter::AddAttributeValue(std::uint32_t encounter, std::uint32_t key, std::uint32_t value)
{
    KeySetTable* entry = attributeValues.FindOrInsert(encounter);
    if (entry == nullptr) return;
    WordKeyHashSet* accepted = entry->FindOrInsert(key);
    if (accepted != nullptr) accepted->InsertKey(value);
}

void EncounterFilter::AddAttributeKey(std::uint32_t encounter, std::uint32_t key)
{
    WordKeyHashSet* keys = attributeKeys.FindOrInsert(encounter);
    if (keys != nullptr) keys->InsertKey(key);
}

void EncounterFilter::RemoveAttributeValue(std::uint32_t encounter, std::uint32_t key, std::uint32_t value)
{
    KeySetTable* entry = attributeValues.FindValue(encounter);
    if (entry == nullptr) return;
    WordKeyHashSet* accepted = entry->FindValue(key);
    if (accepted == nullptr) return;
    // Remove unlinks the node and leaves it to the caller to delete. The set is pruned before the
    // encounter's entry, because losing its last key is what can empty that entry. Once its key is
    // removed, accepted points to a deleted set and must not be used.
    delete accepted->Remove(value);
    if (accepted->IsEmpty()) delete entry->Remove(key);
    if (entry->IsEmpty()) delete attributeValues.Remove(encounter);
}

void EncounterFilter::RemoveAttributeKey(std::uint32_t encounter, std::uint32_t key)
{
    WordKeyHashSet* keys = attributeKeys.FindValue(encounter);
    if (keys == nullptr) return;
    delete keys->Remove(key);
    if (keys->IsEmpty()) delete attributeKeys.Remove(encounter);
}

// Prints three sections in turn, with an empty line before the second and the third. A filter that
// holds just value 7 for encounter 5 and key 9 gives three empty lines, an indented empty line and
// then the 7.
RefWString EncounterFilter::GetDebugText() const
{
    std::string text;
    for (auto it = encounters.Begin(); it != encounters.End(); ++it) text += "\n";
    text += "\n";
    for (auto it = attributeKeys.Begin(); it != attributeKeys.End(); ++it) {
        text += "\n";
        for (auto key = it->value.Begin(); key != it->value.End(); ++key) text += "  \n";
    }
    text += "\n";
    for (auto it = attributeValues.Begin(); it != attributeValues.End(); ++it) {
        text += "\n";
        for (auto key = it->value.Begin(); key != it->value.End(); ++key) {
            text += "  \n";
            for (auto value = key->value.Begin(); value != key->value.End(); ++value) {
                // Four spaces, at most ten digits, the line end and the terminator come to 16
                // bytes, so 24 hold any 32-bit value.
                char line[24];
                std::snprintf(line, sizeof line, "    %lu\n", static_cast<unsigned long>(value->key));
                text += line;
            }
        }
    }
    return RefWString::FromAnsi(text.c_str());
}

void EncounterFilter::Serialize(Archive& archive)
{
    if (archive.IsReading()) attributeValues.Clear();
    SerializeHashMapPrimeIndexed(
        archive, attributeValues,
        [](Archive& a, EncounterKeySetTable::NodeType& node) {
            SerializeKeySetTable(a, node.value);
            return !a.IsInError();
        },
        kEmptyMapBytes);
    // Stopping here leaves encounters and attributeKeys as they were, although a read has already
    // emptied attributeValues.
    if (archive.IsInError()) return;
    SerializeKeySet(archive, encounters);
    if (archive.IsInError()) return;
    SerializeKeySetTable(archive, attributeKeys);
}
