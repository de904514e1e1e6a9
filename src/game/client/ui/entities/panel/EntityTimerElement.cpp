/*
 * Keeps a bar and two texts in step with the timer of one world entity. SetEntity moves the watch
 * to a live entity by registering m_propertyNotices on its properties and subscribing to its
 * notice 0000001F, then draws at once. Each property notice goes through OnEntityChanged to
 * Refresh, which has ComputeEntityTimer work out the view and hands it to the children.
 * StopWatching undoes the registrations and has to run while m_entity still names the old entity.
 */
#include "game/client/ui/entities/panel/EntityTimerElement.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/entities/panel/EntityTimer.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

// A property left off this list causes no Refresh when it changes; kTimerUsage is on it for the
// sake of the second text.
constexpr PropertyID kTimerWatched[] = {0x10001D60, 0x100027AB, 0x10001D99, 0x10001F6C, 0x10001D5F, 852, 0x100027CE};
constexpr PropertyID kTimerUsage = 0x10001D5F;
constexpr std::uint32_t kTimerVarUsage = 0x053A16A2;

// An absent property gives 0, which Refresh takes as no such child.
UIElementID EnumOf(const UIElement& element, PropertyID id)
{
    std::uint32_t value = 0;
    return element.GetEnumProperty(id, value) ? value : 0;
}

} // namespace

EntityTimerElement::EntityTimerElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

EntityTimerElement::~EntityTimerElement()
{
    // The entity was given a pointer to m_propertyNotices, a member of this element, so it has to
    // be taken back before the element goes.
    StopWatching();
    DetachAll();
}

void EntityTimerElement::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_barId = EnumOf(*this, kBarId);
    m_textId = EnumOf(*this, kTextId);
    m_secondTextId = EnumOf(*this, kSecondTextId);
    bool show = true;
    m_showTooltips = GetBoolProperty(kShowTooltips, show) ? show : true;
    m_states = BuildValueMap(*this, kStateMap, kStateKey, kStateValue);
}

void EntityTimerElement::SetEntity(std::int32_t kind, InstanceID entity)
{
    if (entity == m_entity) return;
    // Runs before m_entity changes, as it finds the old entity through it. If the new entity is
    // not live, the element is left watching nothing.
    StopWatching();
    WorldEntity* live = entity != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(entity) : nullptr;
    if (live == nullptr) return;
    m_kind = kind;
    m_entity = entity;
    for (const PropertyID watched : kTimerWatched)
        EntityProperties::AddListener(live, watched, &m_propertyNotices, false);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(live), ECM_Physics::kId_0000001F, this);
    Refresh(entity);
}

void EntityTimerElement::StopWatching()
{
    // The entity is looked up by id again, so for one that is already gone only the members are
    // reset.
    if (WorldEntity* live = m_entity != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(m_entity) : nullptr) {
        EntityProperties::RemoveAllListeners(live, &m_propertyNotices);
        StopListening(AsNoticeEntity(live));
    }
    m_kind = -1;
    m_entity = kInvalidEntityInstanceID;
}

void EntityTimerElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* live = m_entity != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(m_entity) : nullptr;
    if (live != nullptr && source == AsNoticeEntity(live)) StopWatching();
}

void EntityTimerElement::OnEntityChanged(void* owner)
{
    const auto* entity = static_cast<WorldEntity*>(owner);
    if (entity != nullptr && entity->instanceID == m_entity) Refresh(m_entity);
}

void EntityTimerElement::PropertyNotices::OnPropertyAdded(void* owner, const PropertyValue&)
{
    m_element.OnEntityChanged(owner);
}

void EntityTimerElement::PropertyNotices::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue&)
{
    m_element.OnEntityChanged(owner);
}

void EntityTimerElement::PropertyNotices::OnPropertyRemoved(void* owner, const PropertyValue&)
{
    m_element.OnEntityChanged(owner);
}

void EntityTimerElement::Refresh(InstanceID entity)
{
    if (GetLocalPlayerEntity() == nullptr) return;
    // Kind 2 takes the value stored under key 2 in the state map; a kind without an entry gives
    // running state 0.
    const auto found = m_states.find(static_cast<std::uint32_t>(m_kind));
    EntityTimerRules rules;
    rules.signedPause = true;
    rules.runningState = found != m_states.end() ? found->second : 0;
    const EntityTimerView view = ComputeEntityTimer(entity, rules);
    // Leaves all three children as they are, the usage text included.
    if (view.keepPrevious) return;
    UIElement* bar = m_barId != 0 ? FindDescendant(m_barId) : nullptr;
    if (bar != nullptr && bar->IsA(17) == nullptr) bar = nullptr;
    if (bar != nullptr) {
        bar->SetState(view.barState);
        bar->SetFloatProperty(kFraction, view.fraction);
        if (m_showTooltips) SetElementTooltipText(bar, view.tooltip);
    }
    if (UIElement_Text* text = m_textId != 0 ? AsText(FindDescendant(m_textId)) : nullptr)
        text->SetTextContent(view.text);
    if (UIElement_Text* second = m_secondTextId != 0 ? AsText(FindDescendant(m_secondTextId)) : nullptr) {
        StringInfo usage;
        usage.SetTokenAndTable(kUsageToken, kTexts);
        usage.SetIntVariable(kTimerVarUsage, ReadEntityInt(GetLiveEntityByInstanceID(entity), kTimerUsage, 0));
        second->SetTextContent(usage);
    }
}
