// gmVendorHoldingsPage: the vendor window's fourth page. It shows the records the player holds,
// one group at a time: a menu of the groups of which the player holds anything (hidden when
// empty, keeping the chosen group across refreshes), the held records of the chosen group with
// their counts, the selected record's number and a use button that hands it to the scripts.
// Main thread only.
#pragma once

#include <map>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/ui/items/vendor/gmVendorPage.h"

class UIElement_ListBox;
class UIElement_Menu;

class gmVendorHoldingsPage : public UIMessageHandler, public gmVendorPage, public ECM_Game52 {
public:
    static constexpr UIElementID kPage = 0x10002907, kGroupMenu = 0x1000295D, kList = 0x1000295F,
                                 kUseButton = 0x1000295E, kNumberText = 0x10002963, kRowSlot = 0x100029CB;
    static constexpr std::uint32_t kRowLayoutKey = 0x100000B4;
    static constexpr UIElementID kRowId = 0x1000296B;

    struct Row {
        UIElement* element = nullptr;
        std::uint32_t count = 0;
    };

    gmVendorHoldingsPage(UIMessageHandlerBase* window, UIElement* windowElement);
    ~gmVendorHoldingsPage() override;

    int HandleMessage(UIMessage& message) override;
    void Refresh() override;
    UIElement* GetPageElement() const override { return m_page; }
    void RecvNotice_100002F0(NoticeRecord* changes, std::uint32_t) override;
    void RecvNotice_100002F1(std::int32_t record, std::int32_t count) override;
    void RecvNotice_100002A7(std::int32_t record) override;

    void SetTarget(InstanceID id);
    void Reset();
    void RefreshGroupMenu();
    void ShowGroup(std::uint32_t group);
    void Select();
    void Use();

    const std::map<DID, Row>& GetRows() const { return m_rowsByRecord; }
    UIElement_Menu* GetMenu() const { return m_menu; }
    UIElement_ListBox* GetList() const { return m_list; }
    bool IsUseEnabled() const;

private:
    DID SelectedRecord() const;
    void SetRowCount(DID record, Row& row, std::uint32_t count);

    UIElement* m_page = nullptr;
    UIElement_Menu* m_menu = nullptr;
    UIElement_ListBox* m_list = nullptr;
    std::map<DID, Row> m_rowsByRecord;
    InstanceID m_target = kInvalidEntityInstanceID;
};
