/*
 * Shows the effects of either the local player or one bound entity as icon entries spread over two
 * sub-lists. Property changes choose the source, and a refresh then clears everything and reads
 * the effects again, while the player's notices add, replace or remove single entries. m_entries
 * finds an entry by effect id, and m_pulse holds the icons that are pulsing; both point to
 * elements inside the sub-lists, so they must be emptied or corrected before the elements go. A
 * single scheduled trigger drops expired entries and starts the pulse of those about to end.
 */
#include "game/client/ui/blocks/entity/effects/EffectIconList.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/records/plain/ScriptEffectRecord.h"
#include "shell/client/TriggerScheduler.h"

namespace {

constexpr std::uint32_t kSaveVisibilityFlag = 0x40, kRestFlag = 0x2000000;
constexpr std::uint32_t kPlayerEffectNotices[] = {ECM_Game02::kId_10000180, ECM_Game02::kId_10000206,
                                                  ECM_Game02::kId_10000097};

bool RefusesEveryDrop(const void*, const UIElement&)
{
    return false;
}

float FloatOf(const UIElement* element, PropertyID id, float fallback)
{
    float value = fallback;
    // The fallback is returned explicitly when the read fails, whatever the call may have left in
    // value.
    return element->GetFloatProperty(id, value) ? value : fallback;
}

bool BoolOf(const UIElement* element, PropertyID id)
{
    bool value = false;
    return element->GetBoolProperty(id, value) && value;
}

bool PlayerBool(WorldEntity* player, PropertyID id)
{
    bool value = false;
    return player != nullptr && EntityProperties::InqBoolWithClassFallback(player, id, value) && value;
}

// The list's one pending expiry: it belongs to the list, so Clear and destruction cancel it.
class EffectExpiryTrigger final : public TriggerHandler {
public:
    explicit EffectExpiryTrigger(EffectIconList* list) : m_list(list) {}
    void Fire(double) override { m_list->DropExpired(); }
    const void* GetOwner() const override { return m_list; }

private:
    EffectIconList* m_list;
};

} // namespace

EffectIconList::EffectIconList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    // Pulsing icons swing between 0.4 and 0.8, two and a half times a second.
    m_pulseWave.Set(Waveform::Sine, 0.6f, 0.2f, 0.0f, 2.5f);
    SetDropPredicate(&RefusesEveryDrop);
    // The one notice of the family that carries nothing but a flag: a scene that held the game
    // view has ended, and whatever the list shows may have changed under it.
    ECM_Game15::Subscribe(ECM_Game15::kId_10000108, this);
}

EffectIconList::~EffectIconList()
{
    // Notices end first, so none can start a refresh during the teardown. Clear must run while the
    // sub-list pointers are still set, since it empties the lists through them.
    DetachAll();
    DetachFromPlayer();
    Clear();
    m_listA = m_listB = nullptr;
    m_pulseWave.ReleaseKeyframes();
}

void EffectIconList::ApplyProperty(const PropertyValue& value)
{
    UIElement_ListBox::ApplyProperty(value);
    const PropertyID id = value.GetPropertyID();
    if (id == kShowOwn) {
        bool on = false;
        if (!value.GetBool(on)) return;
        m_showOwn = on;
        if (on) {
            // Own effects and a bound entity exclude each other. A leftover m_boundEntity would be
            // written on the icons as their owner and would decide the owner kind, so it is reset
            // before the player is attached.
            HearBoundEntity(false);
            m_boundEntity = kInvalidEntityInstanceID;
            SetInstanceIDProperty(kBoundEntity, kInvalidEntityInstanceID);
            if (WorldEntity* player = GetLocalPlayerEntity())
                AttachToPlayer(player);
            else
                ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
        } else {
            DetachFromPlayer();
            ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
        }
        return;
    }
    if (id == kBoundEntity) {
        std::uint64_t entity = kInvalidEntityInstanceID;
        if (!value.GetInstanceID(entity)) return;
        m_boundEntity = entity;
        // Binding to the invalid id means showing nothing: the list is emptied and stops hearing
        // entity changes.
        if (entity == kInvalidEntityInstanceID) {
            HearBoundEntity(false);
            Clear();
            return;
        }
        // Binding a real entity ends own mode. m_showOwn is cleared before the refresh below,
        // because ShownEntity would otherwise still answer with the player.
        if (m_showOwn) {
            m_showOwn = false;
            DetachFromPlayer();
            SetBoolProperty(kShowOwn, false);
        }
        HearBoundEntity(true);
        Refresh();
    }
}

