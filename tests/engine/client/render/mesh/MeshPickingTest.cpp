#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/client/render/mesh/MeshCollisionData.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace {

using PickTriangles = std::vector<std::array<float, 6>>;

// The triangle (0,0,0) (1,0,0) (0,1,0) at height z, facing +z.
PickTriangles PickTriangleAt(float z)
{
    return {{0, 0, z, 0, 0, 1}, {4, 0, z, 0, 0, 1}, {0, 4, z, 0, 0, 1}};
}

struct PlaneCase {
    const char* name;
    float startZ; // the ray runs downwards (-z) over 1 unit, through (0.5, 0.5)
    bool twoSided;
    bool hits;
};

class PickTolerance : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(PickTolerance, followsThePlaneTolerance)
{
    // A ray from below the one-sided triangle, running up through it: it starts behind.
    const PlaneCase& c = GetParam();
    const Ray ray({0.5f, 0.5f, c.startZ}, {0, 0, 1}, 1.0f);
    Vec3 point, normal;
    float fraction = 0;
    EXPECT_EQ(c.hits, RenderMesh::RayTriangles(ray, c.twoSided, PickTriangleAt(0), point, normal, fraction));
}

INSTANTIATE_TEST_SUITE_P(Cases, PickTolerance,
                         ::testing::Values(PlaneCase{"slightlyBehindCountsAsOnThePlane", -0.0001f, false, true},
                                           PlaneCase{"behindCannotHitOneSided", -0.001f, false, false},
                                           PlaneCase{"behindHitsTwoSided", -0.5f, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PickTriangles, theNearerOfTwoWinsWhateverTheirOrder)
{
    PickTriangles both = PickTriangleAt(-3);
    const PickTriangles nearer = PickTriangleAt(-1);
    both.insert(both.end(), nearer.begin(), nearer.end());
    const Ray ray({0.5f, 0.5f, 0}, {0, 0, -1}, 10.0f);
    Vec3 point, normal;
    float fraction = 0;
    ASSERT_TRUE(RenderMesh::RayTriangles(ray, true, both, point, normal, fraction));
    EXPECT_FLOAT_EQ(0.1f, fraction);
    EXPECT_FLOAT_EQ(-1.0f, point.z);
}

TEST(PickTriangles, parallelRaysMissAndMissesReportMinusOneOverLength)
{
    const Ray ray({-1, 0.5f, 0}, {1, 0, 0}, 4.0f);
    Vec3 point, normal;
    float fraction = 0;
    EXPECT_FALSE(RenderMesh::RayTriangles(ray, true, PickTriangleAt(0), point, normal, fraction));
    EXPECT_FLOAT_EQ(-0.25f, fraction);
}

struct PickMeshRef {
    RenderMesh* mesh = new RenderMesh();
    ~PickMeshRef() { mesh->Release(); }
};

void AddPickBatch(RenderMesh& mesh, const std::vector<Vec3>& positions)
{
    MeshVertexBuffer* vb = nullptr;
    MeshIndexBuffer* ib = nullptr;
    const auto n = static_cast<std::uint32_t>(positions.size());
    ASSERT_TRUE(mesh.AddIndexedBatch(0, nullptr, 4, -1, n, vertexflags::kPosition, 0, 0, 0, -1, 3, 0, 0, &vb, &ib));
    std::memcpy(vb->data.data(), positions.data(), positions.size() * 12);
    ib->indices = {0, 1, 2};
    ib->Unlock();
}

TEST(PickMesh, theBufferPathNeedsMoreThanThreeVertices)
{
    const Ray ray({0.5f, 0.5f, 1}, {0, 0, -1}, 2.0f);
    Vec3 point, normal;
    float fraction = 0;
    PickMeshRef three;
    AddPickBatch(*three.mesh, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}});
    three.mesh->OnLoad();
    EXPECT_FALSE(three.mesh->RayCastLevel(ray, false, 0, point, normal, fraction));

    PickMeshRef four;
    AddPickBatch(*four.mesh, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {9, 9, 9}});
    four.mesh->OnLoad();
    ASSERT_TRUE(four.mesh->RayCastLevel(ray, false, 0, point, normal, fraction));
    EXPECT_FLOAT_EQ(0.5f, fraction);
    EXPECT_FLOAT_EQ(1.0f, normal.z);
    EXPECT_FALSE(four.mesh->RayCastLevel(ray, false, 3, point, normal, fraction)) << "no such level";
}

TEST(MeshCollisionData, flagByteAndRefusedValues)
{
    for (const auto& [byte, fails] : {std::pair{std::uint8_t{0}, false}, std::pair{std::uint8_t{2}, true}}) {
        const std::vector<std::uint8_t> bytes = {byte};
        auto* record = new MeshCollisionData();
        MemoryArchive in(BufferSlice(bytes.data(), 1));
        record->Serialize(in);
        EXPECT_EQ(fails, in.IsInError()) << int(byte);
        EXPECT_FALSE(record->HasCode());
        record->Release();
    }
}

} // namespace
