#include "game/client/ui/targeting/menu/TargetPanelServices.h"

namespace {

TargetPanelServices g_panelStandIn;
TargetPanelServices* g_panelServices = &g_panelStandIn;

} // namespace

void SetTargetPanelServices(TargetPanelServices* services)
{
    g_panelServices = services != nullptr ? services : &g_panelStandIn;
}

TargetPanelServices& GetTargetPanelServices()
{
    return *g_panelServices;
}
