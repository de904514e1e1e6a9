/*
 * Keeps one property table per class in a registry table keyed by the class table itself, not by
 * its key text, creating whichever level is still nil, so repeated calls in one state share the
 * same table.
 */
#include "plugin/runtime/ClassProperties.h"

#include "plugin/runtime/ScriptState.h"

LuaRef GetClassProperties(const LuaRef& classTable)
{
    if (classTable.GetState() == nullptr || !classTable.IsTable()) return LuaRef();
    ScriptState* state = GetScriptStateOf(classTable);
    if (state == nullptr) return LuaRef();
    const LuaRef registry = state->GetRegistry();
    LuaRef all = registry.Index(LuaValue("ClassProperties")).GetRef();
    if (all.IsNil()) {
        all = state->NewTable();
        registry.Index(LuaValue("ClassProperties")).SetRef(all);
    }
    LuaRef entry = all.Index(LuaValue(classTable)).GetRef();
    if (entry.IsNil()) {
        entry = state->NewTable();
        all.Index(LuaValue(classTable)).SetRef(entry);
    }
    return entry;
}
