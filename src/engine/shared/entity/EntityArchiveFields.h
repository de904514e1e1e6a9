// Little-endian 64-bit words, doubles and GUID records of the entity stored forms, either
// direction by the archive's flag. Each returns false (the archive has recorded the
// shortage) when the bytes are not there.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/serialize/Archive.h"

namespace entity_archive {

inline bool SerializeUInt64(Archive& archive, std::uint64_t& value)
{
    std::uint32_t low = static_cast<std::uint32_t>(value);
    std::uint32_t high = static_cast<std::uint32_t>(value >> 32);
    if (archive.SerializeUInt32(low) == nullptr || archive.SerializeUInt32(high) == nullptr) return false;
    if (archive.IsReading()) value = (std::uint64_t{high} << 32) | low;
    return true;
}

inline bool SerializeDouble(Archive& archive, double& value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (!SerializeUInt64(archive, bits)) return false;
    if (archive.IsReading()) std::memcpy(&value, &bits, sizeof bits);
    return true;
}

inline bool SerializeFloat(Archive& archive, float& value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (archive.SerializeUInt32(bits) == nullptr) return false;
    if (archive.IsReading()) std::memcpy(&value, &bits, sizeof bits);
    return true;
}

inline bool SerializeByte(Archive& archive, std::uint8_t& value)
{
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return false;
    if (archive.IsWriting())
        *p = value;
    else
        value = *p;
    return true;
}

} // namespace entity_archive