// The family's per-entity change notice: it names the entity whose state changed, which is how a
// bound entity other than the local player (whose own notices come from its source) is heard.
void EffectIconList::HearBoundEntity(bool on)
{
    // The subscription is not tied to one entity, so moving from one bound entity to another keeps
    // it, and repeated calls do not subscribe twice.
    if (on == m_hearsBoundEntity) return;
    m_hearsBoundEntity = on;
    if (on)
        ECM_Game15::Subscribe(ECM_Game15::kId_1000011B, this);
    else
        ECM_Game15::Unsubscribe(ECM_Game15::kId_1000011B, this);
}

void EffectIconList::RecvNotice_1000011B(std::uint64_t entity)
{
    // With nothing bound, m_boundEntity holds the invalid id too, so such a notice would match it
    // and cause a needless refresh.
    if (entity != kInvalidEntityInstanceID) OnEffectsChangedNotice(entity);
}

void EffectIconList::RecvNotice_10000108(bool ended)
{
    OnGeneralChangeNotice(ended);
}

void EffectIconList::AttachToPlayer(WorldEntity* player)
{
    if (player == nullptr) return;
    // Attaching the same player again only refreshes; the listener and the three source
    // subscriptions are added once per player.
    if (m_listenedPlayer != player) {
        DetachFromPlayer();
        EntityProperties::AddListener(player, kPulseHold, this, false);
        Entity* source = AsNoticeEntity(player);
        for (std::uint32_t id : kPlayerEffectNotices) ECM_Game02::SubscribeToSource(source, id, this);
        m_listenedPlayer = player;
    }
    Refresh();
}

void EffectIconList::DetachFromPlayer()
{
    // Only a player that is still the local one still holds the listener.
    if (m_listenedPlayer != nullptr && m_listenedPlayer == GetLocalPlayerEntity()) {
        EntityProperties::RemoveListener(m_listenedPlayer, kPulseHold, this);
        Entity* source = AsNoticeEntity(m_listenedPlayer);
        for (std::uint32_t id : kPlayerEffectNotices) ECM_Game02::UnsubscribeFromSource(source, id, this);
    }
    m_listenedPlayer = nullptr;
}

void EffectIconList::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        // The wait ends only when a player is found; a login notice without one leaves the
        // subscription in place.
        ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
        if (m_showOwn) AttachToPlayer(player);
        else Refresh();
    }
}

bool EffectIconList::HidesForeignEffects()
{
    return PlayerBool(GetLocalPlayerEntity(), kHideForeign);
}

UIElement_ListBox* EffectIconList::CreateSubList()
{
    UIElement* made = GetEffectListServices().MakeLayoutElement(kLayoutKey, kSubListElement);
    if (made == nullptr) return nullptr;
    std::int32_t setting = 0;
    if (GetIntProperty(kSubListSetting, setting) && setting > 0) made->SetIntProperty(kSubListTarget, setting);
    made->SetFlags1(kMadeFlag, true);
    // The layout may yield an element of another class. It has no parent yet, so it is deleted
    // here and the caller gets null.
    if (made->IsA(UIElement_ListBox::kClassNumber) == nullptr) {
        delete made;
        return nullptr;
    }
    return static_cast<UIElement_ListBox*>(made->IsA(UIElement_ListBox::kClassNumber));
}

