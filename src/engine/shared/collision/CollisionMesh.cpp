/*
 * Keeps triangle meshes in reference-counted buffers, reads and writes them, and turns them into
 * physics shapes or polygons on request. A CollisionMesh holds one reference to its buffer, and
 * SetSize or a successful read swaps in another buffer instead of resizing the old one. Shapes and
 * prebuilt objects come from the process-wide kit, so the kit must be installed before a mesh that
 * carries a prebuilt object is read. CollisionMeshObject wraps a mesh for the database, and its
 * type is registered at the end.
 */
#include "engine/shared/collision/CollisionMesh.h"

#include <mutex>

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/geometry/Polygon.h"

namespace collision_detail {

PhysicsShapeKit g_nullKit;
// Not null at any time, so GetPhysicsShapeKit can dereference it unchecked. An installed kit is
// borrowed: it must outlive its use here and is not deleted.
PhysicsShapeKit* g_kit = &g_nullKit;
const Vec3 kZeroVector{};

MeshBuffer* g_emptyBuffer = nullptr;
std::mutex g_emptyLock;

// Stores the low byte first whatever the host's byte order: 0x1234 becomes 34 12. If the archive
// gives no bytes, the value stays as it was.
void SerializeUInt16(Archive& archive, std::uint16_t& value)
{
    std::uint8_t* p = archive.GetBytes(2);
    if (p == nullptr) return;
    if (archive.IsWriting()) {
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
    } else {
        value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
}

} // namespace collision_detail

using namespace collision_detail;

PhysicsShape* PhysicsShapeKit::CreateMeshShape(const MeshTriangleSubpart&, int, int)
{
    return nullptr;
}

PhysicsShape* PhysicsShapeKit::CreateConvexShape(const std::vector<Vec3>&)
{
    return nullptr;
}

// While this default is in use, a mesh with a prebuilt object can be neither written nor read,
// because CollisionMesh::Serialize turns the false into an error.
bool PhysicsShapeKit::SerializePackedObject(Archive&, std::unique_ptr<PhysicsPackedObject>&)
{
    return false;
}

void SetPhysicsShapeKit(PhysicsShapeKit* kit)
{
    g_kit = kit != nullptr ? kit : &g_nullKit;
}

PhysicsShapeKit& GetPhysicsShapeKit()
{
    return *g_kit;
}

// ---- MeshBuffer ----

MeshBuffer* MeshBuffer::Create(std::uint32_t vertexCount, std::uint32_t triangleCount)
{
    MeshBuffer* buffer = new MeshBuffer();
    buffer->vertices.resize(vertexCount);
    buffer->triangles.resize(triangleCount);
    return buffer;
}

MeshBuffer* MeshBuffer::Empty()
{
    // The process keeps one reference of its own, so the shared buffer is never freed
    // while another thread may be taking it.
    std::lock_guard<std::mutex> guard(g_emptyLock);
    // The new buffer starts at count 1, which is the process's own reference. The first caller
    // raises it to 2, and that caller's Release brings it back to 1.
    if (g_emptyBuffer == nullptr) g_emptyBuffer = new MeshBuffer();
    g_emptyBuffer->AddRef();
    return g_emptyBuffer;
}

void MeshBuffer::Release()
{
    if (--m_refCount == 0) delete this;
}

// ---- CollisionMesh ----

CollisionMesh::CollisionMesh() : m_buffer(MeshBuffer::Empty()) {}

CollisionMesh::~CollisionMesh()
{
    delete m_shape;
    m_buffer->Release();
}

void CollisionMesh::Release()
{
    if (--m_refCount == 0) delete this;
}

// Old vertices and triangles are not carried over, and references or pointers obtained from
// GetVertex and GetTriangle must not be used after this call.
void CollisionMesh::SetSize(std::uint32_t vertexCount, std::uint32_t triangleCount)
{
    m_buffer->Release();
    m_buffer = (vertexCount != 0 || triangleCount != 0) ? MeshBuffer::Create(vertexCount, triangleCount)
                                                        : MeshBuffer::Empty();
    // The shape was described with pointers into the old buffer, so it cannot be kept. The next
    // GetPhysicsShape asks the kit for a new one.
    delete m_shape;
    m_shape = nullptr;
}

const Vec3& CollisionMesh::GetVertex(std::uint32_t index) const
{
    return index < GetVertexCount() ? m_buffer->vertices[index] : kZeroVector;
}

bool CollisionMesh::SetVertex(std::uint32_t index, const Vec3& vertex)
{
    if (index >= GetVertexCount()) return false;
    m_buffer->vertices[index] = vertex;
    return true;
}

bool CollisionMesh::SetTriangle(std::uint32_t index, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    const std::uint32_t vertices = GetVertexCount();
    // The checks come before the first write, so a refused call leaves the triangle untouched.
    // With 3 vertices, index 2 passes and index 3 is refused.
    if (index >= GetTriangleCount() || a >= vertices || b >= vertices || c >= vertices) return false;
    m_buffer->triangles[index].index[0] = a;
    m_buffer->triangles[index].index[1] = b;
    m_buffer->triangles[index].index[2] = c;
    return true;
}

const MeshTriangle* CollisionMesh::GetTriangle(std::uint32_t index) const
{
    return index < GetTriangleCount() ? &m_buffer->triangles[index] : nullptr;
}

void CollisionMesh::DescribeTriangles(MeshTriangleSubpart& subpart) const
{
    subpart = MeshTriangleSubpart();
    // The subpart borrows the buffer's storage and takes no reference, so it is good only while
    // this mesh keeps the same buffer.
    subpart.vertexBase = m_buffer->vertices.data();
    subpart.vertexCapacity = static_cast<std::uint32_t>(m_buffer->vertices.capacity());
    subpart.triangleBase = m_buffer->triangles.data();
    subpart.triangleCapacity = static_cast<std::uint32_t>(m_buffer->triangles.capacity());
}

PhysicsShape* CollisionMesh::GetPhysicsShape(int option1, int option2)
{
    // The options count only in the call that makes the shape; later calls return the cached one,
    // which the mesh still owns. A null from the kit is not remembered, so the next call tries
    // again.
    if (m_shape == nullptr) {
        MeshTriangleSubpart subpart;
        DescribeTriangles(subpart);
        m_shape = GetPhysicsShapeKit().CreateMeshShape(subpart, option1, option2);
    }
    return m_shape;
}

bool CollisionMesh::CollectTrianglePolygons(std::vector<Polygon>& polygons) const
{
    bool allValid = true;
    for (const MeshTriangle& triangle : m_buffer->triangles) {
        Polygon polygon;
        for (std::uint16_t index : triangle.index)
            polygon.Append(GetVertex(index));
        polygon.ComputePlane();
        if (!polygon.IsValid()) allValid = false;
        // Invalid polygons are appended too, so the added polygons stay in step with the
        // triangles. Entries already in the vector are kept.
        polygons.push_back(polygon);
    }
    return allValid;
}

void CollisionMesh::Serialize(Archive& archive)
{
    std::uint32_t vertexCount = GetVertexCount();
    // Despite its name this call also reads: on a reading archive it replaces the current size
    // with the stored count.
    WriteVarUInt(vertexCount, archive);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        for (Vec3& v : m_buffer->vertices)
            v.Serialize(archive);
        std::uint32_t triangleCount = GetTriangleCount();
        WriteVarUInt(triangleCount, archive);
        for (MeshTriangle& t : m_buffer->triangles)
            for (std::uint16_t& index : t.index)
                SerializeUInt16(archive, index);
        bool prebuilt = m_prebuilt != nullptr;
        archive.SerializeBool(prebuilt);
        if (prebuilt && !GetPhysicsShapeKit().SerializePackedObject(archive, m_prebuilt)) archive.SetError(E_FAIL);
        return;
    }

