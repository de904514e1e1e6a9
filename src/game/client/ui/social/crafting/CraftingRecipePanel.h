// The crafting window's detail panel: the recipe selected on one of the window's pages (its
// result, ingredients, optional ingredients and their bonus, the critical result and chance,
// the crafting time and the cooldown), the quantity to make, the make and make-all buttons that
// start crafting through the game scripts, the progress of a batch and the naming dialog for a
// crafted item the game lets the player name. Created by the crafting window controller below
// its window element. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/ui/blocks/lists/PageSelector.h"

class CountdownTextElement;
class ItemSlotElement;
class UIElement_Text;

class CraftingRecipePanel final : public UIMessageHandler,
                                  public ECM_Client,
                                  public ECM_Game34,
                                  public PropertyObserver,
                                  public PageSelectorListener {
public:
    static constexpr UIElementID kPanel = 0x1000067D, kName = 0x100006A4, kExperience = 0x100006A5,
                                 kText = 0x10000F35, kTierArea = 0x100027A4, kTierSelector = 0x100027A6,
                                 kTimeLine = 0x100018D9, kCooldown = 0x100018D8, kFirstRequirement = 0x100006B4,
                                 kSecondRequirement = 0x100006B5, kResultSlot = 0x100006A6,
                                 kFirstIngredientRow = 0x100006B7, kIngredientName = 0x10000685,
                                 kIngredientSlot = 0x10000684, kOptionalRow = 0x100006AB,
                                 kOptionalIngredient = 0x10000687, kOptionalBonus = 0x1000068A,
                                 kOptionalCheck = 0x10000689, kCriticalBlocked = 0x100027A0,
                                 kCriticalArea = 0x100006AA, kCriticalText = 0x100027F9,
                                 kCriticalSlot = 0x100006B2, kCriticalChance = 0x100006B0, kMake = 0x100006A7,
                                 kMakeAll = 0x10001EAB, kQuantity = 0x100006A8, kQuantityUp = 0x100006C5,
                                 kQuantityDown = 0x100006C4, kIngredientList = 0x10002720,
                                 kAlternativeList = 0x10002721, kAlternativeCheck = 0x10002724,
                                 kAlternativeRow = 0x10002722, kResultIcon = 0x10002BB7, kCriticalIcon = 0x10002BB8,
                                 kMarker = 0x100026CE;
    // The marker's value, as the recipe pages' marker carries it.
    static constexpr PropertyID kMarkerValue = 0x10003892;
    static constexpr float kRateTolerance = 0.0002f;
    static constexpr std::uint32_t kIngredientRows = 6;
    static constexpr PropertyID kChecked = 0x42A;
    static constexpr std::uint32_t kTable = 0x10000044, kIngredientToken = 0x0E86F6CF, kTimeToken = 0x0896F69E,
                                   kBonusToken = 0x03E3EE73, kChanceToken = 0x0E36DFA5,
                                   kExperienceToken = 0x068E3B74,
                                   kRatedExperienceToken = 0x00B9A23C, kFirstRequirementToken = 0x07272CFC,
                                   kSecondRequirementToken = 0x093916C9;
    static constexpr std::uint32_t kReadyState = 11, kBlockedState = 18, kUnmetState = 0x100000E1;
    static constexpr std::uint32_t kTextChanged = 40, kClick = 53, kDeferredRefresh = 7;
    static constexpr std::uint32_t kMakeAllLimit = 999;
    // The local player's properties the panel follows: the recipe data, the crafting state
    // and the experience rate.
    static constexpr PropertyID kRecipeDataProperty = 0x10000666, kCraftingState = 0x10000BC3,
                                kExperienceRate = 0x10003B23, kStateFlags = 0x10000A20;
    static constexpr std::uint32_t kBlockingStateBit = 0x8;

    CraftingRecipePanel(UIMessageHandlerBase* host, UIElement* window);
    ~CraftingRecipePanel() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    // The page's selection: the recipe (0: none) and its tier value.
    void Select(std::uint32_t recipe, std::uint32_t tier);
    // Loads the record for the tier index and shows it; without a recipe the panel hides.
    void ReloadRecipe();
    // The tier selector's 1-based tier.
    void SelectTierNumber(std::uint32_t tierNumber);
    void OnPageChanged(std::int32_t page) override { SelectTierNumber(page > 0 ? static_cast<std::uint32_t>(page) : 0); }
    void Activate();
    // Closes the naming dialog and forgets the recipe.
    void Stop();
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerProperty(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerProperty(value);
    }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { OnPlayerProperty(value); }
    // The optional and alternative check boxes cleared (a new selection).
    void ClearOptionToggles();

    // A finished craft of the running batch: the made item (0: none) and whether it may be named.
    void OnCraftResult(std::uint64_t item, bool mayBeNamed);
    // The cooldown of a recipe started.
    void OnCooldown(std::uint32_t recipe);
    // The player's cooldown notice, the one the recipe pages follow.
    void RecvNotice_10000131(Entity*, std::int32_t recipe, double, float) override
    {
        OnCooldown(static_cast<std::uint32_t>(recipe));
    }
    // The naming dialog's answer: an empty name abandons naming.
    void ApplyName(const RefWString& name);

    bool CanCraft() const;
    // How many can be made with the chosen ingredient set.
    std::uint32_t MakeableCount() const;
    std::uint32_t GetQuantity() const;
    void SetQuantity(std::uint32_t quantity);

    std::uint32_t GetRecipe() const { return m_recipe; }
    std::uint32_t GetTier() const { return m_tier; }
    std::uint32_t GetTierIndex() const { return m_tierIndex; }
    std::uint32_t GetBusy() const { return m_busy; }
    std::uint64_t GetPendingItem() const { return m_pendingItem; }
    std::uint32_t GetDialog() const { return m_dialog; }
    const Recipe& GetRecord() const { return m_record; }
    UIElement* GetElement() const { return m_panel; }

    // The quantity rules: an empty or out-of-range value clamped to 1..n (0 when nothing can be made).
    static std::uint32_t ClampQuantity(std::int64_t value, std::uint32_t makeable);
    static std::uint32_t StepUp(std::uint32_t value, std::uint32_t makeable);
    static std::uint32_t StepDown(std::uint32_t value, std::uint32_t makeable);
    // 100 × chance, chance kept between 0 and 1, halves away from zero.
    static std::int32_t ChancePercent(float chance);

private:
    struct Row {
        UIElement* row = nullptr;
        UIElement_Text* name = nullptr;
        ItemSlotElement* slot = nullptr;
    };
    struct OptionalRow {
        UIElement* row = nullptr;
        Row ingredient;
        UIElement_Text* bonus = nullptr;
        UIElement* check = nullptr;
        bool usable = false;
    };

    void Refresh();
    void OnPlayerProperty(const PropertyValue& value);
    void UpdateExperienceLine();
    void UpdateMarker();
    void ShowSlotValue(ItemSlotElement* slot, std::uint32_t item) const;
    void WatchPlayer(bool watch);
    void FillRow(Row& row, const RecipeIngredient& ingredient);
    void UpdateCooldown();
    void UpdateMakeButtons();
    void SetMakeButtonsState(std::uint32_t state);
    void StartCrafting();
    void MakeAll();
    bool AlternativeChecked() const;
    bool CooldownRunning() const;
    void OpenNamingDialog();
    UIElement* Find(UIElementID id) const;

    UIElement* m_panel = nullptr;
    UIElement_Text* m_nameText = nullptr;
    UIElement_Text* m_quantityBox = nullptr;
    UIElement_Text* m_timeLine = nullptr;
    UIElement_Text* m_chanceText = nullptr;
    CountdownTextElement* m_cooldown = nullptr;
    PageSelector* m_tierSelector = nullptr;
    Row m_rows[kIngredientRows];
    OptionalRow m_optional;
    Row m_alternative;
    std::uint32_t m_recipe = 0;
    std::uint32_t m_tier = 0;
    std::uint32_t m_tierIndex = 0;
    Recipe m_record;
    bool m_haveRecord = false;
    std::uint32_t m_busy = 0;
    std::uint64_t m_pendingItem = 0;
    std::uint32_t m_dialog = 0;
    // By id: the player may leave the world before the panel.
    std::uint64_t m_watchedPlayer = 0;
    Entity* m_noticeSource = nullptr;
};
