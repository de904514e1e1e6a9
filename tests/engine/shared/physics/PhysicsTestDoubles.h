// Test doubles for the physics worlds' neighbours: an entity physics owner with properties and
// the bodies it put into worlds, neighbours with a settable clock that record notices, and a
// query completion that keeps the code it was told.
#pragma once

#include <map>
#include <vector>

#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

// Holds one reference to each body that AddBox built and counts the calls it receives. The fields
// are public so that a test can set properties and read the counters directly.
class FakePhysicsOwner : public PhysicsBodyOwner {
public:
    explicit FakePhysicsOwner(std::uint32_t mobility = 3, InstanceID id = 0x0200000000000042ull)
        : mobility(mobility), id(id)
    {
    }
    // Gives back the references that AddBox kept. Taking bodies out of a world is the part of
    // RemoveFromPhysicsWorld.
    ~FakePhysicsOwner()
    {
        for (platform::physkit::KitRigidBody* body : bodies)
            body->RemoveReference();
    }

    std::uint32_t GetMobilityClass() const override { return mobility; }
    InstanceID GetOwnerInstanceID() const override { return id; }
    // Leaves value untouched when the property is not in the map, so a caller's default survives a
    // false answer.
    bool GetEntityFloatProperty(std::uint32_t propertyId, float& value) const override
    {
        auto it = properties.find(propertyId);
        if (it == properties.end()) return false;
        value = it->second;
        return true;
    }
    // Bodies that are in a different world, or in none, are passed over. The bodies stay in the
    // list, so the owner's references last until it is destroyed.
    void RemoveFromPhysicsWorld(PhysicsWorld& world) override
    {
        ++removeCalls;
        for (platform::physkit::KitRigidBody* body : bodies)
            if (GetBodyWorld(*body) == &world) RemoveBodyFromWorld(*body);
    }
    void SyncFromPhysicsBody() override { ++syncCalls; }
    void NormalizeStoredPosition() override { ++normalizeCalls; }

    // Builds an entity body of the given type (the owner keeps a reference) and adds it.
    platform::physkit::KitRigidBody* AddBox(PhysicsWorld& world, WorldObjectType type, const Vec3& at,
                                            float halfExtent = 0.5f)
    {
        platform::physkit::KitShape* shape =
            platform::physkit::KitShape::CreateBox({halfExtent, halfExtent, halfExtent});
        EntityBody* body =
            CreateEntityBody(PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(this), type, id}, nullptr, shape);
        // Drops the reference from CreateBox once the body has been built from the shape.
        shape->RemoveReference();
        // The list takes over the reference from CreateEntityBody without adding one, so the
        // pointer returned below is borrowed and must not be released by the test.
        bodies.push_back(body);
        BodyPose pose;
        pose.position = at;
        AddBodyToWorld(*body, world, pose);
        return body;
    }

    std::uint32_t mobility;
    InstanceID id;
    std::map<std::uint32_t, float> properties;
    std::vector<platform::physkit::KitRigidBody*> bodies;
    int removeCalls = 0;
    int syncCalls = 0;
    int normalizeCalls = 0;
};

// Installs itself as the neighbours for its whole lifetime. Only one should exist at a time,
// because the destructor installs null and not whatever was there before.
class FakePhysicsNeighbours : public PhysicsWorldNeighbours {
public:
    FakePhysicsNeighbours() { SetPhysicsWorldNeighbours(this); }
    ~FakePhysicsNeighbours() override { SetPhysicsWorldNeighbours(nullptr); }

    // Keeps only the order and direction of notices, not the cell: occupied and then vacated gives
    // {1, -1}.
    void NotifyWorldOccupied(const CellLocation&) override { notices.push_back(+1); }
    void NotifyWorldVacated(const CellLocation&) override { notices.push_back(-1); }
    void NotifyPhysicsWorldCreated(const CellLocation&) override { ++created; }
    // Appends to the caller's list without clearing it, and gives the same entities for any cell.
    void CollectPhysicsEntities(const CellLocation&, std::vector<PhysicsBodyOwner*>& out) override
    {
        out.insert(out.end(), entities.begin(), entities.end());
    }
    // Only records the owner. No body enters the world through this call.
    void AddToPhysicsWorld(PhysicsBodyOwner& owner, PhysicsWorld&) override { added.push_back(&owner); }
    void CollectLandblockEntities(const CellLocation&, std::vector<PhysicsBodyOwner*>& out) override
    {
        out.insert(out.end(), entities.begin(), entities.end());
    }
    double GetCurrentTime() override { return now; }

    // Time stands still until a test changes this value.
    double now = 1000.0;
    std::vector<int> notices;
    int created = 0;
    std::vector<PhysicsBodyOwner*> entities;
    std::vector<PhysicsBodyOwner*> added;
};

// Region and instance are fixed, so two locations differ only in the arguments given.
inline CellLocation MakeLandblock(std::uint8_t x = 10, std::uint8_t y = 20, std::uint16_t cell = CellOutside)
{
    CellLocation location;
    location.region = 1;
    location.blockX = x;
    location.blockY = y;
    location.cell = cell;
    location.instance = 0;
    return location;
}

// 99 until a query reports its code.
struct RecordingQueryCompletion final : QueryCompletion {
    // A later call overwrites an earlier one, and the handler is kept as a plain pointer without a
    // reference.
    void OnQueryDone(std::uint32_t c, SerializableObject* h) override
    {
        code = c;
        handler = h;
    }
    SerializableObject* handler = nullptr;
    std::uint32_t code = 99;
};
