/*
 * Checks the object that bundles a mesh, a plane tree, tagged polygons, plain shapes, a point list
 * and a property collection, both as a stored record and as the source of geometric answers. The
 * storage tests join a fixed byte string with the written form of an empty property collection,
 * read it, and compare what is written back byte for byte. The geometric tests fill the public
 * members directly and ask for insideness, centroid and nearest point. A small fake kit stands
 * behind the tests that need shapes or packed objects.
 */
#include "engine/shared/collision/PolygonGeometryObject.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "support/Bytes.h"
#include "support/Polygons.h"

using testsupport::Bytes;
using testsupport::HexBytes;
using testsupport::MakePolygon;

namespace {

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Copies the bytes out of the writer's slice, so the result stays valid after the writer is gone.
Bytes WrittenPolygonGeometry(MemoryArchive& writer)
{
    const BufferSlice slice = writer.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

Bytes WritePolygonGeometry(PolygonGeometryObject& object)
{
    MemoryArchive writer;
    writer.InitForWrite();
    object.Serialize(writer);
    // A non-fatal check: the bytes are returned even after an error, and the caller's comparison
    // then fails as well.
    EXPECT_EQ(writer.GetError(), S_OK);
    return WrittenPolygonGeometry(writer);
}

HRESULT ReadPolygon(PolygonGeometryObject& object, const Bytes& bytes)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    object.Serialize(reader);
    return reader.GetError();
}

// The collection's bytes are produced by its own writer, so the tests here do not depend on how an
// empty collection is laid out.
Bytes EmptyPropertyCollection()
{
    PropertyCollection empty;
    MemoryArchive writer;
    writer.InitForWrite();
    empty.Serialize(writer);
    return WrittenPolygonGeometry(writer);
}

// The object's stored form up to its property collection: DID 0x01000005, no mesh, a
// one-node tree (the plane z = 0), one record (kind 2, the triangle (0,0,0) (1,0,0)
// (0,1,0)), no shapes, two points (1,2,3) and (-1,0,5).
const char* kGeometry = "05 00 00 01"
                        "00"
                        "4c 46 50 42 00 00 00 00 00 00 00 00 00 00 80 3f 00 00 00 00"
                        "01 00 00 00"
                        "02 03 00 00 00"
                        "00 00 00 00 00 00 00 00 00 00 00 00"
                        "00 00 80 3f 00 00 00 00 00 00 00 00"
                        "00 00 00 00 00 00 80 3f 00 00 00 00"
                        "00 00 00 00"
                        "02"
                        "00 00 80 3f 00 00 00 40 00 00 40 40"
                        "00 00 80 bf 00 00 00 00 00 00 a0 40";

// A kit that knows one packed format (a 32-bit word) and counts the shapes it makes.
class WordKit : public PhysicsShapeKit {
public:
    struct Packed : PhysicsPackedObject {
        std::uint32_t word = 0;
    };
    int convexShapes = 0;

    PhysicsShape* CreateConvexShape(const std::vector<Vec3>&) override
    {
        ++convexShapes;
        return new PhysicsShape();
    }
    // Reading makes a new object first; writing uses the one passed in. The cast gives null for a
    // null object or for one of another kit, and the answer is then false.
    bool SerializePackedObject(Archive& archive, std::unique_ptr<PhysicsPackedObject>& object) override
    {
        if (archive.IsReading()) object = std::make_unique<Packed>();
        auto* packed = dynamic_cast<Packed*>(object.get());
        return packed != nullptr && archive.SerializeUInt32(packed->word) != nullptr;
    }
};

// Installs a kit for one scope and clears it on every way out, including the early return of a
// failed ASSERT. Declare it after the kit, so that it is destroyed first and the global never
// points at a dead kit.
struct KitScope {
    explicit KitScope(PhysicsShapeKit* kit) { SetPhysicsShapeKit(kit); }
    ~KitScope() { SetPhysicsShapeKit(nullptr); }
};

} // namespace

