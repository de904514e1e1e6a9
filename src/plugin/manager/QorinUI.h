// The QorinUI state of the plug-in API: the set of built-in game-UI elements plug-ins have
// disabled. While a reset runs every element answers enabled. The game asks through
// PluginServicesPort::IsElementSuppressed whether to hide one. Main thread only.
#pragma once

#include <cstdint>

namespace qorin_ui {

bool IsEnabled(std::uint32_t element);
// Adds the element to the disabled set (enabled false) or takes it out, and sends the notice
// that the game UI hides or restores the element by (0xCB: element, flag), changed or not.
void SetEnabled(std::uint32_t element, bool enabled);
// Enables every disabled element again, telling the game UI of each.
void Reset();
std::uint32_t GetDisabledCount();

} // namespace qorin_ui
