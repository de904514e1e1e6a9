/*
 * Checks a reference-counted triangle mesh and the database object that carries it: sharing of the
 * empty buffer, index checks, the stored form and the physics shape made from it. The stored form
 * is a vertex count, the vertices at 12 bytes each, a triangle count, three 16-bit indices per
 * triangle and a presence byte for a prebuilt object. The shape kit and the type cache are
 * process-wide, so the tests that set them also clear them.
 */
#include "engine/shared/collision/CollisionMesh.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/geometry/Polygon.h"
#include "support/Bytes.h"
#include "engine/shared/database/DBTypeCache.h"

using testsupport::HexBytes;

namespace {

// Answers the archive's error state, since Serialize itself reports nothing here. The object is
// left for the caller to inspect and release, after a failure too.
HRESULT ReadCollision(CollisionMeshObject& object, const testsupport::Bytes& bytes)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    object.Serialize(reader);
    return reader.GetError();
}

// Three vertices (0,0,0), (1,0,0), (0,1,0) and the triangle 0 1 2.
const char* kTriangleMesh = "03"
                            "00 00 00 00 00 00 00 00 00 00 00 00"
                            "00 00 80 3f 00 00 00 00 00 00 00 00"
                            "00 00 00 00 00 00 80 3f 00 00 00 00"
                            "01 00 00 01 00 02 00"
                            "00";

} // namespace

TEST(CollisionMesh, emptyMeshesShouldShareOneBuffer)
{
    CollisionMesh* a = new CollisionMesh();
    CollisionMesh* b = new CollisionMesh();
    b->SetSize(0, 0);
    EXPECT_EQ(a->GetBuffer(), b->GetBuffer());
    // Taken while both meshes share the buffer. Other holders may exist, so the test looks for a
    // drop of one and not for a fixed count.
    const std::int32_t shared = a->GetBuffer()->GetRefCount();
    b->SetSize(2, 1);
    EXPECT_NE(a->GetBuffer(), b->GetBuffer());
    EXPECT_EQ(a->GetBuffer()->GetRefCount(), shared - 1);
    a->Release();
    b->Release();
}

TEST(CollisionMesh, shouldCheckIndices)
{
    CollisionMesh* mesh = new CollisionMesh();
    // Three vertices and one triangle, so the valid vertex indices are 0 to 2 and the only
    // triangle slot is 0.
    mesh->SetSize(3, 1);
    EXPECT_TRUE(mesh->SetVertex(2, Vec3(1, 2, 3)));
    EXPECT_FALSE(mesh->SetVertex(3, Vec3(1, 2, 3)));
    EXPECT_EQ(mesh->GetVertex(2).z, 3.0f);
    // Reading past the end gives a zero vector, while writing past it answers false.
    EXPECT_EQ(mesh->GetVertex(9).x, 0.0f);
    EXPECT_TRUE(mesh->SetTriangle(0, 0, 1, 2));
    // A triangle is checked against the vertex count as well as its own slot: corner 3 does not
    // exist in a mesh of three vertices.
    EXPECT_FALSE(mesh->SetTriangle(0, 0, 1, 3));
    EXPECT_FALSE(mesh->SetTriangle(1, 0, 1, 2));
    EXPECT_EQ(mesh->GetTriangle(0)->index[2], 2);
    mesh->Release();
}

TEST(CollisionMesh, shouldReadAndWriteTheGoldenArchive)
{
    CollisionMeshObject* object = new CollisionMeshObject();
    ASSERT_EQ(ReadCollision(*object, HexBytes(kTriangleMesh)), S_OK);
    ASSERT_NE(object->GetMesh(), nullptr);
    EXPECT_EQ(object->GetMesh()->GetVertexCount(), 3u);
    EXPECT_EQ(object->GetMesh()->GetVertex(1).x, 1.0f);
    EXPECT_EQ(object->GetMesh()->GetTriangle(0)->index[1], 1);

    MemoryArchive writer;
    writer.InitForWrite();
    object->Serialize(writer);
    const BufferSlice slice = writer.GetWrittenSlice();
    // The written bytes must equal the stored ones exactly, so a change to the layout fails here
    // even if reader and writer still agree with each other.
    EXPECT_BYTES_EQ(HexBytes(kTriangleMesh), testsupport::Bytes(slice.GetData(), slice.GetData() + slice.GetLength()));

    std::vector<Polygon> polygons;
    EXPECT_TRUE(object->CollectTrianglePolygons(polygons));
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].Count(), 3u);
    object->Release();
}

