// Single fields through an Archive beyond its 32-bit words: bytes, 16-bit words, 32-bit floats, little-endian 64-bit words
// (low word first) and 64-bit floats (their IEEE bytes unchanged), either direction by the
// archive's flag. Each returns false (the archive has recorded the shortage) when the bytes
// are not there; a failed read leaves the value unchanged.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/serialize/Archive.h"

inline bool SerializeByteField(Archive& archive, std::uint8_t& value)
{
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return false;
    if (archive.IsWriting())
        *p = value;
    else
        value = *p;
    return true;
}

inline bool SerializeUInt16Field(Archive& archive, std::uint16_t& value)
{
    std::uint8_t* p = archive.GetBytes(2);
    if (p == nullptr) return false;
    if (archive.IsWriting())
        serialize_detail::StoreLE16(p, value);
    else
        value = serialize_detail::LoadLE16(p);
    return true;
}

inline bool SerializeFloatField(Archive& archive, float& value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (archive.SerializeUInt32(bits) == nullptr) return false;
    if (archive.IsReading()) std::memcpy(&value, &bits, sizeof bits);
    return true;
}

inline bool SerializeUInt64Field(Archive& archive, std::uint64_t& value)
{
    std::uint32_t low = static_cast<std::uint32_t>(value);
    std::uint32_t high = static_cast<std::uint32_t>(value >> 32);
    if (archive.SerializeUInt32(low) == nullptr || archive.SerializeUInt32(high) == nullptr) return false;
    if (archive.IsReading()) value = (std::uint64_t{high} << 32) | low;
    return true;
}

inline bool SerializeDoubleField(Archive& archive, double& value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (!SerializeUInt64Field(archive, bits)) return false;
    if (archive.IsReading()) std::memcpy(&value, &bits, sizeof bits);
    return true;
}

// A time as 8 bytes relative to a base time (value - base), so that it keeps its distance from
// the base when read back at another time; the unset time -1 is stored as the float maximum and
// read back as -1.
inline bool SerializeRelativeTimeField(Archive& archive, double& time, double base)
{
    constexpr double kUnsetStored = 3.4028234663852886e38;
    double stored = time == -1.0 ? kUnsetStored : time - base;
    if (!SerializeDoubleField(archive, stored)) return false;
    if (archive.IsReading()) time = stored == kUnsetStored ? -1.0 : base + stored;
    return true;
}
