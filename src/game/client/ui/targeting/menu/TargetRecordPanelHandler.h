// A small panel about a record that belongs to the entity the player interacts with, open while
// the player stays in interaction range; acting on the record asks for a confirmation first.
// Every close closes the pending confirmation and the range watch, so an answer after the panel
// closed acts on nothing.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/EntityTarget.h"

class TargetRecordPanelHandler final : public UIMessageHandler,
                                       public ECM_Session,
                                       public ECM_Client,
                                       public ECM_Game06,
                                       public ECM_Game07,
                                       public ECM_Game15,
                                       public ECM_Game25 {
public:
    static constexpr std::uint32_t kLayout = 0x100000CB;
    static constexpr UIElementID kPanel = 0x10002379, kCloseButton = 0x1000237F, kActionButton = 0x1000238C,
                                 kTargetActionButton = 0x100026B1, kInteractButton = 0x100026B2;
    static constexpr std::uint32_t kClickMessage = 53;

    explicit TargetRecordPanelHandler(UIMessageHandlerBase* host);
    ~TargetRecordPanelHandler() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    // The range watch reported the entity out of interaction range.
    void OnOutOfRange(InstanceID entity);

    // `confirm`: the interaction record is one the panel shows (the record's confirm word is 1).
    void OnInteraction(InstanceID target, const EntityTarget& record, bool confirm);
    void OnRecordChanged(const EntityTarget& record);
    void OnDialogAnswer(std::uint32_t request, bool yes);

    void RecvNotice_LoginFinished() override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100000F7(Entity*, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t entity) override { OnOutOfRange(entity); }
    void RecvNotice_100003B9(NoticeObject* record, std::int32_t) override;
    void RecvNotice_100003C5(std::uint64_t target, NoticeObject* record) override;

    InstanceID Target() const { return m_target; }
    std::uint32_t PendingDialog() const { return m_dialog; }

private:
    void Close();
    void Refresh();
    void AskConfirmation();
    void SubscribeToPlayer();

    bool m_hasPanel = false;
    bool m_subscribedToPlayer = false;
    InstanceID m_target = kInvalidEntityInstanceID;
    EntityTarget m_record;
    std::uint32_t m_shownRecord = 0;
    std::uint32_t m_dialog = 0;
};
