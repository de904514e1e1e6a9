/*
 * Shows a built-in panel as long as PluginServicesPort does not report it suppressed.
 */
#include "game/client/program/gameplay/ProgramVitalsPanelScripts.h"

#include "game/client/ui/blocks/services/PluginServicesPort.h"

bool ProgramVitalsPanelScripts::BuiltInUIShown(std::uint32_t panel)
{
    return !PluginServicesPort::ElementSuppressed(panel);
}
