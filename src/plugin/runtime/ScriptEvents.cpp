#include "plugin/runtime/ScriptEvents.h"

#include <lua.hpp>

#include "plugin/runtime/ScriptState.h"

namespace {

// The registry's weak-keyed count of a function's budget overruns in a row; a disabled
// function holds kOverrunsBeforeDisabled.
const char g_overrunsKey = 0;

void PushOverruns(lua_State* L, bool create)
{
    lua_pushlightuserdata(L, const_cast<char*>(&g_overrunsKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1) || !create) return;
    lua_pop(L, 1);
    lua_createtable(L, 0, 0);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, const_cast<char*>(&g_overrunsKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

std::uint32_t OverrunsOf(lua_State* L, const LuaRef& handler)
{
    LuaStackGuard guard(L);
    if (!lua_checkstack(L, 3)) return 0;
    PushOverruns(L, false);
    if (!lua_istable(L, -1)) return 0;
    handler.Push(L);
    lua_rawget(L, -2);
    return static_cast<std::uint32_t>(lua_tonumber(L, -1));
}

// After an outermost call of the handler: counts an overrun, forgets the count after a call
// that kept within its budget.
void NoteHandlerRun(ScriptState* state, const LuaRef& handler, const RefString& name)
{
    // Skipped or ended because the frame's time was spent by all plug-ins: neither an overrun of
    // this handler nor a run within its budget.
    if (state->WasCutByFrame()) return;
    lua_State* L = state->GetLuaState();
    const bool overran = state->RanTooLong();
    const std::uint32_t before = OverrunsOf(L, handler);
    if (!overran && before == 0) return;
    const std::uint32_t after = overran ? before + 1 : 0;
    {
        LuaStackGuard guard(L);
        if (!lua_checkstack(L, 4)) return;
        PushOverruns(L, true);
        handler.Push(L);
        if (after == 0)
            lua_pushnil(L);
        else
            lua_pushnumber(L, after);
        lua_rawset(L, -3);
    }
    if (after == kOverrunsBeforeDisabled)
        state->ReportError(RefString::FromFormat("The %s handler ran too long %u times in a row and has been disabled.",
                                                 name.CStr(), static_cast<unsigned>(after)));
}

void CallHandler(ScriptState* state, const RefString& name, const LuaRef& handler, const LuaValue& self,
                 const LuaValue& argument)
{
    if (OverrunsOf(state->GetLuaState(), handler) >= kOverrunsBeforeDisabled) return;
    const bool outermost = state->GetCallDepth() == 0;
    handler.Call(self, argument, 0);
    if (outermost) NoteHandlerRun(state, handler, name);
}

} // namespace

bool IsHandlerDisabled(const LuaRef& handler)
{
    lua_State* L = handler.GetState();
    return L != nullptr && OverrunsOf(L, handler) >= kOverrunsBeforeDisabled;
}

namespace {

bool FireNamedEventIn(ScriptState* state, const RefString& name, const LuaRef& object, const LuaRef& args)
{
    lua_State* L = object.GetState();
    // Events are fired from notice handlers, outside any script call: an object that cannot be
    // indexed has no handler rather than raising an error nothing would catch.
    if (!object.IsTableOrUserdata()) return false;
    const LuaRef handler = object.Index(LuaValue(name)).GetRef();
    const LuaValue self(object);
    const LuaValue argument = args.IsEmpty() ? LuaValue() : LuaValue(args);
    const int type = handler.GetType();
    if (type == LUA_TFUNCTION) {
        CallHandler(state, name, handler, self, argument);
        return true;
    }
    if (type != LUA_TTABLE) return false;
    {
        LuaStackGuard guard(L);
        if (!lua_checkstack(L, 3)) return false;
        handler.PushSelf();
        self.Push(L);
        argument.Push(L);
        if (state->GetStack()->ProtectedCall(2, 0, true)) return true;
    }
    bool called = false;
    for (LuaTableIterator it = handler.Begin(); it != LuaTableIterator::End(); it.Next()) {
        if (!it.value.IsFunction()) continue;
        CallHandler(state, name, it.value, self, argument);
        called = true;
    }
    return called;
}

} // namespace

bool FireNamedEvent(const RefString& name, const LuaRef& object, const LuaRef& args)
{
    lua_State* L = object.GetState();
    if (L == nullptr || object.IsNil()) return false;
    ScriptState* state = GetScriptStateOf(L);
    if (state == nullptr) return false;
    bool called = false;
    state->RunEventWork([&] { called = FireNamedEventIn(state, name, object, args); });
    return called;
}

bool FireScriptEvent(const RefString& name, const WeakLuaRef& self, const LuaRef& args)
{
    const LuaRef object = self.GetEntry();
    return !object.IsEmpty() && FireNamedEvent(name, object, args);
}
