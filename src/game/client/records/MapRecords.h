// Script records built around one hash table: GameRecord403 (a word map), GameRecord1968 (an
// id, a name and a word map) and GameRecord3103 (a map of wide texts).
//
// Copies keep the source's bucket count and chain order (HashTable copy), and texts are
// shared, not duplicated. Saved form of each table: the prime-index byte, the entry count as a
// variable-length integer, then key and value per entry; a table is emptied before it is read,
// and an impossible index or a count beyond the bytes left records E_FAIL.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/string/RefWString.h"
#include "engine/shared/stringtable/StringInfo.h"

class Archive;

using WordHashTable = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;
using WideTextHashTable = HashTable<HashMapNode<std::uint32_t, RefWString>>;

// The saved form of a word table (cleared first when reading).
void SerializeWordHashTable(Archive& archive, WordHashTable& table);

class GameRecord403 {
public:
    void Serialize(Archive& archive) { SerializeWordHashTable(archive, values); }

    WordHashTable values;
};

class GameRecord1968 {
public:
    GameRecord1968() = default;
    GameRecord1968(const GameRecord1968&) = default;
    GameRecord1968& operator=(const GameRecord1968&) = default;
    virtual ~GameRecord1968() = default;

    // The name, the id, then the table.
    void Serialize(Archive& archive);

    std::uint32_t id = 0;
    StringInfo name;
    WordHashTable values;
};

class GameRecord3103 {
public:
    GameRecord3103() = default;
    GameRecord3103(const GameRecord3103&) = default;
    GameRecord3103& operator=(const GameRecord3103&) = default;
    virtual ~GameRecord3103() = default;

    virtual void Serialize(Archive& archive);

    WideTextHashTable texts;
};
