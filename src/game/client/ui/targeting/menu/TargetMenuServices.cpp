/*
 * Keeps the current services in a pointer that is never null, so callers get a reference
 * unchecked.
 */
#include "game/client/ui/targeting/menu/TargetMenuServices.h"

namespace {
TargetMenuServices g_standIn;
TargetMenuServices* g_services = &g_standIn;
} // namespace

void SetTargetMenuServices(TargetMenuServices* services)
{
    g_services = services != nullptr ? services : &g_standIn;
}

TargetMenuServices& GetTargetMenuServices()
{
    return *g_services;
}
