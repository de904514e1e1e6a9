// EffectIconList (0x1000021D): the effects on one entity (the local player with 0x10000E15, else
// the entity 0x100011C3 names) as icon entries in two lists of its own: pinned effects of the
// owner kind in the second, the rest in the first, each ordered by start time with untimed ones in
// front. Entries pulse in their last 15 seconds; one trigger on the scheduler falls due when the
// next timed entry enters them, and drops what has expired. Two filters (SetFilterA, SetFilterB)
// narrow the list to flagged effects or to those the local player cast. The effect records come
// through EffectListServices; the game's effect notices reach the On... operations. Drops onto
// the list are refused. Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/entity/effects/EffectListServices.h"

class WorldEntity;
struct ScriptEffectRecord;

class EffectIconList : public UIElement_ListBox,
                       public PropertyObserver,
                       public ECM_Session,
                       public ECM_Game02,
                       public ECM_Game15 {
public:
    static constexpr std::uint32_t kClassId = 0x1000021D;
    static constexpr std::uint32_t kLayoutKey = 0x10000018;
    static constexpr UIElementID kSubListElement = 0x10001DEF, kEntryElement = 0x10000360;
    static constexpr UIElementID kIconChild = 0x10000361, kTimerChild = 0x10001B86;
    static constexpr PropertyID kShowOwn = 0x10000E15, kBoundEntity = 0x100011C3;
    static constexpr PropertyID kSubListSetting = 0x10002B4C, kSubListTarget = 514, kEntrySize = 0x10005D1E;
    static constexpr PropertyID kEffectId = 0x10000F1F, kStart = 0x10002B4A, kEnd = 0x10000C2B;
    static constexpr PropertyID kPinned = 0x1000167C, kPinnedData = 0x10001679;
    static constexpr PropertyID kIconEffect = 0x10000421, kIconEffectId = 0x100011C0, kIconEntity = 0x100010EE;
    static constexpr PropertyID kHideForeign = 0x100029D5, kPulseHold = 0x10000C6E;
    static constexpr PropertyID kPulseValue = 192;
    static constexpr std::uint32_t kMadeFlag = 0x8000000, kFrameRequest = 7;
    static constexpr float kUntimed = FLT_MAX, kNoTime = FLT_MIN;
    static constexpr double kPulseWindow = 15.0;

    EffectIconList(LayoutDesc* layout, const ElementDesc& desc);
    ~EffectIconList() override;

    void ApplyProperty(const PropertyValue& value) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void RecvNotice_LoginFinished() override;
    void OnPropertyAdded(void*, const PropertyValue&) override { ScheduleExpiry(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { ScheduleExpiry(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { ScheduleExpiry(); }

    virtual bool HidesForeignEffects();
    virtual UIElement_ListBox* CreateSubList();
    virtual void AddEffect(const EffectRecord& record, bool hide, bool ownerKind);
    virtual bool AcceptsEffect(const EffectRecord& record);

    void Refresh();
    void Clear();
    void ScheduleExpiry();
    void RemoveEffect(std::int32_t effectId);
    void SetFilterA(bool on);
    void SetFilterB(bool on);
    // The pulse the entries in their last seconds follow (a sine by default).
    void SetPulseWave(const Waveform& wave) { m_pulseWave = wave; }
    const Waveform& GetPulseWave() const { return m_pulseWave; }

    // The game's notices about the shown entity's effects.
    void OnEffectsChangedNotice(InstanceID entity);
    void OnGeneralChangeNotice(bool flag);
    void OnEffectRemovedNotice(std::int32_t effectId);
    void OnEffectAddedNotice(const EffectRecord& record, bool flag, bool changed);
    // The shown player's effect notices (added, removed, changed), each with the effect's record.
    void RecvNotice_10000180(Entity* source, NoticeObject* record) override;
    void RecvNotice_10000206(Entity* source, NoticeObject* record) override;
    void RecvNotice_10000097(Entity* source, NoticeObject* record) override;
    // A bound entity's effects changed (the notice names the entity), or a scene that held the
    // game view ended (flag set): the list reads its effects again.
    void RecvNotice_1000011B(std::uint64_t entity) override;
    void RecvNotice_10000108(bool ended) override;
    void HearBoundEntity(bool on);
    // The list's view of a record the game's effect notices carry: no time unless it lasts.
    static EffectRecord FromNoticeRecord(const ScriptEffectRecord& record);
    // The trigger's callback: drops expired entries, then schedules again.
    void DropExpired();

    UIElement_ListBox* GetListA() const { return m_listA; }
    UIElement_ListBox* GetListB() const { return m_listB; }
    UIElement* FindEntry(std::int32_t effectId) const;
    std::size_t GetEntryCount() const { return m_entries.size(); }
    const std::vector<UIElement*>& GetPulseElements() const { return m_pulse; }
    InstanceID GetBoundEntity() const { return m_boundEntity; }
    bool GetShowOwnEffects() const { return m_showOwn; }

private:
    UIElement* MakeEntry();
    void Insert(UIElement* entry, const EffectRecord& record);
    void StartPulse(UIElement* entry);
    void StopPulse(UIElement* entry);
    void AttachToPlayer(WorldEntity* player);
    void DetachFromPlayer();
    bool BoundOwnerKind() const;
    InstanceID ShownEntity() const;

    InstanceID m_boundEntity = kInvalidEntityInstanceID;
    std::unordered_map<std::int32_t, UIElement*> m_entries;
    std::vector<UIElement*> m_pulse;
    Waveform m_pulseWave;
    UIElement_ListBox* m_listA = nullptr;
    UIElement_ListBox* m_listB = nullptr;
    bool m_showOwn = false;
    // Whether the bound entity's effect-change notice is subscribed.
    bool m_hearsBoundEntity = false;
    bool m_filterA = false;
    bool m_filterB = false;
    bool m_ownerKind = false;
    WorldEntity* m_listenedPlayer = nullptr;
};
