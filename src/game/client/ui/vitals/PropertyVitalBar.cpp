/*
 * Feeds a VitalBar from two properties of one entity. Attach looks the entity up, listens to the
 * value and maximum properties that the definition names, and subscribes to the entity's notice
 * 0x1F. A change of either property reaches OnPropertyChanged, which works out both numbers anew
 * and hands them to the base bar. The definition must be set before Attach, which reads the
 * property ids from it.
 */
#include "game/client/ui/vitals/PropertyVitalBar.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/state/data/VitalDefinition.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

std::int32_t IntOf(const PropertyValue& value)
{
    std::int32_t out = 0;
    // A value of another type, or one that can't be read, counts as 0.
    return value.GetType() == PropertyType::Int && value.GetInt(out) ? out : 0;
}

} // namespace

PropertyVitalBar::PropertyVitalBar(UIElement*, InstanceID entity, UIElement* mainBar, UIElement_Text* text,
                                   DID definition)
    : VitalBar(0, mainBar, nullptr, text), m_entity(entity)
{
    m_definition.SetDataID(definition);
    Attach();
}

PropertyVitalBar::~PropertyVitalBar()
{
    // The listeners were registered with this object's pointer, so they must go before it does.
    Detach();
    m_definition.Release();
}

std::uint32_t PropertyVitalBar::ValueProperty() const
{
    return VitalDefinition(m_definition).ValueProperty();
}

void PropertyVitalBar::Attach()
{
    if (m_entity == kInvalidEntityInstanceID) return;
    WorldEntity* entity = GetEntityByInstanceID(m_entity);
    // The local player is followed even while IsEntityUnusable holds for it; other entities are
    // refused then.
    if (entity == nullptr || (entity != GetLocalPlayerEntity() && IsEntityUnusable(entity))) return;
    const VitalDefinition definition(m_definition);
    EntityProperties::AddListener(entity, definition.ValueProperty(), this, true);
    // A definition without a maximum property gives 0, and there is nothing more to hear.
    if (const std::uint32_t maximum = definition.MaximumProperty(); maximum != 0)
        EntityProperties::AddListener(entity, maximum, this, false);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    // Clears the kRemovedState that an earlier entity may have left on the bar.
    if (MainBar() != nullptr) MainBar()->SetState(0);
}

void PropertyVitalBar::Detach()
{
    if (m_entity == kInvalidEntityInstanceID) return;
    WorldEntity* entity = GetEntityByInstanceID(m_entity);
    if (entity == nullptr) return;
    EntityProperties::RemoveAllListeners(entity, this);
    ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
}

void PropertyVitalBar::SetEntity(InstanceID entity)
{
    // Detach finds the old entity through m_entity, so it has to run before the id is replaced.
    Detach();
    m_entity = entity;
    Attach();
}

void PropertyVitalBar::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    auto* entity = static_cast<WorldEntity*>(owner);
    const VitalDefinition definition(m_definition);
    const std::uint32_t valueProperty = definition.ValueProperty();
    std::int32_t current = 0;
    // When the maximum is what changed, newValue isn't the current value, which is then read from
    // the entity.
    if (newValue.GetPropertyID() == valueProperty) {
        current = IntOf(newValue);
    } else if (entity != nullptr) {
        PropertyValue stored;
        if (EntityProperties::Inq(entity, valueProperty, stored)) current = IntOf(stored);
    }
    SetCurrentAndMaximum(static_cast<float>(current), static_cast<float>(VitalMaximum(definition, entity)));
}

void PropertyVitalBar::RecvNotice_0000001F(Entity* source, std::uint32_t flag)
{
    if (MainBar() != nullptr && flag == 0) MainBar()->SetState(kRemovedState);
    // The listeners go whatever the flag is; m_entity stays, so a later Attach looks up the same
    // id.
    if (source != nullptr) EntityProperties::RemoveAllListeners(FromNoticeEntity(source), this);
}
