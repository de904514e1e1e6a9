// What the physics worlds need of their neighbours, as narrow interfaces.
//
//   - PhysicsBodyOwner: the entity physics object that owns entity bodies and phantoms (the
//     physics component of the entity code implements it). Its mobility class chooses the
//     world registry of its bodies; it takes its bodies out of a world on request and copies
//     its body's transform back after a step.
//   - PhysicsPresence: the per-entity record that server messages add to and remove from a
//     landblock world; the world frees it with delete after asking it to release its kit
//     objects.
//   - PhysicsWorldNeighbours: the services a world calls while it is built, changed and
//     destroyed (the block manager's occupied and vacated notices, the entity directory's
//     entity lists, the physics-world-created notice, the global clock). One process-wide
//     instance; the default does nothing and lists no entities, so worlds work before those
//     services exist. Tests install their own.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/world/PhysicsKeyedMaps.h"
#include "platform/physkit/PhysKit.h"

class CellLocation;
class PhysicsWorld;

// The landblock manager service, and its interface as the physics worlds reach it: told when a
// landblock's world gets its first counted presence and when it loses its last.
// {6100A73B-50E5-436E-9E12-A8D6A0546A9D}
inline constexpr CLSID CLSID_ClientLandBlockManager = MakeGuid(0x6100A73B, 0x50E5, 0x436E, 0x9E12, 0xA8D6A0546A9Dull);
// {C3FEF336-42F5-4C39-B1A0-C97176629868}: the engine's landblock manager interface.
inline constexpr IID IID_LandBlockManager = MakeGuid(0xC3FEF336, 0x42F5, 0x4C39, 0xB1A0, 0xC97176629868ull);
class LandBlockOccupancy : public IUnknown {
public:
    virtual void NotifyWorldOccupied(const CellLocation& landblock) = 0;
    virtual void NotifyWorldVacated(const CellLocation& landblock) = 0;

protected:
    ~LandBlockOccupancy() = default;
};

class PhysicsBodyOwner {
public:
    // 3 mobile, 1 and 2 the other registered classes; 0 and 4 enter no registry.
    virtual std::uint32_t GetMobilityClass() const = 0;
    // The owner's entity's InstanceID (the invalid id without an entity).
    virtual InstanceID GetOwnerInstanceID() const = 0;
    // A float property of the owner's entity; false when there is no entity or it lacks it.
    virtual bool GetEntityFloatProperty(std::uint32_t propertyId, float& value) const = 0;
    // Takes every body and phantom of this owner that is in world out of it and releases them.
    virtual void RemoveFromPhysicsWorld(PhysicsWorld& world) = 0;
    // After a step: copies the kit body's position and rotation into the owner's record.
    virtual void SyncFromPhysicsBody() = 0;
    // Re-normalises the owner's stored position after the landblock's cells are built.
    virtual void NormalizeStoredPosition() {}

protected:
    ~PhysicsBodyOwner() = default;
};

class PhysicsPresence {
public:
    PhysicsPresence() = default;
    PhysicsPresence(const PhysicsPresence&) = delete;
    PhysicsPresence& operator=(const PhysicsPresence&) = delete;
    virtual ~PhysicsPresence() { ReleaseKitObjects(); }

    // Drops the record's references on its phantom and body.
    virtual void ReleaseKitObjects()
    {
        if (phantom != nullptr) phantom->RemoveReference();
        if (body != nullptr) body->RemoveReference();
        phantom = nullptr;
        body = nullptr;
    }

    RecordKey key;
    platform::physkit::KitPhantom* phantom = nullptr;
    platform::physkit::KitRigidBody* body = nullptr;
    bool counted = false;
    std::uint32_t stamp = 0;
    std::uint32_t removalStamp = 0;
};

class PhysicsWorldNeighbours {
public:
    virtual ~PhysicsWorldNeighbours() = default;

    virtual void NotifyWorldOccupied(const CellLocation& landblock) { (void)landblock; }
    virtual void NotifyWorldVacated(const CellLocation& landblock) { (void)landblock; }
    virtual void NotifyPhysicsWorldCreated(const CellLocation& landblock) { (void)landblock; }
    // The physics owners of the landblock's entities that run physics.
    virtual void CollectPhysicsEntities(const CellLocation& landblock, std::vector<PhysicsBodyOwner*>& out)
    {
        (void)landblock;
        (void)out;
    }
    // Builds the owner's bodies and adds them through the world's add operations.
    virtual void AddToPhysicsWorld(PhysicsBodyOwner& owner, PhysicsWorld& world)
    {
        (void)owner;
        (void)world;
    }
    // The physics owners of every entity of the landblock.
    virtual void CollectLandblockEntities(const CellLocation& landblock, std::vector<PhysicsBodyOwner*>& out)
    {
        (void)landblock;
        (void)out;
    }
    // The global clock in seconds.
    virtual double GetCurrentTime();
};

// The installed neighbours (a default instance when none is installed). Null restores it.
PhysicsWorldNeighbours& GetPhysicsWorldNeighbours();
void SetPhysicsWorldNeighbours(PhysicsWorldNeighbours* neighbours);

// Whether candidate lies ahead of current in 32-bit serial-number order (false when equal).
constexpr bool IsNewerStamp(std::uint32_t current, std::uint32_t candidate)
{
    return candidate != current && static_cast<std::uint32_t>(candidate - current) < 0x80000000u;
}
