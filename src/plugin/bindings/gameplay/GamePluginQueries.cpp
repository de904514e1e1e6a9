/*
 * Answers the plug-in bindings' questions about items, crafting, wallet and skills, and passes on
 * their item, decoration and bank requests, mostly by running the game's own scripts. Callers
 * reach it through GetGamePluginQueries, which hands out the built-in object unless
 * SetGamePluginQueries has put another in its place. Item positions are the exception among the
 * lookups: they are found by searching the client's entities for a matching container key. Queries
 * that can fail report it through their bool result, and list queries append to the caller's
 * vector without clearing it.
 */
#include "plugin/bindings/gameplay/GamePluginQueries.h"

#include "core/container/Buffer.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/social/crafting/CraftingRecipeFields.h"
#include "game/client/ui/social/crafting/CraftingServices.h"
#include "plugin/bindings/gameplay/controls/EquipmentSlotNative.h"

namespace {

GamePluginQueries g_defaultQueries;
// Null means that the default object answers. The pointer is not owned, so whoever installs an
// object must keep it alive until it is replaced.
GamePluginQueries* g_queries = nullptr;

// The client's own object in the container position of a slot code, the one the item notices
// name, with the DataID it was made from: an item's ItemInfo reads that item's definition.
bool FindItemInSlot(WorldEntity* localPlayer, std::uint32_t code, InstanceID& id, DID& definition)
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (localPlayer == nullptr || factory == nullptr) return false;
    // This walks the client's entities one by one and stops at the first match, so the cost of a
    // call grows with their number and an empty slot costs a full pass.
    for (WorldEntity* entity : factory->IterateAllEntities()) {
        if (entity == nullptr || entity == localPlayer) continue;
        PropertyValue value;
        // An entity without the container property is skipped rather than read as 0. The outputs
        // are written only after a match, so they keep their old values when the result is false.
        if (!EntityProperties::Inq(entity, kPropertyContainerKey, value) || value.GetWord32() != code) continue;
        id = entity->instanceID;
        definition = entity->GetDataID();
        return true;
    }
    return false;
}

// An item type's text as the game's item scripts render it; an empty text is no answer.
bool ItemText(const StringInfo& text, StringInfo& out)
{
    if (text.IsEmpty()) return false;
    out = text;
    return true;
}

void CopyIngredient(const RecipeIngredient& from, GameRecipeIngredientRecord& to)
{
    // Sets just the fields that the ingredient kinds share. The bonus of an optional ingredient is
    // added by RecipeRecordOf, which has the recipe entry at hand.
    to.name = from.text;
    to.requiredQuantity = from.total;
    to.item = from.id;
}

GameRecipeRecord RecipeRecordOf(const Recipe& recipe, std::uint32_t profession)
{
    // Fields that are not assigned below, such as the ingredient pack of a recipe without one,
    // keep the record's defaults.
    GameRecipeRecord out;
    out.id = recipe.id;
    out.name = recipefields::Name(recipe);
    out.category = recipefields::Category(recipe);
    out.profession = profession;
    out.resultQuantity = recipefields::ResultCount(recipe);
    out.criticalResultQuantity = recipefields::CriticalCount(recipe);
    out.hasCriticalResult = recipefields::HasCriticalResult(recipe);
    out.resultItem = recipefields::ResultItem(recipe);
    out.criticalResultItem = recipefields::CriticalItem(recipe);
    for (std::uint32_t i = 0; i < recipe.entries1.Count(); ++i)
        CopyIngredient(recipe.entries1[i], out.ingredients.emplace_back());
    for (std::uint32_t i = 0; i < recipe.entries2.Count(); ++i) {
        // The reference is good only until the next emplace_back on this vector, which may move
        // its elements, so the record is completed within the same pass.
        GameRecipeIngredientRecord& optional = out.optionalIngredients.emplace_back();
        CopyIngredient(recipe.entries2[i], optional);
        optional.criticalChanceBonus = recipefields::OptionalBonus(recipe.entries2[i]);
    }
    out.experienceReward = recipefields::BaseExperience(recipe);
    out.baseCriticalSuccessChance = recipefields::BaseCriticalChance(recipe);
    // Only the first tier is reported. The count is tested first because a recipe may have no
    // tiers, and 0 then stands for none.
    out.tier = recipefields::TierCount(recipe) != 0 ? recipe.GetTier(0) : 0;
    out.singleUse = recipe.IsSingleUse();
    out.cooldown = recipefields::CooldownLength(recipe);
    if (recipe.HasIngredientPack()) CopyIngredient(recipe.GetIngredientPack(), out.ingredientPack);
    return out;
}

} // namespace

