// RequestStatusPanel (0x100001AF): follows the local player's request state (0x10003DCA, 1 to 7):
// the members of the player's group or of a proposed group with their masks and answers, two
// countdowns, an answer button that sends the chosen mask, and a leave button that asks first in
// states 1, 2, 3 and 7. The request panels copy their record into its slot display. Main thread
// only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/requests/shared/RequestElementHelpers.h"
#include "game/client/ui/blocks/base/ModeMenuContent.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"

class MaskChoicePanel;
class UIElement_ListBox;
class UIMessageHandlerBase;
class WorldEntity;

class RequestStatusPanel : public UIElement_Type14,
                           public ECM_Session,
                           public PropertyObserver,
                           public ECM_Physics,
                           public ECM_Game45,
                           public ECM_Client,
                           public ECM_Game02,
                           public ECM_Game10,
                           public ECM_Game43,
                           public ModeMenuContent {
public:
    static constexpr std::uint32_t kClassId = 0x100001AF;
    static constexpr PropertyID kRequestState = 0x10003DCA;
    static constexpr PropertyID kWatched[7] = {0x10003DCA, 0x100007AB, 0x100042D7, 0x10000C6E,
                                               0x100005D6, 0x100009E8, 0x10000B18};
    static constexpr UIElementID kChoicePanel = 0x10002E2D, kMemberList = 0x10002DE4, kSlotDisplay = 0x10002DE6,
                                 kAnswerButton = 0x10002AED, kLeaveButton = 0x10002AF3, kCountdownBox = 0x10002DB7,
                                 kCountdown = 0x10002DB6, kTimerBox = 0x10002E98, kTimerRow = 0x10002E9A,
                                 kTimer = 0x10002E9C, kLeaveElement = 0x10002AE1;
    static constexpr UIElementID kOwnMemberRow = 0x10002E3C, kProposedRow = 0x10002E3D, kOpenPlaceRow = 0x10002E42,
                                 kMemberName = 0x10002DE8, kIconHolder = 0x10002E3E;
    static constexpr StateID kChoiceOpen = 0x100002B7, kChoiceClosed = 0x100002B8, kChoiceProposal = 0x100002B9,
                             kMemberWaiting = 0x100002B0, kMemberAnswered = 0x100002B1;
    static constexpr PropertyID kChosenMask = 0x10004182, kIconList = 0x10004180, kIconId = 0x1000417F;
    static constexpr PropertyID kBoxFlag = 0x381;
    static constexpr std::uint32_t kSentReason = 0x4970852, kNoChoiceReason = 0x599FAF2, kLeaveQuestion = 0x5002F37;
    static constexpr std::uint32_t kClickedMessage = 53;
    static constexpr std::int32_t kCountdownSetting = 41;

    RequestStatusPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~RequestStatusPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void SetDialogHost(UIMessageHandlerBase* host) { m_dialogHost = host; }
    UIMessageHandlerBase* GetDialogHost() const { return m_dialogHost; }
    // The mode menu panel that holds the status panel is where its leave question opens.
    void SetModeMenuHandler(UIMessageHandler* handler) override;
    void UpdateButtonState();
    void UpdateCountdown();
    void UpdateTimerBox();
    void UpdateChoiceState();
    void UpdateMembers();
    void ConfirmLeave();
    // A proposal: the source's members with their masks, then a row per open mask.
    void ShowProposal(WorldEntity* source, const std::map<InstanceID, std::uint32_t>& masks,
                      const std::vector<std::uint32_t>& openMasks);
    std::int32_t RequestState() const;
    bool IsSent() const { return m_sent; }
    UIElement* MemberRow(InstanceID member) const;
    std::uint32_t OpenDialog() const { return m_dialog.GetRequest(); }

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_1000009A(std::int32_t) override { UpdateButtonState(); }
    void RecvNotice_10000125(Entity*) override;
    void RecvNotice_10000433(Entity*, std::uint64_t member) override;
    void RecvNotice_1000043B(Entity*, std::uint64_t member, std::int32_t mask) override;
    // The proposal: the members' masks by id (an id-to-word map) and the open places' masks (a
    // word buffer), either of which may be missing.
    void RecvNotice_1000043A(Entity* source, NoticeRecord* masks, NoticeObjectList* openMasks) override;
    void RecvNotice_10000446(Entity*, std::int32_t record) override;
    // The scripts tell a player's record: when it is the one the sent answer waited for, the
    // player may answer again.
    void RecvNotice_10000102(NoticeObject* record) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnValue(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnValue(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

private:
    void Attach();
    void Detach();
    void OnValue(const PropertyValue& value);
    void Leave();
    void ClearMembers();
    UIElement* AddMemberRow(UIElementID rowId, const StringInfo& name, std::uint32_t mask, bool first);

    MaskChoicePanel* m_choice = nullptr;
    UIElement_ListBox* m_members = nullptr;
    std::map<InstanceID, UIElement*> m_memberRows;
    std::vector<UIElement*> m_openRows;
    requestui::MaskPairs m_icons;
    UIMessageHandlerBase* m_dialogHost = nullptr;
    GameDialogSlot m_dialog;
    bool m_sent = false;
    bool m_recordSubscribed = false;
    InstanceID m_player = kInvalidEntityInstanceID;
};
