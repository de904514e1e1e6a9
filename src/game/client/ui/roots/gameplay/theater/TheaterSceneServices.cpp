#include "game/client/ui/roots/gameplay/theater/TheaterSceneServices.h"

#include "core/time/Clock.h"

namespace {
TheaterSceneServices g_standIn;
TheaterSceneServices* g_theaterServices = &g_standIn;
} // namespace

double TheaterSceneServices::Now()
{
    return GetCurrentTimeSeconds();
}

void SetTheaterSceneServices(TheaterSceneServices* services)
{
    g_theaterServices = services != nullptr ? services : &g_standIn;
}

TheaterSceneServices& GetTheaterSceneServices()
{
    return *g_theaterServices;
}
