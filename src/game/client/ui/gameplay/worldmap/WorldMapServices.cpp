/*
 * Gives the world map window its default answers: most go straight to script stubs, the player's
 * position comes from the local player entity, and the instance map is reported as absent. The
 * current object is held by a plain pointer that the setter swaps without taking ownership.
 */
#include "game/client/ui/gameplay/worldmap/WorldMapServices.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {
QuestPointRegistry g_defaultRegistry;
WorldMapServices g_defaultMapServices;
WorldMapServices* g_mapServices = &g_defaultMapServices;
} // namespace

bool WorldMapServices::PlayerInstanceMap(std::uint32_t& id, DID& record)
{
    // Both outputs are cleared even though the answer is false, so neither keeps a stale value.
    id = 0;
    record = InvalidDID;
    return false;
}

std::uint32_t WorldMapServices::AreaOfPosition(const Position& position) { return InvokeScript_00F8_0001(position); }

bool WorldMapServices::PlayerPosition(Position& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a local player, out stays untouched and only the result tells.
    if (player == nullptr) return false;
    out = GetEntityPosition(player);
    return true;
}

void WorldMapQuestPoint::PlaceMarker(std::int32_t x, std::int32_t y)
{
    // Centres the marker on the point: a 16 by 10 marker for (100, 50) goes to (92, 45).
    if (marker != nullptr) marker->SetPosition(x - marker->GetWidth() / 2, y - marker->GetHeight() / 2);
}

bool WorldMapServices::ShowMapMenu(const ContextMenu& menu) { return ShowContextMenu(menu); }

std::uint32_t WorldMapServices::ObjectOfPosition(const Position& position) { return InvokeScript_00F8_0003(position); }

Position WorldMapServices::ObjectPosition(std::uint32_t object) { return InvokeScript_00F8_002E(object); }

bool WorldMapServices::ReferenceText(std::uint32_t reference, StringInfo& out)
{
    return InvokeScript_01CC_0023(static_cast<std::int32_t>(reference), out);
}

QuestPointRegistry& WorldMapServices::QuestPoints() { return g_defaultRegistry; }

void SetWorldMapServices(WorldMapServices* services)
{
    g_mapServices = services != nullptr ? services : &g_defaultMapServices;
}

WorldMapServices& GetWorldMapServices() { return *g_mapServices; }
