/*
 * Starts and ends the wait for an entity named by id; the caller's pending id is the only state
 * kept.
 */
#include "game/client/ui/entities/panel/EntityArrival.h"

#include "engine/shared/entity/EntityLookup.h"

bool TakeOrAwaitEntity(InstanceID id, InstanceID& pending, ECM_Physics* listener)
{
    if (id != kInvalidEntityInstanceID && GetLiveEntityByInstanceID(id) == nullptr) {
        pending = id;
        ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, listener);
        return false;
    }
    pending = kInvalidEntityInstanceID;
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, listener);
    return true;
}

bool IsAwaitedArrival(InstanceID pending, std::uint32_t low, std::uint32_t high)
{
    // Widened before the shift, since shifting a 32-bit word by 32 is undefined: high 1 and low 2
    // give 0x100000002.
    const InstanceID id = (static_cast<InstanceID>(high) << 32) | low;
    return pending != kInvalidEntityInstanceID && id == pending;
}
