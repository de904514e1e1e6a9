// gmVendorExchangePage: the vendor window's first page. For the chosen item group it shows what
// the vendor gives (a record and its prices) and the player's held items of that group, one row
// each; the player picks how many of each to hand in, by plus and minus or by an automatic
// distribution, until the group's required count is reached, then exchanges through the
// scripts. Plus stops at a row's stock and at the required count, minus at 0. Main thread only.
#pragma once

#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/items/vendor/gmVendorPage.h"

class UIElement_Menu;

class gmVendorExchangePage : public UIMessageHandler, public gmVendorPage, public ECM_Game52, public ECM_Client {
public:
    static constexpr UIElementID kPage = 0x10001C77, kExchangeButton = 0x100019C9, kAutoFillButton = 0x10001E27,
                                 kRecordView = 0x10001A4F, kAltPriceText = 0x10002868, kSelectionText = 0x10001A51,
                                 kGroupMenu = 0x1000295D, kRowList = 0x10002AC8, kRowSlot = 0x10001C5B,
                                 kPlus = 0x10001B7A, kMinus = 0x10001B79, kCountText = 0x10001B7B,
                                 kStockText = 0x10001B7C, kRowMark = 0x10001C59;
    static constexpr PropertyID kRowIndex = 0x10002654, kRowLayoutKey = 0x10003DA4, kRowLayoutId = 0x10003DA3,
                                kDialogAnswer = 1445;
    static constexpr std::uint32_t kRowLayoutFallbackKey = 0x100000B4;
    // A row's stock text: the held count in the game texts' table.
    static constexpr std::uint32_t kStockToken = 0x05A1D944, kStockVariable = 0x484A34;

    struct Row {
        UIElement* element = nullptr;
        DID item = InvalidDID;
        std::uint32_t stock = 0;
        std::uint32_t count = 0;
    };

    gmVendorExchangePage(UIMessageHandlerBase* window, UIElement* windowElement);
    ~gmVendorExchangePage() override;

    int HandleMessage(UIMessage& message) override;
    void Refresh() override;
    UIElement* GetPageElement() const override { return m_page; }
    void RecvNotice_100002F0(NoticeRecord* records, std::uint32_t) override;
    void RecvNotice_100002F1(std::int32_t record, std::int32_t) override;
    void RecvNotice_100002A7(std::int32_t record) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    void SetTarget(InstanceID id);
    void Reset();
    void LoadGroup(std::uint32_t group);
    bool Plus(std::size_t row);
    bool Minus(std::size_t row);
    void AutoFill();
    void Exchange();
    void OpenAutoFillDialog();

    const std::vector<Row>& GetRows() const { return m_rows; }
    std::uint32_t GetSelected() const { return m_selected; }
    std::uint32_t GetRequired() const { return m_required; }
    std::uint32_t GetGroup() const { return m_currentGroup; }
    InstanceID GetTarget() const { return m_target; }
    // Whether the exchange button is enabled: no reason keeps it disabled.
    bool IsExchangeEnabled() const { return !m_exchangeBlocked; }

private:
    void UpdateRows();
    void UpdateSelectionText();
    void UpdateStatus();
    void UpdateAutoFillButton();
    std::uint32_t TotalStock() const;
    bool Balance(std::uint32_t& balance, std::uint32_t& price);
    bool RecordInGroup(DID record);

    UIElement* m_page = nullptr;
    UIElement_Menu* m_groupMenu = nullptr;
    InstanceID m_target = kInvalidEntityInstanceID;
    std::vector<Row> m_rows;
    DID m_record = InvalidDID;
    std::uint32_t m_primaryPrice = 0;
    std::uint32_t m_altPrice = 0;
    std::uint32_t m_currentGroup = 0;
    std::uint32_t m_required = 0;
    std::uint32_t m_selected = 0;
    bool m_readySoundPlayed = false;
    bool m_exchangeBlocked = true;
    std::uint32_t m_autoFillDialog = 0;
};
