// The typed natives that the bound rows of the plug-in method table name: each is called through
// its shared thunk, which converts the script arguments and the result (QorinUI.h brings
// qorin_ui::Reset, GameplayMethodTargets.h the gameplay natives).
#pragma once

#include <cstdint>

#include "core/math/IntPair.h"
#include "core/string/RefString.h"
#include "plugin/bindings/gameplay/GameplayMethodTargets.h"
#include "plugin/runtime/manager/QorinUI.h"

namespace plugin_methods {

// Seconds since the epoch, as the 32-bit count the scripts have always seen.
double EngineGetLocalTime();
// The script version: 13 and 0, as two results.
IntPair EngineGetScriptVersion();
// The client's language (enumeration 74); its default when no client runs.
std::int32_t EngineGetLanguage();
// Whether the chat command registry knows the name.
bool ShellIsCommand(const RefWString& name);

} // namespace plugin_methods
