// LinkedObjectRecord (script value type 2397): the script-side description of one world
// object that the UI can show and pack into a chat link. A game script fills it (the item
// views hand a new record and the object's id to a script function and copy back what it
// returns); the client never interprets the words, tables, list and values.
//
// Copies copy every field: the tables entry by entry with their bucket counts, the list
// element by element, the values sharing their payloads. Saved form, no version or tag:
// object (8 bytes), word1, name (StringInfo form), word2, tableA and tableB (prime-indexed map
// form, 4-byte values), list (4-byte count, then the words), value1 (property value form),
// word3, word4, word5, word7, word6 (word7 before word6), value2, word9. word8 is kept in
// memory only: reading leaves it as it was. Tables and list are emptied before they are read;
// a count beyond the bytes left records E_FAIL, and nothing after a failed field is read.
#pragma once

#include <cstdint>

#include "core/container/List.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/containers/MapRecords.h"

class Archive;

class LinkedObjectRecord {
public:
    LinkedObjectRecord() = default;
    void Serialize(Archive& archive);

    InstanceID object = kInvalidEntityInstanceID;
    std::uint32_t word1 = 0;
    StringInfo name;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0;
    std::uint32_t word4 = 0;
    std::uint32_t word5 = 0;
    std::uint32_t word6 = 0;
    std::uint32_t word7 = 0;
    WordHashTable tableA;
    WordHashTable tableB;
    List<std::uint32_t> list;
    PropertyValue value1;
    PropertyValue value2;
    std::uint32_t word8 = 0;
    std::uint32_t word9 = 0;
};
