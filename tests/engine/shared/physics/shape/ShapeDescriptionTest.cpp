/*
 * Checks shape descriptions from several sides: the kit shapes they build at a given scale, when
 * those are cached, the kind they report, the tree made from a collision record, their stored
 * bytes and their creation by class id. The fixture registers the classes and installs a stub mesh
 * loader; a test then makes a description, puts it in a holder, and calls BuildShape or goes
 * through Write and Read. Both descriptions and kit shapes are reference counted, so Hold and
 * ShapeRef look after the references. Expected bytes are put together by hand with PutClassId and
 * PutFloat, which keeps the layout checks independent of the writer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "support/Bytes.h"

namespace kit = platform::physkit;
using kit::KitShapeType;
using namespace physicstest;

namespace {

// Owns one reference to a kit shape for the length of a scope. Null is allowed, because several
// tests wrap a BuildShape result that is expected to be null; only operator-> needs a real shape,
// so check the pointer first where null is possible.
struct ShapeRef {
    explicit ShapeRef(kit::KitShape* s = nullptr) : shape(s) {}
    ~ShapeRef()
    {
        if (shape != nullptr) shape->RemoveReference();
    }
    // A copy would drop the same reference a second time.
    ShapeRef(const ShapeRef&) = delete;
    kit::KitShape* operator->() const { return shape; }
    kit::KitShape* shape;
};

// Puts a new description under a holder of the base type, the form that Write and Read take. The
// test keeps its raw pointer to reach the concrete fields, and that pointer is good only while a
// holder keeps the object alive.
template <class T> InterfaceHolder<ShapeDescription> Hold(T* description)
{
    InterfaceHolder<ShapeDescription> holder;
    holder.Attach(description);
    return holder;
}

// Mesh objects that count how often they were asked for a shape.
class StubMesh final : public CollisionMeshData {
public:
    explicit StubMesh(std::uint32_t id) : id(id) {}
    std::uint32_t GetDataId() const override { return id; }
    // Ignores the scale and makes a new sphere on each call, so a cached shape can be told from a
    // rebuilt one both by its pointer and by the count.
    kit::KitShape* BuildCollisionShape(const Vec3&) override
    {
        ++builds;
        return kit::KitShape::CreateSphere(0.5f);
    }
    std::uint32_t id;
    int builds = 0;
};

// Hands out one stub per id and keeps it in the map, so a test can look up the very object that a
// description was given and read its build count.
class StubMeshLoader final : public CollisionMeshLoader {
public:
    std::shared_ptr<CollisionMeshData> LoadCollisionMesh(std::uint32_t id) override
    {
        // The one id that fails to load, for testing a mesh that is missing.
        if (id == 0xDEAD) return nullptr;
        // For a new id operator[] inserts a null pointer, which the next line fills.
        auto& mesh = meshes[id];
        if (!mesh) mesh = std::make_shared<StubMesh>(id);
        return mesh;
    }
    std::map<std::uint32_t, std::shared_ptr<StubMesh>> meshes;
};

class ShapeDescriptionTest : public testing::Test {
protected:
    // The world and loader members are complete before this body runs, so the address given to the
    // setter is valid. The setter stores it outside the fixture, which is why the destructor has
    // to clear it.
    ShapeDescriptionTest()
    {
        RegisterShapeDescriptionClasses();
        SetCollisionMeshLoader(&loader);
    }
    // Runs before the loader member is destroyed, so the installed pointer does not outlive it.
    ~ShapeDescriptionTest() override { SetCollisionMeshLoader(nullptr); }

    // Stores a description and returns its bytes. It expects success, so a test of a failing write
    // has to drive the archive itself.
    static testsupport::Bytes Write(InterfaceHolder<ShapeDescription>& holder)
    {
        MemoryArchive archive;
        archive.InitForWrite();
        SerializeShapeDescription(archive, holder);
        EXPECT_FALSE(archive.IsInError());
        const BufferSlice written = archive.GetWrittenSlice();
        // The bytes are copied out here because the archive ends with this function.
        return testsupport::Bytes(written.GetData(), written.GetData() + written.GetLength());
    }
    // Calls the same function as Write; the archive built over existing bytes makes it read
    // instead. The archive's error state becomes the result, so a test can compare one HRESULT and
    // look at the holder separately.
    static HRESULT Read(const testsupport::Bytes& bytes, InterfaceHolder<ShapeDescription>& holder)
    {
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        SerializeShapeDescription(archive, holder);
        return archive.IsInError() ? archive.GetError() : S_OK;
    }

    // Declared first, so it is built before the loader and destroyed after it. Its constructor
    // also registers the object filter classes that some tests below create.
    PhysicsTestWorld world;
    StubMeshLoader loader;
};

// Appends the four bytes of a float, lowest byte first: 1.0f has the bits 0x3F800000 and becomes
// 00 00 80 3F.
void PutFloat(testsupport::Bytes& out, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Appends the head of a stored description: a presence byte of 1, then the class id with Data1,
// Data2 and Data3 lowest byte first and Data4 in its own order. That makes 1 + 4 + 2 + 2 + 8 = 17
// bytes.
void PutClassId(testsupport::Bytes& out, const GUID& id)
{
    out.push_back(1);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(id.Data1 >> (8 * i)));
    for (int i = 0; i < 2; ++i)
        out.push_back(static_cast<std::uint8_t>(id.Data2 >> (8 * i)));
    for (int i = 0; i < 2; ++i)
        out.push_back(static_cast<std::uint8_t>(id.Data3 >> (8 * i)));
    for (std::uint8_t b : id.Data4)
        out.push_back(b);
}

// Pins the tolerance between two values: an x scale of 1.0001 still counts as identity and returns
// the cached shape, while 1.0003 builds a separate one.
TEST_F(ShapeDescriptionTest, identityScaleIsCachedWithinTolerance)
{
    auto* sphere = new SphereShapeDescription();
    auto holder = Hold(sphere);
    ShapeRef first(sphere->BuildShape({1, 1, 1}));
    ShapeRef nearOne(sphere->BuildShape({1.0001f, 1, 1}));
    EXPECT_EQ(first.shape, nearOne.shape);
    ShapeRef scaled(sphere->BuildShape({1.0003f, 1, 1}));
    EXPECT_NE(first.shape, scaled.shape);
    // The scaled build in between must not replace the cached identity shape, or later identity
    // callers would get the wrong size.
    EXPECT_EQ(first.shape, sphere->GetCachedShape());

    // A scale that is not the identity never fills the cache.
    auto* box = new BoxShapeDescription();
    auto boxHolder = Hold(box);
    box->SetBox({-1, -1, -1}, {1, 1, 1});
    ShapeRef big(box->BuildShape({1.0003f, 1, 1}));
    EXPECT_EQ(nullptr, box->GetCachedShape());
}

// A kit box is centred on its own origin, so a box from 0 to 2 becomes one with half extents 1
// inside a transform that moves it by its centre, (1, 1, 1).
TEST_F(ShapeDescriptionTest, offCentreBoxIsMovedToItsCentre)
{
    auto* box = new BoxShapeDescription();
    auto holder = Hold(box);
    box->SetBox({0, 0, 0}, {2, 2, 2});
    ShapeRef shape(box->BuildShape({1, 1, 1}));
    ASSERT_EQ(KitShapeType::Transform, shape->GetType());
    EXPECT_FLOAT_EQ(1.0f, shape->GetChildTransform().position.x);
    EXPECT_FLOAT_EQ(1.0f, shape->GetChildTransform().position.y);
    EXPECT_FLOAT_EQ(1.0f, shape->GetChildTransform().position.z);
    const kit::KitShape* inner = shape->GetChildren().front();
    ASSERT_EQ(KitShapeType::Box, inner->GetType());
    EXPECT_NEAR(1.0f, inner->GetHalfExtents().x, 1e-5f);
    EXPECT_NEAR(1.0f, inner->GetHalfExtents().z, 1e-5f);

    // A centred box is the plain kit box; a reversed box is the span of its corners.
    box->SetBox({1, 1, 1}, {-1, -1, -1});
    // SetBox orders the corners on each axis, so min stays below max even when the arguments come
    // reversed.
    EXPECT_FLOAT_EQ(-1.0f, box->min.x);
    EXPECT_FLOAT_EQ(1.0f, box->max.z);
    auto* centred = new BoxShapeDescription();
    auto centredHolder = Hold(centred);
    centred->SetBox({-1, -2, -3}, {1, 2, 3});
    // Only x is scaled, so its half extent goes from 1 to 2 and z keeps 3. The centre is still the
    // origin, hence no transform around the box.
    ShapeRef plain(centred->BuildShape({2, 1, 1}));
    ASSERT_EQ(KitShapeType::Box, plain->GetType());
    EXPECT_NEAR(2.0f, plain->GetHalfExtents().x, 1e-5f);
    EXPECT_NEAR(3.0f, plain->GetHalfExtents().z, 1e-5f);
}

// The capsule runs from the origin up the z axis. With a z scale of 3 the upper end moves from 2
// to 6 and the radius from 0.5 to 1.5, so the radius does not follow the x or y scale, which are
// both 1 here.
TEST_F(ShapeDescriptionTest, capsuleScalesItsEndsAndRadius)
{
    auto* capsule = new CapsuleShapeDescription();
    auto holder = Hold(capsule);
    capsule->height = 2.0f;
    capsule->radius = 0.5f;
    ShapeRef shape(capsule->BuildShape({1, 1, 3}));
    ASSERT_EQ(KitShapeType::Capsule, shape->GetType());
    EXPECT_FLOAT_EQ(0.0f, shape->GetCapsuleA().z);
    EXPECT_FLOAT_EQ(6.0f, shape->GetCapsuleB().z);
    EXPECT_FLOAT_EQ(1.5f, shape->GetRadius());
}

// Stretching a hull along one axis changes its plane normals, so they have to be brought back to
// length 1 and their distances adjusted with them. The cube face at x = 1 has the plane (1, 0, 0,
// -1); at an x scale of 2 it must become distance -2 with a normal still of length 1.
TEST_F(ShapeDescriptionTest, scaledConvexPlanesStayUnitLength)
{
    auto* convex = new ConvexShapeDescription();
    auto holder = Hold(convex);
    std::vector<Vec3> cube;
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 5 gives (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        cube.push_back({(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f});
    cube.push_back({0, 0, 0}); // interior points do not become vertices
    convex->SetFromPoints(cube);
    EXPECT_EQ(8u, convex->vertices.size());
    // Six is a lower bound, so the test does not depend on a face yielding exactly one plane.
    ASSERT_GE(convex->planes.size(), 6u);
    // No vertex may lie in front of a plane. For the face at x = 1 the sum is 0 for vertices on it
    // and -2 for those on the opposite side.
    for (const ShapeVec4& plane : convex->planes)
        for (const ShapeVec4& v : convex->vertices)
            EXPECT_LE(plane.x * v.x + plane.y * v.y + plane.z * v.z + plane.w, 1e-4f);

    ShapeRef scaled(convex->BuildShape({2, 1, 1}));
    ASSERT_NE(nullptr, scaled.shape);
    for (const auto& plane : scaled->GetPlanes()) {
        const float length = std::sqrt(plane.normal.x * plane.normal.x + plane.normal.y * plane.normal.y +
                                       plane.normal.z * plane.normal.z);
        EXPECT_NEAR(1.0f, length, 1e-5f);
        // Picks out the two faces that look along x. Both end up 2 from the origin, one on each
        // side, so one expected distance serves for both.
        if (std::fabs(plane.normal.x) > 0.99f) {
            EXPECT_NEAR(-2.0f, plane.distance, 1e-4f);
        }
    }
    EXPECT_NEAR(2.0f, scaled->GetAabb({}).max.x, 0.1f);

    // Three points enclose nothing. The former eight vertices must be cleared too, or the
    // description would go on building the old cube.
    convex->SetFromPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}); // no volume
    EXPECT_TRUE(convex->vertices.empty());
    EXPECT_EQ(nullptr, ShapeRef(convex->BuildShape({1, 1, 1})).shape);
}

// A list passes a single child's shape straight through and leaves its own cache empty; it makes
// and caches a list shape only from two children up. An empty list builds nothing.
TEST_F(ShapeDescriptionTest, listWithOneChildHandsOutTheChildsShape)
{
    auto* list = new ListShapeDescription();
    auto holder = Hold(list);
    EXPECT_EQ(nullptr, ShapeRef(list->BuildShape({1, 1, 1})).shape);
    auto* sphere = new SphereShapeDescription();
    list->AddChild(sphere, false);
    ShapeRef a(list->BuildShape({1, 1, 1}));
    ShapeRef b(list->BuildShape({1, 1, 1}));
    EXPECT_EQ(a.shape, b.shape);
    EXPECT_EQ(a.shape, sphere->GetCachedShape());
    EXPECT_EQ(nullptr, list->GetCachedShape());

    // The list kept nothing of its own in the one-child case, so this build has to take in both
    // children.
    list->AddChild(new CapsuleShapeDescription(), false);
    ShapeRef both(list->BuildShape({1, 1, 1}));
    ASSERT_EQ(KitShapeType::List, both->GetType());
    EXPECT_EQ(2u, both->GetChildren().size());
    EXPECT_EQ(both.shape, list->GetCachedShape());
}

// The kind depends on the order of the children and not just on which are present. Sphere then
// mesh is a mesh list, but mesh then sphere is a mixed list; sphere, box, mesh ends as a mesh list
// again because the mesh comes last.
TEST_F(ShapeDescriptionTest, listKindFollowsItsChildren)
{
    struct Case {
        std::vector<int> kinds; // 1 mesh, 2 sphere, 3 box
        std::int32_t expected;
    };
    const Case cases[] = {
        {{}, kShapeKindNone},
        {{2}, kShapeKindSphere},
        {{2, 2}, kShapeKindSphere},
        {{2, 1}, kShapeKindMeshList},
        {{1, 2}, kShapeKindMixedList},
        {{2, 3}, kShapeKindMixedList},
        {{2, 3, 1}, kShapeKindMeshList},
    };
    for (const Case& c : cases) {
        auto* list = new ListShapeDescription();
        auto holder = Hold(list);
        for (int kind : c.kinds) {
            if (kind == 1) list->AddChild(new MeshShapeDescription(), false);
            if (kind == 2) list->AddChild(new SphereShapeDescription(), false);
            if (kind == 3) list->AddChild(new BoxShapeDescription(), false);
        }
        EXPECT_EQ(c.expected, list->GetShapeKind()) << c.kinds.size();
        // Holds for each case, even for a list with nothing but one sphere.
        EXPECT_FALSE(list->IsSimpleConvex());
    }
}

// Two identity builds reach the mesh object once; the second is answered from the description's
// cache.
TEST_F(ShapeDescriptionTest, meshBuildsThroughItsLoadedObject)
{
    auto* mesh = new MeshShapeDescription();
    auto holder = Hold(mesh);
    mesh->LoadMesh(0x0D000042);
    ShapeRef a(mesh->BuildShape({1, 1, 1}));
    ShapeRef b(mesh->BuildShape({1, 1, 1}));
    EXPECT_EQ(a.shape, b.shape);
    EXPECT_EQ(1, loader.meshes[0x0D000042]->builds);
    // A failed load has to drop the cached shape along with the old mesh, otherwise an identity
    // build would still return the former mesh's shape.
    mesh->LoadMesh(0xDEAD);
    EXPECT_EQ(nullptr, ShapeRef(mesh->BuildShape({1, 1, 1})).shape);
}

// Without an inner description there is no kind and no shape. With one, the kind is passed on from
// it, and the inner shape comes back unwrapped as long as neither scale nor frame changes
// anything.
TEST_F(ShapeDescriptionTest, transformedWrapsUnlessScaleAndFrameAreIdentity)
{
    auto* transformed = new TransformedShapeDescription();
    auto holder = Hold(transformed);
    EXPECT_EQ(kShapeKindNone, transformed->GetShapeKind());
    EXPECT_EQ(nullptr, ShapeRef(transformed->BuildShape({1, 1, 1})).shape);
    auto* sphere = new SphereShapeDescription();
    transformed->SetInner(sphere, false);
    EXPECT_EQ(kShapeKindSphere, transformed->GetShapeKind());
    {
        ShapeRef plain(transformed->BuildShape({1, 1, 1}));
        EXPECT_EQ(KitShapeType::Sphere, plain->GetType());
    }
    auto* moved = new TransformedShapeDescription();
    auto movedHolder = Hold(moved);
    moved->SetInner(new SphereShapeDescription(), false);
    moved->translation = {1, 0, 0};
    // The scale applies to the translation as well as to the inner shape: 1 on x becomes 2.
    ShapeRef shape(moved->BuildShape({2, 2, 2}));
    ASSERT_EQ(KitShapeType::Transform, shape->GetType());
    EXPECT_FLOAT_EQ(2.0f, shape->GetChildTransform().position.x);
}

// The tree has as few nodes as the record allows: null for an empty record, the bare description
// for one part, and a list only for several.
TEST_F(ShapeDescriptionTest, treeFromCollisionRecord)
{
    CollisionShapeRecord empty;
    EXPECT_EQ(nullptr, BuildShapeDescriptionTree(empty));

    CollisionShapeRecord oneSphere;
    // The sphere sits off the origin and still needs no wrapper, unlike a box with a frame.
    oneSphere.spheres.push_back({{0, 0, 1}, 0.5f});
    auto sphere = Hold(BuildShapeDescriptionTree(oneSphere));
    ASSERT_TRUE(sphere);
    EXPECT_EQ(SphereShapeDescription::ClassId, *sphere->GetClassID());

    CollisionShapeRecord meshAndBox;
    meshAndBox.meshDataId = 0x0D000001;
    // The first triple is the box's half extents, as the check for -2 further down shows; the
    // second is its origin. Left empty, the frame is the identity and no wrapper is made.
    meshAndBox.boxes.push_back({{1, 1, 1}, {}, {}});
    auto list = Hold(BuildShapeDescriptionTree(meshAndBox));
    ASSERT_EQ(ListShapeDescription::ClassId, *list->GetClassID());
    auto* children = &static_cast<ListShapeDescription*>(list.Get())->children;
    ASSERT_EQ(2u, children->size());
    EXPECT_EQ(MeshShapeDescription::ClassId, *(*children)[0]->GetClassID());
    EXPECT_EQ(BoxShapeDescription::ClassId, *(*children)[1]->GetClassID());
    // The mesh comes before the box, which makes a mixed list by the same order rule that
    // listKindFollowsItsChildren checks.
    EXPECT_EQ(kShapeKindMixedList, list->GetShapeKind());

    CollisionShapeRecord twoBoxes;
    twoBoxes.boxes.push_back({{1, 1, 1}, {}, {}});
    twoBoxes.boxes.push_back({{2, 2, 2}, {0, 0, 5}, {}});
    auto boxes = Hold(BuildShapeDescriptionTree(twoBoxes));
    children = &static_cast<ListShapeDescription*>(boxes.Get())->children;
    ASSERT_EQ(2u, children->size());
    // The second box comes first and, having a frame, is wrapped.
    auto* wrapper = static_cast<TransformedShapeDescription*>((*children)[0].Get());
    // static_cast does not check the type, so the class id is asserted before fields of the
    // concrete class are read.
    ASSERT_EQ(TransformedShapeDescription::ClassId, *wrapper->GetClassID());
    EXPECT_FLOAT_EQ(5.0f, wrapper->translation.z);
    EXPECT_FLOAT_EQ(-2.0f, static_cast<BoxShapeDescription*>(wrapper->inner.Get())->min.x);
    auto* first = static_cast<BoxShapeDescription*>((*children)[1].Get());
    ASSERT_EQ(BoxShapeDescription::ClassId, *first->GetClassID());
    EXPECT_FLOAT_EQ(1.0f, first->max.y);
}

// Compares written bytes with a layout made by hand, then reads back. The first half reads the
// hand-made bytes, so an error shared by writer and reader cannot hide there.
TEST_F(ShapeDescriptionTest, storedFormsMatchTheirLayout)
{
    auto* transformed = new TransformedShapeDescription();
    auto holder = Hold(transformed);
    auto* box = new BoxShapeDescription();
    box->SetBox({-1, -2, -3}, {1, 2, 3});
    transformed->SetInner(box, false);
    transformed->translation = {4, 5, 6};

    testsupport::Bytes expected;
    PutClassId(expected, TransformedShapeDescription::ClassId);
    PutClassId(expected, BoxShapeDescription::ClassId);
    // The inner box is stored whole before the wrapper's own frame: six floats for min and max,
    // three for the translation, then the identity rotation with w first. With two 17-byte heads
    // that makes 34 + 52 = 86 bytes.
    for (float f : {-1.0f, -2.0f, -3.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 1.0f, 0.0f, 0.0f, 0.0f})
        PutFloat(expected, f);
    EXPECT_EQ(expected, Write(holder));

    InterfaceHolder<ShapeDescription> back;
    ASSERT_EQ(S_OK, Read(expected, back));
    auto* read = static_cast<TransformedShapeDescription*>(back.Get());
    EXPECT_FLOAT_EQ(6.0f, read->translation.z);
    EXPECT_FLOAT_EQ(-3.0f, static_cast<BoxShapeDescription*>(read->inner.Get())->min.z);

    // A convex hull and a list with a mesh round-trip through their counts.
    auto* list = new ListShapeDescription();
    auto listHolder = Hold(list);
    auto* convex = new ConvexShapeDescription();
    // Set directly because SetFromPoints would not make a hull of a single point. Storing copes
    // with such data, since only counts and values are written.
    convex->vertices = {{1, 2, 3, 0}};
    convex->planes = {{0, 0, 1, -1}, {1, 0, 0, -2}};
    list->AddChild(convex, false);
    auto* mesh = new MeshShapeDescription();
    mesh->LoadMesh(0x0D000077);
    list->AddChild(mesh, false);
    const testsupport::Bytes bytes = Write(listHolder);
    testsupport::Bytes listExpected;
    PutClassId(listExpected, ListShapeDescription::ClassId);
    // Child, vertex and plane counts each take a single byte here, followed by that many entries.
    listExpected.push_back(2);
    PutClassId(listExpected, ConvexShapeDescription::ClassId);
    listExpected.push_back(1);
    for (float f : {1.0f, 2.0f, 3.0f, 0.0f})
        PutFloat(listExpected, f);
    listExpected.push_back(2);
    for (float f : {0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f, 0.0f, -2.0f})
        PutFloat(listExpected, f);
    PutClassId(listExpected, MeshShapeDescription::ClassId);
    // A mesh is stored as its data id alone, lowest byte first, so reading it back goes to the
    // installed loader for the object.
    for (std::uint8_t b : {0x77, 0x00, 0x00, 0x0D})
        listExpected.push_back(b);
    EXPECT_EQ(listExpected, bytes);
    InterfaceHolder<ShapeDescription> listBack;
    ASSERT_EQ(S_OK, Read(bytes, listBack));
    auto& readChildren = static_cast<ListShapeDescription*>(listBack.Get())->children;
    ASSERT_EQ(2u, readChildren.size());
    EXPECT_EQ(2u, static_cast<ConvexShapeDescription*>(readChildren[0].Get())->planes.size());
    EXPECT_EQ(0x0D000077u, static_cast<MeshShapeDescription*>(readChildren[1].Get())->mesh->GetDataId());
}

TEST_F(ShapeDescriptionTest, badStoredFormsAreRefused)
{
    // An all-zero class id is no description and no error.
    testsupport::Bytes zero(17, 0);
    zero[0] = 1;
    InterfaceHolder<ShapeDescription> holder;
    EXPECT_EQ(S_OK, Read(zero, holder));
    EXPECT_FALSE(holder);

    // Each case must fail with E_FAIL and leave the holder empty, so that no half-read description
    // reaches the caller. The name only labels a failed check.
    struct Case {
        const char* name;
        testsupport::Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"present byte 2", {2}});
    {
        testsupport::Bytes b;
        PutClassId(b, AcceptAllFilter::ClassId); // a creatable class, but not a shape description
        cases.push_back({"filter class", b});
    }
    {
        testsupport::Bytes b;
        PutClassId(b, ConvexShapeDescription::ClassId);
        // At four floats a vertex this count would need 127 * 16 = 2032 bytes.
        b.push_back(0x7F); // 127 vertices, 0 bytes follow
        cases.push_back({"count beyond bytes", b});
    }
    {
        testsupport::Bytes b;
        PutClassId(b, ConvexShapeDescription::ClassId);
        b.push_back(1);
        // Everything else in this case is well formed, down to the zero plane count, so the NaN
        // alone has to cause the refusal.
        for (float f : {0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f})
            PutFloat(b, f);
        b.push_back(0);
        cases.push_back({"NaN vertex", b});
    }
    {
        testsupport::Bytes b;
        PutClassId(b, ListShapeDescription::ClassId);
        b.push_back(2);
        PutClassId(b, SphereShapeDescription::ClassId);
        // Centre and radius complete the first child, so the failure comes when the list already
        // has something in it.
        for (float f : {0.0f, 0.0f, 0.0f, 1.0f})
            PutFloat(b, f);
        // the second child is cut short
        b.push_back(1);
        cases.push_back({"truncated child", b});
    }
    {
        testsupport::Bytes b;
        // The <= gives one head more than the cap allows.
        for (int i = 0; i <= kMaxShapeNesting; ++i)
            PutClassId(b, TransformedShapeDescription::ClassId);
        b.push_back(0);
        cases.push_back({"nesting too deep", b});
    }
    for (const Case& c : cases) {
        InterfaceHolder<ShapeDescription> read;
        EXPECT_EQ(E_FAIL, Read(c.bytes, read)) << c.name;
        EXPECT_FALSE(read) << c.name;
    }

    // Nesting up to the cap still reads.
    testsupport::Bytes deep;
    for (int i = 0; i < kMaxShapeNesting; ++i)
        PutClassId(deep, TransformedShapeDescription::ClassId);
    deep.push_back(0);
    // A frame follows the inner description, so all heads come first and the frames after them,
    // innermost first. This loop and the next write one frame per head together.
    for (int i = 0; i < kMaxShapeNesting - 1; ++i)
        for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f})
            PutFloat(deep, f);
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f})
        PutFloat(deep, f);
    InterfaceHolder<ShapeDescription> deepHolder;
    EXPECT_EQ(S_OK, Read(deep, deepHolder));
    EXPECT_TRUE(deepHolder);
}

// The outer description could be stored by itself; the failure sits one level down and still has
// to show up as the archive's error.
TEST_F(ShapeDescriptionTest, writingADescriptionThatCannotBeStoredFails)
{
    struct Opaque final : ShapeDescription {
        HRESULT QueryInterface(REFIID iid, void** out) override
        {
            if (iid != ShapeDescription::InterfaceId && iid != IID_Base) {
                *out = nullptr;
                return E_NOINTERFACE;
            }
            *out = this;
            ++refs;
            return S_OK;
        }
        std::uint32_t AddRef() override { return ++refs; }
        // Only counts and never deletes, because the object lives on the stack.
        std::uint32_t Release() override { return --refs; }
        const GUID* GetClassID() override { return nullptr; }
        void Serialize(Archive&) override {}
        bool CanSerialize(Archive&) override { return false; }
        kit::KitShape* BuildShape(const Vec3&) override { return nullptr; }
        bool IsSimpleConvex() override { return false; }
        std::int32_t GetShapeKind() override { return 0; }
        int refs = 2;
    } opaque;
    auto* transformed = new TransformedShapeDescription();
    auto holder = Hold(transformed);
    transformed->SetInner(&opaque, true);
    MemoryArchive archive;
    archive.InitForWrite();
    SerializeShapeDescription(archive, holder);
    EXPECT_EQ(E_FAIL, archive.GetError());
    // Detaches the stack object while both are still alive.
    transformed->SetInner(nullptr, false);
}

// Creation goes through the registry, so this covers the registration as well as the defaults,
// such as a sphere radius of 1.
TEST_F(ShapeDescriptionTest, factoriesCreateByClassId)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    ASSERT_NE(nullptr, registry);
    void* out = nullptr;
    EXPECT_EQ(S_OK,
              registry->CreateInstance(SphereShapeDescription::ClassId, ShapeDescription::InterfaceId, nullptr, &out));
    auto sphere = Hold(static_cast<ShapeDescription*>(out));
    EXPECT_FLOAT_EQ(1.0f, static_cast<SphereShapeDescription*>(sphere.Get())->radius);
    out = nullptr;
    // The class exists but does not offer the interface asked for; the output pointer must then be
    // null.
    EXPECT_EQ(E_NOINTERFACE,
              registry->CreateInstance(BoxShapeDescription::ClassId, ObjectFilter::InterfaceId, nullptr, &out));
    EXPECT_EQ(nullptr, out);
    // A non-null outer object asks for aggregation, which the factory refuses. The sphere serves
    // only as some object to pass.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, registry->CreateInstance(BoxShapeDescription::ClassId,
                                                              ShapeDescription::InterfaceId, sphere.Get(), &out));
    EXPECT_EQ(S_OK, registry->CreateInstance(EntityOverlapFilter::ClassId, ObjectFilter::InterfaceId, nullptr, &out));
    // This result was never given to a holder, so its reference is dropped by hand.
    static_cast<ObjectFilter*>(out)->Release();
}

// Test returns 0 to keep an object and 1 to drop it. An entity without the property counts as
// false, and a reference with no entity behind it is dropped too.
TEST_F(ShapeDescriptionTest, overlapFilterKeepsOnlyEntitiesThatAskForOverlaps)
{
    EntityOverlapFilter filter;
    EXPECT_EQ(0x58u, filter.GetTypeMask());
    WorldEntity* yes = world.Make(0x11);
    WorldEntity* no = world.Make(0x12);
    WorldEntity* unset = world.Make(0x13);
    world.properties.SetBool(yes, 1529, true);
    world.properties.SetBool(no, 1529, false);
    EXPECT_EQ(0u, filter.Test(WorldObjectRef::FromEntity(yes)));
    EXPECT_EQ(1u, filter.Test(WorldObjectRef::FromEntity(no)));
    EXPECT_EQ(1u, filter.Test(WorldObjectRef::FromEntity(unset)));
    EXPECT_EQ(1u, filter.Test(WorldObjectRef(nullptr, kWotMobileEntity, kInvalidEntityInstanceID)));
}

// Writes the fuzz seeds of the shape-description reader (QORIN_FUZZ_SEED_DIR).
TEST_F(ShapeDescriptionTest, DISABLED_writeFuzzSeeds)
{
    // The test name's DISABLED_ prefix keeps gtest from running this unless disabled tests are
    // asked for. The directory has to exist already, as fopen does not create it.
    const char* dir = std::getenv("QORIN_FUZZ_SEED_DIR");
    ASSERT_NE(dir, nullptr);
    // An ASSERT inside the lambda leaves only the lambda, so a file that cannot be opened does not
    // stop the remaining seeds.
    auto write = [dir](const std::string& name, InterfaceHolder<ShapeDescription>& holder) {
        const testsupport::Bytes bytes = Write(holder);
        std::FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    // Mixes four kinds of part, with a frame on the box, so that a single seed reaches the list,
    // the wrapper and several leaf readers.
    CollisionShapeRecord record;
    record.meshDataId = 0x0D000001;
    record.boxes.push_back({{1, 1, 1}, {0, 0, 2}, {}});
    record.spheres.push_back({{0, 0, 1}, 0.5f});
    record.capsules.push_back({{0, 0, 0}, 2.0f, 0.4f});
    auto list = Hold(BuildShapeDescriptionTree(record));
    write("seed-list", list);
    auto* convex = new ConvexShapeDescription();
    // Four points that do not share a plane, the fewest that enclose a volume.
    convex->SetFromPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    auto hull = Hold(convex);
    write("seed-convex", hull);
    auto* capsule = new CapsuleShapeDescription();
    capsule->height = 1.0f;
    auto capsuleHolder = Hold(capsule);
    write("seed-capsule", capsuleHolder);
}

} // namespace