bool GamePluginQueries::QueryBackpackItem(WorldEntity* localPlayer, std::uint32_t slot, InstanceID& id, DID& definition)
{
    // Until the game layer's inventory answers, the client's own objects do: the one whose slot
    // code names that backpack position.
    if (slot == 0 || slot > ~kSlotContainerMask) return false;
    // The range test above keeps the slot within the bits outside the container mask, so this OR
    // cannot alter the container part of the code.
    return FindItemInSlot(localPlayer, kBackpackContainer | slot, id, definition);
}

bool GamePluginQueries::QueryEquippedItem(WorldEntity* localPlayer, std::uint32_t slot, InstanceID& id,
                                          DID& definition)
{
    const std::uint32_t bits = EquipmentSlotBits(slot);
    // Zero bits mean that the slot number has no equipment position. Without the test, the search
    // would look for code 0 and could return an entity whose container key happens to be 0.
    return bits != 0 && FindItemInSlot(localPlayer, bits, id, definition);
}

bool GamePluginQueries::QueryStorageContainer(std::uint32_t, GameStorageContainer&)
{
    return false;
}

bool GamePluginQueries::QueryItemName(DID item, StringInfo& out)
{
    // The invalid id is turned away before the script runs. The cast only changes the type to the
    // signed word that the script takes.
    return item != InvalidDID && ItemText(InvokeScript_010F_0001(static_cast<std::int32_t>(item)), out);
}

bool GamePluginQueries::QueryItemNameWithQuantity(DID item, std::uint32_t quantity, StringInfo& out)
{
    // A quantity of 0 is a rendering of its own (the quantity script decides how it reads), not
    // the plain name.
    return item != InvalidDID &&
           ItemText(InvokeScript_010F_0005(static_cast<std::int32_t>(item), static_cast<std::int32_t>(quantity)), out);
}

bool GamePluginQueries::QueryItemDescription(DID item, StringInfo& out)
{
    return item != InvalidDID && ItemText(InvokeScript_010F_0003(static_cast<std::int32_t>(item)), out);
}

bool GamePluginQueries::QueryProfessions(WorldEntity* localPlayer, std::vector<GameProfessionRecord>& out)
{
    // The crafting window's sources: the player's professions, then each one's crafting data.
    const CraftingServices& crafting = GetCraftingServices();
    Buffer<std::uint32_t> professions;
    StringInfo title;
    // The call needs a place for the title, but nothing here uses it afterwards.
    if (localPlayer == nullptr || !crafting.professions(localPlayer, professions, title)) return false;
    for (std::uint32_t i = 0; i < professions.Count(); ++i) {
        ProfessionInfo info;
        // A profession that fails to load is left out and the others still count: with three
        // professions and a failure on the second, the caller gets two records and true. An empty
        // list can therefore come with true as well.
        if (!crafting.loadProfession(localPlayer, professions[i], info)) continue;
        // The reference stays valid for this pass because nothing else is added to out before the
        // next one.
        GameProfessionRecord& record = out.emplace_back();
        record.profession = professions[i];
        record.name = info.title;
        record.proficiencyLevel = info.values[0];
        record.masteryLevel = info.values[1];
        // Measure 0 belongs to proficiency and measure 1 to mastery, the same order as in
        // info.values above.
        recipefields::ProgressMeasure(info, 0, record.proficiencyExperience, record.proficiencyExperienceTarget);
        recipefields::ProgressMeasure(info, 1, record.masteryExperience, record.masteryExperienceTarget);
        record.proficiencyTitle = info.text2;
        record.masteryTitle = info.text3;
        for (std::uint32_t r = 0; r < info.records.Count(); ++r)
            record.recipes.push_back(RecipeRecordOf(info.records[r], professions[i]));
    }
    return true;
}

