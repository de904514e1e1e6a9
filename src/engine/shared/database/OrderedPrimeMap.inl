// Implementation of SerializeOrderedPrimeMap: the shared prime-indexed reader, which links
// each entry after the one read before it, so stored chain order survives a round trip.
#pragma once

#include "core/serialize/PrimeIndexedMap.h"

template <class Map, class ValueSerializer>
void SerializeOrderedPrimeMap(Archive& archive, Map& map, ValueSerializer&& serializeValue, std::uint32_t minValueBytes)
{
    SerializeHashMapPrimeIndexed(archive, map, serializeValue, minValueBytes);
}
