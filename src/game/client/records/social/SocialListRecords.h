// The lines of the social windows that game scripts fill: PlayerListEntry (script value type
// 435), one player of a player list, and FellowshipListing (type 463), one fellowship that the
// local player can answer with a tell or ask to join. Each turns itself into the property form
// of a player that the rest of the social UI reads. Neither has a saved form: a saved value
// records only that it was present.
#pragma once

#include <cstdint>

#include "core/container/List.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/PlainScriptRecords.h"

class PlayerListEntry {
public:
    PlayerListEntry() = default;
    // Name, second text, the pair's first word, word1, the third text when it resolves, and the
    // two values; a value whose property has another type in the property table is left out.
    PlayerPropertyRecord ToPlayerProperties() const;

    InstanceID player = kInvalidEntityInstanceID;
    StringInfo name;
    StringInfo text2;
    StringInfo text3;
    std::uint32_t pairFirst = 0;
    std::uint32_t pairSecond = 0;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint8_t flagA = 0;
    std::uint8_t flagB = 0;
    std::uint8_t flagC = 0;
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
};

class FellowshipListing {
public:
    FellowshipListing() = default;
    // Name, the values as an array of enumeration elements, the two numbers, the text when it
    // resolves, and the two values.
    PlayerPropertyRecord ToPlayerProperties() const;

    StringInfo name;
    InstanceID player = kInvalidEntityInstanceID;
    std::uint32_t word = 0;
    List<std::uint32_t> values;
    std::int32_t numberA = 0;
    std::int32_t numberB = 0;
    StringInfo text;
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
};
