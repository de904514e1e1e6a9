/*
 * Moves one record through an archive in a fixed, untagged order, stopping at errors between the
 * larger parts so that later fields are not touched after a failed read.
 */
#include "game/client/records/plain/LinkedObjectRecord.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/records/containers/ValueListForm.h"

void LinkedObjectRecord::Serialize(Archive& archive)
{
    if (!SerializeUInt64Field(archive, object)) return;
    archive.SerializeUInt32(word1);
    name.Serialize(archive);
    archive.SerializeUInt32(word2);
    // Checked before each container, so an earlier error never reaches the code that reads the
    // next one.
    if (archive.IsInError()) return;
    SerializeWordHashTable(archive, tableA);
    if (archive.IsInError()) return;
    SerializeWordHashTable(archive, tableB);
    if (archive.IsInError()) return;
    SerializeValueList(archive, list);
    if (archive.IsInError()) return;
    value1.Serialize(archive);
    if (archive.IsInError()) return;
    archive.SerializeUInt32(word3);
    archive.SerializeUInt32(word4);
    archive.SerializeUInt32(word5);
    // word7 comes before word6 in the saved form; sorting these calls by name would swap the two
    // values in existing data.
    archive.SerializeUInt32(word7);
    archive.SerializeUInt32(word6);
    if (archive.IsInError()) return;
    value2.Serialize(archive);
    archive.SerializeUInt32(word9);
}
