// One recipe page of the crafting window: the recipes of one profession of the local player as
// a tree in a sortable, searchable list — a header per tier, under it a header per category and
// under those a row per recipe and tier with the number that can be made (and a cooldown timer
// where the recipe has one). Headers are highlighted while a recipe under them can be made.
// Selecting a row hands its recipe and tier to the window's recipe panel. Item notices update
// the held counts of the recipes that use the item, read back from the inventory each time, and
// the headers' highlights are counted again from the recipes, so they never drift. Updates that
// arrive while the window is closed wait until it opens. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/ProfessionInfo.h"

class CraftingRecipePanel;
class UIElement_TreeView;

class CraftingRecipePage final : public UIMessageHandler,
                                 public ECM_Game36,
                                 public ECM_Game04,
                                 public ECM_Game34,
                                 public PropertyObserver {
public:
    static constexpr UIElementID kTabStrip = 0x10000676, kList = 0x1000068F, kMarker = 0x10002625,
                                 kSearchField = 0x10001041, kRowText = 0x10000694, kHint = 0x10002711,
                                 kHintText = 0x10002712, kCountdown = 0x100018E3, kCountdownCompanion = 0x100018E6,
                                 kPlainRow = 0x10000693, kRowA = 0x10000F39, kRowB = 0x10002073,
                                 kCooldownRow = 0x100018E1, kTierHeader = 0x10000698, kTierHeaderText = 0x10000699,
                                 kProgressRows = 0x1000069A, kFirstProgressRow = 0x1000069B,
                                 kSecondProgressRow = 0x1000069C, kProgressBar = 0x1000069F,
                                 kProgressText = 0x100006A1;
    static constexpr PropertyID kRecipeId = 0x10000CEE, kTierValue = 0x10000885, kCategoryValue = 0x10001482,
                                kSortText = 0x10003B32, kMarkerValue = 0x10003892, kFirstSortColumn = 0x1000030F,
                                kSecondSortColumn = 0x1000030E, kShowsTooltip = 837, kProgressFill = 0x2F3;
    // Properties of any entity whose change moves the tier headers' progress.
    static constexpr PropertyID kProgressSources[2] = {0x1D6, 0x10004A69};
    static constexpr std::uint32_t kLayoutKey = 0x1000002E, kTable = 0x10000044, kCountToken = 0x9B25265,
                                   kNameToken = 0x76C10C4, kHintToken = 0x6D688A4, kProgressToken = 0xC453864,
                                   kFirstProgressTip = 0x58F0DF0, kSecondProgressTip = 0xBE0BED0;
    static constexpr std::uint32_t kTierEnumeration = 0x10000042, kCategoryEnumeration = 0x10000070;
    static constexpr std::uint32_t kHighlighted = 0x10000097, kCooldownIdle = 0x100001C9;
    static constexpr std::uint32_t kRowResized = 16, kTextResized = 19, kTextChanged = 40, kTextEntered = 63,
                                   kTabSelected = 55, kRowSelected = 60, kClick = 53;

    CraftingRecipePage(UIMessageHandlerBase* host, UIElement* window, CraftingRecipePanel* panel, UIElementID pageId);
    ~CraftingRecipePage() override;

    // The profession the page shows (0: none; the page empties).
    void SetProfession(std::uint32_t profession);
    std::uint32_t GetProfession() const { return m_profession; }
    // The profession's name for the tab label; false without data.
    bool GetName(StringInfo& out) const;
    void Activate();
    void ClearActive() { m_active = false; }
    bool IsActive() const { return m_active; }

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_100001DB(std::int32_t profession) override;
    void RecvNotice_1000007B(std::int32_t profession, std::int32_t recipe) override;
    void RecvNotice_100001FD(std::int32_t profession, std::int32_t recipe) override;
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t kind, std::uint32_t, std::uint32_t) override;
    void RecvNotice_100001B8(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t kind, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_10000021(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t kind, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*) override;
    void RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*) override;
    void RecvNotice_10000131(Entity*, std::int32_t recipe, double, float) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnProgressSource(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        OnProgressSource(value);
    }
    void OnPropertyRemoved(void*, const PropertyValue& value) override { OnProgressSource(value); }

    // An item's held count changed (0: any item): the recipes that use it read their counts
    // from the inventory again and the headers are counted again.
    void OnItemChanged(std::uint32_t item);
    void Rebuild();

    UIElement_TreeView* GetList() const { return m_list; }
    const ProfessionInfo& GetData() const { return m_data; }
    UIElement* FindRecipeRow(std::uint32_t recipe, std::uint32_t tier) const;
    UIElement* FindTierHeader(std::uint32_t tier) const;
    UIElement* FindCategoryHeader(std::uint32_t tier, std::uint32_t category) const;
    std::uint32_t CraftableInTier(std::uint32_t tier) const;
    std::uint32_t CraftableInCategory(std::uint32_t tier, std::uint32_t category) const;
    std::size_t GetPendingCount() const
    {
        return m_pendingAdded.size() + m_pendingRemoved.size() + m_pendingItems.size();
    }
    std::uint32_t GetSortMode() const { return m_sortMode; }

    // Both strict weak orderings: rows without the value sort first, equal values answer 0.
    static int CompareRecipeOrder(const UIElement* a, const UIElement* b);
    static int CompareRecipeName(const UIElement* a, const UIElement* b);
    // True shows the row: headers always, rows without a sort text, rows that match the search.
    static bool RecipeRowShown(const UIElement* row, const RefWString& search);
    // The recipe's craftable count (with its cooldown asked of the game) and whether it counts
    // as craftable (that count or its extra count non-zero).
    static std::uint32_t CraftableCount(const Recipe& recipe);
    static bool IsCraftable(const Recipe& recipe);
    // The number of craftable recipes per tier and per (tier × 65,536 + category), counted
    // from the recipes themselves.
    struct CraftableCounts {
        std::unordered_map<std::uint32_t, std::uint32_t> tiers;
        std::unordered_map<std::uint32_t, std::uint32_t> categories;
    };
    static void CountCraftable(const ProfessionInfo& data, CraftableCounts& out);
    static std::uint32_t CategoryKey(std::uint32_t tier, std::uint32_t category) { return tier * 65536u + category; }

