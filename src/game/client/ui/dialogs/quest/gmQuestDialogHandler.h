// gmQuestDialogHandler: the dialog that opens when the player talks to a world object that offers
// a quest, or when another player shares one. It shows the quest's name, one of seven pages by
// the offer's kind (an unknown kind closes it), the rewards, and an accept button whose state and
// tooltip tell whether the player may take the quest (or in its place a share button or the
// requirements link); the player's answer goes to the game scripts. Only one object at a time: a
// second shared offer while one is open is declined at once, and a shared offer is declined
// exactly once when the dialog closes unanswered. It closes when the player answers, walks away,
// or the object goes. One instance lives under the in-game root. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"

class UIElement;
class UIElement_ListBox;
class UIElement_Text;
class WorldEntity;

class gmQuestDialogHandler : public UIMessageHandler,
                             public ECM_Game15,
                             public ECM_Game11,
                             public ECM_Game81,
                             public ECM_Session,
                             public ECM_Game06,
                             public ECM_Game02,
                             public ECM_Physics,
                             public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000004F;
    static constexpr UIElementID kPanel = 0x1000054C, kTitle = 0x1000054F, kAccept = 0x1000055C,
                                 kRequirements = 0x10002347, kShare = 0x10003A7B, kRewardList = 0x1000262F,
                                 kPageText = 0x10000559, kRecordPart = 0x1000261D, kLevelText = 0x1000261C,
                                 kLevelMark = 0x1000260D, kNoFlags = 0x1000260F, kRepeatMark = 0x1000094E,
                                 kChooseAccept = 0x10000562, kSecondText = 0x10002262, kReward = 0x10002656,
                                 kChooser = 0x100026AB;
    static constexpr UIElementID kPages[7] = {0x10000553, 0x10000556, 0x10000554, 0x10000557,
                                              0x10000555, 0x10002264, 0x10002FE7};
    static constexpr UIElementID kFlagMarks[3] = {0x10002617, 0x10002614, 0x10002611};
    static constexpr PropertyID kFlagProperties[3] = {0x10002065, 0x10000563, 0x1000047B};
    static constexpr PropertyID kPageData = 0x10001055, kPageRecord = 0x10000F13, kKind = 0x10000BDC,
                                kQuestName = 0x10001428, kResponseRecord = 0x1000146E, kPanelKind = 0x1000372C,
                                kPanelChild = 0x10003AA1, kLinkedRecord = 0x100048CF, kAbandonable = 0x10004B69,
                                kNoLevel = 0x1000616D, kLevelProperty = 0x10004874, kLevel = 0x1000047A,
                                kRepeatKind = 0x10000B91, kRepeatCount = 0x100001AA, kShareTextProperty = 0x10005E4C,
                                kClosingFlag = 0x100009E8;
    static constexpr PropertyID kCopied[3] = {0x10000BDC, 0x10000208, 0x10001270};
    static constexpr std::uint32_t kTextKind = 0x10000035, kRefusedKind = 0x1000095E, kSecondTextKind = 0x1000372B;
    static constexpr std::uint32_t kTable = 0x1000003C, kTitleToken = 0x0C1B2EFC, kTitleVariable = 0x00569A84,
                                   kLevelToken = 0x048A74CC, kLevelVariable = 0x0050AA9C,
                                   kRecordTestToken = 0x0B10D584, kReminderTable = 0x10000041,
                                   kReminderToken = 0x095DA244;
    static constexpr std::uint32_t kNormal = 11, kDisabled = 18;

    explicit gmQuestDialogHandler(UIMessageHandlerBase* host);
    ~gmQuestDialogHandler() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    void RecvNotice_10000179(Entity*, std::uint64_t object, std::int32_t record) override;
    void RecvNotice_1000001D(Entity*, std::uint64_t object, std::int32_t record, NoticeObject* data) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_10000453() override;
    void RecvNotice_100002E8(std::int32_t) override { RefreshAcceptControls(m_record); }
    void RecvNotice_10000213(Entity*, std::int32_t kind) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_100001A0(std::uint64_t object) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnWatched(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnWatched(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void Open(InstanceID object, DID record);
    void OpenWithData(InstanceID object, DID record, const PropertyValue& data);
    void Close();
    void RefreshAcceptControls(DID record);
    void Answer(UIElementID button, UIElement* element);

    // The level of a quest object as the dialog shows it.
    static std::int32_t RecordLevel(const PropertyCollection& quest, WorldEntity* player);

    UIElement* GetPanel() const { return m_panel; }
    InstanceID GetObject() const { return m_object; }
    DID GetRecord() const { return m_record; }
    bool IsFromPlayer() const { return m_fromPlayer; }
    // The page shown (-1 for none).
    int GetShownPage() const;
    UIElement* GetRewardChooser() const { return m_rewardChooser; }
    const PropertyCollection& GetResponse() const { return m_response; }

private:
    void Watch(InstanceID object);
    void ShowRecord(DID record);
    bool OpenPage(DID record, const PropertyValue& data);
    bool TextPage(const PropertyValue& data, std::uint32_t kindToken);
    bool OfferPage(const PropertyValue& data, bool check);
    bool RecordPage(const PropertyValue& data);
    void SelectPage(int page, const PropertyValue& data);
    UIElement* AddReward(UIElementID id, bool flag, const PropertyCollection* quest);
    UIElement* Find(UIElementID id) const;
    void OnWatched(const PropertyValue& value);

    DistanceTriggerClient m_distanceWatch;
    UIElement* m_panel = nullptr;
    UIElement_Text* m_title = nullptr;
    UIElement* m_accept = nullptr;
    UIElement* m_requirements = nullptr;
    UIElement* m_share = nullptr;
    UIElement_ListBox* m_rewardList = nullptr;
    UIElement* m_rewardChooser = nullptr;
    PropertyCollection m_response;
    InstanceID m_object = kInvalidEntityInstanceID;
    DID m_record = InvalidDID;
    bool m_fromPlayer = false;
    // The data each shown page was given.
    PropertyValue m_pageData[7];
};
