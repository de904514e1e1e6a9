// gmVendorSellPage: the vendor window's second page. It lists the player's items the vendor
// buys, one row per item with both prices, shows the selected item's price and sells it after
// a confirmation; a stack the scripts give counts for goes to the quantity window first (notice
// 0x100003DD), whose answer comes back as 0x100003DE. A toggle hides the items the player
// wears; the choice is kept on the player (bool 0x10000040). Main thread only.
#pragma once

#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/items/vendor/gmVendorPage.h"

class UIElement_ListBox;

class gmVendorSellPage : public UIMessageHandler,
                         public gmVendorPage,
                         public ECM_Game04,
                         public ECM_Game15,
                         public ECM_Game52,
                         public ECM_Client {
public:
    static constexpr UIElementID kPage = 0x1000171B, kContainer = 0x10001739, kList = 0x10001CB3,
                                 kPriceView = 0x10001A4F, kAltPriceText = 0x10002865, kSellButton = 0x1000173A,
                                 kWornToggle = 0x10001B6F, kSelectedMark = 0x10002AF4, kRowSlot = 0x10001D09;
    static constexpr std::uint32_t kRowLayoutKey = 0x100000A4;
    static constexpr UIElementID kRowId = 0x10001D08;
    static constexpr PropertyID kShowWorn = 0x10000040;
    // The count of a sale without a quantity: the invalid DataID value.
    static constexpr std::uint32_t kNoCount = InvalidDID;

    struct Row {
        UIElement* element = nullptr;
        InstanceID item = kInvalidEntityInstanceID;
        VendorPrice price;
    };

    gmVendorSellPage(UIMessageHandlerBase* window, UIElement* windowElement);
    ~gmVendorSellPage() override;

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void Refresh() override { UpdateSellButton(); }
    UIElement* GetPageElement() const override { return m_page; }

    void RecvNotice_100001B9(std::uint64_t item, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        AddItem(item);
    }
    void RecvNotice_10000021(std::uint64_t item, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override
    {
        AddItem(item);
    }
    void RecvNotice_100001B8(std::uint64_t item, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t) override
    {
        RemoveItem(item);
    }
    void RecvNotice_10000184(std::uint64_t item, NoticeObject*, std::int32_t, NoticeObject*) override { RemoveItem(item); }
    void RecvNotice_100000AF(std::uint64_t item, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*) override
    {
        UpdateItem(item);
    }
    void RecvNotice_100002EE(std::uint64_t item, NoticeRecord*, NoticeRecord*) override { UpdateItem(item); }
    void RecvNotice_100002C8(std::uint64_t, NoticeObjectList*) override;
    void RecvNotice_100003DE(std::uint64_t item, NoticeObject* count) override;
    void RecvNotice_10000003(std::uint64_t, bool) override;
    void RecvNotice_100001FC() override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    void SetTarget(InstanceID id);
    void Reset();
    void Rebuild();
    void AddItem(InstanceID item);
    void RemoveItem(InstanceID item);
    void UpdateItem(InstanceID item);
    void UpdateSelection();
    void UpdateSellButton();
    void Sell();
    void ShowSellConfirm(InstanceID item, std::uint32_t count);
    void Toggle();
    void ApplyRowFilter();

    const std::vector<Row>& GetRows() const { return m_rows; }
    UIElement_ListBox* GetList() const { return m_list; }
    const VendorPrice& GetSelectedPrice() const { return m_selected; }
    std::uint32_t GetSellDialog() const { return m_sellDialog; }
    bool ShowsWorn() const;
    // The reason the sell button is disabled (0: enabled).
    std::uint32_t GetSellReason() const { return m_sellReason; }

private:
    Row* MakeRow(InstanceID item, const VendorPrice& price);
    Row* CurrentRow();
    bool RowCounts(const Row* row);
    void ReadToggle();
    void RequestDeferredUpdate();

    UIElement* m_page = nullptr;
    UIElement_ListBox* m_list = nullptr;
    UIElement* m_toggle = nullptr;
    VendorPrice m_selected;
    InstanceID m_target = kInvalidEntityInstanceID;
    std::uint32_t m_sellDialog = 0;
    InstanceID m_pendingItem = kInvalidEntityInstanceID;
    std::uint32_t m_pendingCount = kNoCount;
    std::uint32_t m_sellReason = 0;
    bool m_updateRequested = false;
    std::vector<Row> m_rows;
};
