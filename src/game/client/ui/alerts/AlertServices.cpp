#include "game/client/ui/alerts/AlertServices.h"

#include "engine/shared/stringtable/StringInfo.h"

namespace {

AlertServices& StandIn()
{
    static AlertServices standIn;
    return standIn;
}

AlertServices* g_services = nullptr;

} // namespace

StringInfo AlertServices::AlertIdText(std::int32_t)
{
    return StringInfo();
}

void SetAlertServices(AlertServices* services)
{
    g_services = services;
}

AlertServices& GetAlertServices()
{
    return g_services ? *g_services : StandIn();
}
