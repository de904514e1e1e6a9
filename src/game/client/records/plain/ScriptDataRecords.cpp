/*
 * Saves and loads plain script records with the same calls in both directions, so the order of the
 * calls is the saved layout. Each function stops at the first field that fails: fields before it
 * already hold what was read, and later ones keep their old values. Words report failure by their
 * result, while texts and sets are followed by a look at the archive's error state.
 * NamedWordsRecord also checks its loaded map for repeated keys.
 */
#include "game/client/records/plain/ScriptDataRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"

#include <unordered_set>

void ScriptRecord455::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(dataId1) == nullptr) return;
    text1.Serialize(archive);
    if (archive.IsInError()) return;
    text2.Serialize(archive);
    if (archive.IsInError()) return;
    for (std::uint32_t* field : {&dataId2, &dataId3, &dataId4, &word}) {
        if (archive.SerializeUInt32(*field) == nullptr) return;
    }
    for (bool* flag : {&flag1, &flag2, &flag3}) {
        // Both the result and the error state are checked, so a flag byte that is neither 0 nor 1
        // ends the read here as well.
        if (archive.SerializeBool(*flag) == nullptr || archive.IsInError()) return;
    }
    if (!SerializeUInt64Field(archive, object)) return;
    for (std::uint32_t& w : words) {
        if (archive.SerializeUInt32(w) == nullptr) return;
    }
}

void IdWordsRecord::Serialize(Archive& archive)
{
    // The order in this list is the saved one, not that of the class: word2 comes before word1.
    // Sorting it by declaration would swap the two when older data is read. The whole record takes
    // 29 bytes.
    for (std::uint32_t* field : {&id1, &word2, &word1, &word3, &word5}) {
        if (archive.SerializeUInt32(*field) == nullptr) return;
    }
    if (archive.SerializeBool(flag) == nullptr || archive.IsInError()) return;
    if (archive.SerializeUInt32(word7) == nullptr) return;
    archive.SerializeUInt32(id3);
}

void DualIdSetRecord::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(word0) == nullptr) return;
    text.Serialize(archive);
    if (archive.IsInError()) return;
    if (archive.SerializeUInt32(word1) == nullptr || archive.SerializeUInt32(word2) == nullptr) return;
    SerializeKeySet(archive, setA);
    // A set has no fixed length, so after a failure the place where setB starts is unknown and
    // reading must stop.
    if (archive.IsInError()) return;
    SerializeKeySet(archive, setB);
    if (archive.IsInError()) return;
    if (archive.SerializeUInt32(word5) == nullptr || archive.SerializeUInt32(word4) == nullptr) return;
    if (!SerializeFloatField(archive, number)) return;
    if (archive.SerializeUInt32(word3) == nullptr) return;
    for (bool* f : {&flagA, &flagC, &flagB}) {
        if (archive.SerializeBool(*f) == nullptr || archive.IsInError()) return;
    }
}

// The copy constructor also goes through here, so a member added to the class but not to this list
// would keep its default in every copy.
NamedWordsRecord& NamedWordsRecord::operator=(const NamedWordsRecord& other)
{
    if (this == &other) return *this;
    word1 = other.word1;
    word2 = other.word2;
    word3 = other.word3;
    name = other.name;
    wordAfterName = other.wordAfterName;
    text2 = other.text2;
    word5 = other.word5;
    word6 = other.word6;
    word7 = other.word7;
    text3 = other.text3;
    word8 = other.word8;
    texts = other.texts;
    word9 = other.word9;
    word10 = other.word10;
    word11 = other.word11;
    return *this;
}

void NamedWordsRecord::Serialize(Archive& archive)
{
    const auto words = [&archive](std::initializer_list<std::uint32_t*> fields) {
        for (std::uint32_t* field : fields) {
            if (archive.SerializeUInt32(*field) == nullptr) return false;
        }
        return true;
    };
    const auto text = [&archive](StringInfo& info) {
        info.Serialize(archive);
        return !archive.IsInError();
    };
    // The operators run left to right and stop at the first failure, so this condition is itself
    // the saved order. If name fails, wordAfterName and everything behind it stay untouched.
    if (!words({&word1, &word2, &word3}) || !text(name) || !words({&wordAfterName}) || !text(text2) ||
        !words({&word5, &word6, &word7}) || !text(text3) || !words({&word8}))
        return;
    if (archive.IsReading()) texts.Clear();
    // A key and a text of at least its state byte.
    SerializePrimeIndexedMap(
        archive, texts, [](Archive& a, NumberedTextMap::NodeType& node) { a.SerializeUInt32(node.key); },
        [](Archive& a, NumberedTextMap::NodeType& node) {
            node.value.Serialize(a);
            return !a.IsInError();
        },
        5);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // A saved map names each key once; a repeat would leave one text unreachable behind the other.
        std::unordered_set<std::uint32_t> seen;
        for (auto it = texts.Begin(); it != texts.End(); ++it) {
            // insert reports false for a key already seen. With the keys 7, 9 and 7 the third one
            // sets E_FAIL, and the last three words are not read.
            if (!seen.insert(it.GetNode()->key).second) {
                archive.SetError(E_FAIL);
                return;
            }
        }
    }
    // Nothing follows these words, so their result is not needed; a failure is left to the
    // archive.
    words({&word9, &word10, &word11});
}

void DualIdRecord::Serialize(Archive& archive)
{
    for (std::uint32_t* field : {&firstID, &number, &secondID}) {
        if (archive.SerializeUInt32(*field) == nullptr) return;
    }
}

// Does the Archive call for the IdTextRecord template, whose header only forward-declares Archive.
// The template goes on to the text only when this returns true.
bool SerializeIdTextRecordId(Archive& archive, std::uint32_t& dataId)
{
    return archive.SerializeUInt32(dataId) != nullptr;
}
