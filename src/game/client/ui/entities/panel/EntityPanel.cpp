/*
 * Shows the entity of the panel's kind with its entries or task rows, or a list of items when
 * there is none. SetEntity is the centre: notices hand it an id, it waits until that entity is
 * live, moves the listeners over, and switches frames through EnterEntityMode or ShowNoEntity.
 * After that, notices and watched properties refresh the parts they concern. Input arrives in
 * HandleMessage; acting on an entry first asks through a dialog, and the answer counts only if the
 * same entity and entry are still current.
 */
#include "game/client/ui/entities/panel/EntityPanel.h"

#include <algorithm>
#include <string>

#include "core/log/LogSystem.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/panel/EntityArrival.h"
#include "game/client/ui/entities/panel/EntityRecordSlot.h"
#include "game/client/ui/entities/records/PlayerRecordPanel.h"
#include "game/client/ui/entities/tasks/TaskRow.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

constexpr std::uint32_t kMsgInput = uimsg::kInputDown, kMsgButton = uimsg::kSelect, kMsgSelectionChanged = 60,
                        kMsgEntryKey = 63;
constexpr std::uintptr_t kInputSecondary = 51, kInputActivate = 76, kEntryCommit = 162, kEntryCancel = 145;
constexpr PropertyID kRenameLimitProperty = 758, kTimerSourceProperty = 0x100026DF;
constexpr PropertyID kDraggedKind = 0x10000320, kDraggedStack = 0x10000507, kDraggedItem = 0x100013BF,
                     kItemCategory = 0x10000A01, kItemKindA = 0x10001D4B, kItemKindB = 0x1000272C,
                     kItemKindC = 0x10002601;
constexpr std::uint32_t kOtherItemCategory = 108;
constexpr PropertyID kOpenKindKind = 0x100029A7, kOpenKindMode = 0x1000299E;
// The entity properties the panel watches while it shows the entity.
constexpr PropertyID kWatched[] = {0x10001D60, 0x100027AB, 0x10001D99, 0x10001F6C, 0x10001D5F,
                                   0x10003101, 852,        0x100027CE, 0x10004996, 0x100060B5};
// Buttons that ask for the window of the panel's kind.
constexpr UIElementID kOpenKindButtons[] = {0x10003EFE, 0x10003F00, 0x10001E7B, 0x10001E7C, 0x10001E7D, 0x10001E7E,
                                            0x10001E7F, 0x10001E80, 0x1000283B, 0x1000283C};
// The record panel's page each of these elements (or their parents) selects.
constexpr std::pair<UIElementID, UIElementID> kRecordPages[] = {
    {0x1000184F, 0x10001930}, {0x10001853, 0x10001932}, {0x10001854, 0x10001934}, {0x10002096, 0x10002099}};

bool IsItemLike(WorldEntity* item, std::uint32_t category)
{
    // kItemKindA is left out on purpose: HandleDrop tests it first and sends such items to a
    // different script call.
    return EntityProperties::Has(item, kItemKindB) || EntityProperties::Has(item, kItemKindC) ||
           category == kOtherItemCategory;
}

// The dragged element's item when it is a live entity with a readable category.
WorldEntity* DraggedItem(const UIElement* dragged, std::uint32_t& category)
{
    std::uint64_t id = 0;
    if (dragged == nullptr || !dragged->GetInstanceIDProperty(kDraggedItem, id)) return nullptr;
    WorldEntity* item = GetLiveEntityByInstanceID(id);
    PropertyValue value;
    if (item == nullptr || !EntityProperties::Inq(item, kItemCategory, value) || !value.GetEnum(category))
        return nullptr;
    return item;
}

} // namespace

void SendOpenKindNotice(std::int32_t kind)
{
    PropertyCollection values;
    values.SetInt(kOpenKindKind, kind);
    // The mode is an enumeration: as an int the value was refused, and the pinned frame list,
    // which finds a frame's layout by it, added nothing.
    values.SetEnum(kOpenKindMode, 2);
    // The notice carries a pointer to a local collection, which is gone once this function
    // returns, so a listener must not keep it.
    ECM_Game19::SendNotice_10000303(&values);
}

EntityPanel::EntityPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    BindWatcher();
}

EntityPanel::~EntityPanel()
{
    m_taskRows.clear();
    UnbindWatcher();
    // The entity can outlive the panel and holds a pointer to m_propertyNotices, so the listeners
    // come off here, while m_entity still tells which entity has them.
    StopWatchingEntity();
    m_slots.clear();
    m_itemRows.clear();
    DetachAll();
}

