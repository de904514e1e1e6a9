// The services the physics component reaches outside its own unit, each behind one narrow
// interface so the owners can plug in their real implementations:
//   - the physics kit's shapes and the cell physics worlds with their world bodies
//     (PhysicsWorldManager: cell world of a location, body creation, the placeholder sphere);
//   - the placement service that resolves where a shape may stand;
//   - the physics system's object tracking, which keeps the volume monitors in step.
// Each is installed process-wide (Set...) at start-up and fetched by the components; with
// none installed the component behaves as if no cell is loaded, every placement is accepted
// as asked and nobody is told of object changes. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "core/object/InterfaceHolder.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/position/Position.h"

class ObjectFilter;
class WorldEntity;
struct ResolvedPosition;

// A reference-counted collision shape of the physics kit.
class KitShape {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // The shape's local bounding box with the identity transform and zero tolerance.
    virtual void GetLocalBounds(Vec3& minimum, Vec3& maximum) const = 0;
    virtual bool IsConvex() const = 0;

protected:
    virtual ~KitShape() = default;
};

// The physics data of an entity description: makes shapes at a scale.
class ShapeSource : public IUnknown {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0001}: our own id for the shape-source interface.
    static constexpr IID InterfaceId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0001ull);
    // A new shape (one reference for the caller) or null.
    virtual KitShape* MakeShape(const Vec3& scale) = 0;

protected:
    ~ShapeSource() override = default;
};

class CellWorld;

// A body of a shape in one cell physics world.
class WorldBody {
public:
    virtual ~WorldBody() = default;
    virtual const CellLocation& GetCell() const = 0;
    virtual bool IsInWorld() const = 0;
    // The world that holds the body, or null.
    virtual CellWorld* GetWorld() const = 0;
    virtual void MoveTo(const Frame& transform) = 0;
    // The body's transform in its world (after a step, where the world moved it).
    virtual Frame GetTransform() const = 0;
    virtual void RemoveFromWorld() = 0;
    // Static (false) or kinematic (true) motion.
    virtual void SetMotionMode(bool kinematic) = 0;
    // The world objects the body overlaps in its world that the filter keeps.
    virtual void GetOverlapping(ObjectFilter* filter, Buffer<WorldObjectRef>& out) = 0;
};

// A phantom the physics component keeps for its entity (built by the phantom code of the
// collision unit). Reference counted; the component holds one reference per array entry.
class EntityPhantom {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // The component's phantom mode (see PhysicsComponent::SetPhantomMode).
    virtual void SetMode(bool on) = 0;
    // The phantom's body transform in its world.
    virtual Frame GetTransform() const = 0;
    // Whether the phantom stands for the object (a component, cell or other owner).
    virtual bool BelongsTo(const void* object) const = 0;
    virtual bool IsActive() const = 0;
    // Returns the phantom to its state before it was used.
    virtual void Reset() = 0;

protected:
    virtual ~EntityPhantom() = default;
};

// The physics world of one cell or landblock.
class CellWorld {
public:
    virtual ~CellWorld() = default;
    // Adds the body at the transform; the body keeps its cell.
    virtual void AddBody(WorldBody* body, const CellLocation& cell, const Frame& transform) = 0;
};

// The cell physics worlds as the entity code sees them. The program's implementation is the
// PhysicsSystem service (KitWorldServices.h); tests install recording doubles.
class PhysicsWorldManager {
public:
    // The cell's world, or null when the cell is not loaded.
    virtual CellWorld* GetCellWorld(const CellLocation& cell) const = 0;
    // A new body of the shape standing for the object (owned by the caller).
    virtual WorldBody* CreateBody(const WorldObjectRef& object, KitShape* shape) = 0;
    // A new sphere shape (one reference for the caller).
    virtual KitShape* MakeSphere(float radius) = 0;
    // Whether the position lies in a loaded physics world.
    virtual bool IsPositionInWorld(const Position& position) = 0;

protected:
    ~PhysicsWorldManager() = default;
};

// What the placement service is asked: may this shape stand at the target?
struct PlacementQuery {
    KitShape* shape = nullptr;
    bool noPhysics = false;
    std::int32_t physicsKind = 0;
    ObjectFilter* overlapFilter = nullptr;
    const ResolvedPosition* target = nullptr;
    // Filled by the service: where the entity will stand.
    Position resolved;
};

class PlacementService {
public:
    // 0 placed at query.resolved, 2 refused for now (held pending), or another refusal code.
    virtual std::uint32_t ResolvePlacement(PlacementQuery& query) = 0;

protected:
    ~PlacementService() = default;
};

// The physics system's tracking of objects for the volume monitors.
class PhysicsObjectTracking {
public:
    virtual void BeginObjectChange(WorldEntity* entity) = 0;
    virtual void ResumeMonitorNotices(WorldEntity* entity) = 0;
    virtual void PrepareObjectChange(WorldEntity* entity) = 0;
    virtual void EndObjectChange(WorldEntity* entity) = 0;
    virtual void RemoveObjectFromMonitors(WorldEntity* entity) = 0;

protected:
    ~PhysicsObjectTracking() = default;
};

// Sends the deferred-placement message (0xBF) addressed to the entity; installed by the
// network layer. Without one the placement is refused as if it could not be deferred.
class PlacementMessageSink {
public:
    virtual bool SendDeferredPlacement(InstanceID target, const ResolvedPosition& position, std::uint32_t mode) = 0;

protected:
    ~PlacementMessageSink() = default;
};

// The installed manager; without one, the PhysicsSystem service registered in the service
// registry (null when neither exists).
void SetPhysicsWorldManager(PhysicsWorldManager* manager) noexcept;
PhysicsWorldManager* GetPhysicsWorldManager() noexcept;
void SetPlacementService(PlacementService* service) noexcept;
PlacementService* GetPlacementService() noexcept;
void SetPhysicsObjectTracking(PhysicsObjectTracking* tracking) noexcept;
PhysicsObjectTracking* GetPhysicsObjectTracking() noexcept;
void SetPlacementMessageSink(PlacementMessageSink* sink) noexcept;
PlacementMessageSink* GetPlacementMessageSink() noexcept;
// Tests only: forgets every installed service.
void ResetPhysicsServicesForTesting() noexcept;
