/*
 * Shows one entity's name, kind and vitals, with m_entityId as the key for all of it. SetEntity
 * clears the old entity, hides the panel, stores the new id and calls Bind at once for a live
 * entity; otherwise RecvNotice_0000001C calls Bind once the entity is announced. Bind is the step
 * that makes the panel visible. Property notices then refresh the name or the vitals, and the
 * interest taken through TrackInterest is paired between SetEntity and the destructor.
 */
#include "game/client/ui/blocks/entity/frames/EntityInfoPanel.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/entity/frames/EntitySubViewBinding.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

namespace {

void TrackInterest(InstanceID id, bool add)
{
    // Without a registry the request is dropped silently.
    if (TrackedEntityRegistry* registry = TrackedEntityRegistry::Get()) registry->Track(id, add);
}

} // namespace

EntityInfoPanel::EntityInfoPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // With no player yet, RecvNotice_LoginFinished makes this subscription later.
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) SubscribeToPlayerPresence(*this, player);
    SetVisible(false);
    SetMouseEnabled(false);
}

EntityInfoPanel::~EntityInfoPanel()
{
    DetachAll();
    StopListeningToAllEntities(this);
    // Gives back the interest SetEntity took; with no entity there is none to return.
    if (m_entityId != kInvalidEntityInstanceID) TrackInterest(m_entityId, false);
}

void EntityInfoPanel::ApplyProperty(const PropertyValue& value)
{
    switch (value.GetPropertyID()) {
    case kNameText: {
        std::uint32_t id = 0;
        // The type is checked as well as the value, so a property of another type clears the name
        // child and ShowName then does nothing.
        m_nameText = value.GetType() == PropertyType::Enum && value.GetEnum(id) ? AsTextElement(FindDescendant(id))
                                                                                 : nullptr;
        break;
    }
    case kKindMarker: {
        std::uint32_t id = 0;
        m_kindMarker = value.GetEnum(id) ? FindChildElementOfClass21D(this, id) : nullptr;
        break;
    }
    case kEntity: {
        std::uint64_t id = kInvalidEntityInstanceID;
        if (value.GetType() != PropertyType::InstanceID || !value.GetInstanceID(id)) id = kInvalidEntityInstanceID;
        SetEntity(id);
        break;
    }
    default:
        break;
    }
    UIElement_Type14::ApplyProperty(value);
}

int EntityInfoPanel::HandleMessage(UIMessage& message)
{
    // A message may carry no target element, in which case its stored id identifies the button.
    const UIElementID from = message.target != nullptr ? message.target->GetElementID() : message.targetId;
    WorldEntity* player = GetLocalPlayerEntity();
    if (message.type == kPress && from == kKindButton && m_entityId != kInvalidEntityInstanceID && player != nullptr)
        InvokeEntityScript_01D6_0001(player, m_entityId);
    // Unlike the press above, this one does not require a bound entity: the script gets m_entityId
    // even when it is the invalid id.
    if (message.type == kActivate && from == kActionButton && player != nullptr)
        InvokeEntityScript_0100_0002(player, m_entityId);
    return UIElement_Type14::HandleMessage(message);
}

void EntityInfoPanel::SetEntity(InstanceID id)
{
    // Must come before m_entityId changes, because Unbind finds the entity whose listeners it
    // removes through that field.
    Unbind();
    SetVisible(false);
    // Released under the old id before it is overwritten. Setting A again releases A here and
    // takes it once more at the end, so a single interest remains.
    if (m_entityId != kInvalidEntityInstanceID) TrackInterest(m_entityId, false);
    m_entityId = id;
    if (id == kInvalidEntityInstanceID) return;
    if (WorldEntity* entity = GetLiveEntityByInstanceID(id))
        Bind(entity);
    else if (!m_waiting)
        m_waiting = ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    // Marker and component views receive the id even if the entity is not live; the panel itself
    // stays hidden until Bind.
    if (m_kindMarker != nullptr) m_kindMarker->SetInstanceIDProperty(kMarkerEntity, id);
    for (PropertyID view : {kFirstView, kSecondView}) {
        std::uint32_t elementId = 0;
        if (GetEnumProperty(view, elementId) && elementId != 0)
            BindEntitySubView(FindChildElementOfClass78(this, elementId), id);
    }
    SetMouseEnabled(true);
    TrackInterest(id, true);
}

