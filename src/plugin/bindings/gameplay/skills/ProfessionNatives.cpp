/*
 * Backs the script objects for professions, recipes and ingredients with copied records. Crafting
 * notices reach ProfessionInfoNative, which changes its record first and its recipe objects
 * afterwards, firing events on the way. Record and object list are separate: while the recipe
 * feature is refused, the record still follows the game but no recipe objects are made. An object
 * made here is pinned by its holder and released in the holder's destructor, or earlier when a
 * recipe leaves.
 */
#include "plugin/bindings/gameplay/skills/ProfessionNatives.h"

#include <algorithm>
#include <unordered_set>

#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// The slot's object, made for the item on first use (features 1 and the given one, 213 by
// default; none for no item).
ItemInfoNative* LazyItemInfo(ItemInfoNative*& slot, DID item, std::uint32_t feature = kItemInfoFeature)
{
    // An object already made is returned before the features are tested, so refusing a feature
    // later does not take it away. A refusal leaves the slot null, and the next call tries again.
    if (slot != nullptr) return slot;
    if (!IsPluginFeatureEnabled(1) || !IsPluginFeatureEnabled(feature) || item == InvalidDID) return nullptr;
    slot = new ItemInfoNative(item);
    // The new object's own reference becomes the holder's.
    slot->PinScriptObject();
    return slot;
}

} // namespace

// --- RecipeIngredient --------------------------------------------------------------------------

RecipeIngredientNative::~RecipeIngredientNative()
{
    ReleaseHeld(m_itemInfo);
}

ItemInfoNative* RecipeIngredientNative::GetItemInfo()
{
    return LazyItemInfo(m_itemInfo, m_record.item);
}

// --- Recipe ----------------------------------------------------------------------------------

RecipeNative::~RecipeNative()
{
    ReleaseHeld(m_result);
    ReleaseHeld(m_criticalResult);
    ReleaseHeld(m_ingredientPack);
    for (RecipeIngredientNative*& ingredient : m_ingredients) ReleaseHeld(ingredient);
    for (RecipeIngredientNative*& ingredient : m_optionalIngredients) ReleaseHeld(ingredient);
}

RefWString RecipeNative::GetCategoryName() const
{
    StringInfo text;
    if (!EnumMapper::LookupStringInfo(kRecipeCategoryMapper, m_record.category, text)) return RefWString();
    return text.GetText();
}

ItemInfoNative* RecipeNative::GetResultItemInfo()
{
    return LazyItemInfo(m_result, m_record.resultItem);
}

ItemInfoNative* RecipeNative::GetCriticalResultItemInfo()
{
    // The flag decides, not the item id: a record with the flag clear gives nil even if it names a
    // critical item.
    if (m_criticalResult == nullptr && !m_record.hasCriticalResult) return nullptr;
    return LazyItemInfo(m_criticalResult, m_record.criticalResultItem);
}

namespace {

RecipeIngredientNative* NewIngredient(const GameRecipeIngredientRecord& record)
{
    auto* ingredient = new RecipeIngredientNative(record);
    // The new object's own reference becomes the recipe's.
    ingredient->PinScriptObject();
    return ingredient;
}

} // namespace

RecipeIngredientNative* RecipeNative::GetIngredientPack()
{
    if (m_ingredientPack == nullptr && m_record.ingredientPack.item != InvalidDID &&
        IsPluginFeatureEnabled(kIngredientPackFeature))
        m_ingredientPack = NewIngredient(m_record.ingredientPack);
    return m_ingredientPack;
}

// Shared by both ingredient lists: made holds the objects and records their source, in the same
// order, so position 1 comes from records[0]. Objects already made stay reachable after the
// feature is refused.
RecipeIngredientNative* RecipeNative::Ingredient(std::vector<RecipeIngredientNative*>& made,
                                                 const std::vector<GameRecipeIngredientRecord>& records,
                                                 std::uint32_t index)
{
    // A list is built whole, and only while the feature is allowed; left empty it is built again
    // on the next call.
    if (made.empty() && IsPluginFeatureEnabled(kIngredientPackFeature)) {
        made.reserve(records.size());
        for (const GameRecipeIngredientRecord& record : records)
            made.push_back(NewIngredient(record));
    }
    // index is unsigned, so 0 has to be refused before index - 1, which would wrap to a huge
    // position. With three ingredients, 1 to 3 answer, while 0 and 4 give null.
    if (index < 1 || index > made.size()) return nullptr;
    return made[index - 1];
}

RecipeIngredientNative* RecipeNative::GetIngredient(std::uint32_t index)
{
    return Ingredient(m_ingredients, m_record.ingredients, index);
}