private:
    void ClearRows();
    void IndexRecipeItems();
    void ApplyRecipeChange(std::uint32_t item);
    void AddRecipe(std::uint32_t recipe, bool remember);
    void RemoveRecipe(std::uint32_t recipe, bool forget);
    void RefreshRecipes();
    void OnProgressSource(const PropertyValue& value);
    void AddProgressRows(UIElement* header);
    void ShowSelection();
    void ApplyHighlights();
    void ApplySortMode(std::uint32_t mode);
    void Refilter();
    void RefreshRow(UIElement* row, const Recipe& entry);
    UIElement* CreateRecipeRow(const Recipe& entry, std::uint32_t tier);
    UIElement* CreateRow(const StringInfo& name, std::uint32_t count, std::uint32_t extra, bool highlight, bool flagA,
                         bool flagB);
    UIElement* CreateTierHeader(std::uint32_t tier, bool highlighted);
    UIElement* CreateCategoryHeader(std::uint32_t category, bool highlighted);
    void ShowCooldown(UIElement* row, const Recipe& entry);
    Recipe* FindEntry(std::uint32_t recipe);
    static void SetRowText(UIElement* row, const StringInfo& name, std::uint32_t count, std::uint32_t extra,
                           bool highlight);
    static void FitRowText(UIElement* element);
    static void SetHeaderHighlight(UIElement* header, bool highlighted);

    UIElement* m_window = nullptr;
    UIElement* m_pageElement = nullptr;
    UIElement* m_tabStrip = nullptr;
    UIElement_TreeView* m_list = nullptr;
    UIElement* m_marker = nullptr;
    CraftingRecipePanel* m_panel = nullptr;
    std::uint32_t m_profession = 0;
    std::uint32_t m_selectedRecipe = 0;
    ProfessionInfo m_data;
    bool m_active = false;
    bool m_refreshPending = true;
    std::vector<std::uint32_t> m_pendingAdded, m_pendingRemoved, m_pendingItems;
    UIElementID m_sortColumns[2] = {0, 0};
    std::uint32_t m_sortMode = 0;
    std::unordered_map<std::uint32_t, std::uint32_t> m_recipeIndex;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_itemRecipes;
    std::unordered_map<std::uint32_t, std::map<std::uint32_t, UIElement*>> m_rows;
    std::map<std::uint32_t, UIElement*> m_tierHeaders;
    std::map<std::uint32_t, UIElement*> m_categoryHeaders;
    CraftableCounts m_counts;
};
