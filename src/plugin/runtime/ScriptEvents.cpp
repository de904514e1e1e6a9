#include "plugin/runtime/ScriptEvents.h"

#include <lua.hpp>

#include "plugin/runtime/ScriptState.h"

bool FireNamedEvent(const RefString& name, const LuaRef& object, const LuaRef& args)
{
    lua_State* L = object.GetState();
    if (L == nullptr || object.IsNil()) return false;
    ScriptState* state = GetScriptStateOf(L);
    if (state == nullptr) return false;
    // Events are fired from notice handlers, outside any script call: an object that cannot be
    // indexed has no handler rather than raising an error nothing would catch.
    if (!object.IsTableOrUserdata()) return false;
    const LuaRef handler = object.Index(LuaValue(name)).GetRef();
    const LuaValue self(object);
    const LuaValue argument = args.IsEmpty() ? LuaValue() : LuaValue(args);
    const int type = handler.GetType();
    if (type == LUA_TFUNCTION) {
        handler.Call(self, argument, 0);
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
        it.value.Call(self, argument, 0);
        called = true;
    }
    return called;
}

bool FireScriptEvent(const RefString& name, const WeakLuaRef& self, const LuaRef& args)
{
    const LuaRef object = self.GetEntry();
    return !object.IsEmpty() && FireNamedEvent(name, object, args);
}
