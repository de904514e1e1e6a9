// What every body and phantom in a physics world says about itself, and the collision filter
// that decides from it which pairs collide.
//
// Each kit object carries three world-object properties: key 0 its WorldObjectType (one bit),
// key 1 its owner (the program object it belongs to), key 2 the PhysicsWorld that holds it
// (present exactly while it is in a world). Owners of entity types (0x8 to 0x80) are
// PhysicsBodyOwner objects, stored as that pointer; owners of other types (cells, the
// landscape) are opaque to this code.
//
// WorldCollisionFilter's decision: two phantoms never collide; a phantom and anything else
// always do; a rigid body entity collides with immobile entities, the landscape, ceilings,
// cell entities and other rigid body entities; otherwise only a monitor and an object of a
// different owner collide. Rays are never filtered here.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "platform/physkit/PhysKit.h"

class CellLocation;
class PhysicsWorld;
class PhysicsBodyOwner;

// Types 0x8 to 0x80: the owner is an entity's physics owner.
constexpr bool IsEntityWorldObjectType(std::uint32_t type)
{
    return (type & 0xFF) >= 8;
}

// Keys of the kit world-object properties.
inline constexpr std::uint32_t kKitPropertyType = 0;
inline constexpr std::uint32_t kKitPropertyOwner = 1;
inline constexpr std::uint32_t kKitPropertyWorld = 2;

struct PhysicsOwnerInfo {
    void* owner = nullptr;
    WorldObjectType type = kWotNone;
    InstanceID instance = kInvalidEntityInstanceID;

    // The owner as an entity physics owner (null for other types).
    PhysicsBodyOwner* GetBodyOwner() const;

    // The same type, and the same valid InstanceID or, when neither has one, the same owner.
    friend bool operator==(const PhysicsOwnerInfo& a, const PhysicsOwnerInfo& b) noexcept
    {
        if (a.type != b.type) return false;
        if (a.instance != kInvalidEntityInstanceID || b.instance != kInvalidEntityInstanceID)
            return a.instance == b.instance;
        return a.owner == b.owner;
    }
};

// Stores owner (key 1) and type (key 0) on a kit object.
void WriteOwnerInfo(platform::physkit::KitWorldObject& object, const PhysicsOwnerInfo& info);
// False (out unchanged) when the object has no owner or a null one; entity types complete the
// InstanceID from the owner.
bool ReadOwnerInfo(const platform::physkit::KitWorldObject& object, PhysicsOwnerInfo& out);
// A kit property's value, 0 when absent.
std::uint64_t ReadKitProperty(const platform::physkit::KitWorldObject& object, std::uint32_t key);

PhysicsWorld* GetBodyWorld(const platform::physkit::KitWorldObject& object);
bool IsBodyInWorld(const platform::physkit::KitWorldObject& object);
// The landblock key of the object's world, or the invalid CellLocation.
CellLocation GetBodyLandblockKey(const platform::physkit::KitWorldObject& object);
// Places a phantom that is in a world at the pose; false (nothing done) when in no world.
bool MoveBodyIfInWorld(platform::physkit::KitPhantom& phantom, const platform::physkit::KitTransform& pose);

class WorldCollisionFilter final : public platform::physkit::KitCollisionFilter {
public:
    bool IsCollisionEnabled(const platform::physkit::KitWorldObject& a,
                            const platform::physkit::KitWorldObject& b) const override;
    // The decision for two non-phantom objects' owner records.
    static bool DecidePair(const PhysicsOwnerInfo& a, const PhysicsOwnerInfo& b);
    // What the decision reads of one object: ReadOwnerInfo's owner and type (the defaults
    // when it has no owner), without the InstanceID.
    static PhysicsOwnerInfo PairSideOf(const platform::physkit::KitWorldObject& object);
    // Child shapes of collections and rays are always enabled.
    static bool IsShapeCollectionChildEnabled() { return true; }
    static bool IsRayEnabled() { return true; }
    // The limit-breached notice hands the hit count back unchanged.
    static int OnLimitBreached(int hits) { return hits; }
};
