#include "game/client/ui/roots/gameplay/commands/CommandForwardingPorts.h"

namespace {
CommandForwardingPorts g_standInPorts;
CommandForwardingPorts* g_ports = &g_standInPorts;
} // namespace

void SetCommandForwardingPorts(CommandForwardingPorts* ports)
{
    g_ports = ports != nullptr ? ports : &g_standInPorts;
}

CommandForwardingPorts& GetCommandForwardingPorts()
{
    return *g_ports;
}
