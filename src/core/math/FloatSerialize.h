// A 32-bit float through an Archive: its four IEEE bytes, little-endian, unchanged (no
// normalisation, NaN payloads kept).
#pragma once

#include <cstdint>
#include <cstring>

#include "core/serialize/Archive.h"

inline std::uint8_t* SerializeFloat32(Archive& archive, float& value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::uint8_t* p = archive.SerializeUInt32(bits);
    if (p != nullptr && archive.IsReading()) std::memcpy(&value, &bits, sizeof bits);
    return p;
}
