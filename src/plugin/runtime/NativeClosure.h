// Native closures and call frames: every native function scripts can call reaches Lua as one C
// closure of a single trampoline, with upvalue 1 = the number of bound values, 2 = the native
// function (a light userdata), 3 and up = the bound values. The trampoline finds the calling
// state's ScriptState, builds a CallFrame and calls the native function, which reads its
// arguments and bound values through the frame, pushes its results and returns their number.
//
// A native called from a coroutine runs as it does on the main thread, on the coroutine's own
// stack. Main thread only.
#pragma once

#include <cstdint>

#include "plugin/runtime/LuaValue.h"

class CallFrame;
class ScriptState;

using NativeFunction = std::int32_t (*)(CallFrame* frame);

struct NativeClosure {
    NativeFunction function = nullptr;
    LuaValueArray bound;

    NativeClosure() = default;
    explicit NativeClosure(NativeFunction f) : function(f) {}
    NativeClosure(NativeFunction f, const LuaValueArray& values) : function(f), bound(values) {}

    void Push(lua_State* L) const;
};

class CallFrame {
public:
    CallFrame(ScriptState* state, LuaStack* stack, std::int32_t argCount, std::int32_t boundCount)
        : m_state(state), m_stack(stack), m_argCount(argCount), m_boundCount(boundCount)
    {
    }

    ScriptState* GetState() const noexcept { return m_state; }
    LuaStack* GetStack() const noexcept { return m_stack; }
    lua_State* GetLuaState() const;
    std::int32_t GetArgCount() const noexcept { return m_argCount; }
    std::int32_t GetBoundCount() const noexcept { return m_boundCount; }

    // Argument i (0-based), read before anything is pushed.
    LuaValue Arg(std::int32_t i) const;
    // Argument i as a reference (for functions, which a LuaValue does not carry).
    LuaRef ArgRef(std::int32_t i) const;
    LuaValue Bound(std::int32_t i) const;

private:
    ScriptState* m_state;
    LuaStack* m_stack;
    std::int32_t m_argCount;
    std::int32_t m_boundCount;
};

class NativeFunctor {
public:
    virtual std::int32_t Invoke(CallFrame* frame) = 0;

protected:
    ~NativeFunctor() = default;
};

int NativeTrampoline(lua_State* L);
// For closures with exactly one bound value holding a NativeFunctor pointer; raises
// "Internal script error." otherwise.
std::int32_t CallBoundFunctor(CallFrame* frame);
