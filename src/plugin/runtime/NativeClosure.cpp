#include "plugin/runtime/NativeClosure.h"

#include <lua.hpp>

#include "plugin/runtime/ScriptState.h"

void NativeClosure::Push(lua_State* L) const
{
    if (L == nullptr) return;
    const int count = static_cast<int>(bound.GetCount());
    if (!lua_checkstack(L, count + 2)) {
        lua_pushnil(L);
        return;
    }
    lua_pushnumber(L, static_cast<double>(count));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(function));
    for (int i = 0; i < count; ++i) bound[static_cast<std::uint32_t>(i)].Push(L);
    lua_pushcclosure(L, &NativeTrampoline, count + 2);
}

namespace {

// The thread a native runs on, for its errors; put back however the native ends.
class RunningThreadScope {
public:
    RunningThreadScope(ScriptState* state, lua_State* L) : m_state(state), m_before(state->SetRunningThread(L)) {}
    ~RunningThreadScope() { m_state->SetRunningThread(m_before); }
    RunningThreadScope(const RunningThreadScope&) = delete;
    RunningThreadScope& operator=(const RunningThreadScope&) = delete;

private:
    ScriptState* m_state;
    lua_State* m_before;
};

} // namespace

int NativeTrampoline(lua_State* L)
{
    // A coroutine thread belongs to the state whose allocator it shares; its natives read their
    // arguments from, and push their results on, the coroutine's own stack.
    ScriptState* state = GetOwningScriptState(L);
    if (state == nullptr || state->GetLuaState() == nullptr || GetScriptStateOf(state->GetLuaState()) != state) return 0;
    const int kind = lua_type(L, lua_upvalueindex(2));
    if (kind != LUA_TLIGHTUSERDATA && kind != LUA_TUSERDATA) return 0;
    const void* pointer = lua_topointer(L, lua_upvalueindex(2));
    if (pointer == nullptr) return 0;
    const auto function = reinterpret_cast<NativeFunction>(const_cast<void*>(pointer));
    const double bound = lua_tonumber(L, lua_upvalueindex(1));
    RunningThreadScope running(state, L);
    if (L == state->GetLuaState()) {
        CallFrame frame(state, state->GetStack(), lua_gettop(L), static_cast<std::int32_t>(bound));
        return function(&frame);
    }
    LuaStack stack(state, L);
    CallFrame frame(state, &stack, lua_gettop(L), static_cast<std::int32_t>(bound));
    return function(&frame);
}

lua_State* CallFrame::GetLuaState() const
{
    return m_stack != nullptr ? m_stack->GetState() : nullptr;
}

LuaValue CallFrame::Arg(std::int32_t i) const
{
    if (i < 0 || i >= m_argCount) return LuaValue();
    return m_stack->ValueAt(i + 1);
}

LuaRef CallFrame::ArgRef(std::int32_t i) const
{
    if (i < 0 || i >= m_argCount) return LuaRef();
    return m_stack->RefAt(i + 1);
}

LuaValue CallFrame::Bound(std::int32_t i) const
{
    if (i < 0 || i >= m_boundCount) return LuaValue();
    return m_stack->ValueAt(lua_upvalueindex(i + 3));
}

std::int32_t CallBoundFunctor(CallFrame* frame)
{
    if (frame->GetBoundCount() != 1) frame->GetState()->RaiseError("Internal script error.");
    void* pointer = nullptr;
    // Every method call comes here: the usual light userdata is read without a value copy.
    lua_State* L = frame->GetLuaState();
    if (lua_type(L, lua_upvalueindex(3)) == LUA_TLIGHTUSERDATA) {
        pointer = lua_touserdata(L, lua_upvalueindex(3));
    } else {
        const LuaValue value = frame->Bound(0);
        if (value.GetTag() == LuaValue::kReference) pointer = const_cast<void*>(value.ToRef().ToPointer());
    }
    if (pointer == nullptr) frame->GetState()->RaiseError("Internal script error.");
    return static_cast<NativeFunctor*>(pointer)->Invoke(frame);
}
