/*
 * Saves and loads hash tables with 32-bit keys, giving the shared map routine a callback for each
 * value type.
 */
#include "game/client/records/MapRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"

void SerializeWordHashTable(Archive& archive, WordHashTable& table)
{
    if (archive.IsReading()) table.Clear();
    SerializeHashMapPrimeIndexed(
        archive, table,
        [](Archive& a, WordHashTable::NodeType& node) { return a.SerializeUInt32(node.value) != nullptr; }, 4);
}

void GameRecord1968::Serialize(Archive& archive)
{
    // The name is saved before the id, the reverse of the member order; swapping them changes the
    // format.
    name.Serialize(archive);
    archive.SerializeUInt32(id);
    SerializeWordHashTable(archive, values);
}

void GameRecord3103::Serialize(Archive& archive)
{
    if (archive.IsReading()) texts.Clear();
    // The final argument is the fewest bytes a text takes, 1.
    SerializeHashMapPrimeIndexed(
        archive, texts,
        [](Archive& a, WideTextHashTable::NodeType& node) {
            a.SerializeWString(node.value);
            return !a.IsInError();
        },
        1);
}
