// Class property tables: per script class, the table linking a property id (its decimal text)
// to the name of the change event its objects raise ("%sChanged"), all of them in the registry
// table "ClassProperties" of the state, keyed by the class table. Made on first use. Main thread
// only.
#pragma once

#include "plugin/runtime/LuaValue.h"

// The class's property table; empty for a class argument that is not a table or a state that
// no ScriptState owns.
LuaRef GetClassProperties(const LuaRef& classTable);