TEST(PolygonGeometryObject, shouldReadAndWriteTheStoredForm)
{
    const Bytes stored = Concat({HexBytes(kGeometry), EmptyPropertyCollection()});
    PolygonGeometryObject* object = new PolygonGeometryObject();
    ASSERT_EQ(ReadPolygon(*object, stored), S_OK);
    EXPECT_EQ(object->GetDID(), 0x01000005u);
    EXPECT_EQ(object->GetMeshObject(), nullptr);
    ASSERT_NE(object->tree.root, nullptr);
    EXPECT_EQ(object->tree.root->plane.normal.z, 1.0f);
    ASSERT_EQ(object->records.size(), 1u);
    EXPECT_EQ(object->records[0].kind, 2);
    EXPECT_EQ(object->records[0].polygon.Count(), 3u);
    // The plane is not among the stored bytes. Only the size of z is checked, since its sign
    // depends on the winding of the triangle.
    EXPECT_NEAR(std::abs(object->records[0].polygon.plane.normal.z), 1.0f, 1e-6f) << "planes are computed on read";
    EXPECT_TRUE(object->shapes.empty());
    ASSERT_NE(object->GetPointList(), nullptr);
    ASSERT_EQ(object->GetPointList()->points.size(), 2u);
    EXPECT_EQ(object->GetPointList()->points[1], Vec3(-1, 0, 5));

    EXPECT_BYTES_EQ(stored, WritePolygonGeometry(*object));
    // As a cell's structure: one opening per polygon record, the collection as its defaults.
    EXPECT_EQ(object->GetOpeningCount(), 1u);
    // The addresses are compared: the defaults are the object's own collection, not a copy.
    EXPECT_EQ(&object->GetDefaultProperties(), &object->properties);

    BoundingBox box;
    object->GetPointList()->GetBoundingBox(box);
    // Each axis is taken by itself: from (1,2,3) and (-1,0,5) the smallest values are -1, 0, 3 and
    // the largest 1, 2, 5, so neither corner need be a point of the list.
    EXPECT_EQ(box.min, Vec3(-1, 0, 3));
    EXPECT_EQ(box.max, Vec3(1, 2, 5));
    object->Release();
}

TEST(PolygonGeometryObject, anEmbeddedMeshShouldTravelWithTheObject)
{
    PolygonGeometryObject* object = new PolygonGeometryObject();
    CollisionMeshObject* meshObject = new CollisionMeshObject();
    CollisionMesh* mesh = new CollisionMesh();
    mesh->SetSize(3, 1);
    mesh->SetVertex(1, Vec3(1, 0, 0));
    mesh->SetVertex(2, Vec3(0, 1, 0));
    mesh->SetTriangle(0, 0, 1, 2);
    meshObject->SetMesh(mesh);
    // SetMesh takes a reference of its own, so the test gives up the one from new. The same holds
    // for the mesh object two lines down.
    mesh->Release();
    object->SetMeshObject(meshObject);
    meshObject->Release();
    object->tree.root = std::make_unique<BspNode>();
    object->tree.root->tag = kBspTagLeaf;
    object->shapes.push_back(MakePolygon({Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(0, 2, 0)}));

    const Bytes stored = WritePolygonGeometry(*object);
    PolygonGeometryObject* copy = new PolygonGeometryObject();
    // Reading into a second object shows that the mesh and the shape come from the bytes and not
    // from shared pointers.
    ASSERT_EQ(ReadPolygon(*copy, stored), S_OK);
    ASSERT_NE(copy->GetMeshObject(), nullptr);
    ASSERT_NE(copy->GetMeshObject()->GetMesh(), nullptr);
    EXPECT_EQ(copy->GetMeshObject()->GetMesh()->GetTriangleCount(), 1u);
    ASSERT_EQ(copy->shapes.size(), 1u);
    EXPECT_EQ(copy->shapes[0].At(1), Vec3(2, 0, 0));
    EXPECT_BYTES_EQ(stored, WritePolygonGeometry(*copy));

    std::vector<Polygon> polygons;
    EXPECT_TRUE(copy->CollectTrianglePolygons(polygons));
    EXPECT_EQ(polygons.size(), 1u);
    // As a cell's structure: the mesh's triangles, corner by corner.
    std::vector<Vec3> corners;
    ASSERT_TRUE(copy->CopyTriangles(corners));
    // Vertex 0 was never set and comes out as the origin, so SetSize leaves new vertices at zero.
    EXPECT_EQ(corners, (std::vector<Vec3>{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}));
    object->Release();
    copy->Release();

    PolygonGeometryObject* withoutMesh = new PolygonGeometryObject();
    polygons.clear();
    // Without a mesh the two calls differ: collecting polygons succeeds with none, while copying
    // triangles answers false. A caller cannot swap one for the other.
    EXPECT_TRUE(withoutMesh->CollectTrianglePolygons(polygons));
    EXPECT_TRUE(polygons.empty());
    corners.clear();
    EXPECT_FALSE(withoutMesh->CopyTriangles(corners)) << "no collision mesh, no triangles";
    withoutMesh->Release();
}