InstanceID EffectIconList::ShownEntity() const
{
    if (m_showOwn) {
        InstanceID player = kInvalidEntityInstanceID;
        GetLocalPlayerID(player);
        return player;
    }
    return m_boundEntity;
}

bool EffectIconList::BoundOwnerKind() const
{
    // In own mode nothing is bound, so the answer is false; the same holds for a bound entity that
    // is not live.
    if (m_boundEntity == kInvalidEntityInstanceID || GetLiveEntityByInstanceID(m_boundEntity) == nullptr) return false;
    return GetEffectListServices().IsOwnerKind(m_boundEntity);
}

void EffectIconList::Clear()
{
    if (TriggerScheduler* scheduler = TriggerScheduler::Get()) scheduler->CancelAll(this);
    // The icons belong to entries that the lists are about to clear, so each is set back to 1.0
    // and let go before that happens.
    while (!m_pulse.empty()) {
        m_pulse.back()->SetFloatProperty(kPulseValue, 1.0f);
        m_pulse.pop_back();
    }
    RemoveUpdateRequest(kFrameRequest);
    if (m_listA != nullptr) m_listA->ClearItems();
    if (m_listB != nullptr) m_listB->ClearItems();
    m_entries.clear();
}

void EffectIconList::Refresh()
{
    // Clearing comes before the player check, so without a local player the list ends up empty
    // instead of showing old entries.
    Clear();
    if (GetLocalPlayerEntity() == nullptr) return;
    for (UIElement_ListBox** list : {&m_listA, &m_listB})
        if (*list == nullptr) {
            *list = CreateSubList();
            // Parented, not only linked: an element without a parent is never drawn.
            if (*list != nullptr) (*list)->SetParent(this);
        }
    std::vector<EffectRecord> records;
    const InstanceID shown = ShownEntity();
    if (shown != kInvalidEntityInstanceID) GetEffectListServices().FillEffects(shown, records);
    const bool hide = HidesForeignEffects();
    const bool kind = BoundOwnerKind();
    // This must be set before the loop, since Insert compares each record's marker with it. If two
    // records share an effect id, the first one shown wins.
    m_ownerKind = kind;
    for (const EffectRecord& record : records)
        if (record.IsValid() && m_entries.count(record.effectId) == 0) AddEffect(record, hide, kind);
    if (shown != kInvalidEntityInstanceID)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EffectIconList 0x%08X: read %zu effects of 0x%016llX\n",
                         static_cast<unsigned>(GetElementID()), records.size(), static_cast<unsigned long long>(shown));
    ScheduleExpiry();
}

UIElement* EffectIconList::MakeEntry()
{
    UIElement* entry = GetEffectListServices().MakeLayoutElement(kLayoutKey, kEntryElement);
    if (entry == nullptr) return nullptr;
    // Entries are square, 20 on a side unless the layout gives a size.
    std::int32_t size = 20;
    if (!GetIntProperty(kEntrySize, size)) size = 20;
    entry->SetSize(size, size);
    entry->SetFlags1(kMadeFlag, true);
    return entry;
}

bool EffectIconList::AcceptsEffect(const EffectRecord& record)
{
    // The filters widen each other: with both on, a record passes if its flag is set or the local
    // player cast it. With only filter A on, an effect cast by the player but without the flag is
    // refused. With both off everything passes.
    if (!m_filterA && !m_filterB) return true;
    if (m_filterA && record.flag) return true;
    if (!m_filterB) return false;
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    return player != kInvalidEntityInstanceID && record.caster == player;
}

