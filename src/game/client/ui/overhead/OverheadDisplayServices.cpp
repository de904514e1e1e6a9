/*
 * Holds one process-wide pointer to the installed services and hands out a function-local default
 * object for as long as that pointer is null.
 */
#include "game/client/ui/overhead/OverheadDisplayServices.h"

namespace {

OverheadDisplayServices* g_services = nullptr;

} // namespace

OverheadScene& OverheadDisplayServices::Scene()
{
    static OverheadScene standIn;
    return standIn;
}

void SetOverheadDisplayServices(OverheadDisplayServices* services)
{
    g_services = services;
}

OverheadDisplayServices& GetOverheadDisplayServices()
{
    static OverheadDisplayServices standIn;
    return g_services != nullptr ? *g_services : standIn;
}
