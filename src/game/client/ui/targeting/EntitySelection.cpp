/*
 * Decides from an entity's properties, flags and the targeting services whether it can be picked.
 * The selection test ends in the visibility test, so a selectable entity is also a visible one,
 * and the script call comes last, after the local checks.
 */
#include "game/client/ui/targeting/EntitySelection.h"

#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/targeting/NearbyTargetCycler.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

using namespace entityselection;

namespace {

// True only when every bit is present: 0x0F does not satisfy 0x4F.
bool HasAll(std::uint32_t flags, std::uint32_t bits)
{
    return (flags & bits) == bits;
}

} // namespace

bool IsSelectableEntity(WorldEntity* entity)
{
    if (entity == nullptr || !ReadEntityBool(entity, kSelectable, false)) return false;
    // Absent, the gate lets the entity pass.
    if (!ReadEntityBool(entity, kSelectableGate, true)) return false;
    if (ReadEntityBool(entity, kNotSelectable, false)) return false;
    if (ReadEntityEnum(entity, kMode, 0) != kSelectableMode) return false;
    if (!GetTargetingServices().ShowsCurrentState(entity)) return false;
    return IsEntityVisibleToPlayer(entity);
}

bool IsEntityVisibleToPlayer(WorldEntity* entity)
{
    if (entity == nullptr) return false;
    // 0x40 alone fails, while 0x48 passes on to the type check.
    if ((entity->stateFlags & 0x40) != 0 && (entity->stateFlags & 0x08) == 0) return false;
    const std::uint32_t flags = GetEntityTypeFlags(entity);
    if (!HasAll(flags, 0xF)) return false;
    // The hidden property is read only for flags holding all of 0x4F; 0x2000F lacks 0x40 and skips
    // this line.
    if (HasAll(flags, 0x4F) && (HasAll(flags, 0x2004F) || ReadEntityBool(entity, kHiddenCharacter, false))) return false;
    return GetTargetingServices().PlayerScriptSees(entity->instanceID);
}