bool GamePluginQueries::QueryRecipe(WorldEntity* localPlayer, std::uint32_t profession, std::uint32_t recipe,
                                    GameRecipeRecord& out)
{
    // Loading into a local leaves out untouched on failure. The profession is not used to find the
    // recipe; it is only copied into the record, so the caller must pass the right one.
    Recipe loaded;
    if (localPlayer == nullptr || !GetCraftingServices().loadRecipe(localPlayer, recipe, 0, loaded)) return false;
    out = RecipeRecordOf(loaded, profession);
    return true;
}

bool GamePluginQueries::QueryWalletKeys(WorldEntity* localPlayer, std::vector<std::uint32_t>& out)
{
    // The game's wallet scripts list the player's entries (0x0C0C0009); without them the list is
    // empty and the wallet follows the wallet notices alone.
    if (localPlayer == nullptr) return false;
    const Buffer<std::uint32_t> keys = InvokeEntityScript_0C0C_0009(localPlayer);
    for (std::uint32_t i = 0; i < keys.Count(); ++i) out.push_back(keys[i]);
    return true;
}

bool GamePluginQueries::QueryWalletEntry(WorldEntity* localPlayer, std::uint32_t key, std::uint32_t& quantity,
                                         std::uint32_t& maximum)
{
    // The script writes signed words, so they land in locals first, and the caller's values change
    // only when the script has answered.
    std::int32_t count = 0, cap = 0;
    if (localPlayer == nullptr || !InvokeEntityScript_0C0C_0001(localPlayer, static_cast<std::int32_t>(key), count, cap))
        return false;
    quantity = static_cast<std::uint32_t>(count);
    maximum = static_cast<std::uint32_t>(cap);
    return true;
}

bool GamePluginQueries::IsAccountWalletItem(std::uint32_t key)
{
    return InvokeScript_0C0C_0008(static_cast<std::int32_t>(key));
}

bool GamePluginQueries::QueryStorageItems(std::vector<GameStorageItemRecord>&)
{
    return false;
}

GamePluginQueries& GetGamePluginQueries()
{
    // The choice is made on each call. A reference kept by a caller goes on naming the old object
    // after a swap, so it is better to ask again than to store it.
    return g_queries != nullptr ? *g_queries : g_defaultQueries;
}