TEST(CollisionMesh, forBadArchivesShouldFailAndStayEmpty)
{
    // Nine vertices would need 108 bytes where 4 follow, and five triangles would need 30 where 2
    // follow. In the last case the sizes fit, but index 3 is out of range for three vertices.
    const char* cases[] = {
        "09 00 00 00 00",                                              // vertices beyond the bytes
        "03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3f 00 00 00 00 00 00 00 00"
        "00 00 00 00 00 00 80 3f 00 00 00 00 05 00 00",                 // triangles beyond the bytes
        "03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 3f 00 00 00 00 00 00 00 00"
        "00 00 00 00 00 00 80 3f 00 00 00 00 01 00 00 01 00 03 00 00", // index at the vertex count
    };
    for (const char* hex : cases) {
        CollisionMeshObject* object = new CollisionMeshObject();
        EXPECT_EQ(ReadCollision(*object, HexBytes(hex)), E_FAIL) << hex;
        // A failed read leaves an empty mesh, not a null one, and keeps nothing of the vertices
        // already read.
        ASSERT_NE(object->GetMesh(), nullptr);
        EXPECT_EQ(object->GetMesh()->GetVertexCount(), 0u);
        EXPECT_EQ(object->GetMesh()->GetTriangleCount(), 0u);
        object->Release();
    }
}

TEST(CollisionMesh, shouldAskTheKitForAShapeOnce)
{
    struct CountingKit : PhysicsShapeKit {
        int calls = 0;
        std::uint32_t vertexStride = 0;
        PhysicsShape* CreateMeshShape(const MeshTriangleSubpart& subpart, int, int) override
        {
            ++calls;
            vertexStride = subpart.vertexStride;
            return new PhysicsShape();
        }
    } kit;
    SetPhysicsShapeKit(&kit);
    CollisionMesh* mesh = new CollisionMesh();
    mesh->SetSize(3, 1);
    PhysicsShape* shape = mesh->GetPhysicsShape(1, 1);
    EXPECT_NE(shape, nullptr);
    // The mesh keeps its shape: the second request gives the same pointer without another call to
    // the kit.
    EXPECT_EQ(mesh->GetPhysicsShape(1, 1), shape);
    EXPECT_EQ(kit.calls, 1);
    // Twelve bytes are three 4-byte floats, so the vertices are passed tightly packed.
    EXPECT_EQ(kit.vertexStride, 12u);
    mesh->Release();
    // The kit is a local of this test, so the global pointer must be cleared before it goes.
    SetPhysicsShapeKit(nullptr);
}

TEST(RegisterCollisionMeshType, registersOneTypeCacheWhoseFactoryMakesTheRecord)
{
    // Removes a cache that may already be registered, so that the first registration below really
    // makes one. Deleting null is harmless if there was none.
    delete UnregisterTypeCache(kCollisionMeshDataType);
    EXPECT_TRUE(RegisterCollisionMeshType());
    DBTypeCache* cache = GetTypeCacheOf(kCollisionMeshDataType);
    ASSERT_NE(nullptr, cache);
    EXPECT_TRUE(RegisterCollisionMeshType()) << "a second registration keeps the first cache";
    EXPECT_EQ(cache, GetTypeCacheOf(kCollisionMeshDataType));
    DBObject* object = cache->CreateObjectFresh();
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(kCollisionMeshDataType, object->GetDataType());
    EXPECT_NE(nullptr, dynamic_cast<CollisionMeshObject*>(object));
    object->Release();
    // Unregistering hands the cache back to the caller, who deletes it.
    delete UnregisterTypeCache(kCollisionMeshDataType);
}
