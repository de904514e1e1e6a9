// Get and set natives over one data member of a game record, named by a member pointer:
//   {0x095D0006, &Checked<2, &SetWordOf<&LinkedObjectRecord::word2>>}
// The record's value type comes from kRecordValueType<R>, which each natives file defines for
// the records it serves. The receiver is slot 1; a setter reads its argument from slot 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace record_members {

// Zero marks a record with no value type, and Receiver refuses it at compile time. A natives file
// has to specialise this before the first handler that uses the record is instantiated. With
// ProfessionInfo set to 288, for instance, a handler over &ProfessionInfo::title asks slot 1 for
// an object of type 288.
template <class R> inline constexpr std::uint32_t kRecordValueType = 0;

// Left undefined on purpose: only the specialisation below, which splits a member pointer into its
// record and its member type, can be used, so any other template argument fails to compile.
template <class M> struct MemberOf;
template <class R, class T> struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

// Gives null when slot 1 does not resolve to the record. Each handler tests for that before
// touching the member and answers with Error, so a failed call leaves the record as it was.
template <auto M> auto* Receiver(InterpCallContext* c)
{
    using R = typename MemberOf<decltype(M)>::Record;
    static_assert(kRecordValueType<R> != 0, "the record needs its value type");
    return ResolveArgumentHandleAs<R>(c, 1, kRecordValueType<R>);
}

template <auto M> NativeStatus GetWordOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The cast changes how the word is read, not its bits: an unsigned 0xFFFFFFFF reaches the
    // script as -1.
    return ReturnInt(c, static_cast<std::int32_t>(r->*M));
}
template <auto M> NativeStatus SetWordOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    // Casting to the member's own type lets one handler serve enums and narrower integers too. A
    // narrower unsigned member keeps just the low bits, so 0x101 put in an 8-bit field is stored
    // as 1.
    r->*M = static_cast<typename MemberOf<decltype(M)>::Type>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}
template <auto M> NativeStatus GetFlagOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnBool(c, r->*M);
}
template <auto M> NativeStatus SetFlagOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    r->*M = InterpArgBool(c, 2);
    return ReturnFromNative(c);
}
template <auto M> NativeStatus GetFloatOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnFloat(c, r->*M);
}
template <auto M> NativeStatus SetFloatOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    r->*M = InterpArgFloat(c, 2);
    return ReturnFromNative(c);
}
// One word of a word-array member.
template <auto M, std::size_t I> NativeStatus GetArrayWordOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>((r->*M)[I]));
}
template <auto M, std::size_t I> NativeStatus SetArrayWordOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    (r->*M)[I] = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}
template <auto M> NativeStatus GetId64Of(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnFromNative(c, static_cast<std::uint64_t>(r->*M), InterpTag::Int64);
}
// The 64-bit argument begins at slot 2, and rows using this setter declare three slots where a
// word setter declares two.
template <auto M> NativeStatus SetId64Of(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    r->*M = InterpArgBits64(c, 2);
    return ReturnFromNative(c);
}
template <auto M> NativeStatus GetTimeOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    return ReturnTime(c, r->*M);
}
template <auto M> NativeStatus SetTimeOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    r->*M = InterpArgDouble(c, 2);
    return ReturnFromNative(c);
}

// Objects: a copy of the object in slot 2 of the member's value type, or a new object that
// holds a copy of the member.
template <auto M, std::uint32_t kType> NativeStatus SetObjectOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    using T = typename MemberOf<decltype(M)>::Type;
    // Slot 2 is resolved only once the receiver is known, so the single null test below covers
    // both failures. kType must be the script type whose objects really hold a T; the compiler
    // cannot check that pairing.
    const T* value = r != nullptr ? ResolveArgumentHandleAs<T>(c, 2, kType) : nullptr;
    if (value == nullptr) return NativeStatus::Error;
    r->*M = *value;
    return ReturnFromNative(c);
}
template <auto M, std::uint32_t kType> NativeStatus GetObjectOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    // kType has to match the member's type here as well, since the member is handed over by
    // address alone.
    return interp_natives::ReturnNewValue(c, kType, &(r->*M));
}
template <auto M> NativeStatus SetInfoOf(InterpCallContext* c)
{
    return SetObjectOf<M, interp_natives::kStringInfoType>(c);
}
template <auto M> NativeStatus GetInfoOf(InterpCallContext* c)
{
    return GetObjectOf<M, interp_natives::kStringInfoType>(c);
}
inline constexpr std::uint32_t kPropertyValueType = 39;
template <auto M> NativeStatus SetValueOf(InterpCallContext* c)
{
    return SetObjectOf<M, kPropertyValueType>(c);
}
template <auto M> NativeStatus GetValueOf(InterpCallContext* c)
{
    return GetObjectOf<M, kPropertyValueType>(c);
}
template <auto M> NativeStatus SetPositionOf(InterpCallContext* c)
{
    return SetObjectOf<M, interp_natives::kPositionType>(c);
}
template <auto M> NativeStatus GetPositionOf(InterpCallContext* c)
{
    return GetObjectOf<M, interp_natives::kPositionType>(c);
}

// A member list of 32-bit words against a script word list (type 25), copied either way so
// that later changes to one side never reach the other; a copy that cannot grow changes nothing.
inline constexpr std::uint32_t kScriptWordListType = 25;
template <auto M> NativeStatus SetWordListOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    const auto* source = r != nullptr ? ResolveArgumentHandleAs<InterpWordList>(c, 2, kScriptWordListType) : nullptr;
    if (source == nullptr) return NativeStatus::Error;
    // The words gather in a local list first. If the third push fails, the two already copied go
    // away with it and the member still holds its old words.
    typename MemberOf<decltype(M)>::Type copy;
    for (auto* n = source->Head(); n != nullptr; n = n->next)
        if (!copy.PushBack(n->value)) return NativeStatus::Error;
    // Reached only when every word was copied. An empty source is no error: it leaves the member
    // empty.
    r->*M = std::move(copy);
    return ReturnFromNative(c);
}
template <auto M> NativeStatus GetWordListOf(InterpCallContext* c)
{
    auto* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    // The local has the script's list type, whatever list type the member uses, because the new
    // object is created as type 25. An empty member yields a new empty list.
    InterpWordList copy;
    for (auto* n = (r->*M).Head(); n != nullptr; n = n->next)
        if (!copy.PushBack(n->value)) return NativeStatus::Error;
    return interp_natives::ReturnNewValue(c, kScriptWordListType, &copy);
}

} // namespace record_members