UIElement_ListBox* EntityPanel::GetEntriesList() const
{
    // Looked up anew on each call instead of being cached, so callers test for null each time and
    // hold no pointer across a change of the children.
    return AsClass<UIElement_ListBox>(FindDescendant(kEntriesListId), UIElement_ListBox::kClassNumber);
}

UIElement_ListBox* EntityPanel::GetItemsList() const
{
    return AsClass<UIElement_ListBox>(FindDescendant(kItemsListId), UIElement_ListBox::kClassNumber);
}

PlayerRecordPanel* EntityPanel::GetRecordPanel() const
{
    return AsClass<PlayerRecordPanel>(FindDescendant(kRecordPanelId), PlayerRecordPanel::kClassId);
}

UIElement* EntityPanel::GetCurrentEntry() const
{
    UIElement_ListBox* list = GetEntriesList();
    return list != nullptr ? list->GetCurrentItem() : nullptr;
}

WorldEntity* EntityPanel::GetLiveEntity() const
{
    // Null has two meanings: no entity is set, or the id is set but its entity is not live. A
    // valid m_entity therefore does not spare the caller the null check.
    return m_entity != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(m_entity) : nullptr;
}

UIElement_Text* EntityPanel::TextChild(UIElementID id) const
{
    return AsText(FindDescendant(id));
}

TaskRow* EntityPanel::GetTaskRow(DID task) const
{
    const auto found = m_taskRows.find(task);
    return found != m_taskRows.end() ? found->second : nullptr;
}

void EntityPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    BindChildren();
    // These subscriptions hold in both modes. The ones that depend on the mode are swapped by
    // ShowNoEntity and EnterEntityMode.
    for (const std::uint32_t id : {kId_100002C8, kId_100002C7, kId_10000286, kId_100002E7, kId_10000308, kId_100004E7})
        ECM_Game52::Subscribe(id, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B8, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000021, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    // The timer follows the player's notices about the settings' timer source.
    DBPropertiesRef settings(0x100000CD, 10);
    std::uint32_t source = InvalidDID;
    // Without the setting m_timerSource keeps its value; while that is InvalidDID,
    // OnTimerSourceNotice ignores records as long as an entity is shown.
    if (settings.InqUInt(kTimerSourceProperty, source)) m_timerSource = source;
    if (UIElement_Text* entry = TextChild(kRenameEntryId)) {
        entry->SetIntProperty(kRenameLimitProperty, static_cast<std::int32_t>(GetEntityWindowScripts().RenameLimit()));
        entry->SetCharacterFilter(&NameCharFilter256);
    }
    // Puts the rename controls in their resting state: name and button visible, edit group hidden.
    BeginRename(false);
}

void EntityPanel::BindChildren()
{
    // Without all four the panel never enters a mode on its own.
    const bool wasBound = m_bound;
    m_bound = GetEntriesList() != nullptr && GetItemsList() != nullptr && FindDescendant(kEntityFrameId) != nullptr &&
              FindDescendant(kNoEntityFrameId) != nullptr;
    if (!m_bound) return;
    // Logged only on the step from unbound to bound, since BindChildren runs again with each
    // UpdateChildren.
    if (!wasBound)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityPanel: kind %d bound, waiting for its entity\n", m_kind);
    if (PlayerRecordPanel* records = GetRecordPanel()) {
        records->SetContextValue(static_cast<std::uint32_t>(m_kind));
        ShowKindPages();
        // Drops an entity shown before the children were bound again. With none shown, SetEntity
        // returns at its first test.
        SetEntity(kInvalidEntityInstanceID);
    }
}

void EntityPanel::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() == kSlotList) CollectSlots(value);
    // The kind is read straight into m_kind. When the value is not an int, the record panel and
    // the kind pages are left alone.
    if (value.GetPropertyID() != kKindProperty || !value.GetInt(m_kind)) return;
    if (PlayerRecordPanel* records = GetRecordPanel()) {
        records->SetContextValue(static_cast<std::uint32_t>(m_kind));
        ShowKindPages();
    }
}

void EntityPanel::CollectSlots(const PropertyValue& list)
{
    std::uint32_t count = 0;
    if (list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        std::uint32_t id = 0;
        // The list may hold its element ids as enums or as plain unsigned ints; an element that is
        // neither is skipped.
        if (!list.GetArrayElement(i, item) || !(item.GetEnum(id) || item.GetUInt(id))) continue;
        auto* slot = AsClass<EntityRecordSlot>(FindDescendant(id), EntityRecordSlot::kClassId);
        // The search keeps a slot from being listed twice when the property is applied again or
        // names an id twice. Slots missing from a later list stay in m_slots.
        if (slot != nullptr && std::find(m_slots.begin(), m_slots.end(), slot) == m_slots.end()) m_slots.push_back(slot);
    }
}

