// The loader of mesh shape descriptions' meshes: the collision mesh object (data type 14) of a
// data id, from the database cache, as the physics data the description builds its shapes from
// (a tree over the object's triangles, with the prebuilt tree code the object stores when it
// has one).
//
// Guarantees:
//   - one physics data object per data id while anything holds it, so every description of one
//     mesh shares its shapes' stored code and the record of the scales it was cleaned for;
//   - the physics data holds the object's mesh, so its triangles outlive the object's stay in
//     the cache;
//   - an id whose object is missing or cannot be read reports a data error and loads nothing;
//     an object without triangles carries no physics data and loads nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/shared/physics/shape/ShapeDescription.h"

class CollisionMesh;

class CacheCollisionMeshLoader final : public CollisionMeshLoader {
public:
    std::shared_ptr<CollisionMeshData> LoadCollisionMesh(std::uint32_t dataId) override;

    // The physics data over a mesh (null without triangles); the data holds a reference to it.
    static std::shared_ptr<CollisionMeshData> MakeMeshData(std::uint32_t dataId, CollisionMesh& mesh);

private:
    std::unordered_map<std::uint32_t, std::weak_ptr<CollisionMeshData>> m_loaded;
};

// The loader the client program installs at start-up (SetCollisionMeshLoader).
CacheCollisionMeshLoader& GetCacheCollisionMeshLoader();