void EffectIconList::AddEffect(const EffectRecord& record, bool, bool)
{
    // Placement follows the owner kind of the last refresh; the two arguments are for subclasses.
    if (m_entries.count(record.effectId) != 0 || !AcceptsEffect(record)) return;
    UIElement* entry = MakeEntry();
    if (entry == nullptr) return;
    // A start or duration of -1 marks a record without a time, and both ends then stay kUntimed.
    // Otherwise a start of 100 and a duration of 30 give an end of 130.
    float start = kUntimed, end = kUntimed;
    if (record.start != -1.0 && record.duration != -1.0) {
        start = static_cast<float>(record.start);
        end = static_cast<float>(record.start + record.duration);
    }
    if (UIElement* icon = entry->FindDescendant(kIconChild)) {
        icon->SetImageSource(record.iconDataId, 2);
        icon->SetFlags2(kF2Tooltip, true);
        icon->SetFlags1(kSaveVisibilityFlag, false);
        icon->SetFlags1(kRestFlag, true);
        icon->SetDataIDProperty(kIconEffect, DataID{record.effectDataId});
        icon->SetIntProperty(kIconEffectId, record.effectId);
        // Tells the icon whose effect it shows: the bound entity, or the local player when nothing
        // is bound.
        InstanceID owner = m_boundEntity;
        if (owner == kInvalidEntityInstanceID) GetLocalPlayerID(owner);
        icon->SetInstanceIDProperty(kIconEntity, owner);
    }
    if (UIElement* timer = entry->FindDescendant(kTimerChild)) {
        if (record.timer != nullptr)
            record.timer->ShowRemaining(*timer);
        else
            timer->SetVisible(false);
    }
    entry->SetIntProperty(kEffectId, record.effectId);
    entry->SetFloatProperty(kStart, start);
    entry->SetFloatProperty(kEnd, end);
    // Pinned entries exist in own mode only. The property has to be set before Insert, which reads
    // it to choose the sub-list and the place.
    if (m_showOwn && GetEffectListServices().IsPinnedEffect(record.effectDataId)) entry->SetBoolProperty(kPinned, true);
    Insert(entry, record);
    // Insert reports no result, so a missing parent is the sign that no list took the entry.
    // Nothing else owns it then, and m_entries must not learn of it.
    if (entry->GetParent() == nullptr) {
        delete entry;
        return;
    }
    m_entries[record.effectId] = entry;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EffectIconList: effect %d shown, %zu entries\n", record.effectId,
                     m_entries.size());
    ScheduleExpiry();
}

void EffectIconList::Insert(UIElement* entry, const EffectRecord& record)
{
    const bool pinned = BoolOf(entry, kPinned);
    // Only a pinned entry whose marker equals the owner kind goes to list B. In own mode the owner
    // kind is false, so that means a pinned entry with a false marker.
    UIElement_ListBox* target = pinned && record.marker == m_ownerKind ? m_listB : m_listA;
    if (target == nullptr) return;
    const float start = FloatOf(entry, kStart, kNoTime);
    const std::int32_t count = target->GetItemCount();
    std::int32_t index = 0;
    // An untimed entry that is not pinned goes to the front. For others the scan runs from the
    // back and stops behind the first item with a later start: with starts 90, 50 and 20, a new 60
    // lands at index 1. If no item stops it, the index stays 0. A pinned entry also stops behind
    // untimed items that are not pinned.
    if (!(start == kUntimed && !pinned)) {
        for (std::int32_t i = count - 1; i >= 0; --i) {
            const UIElement* item = target->GetItem(i);
            std::int32_t itemId = 0;
            if (item == nullptr || !item->GetIntProperty(kEffectId, itemId)) continue;
            if (itemId == record.effectId) {
                index = 0;
                break;
            }
            const float value = FloatOf(item, kStart, kNoTime);
            const bool stops = pinned ? (value == kUntimed && !BoolOf(item, kPinned)) || value > start : value > start;
            if (stops) {
                index = i + 1;
                break;
            }
        }
    }
    if (index < 0 || index > count) return;
    target->InsertItemAt(entry, index);
}

