#include "game/client/ui/roots/gameplay/world/WorldViewPorts.h"

namespace {
TargetCycleList g_noTargets;
WorldObjectTooltips g_noTooltips;
WorldViewServices g_worldViewServicesStandIn;
WorldViewServices* g_worldViewServices = &g_worldViewServicesStandIn;
} // namespace

TargetCycleList& WorldViewServices::Targets()
{
    return g_noTargets;
}

WorldObjectTooltips& WorldViewServices::Tooltips()
{
    return g_noTooltips;
}

void SetWorldViewServices(WorldViewServices* services)
{
    g_worldViewServices = services != nullptr ? services : &g_worldViewServicesStandIn;
}

WorldViewServices& GetWorldViewServices()
{
    return *g_worldViewServices;
}
