// Named script events: the handler a script stored in a field of a script object (a function, a
// table of functions, or a callable table) is called with the object and an argument table.
// Errors of one handler are reported and do not stop the others. Main thread only.
#pragma once

#include "core/string/RefString.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"

// True when a handler was called.
bool FireNamedEvent(const RefString& name, const LuaRef& object, const LuaRef& args);
// The same on the script object a native's weak self-reference holds; false once it is gone.
bool FireScriptEvent(const RefString& name, const WeakLuaRef& self, const LuaRef& args);
