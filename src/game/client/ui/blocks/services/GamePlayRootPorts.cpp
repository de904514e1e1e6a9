#include "game/client/ui/root/GamePlayRootPorts.h"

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
