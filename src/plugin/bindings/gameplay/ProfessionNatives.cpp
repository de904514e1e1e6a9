/*
 * Gives scripts a profession's recipes and, for each recipe, its ingredients and item infos, all
 * read from game records. ProfessionInfoNative makes its recipe objects up front, while
 * ingredients and item infos are made on the first request and then kept in a slot of their owner.
 * A repeated request therefore answers the same object. Each owner releases what it holds in its
 * destructor, and script indexes count from 1.
 */
#include "plugin/bindings/gameplay/ProfessionNatives.h"

#include "engine/shared/emp/map/EnumMapper.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/ItemNatives.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// The slot's object, made for the item on first use (features 1 and the given one, 213 by
// default; none for no item).
ItemInfoNative* LazyItemInfo(ItemInfoNative*& slot, DID item, std::uint32_t feature = kItemInfoFeature)
{
    // The features are checked only for a first request; an object already made is still returned
    // after its feature is turned off. A refused request leaves the slot null, so a later call
    // tries again.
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
    // Without a critical result in the record the answer is null, and resultItem is never used in
    // its place.
    if (m_criticalResult == nullptr && !m_record.hasCriticalResult) return nullptr;
    return LazyItemInfo(m_criticalResult, m_record.criticalResultItem);
}

ItemInfoNative* RecipeNative::GetIngredientPack()
{
    // This slot is gated by its own feature instead of the default one.
    return LazyItemInfo(m_ingredientPack, m_record.ingredientPack, kIngredientPackFeature);
}

RecipeIngredientNative* RecipeNative::Ingredient(std::vector<RecipeIngredientNative*>& made,
                                                 const std::vector<GameRecipeIngredientRecord>& records,
                                                 std::uint32_t index)
{
    // Index 1 is the first record. With three records, 1 to 3 are valid, while 0 and 4 give null.
    if (index < 1 || index > records.size()) return nullptr;
    // The list gets its full length at once, with null for ingredients not made yet, so index 3
    // can be asked for first and lands in made[2].
    if (made.size() < records.size()) made.resize(records.size(), nullptr);
    RecipeIngredientNative*& slot = made[index - 1];
    if (slot == nullptr) {
        slot = new RecipeIngredientNative(records[index - 1]);
        slot->PinScriptObject();
    }
    return slot;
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

ProfessionInfoNative::ProfessionInfoNative(const GameProfessionRecord& record) : m_record(record)
{
    // The recipes are objects of their own while feature 233 is allowed.
    if (!IsPluginFeatureEnabled(233)) return;
    m_recipes.reserve(m_record.recipes.size());
    for (const GameRecipeRecord& recipe : m_record.recipes) {
        auto* native = new RecipeNative(recipe);
        native->PinScriptObject();
        m_recipes.push_back(native);
    }
}

ProfessionInfoNative::~ProfessionInfoNative()
{
    for (RecipeNative*& recipe : m_recipes) ReleaseHeld(recipe);
}

RecipeNative* ProfessionInfoNative::GetRecipe(std::uint32_t index) const
{
    // With feature 233 off at construction the list is empty, so every index gives null, even if
    // the feature is allowed later.
    if (index < 1 || index > m_recipes.size()) return nullptr;
    return m_recipes[index - 1];
}
