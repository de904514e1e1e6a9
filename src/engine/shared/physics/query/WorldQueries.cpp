/*
 * Answers cell and overlap questions in two stages: the kit world's box query gives candidates,
 * then the owner info read from each decides whether it counts. The three queries taking a
 * PhysicsWorld check their range before touching the broadphase, while CollectOverlappingOwners
 * derives its box from the object itself. Collected results are appended, so a caller wanting a
 * fresh list must clear it first.
 */
#include "engine/shared/physics/query/WorldQueries.h"

#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

using platform::physkit::KitAabb;
using platform::physkit::KitBroadPhaseType;
using platform::physkit::KitWorldObject;

namespace worldquery_detail {

// Compares squares, so the limit is a sphere around the origin: (2000,1800,0) gives 7,240,000 and
// passes, (2000,2000,0) gives 8,000,000 and is refused.
bool InRange(const Vec3& p)
{
    return !(p.LengthSquared() > kWorldQueryRangeSquared);
}

// Equal corners are allowed, so a box may be flat or a single point.
bool BoxUsable(const Vec3& minimum, const Vec3& maximum)
{
    const bool valid = minimum.x <= maximum.x && minimum.y <= maximum.y && minimum.z <= maximum.z;
    return valid && InRange(minimum) && InRange(maximum);
}

KitAabb ToKitBox(const Vec3& minimum, const Vec3& maximum)
{
    return KitAabb{{minimum.x, minimum.y, minimum.z}, {maximum.x, maximum.y, maximum.z}};
}

} // namespace worldquery_detail

using namespace worldquery_detail;

bool FindCellContainingPoint(PhysicsWorld& world, const Vec3& point, std::uint16_t& cell)
{
    if (!InRange(point)) return false;
    // Turns the point into a cube 0.1 wide for the broadphase; the margin only gathers candidates,
    // since CellContainsPoint below tests the point itself.
    const Vec3 margin(0.05f, 0.05f, 0.05f);
    const std::vector<KitWorldObject*> hits = world.GetKitWorld()->QueryAabb(ToKitBox(point - margin, point + margin));
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        if ((*it)->GetBroadPhaseType() != KitBroadPhaseType::Entity) continue;
        PhysicsOwnerInfo info;
        if (!ReadOwnerInfo(**it, info) || (info.type & kWotCellPhantom) == 0) continue;
        // The type flag is only data on the object, so the cast confirms the class before its cell
        // source is used.
        auto* phantom = dynamic_cast<CellPhantomBody*>(*it);
        if (phantom == nullptr || !phantom->GetSource().CellContainsPoint(point)) continue;
        cell = phantom->GetCellLocation().cell;
        return true;
    }
    return false;
}

// Lists cells by broadphase box alone, with no containment test like the one in
// FindCellContainingPoint, so a listed cell need not contain any part of the box.
bool CollectCellsInBox(PhysicsWorld& world, const Vec3& minimum, const Vec3& maximum, std::vector<std::uint16_t>& cells)
{
    if (!BoxUsable(minimum, maximum)) return false;
    const std::vector<KitWorldObject*> hits = world.GetKitWorld()->QueryAabb(ToKitBox(minimum, maximum));
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        PhysicsOwnerInfo info;
        if (!ReadOwnerInfo(**it, info) || (info.type & kWotCellPhantom) == 0) continue;
        if (auto* phantom = dynamic_cast<CellPhantomBody*>(*it)) cells.push_back(phantom->GetCellLocation().cell);
    }
    return true;
}

// The bodies are handed out as plain pointers with no reference taken, so they must not be kept
// beyond the objects' lives.
bool CollectCellEntitiesInBox(PhysicsWorld& world, const Vec3& minimum, const Vec3& maximum,
                              std::vector<KitWorldObject*>& bodies)
{
    if (!BoxUsable(minimum, maximum)) return false;
    const std::vector<KitWorldObject*> hits = world.GetKitWorld()->QueryAabb(ToKitBox(minimum, maximum));
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        PhysicsOwnerInfo info;
        if (ReadOwnerInfo(**it, info) && (info.type & kWotCellEntity) != 0) bodies.push_back(*it);
    }
    return true;
}

void CollectOverlappingOwners(const KitWorldObject& object, ObjectFilter* filter, std::vector<PhysicsOwnerInfo>& owners)
{
    const platform::physkit::KitWorld* world = object.GetWorld();
    // An object outside a world, or without a shape, has nothing to overlap and adds no owners.
    if (world == nullptr || object.GetShape() == nullptr) return;
    KitAabb box = object.GetShape()->GetAabb(object.GetTransform());
    // Half goes on each side: a tolerance of 0.1 moves every face out by 0.05.
    const float widen = world->GetCollisionTolerance() * 0.5f;
    box.min = {box.min.x - widen, box.min.y - widen, box.min.z - widen};
    box.max = {box.max.x + widen, box.max.y + widen, box.max.z + widen};
    const std::uint32_t mask = filter != nullptr ? filter->GetTypeMask() : 0;
    const std::vector<KitWorldObject*> hits = world->QueryAabb(box);
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        // The object lies within its own box, so the query can return it too.
        if (*it == &object) continue;
        PhysicsOwnerInfo info;
        if (!ReadOwnerInfo(**it, info)) continue;
        // The mask is checked first, so Test runs only for types the filter covers; a nonzero
        // answer from Test drops the owner.
        if (filter != nullptr &&
            ((info.type & mask) == 0 || filter->Test(WorldObjectRef(info.owner, info.type, info.instance)) != 0))
            continue;
        owners.push_back(info);
    }
}
