// gmVendorBrowsePage: the vendor window's third page. A tree of purchasable records under
// category headers with a text search (every word, any case), the selected record's reward and
// costs with each shortfall named, and a payment mode in which the player picks which held
// items of each required group pay; submit stays disabled until every group's chosen count is
// its need. A record without group costs is bought after a confirmation. Main thread only.
#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/items/vendor/gmVendorPage.h"

class UIElement_ListBox;
class UIElement_TreeView;

class gmVendorBrowsePage : public UIMessageHandler, public gmVendorPage, public ECM_Game52, public ECM_Client {
public:
    static constexpr UIElementID kPage = 0x10002905, kSearchBox = 0x10002945, kTree = 0x10002947,
                                 kActionButton = 0x10002949, kSubmitButton = 0x1000294B, kBackButton = 0x1000294A,
                                 kCostList = 0x1000294D, kRewardSlot = 0x1000294C, kRewardRecord = 0x10002B1B,
                                 kCustomReward = 0x10002B1F, kPaymentList = 0x10002959, kPlus = 0x10001B7A,
                                 kMinus = 0x10001B79, kRowSlot = 0x10001C5B, kCountText = 0x10001B7B,
                                 kStockText = 0x10001B7C, kRowMark = 0x10001C59, kCostText = 0x10002AD2,
                                 kGroupText = 0x1000298F, kCustomImage = 0x10002B20, kCustomText = 0x10002B21,
                                 kCostItemSlot = 0x10002B1E, kGroupImage = 0x1000298E;
    static constexpr PropertyID kModeElements = 0x10003D02, kListModeElements = 0x10003D0A,
                                kPaymentModeElements = 0x10003D05, kDetailElements = 0x10003DB0,
                                kHasGroups = 0x10003DDF, kTextChild = 0x10003D26;
    static constexpr PropertyID kHeaderId = 0x10003D24, kHeaderLayout = 0x10003D22, kRowId = 0x10003D23,
                                kRowLayout = 0x10003D25, kCostRowId = 0x10003DAF, kCostRowLayout = 0x10003DAE,
                                kItemCostId = 0x10003D5C, kItemCostLayout = 0x10003D5E, kGroupCostId = 0x10003D5D,
                                kGroupCostLayout = 0x10003D5F, kTitleId = 0x10003D63, kTitleLayout = 0x10003D62,
                                kPayRowId = 0x10003D60, kPayRowLayout = 0x10003D61;

    // A record row of the tree (headers have no record).
    struct TreeRow {
        UIElement* element = nullptr;
        DID record = InvalidDID;
        std::uint32_t category = 0;
        RefWString folded; // the row's text, folded once for the search
    };
    // One required group of the payment and its item rows.
    struct PayRow {
        UIElement* element = nullptr;
        DID record = InvalidDID;
        std::uint32_t held = 0;
        std::uint32_t count = 0;
    };
    struct PayBlock {
        std::uint32_t group = 0;
        std::uint32_t needed = 0;
        std::uint32_t chosen = 0;
        std::vector<PayRow> rows;
    };

    gmVendorBrowsePage(UIMessageHandlerBase* window, UIElement* windowElement);
    ~gmVendorBrowsePage() override;

    int HandleMessage(UIMessage& message) override;
    void Refresh() override { ShowSelected(); }
    UIElement* GetPageElement() const override { return m_page; }
    void RecvNotice_100002F0(NoticeRecord* records, std::uint32_t) override;
    void RecvNotice_100002F1(std::int32_t record, std::int32_t count) override;
    void RecvNotice_100002A7(std::int32_t record) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    void SetTarget(InstanceID id);
    void Reset();
    void Populate();
    void ApplyFilter();
    void ShowSelected();
    void ShowDetails(DID record);
    void Action();
    void Confirm();
    void ShowPayment(DID record);
    bool Plus(std::size_t block, std::size_t row);
    bool Minus(std::size_t block, std::size_t row);
    void UpdateSubmit();
    void Submit();
    void Back();
    void SetMode(bool listMode, bool animate);

    const std::vector<TreeRow>& GetTreeRows() const { return m_rows; }
    const std::vector<PayBlock>& GetBlocks() const { return m_blocks; }
    UIElement_TreeView* GetTree() const { return m_tree; }
    bool IsListMode() const { return m_listMode; }
    bool IsSubmitEnabled() const;
    const std::vector<StringInfo>& GetStatus() const { return m_status; }
    std::size_t GetHeaderCount() const { return m_headers.size(); }
    // Rows the current filter keeps.
    std::size_t CountShownRows() const;
    DID CurrentRecord() const;
    // The kind of reward the details show (0 none, 1 item, 2 record, 3 custom).
    std::uint32_t GetRewardKind() const { return m_rewardKind; }

private:
    std::vector<UIElement*> ElementsOf(PropertyID arrayProperty) const;
    void ShowElements(PropertyID arrayProperty, bool visible);
    void SetActionButton(bool hasGroups);
    void ShowReward(DID record);
    void UpdatePayRow(const PayBlock& block, const PayRow& row);
    void ShowChosen(const PayBlock& block);
    void ClearPayment();
    bool UpdateHeld(DID record, std::uint32_t count);

    UIElement* m_page = nullptr;
    UIElement* m_searchBox = nullptr;
    UIElement_TreeView* m_tree = nullptr;
    UIElement_ListBox* m_costList = nullptr;
    UIElement_ListBox* m_paymentList = nullptr;
    std::vector<UIElement*> m_modeElements;
    std::vector<TreeRow> m_rows;
    // Each record row's place in m_rows, so the filter finds a row's text at once.
    std::unordered_map<const UIElement*, std::size_t> m_rowIndex;
    std::map<std::uint32_t, UIElement*> m_headers;
    std::vector<PayBlock> m_blocks;
    std::vector<StringInfo> m_status;
    RefWString m_filter;
    bool m_listMode = true;
    std::uint32_t m_rewardKind = 0;
    bool m_firstPayment = false;
    InstanceID m_target = kInvalidEntityInstanceID;
    std::uint32_t m_confirmDialog = 0;
};
