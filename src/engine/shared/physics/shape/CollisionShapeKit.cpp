/*
 * Connects the collision geometry's shape interface to the physics kit. The create methods
 * translate mesh or point input into kit form and wrap the resulting shape in a KitCollisionShape,
 * which drops the kit reference when destroyed. Prebuilt trees pass through SerializePackedObject
 * in both directions.
 */
#include "engine/shared/physics/shape/CollisionShapeKit.h"

#include "core/serialize/Archive.h"

namespace kit = platform::physkit;

namespace {

// The kit's default radius around mesh triangles.
constexpr float kMeshTriangleRadius = 0.05f;

} // namespace

KitCollisionShape::~KitCollisionShape()
{
    if (m_shape != nullptr) m_shape->RemoveReference();
}

PhysicsShape* CollisionShapeKit::CreateMeshShape(const MeshTriangleSubpart& subpart, int, int)
{
    // Only 16-bit index triples are the program's own triangles.
    if (subpart.indexType != 2 || subpart.indexStride != 6) return nullptr;
    kit::KitMeshPart part;
    part.vertexBase = static_cast<const std::uint8_t*>(subpart.vertexBase);
    part.vertexCount = subpart.vertexCapacity;
    part.vertexStride = subpart.vertexStride;
    part.indices = static_cast<const std::uint16_t*>(subpart.triangleBase);
    part.triangleCount = subpart.triangleCapacity;
    kit::KitShape* shape = kit::KitShape::CreateMesh({part}, kMeshTriangleRadius, nullptr);
    // The wrapper takes over the reference that came with the new shape, so none is added here; a
    // failed creation is passed on as null.
    return shape != nullptr ? new KitCollisionShape(shape) : nullptr;
}

PhysicsShape* CollisionShapeKit::CreateConvexShape(const std::vector<Vec3>& points)
{
    std::vector<kit::KitVector> cloud;
    cloud.reserve(points.size());
    for (const Vec3& p : points)
        cloud.push_back(kit::KitVector{p.x, p.y, p.z});
    kit::KitShape* shape = kit::KitShape::CreateConvexVertices(cloud);
    return shape != nullptr ? new KitCollisionShape(shape) : nullptr;
}

bool CollisionShapeKit::SerializePackedObject(Archive& archive, std::unique_ptr<PhysicsPackedObject>& object)
{
    if (archive.IsWriting()) {
        // An object of another class, or a tree without code, is refused before anything is
        // written to the archive.
        auto* tree = dynamic_cast<KitPackedTree*>(object.get());
        if (tree == nullptr || tree->code.Get() == nullptr) return false;
        tree->code.Serialize(archive);
        return !archive.IsInError();
    }
    // Reads into a local tree and moves it out only on success, so a failed read leaves the
    // caller's object as it was.
    auto tree = std::make_unique<KitPackedTree>();
    tree->code.Serialize(archive);
    if (archive.IsInError() || tree->code.Get() == nullptr) return false;
    object = std::move(tree);
    return true;
}

void InstallCollisionShapeKit()
{
    // Static because only its address is handed over; the kit must outlive this call, and repeated
    // calls install the same one.
    static CollisionShapeKit s_kit;
    SetPhysicsShapeKit(&s_kit);
}
