/*
 * Builds a kit mesh shape from an owner's triangles and, when wanted, lays a tree over it. Stored
 * code is tried first, then code built from the mesh, and the plain mesh is the fallback.
 */
#include "engine/shared/physics/shape/MeshCollisionShape.h"

#include <bit>
#include <cmath>



platform::physkit::KitShape* BuildMeshTree(platform::physkit::KitShape* mesh, platform::physkit::KitTreeCode* code, float scale, bool cleanCode)
{
    // Scales within the tolerance snap to exactly 1, so 1.0001 builds the same tree as 1.
    const float s = std::fabs(scale - 1.0f) <= kShapeScaleTolerance ? 1.0f : scale;
    platform::physkit::KitShape* tree = platform::physkit::KitShape::CreateMeshTree(mesh, code, platform::physkit::KitVector{s, s, s});
    if (tree != nullptr && cleanCode) platform::physkit::RemoveDegenerateTriangles(*tree);
    return tree;
}

platform::physkit::KitShape* BuildMeshCollisionShape(MeshCollisionOwner* owner, float scale, bool wantTree, bool allowBuild)
{
    if (owner == nullptr || owner->mesh == nullptr) return nullptr;
    platform::physkit::KitShape* mesh = platform::physkit::KitShape::CreateMesh(owner->mesh->DescribeTriangles(), kShapeConvexRadius, owner->mesh);
    if (mesh == nullptr || !wantTree) return mesh;

    platform::physkit::KitTreeCode* stored = owner->storedCode.Get();
    if (stored != nullptr && !stored->bytes.empty()) {
        // The key is the exact bit pattern, taken before BuildMeshTree snaps the scale.
        const std::uint32_t key = std::bit_cast<std::uint32_t>(scale);
        const bool first = !owner->cleanedScales.contains(key);
        if (platform::physkit::KitShape* tree = BuildMeshTree(mesh, stored, scale, first)) {
            // Marked only once a tree exists, so a failed attempt does not count as cleaned.
            if (first) owner->cleanedScales.insert(key);
            mesh->RemoveReference();
            return tree;
        }
        // Stored code that does not fit the mesh is set aside, as if none were stored.
    }
    if (!allowBuild) return mesh;
    platform::physkit::KitTreeCode* built = platform::physkit::BuildMeshTreeCode(*mesh);
    platform::physkit::KitShape* tree = built != nullptr ? BuildMeshTree(mesh, built, scale, true) : nullptr;
    if (built != nullptr) built->RemoveReference();
    // Without a tree the mesh goes out with the reference it was created with; otherwise that
    // reference is dropped and the tree's is returned.
    if (tree == nullptr) return mesh;
    mesh->RemoveReference();
    return tree;
}

OwnedCollisionMesh::OwnedCollisionMesh(std::uint32_t dataId, std::shared_ptr<const CollisionTriangleSource> mesh)
    : m_dataId(dataId)
{
    m_owner.mesh = std::move(mesh);
}

platform::physkit::KitShape* OwnedCollisionMesh::BuildCollisionShape(const Vec3& scale)
{
    return BuildMeshCollisionShape(&m_owner, scale.x, true, true);
}
