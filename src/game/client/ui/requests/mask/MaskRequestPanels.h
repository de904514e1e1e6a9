// The request panels: a request to the game made of the chosen mask (a MaskChoicePanel) and the
// filter flags (a MaskFilterPanel), with the record it concerns in a RecordSlotDisplay and the
// reasons it cannot be sent on the request button, newest first. SingleRequestPanel
// (0x100001B0) sends the flags with 0x1C0 added (and 0xF0 when bit 0x1 or 0x800 is set);
// MultiRequestPanel (0x100001C6) also lists the player's records to choose from, selects all or
// none of the rows that match the filter, and unchecks (and reports) filter bits no selected
// row carries before it sends. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/ModeMenuContent.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/requests/finder/GameRecord.h"
#include "game/client/ui/requests/finder/RecordFinderPanel.h"
#include "game/client/ui/requests/shared/RequestElementHelpers.h"

class MaskChoicePanel;
class MaskFilterPanel;
class MultiSelectRecordList;
class RecordSlotDisplay;
class WorldEntity;

class MaskRequestPanelBase : public UIElement_Type14,
                             public ECM_Game02,
                             public ECM_Session,
                             public PropertyObserver,
                             public ECM_Physics,
                             public ECM_Game03,
                             public ECM_Game20,
                             public ECM_Game43 {
public:
    static constexpr UIElementID kSlotDisplay = 0x10002DE6, kChoicePanel = 0x10002E2D, kStatusPanel = 0x10002AEB;
    static constexpr PropertyID kWatched[3] = {0x10001011, 0x100042D7, 0x10003DCA};
    static constexpr StateID kChoiceOpen = 0x100002B7;
    static constexpr std::uint32_t kSentReason = 0x8130302, kNoChoiceReason = 0x599FAF2;
    static constexpr std::uint32_t kGroup2Reason = 0x483B165, kGroup3Reason = 0x4839FA2, kGroup1Reason = 0x4839005;
    static constexpr std::uint32_t kClickedMessage = 53, kFilterRefreshed = 0x10000015;

    MaskRequestPanelBase(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~MaskRequestPanelBase() override;

    void UpdateChildren() override;
    virtual void Refresh();
    virtual void UpdateButtonState();
    virtual void RefreshFilter();
    virtual void Attach();

    // The reason tokens, newest first, the request cannot be sent for (empty: it can).
    std::vector<std::uint32_t> ReasonTokens(StringInfo& general, bool& useGeneral) const;
    bool IsSent() const { return m_sent; }
    void SetSent(bool sent) { m_sent = sent; }

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000169() override { Refresh(); }
    void RecvNotice_10000077(std::int32_t) override { RefreshFilter(); }
    // The scripts tell a player's record: when it is the one the sent request waited for, the
    // request may be sent again.
    void RecvNotice_10000102(NoticeObject* record) override;
    void RecvNotice_10000072(Entity*, NoticeObject*) override { RefreshFilter(); }
    void RecvNotice_100000E0(Entity*) override
    {
        LogNoticeHeard("MaskRequestPanel", *this, "the player's records changed");
        RefreshFilter();
    }
    void RecvNotice_100001F9(Entity*, std::uint64_t) override { RefreshFilter(); }
    void RecvNotice_1000005A(Entity*, std::uint64_t) override { RefreshFilter(); }
    void RecvNotice_10000212(Entity*, std::uint64_t, NoticeObject*) override { RefreshFilter(); }
    void RecvNotice_100001A8(Entity*, std::uint64_t, std::int32_t) override { RefreshFilter(); }
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnValue(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnValue(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

protected:
    void CopyToStatusPanel();
    void Detach();

    MaskChoicePanel* m_choice = nullptr;
    MaskFilterPanel* m_filter = nullptr;
    RecordSlotDisplay* m_slot = nullptr;
    UIElement* m_button = nullptr;
    bool m_sent = false;
    InstanceID m_player = kInvalidEntityInstanceID;

private:
    bool m_globalSubscribed = false;
    bool m_recordSubscribed = false;
    void OnValue(const PropertyValue& value);
};

// The mode menu panel asks it to refresh once the panel opens.
class SingleRequestPanel : public MaskRequestPanelBase, public ModeMenuContent {
public:
    static constexpr std::uint32_t kClassId = 0x100001B0;
    static constexpr UIElementID kFilterPanel = 0x10002F49, kRequestButton = 0x10002AEC;

    using MaskRequestPanelBase::MaskRequestPanelBase;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    // The flags a request carries for the filter's checked flags.
    static std::uint32_t RequestFlags(std::uint32_t checked);
    void Submit();
    void RefreshContent() override { Refresh(); }
};

class MultiRequestPanel : public MaskRequestPanelBase, public ECM_Game45 {
public:
    static constexpr std::uint32_t kClassId = 0x100001C6;
    static constexpr UIElementID kFilterPanel = 0x10002F4A, kRequestButton = 0x10002F16, kRecordList = 0x10002EC4,
                                 kNoticeText = 0x10002F0A, kSearchEntry = 0x10002F6F, kSelectAll = 0x10002F14,
                                 kSelectNone = 0x10002F15;
    static constexpr PropertyID kRowFlags = 0x100041BA, kGroupRecords = 0x10005CC2;
    static constexpr std::uint32_t kNothingSelectedReason = 0xB714482;
    static constexpr std::uint32_t kReportText = 0xF73C197, kReportGroup1 = 0x9439C75, kReportGroup2 = 0x943BD15,
                                   kReportGroup3 = 0x94393D2, kReportRecordChanged = 0x29B5124,
                                   kReportNotice = 0x61146B7;

    using MaskRequestPanelBase::MaskRequestPanelBase;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void UpdateButtonState() override;
    void Attach() override;
    void RecvNotice_10000440(Entity* source, NoticeRecordList* records) override;

    void PopulateRecords(const std::vector<GameRecord>& records);
    void ApplyFilter();
    void SetMatchingRowsState(StateID state);
    void DeselectNonMatchingRows();
    std::vector<std::uint32_t> GetSelectedRecords() const;
    void UpdateSlotDisplay();
    // The filter bits the submit unchecked (0 when none), then the request when the script takes it.
    std::uint32_t Submit();
    static bool RowMatchesMask(const UIElement* row, std::uint32_t mask);
    PanelSettingsRecord& Settings() { return m_settings; }
    MultiSelectRecordList* GetRecordList() const { return m_list; }

private:
    std::vector<UIElement*> LabelledRows() const;

    MultiSelectRecordList* m_list = nullptr;
    UIElement* m_notice = nullptr;
    PanelSettingsRecord m_settings;
};
