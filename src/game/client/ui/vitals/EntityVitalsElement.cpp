/*
 * Shows one entity's vitals on bars built from layout entries. UpdateChildren builds the bars
 * through ProcessEntries, SetEntity chooses the entity and replays its cached points, and later
 * points arrive by notice and pass through UpdateVital, which drops those of other entities. An
 * optional property display adds a listener on the entity and a pair of ready and waiting
 * children. The attached flags record which listeners are in place, so AttachEntityListeners and
 * DropEntityListeners must stay the only places that add them and keep step with whatever removes
 * them.
 */
#include "game/client/ui/vitals/EntityVitalsElement.h"

#include <new>

#include "core/log/LogSystem.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/state/entities/EntityPointCache.h"
#include "game/client/ui/vitals/VitalBarSet.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

// An enumeration-typed value of the entry; false when it is missing or of another type.
bool ReadEntryEnum(const PropertyCollection& entry, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (!entry.Get(id, value)) return false;
    const PropertyType type = value.GetType();
    // The type is checked before the read, so a value of another type is refused even if it could
    // be converted.
    return (type == PropertyType::Enum || type == PropertyType::PropertyName) && value.GetEnum(out);
}

// Zero stands for an absent id, so an entry that stores 0 and one that lacks the value are treated
// alike.
std::uint32_t OptionalEnum(const PropertyCollection& entry, PropertyID id)
{
    std::uint32_t out = 0;
    return ReadEntryEnum(entry, id, out) ? out : 0;
}

// Without a player this is the invalid id, and passing that to SetEntity leaves the element with
// no entity.
InstanceID LocalPlayerId()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
}

} // namespace

EntityVitalsElement::EntityVitalsElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc), m_displays(new (std::nothrow) VitalBarSet())
{
    // The allocation does not throw, so the element can exist without displays; it then takes no
    // subscriptions here, and the other methods test m_displays before using it.
    if (m_displays == nullptr) return;
    Rearm();
    ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
}

EntityVitalsElement::~EntityVitalsElement()
{
    m_displays.reset();
    if (m_entity != kInvalidEntityInstanceID)
        if (EntityPointCache* cache = EntityPointCache::Get()) cache->Unwatch(m_entity);
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    // The lookup is by m_entity, which therefore has to keep its value until the listeners are
    // dropped.
    if (WorldEntity* entity = m_entity != kInvalidEntityInstanceID ? GetEntityByInstanceID(m_entity) : nullptr)
        DropEntityListeners(entity);
    DetachAll();
    m_kinds.clear();
}

// Vital points are heard from the player as source, so a player must exist to subscribe. Before
// login it waits for the login notice instead, whose handler calls this again.
void EntityVitalsElement::Rearm()
{
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_100000FA, this);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void EntityVitalsElement::RecvNotice_LoginFinished()
{
    Rearm();
    if (IsPropertyTrue(kShowPlayerProperty)) SetEntity(LocalPlayerId(), 0);
}

void EntityVitalsElement::RecvNotice_100000FA(Entity*, NoticeObject* record)
{
    if (record == nullptr) return;
    // The cast is unchecked: whatever sends this notice must pass a ScriptEntityPoint as its
    // record.
    const auto& point = *static_cast<const ScriptEntityPoint*>(record);
    // Every element follows the player's points and shows only its own entity's: the line says
    // which it took.
    const bool own = m_entity != kInvalidEntityInstanceID && point.id == m_entity;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "EntityVitalsElement 0x%08X: hears a vital point of 0x%016llX, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(point.id),
                     own ? "its entity's" : "not its entity's");
    UpdateVital(point);
}

void EntityVitalsElement::UpdateChildren()
{
    // The base call comes first because the entries look up their bars and texts with
    // FindDescendant, which needs the children in place.
    UIElement_Type14::UpdateChildren();
    PropertyValue entries;
    if (GetProperty(kEntries, entries)) ProcessEntries(entries);
    // Set last, so that properties applied before the children exist are left for this method to
    // read instead of being acted on in ApplyProperty.
    m_ready = true;
}

void EntityVitalsElement::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    if (!m_ready) return;
    switch (value.GetPropertyID()) {
    case kEntityProperty: {
        std::uint64_t id = 0;
        // A value of another type is ignored and the current entity stays.
        if (value.GetType() == PropertyType::InstanceID && value.GetInstanceID(id)) SetEntity(id, 0);
        break;
    }
    case kShowPlayerProperty:
        SetEntity(LocalPlayerId(), 0);
        break;
    case kEntries:
    case kBarEntry:
        ProcessEntries(value);
        break;
    default:
        break;
    }
}

