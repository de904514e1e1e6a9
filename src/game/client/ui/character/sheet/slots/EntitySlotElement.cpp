/*
 * Keeps one slot's portrait, label and state views in step with the entity the services report for
 * it. Configure stores the slot and calls Bind, which ends in one of three ways: bound to a live
 * entity, waiting for one to appear, or showing nothing new and returning false. Notices and
 * property changes lead back to Unbind, Bind or UpdateStateView. The tracked id ties these
 * together: handlers compare incoming ids with it, and Unbind needs it to find what to release.
 * Portrait and state tables are shared by all slot elements.
 */
#include "game/client/ui/character/sheet/slots/EntitySlotElement.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/character/sheet/ElementListItems.h"
#include "game/client/ui/character/sheet/slots/EntitySlotServices.h"
#include "game/client/ui/blocks/base/GameUIModuleValues.h"

namespace {

using Event = EntitySlotServices::Event;

// Gives the fallback for a null entity, an absent property or a value that is not a bool, so
// callers choose what missing data means: kOccupied is read as false, kOccupiedFlag as true.
bool EntityBool(WorldEntity* entity, PropertyID id, bool fallback)
{
    PropertyValue value;
    bool out = fallback;
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value) || !value.GetBool(out)) return fallback;
    return out;
}

// Accepts a value stored as enum, unsigned or signed number, tried in that order. A signed one
// keeps its bits, so -1 becomes 0xFFFFFFFF.
bool ReadWord(const PropertyCollection& fields, PropertyID id, std::uint32_t& out)
{
    if (fields.GetEnum(id, out) || fields.GetUInt(id, out)) return true;
    std::int32_t number = 0;
    if (!fields.GetInt(id, number)) return false;
    out = static_cast<std::uint32_t>(number);
    return true;
}

// Enters each (key, value) pair of the element's array property, the first of a key winning.
template <class Map> void FillFrom(const UIElement& element, PropertyID list, PropertyID key, PropertyID value, Map& map)
{
    ForEachElementListItem(element, list, [&](const PropertyValue& item) {
        const PropertyCollection* fields = item.GetSubCollection();
        std::uint32_t k = 0, v = 0;
        // The key must be an enum, while the value may be any type ReadWord takes. An unreadable
        // item is skipped and the rest still go in; with pairs (3, 10) and (3, 20), key 3 keeps
        // 10.
        if (fields == nullptr || !fields->GetEnum(key, k) || !ReadWord(*fields, value, v) || map.Contains(k)) return;
        map.InsertNode(new typename Map::NodeType(k, v));
    });
}

// An id of 0 means that the property naming the child was not set, so no search is made. A child
// of another class counts as missing.
UIElement* ChildOfClass(UIElement& parent, UIElementID id, std::uint32_t classId)
{
    UIElement* child = id != 0 ? parent.FindDescendant(id) : nullptr;
    return child != nullptr ? child->IsA(classId) : nullptr;
}

} // namespace

DID PortraitImageOfKind(std::uint32_t kind)
{
    const GameUIPortraitMap& portraits = GetGameUIModuleMaps().portraitsByKind;
    if (const auto* node = portraits.FindNode(kind)) return node->value;
    if (const auto* node = portraits.FindNode(0)) return node->value;
    return 0;
}

EntitySlotElement::~EntitySlotElement()
{
    // The children may already be gone: only the subscriptions are undone.
    m_emptyView = m_occupiedView = m_portrait = m_stateElement = nullptr;
    m_label = nullptr;
    // With the child pointers cleared, the UpdateStateView call inside Unbind touches no view.
    Unbind();
    EntitySlotServices& services = GetEntitySlotServices();
    // Unbind does not cover these two: they can be active while no entity is tracked, when it
    // returns at once.
    services.Unsubscribe(this, Event::Readiness);
    services.Unsubscribe(this, Event::SlotChange);
    // Looked up by id, not kept as a pointer, since the player may be gone before this element.
    if (WorldEntity* player = GetEntityByInstanceID(m_player))
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
}

