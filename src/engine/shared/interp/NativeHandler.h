// NativeHandler: the calling convention every native function follows, and the inline helpers
// that implement it.
//
// A native is a plain function of the running InterpCallContext. Its arguments lie just below
// `fp`, counted from 1: slot 1 is the one just below `fp`. A method native finds its receiver
// handle in slot 1 and its declared arguments from slot 2 on, the first declared argument
// nearest `fp`. A two-slot argument takes two slot numbers with its high half in the
// lower-numbered slot; a reference argument takes two with its index in the lower-numbered one
// and its container handle in the next.
//
// A native that cannot resolve a required handle returns NativeStatus::Error before it writes
// anything, so `sp`, `fp`, `ip` and `rec` stay as they were. A native that succeeds ends with
// ReturnFromNative: the arguments are dropped, the result (zero, one or two slots) is pushed
// where they were, and the native's frame record is popped.
//
// Compiled scripts and saved images are outside input: a handle may name a free entry, lie
// beyond the table or name an object of another value type. The typed resolve refuses all of
// these, and reference arguments are refused when they point outside the call's stack below
// the native's frame or outside the object's fields. Nothing here allocates.
#pragma once

#include <cstdint>
#include <span>

#include "engine/shared/interp/InterpCallContext.h"
#include "engine/shared/interp/InterpValue.h"
#include "engine/shared/interp/ReferenceTable.h"

// Class in the high 16 bits, member (from 1) in the low 16 bits.
using NativeId = std::uint32_t;
using NativeHandler = NativeStatus (*)(InterpCallContext* context);

inline constexpr NativeId MakeNativeId(std::uint32_t classNumber, std::uint32_t member) noexcept
{
    return (classNumber << 16) | (member & 0xFFFFu);
}
inline constexpr std::uint32_t NativeClassOf(NativeId id) noexcept { return id >> 16; }
inline constexpr std::uint32_t NativeMemberOf(NativeId id) noexcept { return id & 0xFFFFu; }

// --- Leaf natives --------------------------------------------------------------------------

// A native whose body never runs script code on its call, never suspends and never looks at its
// own frame record or at the call's ip: most natives that read and write values. The call
// instruction may then call the body without making the native's frame (only the argument size
// the epilogue drops is written, and only sp and the frame pointer are handed over), and a call
// site that passes at least `argumentSlots` slots is linked to the body without its argument
// count guard. `handler` stays what registration binds the id to, and what every call site that
// passes fewer slots keeps. `resultSlots` is what the body leaves on the stack when it succeeds:
// the call goes on from that stack top without waiting for the one the body writes back (and
// takes the written one when they differ, so a wrong count costs time, never a wrong stack).
struct NativeLeafForm {
    NativeHandler body = nullptr;
    std::uint32_t argumentSlots = 0;
    std::uint32_t resultSlots = 0;
};

// Declares handler's leaf form. False when handler or body is null or handler has another form
// already. Made at start-up on the main thread, before any program is linked.
bool DeclareLeafNative(NativeHandler handler, NativeLeafForm form);
// The leaf form of handler; null when it has none.
const NativeLeafForm* FindLeafNative(NativeHandler handler) noexcept;
// Tests only: forgets the form of handler.
void ForgetLeafNativeForTesting(NativeHandler handler) noexcept;

// --- Argument slots (1-based, counted down from fp) ----------------------------------------

inline InterpValue* InterpArgSlot(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return context->fp - slot;
}
inline std::uint32_t InterpArgWord(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return InterpArgSlot(context, slot)->value;
}
inline std::int32_t InterpArgInt(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return InterpArgSlot(context, slot)->AsInt();
}
inline bool InterpArgBool(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return InterpArgWord(context, slot) != 0;
}
inline float InterpArgFloat(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return InterpArgSlot(context, slot)->AsFloat();
}
inline std::int16_t InterpArgShort(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return InterpArgSlot(context, slot)->AsShort();
}
inline ScriptHandle InterpArgHandle(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return InterpArgSlot(context, slot)->AsInt();
}
// A two-slot argument whose high half is in `slot` and low half in `slot + 1`.
inline std::uint64_t InterpArgBits64(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return ReadTwoSlotBits(InterpArgSlot(context, slot + 1));
}
inline std::int64_t InterpArgInt64(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return static_cast<std::int64_t>(InterpArgBits64(context, slot));
}
inline double InterpArgDouble(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return BitsToDouble(InterpArgBits64(context, slot));
}