    // Emptying comes first, so a failure from here on leaves no geometry, shape or prebuilt
    // object. A failure to read the vertex count returns above and leaves the mesh unchanged.
    SetSize(0, 0);
    m_prebuilt.reset();
    // The product must be 64-bit: 357913942 vertices take 4294967304 bytes, which would wrap to 8
    // in 32 bits and pass.
    if (std::uint64_t{vertexCount} * 12 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    // The triangle count is read ahead so the buffer is made once with both counts.
    const std::uint32_t vertexStart = archive.GetCursor();
    // Steps over the vertices; with 100 of them the triangle count lies 1200 bytes further on.
    archive.SetCursor(vertexStart + vertexCount * 12);
    std::uint32_t triangleCount = 0;
    WriteVarUInt(triangleCount, archive);
    if (archive.IsInError()) return;
    if (std::uint64_t{triangleCount} * 6 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    const std::uint32_t triangleStart = archive.GetCursor();
    archive.SetCursor(vertexStart);
    MeshBuffer* buffer = MeshBuffer::Create(vertexCount, triangleCount);
    for (Vec3& v : buffer->vertices)
        v.Serialize(archive);
    // Continues behind the triangle count, which has already been read.
    archive.SetCursor(triangleStart);
    bool indicesValid = true;
    for (MeshTriangle& t : buffer->triangles)
        for (std::uint16_t& index : t.index) {
            SerializeUInt16(archive, index);
            // With no vertices even index 0 fails, so triangles without vertices are refused.
            if (index >= vertexCount) indicesValid = false;
        }
    if (!indicesValid) archive.SetError(E_FAIL);
    bool prebuilt = false;
    archive.SerializeBool(prebuilt);
    // A kit that cannot read its packed object leaves the archive out of step: the mesh is
    // refused rather than read past it.
    std::unique_ptr<PhysicsPackedObject> prebuiltObject;
    if (prebuilt && !archive.IsInError() &&
        (!GetPhysicsShapeKit().SerializePackedObject(archive, prebuiltObject) || prebuiltObject == nullptr))
        archive.SetError(E_FAIL);
    // Until the swap below the new buffer belongs to this function alone, so it is released here,
    // while m_buffer still holds the empty one from SetSize.
    if (archive.IsInError()) {
        buffer->Release();
        return;
    }
    m_prebuilt = std::move(prebuiltObject);
    m_buffer->Release();
    // Takes over the reference that Create returned, so no AddRef is needed.
    m_buffer = buffer;
}

// ---- CollisionMeshObject ----

void CollisionMeshObject::Clear()
{
    if (m_mesh != nullptr) m_mesh->Release();
    m_mesh = nullptr;
}

void CollisionMeshObject::SetMesh(CollisionMesh* mesh)
{
    // The reference is added before Clear so that setting the mesh already held works: a count of
    // 1 goes to 2 and back to 1 instead of reaching 0 and freeing it.
    if (mesh != nullptr) mesh->AddRef();
    Clear();
    m_mesh = mesh;
}

bool CollisionMeshObject::CollectTrianglePolygons(std::vector<Polygon>& polygons) const
{
    return m_mesh == nullptr || m_mesh->CollectTrianglePolygons(polygons);
}

void CollisionMeshObject::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        if (m_mesh != nullptr) {
            m_mesh->Serialize(archive);
        } else {
            // An object without a mesh is written as an empty mesh, so the reading side finds the
            // same layout. It therefore comes back with an empty mesh, not a null one.
            CollisionMesh empty;
            empty.Serialize(archive);
        }
    } else {
        CollisionMesh* mesh = new CollisionMesh();
        mesh->Serialize(archive);
        Clear();
        // Keeps the reference the mesh was created with. The mesh is installed even if reading
        // failed, so callers learn of the failure from the archive.
        m_mesh = mesh;
    }
    SetSize(archive.GetBufferSlice().GetLength());
}

bool RegisterCollisionMeshType()
{
    if (GetTypeCacheOf(kCollisionMeshDataType) != nullptr) return true;
    DBTypeCache* cache = new DBTypeCache([]() -> DBObject* { return new CollisionMeshObject(); }, kCollisionMeshDataType);
    // A refused cache still belongs to this function, which must delete it.
    if (!RegisterTypeCache(cache)) {
        delete cache;
        return false;
    }
    return true;
}