void EntityPanel::ShowKindPages()
{
    // The matching page is shown only after the loop, because one element may be listed under
    // several kinds. If kinds 1 and 2 name the same page and m_kind is 1, the entry for kind 2
    // hides it again, and the last step brings it back. When several entries have the panel's
    // kind, the last one found wins.
    PropertyValue pages;
    std::uint32_t count = 0;
    if (!GetProperty(kKindPages, pages) || !pages.GetArraySize(count)) return;
    UIElement* chosen = nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue bag;
        std::int32_t kind = 0;
        if (!pages.GetArrayElement(i, bag) || !ReadMemberInt(bag, kPageKind, kind)) continue;
        std::uint32_t id = 0;
        if (!ReadMemberEnum(bag, kPageElement, id)) return; // a broken entry ends the pass, nothing shown
        UIElement* page = FindDescendant(id);
        if (page == nullptr) continue;
        page->SetVisible(false);
        if (kind == m_kind) chosen = page;
    }
    if (chosen != nullptr) chosen->SetVisible(true);
}

void EntityPanel::StopWatchingEntity()
{
    // The entity is found through m_entity, so this has to run before that member changes. An
    // entity that is no longer live is skipped, as there is no object left to take the listeners
    // from.
    if (WorldEntity* entity = GetLiveEntity()) {
        EntityProperties::RemoveAllListeners(entity, &m_propertyNotices);
        StopListening(AsNoticeEntity(entity));
    }
}

void EntityPanel::ForgetEntity()
{
    // Unlike SetEntity with the invalid id, this touches no child element and does not fill the
    // items list, which suits a window that is going away.
    StopWatchingEntity();
    m_entity = kInvalidEntityInstanceID;
}

void EntityPanel::SetEntity(InstanceID id)
{
    // A repeated notice about the entity already shown ends here, without new listeners and
    // without rebuilding the lists.
    if (id == m_entity) return;
    // Waits in its present mode until the entity becomes available.
    if (!TakeOrAwaitEntity(id, m_pendingEntity, this)) return;
    // The old listeners come off while m_entity still names the old entity; after the assignment
    // they could not be found.
    StopWatchingEntity();
    m_entity = id;
    if (m_entity == kInvalidEntityInstanceID) {
        ShowNoEntity();
    } else {
        // TakeOrAwaitEntity has just found this entity live, which is why no null check follows.
        WorldEntity* entity = GetLiveEntity();
        m_taskMode = ReadEntityBool(entity, kTaskMode, false);
        for (const PropertyID watched : kWatched)
            EntityProperties::AddListener(entity, watched, &m_propertyNotices, true);
        // Listens to this one entity, so that RecvNotice_0000001F can leave entity mode when it
        // goes.
        ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
        EnterEntityMode();
        ShowUsageText();
    }
    if (auto* display = AsClass<ItemSlotElement>(FindDescendant(kEntityDisplayId), ItemSlotElement::kClassId)) {
        display->SetOverlayFlagC(false);
        display->SetOverlaySuppressFlag(true);
        display->SetTargetWatch(true);
        display->SetCooldownWatch(true);
        // Runs in both modes: without an entity the display gets the invalid id and is hidden.
        display->SetItemId(m_entity);
        display->SetVisible(m_entity != kInvalidEntityInstanceID);
    }
    ShowEntityName();
    ShowOwnerName();
    ShowSlotBar();
    // Counts, actions and entries need an entity. For the other case ShowNoEntity has already
    // refreshed the items list.
    if (m_entity != kInvalidEntityInstanceID) {
        ShowCounts();
        RefreshActions();
        RefreshEntries();
        const UIElement_ListBox* entries = GetEntriesList();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityPanel: kind %d shows entity 0x%016llX, %d %s\n", m_kind,
                         static_cast<unsigned long long>(m_entity), entries != nullptr ? entries->GetItemCount() : 0,
                         m_taskMode ? "task rows" : "entries");
    }
}

void EntityPanel::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The id is passed by value, so it stays intact when SetEntity reaches TakeOrAwaitEntity,
    // which clears m_pendingEntity and ends the subscription to arrivals.
    if (IsAwaitedArrival(m_pendingEntity, low, high)) SetEntity(m_pendingEntity);
}

