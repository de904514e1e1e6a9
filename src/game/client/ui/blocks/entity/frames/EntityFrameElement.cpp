/*
 * Binds the frame to one entity id and keeps that binding while the entity comes and goes.
 * ApplyProperty passes a new id to SetEntity, which clears the old binding and then either watches
 * the live entity or waits for notice 0000001C. Notice 0000001F sends a watched entity back to
 * waiting, and 0000001C resumes the watch. Both handlers compare against m_boundId, so it has to
 * be set before either can act.
 */
#include "game/client/ui/blocks/entity/frames/EntityFrameElement.h"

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

EntityFrameElement::EntityFrameElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // Without a player yet, the presence subscription is left to RecvNotice_LoginFinished.
    if (WorldEntity* player = GetLocalPlayerEntity())
        SubscribeToPlayerPresence(*this, player);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    SetVisible(false);
    SetMouseEnabled(false);
}

EntityFrameElement::~EntityFrameElement()
{
    // Notices and entity properties both hold this frame by raw pointer, so both registrations end
    // here.
    DetachAll();
    StopListeningToAllEntities(this);
}

// Reads the property, not m_boundId; the two differ while a new id is being applied. A failed read
// gives the invalid id.
InstanceID EntityFrameElement::GetEntityId() const
{
    std::uint64_t id = kInvalidEntityInstanceID;
    if (!GetInstanceIDProperty(kEntity, id)) id = kInvalidEntityInstanceID;
    return id;
}

void EntityFrameElement::ApplyProperty(const PropertyValue& value)
{
    switch (value.GetPropertyID()) {
    case kEntity: {
        std::uint64_t id = kInvalidEntityInstanceID;
        // A value of the wrong type becomes the invalid id, so it unbinds the frame instead of
        // keeping the old entity.
        if (value.GetType() != PropertyType::InstanceID || !value.GetInstanceID(id)) id = kInvalidEntityInstanceID;
        SetEntity(id);
        break;
    }
    case kNameChild: {
        std::uint32_t childId = 0;
        // Resolving the child does not fill it: a name child found after the entity was bound
        // stays as it is until the next ShowName.
        m_nameChild = value.GetEnum(childId) && childId != 0 ? AsTextElement(FindDescendant(childId)) : nullptr;
        break;
    }
    case kEntityChild: {
        std::uint32_t childId = 0;
        m_entityChild = value.GetEnum(childId) ? FindChildElementOfClass21D(this, childId) : nullptr;
        break;
    }
    default:
        break;
    }
    UIElement_Type14::ApplyProperty(value);
}

int EntityFrameElement::HandleMessage(UIMessage& message)
{
    if (message.type == kPress && message.target != nullptr && message.target->IsDescendantOf(this)) {
        const InstanceID id = GetEntityId();
        WorldEntity* player = GetLocalPlayerEntity();
        if (id != kInvalidEntityInstanceID && player != nullptr) InvokeEntityScript_01D6_0001(player, id);
    }
    return UIElement_Type14::HandleMessage(message);
}

void EntityFrameElement::Unbind()
{
    const InstanceID id = m_boundId;
    // Cleared before the listeners go, so from here on neither presence handler matches the old
    // entity.
    m_boundId = kInvalidEntityInstanceID;
    if (id != kInvalidEntityInstanceID)
        if (WorldEntity* entity = GetLiveEntityByInstanceID(id)) EntityProperties::RemoveAllListeners(entity, this);
    if (m_nameChild != nullptr) m_nameChild->ResetContent();
    if (m_entityChild != nullptr) m_entityChild->SetInstanceIDProperty(kChildEntity, kInvalidEntityInstanceID);
    for (PropertyID view : {kFirstView, kSecondView})
        BindEntitySubView(FindElementNamedByProperty(this, view), kInvalidEntityInstanceID);
}

void EntityFrameElement::WaitForEntity()
{
    // Holds the result of Subscribe, so a second wait does not subscribe twice and a failed one
    // can be tried again.
    if (!m_waiting) m_waiting = ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
}

void EntityFrameElement::SetEntity(InstanceID id)
{
    // Runs even for an unchanged id, which therefore gets a full rebind. The invalid id stops
    // after this step and leaves the frame's visibility as it was.
    Unbind();
    if (id == kInvalidEntityInstanceID) return;
    m_boundId = id;
    if (WorldEntity* entity = GetLiveEntityByInstanceID(id))
        WatchEntity(entity);
    else
        WaitForEntity();
    // The child and the sub-views get the id even while the entity is still awaited; only the name
    // and the listeners need the live object.
    if (m_entityChild != nullptr) m_entityChild->SetInstanceIDProperty(kChildEntity, id);
    BindSubViews(id);
    SetVisible(true);
    for (PropertyID viewId : {kFirstView, kSecondView})
        if (UIElement* view = FindElementNamedByProperty(this, viewId)) {
            view->SetMouseEnabled(true);
            view->SetBoolProperty(kViewFlag, true);
        }
}

// Shared by SetEntity and RecvNotice_0000001C, so an entity that returns gets the same name and
// registrations as one that was live at once.
void EntityFrameElement::WatchEntity(WorldEntity* entity)
{
    if (entity == nullptr) return;
    ShowName(entity);
    EntityProperties::AddListener(entity, kName, this, true);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
}

void EntityFrameElement::ShowName(WorldEntity* entity)
{
    if (m_nameChild == nullptr || entity == nullptr) return;
    StringInfo name;
    GetEntityName(name, entity);
    m_nameChild->SetTextContent(name);
}

void EntityFrameElement::BindSubViews(InstanceID id)
{
    for (PropertyID viewId : {kFirstView, kSecondView}) {
        std::uint32_t elementId = 0;
        if (!GetEnumProperty(viewId, elementId) || elementId == 0) continue;
        BindEntitySubView(FindChildElementOfClass78(this, elementId), id);
    }
}

void EntityFrameElement::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    if (value.GetPropertyID() == kName) ShowName(static_cast<WorldEntity*>(owner));
}

void EntityFrameElement::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == kName) ShowName(static_cast<WorldEntity*>(owner));
}

void EntityFrameElement::RecvNotice_LoginFinished()
{
    // Two of the player's notices: its removal notice reaches the frame like any entity's.
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribeToPlayerPresence(*this, player);
}

void EntityFrameElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    // Unbind removes property listeners but not this notice's subscription, and the player's
    // presence notices arrive here too, so other sources must be filtered out.
    if (entity == nullptr || entity->instanceID != m_boundId) return;
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    EntityProperties::RemoveAllListeners(entity, this);
    // m_boundId is kept on purpose: RecvNotice_0000001C needs it to recognise the entity when it
    // is announced again.
    WaitForEntity();
}

void EntityFrameElement::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 2
    // give 0x100000002.
    const InstanceID id = (std::uint64_t{high} << 32) | low;
    if (id != m_boundId || id == kInvalidEntityInstanceID) return;
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    // Returning before the unsubscribe keeps the frame waiting if the announced entity is not live
    // yet.
    if (entity == nullptr) return;
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    m_waiting = false;
    WatchEntity(entity);
}
