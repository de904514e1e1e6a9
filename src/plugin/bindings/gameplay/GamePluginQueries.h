// GamePluginQueries: what the plug-in API's collections ask of the game layer about the local
// player's containers that no landed service answers yet: the item at a backpack position, the
// equipped items, the storage containers of the bank storage sources and their contents, the
// wallet's entries. Every query fails by default (the collections then stay empty); the program installs its
// answers (PluginClientServices), tests their own. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/PlainScriptRecords.h"

class EntityTarget;
class Shortcut;
class WorldEntity;

// An item of a storage container as the game layer lists it.
struct GameStorageItemRecord {
    InstanceID id = kInvalidEntityInstanceID;
    DID definition = InvalidDID;
    PropertyCollection properties;
};

// The storage container of a kind: the object the game layer keeps for it and its InstanceID.
struct GameStorageContainer {
    const void* object = nullptr;
    InstanceID id = kInvalidEntityInstanceID;
    friend bool operator==(const GameStorageContainer&, const GameStorageContainer&) = default;
};

// The names of a storage's eleven chests, as the storage notices carry them.
inline constexpr std::uint32_t kStorageChestCount = 11;
struct GameStorageChestNames {
    std::array<RefWString, kStorageChestCount> names;
};

// A recipe's ingredient, a recipe and a profession of the local player, as the game layer lists
// them (the crafting records).
struct GameRecipeIngredientRecord {
    StringInfo name;
    std::uint32_t requiredQuantity = 0;
    float criticalChanceBonus = 0.0f;
    DID item = InvalidDID;
};
struct GameRecipeRecord {
    // The recipe's id (0 for an empty record).
    std::uint32_t id = 0;
    StringInfo name;
    std::uint32_t category = 0;
    std::uint32_t profession = 0;
    std::uint32_t resultQuantity = 0;
    std::uint32_t criticalResultQuantity = 0;
    bool hasCriticalResult = false;
    DID resultItem = InvalidDID;
    DID criticalResultItem = InvalidDID;
    std::vector<GameRecipeIngredientRecord> ingredients;
    std::vector<GameRecipeIngredientRecord> optionalIngredients;
    std::uint32_t experienceReward = 0;
    float baseCriticalSuccessChance = 0.0f;
    std::uint32_t tier = 0;
    bool singleUse = false;
    float cooldown = 0.0f;
    // The recipe's ingredient pack entry; its item is InvalidDID for none.
    GameRecipeIngredientRecord ingredientPack;
};
struct GameProfessionRecord {
    std::uint32_t profession = 0;
    StringInfo name;
    std::uint32_t proficiencyLevel = 0, masteryLevel = 0;
    std::uint32_t proficiencyExperience = 0, proficiencyExperienceTarget = 0;
    std::uint32_t masteryExperience = 0, masteryExperienceTarget = 0;
    StringInfo proficiencyTitle, masteryTitle;
    std::vector<GameRecipeRecord> recipes;
};

class GamePluginQueries {
public:
    virtual ~GamePluginQueries() = default;

    // The item at a backpack position counted from 1.
    virtual bool QueryBackpackItem(WorldEntity* localPlayer, std::uint32_t slot, InstanceID& id, DID& definition);
    // The item equipped in a slot (1 to 21).
    virtual bool QueryEquippedItem(WorldEntity* localPlayer, std::uint32_t slot, InstanceID& id, DID& definition);
    virtual bool QueryStorageContainer(std::uint32_t kind, GameStorageContainer& out);
    // An item type's name, its name for a quantity and its description, from the game's item
    // scripts for its DataID.
    virtual bool QueryItemName(DID item, StringInfo& out);
    virtual bool QueryItemNameWithQuantity(DID item, std::uint32_t quantity, StringInfo& out);
    virtual bool QueryItemDescription(DID item, StringInfo& out);
    // The local player's professions with their known recipes.
    virtual bool QueryProfessions(WorldEntity* localPlayer, std::vector<GameProfessionRecord>& out);
    // One recipe of a profession of the local player, by its id.
    virtual bool QueryRecipe(WorldEntity* localPlayer, std::uint32_t profession, std::uint32_t recipe,
                             GameRecipeRecord& out);
    // The keys of the local player's wallet entries, and one entry's quantity and maximum.
    virtual bool QueryWalletKeys(WorldEntity* localPlayer, std::vector<std::uint32_t>& out);
    virtual bool QueryWalletEntry(WorldEntity* localPlayer, std::uint32_t key, std::uint32_t& quantity,
                                  std::uint32_t& maximum);
    // Whether a wallet entry belongs to the whole account (0x0C0C0008).
    virtual bool IsAccountWalletItem(std::uint32_t key);
    // The current storage container's items, when it exists and reports itself ready.
    virtual bool QueryStorageItems(std::vector<GameStorageItemRecord>& out);
    // The local player's trainable skills (game script 0x0185000B by default).
    virtual bool QueryTrainableSkills(std::vector<ScriptRecord379>& out);
    // The kind of a skill DataID: kSkillKindActive, kSkillKindGambit or 0 for none, as the
    // game's scripts answer it (0x017A0008); any other answer is none.
    static constexpr std::int32_t kSkillKindActive = 1, kSkillKindGambit = 4;
    virtual std::int32_t QuerySkillKind(std::uint32_t skill);
    // The skill DataIDs an entity has trained, of the list kind given (kSkillKindActive for its
    // skills, kSkillKindGambit for its gambits), as the game's scripts list them (0x017A012F);
    // false without an entity or when the call does not complete.
    virtual bool QueryTrainedSkills(WorldEntity* entity, std::int32_t kind, std::vector<std::uint32_t>& out);