UIElement* EntitySlotElement::IsA(std::uint32_t id)
{
    return id == kClassId ? this : SlotElementBase::IsA(id);
}

void EntitySlotElement::UpdateChildren()
{
    SlotElementBase::UpdateChildren();
    // The two view ids come from this element's own properties and stay 0 when unset, which
    // ChildOfClass turns into a null view.
    std::uint32_t empty = 0, occupied = 0;
    GetEnumProperty(kEmptyViewId, empty);
    GetEnumProperty(kOccupiedViewId, occupied);
    m_emptyView = ChildOfClass(*this, empty, kEmptyViewClass);
    m_occupiedView = ChildOfClass(*this, occupied, kOccupiedViewClass);
    FillTables();
    m_portrait = FindDescendant(kPortrait);
    m_stateElement = FindDescendant(kStateElement);
    UIElement* label = FindDescendant(kSlotLabel);
    m_label = label != nullptr ? static_cast<UIElement_Text*>(label->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

// Each table is filled by the first element whose list yields entries; later elements find it
// filled and leave it alone. While a table is still empty, the next element tries again.
void EntitySlotElement::FillTables()
{
    GameUIModuleMaps& maps = GetGameUIModuleMaps();
    if (maps.portraitsByKind.IsEmpty()) FillFrom(*this, kPortraitList, kPortraitKind, kPortraitImage, maps.portraitsByKind);
    if (maps.slotStatesByIndex.IsEmpty()) FillFrom(*this, kStateList, kStateKey, kStateValue, maps.slotStatesByIndex);
}

EntitySlotStateView* EntitySlotElement::EmptyView() const
{
    return m_emptyView != nullptr ? GetEntitySlotServices().ViewOf(m_emptyView) : nullptr;
}

EntitySlotStateView* EntitySlotElement::OccupiedView() const
{
    return m_occupiedView != nullptr ? GetEntitySlotServices().ViewOf(m_occupiedView) : nullptr;
}

bool EntitySlotElement::Configure(const PropertyCollection& collection)
{
    m_tracked = kInvalidEntityInstanceID;
    if (!collection.GetInt(kSlotIndex, m_slot)) return false;
    // Subscribed once here, outside Bind and Unbind, so the element still hears of slot changes
    // while its slot is free.
    GetEntitySlotServices().Subscribe(this, Event::SlotChange);
    // The occupied view gets its index before Bind, which may update that view at once.
    if (EntitySlotStateView* view = OccupiedView()) view->SetSlotIndex(m_slot);
    return Bind();
}

bool EntitySlotElement::Matches(const PropertyCollection& collection)
{
    std::int32_t slot = 0;
    return collection.GetInt(kSlotIndex, slot) && slot == m_slot;
}

// Returns true when bound or waiting for the entity, and false with no player, no slot data, slot
// -1 or a free slot. The event handlers for readiness and slot changes answer false with
// FireSlotEvent.
bool EntitySlotElement::Bind()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    EntitySlotServices& services = GetEntitySlotServices();
    if (!services.IsSlotDataReady()) {
        services.Subscribe(this, Event::Readiness);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntitySlotElement: slot %d waits for the slot data\n",
                         m_slot);
        return false;
    }
    if (m_slot == -1) return false;
    m_tracked = services.EntityInSlot(player, m_slot);
    if (m_tracked == kInvalidEntityInstanceID) {
        ShowPortrait(nullptr);
        UpdateStateView(nullptr);
        return false;
    }
    WorldEntity* entity = GetLiveEntityByInstanceID(m_tracked);
    if (entity == nullptr) {
        // The tracked id stays set while waiting, because this notice is not tied to one source
        // and RecvNotice_0000001C picks out the right entity by that id.
        m_waiting = ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
        return true;
    }
    ShowLabel();
    ShowPortrait(entity);
    UpdateStateView(entity);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    m_player = player->instanceID;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    services.Subscribe(this, Event::EntityEvents);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntitySlotElement: slot %d hears its entity's events\n",
                     m_slot);
    EntityProperties::AddListener(entity, kOccupied, this, false);
    EntityProperties::AddListener(entity, kOccupiedFlag, this, false);
    // Records that EntityEvents was subscribed, so that Unbind removes it only after a full bind
    // and not after a mere wait.
    m_bound = true;
    return true;
}

