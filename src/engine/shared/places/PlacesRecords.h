// PlacesPoint and PlacesMarker: the two records a named place resolves to in scripts' maps of
// places. A point is a Position and a word; a marker is a Position and a 64-bit value.
//
// Archive form of both: the Position in its compact form, then the word (4 bytes) or the
// value (8 bytes), little-endian. A short read leaves the archive in error.
#pragma once

#include <cstdint>

#include "engine/shared/position/Position.h"

class Archive;

struct PlacesPoint {
    void Serialize(Archive& archive);

    Position position;
    std::uint32_t word = 0;
};

struct PlacesMarker {
    void Serialize(Archive& archive);

    Position position;
    std::uint64_t value = 0;
};
