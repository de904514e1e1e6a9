/*
 * Holds one global pointer to the installed world and answers lookups through it, reading the
 * pointer afresh on each call, so a world that is installed or removed counts from the next
 * lookup.
 */
#include "engine/shared/entitywait/EntityWaitWorld.h"

namespace entitywaitworld_detail {

EntityWaitWorld* g_world = nullptr;

} // namespace entitywaitworld_detail

void SetEntityWaitWorld(EntityWaitWorld* world)
{
    entitywaitworld_detail::g_world = world;
}

EntityWaitWorld* GetEntityWaitWorld()
{
    return entitywaitworld_detail::g_world;
}

WorldEntity* FindWaitEntity(std::uint64_t instanceId)
{
    EntityWaitWorld* world = entitywaitworld_detail::g_world;
    return world != nullptr ? world->GetEntityByInstanceID(instanceId) : nullptr;
}

std::uint64_t GetInvalidInstanceID()
{
    EntityWaitWorld* world = entitywaitworld_detail::g_world;
    return world != nullptr ? world->GetInvalidInstanceID() : 0;
}
