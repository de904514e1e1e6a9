/*
 * Turns a data id into shared physics data over a collision mesh. LoadCollisionMesh looks in its
 * map of weak pointers, then in the database, and MakeMeshData wraps the mesh in a triangle source
 * that holds a mesh reference. That reference lets the database object be released as soon as the
 * data is built.
 */
#include "engine/shared/physics/shape/CacheCollisionMeshLoader.h"

#include <cstdio>

#include "core/log/Diagnostic.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/physics/shape/CollisionShapeKit.h"
#include "engine/shared/physics/shape/MeshCollisionShape.h"

namespace {

// DescribeTriangles passes the triangle array on as one flat run of indices; padding in the struct
// would shift every triangle after the first.
static_assert(sizeof(MeshTriangle) == 3 * sizeof(std::uint16_t), "triangles are packed index triples");

// The mesh's triangles as one part of a kit mesh; the source keeps the mesh alive.
class CollisionMeshTriangles final : public CollisionTriangleSource {
public:
    explicit CollisionMeshTriangles(CollisionMesh& mesh) : m_mesh(&mesh) { m_mesh->AddRef(); }
    ~CollisionMeshTriangles() override { m_mesh->Release(); }
    CollisionMeshTriangles(const CollisionMeshTriangles&) = delete;
    CollisionMeshTriangles& operator=(const CollisionMeshTriangles&) = delete;

    // Returns pointers into the mesh's own buffers without copying, so the part is usable only
    // while the mesh lives and its vectors are not resized.
    std::vector<platform::physkit::KitMeshPart> DescribeTriangles() const override
    {
        const MeshBuffer* buffer = m_mesh->GetBuffer();
        platform::physkit::KitMeshPart part;
        part.vertexBase = reinterpret_cast<const std::uint8_t*>(buffer->vertices.data());
        part.vertexCount = static_cast<std::uint32_t>(buffer->vertices.size());
        part.vertexStride = sizeof(Vec3);
        // Calling front() on an empty vector is undefined, so a buffer without triangles gives a
        // null pointer with a count of 0.
        part.indices = buffer->triangles.empty() ? nullptr : buffer->triangles.front().index;
        part.triangleCount = static_cast<std::uint32_t>(buffer->triangles.size());
        return {part};
    }

private:
    CollisionMesh* m_mesh;
};

} // namespace

std::shared_ptr<CollisionMeshData> CacheCollisionMeshLoader::MakeMeshData(std::uint32_t dataId, CollisionMesh& mesh)
{
    if (mesh.GetTriangleCount() == 0) return nullptr;
    auto data = std::make_shared<OwnedCollisionMesh>(dataId, std::make_shared<CollisionMeshTriangles>(mesh));
    // A missing prebuilt object, or one of another class, fails the cast and leaves the stored
    // code unset.
    if (const auto* stored = dynamic_cast<const KitPackedTree*>(mesh.GetPrebuiltObject()))
        data->GetOwner().storedCode.Set(stored->code.Get());
    return data;
}

std::shared_ptr<CollisionMeshData> CacheCollisionMeshLoader::LoadCollisionMesh(std::uint32_t dataId)
{
    if (dataId == InvalidDID) return nullptr;
    if (const auto found = m_loaded.find(dataId); found != m_loaded.end()) {
        // lock() tests and takes ownership in one step; an expired entry is erased and the mesh
        // loaded again.
        if (std::shared_ptr<CollisionMeshData> held = found->second.lock()) return held;
        m_loaded.erase(found);
    }
    DBObject* loaded = GetDBObject(dataId, kCollisionMeshDataType);
    auto* object = dynamic_cast<CollisionMeshObject*>(loaded);
    if (object == nullptr) {
        // An object of the wrong class was still loaded with a reference, which has to be given
        // back.
        if (loaded != nullptr) loaded->Release();
        char text[128];
        std::snprintf(text, sizeof text, "The collision mesh 0x%08X of a mesh shape could not be loaded.",
                      static_cast<unsigned>(dataId));
        ReportDataError(text);
        return nullptr;
    }
    std::shared_ptr<CollisionMeshData> data =
        object->GetMesh() != nullptr ? MakeMeshData(dataId, *object->GetMesh()) : nullptr;
    // Must follow MakeMeshData, whose triangle source takes its own mesh reference before this one
    // goes.
    object->Release();
    // Stored as a weak pointer, so the map keeps no mesh alive; failures are not recorded, and a
    // later call tries the database again.
    if (data != nullptr) m_loaded[dataId] = data;
    return data;
}

CacheCollisionMeshLoader& GetCacheCollisionMeshLoader()
{
    // One instance serves every caller, as sharing data per id depends on a single map.
    static CacheCollisionMeshLoader loader;
    return loader;
}