void EffectIconList::StartPulse(UIElement* entry)
{
    UIElement* icon = entry->FindDescendant(kIconChild);
    // ScheduleExpiry calls this on every pass, so an icon that already pulses must not be listed
    // twice.
    if (icon == nullptr || std::find(m_pulse.begin(), m_pulse.end(), icon) != m_pulse.end()) return;
    // Frame updates are requested with the first pulsing icon and given back by StopPulse or Clear
    // with the last.
    if (m_pulse.empty()) AddUpdateRequest(kFrameRequest);
    m_pulse.push_back(icon);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EffectIconList: an icon pulses, %zu pulsing\n", m_pulse.size());
}

void EffectIconList::StopPulse(UIElement* entry)
{
    UIElement* icon = entry->FindDescendant(kIconChild);
    if (icon == nullptr) return;
    const auto at = std::find(m_pulse.begin(), m_pulse.end(), icon);
    if (at == m_pulse.end()) return;
    *at = m_pulse.back();
    // The last icon has taken the freed place, so dropping the tail loses nothing; the order is
    // free because all icons get the same value.
    m_pulse.pop_back();
    icon->SetFloatProperty(kPulseValue, 1.0f);
    if (m_pulse.empty()) RemoveUpdateRequest(kFrameRequest);
}

void EffectIconList::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement_ListBox::OnUpdateRequest(kind, argument);
    if (kind != kFrameRequest || m_pulse.empty()) return;
    // The wave is read once for all icons, which keeps them pulsing in step.
    const float value = m_pulseWave.ValueAt(GetCurrentTimeSeconds());
    for (UIElement* icon : m_pulse) icon->SetFloatProperty(kPulseValue, value);
}

// Starts the pulses that are due and sets the trigger for the moment the next timed entry enters
// the pulse window, not for its end. If the window were 10 seconds, an entry ending at 130 would,
// at time 100, have 30 left and set the trigger for 120.
void EffectIconList::ScheduleExpiry()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    const bool hold = PlayerBool(player, kPulseHold);
    const double now = GetCurrentTimeSeconds();
    double earliest = kUntimed;
    for (UIElement_ListBox* list : {m_listA, m_listB}) {
        if (list == nullptr) continue;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
            UIElement* entry = list->GetItem(i);
            if (entry == nullptr) continue;
            // For pinned entries the player's kPulseHold property decides the pulse, not the time
            // left, and they add nothing to the trigger time.
            if (m_showOwn && BoolOf(entry, kPinned)) {
                if (hold)
                    StopPulse(entry);
                else
                    StartPulse(entry);
                continue;
            }
            const float end = FloatOf(entry, kEnd, kNoTime);
            if (end == kNoTime) continue;
            const double left = double{end} - now;
            if (left < kPulseWindow)
                StartPulse(entry);
            else if (end != kUntimed)
                earliest = std::min(earliest, left - kPulseWindow);
        }
    }
    // kUntimed doubles as the sign that no entry set a time. A trigger from an earlier call stays
    // in place then, and DropExpired checks the end times afresh when it fires.
    if (earliest == double{kUntimed}) return;
    TriggerScheduler* scheduler = TriggerScheduler::Get();
    if (scheduler == nullptr) return;
    // The old trigger is cancelled before the new one is added, so one at most is pending however
    // often this runs.
    scheduler->CancelAll(this);
    auto* trigger = new EffectExpiryTrigger(this);
    scheduler->Add(now + earliest, trigger);
    trigger->Release();
}

void EffectIconList::DropExpired()
{
    const double now = GetCurrentTimeSeconds();
    // The ids are collected first because RemoveEffect erases from m_entries, which would
    // invalidate the loop's iterator. An entry whose end equals the present moment counts as
    // expired.
    std::vector<std::int32_t> expired;
    for (const auto& [id, entry] : m_entries) {
        const float end = FloatOf(entry, kEnd, kNoTime);
        if (end != kNoTime && end != kUntimed && double{end} <= now) expired.push_back(id);
    }
    for (std::int32_t id : expired) RemoveEffect(id);
    ScheduleExpiry();
}

