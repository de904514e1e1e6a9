#include "engine/client/render/scenerender/shadow/ShadowVolumeGeometry.h"
#include "engine/client/render/scenerender/shadow/ShadowVolumeQueue.h"
#include "engine/client/render/scenerender/ShadowEdgeTestMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace {

using namespace shadowtest;

ShadowVolumeRequest Directional(std::array<float, 3> light)
{
    ShadowVolumeRequest r;
    r.light = light;
    r.maximumDistance = 1000.0f;
    return r;
}

} // namespace

TEST(ShadowVolumeGeometry, ClosedCubeLitAlongX)
{
    const EdgeMesh cube = Cube();
    std::vector<float> vertices{9.0f, 9.0f, 9.0f};
    std::vector<std::uint16_t> indices{7};
    std::uint32_t indexCount = 0;
    const std::uint32_t added = BuildShadowVolume(cube.View(), Directional({100, 0, 0}), indexCount, vertices, indices);
    EXPECT_EQ(added, 12u);
    EXPECT_EQ(indexCount, 36u);
    EXPECT_EQ(vertices.size(), 3u + 36u);
    EXPECT_EQ(indices.size(), 1u + 36u);
    // Front vertices sit just outside the lit face, back vertices 8 units away from the light;
    // every vertex is (x, z, y).
    for (std::size_t i = 0; i < 12; ++i) {
        const float x = vertices[3 + i * 3];
        // The direction comes from the one-step inverse square root (within 0.2 %).
        EXPECT_NEAR(x, i % 2 == 0 ? 1.0f - 0.01f : 1.0f - 8.0f, 0.016f) << i;
    }
    for (std::size_t i = 1; i < indices.size(); ++i) EXPECT_LT(indices[i], 12);
}

TEST(ShadowVolumeGeometry, NothingBuiltLeavesListsAlone)
{
    const EdgeMesh cube = Cube();
    std::vector<float> vertices{1, 2, 3};
    std::vector<std::uint16_t> indices{4};
    std::uint32_t indexCount = 99;

    // Three triangles are too few.
    EdgeMesh three({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}});
    EXPECT_EQ(BuildShadowVolume(three.View(), Directional({0, 0, 100}), indexCount, vertices, indices), 0u);
    // Beyond the shadow draw distance.
    ShadowVolumeRequest far = Directional({100, 0, 0});
    far.distance = 995.0f;
    EXPECT_EQ(BuildShadowVolume(cube.View(), far, indexCount, vertices, indices), 0u);
    // A zero light vector faces nothing.
    EXPECT_EQ(BuildShadowVolume(cube.View(), Directional({0, 0, 0}), indexCount, vertices, indices), 0u);
    EXPECT_EQ(vertices.size(), 3u);
    EXPECT_EQ(indices.size(), 1u);
}

