// What the property natives share: the value types they resolve, and how a value of each
// kind crosses the script boundary (its slots, its tag, its argument form).
//
// A typed read through a reference argument hands the variable's current value to the
// getter, which overwrites it only on success; the variable is then rewritten with the tag
// of the kind either way. Getters leave their output untouched on failure, so a failed read
// keeps the old value word and only the tag changes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace interp_natives {

inline constexpr std::uint32_t kPropertyValueType = 39;
inline constexpr std::uint32_t kDBObjectRefType = 52;
inline constexpr std::uint32_t kPropertyCollectionType = 166;
inline constexpr std::uint32_t kWordArrayType = 17;

inline PropertyValue* ResolvePropertyValueArg(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentHandleAs<PropertyValue>(c, slot, kPropertyValueType);
}

namespace property_kinds {

// One 32-bit slot tagged Int (integers, enumerations, bit fields, bools as 0 and 1).
template <class T> struct Word {
    using Type = T;
    static constexpr std::uint32_t kWidth = 1;
    static T Read(const InterpValue* v) noexcept { return static_cast<T>(v->value); }
    static void Write(InterpValue* v, T x) noexcept { *v = InterpValue::Make(static_cast<std::uint32_t>(x), InterpTag::Int); }
    static T Arg(InterpCallContext* c, std::uint32_t slot) noexcept { return static_cast<T>(InterpArgWord(c, slot)); }
    static NativeStatus Return(InterpCallContext* c, T x) noexcept { return ReturnInt(c, static_cast<std::int32_t>(x)); }
};
using Int = Word<std::int32_t>;
using UInt = Word<std::uint32_t>;

// A bool kept as 0 or 1: a non-zero word reads as true and is written back as 1.
struct Bool {
    using Type = bool;
    static constexpr std::uint32_t kWidth = 1;
    static bool Read(const InterpValue* v) noexcept { return v->value != 0; }
    static void Write(InterpValue* v, bool x) noexcept { *v = InterpValue::MakeInt(x ? 1 : 0); }
    static bool Arg(InterpCallContext* c, std::uint32_t slot) noexcept { return InterpArgBool(c, slot); }
    static NativeStatus Return(InterpCallContext* c, bool x) noexcept { return ReturnBool(c, x); }
};

struct Float {
    using Type = float;
    static constexpr std::uint32_t kWidth = 1;
    static float Read(const InterpValue* v) noexcept { return v->AsFloat(); }
    static void Write(InterpValue* v, float x) noexcept { *v = InterpValue::MakeFloat(x); }
    static float Arg(InterpCallContext* c, std::uint32_t slot) noexcept { return InterpArgFloat(c, slot); }
    static NativeStatus Return(InterpCallContext* c, float x) noexcept { return ReturnFloat(c, x); }
};

// Two slots (low half first in the variable, high half first among the arguments).
template <class T, InterpTag kTag> struct Wide {
    using Type = T;
    static constexpr std::uint32_t kWidth = 2;
    static T Read(const InterpValue* v) noexcept { return FromBits(ReadTwoSlotBits(v)); }
    static void Write(InterpValue* v, T x) noexcept { WriteTwoSlotBits(v, ToBits(x), kTag); }
    static T Arg(InterpCallContext* c, std::uint32_t slot) noexcept { return FromBits(InterpArgBits64(c, slot)); }
    static NativeStatus Return(InterpCallContext* c, T x) noexcept { return ReturnFromNative(c, ToBits(x), kTag); }

private:
    static T FromBits(std::uint64_t bits) noexcept
    {
        if constexpr (std::is_same_v<T, double>)
            return BitsToDouble(bits);
        else
            return static_cast<T>(bits);
    }
    static std::uint64_t ToBits(T x) noexcept
    {
        if constexpr (std::is_same_v<T, double>)
            return DoubleToBits(x);
        else
            return static_cast<std::uint64_t>(x);
    }
};
using Int64 = Wide<std::int64_t, InterpTag::Int64>;
using Bits64 = Wide<std::uint64_t, InterpTag::Int64>;
using Time = Wide<double, InterpTag::Time>;

} // namespace property_kinds

// Reads through the reference argument at refSlot with Get (a getter that leaves its output
// untouched on failure); the variable keeps its word and takes the kind's tag when it fails.
// Status 3 when the variable does not exist.
template <class Kind, class Get>
NativeStatus ReadIntoReference(InterpCallContext* c, std::uint32_t refSlot, Get get)
{
    InterpValue* target = ResolveArgumentReference(c, refSlot, Kind::kWidth);
    if (target == nullptr) return NativeStatus::Error;
    typename Kind::Type value = Kind::Read(target);
    const bool ok = get(value);
    Kind::Write(target, value);
    return ReturnBool(c, ok);
}

// The rows of each group: property values (39, 40), the master table, enumeration mappers and
// the instance number (121, 64, 65, 66, 2506, 85, 68, 1840), the name filter (133).
std::span<const NativeRow> PropertyValueNativeRows();
std::span<const NativeRow> PropertyTableNativeRows();
std::span<const NativeRow> NameFilterNativeRows();

// The rows of every property native class (39, 52, 166 and the groups above), and their
// contribution.
std::vector<NativeRow> PropertyNativeRows();
void RegisterPropertyNatives();

} // namespace interp_natives
