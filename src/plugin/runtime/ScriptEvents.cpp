#include "plugin/runtime/ScriptEvents.h"

#include <lua.hpp>

#include "plugin/runtime/ScriptState.h"

namespace {

// The registry's weak-keyed count of a function's budget overruns in a row; a disabled
// function holds kOverrunsBeforeDisabled.
const char g_overrunsKey = 0;

// Pushes the registry table under key (nil when there is none and create is false); a table
// made here has weak keys when asked.
void PushRegistryTable(lua_State* L, const char* key, bool create, bool weakKeys)
{
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1) || !create) return;
    lua_pop(L, 1);
    lua_createtable(L, 0, 0);
    if (weakKeys) {
        lua_createtable(L, 0, 1);
        lua_pushstring(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
    }
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void PushOverruns(lua_State* L, bool create) { PushRegistryTable(L, &g_overrunsKey, create, true); }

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

// The registry's list of handler calls that wait for a later frame: tables of handler, object,
// argument and event name.
const char g_deferredKey = 0;

// Pushes the state's list of waiting calls (nil when it has none and create is false).
void PushDeferred(lua_State* L, bool create) { PushRegistryTable(L, &g_deferredKey, create, false); }

// Keeps a call the frame's time refused for the next frame; past the limit it is lost, and the
// plug-in is told once for a run of such losses. Runs within event work, where a refused
// allocation is caught.
void DeferHandlerCall(ScriptState* state, const RefString& name, const LuaRef& handler, const LuaValue& self,
                      const LuaValue& argument)
{
    lua_State* L = state->GetLuaState();
    LuaStackGuard guard(L);
    if (!lua_checkstack(L, 4)) return;
    PushDeferred(L, true);
    const auto waiting = static_cast<std::uint32_t>(lua_objlen(L, -1));
    if (waiting >= kDeferredEventLimit) {
        if (state->NoteDeferredLoss()) state->ReportError(RefString(kDeferredEventLostMessage));
        return;
    }
    lua_createtable(L, 4, 0);
    handler.Push(L);
    lua_rawseti(L, -2, 1);
    self.Push(L);
    lua_rawseti(L, -2, 2);
    argument.Push(L);
    lua_rawseti(L, -2, 3);
    lua_pushstring(L, name.CStr());
    lua_rawseti(L, -2, 4);
    lua_rawseti(L, -2, static_cast<int>(waiting) + 1);
}

// True when a handler was there to call (disabled, refused and kept, or run).
bool CallHandler(ScriptState* state, const RefString& name, const LuaRef& handler, const LuaValue& self,
                 const LuaValue& argument, EventDelivery delivery)
{
    if (OverrunsOf(state->GetLuaState(), handler) >= kOverrunsBeforeDisabled) return true;
    const bool outermost = state->GetCallDepth() == 0;
    handler.Call(self, argument, 0);
    if (!outermost) return true;
    if (state->WasRefusedByFrame()) {
        if (delivery == EventDelivery::KeepForNextFrame) DeferHandlerCall(state, name, handler, self, argument);
        return true;
    }
    NoteHandlerRun(state, handler, name);
    return true;
}

// A handler stored in an event field: a function, a callable table, or a table of functions.
bool CallHandlerValue(ScriptState* state, const RefString& name, const LuaRef& handler, const LuaValue& self,
                      const LuaValue& argument, EventDelivery delivery)
{
    lua_State* L = handler.GetState();
    const int type = handler.GetType();
    if (type == LUA_TFUNCTION) return CallHandler(state, name, handler, self, argument, delivery);
    if (type != LUA_TTABLE) return false;
    {
        const bool outermost = state->GetCallDepth() == 0;
        LuaStackGuard guard(L);
        if (!lua_checkstack(L, 3)) return false;
        handler.PushSelf();
        self.Push(L);
        argument.Push(L);
        if (state->GetStack()->ProtectedCall(2, 0, true)) return true;
        if (outermost && state->WasRefusedByFrame()) {
            // Kept whole: whether it is callable or a list is found out when it runs.
            if (delivery == EventDelivery::KeepForNextFrame) DeferHandlerCall(state, name, handler, self, argument);
            return true;
        }
    }
    bool called = false;
    for (LuaTableIterator it = handler.Begin(); it != LuaTableIterator::End(); it.Next()) {
        if (!it.value.IsFunction()) continue;
        CallHandler(state, name, it.value, self, argument, delivery);
        called = true;
    }
    return called;
}

} // namespace

