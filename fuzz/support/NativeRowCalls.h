// Native rows called the way compiled scripts call them, with the argument slots taken from the
// input: indices, bit numbers, sizes, property ids, handles of live objects of every class the
// rows serve (or of the wrong class) and references to the caller's locals.
// Each call is 1 byte of flags, 2 bytes choosing the row (an index into the rows in
// registration order), then six little-endian argument words. Flag bit i (0..5) makes word i
// name one of the objects instead; bits 4..6 also take that many slots off the seven passed;
// bit 7 passes any object (of any class) as the receiver. A word 0xFFFEnnnn is a reference to
// local nnnn % 8; a word 0xFFFDnnnn names the object of argument class nnnn (modulo their
// count: arrays, positions and the like the rows take but serve no row of). Plain words are sign-extended from 16 bits, so negative sizes and indices occur
// while no request is large enough to make the harness measure the allocator rather than the
// natives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/MinimalScriptImage.h"
#include "fuzz/support/ScriptHost.h"

namespace fuzzsupport {

// One object of every class the rows serve, then of each argument class no row serves (arrays,
// positions and the like that the rows take as arguments), rooted until ReleaseNativeObjects.
inline std::vector<ScriptHandle> RootNativeObjects(const std::vector<interp_natives::NativeRow>& rows,
                                                   std::span<const std::uint32_t> argumentClasses = {})
{
    std::vector<std::uint32_t> classes;
    for (const interp_natives::NativeRow& row : rows) classes.push_back(NativeClassOf(row.id));
    classes.insert(classes.end(), argumentClasses.begin(), argumentClasses.end());
    std::vector<ScriptHandle> objects;
    for (const std::uint32_t cls : classes) {
        bool seen = false;
        for (ScriptHandle h : objects)
            seen = seen || ReferenceTable::Instance().Lookup(h)->typeId == cls;
        if (seen) continue;
        ScriptObject* object = InterpCreateEmptyObject(cls);
        if (object == nullptr) continue;
        const ScriptHandle handle = ReferenceTable::Instance().Add(object);
        if (handle == kNullScriptHandle) continue;
        ReferenceTable::Instance().AddGlobalRoot(handle);
        objects.push_back(handle);
    }
    return objects;
}

inline void ReleaseNativeObjects(const std::vector<ScriptHandle>& objects)
{
    for (ScriptHandle h : objects)
        ReferenceTable::Instance().ReleaseGlobalRoot(h);
}

// Up to 64 calls, each in a fresh frame of eight locals on the detached call's stack.
inline void RunNativeCalls(const std::vector<interp_natives::NativeRow>& rows, const std::vector<ScriptHandle>& objects,
                           FuzzInput& input, InterpCallContext* context,
                           std::span<const std::uint32_t> argumentClasses = {})
{
    const auto argumentObject = [&](std::uint32_t n) {
        const std::uint32_t cls = argumentClasses[n % argumentClasses.size()];
        for (ScriptHandle h : objects)
            if (ReferenceTable::Instance().Lookup(h)->typeId == cls) return h;
        return kNullScriptHandle;
    };
    constexpr std::uint32_t kLocals = 8;
    constexpr std::uint32_t kMaxCalls = 64;
    static constexpr std::uint32_t kReturn[2] = {0, 0};
    if (rows.empty() || objects.empty()) return;
    InterpValue* const base = context->base->values;
    for (std::uint32_t call = 0; call < kMaxCalls && input.Remaining() >= 3; ++call) {
        const std::uint8_t flags = input.Byte();
        const interp_natives::NativeRow& row = rows[input.U16() % rows.size()];
        InterpValue slots[7];
        // Slot 1: an object of the row's own class unless the top flag asks for any one.
        slots[0] = InterpValue::MakeHandle(kNullScriptHandle);
        for (ScriptHandle h : objects)
            if ((flags & 0x80) == 0 && ReferenceTable::Instance().Lookup(h)->typeId == NativeClassOf(row.id))
                slots[0] = InterpValue::MakeHandle(h);
        if (flags & 0x80) slots[0] = InterpValue::MakeHandle(objects[flags % objects.size()]);
        for (std::uint32_t i = 1; i < 7; ++i) {
            const std::uint32_t word = input.U32();
            if (flags & (1u << (i - 1))) {
                slots[i] = InterpValue::MakeHandle(objects[word % objects.size()]);
            } else if ((word >> 16) == 0xFFFD && !argumentClasses.empty()) {
                slots[i] = InterpValue::MakeHandle(argumentObject(word & 0xFFFF));
            } else if ((word >> 16) == 0xFFFE && i + 1 < 7) { // a reference to a local
                slots[i] = InterpValue::Make(word % kLocals, InterpTag::Int);
                slots[++i] = InterpValue::MakeHandle(kNullScriptHandle);
            } else {
                slots[i] = InterpValue::MakeInt(static_cast<std::int16_t>(word));
            }
        }
        // Locals, then the arguments (slot 1 last), then a native frame, as the loop makes it.
        context->sp = base;
        for (std::uint32_t i = 0; i < kLocals; ++i)
            *context->sp++ = InterpValue::MakeInt(0);
        const std::uint32_t passed = 7 - ((flags >> 4) & 0x7); // fewer slots than a native reads, at times
        for (std::uint32_t i = 7; i-- > 0;)
            *context->sp++ = slots[i];
        context->fp = base;
        context->rec = context->base->records;
        context->rec->savedIp = kReturn + 1;
        ++context->rec;
        *context->rec = {nullptr, context->sp, passed * 8u};
        context->fp = context->sp;
        row.handler(context);
    }
}

// One input's calls in a fresh interpreter of the minimal image, with one rooted object of every
// class the rows serve and of each argument class.
inline void RunNativeRowsInput(const std::vector<interp_natives::NativeRow>& rows, const std::uint8_t* data,
                               std::size_t size, std::span<const std::uint32_t> argumentClasses = {})
{
    ScriptImage image;
    if (!LoadMinimalScriptImage(image)) return;
    InterpreterScope interpreter(image, 4096);
    if (!interpreter.Started()) return;
    InterpCallContext* context = InterpOpenDetachedCall();
    if (context == nullptr) return;
    const std::vector<ScriptHandle> objects = RootNativeObjects(rows, argumentClasses);
    FuzzInput input(data, size);
    RunNativeCalls(rows, objects, input, context, argumentClasses);
    InterpCloseCall(RunStatus::Finished, context);
    ReleaseNativeObjects(objects);
}

} // namespace fuzzsupport
