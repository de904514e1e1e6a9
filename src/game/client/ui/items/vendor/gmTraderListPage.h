// gmTraderListPage: the trader window's first page: the player's items the trader accepts, with
// both prices, and an action that hands the selected item to the scripts. The list follows the
// item notices (an item the trader no longer accepts leaves it). Main thread only.
#pragma once

#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/ui/items/vendor/gmVendorPage.h"

class UIElement_ListBox;

// Joins window messages with two notice sources: the notices change the rows, the messages change
// the selection or start the action. Both meet in m_rows and the list's current element.
class gmTraderListPage : public UIMessageHandler, public gmVendorPage, public ECM_Game52, public ECM_Game04 {
public:
    static constexpr UIElementID kPage = 0x1000171C, kContainer = 0x1000172A, kList = 0x10001CB3,
                                 kPriceView = 0x1000172E, kAltPriceText = 0x1000285C, kActionButton = 0x1000172B,
                                 kSelectedMark = 0x10002AF4, kRowSlot = 0x10001D05;
    static constexpr std::uint32_t kRowLayoutKey = 0x100000A4;
    static constexpr UIElementID kRowId = 0x10001D07;

    // Ties a list element to its item. The price is the one read when the row was made and is not
    // read again until the row is rebuilt.
    struct Row {
        UIElement* element = nullptr;
        InstanceID item = kInvalidEntityInstanceID;
        VendorPrice price;
    };

    gmTraderListPage(UIMessageHandlerBase* window, UIElement* panel);
    ~gmTraderListPage() override;

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // Rechecks only the button and the selected mark; rows and prices stay as they are.
    void Refresh() override { UpdateAction(); }
    UIElement* GetPageElement() const override { return m_page; }
    void RecvNotice_100002C8(std::uint64_t item, NoticeObjectList*) override;
    void RecvNotice_100001B9(std::uint64_t item, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        AddItem(item);
    }
    void RecvNotice_10000184(std::uint64_t item, NoticeObject*, std::int32_t, NoticeObject*) override { RemoveItem(item); }

    // Call with the trader's id to start the page, and Reset to stop it; Reset also forgets the
    // target.
    void SetTarget(InstanceID id);
    void Reset();
    void Rebuild();
    void AddItem(InstanceID item);
    void RemoveItem(InstanceID item);
    void UpdateSelection();
    void UpdateAction();
    void Act();

    const std::vector<Row>& GetRows() const { return m_rows; }
    UIElement_ListBox* GetList() const { return m_list; }
    bool IsActionEnabled() const;

private:
    void MakeRow(InstanceID item, const VendorPrice& price);
    const Row* CurrentRow() const;

    UIElement* m_page = nullptr;
    UIElement_ListBox* m_list = nullptr;
    // Copy of the current row's price, so it stays readable after that row is erased;
    // UpdateSelection renews it.
    VendorPrice m_selected;
    InstanceID m_target = kInvalidEntityInstanceID;
    // True from adding the update request until its delivery; the destructor relies on it.
    bool m_updateRequested = false;
    std::vector<Row> m_rows;
};
