// gmOfferListDialogHandler: an offer the game makes to the local player, a list of entries (items
// with quantities) under a title and a text, answered with Accept or Decline. A list offer has
// several entries, a single offer one; each kind has its own id and reply script. Only one offer
// is shown at a time: offers that arrive meanwhile are dropped, not queued.
//
// An entry arrives as a PlayerListEntry: `player` is the offer's 64-bit id, `name` the entry's
// name, `pairFirst` the DataID its picture shows, `word1` the quantity and `word2` the id the
// scripts describe; its player properties are applied to the row. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class PlayerListEntry;
class StringInfo;
class UIElement_ListBox;

class gmOfferListDialogHandler final : public UIMessageHandler, public ECM_Session, public ECM_Game03 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000A0;
    static constexpr UIElementID kWindow = 0x1000168B, kList = 0x10001695;
    static constexpr UIElementID kTitle = 0x100016A4, kText = 0x100016A5, kExtraText = 0x10002EA7;
    static constexpr UIElementID kAccept = 0x100016A6, kDeclineA = 0x1000168E, kDeclineB = 0x100016A7;
    static constexpr UIElementID kRow = 0x10001696, kRowPicture = 0x10001697, kRowQuantity = 0x10001698,
                                 kRowName = 0x10001699, kRowText = 0x1000169A;
    static constexpr std::uint32_t kQuantityTable = 0x10000065, kQuantityToken = 0x038B9CDC,
                                   kQuantityVariable = 0x0050AA9C;
    static constexpr PropertyID kFilteredText = 0x1000272B;

    explicit gmOfferListDialogHandler(UIMessageHandlerBase* host);
    ~gmOfferListDialogHandler() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000289(Entity*, NoticeObject* title, NoticeObject* text, NoticeObject* extraText,
                             NoticeObjectList* entries) override;
    void RecvNotice_1000029F(Entity*, NoticeObject* title, NoticeObject* text, NoticeObject* entry) override;
    void RecvNotice_1000028A(Entity*, std::uint64_t id) override;
    void RecvNotice_100002A0(Entity*, std::uint64_t id) override;

    void ShowListOffer(const StringInfo* title, const StringInfo* text, const StringInfo* extraText,
                       const PlayerListEntry* entries, std::size_t count);
    void ShowSingleOffer(const StringInfo* title, const StringInfo* text, const PlayerListEntry& entry);
    void Answer(bool accepted);
    void Reset();

    UIElement* GetWindow() const { return m_window; }
    UIElement_ListBox* GetList() const { return m_list; }
    InstanceID GetListOfferId() const { return m_listOfferId; }
    InstanceID GetSingleOfferId() const { return m_singleOfferId; }

private:
    void SubscribeToPlayer();
    // Whether an offer is shown now; an offer held while the window was closed is dropped.
    bool HoldsShownOffer();
    void AddEntryRow(const PlayerListEntry& entry);
    void SetTexts(const StringInfo* title, const StringInfo* text);
    void EmptyList();

    UIElement* m_window = nullptr;
    UIElement_ListBox* m_list = nullptr;
    InstanceID m_listOfferId = kInvalidEntityInstanceID;
    InstanceID m_singleOfferId = kInvalidEntityInstanceID;
};
