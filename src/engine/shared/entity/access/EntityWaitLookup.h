// The entity waits' view of the world: the entity factory's table through the entity core's
// lookup, and the entity core's invalid id.
#pragma once

#include <cstdint>

#include "engine/shared/entitywait/EntityWaitWorld.h"

class EntityLookupWaitWorld final : public EntityWaitWorld {
public:
    WorldEntity* GetEntityByInstanceID(std::uint64_t instanceId) override;
    std::uint64_t GetInvalidInstanceID() const override;
};

// The process's one lookup world, installed with SetEntityWaitWorld by the program at start-up.
EntityLookupWaitWorld& GetEntityLookupWaitWorld();
