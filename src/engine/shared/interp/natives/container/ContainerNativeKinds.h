// What every container native shares: how an element kind sits in argument slots and in the
// variables a reference argument names, and how a native finds its receiver.
//
// Element kinds: a 32-bit word (one slot, tag Word), a 64-bit word (two slots, high half in
// the lower-numbered argument slot; written to a variable low half first, tag Word64) and an
// interpreter handle (one slot, tag Handle). A handle key is the key record built from the
// handle in its slot.
//
// A receiver or handle argument resolves only when the call passed the slots the native
// reads and the handle names a live object of the expected value type; everything else is
// status 3 with the frame untouched. A reference argument resolves only to a variable wide
// enough for the element written through it.
#pragma once

#include <cstdint>

#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"

namespace container_natives {

template <class T> struct Element;

template <> struct Element<std::uint32_t> {
    static constexpr std::uint32_t kSlots = 1;
    static constexpr InterpTag kTag = InterpTag::Word;
    static std::uint32_t Read(InterpCallContext* c, std::uint32_t slot) noexcept { return InterpArgWord(c, slot); }
    static std::uint64_t Bits(std::uint32_t v) noexcept { return v; }
};

template <> struct Element<std::uint64_t> {
    static constexpr std::uint32_t kSlots = 2;
    static constexpr InterpTag kTag = InterpTag::Word64;
    static std::uint64_t Read(InterpCallContext* c, std::uint32_t slot) noexcept { return InterpArgBits64(c, slot); }
    static std::uint64_t Bits(std::uint64_t v) noexcept { return v; }
};

template <> struct Element<ScriptHandle> {
    static constexpr std::uint32_t kSlots = 1;
    static constexpr InterpTag kTag = InterpTag::Handle;
    static ScriptHandle Read(InterpCallContext* c, std::uint32_t slot) noexcept { return InterpArgHandle(c, slot); }
    static std::uint64_t Bits(ScriptHandle v) noexcept { return static_cast<std::uint32_t>(v); }
};

template <> struct Element<InterpHandleKey> {
    static constexpr std::uint32_t kSlots = 1;
    static constexpr InterpTag kTag = InterpTag::Handle;
    static InterpHandleKey Read(InterpCallContext* c, std::uint32_t slot) noexcept
    {
        return InterpHandleKey(InterpArgHandle(c, slot));
    }
    static std::uint64_t Bits(const InterpHandleKey& v) noexcept { return static_cast<std::uint32_t>(v.handle); }
};

// Writes v into the variable (two slots for a 64-bit element) with the tag.
template <class T> void StoreElement(InterpValue* variable, const T& v, InterpTag tag = Element<T>::kTag) noexcept
{
    if constexpr (Element<T>::kSlots == 2)
        WriteTwoSlotBits(variable, Element<T>::Bits(v), tag);
    else
        *variable = InterpValue::Make(static_cast<std::uint32_t>(Element<T>::Bits(v)), tag);
}

// A failed try-get: the variable keeps its value word(s) and takes the element's tag.
template <class T> void RetagElement(InterpValue* variable, InterpTag tag = Element<T>::kTag) noexcept
{
    variable[0].tag = static_cast<std::uint32_t>(tag);
    if constexpr (Element<T>::kSlots == 2) variable[1].tag = static_cast<std::uint32_t>(tag);
}

// Pushes v as the result with the tag.
template <class T>
NativeStatus ReturnElement(InterpCallContext* c, const T& v, InterpTag tag = Element<T>::kTag) noexcept
{
    if constexpr (Element<T>::kSlots == 2)
        return ReturnFromNative(c, Element<T>::Bits(v), tag);
    else
        return ReturnFromNative(c, InterpValue::Make(static_cast<std::uint32_t>(Element<T>::Bits(v)), tag));
}

// The receiver (slot 1) of value type kType, when the call passed `slots` argument slots.
template <class C, std::uint32_t kType> C* Receiver(InterpCallContext* c, std::uint32_t slots) noexcept
{
    return InterpHasArgumentSlots(c, slots) ? ResolveArgumentHandleAs<C>(c, 1, kType) : nullptr;
}

// The variable of the reference argument in slots (slot, slot + 1), wide enough for a T.
template <class T> InterpValue* OutVariable(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return ResolveArgumentReference(c, slot, Element<T>::kSlots);
}

// Writes v through the reference when `found`, else retags the variable; pushes `found`.
template <class T>
NativeStatus ReturnTryGet(InterpCallContext* c, InterpValue* variable, bool found, const T& v,
                          InterpTag tag = Element<T>::kTag) noexcept
{
    if (found)
        StoreElement(variable, v, tag);
    else
        RetagElement<T>(variable, tag);
    return ReturnBool(c, found);
}

// A script size or capacity: a negative one is a refusal, never a huge unsigned count.
inline bool ReadSize(InterpCallContext* c, std::uint32_t slot, std::uint32_t& size) noexcept
{
    const std::int32_t v = InterpArgInt(c, slot);
    if (v < 0) return false;
    size = static_cast<std::uint32_t>(v);
    return true;
}

// The members every iterator class shares (hash and list iterators alike): stepping
// forward, has-current, at-end, same-node, and reading a field of the current node, which is
// refused (status 3) at the end where there is no node.
template <class Iter, std::uint32_t kIter> struct IteratorNatives {
    static Iter* Self(InterpCallContext* c, std::uint32_t slots = 1) { return Receiver<Iter, kIter>(c, slots); }

    static NativeStatus Advance(InterpCallContext* c)
    {
        Iter* it = Self(c);
        if (it == nullptr) return NativeStatus::Error;
        it->Advance();
        return ReturnFromNative(c);
    }
    static NativeStatus HasCurrent(InterpCallContext* c)
    {
        Iter* it = Self(c);
        return it == nullptr ? NativeStatus::Error : ReturnBool(c, !it->AtEnd());
    }
    static NativeStatus AtEnd(InterpCallContext* c)
    {
        Iter* it = Self(c);
        return it == nullptr ? NativeStatus::Error : ReturnBool(c, it->AtEnd());
    }
    static NativeStatus SameNode(InterpCallContext* c)
    {
        Iter* it = Self(c, 2);
        const Iter* other = ResolveArgumentHandleAs<Iter>(c, 2, kIter);
        return it == nullptr || other == nullptr ? NativeStatus::Error : ReturnBool(c, *it == *other);
    }
    // Pushes field(current node) with its element tag.
    template <class Field> static NativeStatus ReturnCurrent(InterpCallContext* c, Field field)
    {
        Iter* it = Self(c);
        const auto* node = it != nullptr ? it->Current() : nullptr;
        return node == nullptr ? NativeStatus::Error : ReturnElement(c, field(*node));
    }
};

} // namespace container_natives