void EntityPanel::RecvNotice_0000001F(Entity* source, std::uint32_t final)
{
    WorldEntity* entity = GetLiveEntity();
    // Compares the source with the entity shown now, so a notice from an entity the panel has
    // already left changes nothing.
    if (entity == nullptr || source != AsNoticeEntity(entity)) return;
    if (final != 0 || !GetEntityWindowScripts().HasMainMenuPanel()) {
        // The game is going down or the panel's window with it: nothing to show any more.
        ForgetEntity();
        return;
    }
    SetEntity(kInvalidEntityInstanceID);
}

void EntityPanel::ShowNoEntity()
{
    // Reached from SetEntity once m_entity is cleared, and directly from RecvNotice_10000286. The
    // test keeps a direct call from tearing down a panel that still shows an entity.
    if (m_entity != kInvalidEntityInstanceID) return;
    // The reverse of the swap in EnterEntityMode: the refresh notice for an entity goes off and
    // the two item notices come on. A change to one side needs the same change on the other.
    ECM_Game52::Unsubscribe(kId_1000028C, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
    if (UIElement_ListBox* entries = GetEntriesList()) entries->ClearItems();
    // The map points at rows of the list just cleared; left filled, GetTaskRow would hand out rows
    // the list no longer has.
    m_taskRows.clear();
    RefreshItems();
    if (UIElement* frame = FindDescendant(kNoEntityFrameId)) frame->SetVisible(true);
    if (UIElement* frame = FindDescendant(kEntityFrameId)) frame->SetVisible(false);
    // With no current entry, KeyOf returns a default key, and the remembered selection is
    // forgotten with it.
    m_selectedEntry = KeyOf(GetCurrentEntry()).entry;
    const UIElement_ListBox* items = GetItemsList();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityPanel: kind %d shows no entity, %d items\n", m_kind,
                     items != nullptr ? items->GetItemCount() : 0);
}

void EntityPanel::EnterEntityMode()
{
    // Expects m_entity to be set already. Only slots, subscriptions and frames change here;
    // SetEntity fills in names, counts and entries afterwards.
    if (m_entity == kInvalidEntityInstanceID) return;
    SetSlotsEntity();
    ECM_Game52::Subscribe(kId_1000028C, this);
    ECM_Game04::Unsubscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Unsubscribe(ECM_Game04::kId_10000184, this);
    ClearItemRows();
    if (UIElement* frame = FindDescendant(kNoEntityFrameId)) frame->SetVisible(false);
    if (UIElement* frame = FindDescendant(kEntityFrameId)) frame->SetVisible(true);
}

void EntityPanel::SetSlotsEntity()
{
    for (EntityRecordSlot* slot : m_slots) slot->SetEntity(m_entity);
}

void EntityPanel::OnEntityAttached(WorldEntity* player)
{
    // This is the player, not the entity the panel shows. Both report to the same
    // m_propertyNotices object, so OnPropertyChanged receives changes from either.
    EntityProperties::AddListener(player, kPlayerItems, &m_propertyNotices, false);
    ECM_Game14::SubscribeToSource(AsNoticeEntity(player), ECM_Game14::kId_1000009D, this);
    ECM_Game14::SubscribeToSource(AsNoticeEntity(player), ECM_Game14::kId_1000019C, this);
    // Drops are switched on once there is a player, because AcceptsItemDrop refuses everything
    // without one.
    SetBoolProperty(uiprop::kDropTarget, true);
    SetMouseEnabled(true);
    SetDropPredicate(&EntityPanel::AcceptsItemDrop);
}

void EntityPanel::OnEntityDetached(WorldEntity* player)
{
    // Takes off the listeners OnEntityAttached added. The drop settings stay on, and the predicate
    // refuses drops while there is no local player.
    EntityProperties::RemoveListener(player, kPlayerItems, &m_propertyNotices);
    ECM_Game14::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game14::kId_1000009D, this);
    ECM_Game14::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game14::kId_1000019C, this);
}

// ---- Notices ------------------------------------------------------------------------------------

void EntityPanel::RecvNotice_100001B9(std::uint64_t item, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)
{
    // Heard only while no entity is shown, as EnterEntityMode ends this subscription. The script
    // decides whether the item belongs in the list.
    if (GetEntityWindowScripts().AcceptsItem(item)) AddItem(item);
}

void EntityPanel::RecvNotice_10000184(std::uint64_t item, NoticeObject*, std::int32_t, NoticeObject*)
{
    RemoveItem(item);
}

