// The crafting natives of the plug-in API: ProfessionInfo (one of the local player's professions:
// its levels, experience and titles, and its known recipes), Recipe and RecipeIngredient. Each
// holds a copy of the game layer's record (GamePluginQueries.h) and answers its fields. The item
// descriptions a recipe reaches (its result, its critical result, an ingredient's item) are
// ItemInfo objects made on first use while features 1 and 213 are allowed, then kept (one pin,
// one reference, released with the holder). Positions count from 1; outside them the answer is
// nil. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/emp/map/EnumValueMapping.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

class ItemInfoNative;

inline constexpr std::uint32_t kProfessionFeature = 232;
// The enumeration mapper of recipe categories.
inline constexpr std::uint32_t kRecipeCategoryMapper = 0x10000070;

class RecipeIngredientNative final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kRecipeIngredient;
    explicit RecipeIngredientNative(const GameRecipeIngredientRecord& record) : m_record(record) {}
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kRecipeIngredient; }

    ItemInfoNative* GetItemInfo();
    std::uint32_t GetRequiredQuantity() const noexcept { return m_record.requiredQuantity; }
    float GetCriticalChanceBonus() const noexcept { return m_record.criticalChanceBonus; }

private:
    ~RecipeIngredientNative() override;
    GameRecipeIngredientRecord m_record;
    ItemInfoNative* m_itemInfo = nullptr;
};

class RecipeNative final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kRecipe;
    explicit RecipeNative(const GameRecipeRecord& record) : m_record(record) {}
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kRecipe; }

    std::uint32_t GetRecipeID() const noexcept { return m_record.id; }
    RefWString GetName() const { return m_record.name.GetText(); }
    RefWString GetCategoryName() const;
    std::uint32_t GetCategory() const noexcept { return m_record.category; }
    // The record's profession as scripts see it (the profession enumeration's mapping).
    std::uint32_t GetProfession() const { return MapEnumValueOrZero(kProfessionEnumType, m_record.profession); }
    std::uint32_t GetResultItemQuantity() const noexcept { return m_record.resultQuantity; }
    std::uint32_t GetCriticalResultItemQuantity() const noexcept { return m_record.criticalResultQuantity; }
    std::uint32_t GetIngredientCount() const noexcept { return static_cast<std::uint32_t>(m_record.ingredients.size()); }
    std::uint32_t GetOptionalIngredientCount() const noexcept
    {
        return static_cast<std::uint32_t>(m_record.optionalIngredients.size());
    }
    std::uint32_t GetExperienceReward() const noexcept { return m_record.experienceReward; }
    std::uint32_t GetTier() const noexcept { return m_record.tier; }
    bool HasCriticalResultItem() const noexcept { return m_record.hasCriticalResult; }
    bool IsSingleUse() const noexcept { return m_record.singleUse; }
    float GetBaseCriticalSuccessChance() const noexcept { return m_record.baseCriticalSuccessChance; }
    float GetCooldown() const noexcept { return m_record.cooldown; }
    ItemInfoNative* GetResultItemInfo();
    // Nil for a recipe without a critical result.
    ItemInfoNative* GetCriticalResultItemInfo();
    // The ingredient objects (the pack's and both lists) exist only while feature 234 is allowed;
    // a call that finds none made tries again. The pack is nil for a recipe without one.
    static constexpr std::uint32_t kIngredientPackFeature = 234;
    RecipeIngredientNative* GetIngredientPack();
    RecipeIngredientNative* GetIngredient(std::uint32_t index);
    RecipeIngredientNative* GetOptionalIngredient(std::uint32_t index);

private:
    ~RecipeNative() override;
    RecipeIngredientNative* Ingredient(std::vector<RecipeIngredientNative*>& made,
                                       const std::vector<GameRecipeIngredientRecord>& records, std::uint32_t index);

    GameRecipeRecord m_record;
    ItemInfoNative* m_result = nullptr;
    ItemInfoNative* m_criticalResult = nullptr;
    RecipeIngredientNative* m_ingredientPack = nullptr;
    std::vector<RecipeIngredientNative*> m_ingredients;
    std::vector<RecipeIngredientNative*> m_optionalIngredients;
};

inline constexpr std::uint32_t kRecipeFeature = 233;

// Follows the crafting notices for as long as it exists: a change of the player's professions
// (0x100001DB) refreshes it, a recipe learned (0x1000007B) or forgotten (0x100001FD) in its own
// profession joins or leaves it. A refresh fires one event per changed value, in the order of
// the getters ("ProficiencyLevelChanged" ... "MasteryTitleChanged"), then, while feature 233 is
// allowed, brings its Recipe objects in line with the known recipes: "RecipeRemoved" {Index,
// Recipe} before a recipe leaves (later ones move up), "RecipeAdded" {Index = the new count,
// Recipe} after one is appended. A learned recipe already known is not appended again, whether
// its refresh or its notice came first.
class ProfessionInfoNative final : public LuaObject, public ECM_Game36 {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kProfessionInfo;
    explicit ProfessionInfoNative(const GameProfessionRecord& record);
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kProfessionInfo; }

    RefWString GetName() const { return m_record.name.GetText(); }
    RefWString GetProficiencyTitle() const { return m_record.proficiencyTitle.GetText(); }
    RefWString GetMasteryTitle() const { return m_record.masteryTitle.GetText(); }
    std::uint32_t GetProficiencyLevel() const noexcept { return m_record.proficiencyLevel; }
    std::uint32_t GetProficiencyExperience() const noexcept { return m_record.proficiencyExperience; }
    std::uint32_t GetProficiencyExperienceTarget() const noexcept { return m_record.proficiencyExperienceTarget; }
    std::uint32_t GetMasteryLevel() const noexcept { return m_record.masteryLevel; }
    std::uint32_t GetMasteryExperience() const noexcept { return m_record.masteryExperience; }
    std::uint32_t GetMasteryExperienceTarget() const noexcept { return m_record.masteryExperienceTarget; }
    std::uint32_t GetRecipeCount() const noexcept { return static_cast<std::uint32_t>(m_recipes.size()); }
    RecipeNative* GetRecipe(std::uint32_t index) const;
    std::uint32_t GetProfession() const noexcept { return m_record.profession; }
    // The recipe records the snapshot knows.
    const std::vector<GameRecipeRecord>& GetKnownRecipes() const noexcept { return m_record.recipes; }

    // Reads the profession again from the game layer (empty without the local player or the
    // profession) and announces what changed.
    void Refresh();
    void OnRecipeLearned(std::uint32_t profession, std::uint32_t recipe);
    void OnRecipeForgotten(std::uint32_t profession, std::uint32_t recipe);

    // ECM_Game36: the player's professions changed (its argument is not read), a recipe learned
    // or forgotten (profession, recipe).
    void RecvNotice_100001DB(std::int32_t) override { Refresh(); }
    void RecvNotice_1000007B(std::int32_t profession, std::int32_t recipe) override
    {
        OnRecipeLearned(static_cast<std::uint32_t>(profession), static_cast<std::uint32_t>(recipe));
    }
    void RecvNotice_100001FD(std::int32_t profession, std::int32_t recipe) override
    {
        OnRecipeForgotten(static_cast<std::uint32_t>(profession), static_cast<std::uint32_t>(recipe));
    }

private:
    ~ProfessionInfoNative() override;
    void AppendRecipe(const GameRecipeRecord& record);
    void RemoveRecipeAt(std::size_t index);

    GameProfessionRecord m_record;
    std::vector<RecipeNative*> m_recipes;
};
