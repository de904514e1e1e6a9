// Small stored-form helpers the static world data objects share.
#pragma once

#include <cstdint>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/database/DataID.h"

namespace region_detail {

// A map of 32-bit key to DID in the prime-indexed form; reading empties the map first.
template <class Map> void SerializeDIDMap(Archive& archive, Map& map)
{
    if (archive.IsReading()) map.Clear();
    SerializeHashMapPrimeIndexed(
        archive, map,
        [](Archive& a, typename Map::NodeType& node) {
            std::uint32_t value = node.value;
            if (a.SerializeUInt32(value) == nullptr) return false;
            node.value = value;
            return true;
        },
        4);
}

// A 32-bit word the stored form carries but nobody keeps: read and dropped, written as 0.
inline void SkipWord(Archive& archive)
{
    std::uint32_t unused = 0;
    archive.SerializeUInt32(unused);
}

// A presence byte (0 or 1; any other byte records E_FAIL). False when nothing follows.
inline bool SerializePresence(Archive& archive, bool& present)
{
    return archive.SerializeBool(present) != nullptr && !archive.IsInError();
}

// A count read from outside: refused (E_FAIL) when even minBytes per element would not fit
// in the bytes left.
inline bool CountFits(Archive& archive, std::uint32_t count, std::uint32_t minBytes)
{
    if (archive.IsWriting()) return !archive.IsInError();
    if (archive.IsInError()) return false;
    if (std::uint64_t{count} * minBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

} // namespace region_detail
