// The natives of the script class Engine that the host serves: the date, the locale, the call
// stack and the script log. The locale is the language of LC_ALL, LC_MESSAGES or LANG (the
// first one set), "en" when none names one. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "plugin/runtime/LuaValue.h"

class ScriptState;

// The log channel of the plug-in runtime ("LuaScriptLog"), which "Script.log" records.
std::uint32_t GetLuaScriptLogChannel();
// The ISO 639 language of the environment's locale: "de" for "de_DE.UTF-8", "en" for "C".
RefString GetEnvironmentLanguage();

namespace plugin_host {
LuaRef EngineGetDate(ScriptState* state);
RefString EngineGetLocale();
// The debug library's traceback (kept in the registry) with at most three of the arguments,
// tabs as four spaces; "" when it cannot be had.
RefString EngineGetCallStack(ScriptState* state, LuaValueArray arguments);
void EngineScriptLog(RefString text);
} // namespace plugin_host
