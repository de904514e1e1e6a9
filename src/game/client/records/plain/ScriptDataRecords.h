// Plain data records the game scripts keep and pass around; their meaning lies in the scripts,
// the client only makes, copies and saves them.
//
// ScriptRecord455 (script value type 455): a data id, two texts, three data ids, a word, three
// flags, an object id and four words. Saved field by field: ids and words 4 bytes, texts in
// the StringInfo form, flags one byte each (0 or 1), the object id 8 bytes.
//
// IdWordsRecord (script value type 2160): three ids, seven words and a flag. Saved: id1, word2,
// word1, word3, word5, the flag (one byte), word7 and id3; id2, word4 and word6 live in memory
// only, so reading leaves them as they were.
//
// DualIdSetRecord (script value type 3845): words, a text, two sets of ids, a number and three
// flags. Saved: word0, the text (StringInfo form), word1, word2, both sets (key-set form),
// word5, word4, the number (its raw 4 bytes), word3, then flagA, flagC and flagB (one byte
// each). Sets are emptied before they are read.
//
// DualIdRecord (script value type 444): a first id, a number and a second id, saved as three
// words. TextPairRecord (script value type 1936): two texts and three words that scripts fill
// for the UI; it has no saved form (a saved value records only that it was present).
//
// NamedWordsRecord (script value type 3599): words, three texts and a map of numbered texts
// that scripts fill for a game panel. Saved member by member: words 4 bytes, texts in the
// StringInfo form, the map in its prime-indexed form (key, then the text); the map is emptied
// before it is read.
//
// ScriptRecord290 and ScriptRecord2283 (types 290 and 2283): a data id and a text, saved as
// the id (4 bytes) and the text's StringInfo form.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/containers/KeySetForm.h"

class Archive;

class ScriptRecord455 {
public:
    ScriptRecord455() = default;
    void Serialize(Archive& archive);

    std::uint32_t dataId1 = 0;
    StringInfo text1;
    StringInfo text2;
    std::uint32_t dataId2 = 0;
    std::uint32_t dataId3 = 0;
    std::uint32_t dataId4 = 0;
    std::uint32_t word = 0;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    InstanceID object = kInvalidEntityInstanceID;
    std::uint32_t words[4] = {};
};

class IdWordsRecord {
public:
    IdWordsRecord() = default;
    void Serialize(Archive& archive);

    std::uint32_t id1 = 0;
    std::uint32_t id2 = 0;
    std::uint32_t id3 = 0;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0;
    std::uint32_t word4 = 0;
    std::uint32_t word5 = 0;
    std::uint32_t word6 = 0;
    bool flag = false;
    std::uint32_t word7 = 0;
};

class DualIdSetRecord {
public:
    DualIdSetRecord() = default;
    void Reset() { *this = DualIdSetRecord(); }
    void Serialize(Archive& archive);

    std::uint32_t word0 = 0;
    StringInfo text;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    WordKeyHashSet setA;
    WordKeyHashSet setB;
    float number = 0.0f;
    std::uint32_t word3 = 0;
    std::uint32_t word4 = 0;
    std::uint32_t word5 = 0;
    bool flagA = false;
    bool flagB = false;
    bool flagC = false;
};

using NumberedTextMap = HashTable<HashMapNode<std::uint32_t, StringInfo>>;

class NamedWordsRecord {
public:
    NamedWordsRecord() = default;
    NamedWordsRecord(const NamedWordsRecord& other) { *this = other; }
    NamedWordsRecord& operator=(const NamedWordsRecord& other);
    void Serialize(Archive& archive);

    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0;
    StringInfo name;
    std::uint32_t wordAfterName = 0;
    StringInfo text2;
    std::uint32_t word5 = 0;
    std::uint32_t word6 = 0;
    std::uint32_t word7 = 0;
    StringInfo text3;
    std::uint32_t word8 = 0;
    NumberedTextMap texts{23};
    std::uint32_t word9 = 0;
    std::uint32_t word10 = 0;
    std::uint32_t word11 = 0;
};

class DualIdRecord {
public:
    DualIdRecord() = default;
    DualIdRecord(const DualIdRecord&) = default;
    DualIdRecord& operator=(const DualIdRecord&) = default;
    virtual ~DualIdRecord() = default;

    std::uint32_t GetID() const noexcept { return firstID; }
    void Serialize(Archive& archive);

    std::uint32_t firstID = 0;
    std::uint32_t number = 0;
    std::uint32_t secondID = 0;
};

class TextPairRecord {
public:
    TextPairRecord() = default;

    StringInfo firstText;
    StringInfo secondText;
    std::uint32_t firstNumber = 0;
    std::uint32_t secondNumber = 0;
    std::uint32_t extraID = 0;
};

bool SerializeIdTextRecordId(Archive& archive, std::uint32_t& dataId);

// A data id and a text; the two value types differ only in their id.
template <std::uint32_t kTypeId> class IdTextRecord {
public:
    IdTextRecord() = default;
    IdTextRecord(const IdTextRecord&) = default;
    IdTextRecord& operator=(const IdTextRecord&) = default;
    virtual ~IdTextRecord() = default;

    std::uint32_t GetID() const noexcept { return dataId; }
    void Serialize(Archive& archive)
    {
        if (SerializeIdTextRecordId(archive, dataId)) text.Serialize(archive);
    }

    std::uint32_t dataId = 0;
    StringInfo text;
};

using ScriptRecord290 = IdTextRecord<290>;
using ScriptRecord2283 = IdTextRecord<2283>;
