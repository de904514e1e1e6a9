/*
 * One static pointer, not owned here, links the game to the plug-in runtime; while it is null the
 * static reads answer an empty string or false.
 */
#include "game/client/ui/blocks/services/PluginServicesPort.h"

namespace {

PluginServicesPort* g_port = nullptr;

} // namespace

void PluginServicesPort::Install(PluginServicesPort* port)
{
    g_port = port;
}

PluginServicesPort* PluginServicesPort::GetInstalled()
{
    return g_port;
}

RefWString PluginServicesPort::LoadedPluginsText()
{
    return g_port != nullptr ? g_port->GetLoadedPluginsText() : RefWString();
}

bool PluginServicesPort::ElementSuppressed(std::uint32_t element)
{
    return g_port != nullptr && g_port->IsElementSuppressed(element);
}
