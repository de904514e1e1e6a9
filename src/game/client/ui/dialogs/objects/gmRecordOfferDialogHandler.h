// gmRecordOfferDialogHandler: an offer a world object makes to the local player, described by a
// record: the title is the record's name, the body the scripts' text for the object and the
// record. Accept sends the answer to the scripts; the two other buttons drop it. It watches the
// object while open and closes when the watch reports it out of reach, on the close notice, or
// when the player's notice 0x10000213 brings kind 3 or 5. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/state/scripts/TriggerClient.h"

class UIElement_ListBox;

class gmRecordOfferDialogHandler final : public UIMessageHandler,
                                         public ECM_Session,
                                         public ECM_Game02,
                                         public ECM_Game10,
                                         public ECM_Game06,
                                         public ECM_Game15 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000015;
    static constexpr UIElementID kWindow = 0x1000053A, kListHolder = 0x1000053E, kList = 0x1000053F,
                                 kTitle = 0x1000053D, kTextItem = 0x10000543;
    static constexpr UIElementID kAccept = 0x10000545, kDeclineA = 0x10000542, kDeclineB = 0x10000546;
    static constexpr PropertyID kRecordName = 0x10000895;
    static constexpr std::uint32_t kOtherWindowClose = 0x10002000;

    explicit gmRecordOfferDialogHandler(UIMessageHandlerBase* host);
    ~gmRecordOfferDialogHandler() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_100001FF(Entity* source, std::uint64_t object, NoticeObject* record) override;
    void RecvNotice_10000213(Entity* source, std::int32_t kind) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t id) override;

    void Offer(InstanceID object, const PrivateEncounterInfo& record);
    void ShowOffer();
    void Dismiss();

    UIElement* GetWindow() const { return m_window; }
    UIElement_ListBox* GetList() const { return m_list; }
    InstanceID GetObject() const { return m_object; }

private:
    DistanceTriggerClient m_watch;
    UIElement* m_window = nullptr;
    UIElement* m_listHolder = nullptr;
    UIElement_ListBox* m_list = nullptr;
    UIElement* m_title = nullptr;
    InstanceID m_object = kInvalidEntityInstanceID;
    PrivateEncounterInfo m_record;
};
