/*
 * Stores and reads the owner, type and world properties of kit objects, and decides from the first
 * two which pairs collide. ReadOwnerInfo follows the owner pointer to complete the InstanceID,
 * whereas the filter goes through PairSideOf, which copies the pointer without following it.
 */
#include "engine/shared/physics/world/WorldObjectType.h"

#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/position/Position.h"

using platform::physkit::KitBroadPhaseType;
using platform::physkit::KitWorldObject;

PhysicsBodyOwner* PhysicsOwnerInfo::GetBodyOwner() const
{
    return IsEntityWorldObjectType(type) ? static_cast<PhysicsBodyOwner*>(owner) : nullptr;
}

// The InstanceID in info is not stored; ReadOwnerInfo asks the owner for it again. For entity
// types info.owner must hold a PhysicsBodyOwner pointer, since GetBodyOwner casts it back to
// exactly that.
void WriteOwnerInfo(KitWorldObject& object, const PhysicsOwnerInfo& info)
{
    object.SetProperty(kKitPropertyOwner, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(info.owner)));
    object.SetProperty(kKitPropertyType, info.type);
}

bool ReadOwnerInfo(const KitWorldObject& object, PhysicsOwnerInfo& out)
{
    const std::uint64_t owner = object.GetProperty(kKitPropertyOwner);
    if (owner == 0) return false;
    out.owner = reinterpret_cast<void*>(static_cast<std::uintptr_t>(owner));
    out.type = static_cast<WorldObjectType>(object.GetProperty(kKitPropertyType));
    out.instance = kInvalidEntityInstanceID;
    // Calls into the owner, so an entity type's owner must still be alive here. Other types keep
    // the invalid id set above.
    if (PhysicsBodyOwner* bodyOwner = out.GetBodyOwner()) out.instance = bodyOwner->GetOwnerInstanceID();
    return true;
}

std::uint64_t ReadKitProperty(const KitWorldObject& object, std::uint32_t key)
{
    return object.GetProperty(key);
}

PhysicsWorld* GetBodyWorld(const KitWorldObject& object)
{
    return reinterpret_cast<PhysicsWorld*>(static_cast<std::uintptr_t>(object.GetProperty(kKitPropertyWorld)));
}

bool IsBodyInWorld(const KitWorldObject& object)
{
    return object.HasProperty(kKitPropertyWorld) && object.GetProperty(kKitPropertyWorld) != 0;
}

CellLocation GetBodyLandblockKey(const KitWorldObject& object)
{
    PhysicsWorld* world = GetBodyWorld(object);
    return world != nullptr ? world->GetLandblockKey().ToCellLocation() : CellLocation();
}

bool MoveBodyIfInWorld(platform::physkit::KitPhantom& phantom, const platform::physkit::KitTransform& pose)
{
    if (!phantom.HasProperty(kKitPropertyWorld)) return false;
    phantom.SetTransform(pose);
    return true;
}

PhysicsOwnerInfo WorldCollisionFilter::PairSideOf(const KitWorldObject& object)
{
    PhysicsOwnerInfo side;
    // An object without an owner keeps type none and a null owner, so DecidePair refuses it
    // against a rigid body entity but accepts it against a monitor that has an owner.
    const std::uint64_t owner = object.GetProperty(kKitPropertyOwner);
    if (owner == 0) return side;
    side.owner = reinterpret_cast<void*>(static_cast<std::uintptr_t>(owner));
    side.type = static_cast<WorldObjectType>(object.GetProperty(kKitPropertyType));
    return side;
}

bool WorldCollisionFilter::DecidePair(const PhysicsOwnerInfo& a, const PhysicsOwnerInfo& b)
{
    // The mask is 0x1004B. A rigid body entity meets a cell entity (0x10000) but not a mobile
    // entity (0x10) or a monitor (0x80000), because these two tests return before the monitor rule
    // is reached.
    constexpr std::uint32_t kRigidPartners =
        kWotImmobileEntity | kWotLandscape | kWotCeiling | kWotCellEntity | kWotRigidBodyEntity;
    if ((a.type & kWotRigidBodyEntity) != 0) return (b.type & kRigidPartners) != 0;
    if ((b.type & kWotRigidBodyEntity) != 0)
        return (a.type & (kRigidPartners & ~std::uint32_t{kWotRigidBodyEntity})) != 0;
    // At least one side must be a monitor. Differing owners keep a monitor from reporting its own
    // owner's bodies.
    return ((std::uint32_t{a.type} | b.type) & kWotMonitor) != 0 && a.owner != b.owner;
}

bool WorldCollisionFilter::IsCollisionEnabled(const KitWorldObject& a, const KitWorldObject& b) const
{
    const bool phantomA = a.GetBroadPhaseType() == KitBroadPhaseType::Phantom;
    const bool phantomB = b.GetBroadPhaseType() == KitBroadPhaseType::Phantom;
    // With at least one phantom present, differing broad-phase types mean exactly one, which
    // collides; equal types mean two, which don't. Owners are not read on this path.
    if (phantomA || phantomB) return a.GetBroadPhaseType() != b.GetBroadPhaseType();
    // The decision reads the types and owners only: the InstanceID that ReadOwnerInfo completes
    // from each owner's entity would cost a visit to every owner for every pair.
    return DecidePair(PairSideOf(a), PairSideOf(b));
}