void EntitySlotElement::StopListening(WorldEntity* entity)
{
    if (entity == nullptr) return;
    ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    EntityProperties::RemoveAllListeners(entity, this);
}

// Undoes either outcome of Bind, using the two flags to tell them apart. Calling it again is
// harmless, as the first call clears the tracked id. That id is cleared last because StopListening
// needs the entity it names. The subscription to the player is not ended here.
void EntitySlotElement::Unbind()
{
    if (m_tracked == kInvalidEntityInstanceID) return;
    StopListening(GetEntityByInstanceID(m_tracked));
    if (m_waiting) ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    m_waiting = false;
    if (m_bound) GetEntitySlotServices().Unsubscribe(this, Event::EntityEvents);
    m_bound = false;
    UpdateStateView(nullptr);
    m_tracked = kInvalidEntityInstanceID;
}

void EntitySlotElement::ShowLabel()
{
    if (m_label != nullptr) {
        StringInfo text;
        text.SetTokenAndTable(kLabelToken, kLabelTable);
        // Slots count from 0 but are shown from 1: slot 0 reads 1. Widening before the addition
        // keeps the largest 32-bit index from overflowing.
        text.SetIntVariable(kLabelVariable, std::int64_t{m_slot} + 1);
        m_label->SetTextContent(text);
    }
    if (m_stateElement != nullptr) {
        // State 0 is used when the shared table has no entry for this slot.
        std::uint32_t state = 0;
        if (const auto* node = GetGameUIModuleMaps().slotStatesByIndex.FindNode(static_cast<std::uint32_t>(m_slot)))
            state = node->value;
        m_stateElement->SetState(state);
    }
}

void EntitySlotElement::ShowPortrait(WorldEntity* entity)
{
    if (m_portrait == nullptr) return;
    if (entity == nullptr) {
        m_portrait->ClearImage();
        m_portrait->SetInstanceIDProperty(kPortraitEntity, kInvalidEntityInstanceID);
        m_portrait->SetFlags2(kF2Tooltip, false);
        return;
    }
    PropertyValue kind;
    std::uint32_t kindValue = 0;
    // An unreadable kind falls back to 0, the same entry PortraitImageOfKind uses for unknown
    // kinds.
    if (!EntityProperties::Inq(entity, kEntityKind, kind) || !kind.GetEnum(kindValue)) kindValue = 0;
    m_portrait->SetImageSource(PortraitImageOfKind(kindValue), kPortraitDrawMode);
    m_portrait->SetInstanceIDProperty(kPortraitEntity, entity->instanceID);
    m_portrait->SetFlags2(kF2Tooltip, true);
}

// Leaves one view visible and the other hidden. No entity resets the empty view; an entity with
// kOccupied false makes the empty view show the slot and its id; kOccupied true switches to the
// occupied view. If the services have no value for the entity, the occupied view is shown without
// an update.
void EntitySlotElement::UpdateStateView(WorldEntity* entity)
{
    EntitySlotStateView* empty = EmptyView();
    if (entity != nullptr && EntityBool(entity, kOccupied, false)) {
        if (empty != nullptr) empty->Reset();
        PropertyValue value;
        if (EntitySlotStateView* occupied = OccupiedView())
            if (GetEntitySlotServices().EntityValue(entity->instanceID, value))
                occupied->Update(EntityBool(entity, kOccupiedFlag, true), value);
        if (m_emptyView != nullptr) m_emptyView->SetVisible(false);
        if (m_occupiedView != nullptr) m_occupiedView->SetVisible(true);
        return;
    }
    if (empty != nullptr) {
        if (entity == nullptr) empty->Reset();
        else empty->ShowSlot(m_slot, entity->instanceID);
    }
    if (m_emptyView != nullptr) m_emptyView->SetVisible(true);
    if (m_occupiedView != nullptr) m_occupiedView->SetVisible(false);
}

