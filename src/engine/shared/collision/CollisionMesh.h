// Static collision geometry: a triangle mesh (CollisionMesh over a shared MeshBuffer) and
// the database object that holds one (CollisionMeshObject, data type 14).
//
// Guarantees:
//   - every mesh has a buffer: meshes without geometry share one empty buffer;
//   - triangles never name a vertex outside the mesh: SetTriangle refuses such indices and
//     an archive that holds one fails with E_FAIL;
//   - reading checks every count against the bytes left (E_FAIL, empty mesh);
//   - physics shapes are made on demand through the physics-kit interface (a null kit
//     until the physics layer chooses its library).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/database/DBObject.h"

class Archive;
class Polygon;

inline constexpr std::uint32_t kCollisionMeshDataType = 14;

// The physics kit's triangle-subpart record of a mesh.
struct MeshTriangleSubpart {
    const void* vertexBase = nullptr;
    std::uint32_t vertexCapacity = 0;
    std::uint32_t vertexStride = 12;
    const void* triangleBase = nullptr;
    std::uint32_t triangleCapacity = 0;
    std::uint32_t indexStride = 6;
    std::uint32_t indexType = 2; // 16-bit indices
    float scale[3] = {1.0f, 1.0f, 1.0f};
    bool identityTransform = true;
};

// A shape object of the physics kit.
class PhysicsShape {
public:
    virtual ~PhysicsShape() = default;
};

// An object the physics kit keeps in its own packed format (a collision tree prebuilt
// for a mesh).
class PhysicsPackedObject {
public:
    virtual ~PhysicsPackedObject() = default;
};

// What the geometry needs of the physics kit. The default kit makes no shapes and knows
// no packed format.
class PhysicsShapeKit {
public:
    virtual ~PhysicsShapeKit() = default;
    virtual PhysicsShape* CreateMeshShape(const MeshTriangleSubpart& subpart, int option1, int option2);
    virtual PhysicsShape* CreateConvexShape(const std::vector<Vec3>& points);
    // Writes the object, or reads a new one into `object`, in the kit's packed format;
    // false when the kit cannot (the caller records E_FAIL).
    virtual bool SerializePackedObject(Archive& archive, std::unique_ptr<PhysicsPackedObject>& object);
};
// The kit in use (never null); set by the physics layer at start-up, null restores the
// default.
void SetPhysicsShapeKit(PhysicsShapeKit* kit);
PhysicsShapeKit& GetPhysicsShapeKit();

struct MeshTriangle {
    std::uint16_t index[3] = {0, 0, 0};
};

class MeshBuffer {
public:
    static MeshBuffer* Create(std::uint32_t vertexCount, std::uint32_t triangleCount);
    // The one shared empty buffer, with a reference added.
    static MeshBuffer* Empty();

    void AddRef() { ++m_refCount; }
    void Release();
    std::int32_t GetRefCount() const { return m_refCount; }

    std::vector<Vec3> vertices;
    std::vector<MeshTriangle> triangles;

private:
    MeshBuffer() = default;
    ~MeshBuffer() = default;
    std::atomic<std::int32_t> m_refCount{1};
};

class CollisionMesh {
public:
    CollisionMesh();
    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    void AddRef() { ++m_refCount; }
    void Release();

    void SetSize(std::uint32_t vertexCount, std::uint32_t triangleCount);
    std::uint32_t GetVertexCount() const { return static_cast<std::uint32_t>(m_buffer->vertices.size()); }
    std::uint32_t GetTriangleCount() const { return static_cast<std::uint32_t>(m_buffer->triangles.size()); }
    const MeshBuffer* GetBuffer() const { return m_buffer; }

    // A constant zero vector at or past the vertex count.
    const Vec3& GetVertex(std::uint32_t index) const;
    bool SetVertex(std::uint32_t index, const Vec3& vertex);
    bool SetTriangle(std::uint32_t index, std::uint16_t a, std::uint16_t b, std::uint16_t c);
    const MeshTriangle* GetTriangle(std::uint32_t index) const;

    PhysicsShape* GetPhysicsShape(int option1, int option2);
    void DescribeTriangles(MeshTriangleSubpart& subpart) const;
    // One finished polygon per triangle; true only when every triangle gave a valid one.
    bool CollectTrianglePolygons(std::vector<Polygon>& polygons) const;

    const PhysicsPackedObject* GetPrebuiltObject() const { return m_prebuilt.get(); }
    void SetPrebuiltObject(std::unique_ptr<PhysicsPackedObject> object) { m_prebuilt = std::move(object); }

    // Reads or writes the mesh (vertex count, vertices, triangle count, triangles, the
    // presence flag of a prebuilt kit object and that object in the kit's packed format).
    void Serialize(Archive& archive);

private:
    MeshBuffer* m_buffer;
    std::unique_ptr<PhysicsPackedObject> m_prebuilt;
    PhysicsShape* m_shape = nullptr;
    std::atomic<std::int32_t> m_refCount{1};
};

class CollisionMeshObject : public DBObject {
public:
    CollisionMeshObject() = default;

    void Serialize(Archive& archive) override;
    void Reset() override { Clear(); }
    std::uint32_t GetDataType() const override { return kCollisionMeshDataType; }
    DBObject* CreateNew() const override { return new CollisionMeshObject(); }

    void Clear();
    CollisionMesh* GetMesh() const { return m_mesh; }
    // Takes a reference to mesh (null empties the object).
    void SetMesh(CollisionMesh* mesh);
    bool CollectTrianglePolygons(std::vector<Polygon>& polygons) const;

private:
    ~CollisionMeshObject() override { Clear(); }
    CollisionMesh* m_mesh = nullptr;
};

// Registers the database type cache of collision geometry (data type 14), in the ordered start-up list.
// True when registered now or before (the first registration stays); false when refused.
bool RegisterCollisionMeshType();