void EntityPanel::RecvNotice_100001B8(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                      std::uint32_t)
{
    // The first test keeps a notice that carries the invalid id from matching a panel without an
    // entity.
    if (m_entity == kInvalidEntityInstanceID || id != m_entity) return;
    RefreshActions();
    ShowTimer();
}

void EntityPanel::RecvNotice_10000021(std::uint64_t id, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                      std::uint32_t d, std::uint32_t e)
{
    // Both notices lead to the same refresh, and the words after the id are not used.
    RecvNotice_100001B8(id, a, b, c, d, e);
}

void EntityPanel::OnTimerSourceNotice(NoticeObject* value)
{
    // Without an entity, any record added or removed refreshes the items list. With one, only the
    // record that m_timerSource names affects the actions and the timer.
    if (m_entity == kInvalidEntityInstanceID) {
        RefreshItems();
        return;
    }
    // The raiser hands the changed record's DataID as the notice's first object.
    const auto* changed = static_cast<const DataID*>(value);
    if (changed == nullptr || m_timerSource == InvalidDID || changed->did != m_timerSource) return;
    RefreshActions();
    ShowTimer();
}

void EntityPanel::RecvNotice_1000009D(Entity*, NoticeObject* value, NoticeObject*)
{
    LogNoticeHeard("EntityPanel", *this, "a record of the player's added");
    OnTimerSourceNotice(value);
}

void EntityPanel::RecvNotice_1000019C(Entity*, NoticeObject* value, NoticeObject*)
{
    LogNoticeHeard("EntityPanel", *this, "a record of the player's removed");
    OnTimerSourceNotice(value);
}

void EntityPanel::RecvNotice_10000286()
{
    LogNoticeHeard("EntityPanel", *this, "the player's entity of a kind changed");
    WorldEntity* player = GetLocalPlayerEntity();
    const InstanceID id =
        player != nullptr ? GetEntityWindowScripts().EntityOfKind(player, m_kind) : kInvalidEntityInstanceID;
    SetEntity(id);
    // SetEntity returns early when the panel had no entity before, so this call is what enters the
    // mode without an entity and fills the list the first time. When an entity has just been
    // dropped, ShowNoEntity runs a second time.
    if (id == kInvalidEntityInstanceID) ShowNoEntity();
}

void EntityPanel::RecvNotice_100002C8(std::uint64_t item, NoticeObjectList*)
{
    if (GetEntityWindowScripts().AcceptsItem(item)) AddItem(item);
}

void EntityPanel::RecvNotice_10000308()
{
    UpdateActButton();
}

void EntityPanel::RecvNotice_100004E7(std::uint64_t entity, NoticeObject* tasks)
{
    // The task array is the notice's object; its native passes nothing but a property value.
    if (m_entity == kInvalidEntityInstanceID || entity != m_entity || tasks == nullptr) return;
    UpdateTasks(*static_cast<const PropertyValue*>(tasks));
}

void EntityPanel::RecvNotice_1000028C(std::uint64_t entity)
{
    if (m_entity == kInvalidEntityInstanceID || entity != m_entity) return;
    // The notice says only that something about the entity changed, so the counts, actions and
    // entries are all read again.
    ShowCounts();
    RefreshActions();
    RefreshEntries();
}

void EntityPanel::RecvNotice_100002C7(std::int32_t kind, std::uint64_t entity)
{
    // Whatever its kind, the entity leaves the items list; only one of the panel's own kind is
    // then shown. If it is not live yet, SetEntity keeps it pending.
    RemoveItem(entity);
    if (kind == m_kind) SetEntity(entity);
}

void EntityPanel::RecvNotice_100002E7(std::uint64_t entity)
{
    if (m_entity != kInvalidEntityInstanceID && entity == m_entity) ShowOwnerName();
}

void EntityPanel::PropertyNotices::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    m_panel.OnPropertyChanged(static_cast<WorldEntity*>(owner), value);
}

void EntityPanel::PropertyNotices::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value)
{
    // The old value is dropped, so a property that is added and one that changes take the same
    // path.
    m_panel.OnPropertyChanged(static_cast<WorldEntity*>(owner), value);
}

