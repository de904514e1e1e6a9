/*
 * Supplies target candidates and validity tests from the world view, and steps a target list for
 * the local player. Each step first copies the player's target property into the cycler and then
 * asks the cycler for an entry, so the cycler's own idea of the target is refreshed before it is
 * used.
 */
#include "game/client/program/world/ProgramTargetCycling.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/PlacedObject.h"
#include "game/client/ui/targeting/EntitySelection.h"

namespace {

WorldEntity* LiveEntity(InstanceID id)
{
    return id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
}

// An entity without a physics or a model component stands at the default position, which names
// no place: there is nothing to measure a listed target's distance from or to.
bool HasPlacedView(WorldEntity* entity)
{
    return entity != nullptr && PlacedObject::FromEntity(entity, false, -1.0).position.IsValid();
}

} // namespace

void ProgramTargetingServices::QueryNearby(float radius, std::vector<TargetCandidate>& out)
{
    std::vector<InstanceID> ids;
    m_world.ListEntities(ids);
    for (InstanceID id : ids) {
        Vec3 offset;
        // An entity with no offset from the player has no distance to compare and is left out.
        if (!m_world.OffsetFromPlayer(id, offset)) continue;
        const float distance = offset.Length();
        // The radius is inclusive: with 40, an entity at exactly 40 is listed. Results are
        // appended, so whatever the caller already had in the list remains.
        if (distance <= radius) out.push_back(TargetCandidate{distance, id});
    }
}

bool ProgramTargetingServices::IsLiveValidTarget(InstanceID id)
{
    WorldEntity* entity = LiveEntity(id);
    return entity != nullptr && IsSelectableEntity(entity);
}

bool ProgramTargetingServices::ListedDistance(InstanceID id, float& out)
{
    WorldEntity* entity = LiveEntity(id);
    // False means the entry cannot be measured at all, and the output is then left untouched.
    if (entity == nullptr || !HasPlacedView(GetLocalPlayerEntity()) || !HasPlacedView(entity)) return false;
    // A failed measurement still returns true, with -1 as the distance, so the entry stays in the
    // list.
    if (!m_world.ObjectDistance(id, out)) out = -1.0f;
    return true;
}

void ProgramTargetCycleList::LearnPlayerTarget()
{
    const InstanceID target = m_world.PlayerInstance(kPlayerTargetProperty);
    // An invalid id means the player has no target; it is reported as a removal rather than passed
    // on as a value.
    if (target != kInvalidEntityInstanceID)
        m_cycler.OnTargetValue(target);
    else
        m_cycler.OnTargetRemoved();
}

InstanceID ProgramTargetCycleList::First()
{
    LearnPlayerTarget();
    return m_cycler.NearestTarget();
}

InstanceID ProgramTargetCycleList::Next()
{
    LearnPlayerTarget();
    // The sign gives the direction: 1 steps forward, -1 back.
    return m_cycler.StepTarget(1);
}

InstanceID ProgramTargetCycleList::Previous()
{
    LearnPlayerTarget();
    return m_cycler.StepTarget(-1);
}

InstanceID ProgramTargetCycleList::SecondNext()
{
    LearnPlayerTarget();
    return m_cycler.CycleListedTargets(1);
}

InstanceID ProgramTargetCycleList::SecondPrevious()
{
    LearnPlayerTarget();
    return m_cycler.CycleListedTargets(-1);
}

bool ProgramTargetCycleList::PassesAttackerTest(InstanceID id)
{
    WorldEntity* entity = LiveEntity(id);
    return entity != nullptr && IsSelectableEntity(entity);
}
