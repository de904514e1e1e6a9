// EntityWaitWorld: the view of the world's entity table that entity waits need.
//
// The entity subsystem installs its implementation at start-up (SetEntityWaitWorld); until
// then no entity is known and the invalid instance id is 0. Waits only ask whether an
// entity with an instance id exists here and what that entity is; they never own it.
// Main thread only.
#pragma once

#include <cstdint>

class WorldEntity;

class EntityWaitWorld {
public:
    // The entity of the 64-bit instance id, or null when the client does not know it.
    virtual WorldEntity* GetEntityByInstanceID(std::uint64_t instanceId) = 0;
    // The instance id that no entity has.
    virtual std::uint64_t GetInvalidInstanceID() const = 0;

protected:
    ~EntityWaitWorld() = default;
};

// The installed world (not owned; null uninstalls).
void SetEntityWaitWorld(EntityWaitWorld* world);
EntityWaitWorld* GetEntityWaitWorld();

// Through the installed world: null / 0 without one. (Named apart from the entity core's
// GetEntityByInstanceID, which the entity layer's world answers with.)
WorldEntity* FindWaitEntity(std::uint64_t instanceId);
std::uint64_t GetInvalidInstanceID();
