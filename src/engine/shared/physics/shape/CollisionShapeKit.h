// The physics kit behind the static collision geometry: mesh and convex shapes of our own
// kit, and prebuilt collision trees stored as tree code in KitObjectHolder's form. Start-up
// installs it (InstallCollisionShapeKit), so meshes stored with a prebuilt tree load.
//
// Guarantees: a mesh record whose indices are not 16-bit triangles, or reach past its
// vertices, gives no shape; stored tree code that is cut short or oversized is refused
// (the reader records E_FAIL and keeps nothing). Main thread only.
#pragma once

#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/physics/kit/KitObjectSerialize.h"

// A kit shape made for the geometry; the shape holds one kit reference.
class KitCollisionShape final : public PhysicsShape {
public:
    explicit KitCollisionShape(platform::physkit::KitShape* shape) : m_shape(shape) {}
    ~KitCollisionShape() override;
    KitCollisionShape(const KitCollisionShape&) = delete;
    KitCollisionShape& operator=(const KitCollisionShape&) = delete;
    platform::physkit::KitShape* GetShape() const noexcept { return m_shape; }

private:
    platform::physkit::KitShape* m_shape;
};

// A prebuilt collision tree stored with the geometry.
class KitPackedTree final : public PhysicsPackedObject {
public:
    KitObjectHolder code;
};

class CollisionShapeKit final : public PhysicsShapeKit {
public:
    PhysicsShape* CreateMeshShape(const MeshTriangleSubpart& subpart, int option1, int option2) override;
    PhysicsShape* CreateConvexShape(const std::vector<Vec3>& points) override;
    bool SerializePackedObject(Archive& archive, std::unique_ptr<PhysicsPackedObject>& object) override;
};

void InstallCollisionShapeKit();
