// Process-wide constants of the interpreter unit and small operations other layers' classes
// share: the fixed instance ids of pseudo-objects, the invalid-position prototype, and the
// release of a held interface.
//
// The constants are compile-time values; the prototype is built on first use and never
// changes, so every reader sees one value.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/position/Position.h"

// Ids of pseudo-objects that entity, game and UI code compare against: high word 0x06000000,
// low words 0x400 to 0x419 and 0x20000.
inline constexpr std::uint64_t kWellKnownInstanceIDHigh = 0x06000000ull;
inline constexpr std::uint64_t MakeWellKnownInstanceID(std::uint32_t low) noexcept
{
    return (kWellKnownInstanceIDHigh << 32) | low;
}
inline constexpr std::uint32_t kWellKnownInstanceIDCount = 27;
inline constexpr std::uint64_t kWellKnownInstanceIDs[kWellKnownInstanceIDCount] = {
    MakeWellKnownInstanceID(0x400), MakeWellKnownInstanceID(0x401), MakeWellKnownInstanceID(0x402),
    MakeWellKnownInstanceID(0x403), MakeWellKnownInstanceID(0x404), MakeWellKnownInstanceID(0x405),
    MakeWellKnownInstanceID(0x406), MakeWellKnownInstanceID(0x407), MakeWellKnownInstanceID(0x408),
    MakeWellKnownInstanceID(0x409), MakeWellKnownInstanceID(0x40A), MakeWellKnownInstanceID(0x40B),
    MakeWellKnownInstanceID(0x40C), MakeWellKnownInstanceID(0x40D), MakeWellKnownInstanceID(0x40E),
    MakeWellKnownInstanceID(0x40F), MakeWellKnownInstanceID(0x410), MakeWellKnownInstanceID(0x411),
    MakeWellKnownInstanceID(0x412), MakeWellKnownInstanceID(0x413), MakeWellKnownInstanceID(0x414),
    MakeWellKnownInstanceID(0x415), MakeWellKnownInstanceID(0x416), MakeWellKnownInstanceID(0x417),
    MakeWellKnownInstanceID(0x418), MakeWellKnownInstanceID(0x419), MakeWellKnownInstanceID(0x20000),
};

// The position a default-constructed position equals: no region, no blocks, the invalid
// cell marker (CellInvalid) that validity checks look for.
const Position& InvalidPositionPrototype();

// Releases the interface the slot holds (its own Release) and empties the slot; true.
bool ReleaseHeldInterface(IUnknown*& held);
