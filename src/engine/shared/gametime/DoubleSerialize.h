// A 64-bit float through an Archive: its eight IEEE bytes, little-endian, unchanged.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/serialize/Archive.h"

inline void SerializeFloat64LE(Archive& archive, double& value)
{
    std::uint8_t* p = archive.GetBytes(8);
    if (p == nullptr) return;
    std::uint64_t bits = 0;
    if (archive.IsWriting()) {
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    } else {
        for (int i = 0; i < 8; ++i)
            bits |= std::uint64_t{p[i]} << (8 * i);
        std::memcpy(&value, &bits, sizeof bits);
    }
}
