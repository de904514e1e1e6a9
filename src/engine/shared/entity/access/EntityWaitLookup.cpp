/*
 * Answers the entity waits' lookups from the entity table, converting the plain 64-bit id they use
 * to InstanceID.
 */
#include "engine/shared/entity/access/EntityWaitLookup.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/InstanceID.h"

WorldEntity* EntityLookupWaitWorld::GetEntityByInstanceID(std::uint64_t instanceId)
{
    return ::GetEntityByInstanceID(static_cast<InstanceID>(instanceId));
}

std::uint64_t EntityLookupWaitWorld::GetInvalidInstanceID() const
{
    return kInvalidEntityInstanceID;
}

EntityLookupWaitWorld& GetEntityLookupWaitWorld()
{
    // Built on the first call and kept until the process ends.
    static EntityLookupWaitWorld world;
    return world;
}
