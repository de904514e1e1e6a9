/*
 * Checks how a polygon geometry description that may carry a render mesh is archived: the
 * geometry's parts, then a presence byte, then the mesh itself if there is one. Each test fills
 * one object, writes it and reads the bytes into a second one. Expected bytes come from archiving
 * the geometry or the mesh on its own, so the tests pin the joining of the parts and not the
 * layout within them.
 */
#include <gtest/gtest.h>

#include "../material/MaterialTestSupport.h"
#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/DataIDSet.h"
#include "support/Polygons.h"

using namespace materialtest;

namespace {
// The smallest polygon tree: one leaf (an object without a tree does not write).
std::unique_ptr<BspNode> MeshDescriptionLeafRoot()
{
    auto root = std::make_unique<BspNode>();
    root->tag = kBspTagLeaf;
    return root;
}
} // namespace

class MeshCarryingDescriptionFixture : public ::testing::Test {
protected:
    // The releases run in the destructor body, before the members are destroyed, so the material
    // device is still registered while the descriptions go.
    ~MeshCarryingDescriptionFixture() override
    {
        written->Release();
        read->Release();
    }
    FakeMaterialDevice device;
    MeshCarryingDescription* written = new MeshCarryingDescription();
    MeshCarryingDescription* read = new MeshCarryingDescription();
};

TEST_F(MeshCarryingDescriptionFixture, aDescriptionWithoutAMeshShouldReadBackWithoutOne)
{
    written->SetDID(0x1A000001);
    written->tree.root = MeshDescriptionLeafRoot();
    const std::vector<std::uint8_t> bytes = Write(*written);
    // The polygon geometry's parts come first, the presence byte last.
    auto* geometry = new PolygonGeometryObject();
    // Same id and same tree as the written object, so the two byte runs can differ only in the
    // presence byte.
    geometry->SetDID(0x1A000001);
    geometry->tree.root = MeshDescriptionLeafRoot();
    std::vector<std::uint8_t> expected = Write(*geometry);
    geometry->Release();
    expected.push_back(0);
    EXPECT_EQ(bytes, expected);
    // Given a mesh beforehand so that the read is seen to clear it. With a null pointer to start
    // from, the check below would prove nothing.
    read->mesh = new RenderMesh();
    ASSERT_EQ(Read(*read, bytes), S_OK);
    EXPECT_EQ(read->mesh, nullptr);
    EXPECT_TRUE(read->OnLoad());
    EXPECT_TRUE(read->Resolve());
    EXPECT_TRUE(read->Unload());
}

TEST_F(MeshCarryingDescriptionFixture, theMeshShouldFollowThePresenceByteInline)
{
    written->tree.root = MeshDescriptionLeafRoot();
    written->mesh = new RenderMesh();
    written->mesh->SetDID(0x0D000005);
    // The material is given by id with no instance, so the dependency found after reading has to
    // come from the stored id.
    written->mesh->AddMaterial(0x2C000009, nullptr);
    ASSERT_TRUE(written->mesh->AddBatch(0, nullptr, 4, -1, 3, vertexflags::kPosition, 0, 0, nullptr));
    // One opening: a doorway's polygon.
    TaggedPolygon door;
    door.id = 0;
    door.polygon = testsupport::MakePolygon({Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 0, 3), Vec3(0, 0, 3)});
    written->records.push_back(door);
    const std::vector<std::uint8_t> bytes = Write(*written);
    const std::vector<std::uint8_t> meshBytes = Write(*written->mesh);
    ASSERT_GT(bytes.size(), meshBytes.size());
    // The mesh is the last part, so its start is counted back from the end; the byte just before
    // it must be the presence byte, 1.
    const std::size_t at = bytes.size() - meshBytes.size();
    EXPECT_EQ(bytes[at - 1], 1);
    EXPECT_TRUE(std::equal(meshBytes.begin(), meshBytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at)));

    ASSERT_EQ(Read(*read, bytes), S_OK);
    ASSERT_NE(read->mesh, nullptr);
    EXPECT_TRUE(read->OnLoad());
    EXPECT_EQ(read->mesh->detailLevels.size(), 1u);
    DataIDSet set;
    read->CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(0x2C000009, 0)));
    EXPECT_EQ(read->GetOpeningCount(), 1u) << "the base part read back before the mesh";
    read->Reset();
    // Reset drops the mesh too, so the object can be read into again without keeping the old one.
    EXPECT_EQ(read->mesh, nullptr);
}
