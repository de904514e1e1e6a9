// StoreScripts: what the store window, its pages and the quantity prompt ask of the game
// scripts, and the rows they make from layout data. The default calls the scripts by id and
// makes rows from the mapped layouts; tests install their own. Prices, quantities and counts
// come from the server as unsigned 32-bit values. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement;
class WorldEntity;

// One line of the NPC's goods as the scripts describe it.
struct StoreGoodsFacts {
    std::uint32_t category = 0;
    std::uint32_t stackSize = 1;
    std::uint32_t price = 0;
    std::uint32_t restriction = 0; // 0: none
    StringInfo text;
};

// One entry of a container as the scripts describe it.
struct ContainerEntryFacts {
    std::uint32_t size = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

class StoreScripts {
public:
    virtual ~StoreScripts() = default;

    // Goods (0x01CE0001, 0x01CE0004, 0x010F0009, 0x01CE0006, 0x01CE0053).
    virtual bool GoodsList(InstanceID npc, std::vector<DID>& out);
    virtual bool GoodsRow(WorldEntity* player, InstanceID npc, DID item, StoreGoodsFacts& out);
    virtual std::uint32_t ItemCategory(DID item);
    // The category's display text (enumeration 0x1000003A); false when it has none.
    virtual bool CategoryText(std::uint32_t category, StringInfo& out);
    virtual bool Cost(WorldEntity* player, InstanceID npc, DID item, std::uint32_t quantity, std::uint32_t& total);
    virtual bool Limits(WorldEntity* player, std::unordered_map<DID, std::uint32_t>& out);
    // Acquisitions (0x01CE0007, 0x01CE0058).
    virtual void Buy(WorldEntity* player, InstanceID npc, DID item, std::uint32_t quantity);
    virtual void BuyToLimit(WorldEntity* player, InstanceID npc, DID item);
    // 0x010C000F.
    virtual bool ReasonText(std::uint32_t reason, StringInfo& out);
    // The wallet (0x01940004), 0 without a player.
    virtual std::uint32_t Wallet(WorldEntity* player);

    // Own items (0x01CE0002, 0x01CE0005, 0x01CE0003, 0x01CE0008).
    virtual bool OwnItems(WorldEntity* player, std::vector<InstanceID>& out);
    virtual bool OwnItemValue(WorldEntity* player, InstanceID item, std::uint32_t& value);
    virtual bool NpcTakes(InstanceID item);
    virtual void HandIn(WorldEntity* player, InstanceID npc, const std::vector<InstanceID>& items);
    // The grade and the exclusion check of an item a row shows.
    virtual std::uint32_t ItemGrade(InstanceID item);
    virtual bool IsExcluded(InstanceID item);
    // Returns (0x01CE0009).
    virtual void TakeBack(WorldEntity* player, InstanceID npc, std::int32_t key);

    // Container (0x01710001 to 0x01710005, 0x010C0001).
    virtual bool ContainerItems(std::vector<InstanceID>& out);
    virtual bool ContainerEntry(InstanceID container, InstanceID item, ContainerEntryFacts& out);
    virtual bool ContainerAccepts(InstanceID item);
    virtual void TakeFromContainer(InstanceID container, InstanceID item);
    virtual void TakeAllFromContainer(InstanceID container, const std::vector<InstanceID>& items);
    virtual void ReportTooLarge();
    // Asks the player's game object to set a bool of its own.
    virtual void RequestPlayerBool(WorldEntity* player, std::uint32_t property, bool value);

    // A row element from the mapped layout, no parent; null when it cannot be made.
    virtual UIElement* MakeRow(std::uint32_t layoutKey, std::uint32_t elementId);

    static StoreScripts& Get();
    // Null restores the default.
    static void Set(StoreScripts* scripts);
};

// The program-wide counter of quantity and similar requests, incremented before each use.
std::uint32_t NextStoreRequestId();