// Relies on m_entityId already naming this entity, since RefreshVitals uses the field and not the
// argument.
void EntityInfoPanel::Bind(WorldEntity* entity)
{
    if (entity == nullptr) return;
    ShowName(entity);
    RefreshVitals();
    PropertyValue kind;
    std::uint32_t kindValue = 0;
    // True only if the property exists, reads as an enum and equals 3; a missing property selects
    // the ordinary button state.
    const bool kind3 = EntityProperties::Inq(entity, kKind, kind) && kind.GetEnum(kindValue) && kindValue == 3;
    if (UIElement* button = FindDescendant(kKindButton)) button->SetState(kind3 ? kKind3State : kKindState);
    EntityProperties::AddListener(entity, kName, this, true);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    SetVisible(true);
}

// Empties the children but leaves m_entityId and the visibility alone; SetEntity, its caller,
// handles both.
void EntityInfoPanel::Unbind()
{
    if (m_entityId != kInvalidEntityInstanceID)
        if (WorldEntity* entity = GetEntityByInstanceID(m_entityId)) EntityProperties::RemoveAllListeners(entity, this);
    if (m_nameText != nullptr) m_nameText->ResetContent();
    if (m_kindMarker != nullptr) m_kindMarker->SetInstanceIDProperty(kMarkerEntity, kInvalidEntityInstanceID);
    for (PropertyID view : {kFirstView, kSecondView}) {
        std::uint32_t elementId = 0;
        if (GetEnumProperty(view, elementId) && elementId != 0)
            BindEntitySubView(FindChildElementOfClass78(this, elementId), kInvalidEntityInstanceID);
    }
}

void EntityInfoPanel::ShowName(WorldEntity* entity)
{
    if (m_nameText == nullptr || entity == nullptr) return;
    StringInfo name;
    GetEntityName(name, entity);
    m_nameText->SetTextContent(name);
}

// Refreshes the first vitals element found and stops. If the first view has none, the second is
// tried; if both have one, only the first view's is refreshed.
void EntityInfoPanel::RefreshVitals()
{
    for (PropertyID view : {kFirstView, kSecondView}) {
        std::uint32_t elementId = 0;
        if (!GetEnumProperty(view, elementId) || elementId == 0) continue;
        if (UIElement* component = FindChildElementOfClass78(this, elementId))
            if (UIElement* vitals = component->FindDescendant(kVitalsView)) {
                RefreshEntityVitals(m_entityId, vitals);
                return;
            }
    }
}

bool EntityInfoPanel::IsVital(PropertyID id)
{
    for (PropertyID vital : kVitals)
        if (vital == id) return true;
    return false;
}

void EntityInfoPanel::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    if (owner == nullptr) return;
    // Vitals are read again through m_entityId, so the new value itself is not passed on.
    if (IsVital(newValue.GetPropertyID())) RefreshVitals();
    if (newValue.GetPropertyID() == kName) ShowName(static_cast<WorldEntity*>(owner));
}

void EntityInfoPanel::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    // The old value is ignored by OnPropertyChanged, so the added value can stand in for both.
    OnPropertyChanged(owner, value, value);
}

void EntityInfoPanel::OnPropertyRemoved(void*, const PropertyValue& value)
{
    // Only vitals react to a removal; a removed name leaves the last text showing.
    if (IsVital(value.GetPropertyID())) RefreshVitals();
}

void EntityInfoPanel::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribeToPlayerPresence(*this, player);
}

void EntityInfoPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity == nullptr) return;
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    EntityProperties::RemoveAllListeners(entity, this);
}

void EntityInfoPanel::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The high half is widened before shifting to keep its bits: high 2 and low 5 give
    // 0x200000005.
    const InstanceID id = (std::uint64_t{high} << 32) | low;
    if (id != m_entityId || id == kInvalidEntityInstanceID) return;
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    // The subscription and m_waiting are kept until the live entity is found, so a later
    // announcement can still bind it.
    if (entity == nullptr) return;
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    m_waiting = false;
    Bind(entity);
}
