#include "game/client/ui/gameplay/worldmap/WorldMapServices.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {
WorldMapServices g_defaultMapServices;
WorldMapServices* g_mapServices = &g_defaultMapServices;
} // namespace

bool WorldMapServices::PlayerInstanceMap(std::uint32_t& id, DID& record)
{
    id = 0;
    record = InvalidDID;
    return false;
}

std::uint32_t WorldMapServices::AreaOfPosition(const Position& position) { return InvokeScript_00F8_0001(position); }

bool WorldMapServices::PlayerPosition(Position& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    out = GetEntityPosition(player);
    return true;
}

void SetWorldMapServices(WorldMapServices* services)
{
    g_mapServices = services != nullptr ? services : &g_defaultMapServices;
}

WorldMapServices& GetWorldMapServices() { return *g_mapServices; }
