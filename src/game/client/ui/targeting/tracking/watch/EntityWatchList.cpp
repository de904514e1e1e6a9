/*
 * Shows a row for each watched entity it has room for, using a fixed pool of frames made from the
 * layout. CreateFramePool fills the pool; AddEntry moves a frame from it into the list box and the
 * id map, and RemoveEntry and ResetEntries move frames back. Notices from the local player add or
 * remove single ids, or hand SyncEntries a whole set to match. The list is visible while the
 * player's switch property is true and there is at least one entry, which UpdateVisibility works
 * out after changes.
 */
#include "game/client/ui/targeting/tracking/watch/EntityWatchList.h"

#include <algorithm>
#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/targeting/tracking/TrackingScripts.h"
// The list makes its frames from the layout; a frame, when it goes, asks its list to forget it.
#include "game/client/ui/targeting/tracking/watch/EntityWatchFrame.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

EntityWatchList::EntityWatchList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game03::Subscribe(ECM_Game03::kId_100002FC, this);
    ECM_Game03::Subscribe(ECM_Game03::kId_100002FD, this);
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) SubscribePlayer(player);
    SetMouseEnabled(false);
    SetVisible(false);
    DestroyFrames();
}

EntityWatchList::~EntityWatchList()
{
    DestroyFrames();
    // Listeners are removed if the current player is still the one subscribed to; m_player is
    // compared but not dereferenced, as its entity may be gone.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && player == m_player)
        EntityProperties::RemoveAllListeners(player, &m_properties);
    DetachAll();
}

void EntityWatchList::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribePlayer(player);
}

void EntityWatchList::SubscribePlayer(WorldEntity* player)
{
    // The test against m_player makes a repeated login notice harmless: without it the same player
    // would be subscribed to twice.
    if (player == nullptr || player == m_player) return;
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    for (const std::uint32_t id : {ECM_Game03::kId_100002F6, ECM_Game03::kId_100002F7, ECM_Game03::kId_100000E0})
        ECM_Game03::SubscribeToSource(source, id, this);
    ECM_Game12::SubscribeToSource(source, ECM_Game12::kId_100001B3, this);
    EntityProperties::AddListener(player, kShownProperty, &m_properties, false);
    m_player = player;
}

void EntityWatchList::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    CreateFramePool();
}

void EntityWatchList::CreateFramePool()
{
    UIElement_ListBox* list = AsListBox(FindChildByEnumProperty(*this, kListChildId));
    m_listId = list != nullptr ? list->GetElementID() : 0;
    if (list != nullptr) list->SetMouseEnabled(false);
    std::uint32_t layoutKey = 0;
    DataID layout;
    // The layout may be given as a data id or as an enum value; the data id is tried first. With
    // neither, the key is 0 and no frames are made.
    if (GetDataIDProperty(kFrameLayout, layout))
        layoutKey = layout.did;
    else if (!GetEnumProperty(kFrameLayout, layoutKey))
        layoutKey = 0;
    UIElementManager* manager = GetUIElementManager();
    if (layoutKey == 0 || manager == nullptr) return;
    m_capacity = GetTrackingScripts().WatchCapacity();
    for (std::uint32_t i = 0; i < m_capacity; ++i) {
        UIElement* made = manager->CreateElementFromMappedLayout(nullptr, layoutKey, kFrameElement);
        auto* frame = AsClass<EntityWatchFrame>(made, EntityWatchFrame::kClassId);
        if (frame == nullptr) {
            // An element of the wrong class is thrown away and its place is not refilled. With a
            // capacity of 5 and one such element, the pool holds four frames, which is why
            // AddEntry tests the pool as well as the capacity.
            if (made != nullptr) made->DestroyLater();
            continue;
        }
        frame->SetVisible(false);
        // Lets the frame's destructor call ForgetFrame, so that neither the pool nor the map keeps
        // a dead pointer.
        frame->SetOwner(this);
        m_pool.push_back(frame);
    }
}

UIElement_ListBox* EntityWatchList::ListChild() const
{
    return m_listId != 0 ? AsListBox(FindDescendant(m_listId)) : nullptr;
}