RecipeIngredientNative* RecipeNative::GetOptionalIngredient(std::uint32_t index)
{
    return Ingredient(m_optionalIngredients, m_record.optionalIngredients, index);
}

// --- ProfessionInfo --------------------------------------------------------------------------

namespace {

bool Lists(const std::vector<GameRecipeRecord>& records, std::uint32_t id)
{
    return std::any_of(records.begin(), records.end(), [id](const GameRecipeRecord& r) { return r.id == id; });
}

// An empty text (a StringInfo with nothing set renders as a table error).
StringInfo EmptyText()
{
    StringInfo text;
    text.SetLiteral(RefWString(), false);
    return text;
}

} // namespace

ProfessionInfoNative::ProfessionInfoNative(const GameProfessionRecord& record) : m_record(record)
{
    for (std::uint32_t id : {kId_100001DB, kId_1000007B, kId_100001FD}) ECM_Game36::Subscribe(id, this);
    // The recipes are objects of their own while feature 233 is allowed.
    if (!IsPluginFeatureEnabled(kRecipeFeature)) return;
    // Fills the list directly instead of through AppendRecipe, so the recipes known at creation
    // fire no "RecipeAdded".
    m_recipes.reserve(m_record.recipes.size());
    for (const GameRecipeRecord& recipe : m_record.recipes) {
        auto* native = new RecipeNative(recipe);
        native->PinScriptObject();
        m_recipes.push_back(native);
    }
}

ProfessionInfoNative::~ProfessionInfoNative()
{
    // Mirrors the constructor's list of notice ids; an id added there has to be added here too.
    for (std::uint32_t id : {kId_100001DB, kId_1000007B, kId_100001FD}) ECM_Game36::Unsubscribe(id, this);
    for (RecipeNative*& recipe : m_recipes) ReleaseHeld(recipe);
}

RecipeNative* ProfessionInfoNative::GetRecipe(std::uint32_t index) const
{
    if (index < 1 || index > m_recipes.size()) return nullptr;
    return m_recipes[index - 1];
}

// Appends first and announces second, so the event's Index is the new last position and a handler
// can fetch the recipe there. With two recipes listed, the next is announced as Index 3.
void ProfessionInfoNative::AppendRecipe(const GameRecipeRecord& record)
{
    auto* recipe = new RecipeNative(record);
    // The new object's own reference becomes the list's.
    recipe->PinScriptObject();
    m_recipes.push_back(recipe);
    static const RefString kEvent("RecipeAdded");
    RunEventWork([&] {
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        args.Index(LuaValue("Index")).SetInt(static_cast<std::int32_t>(m_recipes.size()));
        args.Index(LuaValue("Recipe")).SetRef(ScriptObjectOf(GetScriptState(), recipe));
        FireScriptEvent(kEvent, GetWeakSelf(), args);
    });
}

// index is 0-based here and 1-based in the event: position 0 is announced as Index 1. The order of
// the remaining recipes is kept, so a caller that walks the list must look at the same position
// again.
void ProfessionInfoNative::RemoveRecipeAt(std::size_t index)
{
    RecipeNative* recipe = m_recipes[index];
    static const RefString kEvent("RecipeRemoved");
    // Announced while still listed: a handler finds it at its Index.
    RunEventWork([&] {
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        args.Index(LuaValue("Index")).SetInt(static_cast<std::int32_t>(index + 1));
        args.Index(LuaValue("Recipe")).SetRef(ScriptObjectOf(GetScriptState(), recipe));
        FireScriptEvent(kEvent, GetWeakSelf(), args);
    });
    // The handler may have moved or removed the entry, so it is searched for by pointer instead of
    // being erased at index.
    const auto at = std::find(m_recipes.begin(), m_recipes.end(), recipe);
    if (at != m_recipes.end()) m_recipes.erase(at);
    ReleaseHeld(recipe);
}

