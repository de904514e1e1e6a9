#include "plugin/bindings/gameplay/properties/PropertyChangeEvents.h"

#include <cstdio>
#include <cstdlib>

#include <lua.hpp>

#include "plugin/runtime/ClassProperties.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// The base of a class: the "__index" of its metatable, or the empty reference.
LuaRef BaseOf(const LuaRef& classTable)
{
    const LuaRef meta = classTable.GetMetatable();
    if (!meta.IsTable()) return LuaRef();
    return meta.Index(LuaValue("__index")).GetRef();
}

PropertyID ParseClassPropertyKey(const LuaRef& key)
{
    const RefString text = key.ToString();
    // Automatic base, and the low 32 bits (a negative decimal text names an id at or above
    // 0x80000000, which is how such ids are recorded).
    return static_cast<PropertyID>(std::strtoull(text.CStr(), nullptr, 0));
}

} // namespace

void CollectClassChain(const LuaRef& classTable, std::vector<LuaRef>& out)
{
    out.clear();
    LuaRef current = classTable;
    while (!current.IsEmpty() && current.IsTable() && out.size() < kMaxClassChain) {
        const void* self = current.ToPointer();
        for (const LuaRef& seen : out)
            if (seen.ToPointer() == self) return;
        out.push_back(current);
        current = BaseOf(current);
    }
}

void CollectClassPropertyIDs(const LuaRef& classTable, std::vector<PropertyID>& out)
{
    std::vector<LuaRef> chain;
    CollectClassChain(classTable, chain);
    for (const LuaRef& klass : chain) {
        const LuaRef entry = GetClassProperties(klass);
        if (!entry.IsTable()) continue;
        for (LuaTableIterator it(entry); !it.AtEnd(); it.Next()) out.push_back(ParseClassPropertyKey(it.key));
    }
}

RefString FindPropertyChangedEvent(const LuaRef& classTable, PropertyID id)
{
    // Every property notice of an attached object comes here, so the walk stays on the Lua
    // stack: no registry reference is made for a class it passes.
    lua_State* L = classTable.GetState();
    if (L == nullptr || classTable.IsEmpty() || GetScriptStateOf(L) == nullptr) return RefString();
    const LuaStackGuard guard(L);
    if (!lua_checkstack(L, 8)) return RefString();
    char key[16];
    std::snprintf(key, sizeof key, "%d", static_cast<std::int32_t>(id));
    lua_getfield(L, LUA_REGISTRYINDEX, "ClassProperties");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, "ClassProperties");
    }
    const int all = lua_gettop(L);
    classTable.Push(L);
    const int klass = lua_gettop(L);
    const void* seen[kMaxClassChain];
    std::uint32_t depth = 0;
    while (lua_istable(L, klass) && depth < kMaxClassChain) {
        const void* self = lua_topointer(L, klass);
        for (std::uint32_t i = 0; i < depth; ++i)
            if (seen[i] == self) return RefString();
        seen[depth++] = self;
        // The class's entry, made empty when it is missing.
        lua_pushvalue(L, klass);
        lua_rawget(L, all);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, klass);
            lua_pushvalue(L, -2);
            lua_rawset(L, all);
        }
        lua_getfield(L, -1, key);
        // Only a string names an event; anything else lets the lookup go on with the base.
        if (lua_type(L, -1) == LUA_TSTRING) return RefString(lua_tostring(L, -1));
        lua_pop(L, 2);
        if (lua_getmetatable(L, klass) == 0) break;
        lua_getfield(L, -1, "__index");
        lua_replace(L, klass);
        lua_pop(L, 1);
    }
    return RefString();
}

bool FirePropertyChangedEvent(const LuaObject& object, const LuaRef& classTable, PropertyID id)
{
    const WeakLuaRef& self = object.GetWeakSelf();
    if (!self.HasEntry() || classTable.IsEmpty()) return true;
    RefString name;
    const bool completed = LuaPanicFrame::Run([&] { name = FindPropertyChangedEvent(classTable, id); });
    if (!completed) return false;
    if (name.IsEmpty()) return true;
    // No handler, no call: the argument table is made only for one.
    const LuaRef instance = self.GetEntry();
    if (instance.IsEmpty()) return true;
    bool handled = false;
    if (!LuaPanicFrame::Run([&] { handled = !instance.Index(LuaValue(name)).GetRef().IsNil(); })) return false;
    if (handled) object.FireEvent(name);
    return true;
}
