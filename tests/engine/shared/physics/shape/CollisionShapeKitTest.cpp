/*
 * Checks the shape kit that turns collision meshes and point sets into kit shapes, and the storage
 * of prebuilt tree code inside a mesh. The fixture installs the kit globally, fills a two-triangle
 * square and removes the kit when it is destroyed. Tests ask the mesh or the kit for shapes and
 * pass meshes through an archive as bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/shape/CollisionShapeKit.h"

namespace kit = platform::physkit;

namespace {

using ShapeBytes = std::vector<std::uint8_t>;

class CollisionShapeKitTest : public testing::Test {
protected:
    CollisionShapeKitTest()
    {
        // Installed before a test asks for a shape, because the mesh obtains its physics shape
        // through the global kit.
        InstallCollisionShapeKit();
        mesh.SetSize(4, 2);
        const Vec3 corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
        for (std::uint32_t i = 0; i < 4; ++i)
            mesh.SetVertex(i, corners[i]);
        mesh.SetTriangle(0, 0, 1, 2);
        mesh.SetTriangle(1, 0, 2, 3);
    }
    ~CollisionShapeKitTest() override { SetPhysicsShapeKit(nullptr); }

    ShapeBytes Write(CollisionMesh& source)
    {
        MemoryArchive archive;
        archive.InitForWrite();
        source.Serialize(archive);
        EXPECT_FALSE(archive.IsInError());
        const BufferSlice written = archive.GetWrittenSlice();
        return ShapeBytes(written.GetData(), written.GetData() + written.GetLength());
    }
    // Returns the archive's own error code, so a test can tell which failure a damaged record
    // caused.
    HRESULT Read(const ShapeBytes& bytes, CollisionMesh& target)
    {
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        target.Serialize(archive);
        return archive.IsInError() ? archive.GetError() : S_OK;
    }

    CollisionMesh mesh;
};

TEST_F(CollisionShapeKitTest, meshesAndHullsBecomeKitShapes)
{
    // The cast confirms that the installed kit made the shape; another implementation would give
    // null.
    auto* shape = dynamic_cast<KitCollisionShape*>(mesh.GetPhysicsShape(0, 0));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetShape()->GetType(), kit::KitShapeType::Mesh);
    std::unique_ptr<PhysicsShape> hull(
        GetPhysicsShapeKit().CreateConvexShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    ASSERT_NE(dynamic_cast<KitCollisionShape*>(hull.get()), nullptr);
    // Fewer than four points span no hull.
    EXPECT_EQ(GetPhysicsShapeKit().CreateConvexShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr);
    MeshTriangleSubpart wide;
    // Filling the description from a good mesh leaves the index type as the one difference, so the
    // refusal can be put down to it.
    mesh.DescribeTriangles(wide);
    wide.indexType = 4;
    EXPECT_EQ(GetPhysicsShapeKit().CreateMeshShape(wide, 0, 0), nullptr);
}

TEST_F(CollisionShapeKitTest, prebuiltTreesRoundTripAndCutOnesAreRefused)
{
    auto* meshShape = dynamic_cast<KitCollisionShape*>(mesh.GetPhysicsShape(0, 0));
    ASSERT_NE(meshShape, nullptr);
    auto tree = std::make_unique<KitPackedTree>();
    kit::KitTreeCode* code = kit::BuildMeshTreeCode(*meshShape->GetShape());
    ASSERT_NE(code, nullptr);
    tree->code.Set(code);
    // Copied before the local reference is dropped, to compare contents later: the loaded mesh
    // holds a different code object, so pointers would not match.
    const std::vector<std::uint8_t> codeBytes = code->bytes;
    code->RemoveReference();
    mesh.SetPrebuiltObject(std::move(tree));
    const ShapeBytes stored = Write(mesh);

    CollisionMesh loaded;
    ASSERT_EQ(Read(stored, loaded), S_OK);
    const auto* prebuilt = dynamic_cast<const KitPackedTree*>(loaded.GetPrebuiltObject());
    ASSERT_NE(prebuilt, nullptr);
    ASSERT_NE(prebuilt->code.Get(), nullptr);
    EXPECT_EQ(prebuilt->code.Get()->bytes, codeBytes);
    EXPECT_EQ(loaded.GetTriangleCount(), 2u);

    // A record cut inside the tree code loses nothing the mesh held before.
    CollisionMesh cut;
    // Dropping the last two bytes makes the read end early. The mesh must then report E_FAIL and
    // hold no prebuilt tree.
    EXPECT_EQ(Read(ShapeBytes(stored.begin(), stored.end() - 2), cut), E_FAIL);
    EXPECT_EQ(cut.GetPrebuiltObject(), nullptr);
}

} // namespace
