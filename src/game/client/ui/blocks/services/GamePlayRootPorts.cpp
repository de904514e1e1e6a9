#include "game/client/ui/blocks/services/GamePlayRootPorts.h"

namespace {
PluginHost g_pluginStandIn;
PluginHost* g_pluginHost = &g_pluginStandIn;
} // namespace

void SetPluginHost(PluginHost* host)
{
    g_pluginHost = host != nullptr ? host : &g_pluginStandIn;
}

PluginHost& GetPluginHost()
{
    return *g_pluginHost;
}