void EntityPanel::OnPropertyChanged(WorldEntity*, const PropertyValue& value)
{
    // Only the property id is used from the value; the methods called here fetch the present state
    // themselves.
    switch (value.GetPropertyID()) {
    case kSlotFilled: ShowSlotBar(); break;
    case kTaskMode:
        RefreshActions();
        RefreshEntries();
        break;
    case kUsageLimit:
    case kUsage: ShowUsageText(); break;
    case kEntityName: ShowEntityName(); break;
    case kPlayerItems:
        // The listener on the player stays on in both modes. Changes that come while an entity is
        // shown can be ignored, because ShowNoEntity refreshes the items on the way back.
        if (m_entity == kInvalidEntityInstanceID) RefreshItems();
        break;
    case kRunning:
        RefreshActions();
        // In task mode the summary of the entity's tasks is refreshed here in place of the timer,
        // and only if the script can deliver the task array.
        if (!m_taskMode) {
            ShowTimer();
        } else {
            PropertyValue tasks;
            if (GetEntityWindowScripts().EntityTasks(m_entity, tasks)) ShowTaskSummary(tasks);
        }
        break;
    case kTimePaused:
    case kTimeNow:
    case kTimeEnd:
    case kPaused:
        RefreshActions();
        ShowTimer();
        break;
    default: break;
    }
}

// ---- Input ----------------------------------------------------------------------------------------

int EntityPanel::HandleMessage(UIMessage& message)
{
    // May be null. Where only an id is needed, message.targetId stands in for it; the steps that
    // work on a row need the element itself.
    UIElement* from = message.target;
    switch (message.type) {
    case uimsg::kDrop:
        // The drop information is the input router's drop record: its proxy is the dragged
        // element; the drop completes at its target.
        if (const auto* record = UIDropRecord::Of(message);
            record != nullptr && record->CompletesAt(message.target))
            HandleDrop(record->proxy);
        break;
    case kMsgInput:
        if (message.param1 == kInputSecondary || message.param1 == kInputActivate) {
            const UIElementID id = from != nullptr ? from->GetElementID() : message.targetId;
            if (id == kNameTextId) {
                BeginRename(true);
            } else if (from != nullptr && FindDescendant(id) == from) {
                if (id == kEntryRowId || id == kSpecialRowId) {
                    // AskActOnEntry works on the list's current item, not on the element that was
                    // hit, so an activated row has to become current first. The same holds for the
                    // item rows and ChooseItem below.
                    if (message.param1 == kInputActivate)
                        if (UIElement_ListBox* entries = GetEntriesList()) entries->SetCurrentItem(from, false);
                    AskActOnEntry();
                } else if (id == kItemSlotId) {
                    if (message.param1 == kInputActivate)
                        if (UIElement_ListBox* items = GetItemsList())
                            if (UIElement* row = from->FindAncestorByID(kItemRowId)) items->SetCurrentItem(row, false);
                    ChooseItem();
                }
            }
        }
        // Runs for any input-down message, whichever input it was and whatever the branches above
        // did with it.
        SyncRecordPage(from);
        break;
    case kMsgButton: {
        const UIElementID id = from != nullptr ? from->GetElementID() : message.targetId;
        if (id == kRenameButtonId) {
            BeginRename(true);
        } else if (id == kRenameOkId) {
            // Editing closes even if the script refuses the new name; the text shown then stays
            // the old one.
            CommitRename();
            BeginRename(false);
        } else if (id == kRenameCancelId) {
            BeginRename(false);
        } else if (std::find(std::begin(kOpenKindButtons), std::end(kOpenKindButtons), id) !=
                   std::end(kOpenKindButtons)) {
            SendOpenKindNotice(m_kind);
        } else if (id == kTaskNoticeButtonId) {
            const UIElement_ListBox* entries = GetEntriesList();
            const DID task = entries != nullptr ? GetSelectedTaskId(*entries) : InvalidDID;
            ECM_Game52::SendNotice_100004EA(m_entity, static_cast<std::int32_t>(task), kInvalidEntityInstanceID);
        } else if (id == kChooseButtonId) {
            // The choose button works on the items list, which is in use only while the panel has
            // no entity.
            if (m_entity == kInvalidEntityInstanceID) ChooseItem();
        } else if (id == kActButtonId) {
            AskActOnEntry();
        } else if (id == kActionButtonId) {
            GetEntityWindowScripts().RunEntityAction(m_entity);
        }
        break;
    }
    case kMsgSelectionChanged:
        // Compared by element, so a selection change in another list, such as the items list, goes
        // on to the base class.
        if (from != nullptr && from == GetEntriesList()) {
            RememberSelectedEntry();
            UpdateActButton();
            return kUIHandledStop; // the entries list's selection stops here
        }
        break;
    case kMsgEntryKey:
        // The commit and cancel keys count only when they come from the rename entry; from another
        // element they go on to the base class.
        if (from != nullptr && from->GetElementID() == kRenameEntryId) {
            if (message.param1 == kEntryCommit) {
                CommitRename();
                BeginRename(false);
                return kUIHandled;
            }
            if (message.param1 == kEntryCancel) {
                BeginRename(false);
                return kUIHandled;
            }
        }
        break;
    default: break;
    }
    // Cases that end in break come here, so the base class also sees the inputs and buttons
    // already acted on.
    return UIElement::HandleMessage(message);
}

