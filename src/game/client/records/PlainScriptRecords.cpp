/*
 * Writes or reads a GameRecord3346 as a fixed sequence of fields, with a version word in front of
 * the data.
 */
#include "game/client/records/PlainScriptRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

void GameRecord3346::Serialize(Archive& archive)
{
    std::uint32_t version = 1;
    archive.SerializeUInt32(version);
    archive.SerializeUInt32(word1);
    archive.SerializeUInt32(word2);
    SerializeDoubleField(archive, time1);
    SerializeDoubleField(archive, time2);
}
