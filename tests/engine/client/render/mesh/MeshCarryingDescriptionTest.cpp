#include <gtest/gtest.h>

#include "../material/MaterialTestSupport.h"
#include "engine/client/render/mesh/MeshCarryingDescription.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/DataIDSet.h"

using namespace materialtest;

class MeshCarryingDescriptionFixture : public ::testing::Test {
protected:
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
    const std::vector<std::uint8_t> bytes = Write(*written);
    EXPECT_EQ(bytes, MaterialByteWriter().U32(0x1A000001).U8(0).v);
    read->mesh = new RenderMesh();
    ASSERT_EQ(Read(*read, bytes), S_OK);
    EXPECT_EQ(read->mesh, nullptr);
    EXPECT_TRUE(read->OnLoad());
    EXPECT_TRUE(read->Resolve());
    EXPECT_TRUE(read->Unload());
}

TEST_F(MeshCarryingDescriptionFixture, theMeshShouldFollowThePresenceByteInline)
{
    written->mesh = new RenderMesh();
    written->mesh->SetDID(0x0D000005);
    written->mesh->AddMaterial(0x2C000009, nullptr);
    ASSERT_TRUE(written->mesh->AddBatch(0, nullptr, 4, -1, 3, vertexflags::kPosition, 0, 0, nullptr));
    const std::vector<std::uint8_t> bytes = Write(*written);
    const std::vector<std::uint8_t> meshBytes = Write(*written->mesh);
    ASSERT_EQ(bytes.size(), 5 + meshBytes.size());
    EXPECT_EQ(bytes[4], 1);
    EXPECT_TRUE(std::equal(meshBytes.begin(), meshBytes.end(), bytes.begin() + 5));

    ASSERT_EQ(Read(*read, bytes), S_OK);
    ASSERT_NE(read->mesh, nullptr);
    EXPECT_TRUE(read->OnLoad());
    EXPECT_EQ(read->mesh->detailLevels.size(), 1u);
    DataIDSet set;
    read->CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(0x2C000009, 0)));
    read->Reset();
    EXPECT_EQ(read->mesh, nullptr);
}
