// The entity code's view of the physics worlds (PhysicsServices.h) over the program's real
// ones: the PhysicsSystem service is the PhysicsWorldManager, each PhysicsWorld is the
// CellWorld of its landblock, and the shapes and bodies below wrap the physics kit's objects.
//
//   - KitBackedShape holds one reference to a kit shape; its bounds are the kit's box with the
//     identity transform.
//   - KitWorldBody holds one reference to an entity body (RigidBodyKinds.h) built for the owner
//     the WorldObjectRef names, with that reference's type. Its world is the PhysicsWorld that
//     holds it; once that world is gone (its kit world released the body) the body reports
//     itself out of any world and its operations touch nothing but the body.
// Only entity references make bodies: a reference of another type, or a shape the kit did not
// make, gives no body. Main thread only.
#pragma once

#include "engine/shared/physics/component/PhysicsServices.h"
#include "platform/physkit/PhysKit.h"

class PhysicsWorld;

class KitBackedShape final : public KitShape {
public:
    // Takes over the caller's reference; null gives null.
    static KitBackedShape* Adopt(platform::physkit::KitShape* shape);

    void AddRef() override { ++m_references; }
    void Release() override;
    void GetLocalBounds(Vec3& minimum, Vec3& maximum) const override;
    // Every shape the kit makes is convex.
    bool IsConvex() const override { return true; }
    platform::physkit::KitShape* GetKitShape() const noexcept { return m_shape; }

private:
    explicit KitBackedShape(platform::physkit::KitShape* shape) : m_shape(shape) {}
    ~KitBackedShape() override;
    platform::physkit::KitShape* m_shape;
    int m_references = 1;
};

class KitWorldBody final : public WorldBody {
public:
    // Null for a reference without an entity component or a shape that is not kit-backed.
    static KitWorldBody* Create(const WorldObjectRef& object, KitShape* shape);
    ~KitWorldBody() override;
    KitWorldBody(const KitWorldBody&) = delete;
    KitWorldBody& operator=(const KitWorldBody&) = delete;

    const CellLocation& GetCell() const override { return m_cell; }
    bool IsInWorld() const override;
    CellWorld* GetWorld() const override;
    void MoveTo(const Frame& transform) override;
    Frame GetTransform() const override;
    void RemoveFromWorld() override;
    void SetMotionMode(bool kinematic) override;
    void GetOverlapping(ObjectFilter* filter, Buffer<WorldObjectRef>& out) override;

    // Puts the body into world at the transform (PhysicsWorld::AddBody).
    bool AddTo(PhysicsWorld& world, const CellLocation& cell, const Frame& transform);
    platform::physkit::KitRigidBody* GetKitBody() const noexcept { return m_body; }

private:
    explicit KitWorldBody(platform::physkit::KitRigidBody* body) : m_body(body) {}
    platform::physkit::KitRigidBody* m_body;
    CellLocation m_cell;
};
