/*
 * Moves three plain records through an archive, with one routine per record for both directions.
 * The fields carry no tags, so the order of the calls is the saved form, and a reordered, added or
 * dropped call would shift everything after it.
 */
#include "game/client/records/plain/GameInfoBlock.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"

namespace gameinfo_detail {

// Emptying the table first keeps old keys from mixing with those read. The callback handles one
// value and reports whether the archive is still free of errors.
void SerializeTextTable(Archive& archive, TextHashTable& table)
{
    if (archive.IsReading()) table.Clear();
    SerializeHashMapPrimeIndexed(
        archive, table,
        [](Archive& a, TextHashTable::NodeType& node) {
            node.value.Serialize(a);
            return !a.IsInError();
        },
        1);
}

} // namespace gameinfo_detail

void GameInfoBlock::Serialize(Archive& archive)
{
    archive.SerializeUInt32(dataId1);
    archive.SerializeUInt32(dataId2);
    for (std::uint32_t& word : words1) archive.SerializeUInt32(word);
    text1.Serialize(archive);
    text2.Serialize(archive);
    text3.Serialize(archive);
    archive.SerializeUInt32(dataId3);
    archive.SerializeBool(flag1);
    for (std::uint32_t& word : words2) archive.SerializeUInt32(word);
    archive.SerializeUInt32(dataId4);
    archive.SerializeUInt32(dataId5);
    // An error in the fixed fields ends the read here, before SerializeTextTable could empty the
    // text maps for nothing.
    if (archive.IsInError()) return;
    SerializeKeySet(archive, idSet);
    SerializeWordHashTable(archive, numberMap);
    archive.SerializeUInt32(word3);
    gameinfo_detail::SerializeTextTable(archive, textMap1);
    gameinfo_detail::SerializeTextTable(archive, textMap2);
    archive.SerializeBool(flag2);
    archive.SerializeUInt32(word4);
    archive.SerializeUInt32(dataId6);
    for (std::uint32_t& word : words5) archive.SerializeUInt32(word);
}

void GameInfoEntry::Serialize(Archive& archive)
{
    for (std::uint32_t& word : words) archive.SerializeUInt32(word);
    block.Serialize(archive);
    archive.SerializeBool(flag1);
    archive.SerializeBool(flag2);
}

void ScriptRecord3680::Serialize(Archive& archive)
{
    archive.SerializeUInt32(dataId1);
    archive.SerializeUInt32(dataId2);
    text1.Serialize(archive);
    text2.Serialize(archive);
    text3.Serialize(archive);
    for (std::uint32_t& word : words) archive.SerializeUInt32(word);
    for (std::uint8_t& byte : bytes) {
        // The byte is copied whole instead of going through SerializeBool, so a value such as 7
        // survives. When GetBytes returns null the byte keeps its value.
        if (std::uint8_t* p = archive.GetBytes(1)) {
            if (archive.IsWriting())
                p[0] = byte;
            else
                byte = p[0];
        }
    }
}
