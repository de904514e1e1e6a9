// The typed natives that the bound rows of the plug-in method table name: each is called through
// its shared thunk, which converts the script arguments and the result (QorinUI.h brings
// qorin_ui::Reset, the host headers the natives of Plugin, PluginData, Shell and Engine, the
// control headers the members of Control and ControlList, GameplayMethodTargets.h the gameplay
// natives).
#pragma once

#include <cstdint>

#include "core/math/IntPair.h"
#include "core/string/RefString.h"
#include "plugin/bindings/host/EngineServices.h"
#include "plugin/bindings/host/LuaPlugin.h"
#include "plugin/bindings/host/PluginData.h"
#include "plugin/bindings/host/ShellServices.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/bindings/ui/DisplayFunctions.h"
#include "plugin/bindings/ui/LuaCheckBox.h"
#include "plugin/bindings/ui/LuaColor.h"
#include "plugin/bindings/ui/LuaControl.h"
#include "plugin/bindings/ui/LuaControlList.h"
#include "plugin/bindings/ui/LuaDragDropInfo.h"
#include "plugin/bindings/ui/LuaGraphic.h"
#include "plugin/bindings/ui/LuaLabel.h"
#include "plugin/bindings/ui/lists/LuaListBox.h"
#include "plugin/bindings/gameplay/GameplayMethodTargets.h"
#include "plugin/bindings/ui/lists/LuaScrollBar.h"
#include "plugin/bindings/ui/lists/LuaScrollableControl.h"
#include "plugin/bindings/ui/LuaTextBox.h"
#include "plugin/bindings/ui/LuaWindow.h"
#include "plugin/manager/QorinUI.h"

class ScriptState;

namespace plugin_methods {

// Seconds since the epoch, as the 32-bit count the scripts have always seen.
double EngineGetLocalTime();
// The script version: 13 and 0, as two results.
IntPair EngineGetScriptVersion();
// The client's language (enumeration 74); Language.Invalid (0) when no client runs.
std::int32_t EngineGetLanguage();
// Whether the chat command registry knows the name.
bool ShellIsCommand(const RefWString& name);
// The plug-in manager's lists and operations; the lists raise "Could not obtain valid plugin
// manager!" without a manager, the operations do nothing.
LuaRef ManagerGetAvailablePlugins(ScriptState* state);
LuaRef ManagerGetLoadedPlugins(ScriptState* state);
void ManagerUnloadScriptState(RefWString apartment);
void ManagerRefreshAvailablePlugins();
// Selects the plug-in's entry in the options window and shows the window; nothing without the
// window, for an entry it does not list, or for anything but a plug-in object.
void ManagerShowOptions(LuaPlugin* plugin);

} // namespace plugin_methods