// An array is handled by calling this again for each element, so single entries and whole lists
// share one path.
bool EntityVitalsElement::ProcessEntries(const PropertyValue& value)
{
    switch (value.GetPropertyID()) {
    case kEntries: {
        std::uint32_t count = 0;
        if (value.GetType() != PropertyType::Array || !value.GetArraySize(count)) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            // The first bad entry ends the walk, but bars already added stay: if the second of
            // three fails, the first is kept and the third is not read.
            if (!value.GetArrayElement(i, entry) || !ProcessEntries(entry)) return false;
        }
        return true;
    }
    case kBarEntry:
    case kPairedEntry:
    case kPropertyEntry: {
        const PropertyCollection* entry = value.GetType() == PropertyType::Struct ? value.GetSubCollection() : nullptr;
        if (entry == nullptr) return false;
        if (value.GetPropertyID() == kBarEntry) return AddBarEntry(*entry);
        if (value.GetPropertyID() == kPairedEntry) return AddPairedEntry(*entry);
        return AddPropertyEntry(*entry);
    }
    default:
        return false;
    }
}

bool EntityVitalsElement::AddBarEntry(const PropertyCollection& entry)
{
    std::uint32_t kind = 0, bar = 0;
    // Both values must be present, yet a bar id of 0 is accepted and skips the lookup below; a
    // nonzero id has to name a descendant.
    if (!ReadEntryEnum(entry, kVitalKind, kind) || !ReadEntryEnum(entry, kBarId, bar)) return false;
    const std::uint32_t second = OptionalEnum(entry, kSecondBarId), text = OptionalEnum(entry, kTextId);
    if (m_displays == nullptr || (bar != 0 && FindDescendant(bar) == nullptr) ||
        (text != 0 && FindDescendant(text) == nullptr))
        return false;
    m_displays->AddBar(kind, this, bar, second, text);
    // SetEntity asks the point cache for each kind in this list, so a kind left out would stay
    // blank until its next notice.
    m_kinds.push_back(kind);
    return true;
}

// Builds two bars that are shown as one split bar. Unlike a plain entry, both elements must exist,
// since their parents are needed to create the bars.
bool EntityVitalsElement::AddPairedEntry(const PropertyCollection& entry)
{
    std::uint32_t kind = 0, bar = 0, required = 0, partner = 0, leading = 0;
    // kPairedRequired only has to be present; its value plays no part in what follows.
    if (!ReadEntryEnum(entry, kVitalKind, kind) || !ReadEntryEnum(entry, kBarId, bar) ||
        !ReadEntryEnum(entry, kPairedRequired, required) || !ReadEntryEnum(entry, kPartnerId, partner) ||
        !ReadEntryEnum(entry, kLeadingId, leading))
        return false;
    const std::uint32_t second = OptionalEnum(entry, kSecondBarId), joint = OptionalEnum(entry, kTextId);
    UIElement* barElement = bar != 0 ? FindDescendant(bar) : nullptr;
    UIElement* partnerElement = partner != 0 ? FindDescendant(partner) : nullptr;
    if (m_displays == nullptr || barElement == nullptr || partnerElement == nullptr ||
        (joint != 0 && FindDescendant(joint) == nullptr))
        return false;
    UIElement* barParent = barElement->GetParent();
    std::unique_ptr<VitalBar> first = m_displays->CreateBar(kind, barParent, bar, second, 0);
    m_kinds.push_back(kind);
    // The partner is made with kind 0, so only the first bar's kind is added to m_kinds.
    std::unique_ptr<VitalBar> other = m_displays->CreateBar(0, partnerElement->GetParent(), partner, 0, 0);
    UIElement* container = barParent != nullptr ? barParent->GetParent() : nullptr;
    // The leading bar is passed first. Any leading id other than the bar's own, not just the
    // partner's, puts the partner first.
    if (leading == bar) m_displays->AddSplitBar(std::move(first), std::move(other), joint, container);
    else m_displays->AddSplitBar(std::move(other), std::move(first), joint, container);
    return true;
}

bool EntityVitalsElement::AddPropertyEntry(const PropertyCollection& entry)
{
    std::uint32_t bar = 0, key = 0;
    if (!ReadEntryEnum(entry, kBarId, bar) || !ReadEntryEnum(entry, kDisplayKey, key)) return false;
    const std::uint32_t text = OptionalEnum(entry, kTextId);
    // One property display an element.
    if (m_displays == nullptr || m_watchedProperty != 0 || (bar != 0 && FindDescendant(bar) == nullptr) ||
        (text != 0 && FindDescendant(text) == nullptr))
        return false;
    // These ids must be stored before ShowReady below, which finds its two children through them.
    m_readyId = OptionalEnum(entry, kReadyId);
    m_waitingId = OptionalEnum(entry, kWaitingId);
    m_displayKey = key;
    std::uint32_t watched = 0;
    // The display is created without an entity; AttachEntityListeners gives it one later. If
    // creation fails, m_watchedProperty stays 0 and no listeners are attached.
    if (m_displays->AddPropertyBar(this, kInvalidEntityInstanceID, bar, text, key, watched)) m_watchedProperty = watched;
    ShowReady(false);
    return true;
}

