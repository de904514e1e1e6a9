// Calls by ScriptCallId: the class table is the package table, a class's export table its
// function map and its method table its code table.
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/ScriptProgram.h"

namespace {

constexpr std::int32_t kNoSlot = -1;

std::uint32_t PackageOf(ScriptCallId id) noexcept
{
    return (id >> 16) & 0x7FFFu;
}

// The slot of the id's function in its own package; -1 when the package or function is missing.
std::int32_t SlotOf(const ScriptProgram& program, ScriptCallId id) noexcept
{
    const ScriptClass* package = program.GetClass(PackageOf(id));
    if (package == nullptr) {
        return kNoSlot;
    }
    const std::uint32_t function = id & 0xFFFFu;
    return function < package->exports.size() ? package->exports[function] : kNoSlot;
}

std::int32_t CodeInSlot(const ScriptClass& package, std::int32_t slot) noexcept
{
    const auto index = static_cast<std::uint32_t>(slot);
    return index < package.methods.size() ? static_cast<std::int32_t>(package.methods[index]) : -1;
}

} // namespace

RunStatus InterpCallById(InterpCallContext* context, ScriptCallId callId)
{
    const ScriptProgram* program = InterpProgram();
    if (program == nullptr || context == nullptr) {
        return RunStatus::Failed;
    }
    const ScriptClass* package = program->GetClass(PackageOf(callId));
    if (package == nullptr) {
        return RunStatus::Failed;
    }
    const std::int32_t offset = CodeInSlot(*package, SlotOf(*program, callId));
    if (offset == -1) {
        return RunStatus::Failed;
    }
    return InterpRunByOffset(context, static_cast<std::uint32_t>(offset));
}

std::int32_t ResolveScriptCallInPackage(std::uint32_t packageNumber, ScriptCallId callId)
{
    const ScriptProgram* program = InterpProgram();
    if (program == nullptr) {
        return -1;
    }
    const std::int32_t slot = SlotOf(*program, callId);
    const ScriptClass* package = program->GetClass(packageNumber);
    if (package == nullptr) {
        return -1;
    }
    return CodeInSlot(*package, slot);
}