void EntityWatchList::ForgetFrame(EntityWatchFrame* frame)
{
    m_pool.erase(std::remove(m_pool.begin(), m_pool.end(), frame), m_pool.end());
    // The ids are gathered first and removed afterwards, so the map is not changed while it is
    // being walked.
    std::vector<InstanceID> held;
    for (auto it = m_entries.Begin(); it != m_entries.End(); ++it)
        if (it->value == frame) held.push_back(it->key);
    for (const InstanceID id : held) m_entries.RemoveAndDelete(id);
}

EntityWatchFrame* EntityWatchList::FrameOf(InstanceID id) const
{
    EntityWatchFrame* const* frame = m_entries.FindValue(id);
    return frame != nullptr ? *frame : nullptr;
}

// Returns false, changing nothing, when the list box is missing, the id is already held, or no
// capacity or free frame is left.
bool EntityWatchList::AddEntry(InstanceID id, const StringInfo& name)
{
    UIElement_ListBox* list = ListChild();
    if (list == nullptr || m_entries.Contains(id)) return false;
    if (m_entries.Count() >= m_capacity || m_pool.empty()) return false;
    EntityWatchFrame* frame = m_pool.front();
    m_pool.pop_front();
    // The frame is filled before it is shown, so the row does not appear with the contents of its
    // previous use.
    frame->SetEntity(id, name);
    frame->SetVisible(true);
    list->AppendItem(frame);
    m_entries.Insert(id, frame);
    return true;
}

// Returns true even for an id that is not held; false means the list box is missing. Callers who
// need to know whether an entry existed must ask beforehand.
bool EntityWatchList::RemoveEntry(InstanceID id)
{
    UIElement_ListBox* list = ListChild();
    if (list == nullptr) return false;
    auto* node = m_entries.Remove(id);
    if (node == nullptr) return true;
    EntityWatchFrame* frame = node->value;
    // Remove hands over the detached node, so it is deleted here once its frame has been read out.
    delete node;
    if (frame != nullptr) {
        list->RemoveItem(frame);
        frame->SetVisible(false);
        // Frames return at the back and are taken from the front, so the longest unused one is
        // next.
        m_pool.push_back(frame);
    }
    return true;
}

// Makes the entries follow the set: ids already held keep their frame and its contents, new ones
// are passed to AddEntry, and those absent from the set are removed. An id without a named entry
// gets an empty name.
void EntityWatchList::SyncEntries(const ScriptQueryResult& set)
{
    if (GetLocalPlayerEntity() == nullptr) return;
    for (const InstanceID id : set.ids.Ids()) {
        if (m_entries.Contains(id)) continue;
        const NamedLocation* entry = set.FindEntry(id);
        AddEntry(id, entry != nullptr ? entry->name : EmptyElementText());
    }
    for (const InstanceID id : EntriesMissingFrom(m_entries, set)) RemoveEntry(id);
    UpdateVisibility();
}

// Returns a separate list of ids so that SyncEntries can remove entries without disturbing a walk
// over the map.
std::vector<InstanceID> EntityWatchList::EntriesMissingFrom(const IdHashMap<EntityWatchFrame*>& entries,
                                                           const ScriptQueryResult& set)
{
    std::vector<InstanceID> gone;
    for (auto it = entries.Begin(); it != entries.End(); ++it)
        if (set.ids.FindId(it->key) == nullptr) gone.push_back(it->key);
    return gone;
}

void EntityWatchList::Recheck()
{
    if (GetTrackingScripts().KeepWatchList()) return;
    ResetEntries();
    SetVisible(false);
}

void EntityWatchList::ResetEntries()
{
    if (UIElement_ListBox* list = ListChild()) {
        // Goes from the last item down so that removals do not shift the indexes still to come:
        // three items are taken as 2, 1, 0.
        for (std::int32_t i = list->GetItemCount() - 1; i >= 0; --i) {
            UIElement* item = list->RemoveItemAt(i);
            if (item == nullptr) continue;
            item->SetVisible(false);
            if (auto* frame = AsClass<EntityWatchFrame>(item, EntityWatchFrame::kClassId)) m_pool.push_back(frame);
        }
        list->ClearItems();
    }
    // The map holds plain frame pointers, so clearing it does not destroy the frames, which are
    // back in the pool by now.
    m_entries.Clear();
}

