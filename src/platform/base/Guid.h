// GUID: the 16-byte identifier of interfaces, classes and identities.
//
// The field layout is the Windows one (Data1 little-endian on the wire as in memory on
// x86); stored and sent forms go through ToBytes/FromBytes so nothing depends on the
// in-memory layout.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return false;
        return true;
    }
    // Field-wise order (Data1, Data2, Data3, Data4 bytes): a strict weak order for maps.
    friend constexpr bool operator<(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
        if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
        if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return a.Data4[i] < b.Data4[i];
        return false;
    }

    constexpr bool IsNull() const { return *this == GUID{}; }

    // The 16 bytes as Windows stores a GUID: Data1..Data3 little-endian, then Data4.
    std::array<std::uint8_t, 16> ToBytes() const;
    static GUID FromBytes(const std::uint8_t* bytes);
};
static_assert(sizeof(GUID) == 16, "GUID is a 16-byte value");

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const GUID&;
using REFCLSID = const GUID&;

constexpr GUID GUID_NULL{};

// {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx} from its parts, for constants.
constexpr GUID MakeGuid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::uint16_t d4hi,
                        std::uint64_t d4lo48)
{
    GUID g;
    g.Data1 = d1;
    g.Data2 = d2;
    g.Data3 = d3;
    g.Data4[0] = static_cast<std::uint8_t>(d4hi >> 8);
    g.Data4[1] = static_cast<std::uint8_t>(d4hi);
    for (int i = 0; i < 6; ++i)
        g.Data4[2 + i] = static_cast<std::uint8_t>(d4lo48 >> (8 * (5 - i)));
    return g;
}

namespace platform {
std::size_t HashGuid(const GUID& g);
}

template <> struct std::hash<GUID> {
    std::size_t operator()(const GUID& g) const noexcept { return platform::HashGuid(g); }
};
