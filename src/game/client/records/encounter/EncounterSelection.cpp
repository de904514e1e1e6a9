/*
 * Saves and loads one choice of encounter, and copies its accepted attribute values over from an
 * EncounterFilter.
 */
#include "game/client/records/encounter/EncounterSelection.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"

void EncounterSelection::Serialize(Archive& archive)
{
    archive.SerializeUInt32(encounter);
    archive.SerializeUInt32(option);
    if (archive.IsInError()) return;
    // Emptied only once both leading words have arrived, so a failure there leaves the tables
    // untouched.
    if (archive.IsReading()) attributeValues.Clear();
    SerializeHashMapPrimeIndexed(
        archive, attributeValues,
        [](Archive& a, KeySetTable::NodeType& node) {
            SerializeKeySet(a, node.value);
            return !a.IsInError();
        },
        4);
    if (archive.IsInError()) return;
    SerializeWordHashTable(archive, numbers);
    archive.SerializeUInt32(count);
    archive.SerializeBool(ready);
    if (archive.IsInError()) return;
    SerializeKeySet(archive, players);
}

void EncounterSelection::TakeAttributeValues(const EncounterFilter& filter)
{
    const KeySetTable* accepted = filter.attributeValues.FindValue(encounter);
    // The copy replaces the whole table and merges nothing. The encounter must be set beforehand,
    // since it picks the filter's entry.
    if (accepted != nullptr && accepted != &attributeValues) attributeValues = *accepted;
}
