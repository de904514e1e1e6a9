// Named script events: the handler a script stored in a field of a script object (a function, a
// table of functions, or a callable table) is called with the object and an argument table.
// Errors of one handler are reported and do not stop the others. A handler function that runs
// past its call's budget kOverrunsBeforeDisabled times in a row is disabled: it is not called
// again for the life of the state, and the plug-in is told through its state's error report.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"

inline constexpr std::uint32_t kOverrunsBeforeDisabled = 3;

// True when a handler was called. The look-up and the calls are the state's event work
// (ScriptState::RunEventWork).
bool FireNamedEvent(const RefString& name, const LuaRef& object, const LuaRef& args);
// The same on the script object a native's weak self-reference holds; false once it is gone.
bool FireScriptEvent(const RefString& name, const WeakLuaRef& self, const LuaRef& args);
// Whether the state has disabled the function for running too long.
bool IsHandlerDisabled(const LuaRef& handler);