void EntitySlotElement::FireSlotEvent()
{
    PropertyCollection event;
    event.SetInt(kSlotIndex, m_slot);
    event.SetEnum(kSlotEventKind, kSlotEventValue);
    GetEntitySlotServices().FireSlotEvent(event);
}

void EntitySlotElement::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Low 5 and high 2 give 0x0000000200000005.
    const InstanceID id = (std::uint64_t{high} << 32) | low;
    if (!m_waiting || id != m_tracked || id == kInvalidEntityInstanceID) return;
    // The wait is ended before Bind, which may start a new one if the entity is still not live;
    // ending it afterwards would cancel that.
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    m_waiting = false;
    Bind();
}

void EntitySlotElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity == nullptr) return;
    // Decided before Unbind, which clears the tracked id. Losing the player also unbinds, but only
    // the loss of the tracked entity fires the slot event.
    const bool tracked = entity->instanceID == m_tracked;
    if (!tracked && entity->instanceID != m_player) return;
    if (!tracked) {
        ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
        m_player = kInvalidEntityInstanceID;
    }
    Unbind();
    if (tracked) FireSlotEvent();
}

void EntitySlotElement::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    auto* entity = static_cast<WorldEntity*>(owner);
    if (entity == nullptr || entity->instanceID != m_tracked) return;
    const PropertyID id = newValue.GetPropertyID();
    // kOccupied decides which view is shown, so any change to it counts. kOccupiedFlag only feeds
    // the occupied view and is ignored while the entity is not occupied.
    if (id == kOccupied || (id == kOccupiedFlag && EntityBool(entity, kOccupied, false))) UpdateStateView(entity);
}

void EntitySlotElement::OnReadinessEvent()
{
    // Must come before Bind, which subscribes again if the data is still not ready; the reverse
    // order would drop that new subscription.
    GetEntitySlotServices().Unsubscribe(this, Event::Readiness);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntitySlotElement: slot %d hears the slot data is ready\n",
                     m_slot);
    if (!Bind()) FireSlotEvent();
}

void EntitySlotElement::OnSlotChangeEvent(std::int32_t slot)
{
    if (slot != m_slot) return;
    // Releases the old entity while its id is still known, because Bind overwrites the tracked id.
    Unbind();
    if (!Bind()) FireSlotEvent();
}

void EntitySlotElement::OnEntityEvent(InstanceID entity)
{
    // The second test matters when nothing is tracked: an invalid id would then equal the tracked
    // one.
    if (entity != m_tracked || entity == kInvalidEntityInstanceID) return;
    // An entity that is no longer live gives null here, which shows the empty state.
    UpdateStateView(GetLiveEntityByInstanceID(entity));
}

void EntitySlotElement::RecvNotice_100004E7(std::uint64_t entity, NoticeObject* values)
{
    // The notice's native passes nothing but a property value as its object.
    if (values != nullptr) OnEntityValueEvent(entity, *static_cast<const PropertyValue*>(values));
}

void EntitySlotElement::OnEntityValueEvent(InstanceID entity, const PropertyValue& value)
{
    if (entity != m_tracked || entity == kInvalidEntityInstanceID) return;
    WorldEntity* live = GetLiveEntityByInstanceID(entity);
    EntitySlotStateView* occupied = OccupiedView();
    if (live == nullptr || occupied == nullptr) return;
    // Uses the value that came with the notice instead of asking the services, and leaves the
    // visibility of both views as it is.
    occupied->Update(EntityBool(live, kOccupiedFlag, true), value);
}