    // The game's item scripts that item drops hand their moves to; each calls its script by
    // default. A storage is named by its reference {kind, InstanceID}; slotWord is a slot code.
    virtual bool IsItemEntity(const WorldEntity* entity); // 0x092E0015
    // quantity: the split prompt's answer (0: the whole stack).
    virtual void MoveItemToBackpack(WorldEntity* player, InstanceID item, InstanceID playerId,
                                    std::uint32_t slotWord, std::uint32_t quantity); // 0x092E000F
    virtual void PlaceDecoration(std::uint32_t decoration, std::uint32_t slotWord); // 0x07A6002D
    virtual void PlaceDecorationOn(std::uint32_t decoration, InstanceID target);    // 0x07A60058
    virtual void DepositBankItem(InstanceID item, InstanceID storage, const EntityTarget& reference,
                                 std::uint32_t chest, std::uint32_t quantity); // 0x0A020003
    virtual void TakeBankItem(InstanceID item, InstanceID container, const EntityTarget& reference, InstanceID playerId,
                              std::uint32_t slotWord); // 0x0A020006
    virtual void TransferBankItem(InstanceID item, InstanceID storage, const EntityTarget& source,
                                  const EntityTarget& own, std::uint32_t chest); // 0x0A020017
    virtual void MoveBankItemToChest(InstanceID item, InstanceID storage, const EntityTarget& own,
                                     std::uint32_t chest); // 0x0A020019

    // What the quick slots ask of the game's scripts about a shortcut's target (a failed call
    // answers false), and the call made with a slot's shortcut before it is read back.
    virtual bool IsItemDefinitionValid(std::uint32_t dataId);  // 0x092E0016
    virtual bool IsEmoteKnown(std::uint32_t emote);            // 0x012A0002
    virtual bool IsSkillValid(std::uint32_t skill);            // 0x017A0012
    // Whether a skill's definition is a gambit's: the out flag of 0x08E0000C, false when the
    // call does not complete.
    virtual bool IsGambitSkillDefinition(std::uint32_t skill);
    virtual bool IsHobbyKnown(std::uint32_t hobby);            // 0x084E0005
    virtual void PrepareShortcutRead(const Shortcut& shortcut); // 0x01790005
    // The value an effect display's overlay shows for a curable effect's category; false when
    // the game has none.
    virtual bool QueryEffectOverlayValue(std::int32_t category, std::int32_t& value); // 0x010B000E
    // Equips the item into the equipment slot of the slot bits (the container bits cleared)
    // through the player's own item move (0x092E0005); false, asking nothing, without a player
    // or an item.
    virtual bool EquipItem(WorldEntity* player, InstanceID item, std::uint32_t slotBits);
};

GamePluginQueries& GetGamePluginQueries();
// Answers the previous one (null for the default).
GamePluginQueries* SetGamePluginQueries(GamePluginQueries* queries);

// The backpack of a slot code: the container bits, and the position inside it.
inline constexpr std::uint32_t kSlotContainerMask = 0xF0000000u;
inline constexpr std::uint32_t kBackpackContainer = 0x40000000u;
inline constexpr std::uint32_t SlotContainerOf(std::uint32_t code) noexcept { return code & kSlotContainerMask; }
inline constexpr std::uint32_t SlotPositionOf(std::uint32_t code) noexcept { return code & ~kSlotContainerMask; }
