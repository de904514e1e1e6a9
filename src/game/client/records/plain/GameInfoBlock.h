// GameInfoBlock (script value type 458): a large plain record the game's scripts fill field by
// field and game panels read; GameInfoEntry (457) wraps one block with three words and two
// flags; ScriptRecord3680 (3680) is a smaller record of the same kind. The client never
// interprets their fields.
//
// Saved forms, no version or tag: words and data ids 4 bytes, flags one byte, texts in the
// StringInfo form, the id set in the id-set form (a header word with the count in its low 24
// bits and the prime index of the bucket count in its top 8, then the keys), the maps in the
// prime-indexed map form. A table is emptied before it is read; a count beyond the bytes left
// records E_FAIL, and a bucket index far beyond the keys that follow is read into a table
// sized for them.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/containers/KeySetForm.h"
#include "game/client/records/containers/MapRecords.h"

class Archive;

using TextHashTable = HashTable<HashMapNode<std::uint32_t, StringInfo>>;

class GameInfoBlock {
public:
    // Declared so that an entry holding a block can be reset to an empty one (its maps'
    // constructors are explicit).
    GameInfoBlock() = default;

    void Serialize(Archive& archive);

    std::uint32_t dataId1 = 0;
    std::uint32_t dataId2 = 0;
    std::uint32_t words1[6] = {0, 0, 0, 0, 0, 0};
    StringInfo text1;
    StringInfo text2;
    StringInfo text3;
    std::uint32_t dataId3 = 0;
    bool flag1 = false;
    std::uint32_t words2[5] = {0, 0, 0, 0, 0};
    std::uint32_t dataId4 = 0;
    std::uint32_t dataId5 = 0;
    WordKeyHashSet idSet;
    WordHashTable numberMap;
    std::uint32_t word3 = 0;
    TextHashTable textMap1;
    TextHashTable textMap2;
    bool flag2 = false;
    std::uint32_t word4 = 0;
    std::uint32_t dataId6 = 0;
    std::uint32_t words5[2] = {0, 0};
};

class GameInfoEntry {
public:
    // The three words, the block, then the two flags.
    void Serialize(Archive& archive);

    std::uint32_t words[3] = {0, 0, 0};
    GameInfoBlock block;
    bool flag1 = false;
    bool flag2 = false;
};

class ScriptRecord3680 {
public:
    void Serialize(Archive& archive);

    std::uint32_t dataId1 = 0;
    std::uint32_t dataId2 = 0;
    StringInfo text1;
    StringInfo text2;
    StringInfo text3;
    std::uint32_t words[3] = {0, 0, 0};
    // Whole bytes: scripts store any value in them, not only 0 and 1.
    std::uint8_t bytes[4] = {0, 0, 0, 0};
};
