/*
 * Converts a GUID to and from its 16 stored bytes and hashes that form. Shifts do the work, so the
 * host's byte order does not matter.
 */
#include "platform/base/Guid.h"

#include <cstring>

std::array<std::uint8_t, 16> GUID::ToBytes() const
{
    std::array<std::uint8_t, 16> out{};
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    out[0] = static_cast<std::uint8_t>(Data1);
    out[1] = static_cast<std::uint8_t>(Data1 >> 8);
    out[2] = static_cast<std::uint8_t>(Data1 >> 16);
    out[3] = static_cast<std::uint8_t>(Data1 >> 24);
    out[4] = static_cast<std::uint8_t>(Data2);
    out[5] = static_cast<std::uint8_t>(Data2 >> 8);
    out[6] = static_cast<std::uint8_t>(Data3);
    out[7] = static_cast<std::uint8_t>(Data3 >> 8);
    std::memcpy(out.data() + 8, Data4, 8);
    return out;
}

// b must point to at least 16 readable bytes.
GUID GUID::FromBytes(const std::uint8_t* b)
{
    GUID g;
    // Widened before shifting, because a byte promoted to int could overflow when shifted by 24.
    g.Data1 = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
              static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    g.Data2 = static_cast<std::uint16_t>(b[4] | b[5] << 8);
    g.Data3 = static_cast<std::uint16_t>(b[6] | b[7] << 8);
    std::memcpy(g.Data4, b + 8, 8);
    return g;
}

namespace platform {

std::size_t HashGuid(const GUID& g)
{
    // FNV-1a over the stored byte form: stable across runs and platforms.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t byte : g.ToBytes()) {
        h ^= byte;
        h *= 0x100000001b3ull;
    }
    // Where size_t is 32 bits, only the low half of the hash is kept.
    return static_cast<std::size_t>(h);
}

} // namespace platform