void EntityWatchList::DestroyFrames()
{
    // Brings the listed frames back into the pool first, so that the loop below reaches them as
    // well as the idle ones.
    ResetEntries();
    for (EntityWatchFrame* frame : m_pool) {
        frame->Reset();
        // Cuts the link before destruction. A frame destroyed later would otherwise call
        // ForgetFrame on a list that may no longer exist.
        frame->SetOwner(nullptr);
        frame->DestroyLater();
    }
    m_pool.clear();
}

void EntityWatchList::UpdateVisibility()
{
    const bool wanted = ReadEntityBool(GetLocalPlayerEntity(), kShownProperty, false);
    // Both conditions are needed: with the switch on and 0 entries the list stays hidden, and the
    // first added entry brings it up.
    SetVisible(wanted && m_entries.Count() > 0);
}

void EntityWatchList::SetShown(bool shown)
{
    PropertyValue value(kShownProperty);
    value.SetBool(shown);
    GetTrackingScripts().StorePlayerProperty(GetLocalPlayerEntity(), value);
    StringInfo empty = EmptyElementText();
    ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(kShownProperty), &empty, 0, false);
    // Asking for the list to be shown does not ensure that it is, since an empty list stays
    // hidden.
    UpdateVisibility();
}

void EntityWatchList::ToggleShown()
{
    // Taken from what is on screen, not from the stored property, so a list that is hidden because
    // it has no entries asks to be shown.
    const bool wanted = !IsVisible();
    SetShown(wanted);
    // The switch is the player's to flip from another window: the line tells which list heard it.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EntityWatchList 0x%08X: the player's watch switch toggled, asked to be %s; %u entries, %s\n",
                     static_cast<unsigned>(GetElementID()), wanted ? "shown" : "hidden", EntryCount(),
                     IsVisible() ? "shown" : "hidden");
}

void EntityWatchList::OnPlayerGone(WorldEntity* entity)
{
    if (entity == nullptr || entity != GetLocalPlayerEntity()) return;
    DestroyFrames();
    EntityProperties::RemoveAllListeners(entity, &m_properties);
    // Clearing the pointer lets SubscribePlayer accept the next player, even if the new entity
    // happens to have the same address.
    if (entity == m_player) m_player = nullptr;
}

void EntityWatchList::OnPlayerProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() == kShownProperty) UpdateVisibility();
}

void EntityWatchList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    OnPlayerGone(FromNoticeEntity(source));
}

void EntityWatchList::RecvNotice_100002F6(Entity*, std::uint64_t id, NoticeObject* name)
{
    const bool added = AddEntry(id, name != nullptr ? *static_cast<const StringInfo*>(name) : EmptyElementText());
    UpdateVisibility();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EntityWatchList: entity 0x%016llX %s; %u entries of %u, %s, heard by 0x%08X\n",
                     static_cast<unsigned long long>(id), added ? "added" : "not added", EntryCount(), Capacity(),
                     IsVisible() ? "shown" : "hidden", static_cast<unsigned>(GetElementID()));
}

void EntityWatchList::RecvNotice_100002F7(Entity*, std::uint64_t id)
{
    // Read before the removal, because RemoveEntry's result does not tell a removed entry from one
    // that was not held.
    const bool held = m_entries.Contains(id);
    RemoveEntry(id);
    UpdateVisibility();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityWatchList 0x%08X: entity 0x%016llX %s; %u entries, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(id),
                     held ? "removed" : "not held", EntryCount(), IsVisible() ? "shown" : "hidden");
}

void EntityWatchList::RecvNotice_100000E0(Entity*)
{
    // Does the same work as Recheck, but keeps the script's answer so that the log line can report
    // it.
    const bool kept = GetTrackingScripts().KeepWatchList();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityWatchList 0x%08X: the player's list checked again, %s\n",
                     static_cast<unsigned>(GetElementID()), kept ? "kept" : "reset");
    if (kept) return;
    ResetEntries();
    SetVisible(false);
}

void EntityWatchList::RecvNotice_100001B3(Entity*, NoticeObject* set)
{
    const auto* ids = static_cast<const ScriptQueryResult*>(set);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityWatchList 0x%08X: the player's set of %u ids, %s\n",
                     static_cast<unsigned>(GetElementID()), ids != nullptr ? ids->ids.Ids().Count() : 0u,
                     ids != nullptr ? "taken" : "none given");
    // A null set leaves the entries alone, whereas a set with no ids makes SyncEntries remove
    // them.
    if (ids != nullptr) SyncEntries(*ids);
}
