// CurrencyWalletPage: the social window's page of the local player's currencies. A tree list
// holds one header per currency category and one row per currency the balance notices
// (0x100003C2) name, with its name, icon and amount against its cap and a tooltip property set
// for CurrencyTooltipElement; an amount of 0 removes a listed row and the headers left empty.
// A search box filters the rows by name (the text lives in the player's property 0x10003B65);
// category 9 holds the fixed row and the record row the player's property 0x10003888 chooses.
// The page never asks the server; the list fills from the notices only. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_TreeView;

class CurrencyWalletPage : public UIMessageHandler,
                           public ECM_Session,
                           public ECM_Game06,
                           public ECM_Game08,
                           public PropertyObserver,
                           public ECM_Physics {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000CE;
    static constexpr UIElementID kRoot = 0x10002A60, kPage = 0x10002ABB, kTree = 0x1000263B, kSearchBox = 0x100026F9;
    static constexpr UIElementID kCloseCommand = 0x10002637, kOpenAll = 0x100026F6, kCloseAll = 0x100026F7;
    static constexpr UIElementID kHiddenOnClose = 0x10002ED6, kLinkA = 0x10002EDA, kLinkB = 0x10002F68;
    static constexpr UIElementID kLinksMet = 0x100035C0, kLinksUnmet = 0x10002ED3;
    static constexpr UIElementID kCategoryHeader = 0x10002641, kCurrencyRow = 0x1000263D, kFixedRow = 0x10002EC9;
    static constexpr UIElementID kRecordRow = 0x10002ECC, kRecordView = 0x10002ECD;
    static constexpr UIElementID kRowName = 0x10002DBD, kRowAmount = 0x10002DBE, kRowIcon = 0x10002DBC;
    static constexpr PropertyID kCurrencyProperty = 0x10004169, kSortKey = 0x10003B32, kFilterText = 0x10003DD9;
    static constexpr PropertyID kSearchProperty = 0x10003B65, kFeaturedRecord = 0x10003888;
    static constexpr PropertyID kTooltipAboveCap = 0x100047C9, kTooltipFlagged = 0x100047CA;
    static constexpr PropertyID kTooltipTitle = 0x100047BA;
    static constexpr std::uint32_t kCategoryEnum = 0x100000DF, kFeaturedCategory = 9, kUnlistedCategory = 5;
    static constexpr StateID kAtCapState = 0x100002AF, kAboveCapState = 0x100002B5, kFlaggedState = 0x100002C2;
    static constexpr std::uint32_t kAmountClass = 0x100001B8, kIconDrawMode = 4;

    explicit CurrencyWalletPage(UIMessageHandlerBase* host);
    ~CurrencyWalletPage() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    void UpdateLinkIndicators();
    void ApplySearchFilter();
    static bool FilterRow(const UIElement* row);
    void Initialise();
    void BuildList();
    UIElement* AddCategoryHeader(std::uint32_t category);
    void UpdateFeaturedRecord(std::int32_t record);
    void OnCurrencyChanged(std::uint32_t currency, std::uint32_t amount, std::uint32_t cap);
    void RemoveEmptyCategories();

    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_10000411(std::uint32_t currency) override;
    void RecvNotice_100003C2(std::int32_t currency, std::int32_t amount, std::int32_t cap) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPlayerPropertyChanged(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerPropertyChanged(value);
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    UIElement* GetRoot() const { return m_root; }
    UIElement_TreeView* GetTree() const { return m_tree; }
    UIElement* GetFeaturedRow() const { return m_featured; }
    UIElement* FindCurrencyRow(std::uint32_t currency) const;
    UIElement* GetCategoryHeader(std::uint32_t category) const;
    std::size_t GetCategoryCount() const { return m_categories.size(); }
    // The tooltip property set of a row (null for a row without one).
    const PropertyCollection* GetRowTooltip(const UIElement* row) const;
    // The number of currency rows in the tree.
    std::size_t CountCurrencyRows() const;
    bool IsInitialised() const { return m_initialised; }

private:
    void OnPlayerPropertyChanged(const PropertyValue& value);
    void ListenOnPlayer();
    void ReportRows() const;
    UIElement* CreateCategoryHeader(std::uint32_t category);
    void ApplyRowTooltip(UIElement* row, std::uint32_t currency, std::uint32_t amount, std::uint32_t cap);
    void ShowAmount(UIElement* amountElement, std::uint32_t amount, std::uint32_t cap, bool uncapped);
    UIElement* MakeRowElement(UIElementID id);

    bool m_initialised = false;
    UIElement* m_root = nullptr;
    UIElement_TreeView* m_tree = nullptr;
    UIElement* m_search = nullptr;
    UIElement* m_featured = nullptr;
    std::unordered_map<std::uint32_t, UIElement*> m_categories;
    std::unordered_map<const UIElement*, PropertyCollection> m_tooltips;
};