void EntityPanel::SyncRecordPage(const UIElement* element)
{
    PlayerRecordPanel* records = GetRecordPanel();
    UIElement_TabControl* pages = records != nullptr ? records->GetPageSet() : nullptr;
    if (element == nullptr || pages == nullptr) return;
    const auto pageOf = [](UIElementID id) -> UIElementID {
        for (const auto& [from, page] : kRecordPages)
            if (from == id) return page;
        return 0;
    };
    // An element that is not in the table gets a second try with its parent, so input on a direct
    // child of a listed element selects the page too. For example, 0x1000184F or a child of it
    // leads to page 0x10001930.
    UIElementID page = pageOf(element->GetElementID());
    if (page == 0 && element->GetParent() != nullptr) page = pageOf(element->GetParent()->GetElementID());
    UIElementID button = 0;
    // The page is selected only if the tab control has a button for it, since SelectTab is given
    // both.
    if (page != 0 && pages->GetTabButton(page, button)) pages->SelectTab(page, button);
}

void EntityPanel::BeginRename(bool on)
{
    UIElement_Text* entry = TextChild(kRenameEntryId);
    UIElement_Text* name = TextChild(kNameTextId);
    // Without both texts neither direction does anything, so the name is not hidden when there is
    // no field to take its place.
    if (entry == nullptr || name == nullptr) return;
    if (UIElement* button = FindDescendant(kRenameButtonId)) button->SetVisible(!on);
    name->SetVisible(!on);
    if (UIElement* group = FindDescendant(kRenameGroupId)) group->SetVisible(on);
    // Leaving the edit keeps the typed text in the hidden entry. It does not come back, because
    // the next start copies the shown name over it.
    if (!on) return;
    entry->SetLiteralText(name->GetText());
    entry->SelectAll();
    if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(entry);
}

void EntityPanel::CommitRename()
{
    UIElement_Text* entry = TextChild(kRenameEntryId);
    WorldEntity* player = GetLocalPlayerEntity();
    if (entry == nullptr || player == nullptr) return;
    const RefWString typed = entry->GetText();
    std::u16string text(typed.CStr(), typed.Length());
    constexpr char16_t kBlanks[] = u" \n\r\t\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    // Trims blanks at both ends: two spaces, "Oak" and a newline have first 2 and last 4, so 4 - 2
    // + 1 = 3 characters remain. Text made only of blanks becomes empty, and it is left to
    // RenameEntity to take or refuse it.
    text = first == std::u16string::npos ? std::u16string() : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    const RefWString trimmed(text.c_str());
    // The name on screen changes only after the script has accepted it, so a refusal leaves the
    // old one visible.
    if (!GetEntityWindowScripts().RenameEntity(m_entity, trimmed)) return;
    if (UIElement_Text* name = TextChild(kNameTextId)) name->SetLiteralText(trimmed);
}

bool EntityPanel::AcceptsItemDrop(const void* object, const UIElement&)
{
    const auto* dragged = static_cast<const UIElement*>(object);
    std::uint32_t kind = 0;
    std::int32_t stack = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    // Only drags of kind 2 pass. For the stack property its presence alone refuses the drag; the
    // number read is not looked at.
    if (dragged == nullptr || !dragged->GetEnumProperty(kDraggedKind, kind) || kind != 2 ||
        dragged->GetIntProperty(kDraggedStack, stack) || player == nullptr)
        return false;
    std::uint32_t category = 0;
    WorldEntity* item = DraggedItem(dragged, category);
    // The item's direct parent must be the player, so one that lies inside another container is
    // refused.
    if (item == nullptr || GetParentEntityID(item) != player->instanceID) return false;
    return EntityProperties::Has(item, kItemKindA) || IsItemLike(item, category);
}

void EntityPanel::HandleDrop(const UIElement* dragged)
{
    std::uint32_t category = 0;
    // The item is looked up again, as it may have left the world since the predicate accepted the
    // drag.
    WorldEntity* item = DraggedItem(dragged, category);
    if (item == nullptr) return;
    // An item that has kItemKindA and also counts as item-like is chosen, not offered, because
    // this test comes first.
    if (EntityProperties::Has(item, kItemKindA))
        GetEntityWindowScripts().ChooseItem(item->instanceID, m_kind);
    else if (IsItemLike(item, category))
        GetEntityWindowScripts().OfferOtherItem(item->instanceID, m_kind);
}