TEST(ShadowVolumeGeometry, FrontOffsetGrowsWithDistance)
{
    EXPECT_FLOAT_EQ(ShadowVolumeFrontOffset(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(ShadowVolumeFrontOffset(60.0f), 1.61f);
}

TEST(ShadowVolumeGeometry, PointLightReachAndRange)
{
    const EdgeMesh cube = Cube();
    ShadowVolumeRequest r;
    r.pointLight = true;
    r.light = {3, 0, 0};
    r.range = 10.0f;
    r.maximumDistance = 1000.0f;
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    std::uint32_t indexCount = 0;
    EXPECT_EQ(BuildShadowVolume(cube.View(), r, indexCount, vertices, indices), 12u);
    EXPECT_EQ(indexCount, 36u);
    // Back vertices end at the light's reach (11 units from the light).
    const float bx = vertices[3], by = vertices[5], bz = vertices[4];
    EXPECT_NEAR(std::sqrt((bx - 3) * (bx - 3) + by * by + bz * bz), 11.0f, 0.02f);

    // The face is within range along its normal, but its corners are all beyond the reach.
    vertices.clear(), indices.clear();
    r.range = 1.9f;
    EXPECT_EQ(BuildShadowVolume(cube.View(), r, indexCount, vertices, indices), 0u);
    EXPECT_TRUE(vertices.empty());
}

TEST(ShadowVolumeGeometry, ClipPlaneStopsBackVertices)
{
    const EdgeMesh cube = Cube();
    const std::array<float, 4> plane{1, 0, 0, 3}; // x = -3, kept side x > -3
    ShadowVolumeRequest r = Directional({100, 0, 0});
    r.clipPlane = &plane;
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    std::uint32_t indexCount = 0;
    ASSERT_EQ(BuildShadowVolume(cube.View(), r, indexCount, vertices, indices), 12u);
    for (std::size_t i = 1; i < 12; i += 2) EXPECT_NEAR(vertices[i * 3], -3.0f, 1e-4f);
}

TEST(ShadowVolumeGeometry, SilhouetteOnlyBetweenFacingAndNonFacing)
{
    const EdgeMesh cube = Cube();
    std::vector<float> directions = cube.positions; // outward corners
    std::vector<float> positions;
    std::uint32_t triangles = 0;
    ASSERT_TRUE(BuildSilhouetteOutline(cube.View(), directions.data(), {10, 0, 0}, {1, 1, 1}, 0.025f, positions,
                                       triangles));
    // One face seen: its four border edges, two triangles each; the diagonal is inside.
    EXPECT_EQ(triangles, 8u);
    EXPECT_EQ(positions.size(), 8u * 9u);
    // Seen from a corner three faces face the viewer: six outline edges.
    ASSERT_TRUE(BuildSilhouetteOutline(cube.View(), directions.data(), {10, 10, 10}, {1, 1, 1}, 0.025f, positions,
                                       triangles));
    EXPECT_EQ(triangles, 12u);
    // From inside nothing faces the viewer.
    EXPECT_FALSE(BuildSilhouetteOutline(cube.View(), directions.data(), {0, 0, 0}, {1, 1, 1}, 0.025f, positions,
                                        triangles));
}

TEST(ShadowVolumeGeometry, OpenEdgeOfFacingTriangleAlwaysOutlined)
{
    // Four triangles of a flat strip seen from above: only the border edges are outlined.
    EdgeMesh strip({0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0}, {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}});
    std::vector<float> directions(strip.positions.size(), 0.0f);
    std::vector<float> positions;
    std::uint32_t triangles = 0;
    ASSERT_TRUE(BuildSilhouetteOutline(strip.View(), directions.data(), {1, 0.5f, 5}, {1, 1, 1}, 1.0f, positions,
                                       triangles));
    EXPECT_EQ(triangles, 12u); // six border edges
}

TEST(ShadowVolumeQueue, LightBroughtIntoObjectSpaceAndBatchesIndexTheLists)
{
    const EdgeMesh cube = Cube();
    ShadowVolumeCaster caster;
    caster.mesh = cube.View();
    caster.world.m[3][0] = 10.0f; // placed at x = 10
    caster.scale = {2, 2, 2};
    ShadowVolumeQueue queue;

    // A point light at x = 13 in the world is at x = 3 for the cube; range 20 at scale 2 is
    // about 10 for the builder, reaching 11 units.
    ASSERT_TRUE(queue.Add(caster, {0.5f, 0.25f, 0, 1}, {13, 0, 0}, 20.0f, 0.0f, 1000.0f, false));
    ASSERT_EQ(queue.Batches().size(), 1u);
    const ShadowVolumeBatch& first = queue.Batches()[0];
    EXPECT_EQ(first.vertexCount, 12u);
    EXPECT_EQ(first.indexCount, 36u);
    EXPECT_EQ(first.firstVertex, 0u);
    EXPECT_EQ(first.colour, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(first.world.m[3][0], 10.0f);
    const float* back = &queue.Vertices()[3];
    const float reach = 20.0f / (6.0f * 0.333f) * 1.1f;
    EXPECT_NEAR(std::sqrt((back[0] - 3) * (back[0] - 3) + back[1] * back[1] + back[2] * back[2]), reach, 0.03f);

    // No range: the directional builder with the position as the toward-the-light vector.
    ASSERT_TRUE(queue.Add(caster, {0.5f, 0.25f, 0, 1}, {110, 0, 0}, 0.0002f, 0.0f, 1000.0f, true));
    const ShadowVolumeBatch& second = queue.Batches()[1];
    EXPECT_EQ(second.firstVertex, 12u);
    EXPECT_EQ(second.firstIndex, 36u);
    EXPECT_EQ(second.colour, (std::array<float, 4>{1, 0.5f, 0, 0.05f}));

    // Nothing built: nothing queued.
    EXPECT_FALSE(queue.Add(caster, {1, 1, 1, 1}, {10, 0, 0}, 0.0f, 0.0f, 1000.0f, false));
    EXPECT_EQ(queue.Batches().size(), 2u);
    queue.Clear();
    EXPECT_TRUE(queue.Vertices().empty());
    EXPECT_EQ(ShadowVolumeBatchColour({0, 0, 0, 1}, true), (std::array<float, 4>{0, 0, 0, 0.05f}));
}