void EffectIconList::RemoveEffect(std::int32_t effectId)
{
    const auto at = m_entries.find(effectId);
    if (at == m_entries.end()) return;
    // The pointer is copied out since erasing makes the iterator unusable. The pulse must stop
    // before the entry is destroyed, because m_pulse would otherwise keep a pointer to its icon.
    UIElement* entry = at->second;
    StopPulse(entry);
    m_entries.erase(at);
    for (UIElement_ListBox* list : {m_listA, m_listB})
        if (list != nullptr && list->IndexOfItem(entry) >= 0) {
            list->RemoveAndDestroyItem(entry);
            break;
        }
    ScheduleExpiry();
}

UIElement* EffectIconList::FindEntry(std::int32_t effectId) const
{
    const auto at = m_entries.find(effectId);
    return at != m_entries.end() ? at->second : nullptr;
}

void EffectIconList::SetFilterA(bool on)
{
    // Refused records are not kept anywhere, so a changed filter needs the effects read again.
    m_filterA = on;
    Refresh();
}

void EffectIconList::SetFilterB(bool on)
{
    m_filterB = on;
    Refresh();
}

void EffectIconList::OnEffectsChangedNotice(InstanceID entity)
{
    // In own mode m_boundEntity is invalid, so notices about other entities cause no refresh
    // there.
    if (entity == m_boundEntity) Refresh();
}

void EffectIconList::OnGeneralChangeNotice(bool flag)
{
    if (!flag) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EffectIconList 0x%08X: a scene that held the game view ended; reading the effects again\n",
                     static_cast<unsigned>(GetElementID()));
    Refresh();
}

void EffectIconList::OnEffectRemovedNotice(std::int32_t effectId)
{
    RemoveEffect(effectId);
}

void EffectIconList::OnEffectAddedNotice(const EffectRecord& record, bool flag, bool changed)
{
    if (!flag) return;
    // The owner kind decides the sub-list, so a change means that entries already shown must be
    // placed again. This refresh may add the new effect itself; AddEffect then finds its id in
    // m_entries and returns.
    if (BoundOwnerKind() != m_ownerKind) Refresh();
    // AddEffect ignores an id it already shows, so a changed effect has to be removed first, or
    // its old icon and times would remain.
    if (changed) RemoveEffect(record.effectId);
    AddEffect(record, HidesForeignEffects(), flag);
}

EffectRecord EffectIconList::FromNoticeRecord(const ScriptEffectRecord& record)
{
    EffectRecord effect;
    effect.effectId = static_cast<std::int32_t>(record.id);
    effect.effectDataId = DID(record.second);
    effect.iconDataId = DID(record.icon);
    // An effect that lasts no time has none to run out: it shows untimed.
    if (record.duration > 0.0) {
        effect.start = record.startTime;
        effect.duration = record.duration;
    }
    return effect;
}

void EffectIconList::RecvNotice_10000180(Entity*, NoticeObject* record)
{
    if (record == nullptr) return;
    const auto& given = *static_cast<const ScriptEffectRecord*>(record);
    OnEffectAddedNotice(FromNoticeRecord(given), given.valid, false);
}

void EffectIconList::RecvNotice_10000097(Entity*, NoticeObject* record)
{
    if (record == nullptr) return;
    const auto& given = *static_cast<const ScriptEffectRecord*>(record);
    // Differs from the notice for a new effect only in the last argument, which makes an entry
    // with the same id be replaced.
    OnEffectAddedNotice(FromNoticeRecord(given), given.valid, true);
}

void EffectIconList::RecvNotice_10000206(Entity*, NoticeObject* record)
{
    // Only the record's id is used here, and an id without an entry is ignored by RemoveEffect.
    if (record != nullptr) OnEffectRemovedNotice(static_cast<std::int32_t>(static_cast<const ScriptEffectRecord*>(record)->id));
}
