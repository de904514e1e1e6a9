// gmTradeHandler: the exchange of items and money between the player and one partner. It shows
// the question when a partner asks to trade, opens the trade window, lists what each side offers
// (an item added twice shows once), takes the items the player drags in or out and the three
// amounts the player types, shows the partner's money and each side's acceptance, and sends the
// player's actions to the trade scripts; the scripts and the server decide, the window mirrors
// their notices. Amounts are unsigned 32-bit decimal numbers within the player's purse; accept is
// disabled while nothing is offered. A partner's closing hides the window at the next update, the
// player's own at once. One instance lives under the in-game root. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class CounterTable;
class RecordViewElement;
class UIElement;
class UIElement_ListBox;
class UIElement_Text;
class WorldEntity;

class gmTradeHandler : public UIMessageHandler,
                       public ECM_Game97,
                       public ECM_Physics,
                       public ECM_Game06,
                       public ECM_Session,
                       public ECM_Client {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000002B;
    static constexpr UIElementID kPanel = 0x10000573, kPlayerSide = 0x10000577, kPartnerSide = 0x10000584,
                                 kPartnerMoney = 0x1000058B, kPlayerList = 0x1000057B, kPartnerList = 0x10000588,
                                 kPartnerTitle = 0x10000585, kPlayerState = 0x10000579, kPartnerState = 0x10000586,
                                 kPanelExtra = 0x10000574, kAcceptBox = 0x10000582, kCancel = 0x10000583,
                                 kCancel2 = 0x1000058C;
    static constexpr UIElementID kCurrencyHolders[3] = {0x1000011D, 0x10000121, 0x10000125};
    static constexpr UIElementID kMoneyEdits[3] = {0x1000011F, 0x10000123, 0x10000127};
    static constexpr UIElementID kEntryIds[3] = {0x100000F4, 0x100000F6, 0x100000F2};
    static constexpr PropertyID kCurrency = 0x10000416, kEntryKind = 0x10000A6D, kDragKind = 0x10000320,
                                kDragItem = 0x100013BF, kDragOwner = 0x10000D1D, kDragBound = 0x100010ED,
                                kChecked = 1066, kDisabled = 1311;
    static constexpr std::uint32_t kAccepted = 7, kNotAccepted = 11;
    static constexpr std::uint32_t kNotOwnMessage = 0x10000038, kBoundMessage = 0x1000031B,
                                   kRefusedMessage = 0x1000007E;
    static constexpr std::uint32_t kRequestTable = 0x10000065, kRequestToken = 0x07D4E2D4,
                                   kRequestVariable = 0x007C83B5, kTitleTable = 0x10000031, kTitleToken = 0x0CFA21C2,
                                   kTitleVariable = 0x00052615, kNotANumberToken = 0x085F80B9,
                                   kShortToken = 0x06195A09;

    explicit gmTradeHandler(UIMessageHandlerBase* host);
    ~gmTradeHandler() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    // The trade notices of the local player.
    void RecvNotice_10000170(Entity*, std::uint64_t first, std::uint64_t second, NoticeObject* name) override;
    void RecvNotice_100001E2(Entity*) override;
    void RecvNotice_10000124(Entity*) override;
    void RecvNotice_10000010(Entity*, std::uint64_t side) override { SetSideState(side, kAccepted); }
    void RecvNotice_100001BF(Entity*, std::uint64_t side) override { SetSideState(side, kNotAccepted); }
    void RecvNotice_1000006D(Entity*, std::uint64_t side, std::uint64_t item) override { AddItem(side, item); }
    void RecvNotice_10000042(Entity*, std::uint64_t side, std::uint64_t item) override { RemoveItem(side, item); }
    void RecvNotice_100001CA(Entity*, std::uint64_t side, NoticeObject* amounts, std::int32_t record) override;
    void RecvNotice_1000006E(Entity*, std::uint64_t closer, std::int32_t) override;
    void RecvNotice_10000057(Entity*) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    void Reset();
    void RefreshAccept();
    void Cancel();
    void AddItem(InstanceID side, InstanceID item);
    void RemoveItem(InstanceID side, InstanceID item);
    void ShowRequestDialog();
    void SetTitle();
    // The dragged element dropped on the player's list.
    void OfferItem(const UIElement& dragged);
    void TakeBack(const UIElement& dragged);
    // The amounts the edits hold, by currency (an edit that is not a number gives none).
    CounterTable ReadAmounts() const;
    bool ValidateMoney(UIElement_Text& edit);
    void SendAmounts();

    UIElement* GetPanel() const { return m_panel; }
    InstanceID GetPartner() const { return m_partner; }
    std::uint32_t GetRequestDialog() const { return m_requestDialog; }
    bool IsCloseRequested() const { return m_closeRequested; }
    bool IsAcceptDisabled() const;
    std::int32_t CountEntries(bool playerSide) const;
    InstanceID GetPendingItem() const { return m_pendingItem; }

private:
    void Bind(WorldEntity* player);
    void SetSideState(InstanceID side, std::uint32_t state);
    void UncheckAccept();
    void ClearLists();
    UIElement_ListBox* ListOf(InstanceID side) const;
    UIElement* FindEntry(UIElement_ListBox& list, InstanceID item) const;
    UIElement_Text* EditOf(const UIElement* element) const;
    void Hide();

    UIElement* m_panel = nullptr;
    UIElement* m_playerSide = nullptr;
    UIElement* m_partnerSide = nullptr;
    InstanceID m_partner = kInvalidEntityInstanceID;
    InstanceID m_player = kInvalidEntityInstanceID;
    StringInfo m_partnerName;
    std::uint32_t m_requestDialog = 0;
    InstanceID m_pendingItem = kInvalidEntityInstanceID;
    bool m_closeRequested = false;
    double m_closeTime = 0.0;
    std::uint32_t m_currencies[3] = {0, 0, 0};
    UIElement_Text* m_moneyEdits[3] = {nullptr, nullptr, nullptr};
    RecordViewElement* m_partnerMoney = nullptr;
    UIElement_ListBox* m_playerList = nullptr;
    UIElement_ListBox* m_partnerList = nullptr;
    UIElement_Text* m_partnerTitle = nullptr;
    UIElement* m_playerState = nullptr;
    UIElement* m_partnerState = nullptr;
    UIElement* m_panelExtra = nullptr;
    UIElement* m_acceptBox = nullptr;
};