void EntityVitalsElement::ShowReady(bool ready)
{
    UIElement* readyChild = m_readyId != 0 ? FindDescendant(m_readyId) : nullptr;
    UIElement* waitingChild = m_waitingId != 0 ? FindDescendant(m_waitingId) : nullptr;
    // Both children are needed, so a layout with only one of them never has it hidden with nothing
    // in its place.
    if (readyChild == nullptr || waitingChild == nullptr) return;
    readyChild->SetVisible(ready);
    waitingChild->SetVisible(!ready);
}

// The result tells whether listeners were handled, not whether the entity was taken: m_entity
// changes in every case. It is false when the entity cannot be found or no property is watched,
// and true for an unusable entity, which gets no listeners.
bool EntityVitalsElement::SetEntity(InstanceID id, std::uint32_t reason)
{
    const InstanceID old = m_entity;
    // Assigned before the cached points are replayed, because UpdateVital compares each record
    // with m_entity and would otherwise drop them all.
    m_entity = id;
    WorldEntity* live = id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
    // Text suppression is refreshed only from a live entity; otherwise the bars keep their earlier
    // setting.
    if (m_displays != nullptr && live != nullptr) m_displays->SuppressAllText(ReadEntityBool(live, kSuppressTextProperty, false));
    if (EntityPointCache* cache = EntityPointCache::Get()) {
        if (old != kInvalidEntityInstanceID) cache->Unwatch(old);
        if (id != kInvalidEntityInstanceID) {
            cache->Watch(id);
            for (std::uint32_t kind : m_kinds) {
                ScriptEntityPoint record;
                if (EntityPointCache::Find(id, kind, record)) UpdateVital(record);
            }
        }
    }
    // The old listeners go before the new ones are attached, since AttachEntityListeners skips any
    // whose flag is still set.
    if (WorldEntity* previous = old != kInvalidEntityInstanceID ? GetEntityByInstanceID(old) : nullptr)
        DropEntityListeners(previous);
    ShowReady(reason == kReadyReason);
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr;
    if (entity == nullptr) return false;
    if (IsEntityUnusable(entity)) return true;
    return AttachEntityListeners(entity);
}

void EntityVitalsElement::ClearEntity()
{
    // Must run while m_entity still names the entity, as the lookup depends on it.
    if (WorldEntity* entity = m_entity != kInvalidEntityInstanceID ? GetEntityByInstanceID(m_entity) : nullptr)
        DropEntityListeners(entity);
    m_entity = kInvalidEntityInstanceID;
    if (m_displays != nullptr) m_displays->ResetAll();
}

void EntityVitalsElement::UpdateVital(const ScriptEntityPoint& record)
{
    if (m_entity == kInvalidEntityInstanceID || record.id != m_entity || m_displays == nullptr) return;
    m_displays->Dispatch(record);
}

// Can be called repeatedly for the same entity: each flag prevents a second registration, and a
// registration that failed is tried again on the next call.
bool EntityVitalsElement::AttachEntityListeners(WorldEntity* entity)
{
    if (m_watchedProperty == 0 || entity == nullptr) return false;
    if (!m_observerAttached) m_observerAttached = EntityProperties::AddListener(entity, m_watchedProperty, this, true);
    if (!m_sourceAttached)
        m_sourceAttached = ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    PropertyVitalBar* bar = m_displays != nullptr ? m_displays->FindPropertyBar(m_displayKey) : nullptr;
    if (bar == nullptr) return false;
    bar->SetEntity(entity->instanceID);
    return true;
}

void EntityVitalsElement::DropEntityListeners(WorldEntity* entity)
{
    if (entity == nullptr) return;
    if (m_observerAttached) EntityProperties::RemoveListener(entity, m_watchedProperty, this);
    if (m_sourceAttached) ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    // Clearing both flags lets the next AttachEntityListeners call register afresh.
    m_observerAttached = false;
    m_sourceAttached = false;
}

void EntityVitalsElement::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() != m_watchedProperty) return;
    // One change is enough.
    if (owner != nullptr) EntityProperties::RemoveListener(static_cast<WorldEntity*>(owner), m_watchedProperty, this);
    // With the flag cleared, DropEntityListeners will not remove the listener again, while a later
    // attach can put it back. The source subscription is left in place.
    m_observerAttached = false;
    ShowReady(true);
}

void EntityVitalsElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* entity = source != nullptr ? FromNoticeEntity(source) : nullptr;
    // m_entity is kept, so that notice 0000001C for the same id can attach the listeners again.
    if (entity != nullptr && entity->instanceID == m_entity) DropEntityListeners(entity);
}

void EntityVitalsElement::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x0000000100000002.
    const InstanceID id = (InstanceID{high} << 32) | low;
    // The invalid id needs its own test because it equals m_entity when the element has no entity.
    if (id != m_entity || id == kInvalidEntityInstanceID) return;
    if (WorldEntity* entity = GetEntityByInstanceID(id)) AttachEntityListeners(entity);
}
