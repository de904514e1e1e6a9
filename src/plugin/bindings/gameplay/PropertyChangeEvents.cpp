#include "plugin/bindings/gameplay/PropertyChangeEvents.h"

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
    char key[16];
    std::snprintf(key, sizeof key, "%d", static_cast<std::int32_t>(id));
    std::vector<LuaRef> chain;
    CollectClassChain(classTable, chain);
    for (const LuaRef& klass : chain) {
        const LuaRef entry = GetClassProperties(klass);
        if (!entry.IsTable()) continue;
        const LuaRef name = entry.Index(LuaValue(key)).GetRef();
        // Only a string names an event; anything else lets the lookup go on with the base.
        if (name.GetType() == LUA_TSTRING) return name.ToString();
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
    FireScriptEvent(name, self, object.NewEventArgs());
    return true;
}
