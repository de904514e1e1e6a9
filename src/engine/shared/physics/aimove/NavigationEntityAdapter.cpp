/*
 * Answers the navigation layer's questions about an entity by reading it afresh on each call;
 * nothing is cached. Getters fall back to a neutral value when no entity is set. The pointer is
 * not owned and nothing here clears it, so SetEntity(nullptr) has to come before the entity is
 * destroyed.
 */
#include "engine/shared/physics/aimove/NavigationEntityAdapter.h"

#include <cmath>

#include "core/math/Heading.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValue.h"

Position AIMovementNavigationEntity::GetPosition() const
{
    return m_entity != nullptr ? GetEntityPosition(m_entity) : Position();
}

float AIMovementNavigationEntity::GetRadius() const
{
    return m_entity != nullptr ? GetEntityRadius(m_entity) : 0.0f;
}

float AIMovementNavigationEntity::GetHeight() const
{
    return m_entity != nullptr ? GetEntityHeight(m_entity) : 0.0f;
}

// An entity without the property answers 0, the same as one that stores 0.
float AIMovementNavigationEntity::GetRadiusScale() const
{
    float scale = 0.0f;
    if (m_entity == nullptr || !GetFloatProperty(m_entity, aimove_properties::kRadiusOverride, scale)) return 0.0f;
    return scale;
}

// Sine goes to x and cosine to y because headings turn from +y towards +x; 90 degrees gives about
// (1, 0, 0). An entity without a heading faces +y.
Vec3 AIMovementNavigationEntity::GetFacing() const
{
    Heading heading;
    if (m_entity == nullptr || !GetEntityHeading(m_entity, heading)) return Vec3(0.0f, 1.0f, 0.0f);
    const float radians = heading.ToRadians();
    return Vec3(std::sin(radians), std::cos(radians), 0.0f);
}

// With no entity or component, displacement stays as the caller passed it, so use it only after a
// true answer.
bool AIMovementNavigationEntity::GetMotion(float dt, Vec3& displacement) const
{
    const AIMovementComponent* movement = m_entity != nullptr ? GetAIMovementComponent(m_entity) : nullptr;
    return movement != nullptr && movement->GetMotion(dt, displacement);
}

std::uint32_t AIMovementNavigationEntity::GetNavClass() const
{
    if (m_entity == nullptr) return 0;
    PropertyValue value;
    std::uint32_t navClass = 0;
    if (!EntityProperties::InqObject(m_entity, kNavClassProperty, value) || !value.GetUInt(navClass)) return 0;
    return navClass;
}

InstanceID AIMovementNavigationEntity::GetInstanceID() const
{
    return m_entity != nullptr ? m_entity->instanceID : kNoInstanceID;
}

bool AIMovementNavigationEntity::IsNavigationEnabled() const
{
    const AIMovementComponent* movement = m_entity != nullptr ? GetAIMovementComponent(m_entity) : nullptr;
    return movement != nullptr && movement->IsNavigationEnabled();
}
