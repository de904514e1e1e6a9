// A running interpreter with one open call on which benchmarks run native handlers the way
// the execution loop does: the argument slots pushed (slot 1 last), a native frame entered,
// the contributed handler called. The caller registers the value types and natives it needs
// before making one.
#pragma once

#include <initializer_list>
#include <iterator>
#include <optional>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "engine/shared/interp/NativeTable.h"
#include "fuzz/support/ScriptHost.h"
#include "support/script/ScriptAssembler.h"

struct NativeBenchCall {
    NativeBenchCall()
    {
        const std::uint32_t init = as.Here();
        as.Enter(0, 1).Op(69).Op(17);
        as.SetClass(1, {1, {InterpValue::MakeHandle(-1)}, {0}, {init}, {}});
        as.Load(image);
        scope.emplace(image, 4096);
        context = InterpOpenDetachedCall();
    }

    NativeHandler Handler(NativeId id) const
    {
        const std::int32_t row = EngineNativeContributions().FindRow(id);
        return row >= 0 ? EngineNativeContributions().GetContributed(static_cast<std::uint32_t>(row)) : nullptr;
    }

    // Pushes the slots (slot 1 last) and runs the handler as the execution loop does.
    NativeStatus Call(NativeHandler handler, std::initializer_list<InterpValue> slots)
    {
        context->sp = context->base->values + 4;
        context->fp = context->base->values;
        context->rec = context->base->records;
        for (auto it = std::rbegin(slots); it != std::rend(slots); ++it)
            *context->sp++ = *it;
        context->rec->savedIp = kReturn + 1;
        ++context->rec;
        *context->rec = {nullptr, context->sp, static_cast<std::uint32_t>(slots.size() * 8)};
        context->fp = context->sp;
        return handler(context);
    }

    static inline const std::uint32_t kReturn[2] = {0, 0};
    testsupport::ScriptAssembler as;
    ScriptImage image;
    std::optional<fuzzsupport::InterpreterScope> scope;
    InterpCallContext* context = nullptr;
};

// The one call every benchmark of a program uses. The host takes its value types when it is
// made, so every type a benchmark of the program makes objects of is registered first; a
// second host would take over the interpreter's process-wide tables.
inline NativeBenchCall& SharedNativeBenchCall()
{
    static NativeBenchCall* call = [] {
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
        return new NativeBenchCall();
    }();
    return *call;
}