void EntityPanel::ChooseItem()
{
    UIElement_ListBox* items = GetItemsList();
    // Works on the current row of the list; with no row, or a row without an item slot, nothing is
    // chosen.
    UIElement* row = items != nullptr ? items->GetCurrentItem() : nullptr;
    auto* slot = row != nullptr ? AsClass<ItemSlotElement>(row->FindDescendant(kItemSlotId), ItemSlotElement::kClassId)
                                : nullptr;
    if (slot != nullptr) GetEntityWindowScripts().ChooseItem(slot->GetItemId(), m_kind);
}

EntityPanel::EntryKey EntityPanel::KeyOf(const UIElement* row)
{
    // Holds values instead of the row pointer, so a key taken before a dialog can still be
    // compared after the list has been rebuilt. A null row gives the default key.
    EntryKey key;
    if (row == nullptr) return key;
    DataID entry;
    if (row->GetDataIDProperty(kRowEntry, entry)) key.entry = entry.did;
    key.special = row->IsPropertyTrue(kRowSpecial);
    key.other = row->IsPropertyTrue(kRowOther);
    return key;
}

bool EntityPanel::IsPlayerLocked() const
{
    return ReadEntityBool(GetLocalPlayerEntity(), kPlayerLocked, false);
}

bool EntityPanel::CanAct(UIElement* row) const
{
    if (IsPlayerLocked() || row == nullptr || row->IsPropertyTrue(kRowBlocked)) return false;
    // Starts at 0, so a row without a cost needs no points.
    std::int32_t cost = 0;
    row->GetIntProperty(kRowCost, cost);
    // The entity's own property is preferred, with m_availablePoints as the fallback. Having
    // exactly enough is accepted: 3 points allow a cost of 3 but not 4.
    const std::int32_t points = ReadEntityInt(GetLiveEntity(), kAvailablePoints, m_availablePoints);
    return points >= cost;
}

void EntityPanel::AskActOnEntry()
{
    UIElement* row = GetCurrentEntry();
    if (!CanAct(row)) return;
    StringInfo text;
    text.SetTokenAndTable(kConfirmToken, kTexts);
    // Dialog, entity and entry are remembered together for ActOnEntry to compare. Asking again
    // overwrites all three, so an answer that carries an earlier dialog's number is ignored.
    m_pendingDialog = GetEntityWindowScripts().ShowConfirmDialog(text);
    m_askedEntity = m_entity;
    m_askedEntry = KeyOf(row);
}

void EntityPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // Answers to other dialogs arrive here as well. Request 0 is refused by itself, because
    // m_pendingDialog is 0 when nothing was asked and the two would otherwise match.
    if (GetLocalPlayerEntity() == nullptr || request == 0 || request != m_pendingDialog) return;
    ActOnEntry(confirmed != 0);
}

void EntityPanel::ActOnEntry(bool confirmed)
{
    // Read again instead of being kept from the question, since the selection may have moved while
    // the dialog was open. CanAct is also repeated, because points or the player's lock may have
    // changed meanwhile.
    UIElement* row = GetCurrentEntry();
    // Only on the entry and entity the player was asked about, still current.
    if (confirmed && CanAct(row) && m_entity == m_askedEntity && KeyOf(row) == m_askedEntry) {
        EntityWindowScripts& scripts = GetEntityWindowScripts();
        DataID entry;
        bool flag = false;
        // The first of the three properties that the row has decides which action is run. A row
        // that has kRowSpecial set to false therefore does nothing and is not tried as an entry.
        if (row->GetBoolProperty(kRowSpecial, flag)) {
            if (flag) scripts.ActOnEntitySpecial(m_entity);
        } else if (row->GetDataIDProperty(kRowEntry, entry)) {
            if (entry.did != InvalidDID) scripts.ActOnEntityEntry(m_entity, entry.did);
        } else if (row->GetBoolProperty(kRowOther, flag)) {
            if (flag) scripts.ActOnEntityOther(m_entity);
        }
    }
    // Cleared after a refusal as well, so a second answer to the same dialog finds nothing pending
    // and is ignored.
    m_pendingDialog = 0;
    m_askedEntity = kInvalidEntityInstanceID;
    m_askedEntry = {};
}
