/*
 * Moves script records through an archive field by field. The order of the calls is the saved
 * layout: these methods write no tag or version between fields, so moving a line changes what old
 * data means. Each method stops at the first failed field, which on reading leaves earlier fields
 * replaced and later ones as they were. The Serialize methods return nothing, so a caller learns
 * of a failure from the archive.
 */
#include "game/client/records/ScriptDataRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

void ScriptRecord455::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(dataId1) == nullptr) return;
    text1.Serialize(archive);
    if (archive.IsInError()) return;
    text2.Serialize(archive);
    if (archive.IsInError()) return;
    // The three ids go ahead of word, whatever order the class declares them in.
    for (std::uint32_t* field : {&dataId2, &dataId3, &dataId4, &word}) {
        if (archive.SerializeUInt32(*field) == nullptr) return;
    }
    // A flag counts as done only when the returned pointer and the archive's error state both say
    // so.
    for (bool* flag : {&flag1, &flag2, &flag3}) {
        if (archive.SerializeBool(*flag) == nullptr || archive.IsInError()) return;
    }
    if (!SerializeUInt64Field(archive, object)) return;
    for (std::uint32_t& w : words) {
        if (archive.SerializeUInt32(w) == nullptr) return;
    }
}

void IdWordsRecord::Serialize(Archive& archive)
{
    // word2 is saved before word1; sorting this list by name would swap the two in existing data.
    for (std::uint32_t* field : {&id1, &word2, &word1, &word3, &word5}) {
        if (archive.SerializeUInt32(*field) == nullptr) return;
    }
    if (archive.SerializeBool(flag) == nullptr || archive.IsInError()) return;
    if (archive.SerializeUInt32(word7) == nullptr) return;
    // Nothing follows this field, so its result needs no test.
    archive.SerializeUInt32(id3);
}

void DualIdSetRecord::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(word0) == nullptr) return;
    text.Serialize(archive);
    if (archive.IsInError()) return;
    if (archive.SerializeUInt32(word1) == nullptr || archive.SerializeUInt32(word2) == nullptr) return;
    SerializeKeySet(archive, setA);
    if (archive.IsInError()) return;
    SerializeKeySet(archive, setB);
    if (archive.IsInError()) return;
    // word5 precedes word4, and word3 comes only after the float.
    if (archive.SerializeUInt32(word5) == nullptr || archive.SerializeUInt32(word4) == nullptr) return;
    if (!SerializeFloatField(archive, number)) return;
    if (archive.SerializeUInt32(word3) == nullptr) return;
    // The saved order is A, C, B.
    for (bool* f : {&flagA, &flagC, &flagB}) {
        if (archive.SerializeBool(*f) == nullptr || archive.IsInError()) return;
    }
}

void DualIdRecord::Serialize(Archive& archive)
{
    for (std::uint32_t* field : {&firstID, &number, &secondID}) {
        if (archive.SerializeUInt32(*field) == nullptr) return;
    }
}

// Returns the outcome, unlike the Serialize methods, so the caller can stop without asking the
// archive.
bool SerializeIdTextRecordId(Archive& archive, std::uint32_t& dataId)
{
    return archive.SerializeUInt32(dataId) != nullptr;
}
