// The event names and argument keys of the plug-in UI API (from events.tsv beside the class
// table): process-wide strings made on first use and kept to the end, so firing an event makes
// no string. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "plugin/bindings/ui/PluginEventRows.h"
#include "plugin/runtime/LuaValue.h"

constexpr std::uint32_t ControlEvent(PluginEvent event)
{
    return static_cast<std::uint32_t>(event);
}

// The name scripts see ("" past the table).
const RefString& GetControlEventName(std::uint32_t event);
const RefString& GetControlEventKey(PluginEventKey key);
// Stores a number under the key of an argument table.
void SetEventArgument(const LuaRef& args, PluginEventKey key, double value);
// "Alt", "Control" and "Shift": the input manager's key states, all false without one.
void SetKeyModifiers(const LuaRef& args);
