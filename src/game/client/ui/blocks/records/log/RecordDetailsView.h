// RecordDetailsView (0x10000074): one game record as a vertical list of generated entries: its
// title, its description or its steps (each with the icon its state selects), a rewards header
// with a progress counter for the required count, the record's reward item and its two lists of
// item rewards (built by the installed RecordRewardBuilders), and a repeat marker shown while the local
// player's progress value of the record is above 1. Setting the DataID property 0x10000D18
// chooses the record (the same record again rebuilds the list); a record log panel hands the view
// its record store, without which no description or steps are shown. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/records/log/RecordScriptServices.h"

class RecordStore;
class UIElement_ListBox;

class RecordDetailsView : public UIElement,
                          public ECM_Game11,
                          public ECM_Session,
                          public ECM_Physics,
                          public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000074;
    static constexpr PropertyID kSelection = 0x10000D18;
    static constexpr UIElementID kEntryList = 0x100024DE, kRepeatMarker = 0x10002366;
    static constexpr std::uint32_t kLayoutKey = 0x1000003F;
    static constexpr UIElementID kTitleEntry = 0x10000012, kRewardsHeader = 0x100024C9, kCounterEntry = 0x100011FA;
    static constexpr PropertyID kRecordName = 0x10001428, kRepeatable = 0x10000C74, kProgressKind = 0x10003C5D;
    // The record's reward item and the entries its rewards are built from (layout kLayoutKey).
    static constexpr PropertyID kRewardItem = 0x10000821;
    static constexpr UIElementID kItemEntry = 0x10001067, kItemRewardsEntry = 0x10003B47;
    // Shown when the reward description's first flag is set.
    static constexpr UIElementID kFixedRewardEntry = 0x1000338A;
    static constexpr std::uint32_t kStateComplete = 0x30000000;

    RecordDetailsView(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordDetailsView() override;

    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;

    bool Attach();
    void ShowRecord(DID record);
    // A notice about a record: the shown one is shown again; a notice that names no record
    // (the invalid DataID) counts for every record when anyRecord is set.
    void OnRecordNotice(DID record, bool anyRecord = false);

    // The step rows of the record: its description, else one row per step; none without a row
    // in the record store.
    std::vector<RecordStepRow> CollectSteps(DID record) const;

    void SetRecordStore(const RecordStore* store) { m_recordStore = store; }
    DID GetSelection() const;
    UIElement_ListBox* GetEntryList() const { return m_entryList; }
    PropertyID GetWatchedPropertyId() const { return m_watchedPropertyId; }
    std::uint32_t GetProgressKind() const { return m_progressKind; }

    // The player's record notices: one record changed; a record's listing changed.
    void RecvNotice_10000116(Entity*, std::int32_t record) override
    {
        LogNoticeHeard("RecordDetailsView", *this, "the player's record notice");
        OnRecordNotice(static_cast<DID>(record));
    }
    void RecvNotice_1000019F(Entity*, std::int32_t record, std::int32_t) override
    {
        OnRecordNotice(static_cast<DID>(record), true);
    }
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

private:
    void AddTitle(DID record, const PropertyCollection& properties);
    void AddSteps(DID record, const PropertyCollection& properties);
    void AddRewards(DID record, const PropertyCollection& properties);
    void AddCounter(std::uint32_t requiredCount);
    void Watch(PropertyID id);
    void RefreshRepeatMarker();
    void ShowAgainFor(const PropertyValue& value);
    void SubscribeRecordNotices(WorldEntity* player, bool on);

    UIElement_ListBox* m_entryList = nullptr;
    const RecordStore* m_recordStore = nullptr;
    PropertyID m_watchedPropertyId = 0;
    std::uint32_t m_progressKind = 0;
    // By id, so a player that went without its removal notice is never touched.
    InstanceID m_playerId = kInvalidEntityInstanceID;
};
