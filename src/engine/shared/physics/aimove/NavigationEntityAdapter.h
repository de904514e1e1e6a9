// AIMovementNavigationEntity: a world entity as the navigation layer sees it. The navigation
// agent reads the entity's place, size, facing, navigation class and motion through it, and
// the AI movement component's navigation flag decides whether the agent may steer it.
//
// The adapter holds the entity by pointer and answers neutral values (default position, zero
// sizes, no motion, navigation off) once the entity is gone or was never set, so an agent that
// outlives its entity reads nothing freed. Main thread only.
#pragma once

#include "engine/shared/navigation/NavigationTypes.h"

class WorldEntity;

class AIMovementNavigationEntity final : public NavigationEntity {
public:
    AIMovementNavigationEntity() = default;
    explicit AIMovementNavigationEntity(WorldEntity* entity) : m_entity(entity) {}

    void SetEntity(WorldEntity* entity) { m_entity = entity; }
    WorldEntity* GetEntity() const { return m_entity; }

    Position GetPosition() const override;
    float GetRadius() const override;
    float GetHeight() const override;
    float GetRadiusScale() const override;
    // The unit direction of the entity's heading (heading 0 along +y, 90 along +x).
    Vec3 GetFacing() const override;
    // The AI movement component's displacement over dt; false without an active move.
    bool GetMotion(float dt, Vec3& displacement) const override;
    std::uint32_t GetNavClass() const override;
    InstanceID GetInstanceID() const override;
    bool IsNavigationEnabled() const override;

private:
    WorldEntity* m_entity = nullptr;
};