// Whether the call instruction passed at least `slots` argument slots. A native checks this
// before it reads an argument: a compiled call that passes fewer would otherwise make it read
// the caller's slots, or below the stack base.
inline bool InterpHasArgumentSlots(const InterpCallContext* context, std::uint32_t slots) noexcept
{
    return context->rec->argumentBytes / sizeof(InterpValue) >= slots;
}

// --- Handles ------------------------------------------------------------------------------

// The payload of the object named by the handle in the slot; null for -1, a handle beyond the
// table, a free entry or an object without payload. Does not look at the value type: use it
// only where any payload will do (or the object's type is checked otherwise).
inline void* ResolveArgumentHandle(InterpCallContext* context, std::uint32_t slot) noexcept
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(InterpArgHandle(context, slot));
    return object != nullptr ? object->payload : nullptr;
}

// The typed form: as above, and null as well when the object is not of value type typeId.
template <class T>
inline T* ResolveArgumentHandleAs(InterpCallContext* context, std::uint32_t slot, std::uint32_t typeId) noexcept
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(InterpArgHandle(context, slot));
    if (object == nullptr || object->typeId != typeId) {
        return nullptr;
    }
    return static_cast<T*>(object->payload);
}

// The typed form for shared handlers that serve several value types (a base class and every
// class derived from it): null unless the object's type is one of typeIds.
template <class T>
inline T* ResolveArgumentHandleAs(InterpCallContext* context, std::uint32_t slot,
                                  std::span<const std::uint32_t> typeIds) noexcept
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(InterpArgHandle(context, slot));
    if (object == nullptr) {
        return nullptr;
    }
    for (const std::uint32_t typeId : typeIds) {
        if (object->typeId == typeId) {
            return static_cast<T*>(object->payload);
        }
    }
    return nullptr;
}

// The engine object (a world entity) whose script object the handle in the slot names; null
// unless the handle names a script object bound to an engine object: a value object, a plain
// script object and an object made from a data id are refused like a free handle. Natives that
// hand an object on as an entity use this form, never the untyped one.
inline void* ResolveEntityHandle(ScriptHandle handle) noexcept
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(handle);
    if (object == nullptr || object->descriptor != nullptr || object->typeId != 0 ||
        (object->flags & (ReferenceTable::kFlagRuntime | ReferenceTable::kFlagFromDataId)) !=
            ReferenceTable::kFlagRuntime) {
        return nullptr;
    }
    return object->payload;
}

inline void* ResolveArgumentEntity(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return ResolveEntityHandle(InterpArgHandle(context, slot));
}

// --- Reference arguments -----------------------------------------------------------------

// The variable a reference argument names: its index lies in `slot`, its container handle in
// `slot + 1`. Container -1: the slot `index` counted from the stack base, which must lie below
// the native's own frame. Otherwise field `index` of the script object the container names.
// Null when the target does not exist. A two-slot value (width 2) needs both slots there.
inline InterpValue* ResolveArgumentReference(InterpCallContext* context, std::uint32_t slot,
                                             std::uint32_t width = 1) noexcept
{
    const std::uint32_t index = InterpArgWord(context, slot);
    const ScriptHandle container = InterpArgHandle(context, slot + 1);
    if (container == kNullScriptHandle) {
        InterpValue* stackBase = context->base->values;
        const auto frameSlots = static_cast<std::uint32_t>(context->fp - stackBase);
        return index < frameSlots && width <= frameSlots - index ? stackBase + index : nullptr;
    }
    const ScriptObject* object = ReferenceTable::Instance().Lookup(container);
    if (object == nullptr || object->slots == nullptr || index >= object->slotCount ||
        width > object->slotCount - index) {
        return nullptr;
    }
    return object->slots + index;
}

