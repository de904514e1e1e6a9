// DataIDPair: a data id with a companion word (often a float) naming one choice of a visual
// description or an appearance entry. Stored as the two 32-bit words in order, little-endian.
// Two pairs are equal when their ids are equal and their companions, read as floats, differ by
// at most 0.0002. Destroying a pair clears both words.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"

class Archive;

struct DataIDPair {
    DataIDPair() = default;
    DataIDPair(DID id, std::uint32_t word) noexcept : did(id), companion(word) {}
    DataIDPair(const DataIDPair&) = default;
    DataIDPair& operator=(const DataIDPair&) = default;
    ~DataIDPair()
    {
        did = InvalidDID;
        companion = 0;
    }

    bool operator==(const DataIDPair& other) const noexcept;
    float GetCompanionFloat() const noexcept;
    void Serialize(Archive& archive);

    DID did = InvalidDID;
    std::uint32_t companion = 0;
};
