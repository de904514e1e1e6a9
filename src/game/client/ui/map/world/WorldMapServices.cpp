/*
 * Supplies the answers the world map gets when no other service object is installed. Most calls
 * pass straight to a numbered game script, with ids cast to the signed arguments the scripts take
 * and results cast back. Callers reach the current object through GetWorldMapServices, and
 * SetWorldMapServices swaps it for the whole program.
 */
#include "game/client/ui/map/world/WorldMapServices.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "game/client/records/containers/GameRecordContainers.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/UISounds.h"

namespace {
constexpr PropertyID kTrackedQuestGate = 0x10003A82;
constexpr std::uint32_t kSwitchGateKey = 0x100000D6, kSwitchGateType = 10;
QuestPointRegistry g_defaultRegistry;
WorldMapServices g_defaultMapServices;
// Never null: it starts at the default, and SetWorldMapServices puts the default back for null.
WorldMapServices* g_mapServices = &g_defaultMapServices;
} // namespace

bool WorldMapServices::PlayerInstanceMap(std::uint32_t& id, DID& record)
{
    // Both outputs are reset first, so a false result leaves id 0 and an invalid record.
    id = 0;
    record = InvalidDID;
    WorldEntity* player = GetLocalPlayerEntity();
    std::int32_t map = 0, data = static_cast<std::int32_t>(InvalidDID);
    if (player == nullptr || !InvokeEntityScript_01B6_0003(player, map, data)) return false;
    id = static_cast<std::uint32_t>(map);
    record = static_cast<DID>(data);
    return true;
}

bool WorldMapServices::TrackedObjectShowsQuests(std::uint32_t object)
{
    WorldEntity* entity = GetEntityByInstanceID(object);
    PropertyValue value;
    bool shown = false;
    if (entity == nullptr || !EntityProperties::Inq(entity, kTrackedQuestGate, value)) return false;
    // The type is checked before the value is read; a property that is not a bool counts as no.
    return value.GetType() == PropertyType::Bool && value.GetBool(shown) && shown;
}

bool WorldMapServices::QuestLandblocks(std::uint32_t quest, std::vector<WorldMapAreaBlock>& out)
{
    // Cleared before the script runs, so a failure leaves the list empty. On success the blocks
    // come in the hash map's order.
    out.clear();
    PositionHashMap<float> blocks;
    if (!InvokeScript_011F_007D(static_cast<std::int32_t>(quest), blocks)) return false;
    for (auto it = blocks.Begin(); it != blocks.End(); ++it) out.push_back({it->key, it->value});
    return true;
}

void WorldMapServices::ReportQuestArea(std::uint32_t quest, bool shown)
{
    InvokeScript_011F_0080(static_cast<std::int32_t>(quest), shown);
}

bool WorldMapServices::SwitchAllowed()
{
    DID gate = InvalidDID;
    LookupMappedDID(gate, kSwitchGateKey, kSwitchGateType);
    return InvokeScript_0125_003B(static_cast<std::int32_t>(gate));
}

void WorldMapServices::PlaySound(std::uint32_t key)
{
    // A key without a sound is silently skipped.
    if (const DID sound = LookupKeyedDataId(key, 0); sound != InvalidDID) PlayUISound(sound);
}

std::uint32_t WorldMapServices::AreaOfPosition(const Position& position) { return InvokeScript_00F8_0001(position); }

bool WorldMapServices::PlayerPosition(Position& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    out = GetEntityPosition(player);
    return true;
}

void WorldMapQuestPoint::PlaceMarker(std::int32_t x, std::int32_t y)
{
    // Whole-number halves: a marker 15 wide centred on x 100 starts at 93.
    if (marker != nullptr) marker->SetPosition(x - marker->GetWidth() / 2, y - marker->GetHeight() / 2);
}

bool WorldMapServices::ShowMapMenu(const ContextMenu& menu) { return ShowContextMenu(menu); }

std::uint32_t WorldMapServices::ObjectOfPosition(const Position& position) { return InvokeScript_00F8_0003(position); }

Position WorldMapServices::ObjectPosition(std::uint32_t object) { return InvokeScript_00F8_002E(object); }

bool WorldMapServices::ReferenceText(std::uint32_t reference, StringInfo& out)
{
    return InvokeScript_01CC_0023(static_cast<std::int32_t>(reference), out);
}

// One registry serves all default objects, and its empty methods ignore what is registered.
QuestPointRegistry& WorldMapServices::QuestPoints() { return g_defaultRegistry; }

void SetWorldMapServices(WorldMapServices* services)
{
    // Only the pointer is kept, so the caller must keep its object alive until another one is set.
    g_mapServices = services != nullptr ? services : &g_defaultMapServices;
}

WorldMapServices& GetWorldMapServices() { return *g_mapServices; }
