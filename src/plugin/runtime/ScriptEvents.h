// Named script events: the handler a script stored in a field of a script object (a function, a
// table of functions, or a callable table) is called with the object and an argument table.
// Errors of one handler are reported and do not stop the others. Main thread only.
#pragma once

#include "core/string/RefString.h"
#include "plugin/runtime/LuaValue.h"

// True when a handler was called.
bool FireNamedEvent(const RefString& name, const LuaRef& object, const LuaRef& args);