GamePluginQueries* SetGamePluginQueries(GamePluginQueries* queries)
{
    // The returned pointer is null when the default was in use, and passing it back restores the
    // earlier state. For example, installing A returns null, installing B then returns A, and
    // passing null brings the default back.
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

std::int32_t GamePluginQueries::QuerySkillKind(std::uint32_t skill)
{
    if (skill == InvalidDID) return 0;
    const std::uint32_t kind = InvokeScript_017A_0008(static_cast<std::int32_t>(skill));
    // Only the two kinds known here get through. Any other answer becomes 0, the same result as
    // for an invalid id, so callers cannot tell these cases apart.
    return kind == kSkillKindActive || kind == kSkillKindGambit ? static_cast<std::int32_t>(kind) : 0;
}

// The game's scripts list the local player's trained skills of a kind (1 skills, 4 gambits)
// themselves (0x017A012F): the entity only tells that there is a player to ask for.
bool GamePluginQueries::QueryTrainedSkills(WorldEntity* entity, std::int32_t kind, std::vector<std::uint32_t>& out)
{
    if (entity == nullptr) return false;
    Buffer<std::uint32_t> skills;
    // The list is filled apart from out, so a failed run adds nothing to the caller's vector.
    if (!InvokeScript_017A_012F(kind, skills)) return false;
    for (std::uint32_t i = 0; i < skills.Count(); ++i) out.push_back(skills[i]);
    return true;
}

bool GamePluginQueries::IsItemDefinitionValid(std::uint32_t dataId)
{
    return InvokeScript_092E_0016(static_cast<std::int32_t>(dataId));
}

bool GamePluginQueries::IsEmoteKnown(std::uint32_t emote)
{
    // Name and icon are there because the script has to write them somewhere; only its success is
    // the answer.
    StringInfo name;
    std::int32_t icon = 0;
    return InvokeScript_012A_0002(static_cast<std::int32_t>(emote), name, icon);
}

bool GamePluginQueries::IsSkillValid(std::uint32_t skill)
{
    return InvokeScript_017A_0012(static_cast<std::int32_t>(skill));
}

bool GamePluginQueries::IsGambitSkillDefinition(std::uint32_t skill)
{
    // The flag stays false when the run does not complete.
    bool gambit = false;
    InvokeScript_08E0_000C(static_cast<std::int32_t>(skill), gambit);
    return gambit;
}

bool GamePluginQueries::IsHobbyKnown(std::uint32_t hobby)
{
    // The collected data is dropped, since being able to load it is what makes the hobby known.
    PropertyCollection data;
    return InvokeScript_084E_0005(static_cast<std::int32_t>(hobby), data);
}

void GamePluginQueries::PrepareShortcutRead(const Shortcut& shortcut)
{
    InvokeScript_0179_0005(shortcut);
}

bool GamePluginQueries::QueryEffectOverlayValue(std::int32_t category, std::int32_t& value)
{
    // The script writes straight into the caller's variable, with no local in between, so the
    // value should be used only after a true result.
    return InvokeScript_010B_000E(category, value);
}

bool GamePluginQueries::EquipItem(WorldEntity* player, InstanceID item, std::uint32_t slotBits)
{
    // False means that the request was not made at all. True means that it was sent, not that the
    // item has been equipped.
    if (player == nullptr || item == kInvalidEntityInstanceID) return false;
    // The player's own item move, as the game's equipment panel asks it for an item dropped on a
    // slot: the item, the slot word and no extra word. Its answer word says nothing of the move.
    InvokeEntityScript_092E_0005(player, item, static_cast<std::int32_t>(slotBits), 0);
    return true;
}

bool GamePluginQueries::IsItemEntity(const WorldEntity* entity)
{
    // The null test has to stay on the left, as it keeps the script from being run without an
    // entity.
    return entity != nullptr && InvokeEntityScript_092E_0015(entity);
}

void GamePluginQueries::MoveItemToBackpack(WorldEntity* player, InstanceID item, InstanceID playerId,
                                           std::uint32_t slotWord, std::uint32_t quantity)
{
    // Item and player ids have the same type, so swapping them would still compile; the script
    // expects the item first.
    InvokeEntityScript_092E_000F(player, item, playerId, static_cast<std::int32_t>(slotWord),
                                 static_cast<std::int32_t>(quantity));
}

void GamePluginQueries::PlaceDecoration(std::uint32_t decoration, std::uint32_t slotWord)
{
    InvokeScript_07A6_002D(static_cast<std::int32_t>(decoration), static_cast<std::int32_t>(slotWord));
}

void GamePluginQueries::PlaceDecorationOn(std::uint32_t decoration, InstanceID target)
{
    // Names the place by an entity's instance id, where PlaceDecoration uses a slot word.
    InvokeScript_07A6_0058(static_cast<std::int32_t>(decoration), target);
}

void GamePluginQueries::DepositBankItem(InstanceID item, InstanceID storage, const EntityTarget& reference,
                                        std::uint32_t chest, std::uint32_t quantity)
{
    // Chest and quantity both become signed words at the end of the list, so their order matters
    // and the compiler will not catch a mix-up.
    InvokeScript_0A02_0003(item, storage, reference, static_cast<std::int32_t>(chest),
                           static_cast<std::int32_t>(quantity));
}

void GamePluginQueries::TakeBankItem(InstanceID item, InstanceID container, const EntityTarget& reference,
                                     InstanceID playerId, std::uint32_t slotWord)
{
    // The last word is fixed at 0 and callers cannot set it. The slot word says where the item
    // goes in the player's own container codes.
    InvokeScript_0A02_0006(item, container, reference, playerId, static_cast<std::int32_t>(slotWord), 0);
}

void GamePluginQueries::TransferBankItem(InstanceID item, InstanceID storage, const EntityTarget& source,
                                         const EntityTarget& own, std::uint32_t chest)
{
    // Both references have the same type: the source comes first, the player's own second. Nothing
    // is returned, so the caller does not learn here whether the transfer went through.
    InvokeScript_0A02_0017(item, storage, source, own, static_cast<std::int32_t>(chest), 0);
}

void GamePluginQueries::MoveBankItemToChest(InstanceID item, InstanceID storage, const EntityTarget& own,
                                            std::uint32_t chest)
{
    // Takes a single reference, unlike TransferBankItem, because the item stays within one storage
    // and only its chest changes.
    InvokeScript_0A02_0019(item, storage, own, static_cast<std::int32_t>(chest));
}
