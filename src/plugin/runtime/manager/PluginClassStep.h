// The registration step that every bound row of the plug-in class table runs, one instance per
// class (the generated Register<Class>Class functions): a class with a base finds the base's
// class table in the state first and registers nothing without it; then a new table gets the
// methods this runtime serves for the class (an enumeration its named numbers), the class's own
// registrar registers it, and the result goes into the namespace table under the class's name.
// A static class that the namespace holds already (Engine, PluginManager) only gets the
// functions added to that table.
// The caller has asked the class's feature already. Main thread only.
#pragma once

#include <cstdint>

#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/runtime/ScriptState.h"

// False when the row names a base that this state has not registered (or has as nil).
bool FindPluginClassBase(ScriptState* state, const PluginClassRow& row, LuaRef& base);
// The methods of the class (its numbers for an enumeration) that this runtime serves.
void FillPluginClassTable(const PluginClassRow& row, const LuaRef& table);
// The static classes that may exist in the namespace already (Engine, PluginManager): the table
// found there under the class's name, else the empty reference.
LuaRef FindExtendedPluginClass(const PluginClassRow& row, const LuaRef& ns);

template <std::uint32_t Key> bool RunPluginClassStep(ScriptState* state, const LuaRef& ns, const PluginClassRow& row)
{
    static_assert(Key != 0, "no class has the key 0");
    if (state == nullptr || row.key != Key) return false;
    // A static class defined already gets the functions added; it is not registered again.
    const LuaRef existing = FindExtendedPluginClass(row, ns);
    if (!existing.IsEmpty()) {
        FillPluginClassTable(row, existing);
        return true;
    }
    LuaRef base;
    if (!FindPluginClassBase(state, row, base)) return false;
    LuaRef table = state->NewTable();
    FillPluginClassTable(row, table);
    const LuaRef registered = LuaClassRegistrar<Key>::Register(table, base);
    ns.Index(LuaValue(row.name)).SetRef(registered);
    return !registered.IsEmpty();
}