TEST(PolygonGeometryObject, everyTruncationAndImpossibleCountShouldFail)
{
    const Bytes stored = Concat({HexBytes(kGeometry), EmptyPropertyCollection()});
    // Every proper prefix is tried, from no bytes to one byte short. No trailing part is optional,
    // so a cut at any point has to be an error.
    for (std::size_t length = 0; length < stored.size(); ++length) {
        PolygonGeometryObject* object = new PolygonGeometryObject();
        EXPECT_EQ(ReadPolygon(*object, Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))), E_FAIL)
            << "cut at " << length;
        object->Release();
    }

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Valid bytes up to the end of the tree: the id, no mesh and a single node. Each case below
    // that starts with it therefore fails in the counts that follow and not earlier.
    const Bytes header = HexBytes("05 00 00 01 00 4c 46 50 42 00 00 00 00 00 00 00 00 00 00 80 3f 00 00 00 00");
    // The first case claims 0x0FFFFFFF records with 4 bytes left, the second 65535 shapes after a
    // record count of 0. The third passes two counts of 0 and fails at the points. Such counts
    // must be refused against the bytes left, before memory is set aside for them.
    const Case cases[] = {
        {"record count", Concat({header, HexBytes("ff ff ff 0f 00 00 00 00")})},
        {"shape count", Concat({header, HexBytes("00 00 00 00 ff ff 00 00 00 00")})},
        {"point count", Concat({header, HexBytes("00 00 00 00 00 00 00 00 80 ff 00 00")})},
        {"mesh flag not a bool", HexBytes("05 00 00 01 07")},
    };
    for (const Case& c : cases) {
        PolygonGeometryObject* object = new PolygonGeometryObject();
        EXPECT_EQ(ReadPolygon(*object, c.bytes), E_FAIL) << c.name;
        object->Release();
    }
}

