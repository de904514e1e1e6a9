// InterpValue: one slot of the interpreter's value stack, and the tags that say what it holds.
//
// A slot is 8 bytes: a 32-bit value word, then a 32-bit tag word. Values of 64 bits take two
// consecutive slots with the same tag: the deeper slot (lower address) holds the low half, the
// slot above it the high half. Tags matter to the collector (exactly the Handle slots keep
// objects alive) and to whatever prints or saves values; arithmetic never looks at them, so
// whoever writes a slot writes its tag with it.
#pragma once

#include <cstdint>
#include <cstring>

enum class InterpTag : std::uint32_t {
    Handle = 1,   // index into the ReferenceTable; -1 is the null handle
    Int = 2,      // 32-bit integer; booleans are 0 and 1
    Float = 3,    // 32-bit IEEE float
    Word = 4,     // untyped 32-bit container element
    Int64 = 130,  // 64-bit integer (instance ids too)
    Double = 131, // 64-bit IEEE float
    Word64 = 132, // untyped 64-bit container element
    Time = 195,   // seconds as a 64-bit IEEE float: same bits as Double, another tag
};

// Bit 0x80 marks a two-slot value; the low 6 bits give the kind; 0x40 marks a time.
inline constexpr std::uint32_t kInterpTagTwoSlots = 0x80;
inline constexpr std::uint32_t kInterpTagKindMask = 0x3F;
inline constexpr std::uint32_t kInterpTagTimeBit = 0x40;

inline constexpr bool InterpTagIsTwoSlots(InterpTag tag) noexcept
{
    return (static_cast<std::uint32_t>(tag) & kInterpTagTwoSlots) != 0;
}

struct InterpValue {
    std::uint32_t value;
    std::uint32_t tag;

    std::int32_t AsInt() const noexcept { return static_cast<std::int32_t>(value); }
    float AsFloat() const noexcept
    {
        float f;
        std::memcpy(&f, &value, sizeof f);
        return f;
    }
    // A 16-bit argument is the low half of its slot's word.
    std::int16_t AsShort() const noexcept { return static_cast<std::int16_t>(value & 0xFFFFu); }
    InterpTag Tag() const noexcept { return static_cast<InterpTag>(tag); }

    static InterpValue Make(std::uint32_t word, InterpTag t) noexcept { return {word, static_cast<std::uint32_t>(t)}; }
    static InterpValue MakeInt(std::int32_t v) noexcept { return Make(static_cast<std::uint32_t>(v), InterpTag::Int); }
    static InterpValue MakeBool(bool v) noexcept { return Make(v ? 1u : 0u, InterpTag::Int); }
    static InterpValue MakeFloat(float v) noexcept
    {
        std::uint32_t w;
        std::memcpy(&w, &v, sizeof w);
        return Make(w, InterpTag::Float);
    }
    static InterpValue MakeHandle(std::int32_t handle) noexcept
    {
        return Make(static_cast<std::uint32_t>(handle), InterpTag::Handle);
    }
};
static_assert(sizeof(InterpValue) == 8, "a value-stack slot is two 32-bit words");

// --- Two-slot values ------------------------------------------------------------------
// `low` is the deeper slot; the high half lives in low[1].

inline std::uint64_t ReadTwoSlotBits(const InterpValue* low) noexcept
{
    return (std::uint64_t{low[1].value} << 32) | low[0].value;
}

inline void WriteTwoSlotBits(InterpValue* low, std::uint64_t bits, InterpTag tag) noexcept
{
    low[0] = InterpValue::Make(static_cast<std::uint32_t>(bits), tag);
    low[1] = InterpValue::Make(static_cast<std::uint32_t>(bits >> 32), tag);
}

inline std::uint64_t DoubleToBits(double d) noexcept
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

inline double BitsToDouble(std::uint64_t bits) noexcept
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
