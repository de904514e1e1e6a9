/*
 * Carries one native-to-script call over a context's value stack: the constructor opens the
 * context, pushes fill slots upward from the stack base, Call runs the function, and pops take
 * slots back from the top. A failed push sets a flag that nothing here clears, so the later Call
 * answers Failed without reaching the backend.
 */
#include "engine/shared/interp/InterpScriptCall.h"

#include "engine/shared/interp/ReferenceTable.h"

namespace {

bool HasRoom(const InterpCallContext* c, std::uint32_t slots)
{
    // sp points at the next free slot, so with 3 slots left a two-slot push passes and leaves 1.
    return static_cast<std::uint32_t>(c->base->values + InterpStackBlock::kValueSlots - c->sp) >= slots;
}

bool HasSlots(const InterpCallContext* c, std::uint32_t slots)
{
    return static_cast<std::uint32_t>(c->sp - c->base->values) >= slots;
}

} // namespace

ScriptCallBackend& GetScriptCallBackend() noexcept
{
    static ScriptCallBackend backend;
    return backend;
}

InterpScriptCall::InterpScriptCall(InterpRuntime* runtime)
    : m_context(runtime != nullptr ? GetScriptCallBackend().open(runtime) : nullptr)
{
}

InterpScriptCall::~InterpScriptCall()
{
    if (m_context == nullptr || !ClosesOnEnd()) {
        return; // nothing open, or the interpreter resumes and closes it later
    }
    GetScriptCallBackend().close(CloseStatus(), m_context);
}

RunStatus InterpScriptCall::CloseStatus() const noexcept
{
    if (m_status == RunStatus::Suspended) {
        // A caller that took the context gets Suspended here, a status that leaves the call open
        // when passed to close.
        return m_keepSuspended ? RunStatus::Suspended : RunStatus::Finished;
    }
    return m_status == RunStatus::Finished ? RunStatus::Finished : RunStatus::Failed;
}

void InterpScriptCall::Push(InterpValue value)
{
    if (m_context == nullptr || !HasRoom(m_context, 1)) {
        m_failed = true;
        return;
    }
    *m_context->sp++ = value;
}

void InterpScriptCall::Push64(std::uint64_t bits, InterpTag tag)
{
    if (m_context == nullptr || !HasRoom(m_context, 2)) {
        m_failed = true;
        return;
    }
    WriteTwoSlotBits(m_context->sp, bits, tag);
    m_context->sp += 2;
}

ScriptHandle InterpScriptCall::PushObject(std::uint32_t typeId, const void* value)
{
    ScriptHandle handle = kNullScriptHandle;
    if (m_context != nullptr && value != nullptr) {
        // A null value skips this but still pushes a null handle, so later arguments keep their
        // positions.
        handle = ReferenceTable::Instance().Add(InterpCreateObject(typeId, value));
    }
    PushHandle(handle);
    return handle;
}

std::uint32_t InterpScriptCall::PushVariable(InterpValue value)
{
    // Read before the push moves sp: with 3 slots filled the variable lands in slot 3.
    const std::uint32_t index =
        m_context != nullptr ? static_cast<std::uint32_t>(m_context->sp - m_context->base->values) : 0;
    Push(value);
    return index;
}

void InterpScriptCall::PushReference(std::uint32_t variableIndex)
{
    PushHandle(kNullScriptHandle);
    PushInt(static_cast<std::int32_t>(variableIndex));
}

RunStatus InterpScriptCall::Call(ScriptCallId id)
{
    m_status = m_context == nullptr || m_failed ? RunStatus::Failed : GetScriptCallBackend().callById(m_context, id);
    return m_status;
}

InterpValue InterpScriptCall::PopResult()
{
    // The status starts as Failed, so popping before Call yields zero and leaves sp alone.
    if (m_context == nullptr || m_status != RunStatus::Finished || !HasSlots(m_context, 1)) {
        return InterpValue{0, 0};
    }
    return *--m_context->sp;
}

std::uint64_t InterpScriptCall::PopResult64()
{
    if (m_context == nullptr || m_status != RunStatus::Finished || !HasSlots(m_context, 2)) {
        return 0;
    }
    // Stepping back two slots first puts sp on the low half, where Push64 began writing.
    m_context->sp -= 2;
    return ReadTwoSlotBits(m_context->sp);
}

InterpValue InterpScriptCall::PopVariable()
{
    return PopResult();
}
