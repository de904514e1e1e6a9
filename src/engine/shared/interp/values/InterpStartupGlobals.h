// Process-wide constants of the interpreter unit and small operations other layers' classes
// share: the fixed instance ids of pseudo-objects, the invalid-position prototype, and the
// assignment of a resolved position that holds an interface.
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

// The resolved position that entity queries hand to scripts (value type 202): the words and
// flags of the resolution, a 28-byte block, a 64-bit value, four words and the interface of
// the object it was resolved against. The entity layer owns the record and its saved form;
// the interpreter unit supplies its assignment.
class ResolvedPositionEx {
public:
    ResolvedPositionEx() = default;
    ResolvedPositionEx(const ResolvedPositionEx& other) { *this = other; }
    ~ResolvedPositionEx() { ReleaseHeldInterface(held); }

    // Copies every field; the held interface is replaced only when it differs (new one
    // AddRef'd, old one released, the word after it reset to 0). Self-assignment changes
    // nothing.
    ResolvedPositionEx& operator=(const ResolvedPositionEx& source);

    std::uint32_t words[2] = {};
    std::uint32_t flags = 0;
    std::uint8_t block[28] = {};
    std::uint64_t value = 0;
    std::uint32_t tail[4] = {};
    IUnknown* held = nullptr;
    std::uint32_t heldWord = 0;
};
