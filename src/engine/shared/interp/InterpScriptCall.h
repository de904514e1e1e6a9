// InterpScriptCall: the calling sequence of native code calling a script function by id, as
// the generated stubs use it: open a call on a runtime, push the arguments (last declared
// parameter first), push by-reference variables and references to them, call by id, pop the
// result and then the variables, close.
//
// A call without a runtime is never opened: Call answers 3 and the stub returns its default.
// Pushes check the room left in the call's stack and make the call fail (3) instead of
// writing past it. The destructor closes the call: status 1 after a finished run and after a
// suspended one (2 ends the call as done), 3 otherwise — unless the caller chose to keep a
// suspended call open, or took the context to close it itself. Main thread only.
//
// Opening, calling by id and closing go through ScriptCallBackend, the real interpreter unless
// a test installs a recorder in its place.
#pragma once

#include <cstdint>

#include "engine/shared/interp/InterpRuntime.h"

// The interpreter services a native-to-script call uses.
struct ScriptCallBackend {
    InterpRuntime* (*currentRuntime)() = &InterpCurrentRuntime;
    InterpCallContext* (*open)(InterpRuntime*) = &InterpOpenCall;
    RunStatus (*callById)(InterpCallContext*, ScriptCallId) = &InterpCallById;
    void (*close)(RunStatus, InterpCallContext*) = &InterpCloseCall;
};
// The backend every call uses; tests replace its members and restore the defaults after.
ScriptCallBackend& GetScriptCallBackend() noexcept;

class InterpScriptCall {
public:
    explicit InterpScriptCall(InterpRuntime* runtime);
    ~InterpScriptCall();
    InterpScriptCall(const InterpScriptCall&) = delete;
    InterpScriptCall& operator=(const InterpScriptCall&) = delete;

    bool IsOpen() const noexcept { return m_context != nullptr; }
    InterpCallContext* GetContext() const noexcept { return m_context; }

    void Push(InterpValue value);
    void PushInt(std::int32_t v) { Push(InterpValue::MakeInt(v)); }
    void PushBool(bool v) { Push(InterpValue::MakeBool(v)); }
    void PushFloat(float v) { Push(InterpValue::MakeFloat(v)); }
    void PushHandle(ScriptHandle h) { Push(InterpValue::MakeHandle(h)); }
    // Low half first, then the high half, both with the tag.
    void Push64(std::uint64_t bits, InterpTag tag);
    // A copy of the engine value as a new object of the value type; its handle is pushed
    // (-1 when the object cannot be made).
    ScriptHandle PushObject(std::uint32_t typeId, const void* value);
    // A variable the script may assign: pushed now, its slot index returned for PushReference.
    std::uint32_t PushVariable(InterpValue value);
    // The reference to a variable of this call's own stack: {-1, Handle}, {index, Int}.
    void PushReference(std::uint32_t variableIndex);

    // InterpCallById; a call that failed to open or to push answers 3.
    RunStatus Call(ScriptCallId id);

    // After status 1: the result slots, popped (one or two), then the variables in reverse
    // order of pushing.
    InterpValue PopResult();
    std::uint64_t PopResult64();
    InterpValue PopVariable();

    // Keeps a suspended call (status 2) open when the object goes away.
    void KeepSuspendedCallOpen() noexcept { m_keepSuspended = true; }
    // The status the call is closed with, and whether it is closed at all (a kept suspension).
    RunStatus CloseStatus() const noexcept;
    bool ClosesOnEnd() const noexcept { return !(m_status == RunStatus::Suspended && m_keepSuspended); }
    // Hands the open call to the caller, who closes it (with CloseStatus); null when none.
    InterpCallContext* TakeContext() noexcept
    {
        InterpCallContext* context = m_context;
        m_context = nullptr;
        return context;
    }

private:
    InterpCallContext* m_context = nullptr;
    RunStatus m_status = RunStatus::Failed;
    bool m_failed = false;
    bool m_keepSuspended = false;
};