TEST(PolygonGeometryObject, pointsOnATreePlaneOrJustBehindItCountAsInFront)
{
    PolygonGeometryObject* object = new PolygonGeometryObject();
    EXPECT_FALSE(object->IsPointInside(Vec3(0, 0, 1))) << "no tree";

    // z >= 0 is inside, unless also x < 0 (a second plane under the positive side).
    object->tree.root = std::make_unique<BspNode>();
    object->tree.root->plane = Plane(Vec3(0, 0, 1), 0.0f);
    // Only the positive side of the root has a child. A point in front of a plane without a
    // positive child is inside, and one behind a plane without a negative child is outside.
    object->tree.root->positive = std::make_unique<BspNode>();
    object->tree.root->positive->plane = Plane(Vec3(1, 0, 0), 0.0f);

    // A point 0.0001 behind a plane still counts as in front and one 0.0003 behind does not, so
    // the tolerance lies between them. (-1, 0, 5) passes the first plane and fails at the second,
    // where x is negative.
    const struct {
        Vec3 point;
        bool inside;
    } cases[] = {
        {Vec3(1, 0, 0), true},       {Vec3(1, 0, -0.0001f), true}, {Vec3(1, 0, -0.0003f), false},
        {Vec3(-1, 0, 5), false},     {Vec3(1, 0, 5), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(object->IsPointInside(c.point), c.inside) << c.point.x << " " << c.point.z;
    object->Release();
}

TEST(PolygonGeometryObject, centroidShouldCountEachCornerOnce)
{
    PolygonGeometryObject* object = new PolygonGeometryObject();
    Vec3 centroid;
    // With neither shapes nor records there is nothing to average, and the call answers false.
    EXPECT_FALSE(object->Centroid(centroid));

    // A quadrilateral given as two triangles that share the corners (0,0,0) and (1,1,0).
    TaggedPolygon first;
    first.polygon = MakePolygon({Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(1, 1, 0)});
    TaggedPolygon second;
    second.polygon = MakePolygon({Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)});
    object->records = {first, second};
    ASSERT_TRUE(object->Centroid(centroid));
    // The four different corners have x values 0, 4, 1 and 0, which average 1.25. Counting the
    // shared corners twice would give 6 / 6 = 1, so x is what tells the two methods apart; y is
    // 0.5 either way.
    EXPECT_FLOAT_EQ(centroid.x, 1.25f);
    EXPECT_FLOAT_EQ(centroid.y, 0.5f);

    // Shapes, when there are any, are used instead of the records.
    object->shapes.push_back(MakePolygon({Vec3(10, 0, 0), Vec3(12, 0, 0), Vec3(10, 3, 0)}));
    ASSERT_TRUE(object->Centroid(centroid));
    // Now (10 + 12 + 10) / 3 for x and 3 / 3 for y; any share of the records would pull both down.
    EXPECT_FLOAT_EQ(centroid.x, 32.0f / 3.0f);
    EXPECT_FLOAT_EQ(centroid.y, 1.0f);
    object->Release();
}

TEST(PolygonGeometryObject, nearestPointShouldSearchShapesAndRecords)
{
    PolygonGeometryObject* object = new PolygonGeometryObject();
    Vec3 point;
    // With nothing to search the call answers false, so the point must not be used.
    EXPECT_FALSE(object->NearestPoint(Vec3(), point));

    object->shapes.push_back(MakePolygon({Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(0, 2, 0)}));
    TaggedPolygon far;
    far.polygon = MakePolygon({Vec3(0, 0, 10), Vec3(2, 0, 10), Vec3(0, 2, 10)});
    object->records.push_back(far);

    // From z = 3 the shape in the plane z = 0 is 3 away and the record at z = 10 is 7 away. From z
    // = 8 it is 2 to the record against 8, so both lists have to be searched whatever the first
    // one yields.
    ASSERT_TRUE(object->NearestPoint(Vec3(0.5f, 0.5f, 3), point));
    EXPECT_EQ(point, Vec3(0.5f, 0.5f, 0));
    ASSERT_TRUE(object->NearestPoint(Vec3(0.5f, 0.5f, 8), point));
    EXPECT_EQ(point, Vec3(0.5f, 0.5f, 10));
    ASSERT_TRUE(object->NearestPoint(Vec3(5, 0, 1), point)) << "beyond an edge";
    // Straight down from (5, 0, 1) lies outside the triangle, so the answer is held to its border,
    // here the corner (2, 0, 0).
    EXPECT_EQ(point, Vec3(2, 0, 0));
    object->Release();
}

TEST(PolygonGeometryObject, convexShapeShouldBeMadeOnceFromThePointList)
{
    WordKit kit;
    KitScope scope(&kit);
    CollisionPointList* list = new CollisionPointList();
    list->points = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    PhysicsShape* shape = list->GetConvexShape();
    EXPECT_NE(shape, nullptr);
    // The list keeps the shape after the first request, so the kit is asked once for both calls.
    EXPECT_EQ(list->GetConvexShape(), shape);
    EXPECT_EQ(kit.convexShapes, 1);
    list->Release();
}

TEST(CollisionMesh, aPrebuiltKitObjectIsReadByTheKitOrRefused)
{
    // An empty mesh followed by a present kit object holding the word 0x2a.
    const Bytes stored = HexBytes("00 00 01 2a 00 00 00");
    {
        // This block runs before any kit is installed. The reader cannot skip a packed object
        // whose length it does not know, so it has to fail.
        CollisionMeshObject* object = new CollisionMeshObject();
        MemoryArchive reader(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())).Clone());
        object->Serialize(reader);
        EXPECT_EQ(reader.GetError(), E_FAIL) << "the null kit knows no packed format";
        object->Release();
    }
    WordKit kit;
    KitScope scope(&kit);
    CollisionMeshObject* object = new CollisionMeshObject();
    MemoryArchive reader(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())).Clone());
    object->Serialize(reader);
    ASSERT_EQ(reader.GetError(), S_OK);
    // The mesh hands the object back by its base type; the cast confirms that the installed kit
    // made it.
    auto* packed = dynamic_cast<const WordKit::Packed*>(object->GetMesh()->GetPrebuiltObject());
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->word, 0x2au);

    MemoryArchive writer;
    writer.InitForWrite();
    object->Serialize(writer);
    // Writing goes through the kit as well, so the scope has to last until here.
    EXPECT_BYTES_EQ(stored, WrittenPolygonGeometry(writer));
    object->Release();
}

TEST(RegisterPolygonGeometryType, registersOneTypeCacheWhoseFactoryMakesTheRecord)
{
    // Clears an earlier registration, so that the result does not depend on which tests ran
    // before.
    delete UnregisterTypeCache(kPolygonGeometryDataType);
    EXPECT_TRUE(RegisterPolygonGeometryType());
    DBTypeCache* cache = GetTypeCacheOf(kPolygonGeometryDataType);
    ASSERT_NE(nullptr, cache);
    // Registering again answers true but keeps the existing cache, so pointers to it stay good.
    EXPECT_TRUE(RegisterPolygonGeometryType());
    EXPECT_EQ(cache, GetTypeCacheOf(kPolygonGeometryDataType));
    DBObject* object = cache->CreateObjectFresh();
    ASSERT_NE(nullptr, dynamic_cast<PolygonGeometryObject*>(object));
    // The fresh object comes with a reference that belongs to the caller, and it is given up
    // before the cache is deleted.
    object->Release();
    delete UnregisterTypeCache(kPolygonGeometryDataType);
}