// Works in three steps: replace the record, fire events for the values that changed, then remove
// and append recipe objects.
void ProfessionInfoNative::Refresh()
{
    GameProfessionRecord old = m_record;
    // Starts from an empty record that keeps the profession id. If the player or the profession is
    // not found, the old values are compared with the defaults, and the id still lets a later
    // refresh find the profession.
    GameProfessionRecord now;
    now.profession = old.profession;
    now.name = now.proficiencyTitle = now.masteryTitle = EmptyText();
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        std::vector<GameProfessionRecord> records;
        if (GetGamePluginQueries().QueryProfessions(player, records))
            for (const GameProfessionRecord& record : records)
                if (record.profession == now.profession) {
                    now = record;
                    break;
                }
    }
    // Replaced before the first event, so a handler's getters give the new values. The comparisons
    // below use the local copies and hold even if a handler runs another refresh and replaces
    // m_record.
    m_record = now;
    static const RefString kProficiencyLevel("ProficiencyLevelChanged"),
        kProficiencyExperience("ProficiencyExperienceChanged"),
        kProficiencyTarget("ProficiencyExperienceTargetChanged"), kProficiencyTitle("ProficiencyTitleChanged"),
        kMasteryLevel("MasteryLevelChanged"), kMasteryExperience("MasteryExperienceChanged"),
        kMasteryTarget("MasteryExperienceTargetChanged"), kMasteryTitle("MasteryTitleChanged");
    if (now.proficiencyLevel != old.proficiencyLevel) FireEvent(kProficiencyLevel);
    if (now.proficiencyExperience != old.proficiencyExperience) FireEvent(kProficiencyExperience);
    if (now.proficiencyExperienceTarget != old.proficiencyExperienceTarget) FireEvent(kProficiencyTarget);
    if (!(now.proficiencyTitle == old.proficiencyTitle)) FireEvent(kProficiencyTitle);
    if (now.masteryLevel != old.masteryLevel) FireEvent(kMasteryLevel);
    if (now.masteryExperience != old.masteryExperience) FireEvent(kMasteryExperience);
    if (now.masteryExperienceTarget != old.masteryExperienceTarget) FireEvent(kMasteryTarget);
    if (!(now.masteryTitle == old.masteryTitle)) FireEvent(kMasteryTitle);
    if (!IsPluginFeatureEnabled(kRecipeFeature)) return;
    // Taken before the removals. Example: with objects for recipes 1 and 2 and new records for 2
    // and 3, recipe 1 is removed, 2 is in both and keeps its object, and 3 is not in this set and
    // is appended.
    std::unordered_set<std::uint32_t> listed;
    for (RecipeNative* recipe : m_recipes)
        if (recipe != nullptr) listed.insert(recipe->GetRecipeID());
    // i stays put after a removal, because the later recipes move up into the freed place and
    // stepping on would skip one.
    for (std::size_t i = 0; i < m_recipes.size();) {
        RecipeNative* recipe = m_recipes[i];
        if (recipe != nullptr && !Lists(m_record.recipes, recipe->GetRecipeID()))
            RemoveRecipeAt(i);
        else
            ++i;
    }
    // A copy: a handler may run a refresh of its own.
    const std::vector<GameRecipeRecord> known = m_record.recipes;
    for (const GameRecipeRecord& record : known)
        if (listed.count(record.id) == 0) AppendRecipe(record);
}

void ProfessionInfoNative::OnRecipeLearned(std::uint32_t profession, std::uint32_t recipe)
{
    if (profession != m_record.profession) return;
    // Heard after a refresh that already brought it (or twice): it is listed once.
    if (Lists(m_record.recipes, recipe)) return;
    GameRecipeRecord record;
    if (GetGamePluginQueries().QueryRecipe(GetLocalPlayerEntity(), profession, recipe, record)) {
        // The notice's id is stamped on the record, because the duplicate test above and a later
        // forget look the recipe up by that id.
        record.id = recipe;
        m_record.recipes.push_back(record);
    } else {
        // A recipe the game layer does not deliver is still made, from an empty record. It stays
        // out of the snapshot, so the next refresh replaces it with one made from the real record.
        record = GameRecipeRecord();
        record.name = EmptyText();
    }
    // The snapshot above is updated even while the feature is refused; just the object is held
    // back.
    if (IsPluginFeatureEnabled(kRecipeFeature)) AppendRecipe(record);
}

void ProfessionInfoNative::OnRecipeForgotten(std::uint32_t profession, std::uint32_t recipe)
{
    if (profession != m_record.profession) return;
    // The record goes first and apart from the object, so the snapshot forgets the recipe even
    // when no object was made for it, and a "RecipeRemoved" handler no longer finds it among the
    // known recipes.
    std::erase_if(m_record.recipes, [recipe](const GameRecipeRecord& r) { return r.id == recipe; });
    for (std::size_t i = 0; i < m_recipes.size(); ++i)
        if (m_recipes[i] != nullptr && m_recipes[i]->GetRecipeID() == recipe) {
            RemoveRecipeAt(i);
            // Leaves at the first match: RemoveRecipeAt has run handlers and shifted the list, so
            // i no longer marks a known place.
            return;
        }
}