// The payload of the object held by the variable a reference argument names (index in slot
// `slot`, container in `slot + 1`); null when the variable does not exist, holds -1, names a
// free entry or an object without payload.
inline void* InterpGetRefArgObject(InterpCallContext* context, std::uint32_t slot) noexcept
{
    const InterpValue* variable = ResolveArgumentReference(context, slot);
    if (variable == nullptr) {
        return nullptr;
    }
    const ScriptObject* object = ReferenceTable::Instance().Lookup(variable->AsInt());
    return object != nullptr ? object->payload : nullptr;
}

// --- Epilogue -----------------------------------------------------------------------------

namespace interp_detail {

inline void DropArgumentsOf(InterpCallContext* context) noexcept
{
    context->sp = context->fp - context->rec->argumentBytes / sizeof(InterpValue);
}

inline void PopNativeFrame(InterpCallContext* context) noexcept
{
    --context->rec;
    context->fp = context->rec->fp;
    context->ip = context->rec->savedIp;
}

} // namespace interp_detail

// No result.
inline NativeStatus ReturnFromNative(InterpCallContext* context) noexcept
{
    interp_detail::DropArgumentsOf(context);
    interp_detail::PopNativeFrame(context);
    return NativeStatus::Done;
}

// One result slot.
inline NativeStatus ReturnFromNative(InterpCallContext* context, InterpValue result) noexcept
{
    interp_detail::DropArgumentsOf(context);
    *context->sp++ = result;
    interp_detail::PopNativeFrame(context);
    return NativeStatus::Done;
}

// One two-slot result: the low half first, then the high half, both with the tag.
inline NativeStatus ReturnFromNative(InterpCallContext* context, std::uint64_t bits, InterpTag tag) noexcept
{
    interp_detail::DropArgumentsOf(context);
    WriteTwoSlotBits(context->sp, bits, tag);
    context->sp += 2;
    interp_detail::PopNativeFrame(context);
    return NativeStatus::Done;
}

inline NativeStatus ReturnInt(InterpCallContext* context, std::int32_t value) noexcept
{
    return ReturnFromNative(context, InterpValue::MakeInt(value));
}
inline NativeStatus ReturnBool(InterpCallContext* context, bool value) noexcept
{
    return ReturnFromNative(context, InterpValue::MakeBool(value));
}
inline NativeStatus ReturnFloat(InterpCallContext* context, float value) noexcept
{
    return ReturnFromNative(context, InterpValue::MakeFloat(value));
}
inline NativeStatus ReturnHandle(InterpCallContext* context, ScriptHandle handle) noexcept
{
    return ReturnFromNative(context, InterpValue::MakeHandle(handle));
}
inline NativeStatus ReturnInt64(InterpCallContext* context, std::int64_t value) noexcept
{
    return ReturnFromNative(context, static_cast<std::uint64_t>(value), InterpTag::Int64);
}
inline NativeStatus ReturnDouble(InterpCallContext* context, double value) noexcept
{
    return ReturnFromNative(context, DoubleToBits(value), InterpTag::Double);
}
inline NativeStatus ReturnTime(InterpCallContext* context, double seconds) noexcept
{
    return ReturnFromNative(context, DoubleToBits(seconds), InterpTag::Time);
}

// --- Suspension --------------------------------------------------------------------------

// Records id as the pending native unless another one is pending.
inline void InterpSetPendingNative(InterpCallContext* context, NativeId id) noexcept
{
    if (context->base->waitToken == 0) {
        context->base->waitToken = id;
    }
}
// True, and the pending state cleared, only when exactly id is pending.
inline bool InterpTakePending(InterpCallContext* context, NativeId id) noexcept
{
    if (id == 0 || context->base->waitToken != id) {
        return false;
    }
    context->base->waitToken = 0;
    return true;
}
inline bool InterpIsPending(const InterpCallContext* context) noexcept { return context->base->waitToken != 0; }
inline void InterpSetInsideNative(InterpCallContext* context, bool inside) noexcept
{
    context->base->insideNative = inside;
}
inline bool InterpIsInsideNative(const InterpCallContext* context) noexcept { return context->base->insideNative; }

// The open call with this id; null when none (the interpreter's map of open calls).
InterpCallContext* FindCallContext(const InterpCallId& callId);
// Has the interpreter continue the suspended call later (a message to the runtime's address).
void ScheduleResume(const InterpCallId& callId);