bool IsHandlerDisabled(const LuaRef& handler)
{
    lua_State* L = handler.GetState();
    return L != nullptr && OverrunsOf(L, handler) >= kOverrunsBeforeDisabled;
}

namespace {

bool FireNamedEventIn(ScriptState* state, const RefString& name, const LuaRef& object, const LuaRef& args,
                      EventDelivery delivery)
{
    // Events are fired from notice handlers, outside any script call: an object that cannot be
    // indexed has no handler rather than raising an error nothing would catch.
    if (!object.IsTableOrUserdata()) return false;
    const LuaRef handler = object.Index(LuaValue(name)).GetRef();
    const LuaValue self(object);
    const LuaValue argument = args.IsEmpty() ? LuaValue() : LuaValue(args);
    return CallHandlerValue(state, name, handler, self, argument, delivery);
}

// The state's waiting calls, oldest first, within event work. The list is taken out first: a
// call the frame refuses again goes to a new list, and every one after it follows unrun, so
// the order holds.
void RunDeferredEventsIn(ScriptState* state)
{
    lua_State* L = state->GetLuaState();
    LuaStackGuard guard(L);
    if (!lua_checkstack(L, 6)) return;
    PushDeferred(L, false);
    if (!lua_istable(L, -1)) return;
    const int list = lua_gettop(L);
    lua_pushlightuserdata(L, const_cast<char*>(&g_deferredKey));
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    state->ForgetDeferredLoss();
    const int count = static_cast<int>(lua_objlen(L, list));
    bool refused = false;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, list, i);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        lua_rawgeti(L, -1, 1);
        const LuaRef handler = LuaRef::FromStack(L, -1);
        lua_rawgeti(L, -2, 2);
        const LuaValue self = LuaValue::FromState(L, -1);
        lua_rawgeti(L, -3, 3);
        const LuaValue argument = LuaValue::FromState(L, -1);
        lua_rawgeti(L, -4, 4);
        const RefString name(lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
        lua_pop(L, 5);
        if (refused) {
            DeferHandlerCall(state, name, handler, self, argument);
            continue;
        }
        CallHandlerValue(state, name, handler, self, argument, EventDelivery::KeepForNextFrame);
        refused = state->WasRefusedByFrame();
    }
}

} // namespace

bool FireNamedEvent(const RefString& name, const LuaRef& object, const LuaRef& args, EventDelivery delivery)
{
    lua_State* L = object.GetState();
    if (L == nullptr || object.IsNil()) return false;
    ScriptState* state = GetScriptStateOf(L);
    if (state == nullptr) return false;
    bool called = false;
    state->RunEventWork([&] { called = FireNamedEventIn(state, name, object, args, delivery); });
    return called;
}

bool FireScriptEvent(const RefString& name, const WeakLuaRef& self, const LuaRef& args, EventDelivery delivery)
{
    const LuaRef object = self.GetEntry();
    return !object.IsEmpty() && FireNamedEvent(name, object, args, delivery);
}

void RunDeferredEvents(ScriptEngine& engine)
{
    // A copy: a handler may make or close a state.
    const std::vector<ScriptState*> states = engine.GetStates();
    for (ScriptState* state : states) {
        if (state->IsClosing() || CountDeferredEvents(state) == 0) continue;
        state->AddRef();
        state->RunEventWork([&] { RunDeferredEventsIn(state); });
        state->Release();
    }
}

std::uint32_t CountDeferredEvents(ScriptState* state)
{
    lua_State* L = state != nullptr ? state->GetLuaState() : nullptr;
    if (L == nullptr) return 0;
    LuaStackGuard guard(L);
    if (!lua_checkstack(L, 2)) return 0;
    PushDeferred(L, false);
    return lua_istable(L, -1) ? static_cast<std::uint32_t>(lua_objlen(L, -1)) : 0;
}
