// Calls natives the way the execution loop does: the arguments pushed on the caller's stack
// (slot 1 last, nearest the frame pointer), a native frame entered over them, the handler run.
// The native fixtures differ in how they stand up the interpreter and which table they take
// handlers from; the frame they call through is this one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/NativeTable.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"

namespace native_call_test {

// Slot values in slot order (slot 1 first).
using Slots = std::vector<InterpValue>;

inline InterpValue Int(std::int32_t v) { return InterpValue::MakeInt(v); }
inline InterpValue Word(std::uint32_t v) { return InterpValue::Make(v, InterpTag::Int); }
inline InterpValue Handle(ScriptHandle h) { return InterpValue::MakeHandle(h); }
inline InterpValue Float(float v) { return InterpValue::MakeFloat(v); }
// A two-slot argument: the high half in the lower-numbered slot.
inline Slots Wide(std::uint64_t bits, InterpTag tag = InterpTag::Int64)
{
    return {InterpValue::Make(static_cast<std::uint32_t>(bits >> 32), tag),
            InterpValue::Make(static_cast<std::uint32_t>(bits), tag)};
}
inline Slots Int64(std::int64_t v) { return Wide(static_cast<std::uint64_t>(v), InterpTag::Int64); }
inline Slots Double(double v) { return Wide(DoubleToBits(v), InterpTag::Double); }
inline Slots operator+(Slots a, const Slots& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The caller's frame: `kCallerLocals` locals at the bottom of the context's stack block, below
// `callerSp`. Each call starts again from there, so calls do not pile up on the stack.
class NativeCallFrame {
public:
    static constexpr std::uint32_t kCallerLocals = 4;

    // Takes a context whose caller frame already holds its locals (sp just above them); a
    // returning native resumes the caller at `returnIp`.
    void AttachCaller(InterpCallContext* callerContext, const std::uint32_t* returnIp)
    {
        context = callerContext;
        callerSp = callerContext->sp;
        m_returnIp = returnIp;
    }

    // The handler contributed for `id` to the list (fails the test when there is none).
    static NativeHandler ContributedHandler(const NativeContributionList& list, NativeId id)
    {
        const std::int32_t row = list.FindRow(id);
        EXPECT_GE(row, 0) << std::hex << id;
        return row >= 0 ? list.GetContributed(static_cast<std::uint32_t>(row)) : nullptr;
    }

    // Pushes the slots, enters a native frame of `passedSlots` argument slots (all of them by
    // default) and runs the handler; a missing handler is an error status.
    NativeStatus CallHandler(NativeHandler handler, const Slots& slots, std::int32_t passedSlots = -1)
    {
        context->sp = callerSp;
        context->fp = context->base->values;
        context->rec = context->base->records;
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) *context->sp++ = *it;
        argumentStart = context->sp - slots.size();
        const std::uint32_t passed =
            passedSlots < 0 ? static_cast<std::uint32_t>(slots.size()) : static_cast<std::uint32_t>(passedSlots);
        context->rec->savedIp = m_returnIp;
        ++context->rec;
        *context->rec = {nullptr, context->sp, passed * 8};
        context->fp = context->sp;
        context->ip = nullptr;
        before = *context;
        return handler != nullptr ? handler(context) : NativeStatus::Error;
    }

    // Local i of the caller (a variable a reference argument can name), and the two slots of
    // a reference argument naming it.
    InterpValue& Local(std::uint32_t i) const { return callerSp[static_cast<std::ptrdiff_t>(i) - kCallerLocals]; }
    Slots Ref(std::uint32_t i) const
    {
        const auto index = static_cast<std::uint32_t>(&Local(i) - context->base->values);
        return {Word(index), Handle(-1)};
    }

    // True when the native left sp, fp, ip and the frame record as they were (status 3).
    bool FrameUntouched() const
    {
        return context->sp == before.sp && context->fp == before.fp && context->ip == before.ip &&
               context->rec == before.rec;
    }
    // The result slots after a successful call (they replace the arguments).
    InterpValue Result(std::uint32_t i = 0) const { return argumentStart[i]; }
    std::uint64_t Result64() const { return ReadTwoSlotBits(argumentStart); }
    std::uint32_t ResultSlots() const { return static_cast<std::uint32_t>(context->sp - argumentStart); }
    // Done, the native frame popped, the caller resumed, and `results` slots where the
    // arguments were.
    bool Returned(NativeStatus status, std::uint32_t results) const
    {
        return status == NativeStatus::Done && ResultSlots() == results &&
               context->rec == context->base->records && context->ip == m_returnIp;
    }

    // Script objects for a test's arguments, and the payload behind a handle.
    template <class T> static ScriptHandle NewValue(std::uint32_t typeId, const T& value)
    {
        return interp_natives::NewValueObject(typeId, &value);
    }
    // A new object of the type holding a fresh default value.
    static ScriptHandle NewEmpty(std::uint32_t typeId)
    {
        ScriptObject* object = InterpCreateEmptyObject(typeId);
        return object != nullptr ? ReferenceTable::Instance().Add(object) : kNullScriptHandle;
    }
    template <class T> static T& Payload(ScriptHandle h)
    {
        return *static_cast<T*>(ReferenceTable::Instance().Lookup(h)->payload);
    }

    InterpCallContext* context = nullptr;
    InterpValue* callerSp = nullptr;
    InterpValue* argumentStart = nullptr;
    InterpCallContext before;

private:
    const std::uint32_t* m_returnIp = nullptr;
};

} // namespace native_call_test
