// EntityDescEntry: one entry of an entity description as scripts build it (script value type
// 152): its words, a flag word and two flag bytes, the movement parameters it carries and a
// table of property values keyed by their ids.
//
// A copy is deep. Serialize writes every member in declaration order; a short or malformed
// read leaves the entry as it was and the archive in error.
#pragma once

#include <array>
#include <cstdint>

#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/property/PropertyCollection.h"

class Archive;

struct EntityDescEntry {
    std::array<std::uint32_t, 2> wordPair{};
    std::uint32_t secondWord = 0;
    std::uint32_t word = 0;
    std::uint32_t flagWord = 0;
    std::uint8_t firstFlag = 0;
    std::uint8_t secondFlag = 0;
    EntityParamBlock subRecord;
    PropertyCollection table;

    // The first word that is not zero, walking the pair, the second word and the word; 0
    // when every one is zero.
    std::uint32_t FirstNonZeroWord() const noexcept;

    void Serialize(Archive& archive);
};
