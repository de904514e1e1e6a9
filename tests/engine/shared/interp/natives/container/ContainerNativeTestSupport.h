// Element kinds for the container native tests: the argument slots of a key or value of each
// kind, the bits a variable holds after one is written through a reference, and the ids of
// one class's members.
#pragma once

#include <cstdio>
#include <string>

#include "engine/shared/interp/natives/ScriptNativeFixture.h"

namespace container_native_test {

using namespace script_native_test;

enum class Kind { Word, Word64, Handle };

inline const char* KindName(Kind k)
{
    return k == Kind::Word ? "Word" : k == Kind::Word64 ? "Word64" : "Handle";
}

inline InterpTag TagOf(Kind k)
{
    return k == Kind::Word ? InterpTag::Word : k == Kind::Word64 ? InterpTag::Word64 : InterpTag::Handle;
}

// A 64-bit element made from n with both halves in use.
inline std::uint64_t Wide64(std::int32_t n)
{
    return (std::uint64_t{0x1000u + static_cast<std::uint32_t>(n)} << 32) | static_cast<std::uint32_t>(n);
}

// The slots of element n. A handle key is a new string object "k<n>" on every call, so two
// calls give different handles whose objects are equal.
inline Slots ElementSlots(Kind k, std::int32_t n, bool key = false)
{
    switch (k) {
    case Kind::Word: return {Word(static_cast<std::uint32_t>(n))};
    case Kind::Word64: return Wide(Wide64(n), InterpTag::Int64);
    case Kind::Handle:
        if (key) {
            const std::u16string text = u"k" + std::u16string(1, static_cast<char16_t>(u'0' + n));
            return {Handle(ScriptNativeFixture::NewString(text.c_str()))};
        }
        return {Handle(n)};
    }
    return {};
}

// The bits a variable (one or two slots) holds after value n of the kind was written to it.
inline std::uint64_t ValueBits(Kind k, std::int32_t n)
{
    return k == Kind::Word64 ? Wide64(n) : static_cast<std::uint32_t>(n);
}

inline std::uint64_t VariableBits(Kind k, const InterpValue* variable)
{
    return k == Kind::Word64 ? ReadTwoSlotBits(variable) : variable->value;
}

// The result of the last call as bits (two slots for a 64-bit element).
inline std::uint64_t ResultBits(const ScriptNativeFixture& f, Kind k)
{
    return k == Kind::Word64 ? f.Result64() : f.Result().value;
}

inline std::string HexName(std::uint32_t id)
{
    char name[16];
    std::snprintf(name, sizeof name, "x%08X", id);
    return name;
}

} // namespace container_native_test
