#include <gtest/gtest.h>

#include "engine/client/render/core/DeviceVertexArray.h"
#include "engine/client/render/core/VertexBuffer.h"

TEST(DeviceVertexArray, primitiveCountsShouldGiveTheVerticesRead)
{
    EXPECT_EQ(VerticesForPrimitives(5, 10), 12u);
    EXPECT_EQ(VerticesForPrimitives(4, 10), 30u);
    EXPECT_EQ(VerticesForPrimitives(3, 10), 11u);
    EXPECT_EQ(VerticesForPrimitives(2, 10), 20u);
    EXPECT_EQ(VerticesForPrimitives(9, 10), 0u);
}

TEST(DeviceVertexArray, dirtyRangesShouldMergeByContainment)
{
    std::vector<DirtyRange> ranges{{0, 100}};
    AddDirtyRange(ranges, 10, 5, 100);
    EXPECT_EQ(ranges, (std::vector<DirtyRange>{{0, 100}}));
    ranges = {{10, 5}, {20, 5}};
    AddDirtyRange(ranges, 0, 100, 100);
    EXPECT_EQ(ranges, (std::vector<DirtyRange>{{0, 100}}));
    ranges = {{10, 5}};
    AddDirtyRange(ranges, 12, 10, 100); // partial overlap stays beside it
    AddDirtyRange(ranges, 95, 10, 100); // runs past the array: ignored
    EXPECT_EQ(ranges, (std::vector<DirtyRange>{{10, 5}, {12, 10}}));
}

TEST(IndexArray, indices100To120ShouldUploadRebasedFromZero)
{
    IndexArray array;
    ASSERT_TRUE(array.Init(21, 2));
    auto* data = static_cast<std::uint16_t*>(array.Lock());
    for (std::uint16_t i = 0; i < 21; ++i)
        data[i] = static_cast<std::uint16_t>(120 - i);
    array.Unlock();
    IndexBuffer buffer;
    ASSERT_TRUE(buffer.Init(64, IndexBuffer::kDynamic));
    ASSERT_TRUE(array.PrepareIndices(buffer));
    EXPECT_EQ(array.GetLowest(), 100u);
    EXPECT_EQ(array.VertexCount(), 21u);
    void* written = nullptr;
    ASSERT_EQ(buffer.Lock(0, 42, kLockReadOnly, written), 0);
    const auto* indices = static_cast<const std::uint16_t*>(written);
    EXPECT_EQ(indices[0], 20);
    EXPECT_EQ(indices[20], 0);
    EXPECT_FALSE(buffer.HasKeptSource()); // the rebased copy is temporary
    EXPECT_FALSE(array.Init(3, 3));
}

TEST(RayIntersect, aRayFromBehindAOneSidedTriangleShouldMissItAndHitItTwoSided)
{
    // A triangle in the plane z = 0 facing +z (counter-clockwise seen from +z).
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    IndexArray indices;
    ASSERT_TRUE(indices.Init(3, 2));
    auto* data = static_cast<std::uint16_t*>(indices.Lock());
    data[0] = 0, data[1] = 1, data[2] = 2;
    indices.Unlock();
    PickRay fromFront{{0.2f, 0.2f, 1.0f}, {0, 0, -1}, 2.0f};
    PickRay fromBehind{{0.2f, 0.2f, -1.0f}, {0, 0, 1}, 2.0f};
    PickHit hit;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(vertices);
    ASSERT_TRUE(RayIntersectTriangles(fromFront, bytes, 12, 3, indices, false, hit));
    EXPECT_FLOAT_EQ(hit.distance, 0.5f);
    EXPECT_FLOAT_EQ(hit.point[0], 0.2f);
    EXPECT_FLOAT_EQ(hit.normal[2], 1.0f);
    EXPECT_FALSE(RayIntersectTriangles(fromBehind, bytes, 12, 3, indices, false, hit));
    EXPECT_TRUE(RayIntersectTriangles(fromBehind, bytes, 12, 3, indices, true, hit));
    PickRay shortRay{{0.2f, 0.2f, 1.0f}, {0, 0, -1}, 0.5f}; // ends before the plane
    EXPECT_FALSE(RayIntersectTriangles(shortRay, bytes, 12, 3, indices, true, hit));
}

TEST(RayIntersect, indicesPastTheVerticesShouldBeSkipped)
{
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    IndexArray indices;
    ASSERT_TRUE(indices.Init(3, 4));
    auto* data = static_cast<std::uint32_t*>(indices.Lock());
    data[0] = 0, data[1] = 1, data[2] = 7;
    indices.Unlock();
    PickHit hit;
    EXPECT_FALSE(RayIntersectTriangles(PickRay{{0.2f, 0.2f, 1.0f}, {0, 0, -1}, 2.0f},
                                       reinterpret_cast<const std::uint8_t*>(vertices), 12, 3, indices, true, hit));
}
