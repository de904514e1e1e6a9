#include "plugin/bindings/gameplay/GamePluginQueries.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/WorldEntityFactory.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

GamePluginQueries g_defaultQueries;
GamePluginQueries* g_queries = nullptr;

} // namespace

bool GamePluginQueries::QueryBackpackItem(WorldEntity* localPlayer, std::uint32_t slot, InstanceID& id, DID& definition)
{
    // Until the game layer's inventory answers, the client's own objects do: the one whose slot
    // code names that backpack position. The entity layer keeps no description id for an entity
    // yet, so the item has no definition.
    WorldEntityFactory* factory = GetEntityFactory();
    if (localPlayer == nullptr || factory == nullptr || slot == 0 || slot > ~kSlotContainerMask) return false;
    const std::uint32_t code = kBackpackContainer | slot;
    for (WorldEntity* entity : factory->IterateAllEntities()) {
        if (entity == nullptr || entity == localPlayer) continue;
        PropertyValue value;
        if (!EntityProperties::Inq(entity, kPropertyContainerKey, value) || value.GetWord32() != code) continue;
        id = entity->instanceID;
        definition = InvalidDID;
        return true;
    }
    return false;
}

bool GamePluginQueries::QueryEquippedItem(WorldEntity*, std::uint32_t, InstanceID&, DID&)
{
    return false;
}

bool GamePluginQueries::QueryStorageContainer(std::uint32_t, GameStorageContainer&)
{
    return false;
}

bool GamePluginQueries::QueryItemName(DID, std::uint32_t, StringInfo&)
{
    return false;
}

bool GamePluginQueries::QueryItemDescription(DID, StringInfo&)
{
    return false;
}

bool GamePluginQueries::QueryProfessions(WorldEntity*, std::vector<GameProfessionRecord>&)
{
    return false;
}

bool GamePluginQueries::QueryWalletKeys(WorldEntity*, std::vector<std::uint32_t>&)
{
    return false;
}

bool GamePluginQueries::QueryWalletEntry(WorldEntity*, std::uint32_t, std::uint32_t&, std::uint32_t&)
{
    return false;
}

bool GamePluginQueries::QueryStorageItems(std::vector<GameStorageItemRecord>&)
{
    return false;
}

GamePluginQueries& GetGamePluginQueries()
{
    return g_queries != nullptr ? *g_queries : g_defaultQueries;
}

GamePluginQueries* SetGamePluginQueries(GamePluginQueries* queries)
{
    GamePluginQueries* previous = g_queries;
    g_queries = queries;
    return previous;
}

bool GamePluginQueries::QueryTrainableSkills(std::vector<ScriptRecord379>& out)
{
    Buffer<ScriptRecord379> records;
    if (!InvokeScript_0185_000B(records)) return false;
    for (std::uint32_t i = 0; i < records.Count(); ++i) out.push_back(records[i]);
    return true;
}

bool GamePluginQueries::IsItemDefinitionValid(std::uint32_t dataId)
{
    return InvokeScript_092E_0016(static_cast<std::int32_t>(dataId));
}

bool GamePluginQueries::IsEmoteKnown(std::uint32_t emote)
{
    StringInfo name;
    std::int32_t icon = 0;
    return InvokeScript_012A_0002(static_cast<std::int32_t>(emote), name, icon);
}

bool GamePluginQueries::IsSkillValid(std::uint32_t skill)
{
    return InvokeScript_017A_0012(static_cast<std::int32_t>(skill));
}

bool GamePluginQueries::IsHobbyKnown(std::uint32_t hobby)
{
    PropertyCollection data;
    return InvokeScript_084E_0005(static_cast<std::int32_t>(hobby), data);
}

void GamePluginQueries::PrepareShortcutRead(const Shortcut& shortcut)
{
    InvokeScript_0179_0005(shortcut);
}

bool GamePluginQueries::EquipItem(WorldEntity*, InstanceID, std::uint32_t)
{
    return false;
}

bool GamePluginQueries::IsItemEntity(const WorldEntity* entity)
{
    return entity != nullptr && InvokeEntityScript_092E_0015(entity);
}

void GamePluginQueries::MoveItemToBackpack(WorldEntity* player, InstanceID item, InstanceID playerId,
                                           std::uint32_t slotWord, std::uint32_t quantity)
{
    InvokeEntityScript_092E_000F(player, item, playerId, static_cast<std::int32_t>(slotWord),
                                 static_cast<std::int32_t>(quantity));
}

void GamePluginQueries::PlaceDecoration(std::uint32_t decoration, std::uint32_t slotWord)
{
    InvokeScript_07A6_002D(static_cast<std::int32_t>(decoration), static_cast<std::int32_t>(slotWord));
}

void GamePluginQueries::PlaceDecorationOn(std::uint32_t decoration, InstanceID target)
{
    InvokeScript_07A6_0058(static_cast<std::int32_t>(decoration), target);
}

void GamePluginQueries::DepositBankItem(InstanceID item, InstanceID storage, const EntityTarget& reference,
                                        std::uint32_t chest, std::uint32_t quantity)
{
    InvokeScript_0A02_0003(item, storage, reference, static_cast<std::int32_t>(chest),
                           static_cast<std::int32_t>(quantity));
}

void GamePluginQueries::TakeBankItem(InstanceID item, InstanceID container, const EntityTarget& reference,
                                     InstanceID playerId, std::uint32_t slotWord)
{
    InvokeScript_0A02_0006(item, container, reference, playerId, static_cast<std::int32_t>(slotWord), 0);
}

void GamePluginQueries::TransferBankItem(InstanceID item, InstanceID storage, const EntityTarget& source,
                                         const EntityTarget& own, std::uint32_t chest)
{
    InvokeScript_0A02_0017(item, storage, source, own, static_cast<std::int32_t>(chest), 0);
}

void GamePluginQueries::MoveBankItemToChest(InstanceID item, InstanceID storage, const EntityTarget& own,
                                            std::uint32_t chest)
{
    InvokeScript_0A02_0019(item, storage, own, static_cast<std::int32_t>(chest));
}
