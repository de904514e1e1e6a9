// Mesh collision shapes: the program's triangle geometry (render meshes, cell and landblock
// geometry) as a kit mesh shape, and the bounding-volume tree over it, read from the code the
// geometry stores or built on the spot.
//
// Guarantees:
//   - BuildMeshCollisionShape returns a shape with one reference for the caller, or null; the
//     shape keeps the owner's mesh data alive for as long as it (or a tree over it) exists.
//   - Geometry whose indices reach beyond its vertices gives no shape at all.
//   - Stored code that fails its checks against the mesh is never used: a tree is built from
//     the mesh instead (when building is allowed).
//   - Trees at other scales share the code's bytes; stored code is cleaned of degenerate
//     triangles once per distinct scale, code built here every time it is built.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/shared/physics/kit/KitObjectSerialize.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "platform/physkit/PhysKit.h"

// The program's mesh data as the collision shape reads it: one triangles part per piece of
// geometry taken into the shape (positions first in every vertex record, 16-bit indices).
class CollisionTriangleSource {
public:
    virtual ~CollisionTriangleSource() = default;
    virtual std::vector<platform::physkit::KitMeshPart> DescribeTriangles() const = 0;
};

// What the geometry owning a mesh holds for its collision shape.
struct MeshCollisionOwner {
    std::shared_ptr<const CollisionTriangleSource> mesh;
    // Tree code stored with the geometry (may be empty).
    KitObjectHolder storedCode;
    // Bit patterns of the scales for which the stored code has been cleaned.
    std::unordered_set<std::uint32_t> cleanedScales;
};

// The mesh at the scale: a tree when wantTree and code is stored or (allowBuild) can be built,
// else the plain mesh shape. Null without an owner or mesh data, or for refused geometry.
platform::physkit::KitShape* BuildMeshCollisionShape(MeshCollisionOwner* owner, float scale, bool wantTree,
                                                     bool allowBuild);

// A tree over mesh and code at the scale (within the scale tolerance of 1 the identity), with
// the code cleaned of degenerate triangles when cleanCode. Null when the code does not fit.
platform::physkit::KitShape* BuildMeshTree(platform::physkit::KitShape* mesh, platform::physkit::KitTreeCode* code,
                                           float scale, bool cleanCode);

// The physics data of a mesh database object over its owner record: what a mesh loader hands
// to mesh descriptions. Shapes are trees (built when none is stored) at the scale's x, since
// entity scales are uniform.
class OwnedCollisionMesh final : public CollisionMeshData {
public:
    OwnedCollisionMesh(std::uint32_t dataId, std::shared_ptr<const CollisionTriangleSource> mesh);
    std::uint32_t GetDataId() const override { return m_dataId; }
    platform::physkit::KitShape* BuildCollisionShape(const Vec3& scale) override;
    MeshCollisionOwner& GetOwner() noexcept { return m_owner; }

private:
    std::uint32_t m_dataId;
    MeshCollisionOwner m_owner;
};
