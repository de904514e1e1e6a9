// The loader of mesh shapes' meshes: the collision mesh object of a data id, read through the
// database cache, as the physics data a mesh shape description builds its trees from.
#include "engine/shared/physics/shape/CacheCollisionMeshLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/log/CapturingLogSink.h"
#include "core/log/Diagnostic.h"
#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/physics/shape/CollisionShapeKit.h"
#include "engine/shared/physics/shape/MeshCollisionShape.h"

namespace {

namespace kit = platform::physkit;

// One id per outcome: a good mesh, an id that is not put in the store, a record of two stray
// bytes, and a valid object whose mesh is null.
constexpr std::uint32_t kSquare = 0x0D000010;
constexpr std::uint32_t kMissingMesh = 0x0D000011;
constexpr std::uint32_t kMalformed = 0x0D000012;
constexpr std::uint32_t kEmpty = 0x0D000013;

// A 4 x 4 square at z = 0 of two triangles.
CollisionMesh* MakeSquare()
{
    // The caller owns the returned mesh and must release it. The size is set before the vertices
    // and triangles are filled in.
    auto* mesh = new CollisionMesh();
    mesh->SetSize(4, 2);
    const Vec3 corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    for (std::uint32_t i = 0; i < 4; ++i)
        mesh->SetVertex(i, corners[i]);
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way.
    mesh->SetTriangle(0, 0, 1, 2);
    mesh->SetTriangle(1, 0, 2, 3);
    return mesh;
}

// Serializes a temporary mesh object into the bytes the store would hold for that id. The caller
// keeps its own reference to the mesh, and null is accepted for an object without one.
dbtest::Bytes StoredMesh(std::uint32_t did, CollisionMesh* mesh)
{
    auto* object = new CollisionMeshObject();
    object->SetDID(did);
    object->SetMesh(mesh);
    dbtest::Bytes bytes = dbtest::WriteObject(*object);
    object->Release();
    return bytes;
}

// Casts a vertical ray from z = 5 down to z = -5 through (x, y), so it crosses the square's plane
// exactly where the caller asks.
bool HitsAt(kit::KitShape& shape, float x, float y)
{
    kit::KitRayHit hit;
    return kit::RayCastShape(shape, kit::KitTransform{}, kit::KitVector{x, y, 5}, kit::KitVector{x, y, -5}, hit);
}

// Puts the loader over an in-memory store and captures the log channel on which failed loads are
// reported. The loader is installed globally for the shape descriptions and taken out again after
// each test.
class CacheCollisionMeshLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        ASSERT_TRUE(RegisterCollisionMeshType());
        CollisionMesh* square = MakeSquare();
        store.Put(kSquare, StoredMesh(kSquare, square));
        // The store holds serialized bytes, so the mesh itself is no longer needed.
        square->Release();
        store.Put(kMalformed, {0x05, 0x01});
        store.Put(kEmpty, StoredMesh(kEmpty, nullptr));
        // Replaces whatever log system an earlier test left, so the sink added next sees the
        // reports of this test.
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        LogAddSink(kLogChannelDataMessages, reports.get());
        RegisterShapeDescriptionClasses();
        SetCollisionMeshLoader(&loader);
    }
    void TearDown() override
    {
        // The loader is a member of the fixture, so the global pointer has to be cleared before
        // the fixture goes away.
        SetCollisionMeshLoader(nullptr);
        LogSystem::Destroy();
        // Cached objects go first, then the type caches, then the fixture's reference to the cache
        // itself.
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
    bool Reported(std::uint32_t did) const
    {
        // The longest text is 66 characters plus the terminator, since the id is padded to eight
        // digits, as in 0x0D000011.
        char text[96];
        std::snprintf(text, sizeof text, "The collision mesh 0x%08X of a mesh shape could not be loaded.",
                      static_cast<unsigned>(did));
        for (const std::string& line : reports->Texts())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache = nullptr;
    testsupport::SinkRef<testsupport::CapturingLogSink> reports{new testsupport::CapturingLogSink()};
    CacheCollisionMeshLoader loader;
};

TEST_F(CacheCollisionMeshLoaderTest, aStoredMeshBuildsTreesAndIsSharedWhileHeld)
{
    std::shared_ptr<CollisionMeshData> data = loader.LoadCollisionMesh(kSquare);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(kSquare, data->GetDataId());
    // Compares the shared pointers, so a second object with equal contents would fail.
    EXPECT_EQ(data, loader.LoadCollisionMesh(kSquare)) << "one physics data object per id while held";

    // The triangles outlive the object's stay in the cache.
    cache->ReleaseAll();
    kit::KitShape* unit = data->BuildCollisionShape(Vec3{1, 1, 1});
    kit::KitShape* doubled = data->BuildCollisionShape(Vec3{2, 2, 2});
    ASSERT_NE(nullptr, unit);
    ASSERT_NE(nullptr, doubled);
    EXPECT_EQ(kit::KitShapeType::MeshTree, unit->GetType());
    // The point (3, 1) lies on the 4 x 4 square, while (7, 1) lies beyond it. At scale 2 the
    // square reaches to 8, so (7, 1) becomes a hit.
    EXPECT_TRUE(HitsAt(*unit, 3, 1));
    EXPECT_FALSE(HitsAt(*unit, 7, 1));
    EXPECT_TRUE(HitsAt(*doubled, 7, 1));
    unit->RemoveReference();
    doubled->RemoveReference();
    EXPECT_FALSE(Reported(kSquare));
}

TEST_F(CacheCollisionMeshLoaderTest, aMissingOrMalformedObjectIsReportedAndLoadsNothing)
{
    for (const std::uint32_t did : {kMissingMesh, kMalformed}) {
        SCOPED_TRACE(did);
        EXPECT_EQ(nullptr, loader.LoadCollisionMesh(did));
        EXPECT_TRUE(Reported(did));
    }
    // An object without triangles carries no physics data: nothing to report.
    EXPECT_EQ(nullptr, loader.LoadCollisionMesh(kEmpty));
    EXPECT_FALSE(Reported(kEmpty));
    EXPECT_NE(nullptr, loader.LoadCollisionMesh(kSquare)) << "the good mesh loads after the bad ones";
}

// A description whose mesh did not load builds nothing, but writes its id back as it read it.
TEST_F(CacheCollisionMeshLoaderTest, aMeshDescriptionKeepsTheIdOfAMeshThatDidNotLoad)
{
    // The two ids run the same steps; the comparisons with kSquare switch the expectation between
    // no mesh and a built shape.
    for (const std::uint32_t did : {kMissingMesh, kSquare}) {
        SCOPED_TRACE(did);
        auto* description = new MeshShapeDescription();
        description->LoadMesh(did);
        EXPECT_EQ(did == kSquare, description->mesh != nullptr);
        kit::KitShape* shape = description->BuildShape(Vec3{1, 1, 1});
        EXPECT_EQ(did == kSquare, shape != nullptr);
        if (shape != nullptr) shape->RemoveReference();
        MemoryArchive archive;
        archive.InitForWrite();
        description->Serialize(archive);
        const BufferSlice written = archive.GetWrittenSlice();
        ASSERT_EQ(4u, written.GetLength());
        std::uint32_t stored = 0;
        // Rebuilds the id from little-endian bytes, highest first: 11 00 00 0D gives 0x0D000011.
        for (int i = 3; i >= 0; --i)
            stored = (stored << 8) | written.GetData()[i];
        EXPECT_EQ(did, stored);
        description->Release();
    }
}

// Pointer identity is the proof here: an equal tree code rebuilt from the triangles would not
// pass.
TEST_F(CacheCollisionMeshLoaderTest, theMeshsStoredTreeCodeIsTheOneItsTreesUse)
{
    CollisionMesh* square = MakeSquare();
    // Describes the square's own buffers: 4 vertices with a stride of 12 bytes, three floats each,
    // and 2 triangles. The mesh is needed just long enough to derive the tree code.
    kit::KitShape* plain = kit::KitShape::CreateMesh(
        {kit::KitMeshPart{reinterpret_cast<const std::uint8_t*>(square->GetBuffer()->vertices.data()), 4, 12,
                          square->GetBuffer()->triangles.front().index, 2}},
        0.05f, nullptr);
    kit::KitTreeCode* code = kit::BuildMeshTreeCode(*plain);
    plain->RemoveReference();
    auto tree = std::make_unique<KitPackedTree>();
    tree->code.Set(code);
    // Ownership of the packed tree moves to the mesh. The test keeps its own reference to the code
    // until the end, so the later pointer comparison stays meaningful.
    square->SetPrebuiltObject(std::move(tree));

    std::shared_ptr<CollisionMeshData> data = CacheCollisionMeshLoader::MakeMeshData(kSquare, *square);
    // Released before any shape is built, so the physics data must keep what it needs from the
    // mesh alive by itself.
    square->Release();
    ASSERT_NE(nullptr, data);
    kit::KitShape* shape = data->BuildCollisionShape(Vec3{1, 1, 1});
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(code, shape->GetTreeCode());
    shape->RemoveReference();
    code->RemoveReference();
}

} // namespace
