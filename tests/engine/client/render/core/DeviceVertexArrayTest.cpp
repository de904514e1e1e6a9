/*
 * Checks vertex and index arrays from their helper functions up to the draw calls they cause on
 * Direct3D 9. An array keeps its data on the processor side; writing goes through Lock and Unlock,
 * which mark a range as changed, and a later draw uploads what is outstanding before it issues the
 * call. Arrays use either a private buffer, which keeps its contents between draws, or a shared
 * ring, where wrap counts tell whether an earlier fill still stands. Tests on DeviceArrayFixture
 * start the engine and compare recorded calls and lock counts; the others run without a device.
 */
#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/client/render/core/vertex/DeviceVertexArray.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/core/shader/Shader.h"
#include "engine/client/render/core/corelib/CoreLibBuffers.h"
#include "engine/client/render/d3d9/D3D9Shader.h"

#include "../RenderTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using rendertest::CallsNamed;

TEST(DeviceVertexArray, primitiveCountsShouldGiveTheVerticesRead)
{
    // The types are Direct3D's: 5 is a triangle strip (n + 2), 4 a triangle list (3n), 3 a line
    // strip (n + 1) and 2 a line list (2n). An unknown type reads no vertices.
    EXPECT_EQ(VerticesForPrimitives(5, 10), 12u);
    EXPECT_EQ(VerticesForPrimitives(4, 10), 30u);
    EXPECT_EQ(VerticesForPrimitives(3, 10), 11u);
    EXPECT_EQ(VerticesForPrimitives(2, 10), 20u);
    EXPECT_EQ(VerticesForPrimitives(9, 10), 0u);
}

TEST(DeviceVertexArray, dirtyRangesShouldMergeByContainment)
{
    std::vector<DirtyRange> ranges{{0, 100}};
    // The arguments are first element, count and array size. Elements 10 to 14 already lie inside
    // 0 to 99, so nothing is added.
    AddDirtyRange(ranges, 10, 5, 100);
    EXPECT_EQ(ranges, (std::vector<DirtyRange>{{0, 100}}));
    ranges = {{10, 5}, {20, 5}};
    // A new range that covers existing ones replaces them all, which leaves one upload instead of
    // three.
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
    // Written from high to low, so the lowest index is the last one and can only be found by
    // looking at all of them.
    for (std::uint16_t i = 0; i < 21; ++i)
        data[i] = static_cast<std::uint16_t>(120 - i);
    array.Unlock();
    IndexBuffer buffer;
    ASSERT_TRUE(buffer.Init(64, IndexBuffer::kDynamic));
    ASSERT_TRUE(array.PrepareIndices(buffer));
    EXPECT_EQ(array.GetLowest(), 100u);
    // 120 - 100 + 1 = 21 vertices are spanned, which is all a draw has to supply once the indices
    // start from zero.
    EXPECT_EQ(array.VertexCount(), 21u);
    void* written = nullptr;
    // Reads back the 21 * 2 = 42 bytes that were uploaded. The first index became 120 - 100 = 20
    // and the last 100 - 100 = 0.
    ASSERT_EQ(buffer.Lock(0, 42, kLockReadOnly, written), 0);
    const auto* indices = static_cast<const std::uint16_t*>(written);
    EXPECT_EQ(indices[0], 20);
    EXPECT_EQ(indices[20], 0);
    EXPECT_FALSE(buffer.HasKeptSource()); // the rebased copy is temporary
    // An index takes 2 or 4 bytes; a width of 3 is refused.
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
    // A pick ray is an origin, a direction and a length. Both rays pass through (0.2, 0.2), inside
    // the triangle, from opposite sides.
    PickRay fromFront{{0.2f, 0.2f, 1.0f}, {0, 0, -1}, 2.0f};
    PickRay fromBehind{{0.2f, 0.2f, -1.0f}, {0, 0, 1}, 2.0f};
    VertexPickHit hit;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(vertices);
    ASSERT_TRUE(RayIntersectTriangles(fromFront, bytes, 12, 3, indices, false, hit));
    // The distance is a fraction of the ray's length: the plane is 1 unit away and the ray is 2
    // long, so 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(hit.distance, 0.5f);
    EXPECT_FLOAT_EQ(hit.point[0], 0.2f);
    EXPECT_FLOAT_EQ(hit.normal[2], 1.0f);
    EXPECT_FALSE(RayIntersectTriangles(fromBehind, bytes, 12, 3, indices, false, hit));
    EXPECT_TRUE(RayIntersectTriangles(fromBehind, bytes, 12, 3, indices, true, hit));
    PickRay shortRay{{0.2f, 0.2f, 1.0f}, {0, 0, -1}, 0.5f}; // ends before the plane
    // Tested two-sided, so that only the length can be the reason for the miss.
    EXPECT_FALSE(RayIntersectTriangles(shortRay, bytes, 12, 3, indices, true, hit));
}

TEST(RayIntersect, indicesPastTheVerticesShouldBeSkipped)
{
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    IndexArray indices;
    ASSERT_TRUE(indices.Init(3, 4));
    auto* data = static_cast<std::uint32_t*>(indices.Lock());
    // Index 7 lies outside the three vertices. The triangle has to be skipped, since reading that
    // vertex would go past the 36 bytes of the array. The ray and the two-sided test would
    // otherwise give a hit.
    data[0] = 0, data[1] = 1, data[2] = 7;
    indices.Unlock();
    VertexPickHit hit;
    EXPECT_FALSE(RayIntersectTriangles(PickRay{{0.2f, 0.2f, 1.0f}, {0, 0, -1}, 2.0f},
                                       reinterpret_cast<const std::uint8_t*>(vertices), 12, 3, indices, true, hit));
}

// ---------------------------------------------------------------- arrays on the device

namespace devicearraytest {

// Writes the positions of a triangle strip along x into the array (y = vertex index).
void FillPositions(DeviceVertexArray& array)
{
    std::uint8_t* bytes = array.Lock(0, array.GetCount());
    // A fatal assertion in a helper leaves only the helper; the calling test goes on after it.
    ASSERT_NE(bytes, nullptr);
    for (std::uint32_t v = 0; v < array.GetCount(); ++v) {
        const float p[3] = {static_cast<float>(v % 2), static_cast<float>(v), 0.0f};
        // Steps by the layout's stride, so this also works for formats that carry more than a
        // position.
        std::memcpy(bytes + std::size_t{v} * array.GetLayout().stride, p, sizeof p);
    }
    array.Unlock(0, array.GetCount());
    // Recomputes the bounding box from the new positions. Unlock does not do it, and picking finds
    // nothing while the box is empty.
    array.UpdateDerived(true, false);
}

} // namespace devicearraytest
using namespace devicearraytest;

TEST(DeviceVertexArray, withoutAGraphicsCoreTheDeviceFormatKeepsBlendDataAndNoBufferIsMade)
{
    DeviceVertexArray array;
    ASSERT_TRUE(array.Init(4, 0x10030152u, false, false, true, 0xFFFFFFFFu));
    // The requested format with bit 0x8000 added; the blend data is still in it, unlike on
    // Direct3D 9 below.
    EXPECT_EQ(array.GetDeviceFormat().flags, 0x10038152u);
    EXPECT_EQ(array.GetBufferInUse(), nullptr);
    EXPECT_TRUE(array.HasConvertedCopy());
    // Without a graphics core there is no buffer to draw from, so the draw is refused and nothing
    // is touched.
    EXPECT_FALSE(array.DrawPrimitives(4, 0, 1));
    // The source format is the processor array's layout: three index bytes for three weights.
    EXPECT_EQ(array.GetSourceFormat().stride, array.GetLayout().stride);
    EXPECT_EQ(array.GetSourceFormat().blendWeightsOffset, array.GetLayout().blendWeights);
}

// Before the render engine starts, the free factory makes a plain index array, which gets no
// device buffer.
TEST(IndexArray, withoutAGraphicsCoreTheFactoryMakesAPlainArray)
{
    std::unique_ptr<IndexArray> indices(CreateIndexArray());
    ASSERT_NE(indices, nullptr);
    // Init still succeeds without a device: the indices live on the processor side and only the
    // buffer is absent.
    ASSERT_TRUE(indices->Init(6, 2, false, true, true));
    EXPECT_EQ(indices->GetCount(), 6u);
    EXPECT_EQ(indices->GetIndexBuffer(), nullptr);
}

class DeviceArrayFixture : public rendertest::RenderFixture {
protected:
    // Clears the call log after the engine has started, so that the calls made during the start do
    // not count in CallsNamed. A failed assertion here keeps the test body from running with a
    // null device.
    void SetUp() override
    {
        ASSERT_TRUE(StartEngine());
        device = GetCurrentRenderDevice();
        ASSERT_NE(device, nullptr);
        platform::d9::ClearCallLog();
    }
    // Belongs to the engine; the tests only borrow it.
    RenderDevice* device = nullptr;
};

// One case: the flags, the two switches and the mask go into Init, and the last two fields are the
// format the device should end up with and whether the array keeps a separate converted copy for
// it.
struct DeviceFormatCase {
    std::uint32_t flags;
    bool privateBuffer;
    bool noSwap;
    std::uint32_t mask;
    std::uint32_t deviceFlags;
    bool convertedCopy;
};

class DeviceFormatOnDirect3D9 : public DeviceArrayFixture, public testing::WithParamInterface<DeviceFormatCase> {};

// Direct3D 9 keeps position, normal, colours and texture sets; tangents, binormals and blend
// data stay on the processor side.
TEST_P(DeviceFormatOnDirect3D9, shouldKeepWhatTheCoreDraws)
{
    const DeviceFormatCase& c = GetParam();
    std::unique_ptr<DeviceVertexArray> array(device->CreateDeviceVertexArray());
    ASSERT_TRUE(array->Init(3, c.flags, c.privateBuffer, false, c.noSwap, c.mask));
    EXPECT_EQ(array->GetDeviceFormat().flags, c.deviceFlags);
    EXPECT_EQ(array->HasConvertedCopy(), c.convertedCopy);
    // Unlike the array made without a graphics core, each of these has a buffer to draw from.
    ASSERT_NE(array->GetBufferInUse(), nullptr);
}

// A copy is needed as soon as the device data differs from the source. 0x30000152 loses its high
// bits and becomes 0x152, 0x00030012 becomes 0x12, and the mask ~0x40 turns 0x152 into 0x112. The
// first case changes nothing and needs no copy, and a private array keeps none even when its
// format is reduced.
INSTANTIATE_TEST_SUITE_P(
    Formats, DeviceFormatOnDirect3D9,
    testing::Values(DeviceFormatCase{0x152, false, true, 0xFFFFFFFF, 0x152, false},
                    DeviceFormatCase{0x152, false, false, 0xFFFFFFFF, 0x152, true}, // swapped positions
                    DeviceFormatCase{0x30000152, false, true, 0xFFFFFFFF, 0x152, true},
                    DeviceFormatCase{0x00030012, false, true, 0xFFFFFFFF, 0x12, true},
                    DeviceFormatCase{0x30000152, true, true, 0xFFFFFFFF, 0x152, false}, // private: none
                    DeviceFormatCase{0x152, false, true, ~0x40u, 0x112, true}));       // caller's mask

TEST_F(DeviceArrayFixture, aPrivateStaticArrayShouldFillOnceThenOnlyItsDirtyRanges)
{
    std::unique_ptr<DeviceVertexArray> array(device->CreateDeviceVertexArray());
    ASSERT_TRUE(array->Init(12, 0x2, true, true, true, 0xFFFFFFFF));
    // A new array counts as changed from end to end, so the first draw uploads all of it.
    EXPECT_EQ(array->GetDirtyRanges(), (std::vector<DirtyRange>{{0, 12}}));
    FillPositions(*array);
    // A strip of 10 triangles reads 10 + 2 = 12 vertices, the whole array.
    ASSERT_TRUE(array->DrawPrimitives(5, 0, 10));
    EXPECT_EQ(CallsNamed("DrawPrimitive"), std::vector<std::string>{"DrawPrimitive(5, 0, 10)"});
    EXPECT_TRUE(array->GetDirtyRanges().empty());
    // Each upload locks the buffer, so the lock count shows whether a later draw uploaded
    // anything.
    const std::uint32_t locks = array->GetBufferInUse()->GetLockCount();
    ASSERT_TRUE(array->DrawPrimitives(4, 3, 3));
    EXPECT_EQ(array->GetBufferInUse()->GetLockCount(), locks);
    // A written range goes out alone.
    ASSERT_NE(array->Lock(4, 2), nullptr);
    array->Unlock(4, 2);
    EXPECT_EQ(array->GetDirtyRanges(), (std::vector<DirtyRange>{{4, 2}}));
    // This triangle reads vertices 0 to 2, none of which changed, yet the outstanding range 4 to 5
    // is uploaded before the draw, with exactly one more lock.
    ASSERT_TRUE(array->DrawPrimitives(4, 0, 1));
    EXPECT_EQ(array->GetBufferInUse()->GetLockCount(), locks + 1);
    EXPECT_EQ(CallsNamed("DrawPrimitive").back(), "DrawPrimitive(4, 0, 1)");
    EXPECT_FALSE(device->HasDrawFailed());
}

TEST_F(DeviceArrayFixture, aSharedArrayShouldReuseItsFillWhileTheRingHasNotWrapped)
{
    std::unique_ptr<DeviceVertexArray> array(device->CreateDeviceVertexArray());
    ASSERT_TRUE(array->Init(6, 0x2, false, false, true, 0xFFFFFFFF));
    FillPositions(*array);
    // The caller keeps these two between draws: the ring's wrap count at the time of the fill, and
    // the vertex where the fill starts. The first value matches no real count, so the first draw
    // has to fill.
    std::uint32_t key = 0xFFFFFFFF, value = 0;
    ASSERT_TRUE(array->DrawPrimitives(4, 0, 2, &key, &value));
    VertexBuffer* shared = array->GetBufferInUse();
    const std::uint32_t position = shared->GetPosition();
    EXPECT_EQ(key, shared->GetWrapCount());
    // The wrap count still equals the key, so the earlier fill is intact. Nothing is appended, and
    // the draw starts 3 vertices after the remembered start.
    ASSERT_TRUE(array->DrawPrimitives(4, 3, 1, &key, &value));
    EXPECT_EQ(shared->GetPosition(), position);
    EXPECT_EQ(CallsNamed("DrawPrimitive").back(), "DrawPrimitive(4, " + std::to_string(value + 3) + ", 1)");
    // Written vertices are appended again.
    array->Lock(0, 1);
    array->Unlock(0, 1);
    // The write makes the remembered fill stale although the ring has not wrapped. All 6 vertices
    // go in at the old end, and the caller's start is moved there.
    ASSERT_TRUE(array->DrawPrimitives(4, 0, 2, &key, &value));
    EXPECT_EQ(shared->GetPosition(), position + 6);
    EXPECT_EQ(value, position);
}

TEST_F(DeviceArrayFixture, indexedDrawsShouldUseTheRebasedIndicesAndTheirVertexRange)
{
    std::unique_ptr<DeviceVertexArray> array(device->CreateDeviceVertexArray());
    ASSERT_TRUE(array->Init(130, 0x2, false, false, true, 0xFFFFFFFF));
    FillPositions(*array);
    IndexArray indices;
    ASSERT_TRUE(indices.Init(21, 2));
    ASSERT_NE(indices.GetIndexBuffer(), nullptr);
    auto* data = static_cast<std::uint16_t*>(indices.Lock());
    for (std::uint16_t i = 0; i < 21; ++i)
        data[i] = static_cast<std::uint16_t>(100 + i);
    indices.Unlock();
    // Seven triangles of a list use all 21 indices, which name vertices 100 to 120.
    ASSERT_TRUE(array->DrawIndexed(indices, 4, 7));
    const std::vector<std::string> draws = CallsNamed("DrawIndexedPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rfind("DrawIndexedPrimitive(4, ", 0), 0u);
    // After the type and base vertex come the lowest index and the number of vertices. The indices
    // were rebased, so they run from 0 over 21 vertices.
    EXPECT_NE(draws[0].find(", 0, 21, "), std::string::npos) << draws[0];
    // Only the 21 vertices in use are appended to the shared ring, not all 130.
    EXPECT_EQ(array->GetBufferInUse()->GetAppendedThisFrame(), 21u);

    // A private buffer holds every vertex: the lowest index becomes the base vertex.
    std::unique_ptr<DeviceVertexArray> own(device->CreateDeviceVertexArray());
    ASSERT_TRUE(own->Init(130, 0x2, true, false, true, 0xFFFFFFFF));
    FillPositions(*own);
    ASSERT_TRUE(own->DrawIndexed(indices, 4, 7));
    EXPECT_EQ(CallsNamed("DrawIndexedPrimitive").back().rfind("DrawIndexedPrimitive(4, 100, 0, 21, ", 0), 0u)
        << CallsNamed("DrawIndexedPrimitive").back();
}

// A creator's vertices in its own layout, drawn by ranges of an index buffer several draws share.
TEST_F(DeviceArrayFixture, anArrayOverItsCreatorsVerticesDrawsRangesOfASharedIndexBuffer)
{
    const VertexFormat layout = BuildVertexFormat(0x152);
    std::vector<std::uint8_t> vertices(std::size_t{8} * layout.stride, 0);
    std::unique_ptr<DeviceVertexArray> array(device->CreateDeviceVertexArray());
    // The array works directly on the caller's bytes, as the pointer comparison below shows. They
    // must outlive it, which the order of declaration sees to here.
    ASSERT_TRUE(array->InitOver(vertices.data(), layout, 8, true, true, true, 0xFFFFFFFF));
    EXPECT_EQ(array->Data(), vertices.data());
    EXPECT_EQ(array->GetSourceFormat().stride, layout.stride);
    IndexArray indices;
    ASSERT_TRUE(indices.Init(12, 2, false, true, true));
    ASSERT_NE(indices.GetIndexBuffer(), nullptr);
    // Draws 2 triangles from index 6, which reads indices 6 to 11, the last of the 12. The
    // vertices are 3 to 6, within the 8 the array has.
    ASSERT_TRUE(array->DrawIndexedRange(*indices.GetIndexBuffer(), 4, 6, 2, 3, 4));
    EXPECT_EQ(CallsNamed("DrawIndexedPrimitive").back().rfind("DrawIndexedPrimitive(4, 3, ", 0), 0u)
        << CallsNamed("DrawIndexedPrimitive").back();
    EXPECT_TRUE(array->GetDirtyRanges().empty());
    // A vertex range past the array is refused before anything is drawn.
    const std::size_t draws = CallsNamed("DrawIndexedPrimitive").size();
    // 5 + 4 = 9 vertices would be needed and the array has 8. The next call shows that a range of
    // no vertices is refused as well.
    EXPECT_FALSE(array->DrawIndexedRange(*indices.GetIndexBuffer(), 4, 0, 2, 5, 4));
    EXPECT_FALSE(array->DrawIndexedRange(*indices.GetIndexBuffer(), 4, 0, 2, 0, 0));
    EXPECT_EQ(CallsNamed("DrawIndexedPrimitive").size(), draws);
}

// Once the engine runs, both factories make an index array whose own buffer comes from the
// device, static when kept.
TEST_F(DeviceArrayFixture, theIndexArrayFactoriesGiveArraysWithTheDevicesOwnBuffers)
{
    std::unique_ptr<IndexArray> fromDevice(device->CreateIndexArray());
    std::unique_ptr<IndexArray> fromAnywhere(CreateIndexArray());
    // Both arrays have to behave alike, whether the caller went through the device or the free
    // function.
    for (IndexArray* indices : {fromDevice.get(), fromAnywhere.get()}) {
        ASSERT_NE(indices, nullptr);
        ASSERT_TRUE(indices->Init(6, 2, false, true, true));
        ASSERT_NE(indices->GetIndexBuffer(), nullptr);
        // The core's shared buffer would also be non-null, so the comparison is needed to show
        // that the array has one to itself.
        EXPECT_NE(indices->GetIndexBuffer(), GetActiveGraphicsCore()->GetSharedIndexBuffer());
        EXPECT_TRUE(indices->PrepareIndices(*indices->GetIndexBuffer()));
    }
}

// An index array's own buffer keeps its upload until the indices change or the device loses
// the buffer; the core's shared buffer, a ring restarted each frame, takes them at every draw.
TEST_F(DeviceArrayFixture, indexUploadsShouldHappenWhenChangedOrLostAndAlwaysIntoTheSharedBuffer)
{
    IndexArray own;
    // The last flag asks for a buffer of its own; the array further down passes false and gets the
    // core's shared one.
    ASSERT_TRUE(own.Init(6, 2, true, true, true));
    IndexBuffer* buffer = own.GetIndexBuffer();
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(own.PrepareIndices(*buffer));
    const std::uint32_t filled = buffer->GetLockCount();
    ASSERT_TRUE(own.PrepareIndices(*buffer));
    EXPECT_EQ(buffer->GetLockCount(), filled) << "an unchanged upload is not repeated";
    // Sets by hand what the loss of the device leaves behind. The indices are unchanged, so the
    // flag alone must bring about the upload, and the upload clears it.
    buffer->contentsLost = true;
    ASSERT_TRUE(own.PrepareIndices(*buffer));
    EXPECT_GT(buffer->GetLockCount(), filled) << "a lost buffer is refilled at the next draw";
    EXPECT_FALSE(buffer->contentsLost);
    const std::uint32_t refilled = buffer->GetLockCount();
    // Nothing is written here: taking the lock for writing already counts as a change.
    own.Lock();
    own.Unlock();
    ASSERT_TRUE(own.PrepareIndices(*buffer));
    EXPECT_GT(buffer->GetLockCount(), refilled) << "changed indices are uploaded";

    IndexArray shared;
    ASSERT_TRUE(shared.Init(6, 2, true, false, false));
    IndexBuffer* ring = shared.GetIndexBuffer();
    ASSERT_EQ(ring, GetActiveGraphicsCore()->GetSharedIndexBuffer());
    std::uint32_t first = 0, second = 0;
    ASSERT_TRUE(shared.PrepareIndices(*ring, &first));
    ASSERT_TRUE(shared.PrepareIndices(*ring, &second));
    // The start offsets are 6 apart because the ring received the six indices twice. A caller has
    // to draw from the offset of its own call and not reuse an older one.
    EXPECT_EQ(second, first + 6) << "each draw appends the indices again";
}

// The Direct3D 9 device's table makes its own shader class and the base's plain program.
TEST_F(DeviceArrayFixture, theDirect3D9TableShouldMakeItsShaderClassAndThePlainProgram)
{
    Shader* shader = device->CreateShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(dynamic_cast<D3D9Shader*>(shader), nullptr);
    shader->ReleaseShare();
    std::unique_ptr<ShaderProgram> program(device->CreateShaderProgram());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->vertex, nullptr);
    // Direct3D 9 offers neither library buffers nor shader data blocks, so these factories answer
    // null and callers have to check.
    EXPECT_EQ(device->CreateLibraryBuffer(LibraryBufferDescription{}), nullptr);
    EXPECT_EQ(device->CreateShaderDataBlock(), nullptr);
}

TEST_F(DeviceArrayFixture, switchingToTheSharedBufferShouldKeepThePrivateOneForLater)
{
    std::unique_ptr<DeviceVertexArray> array(device->CreateDeviceVertexArray());
    ASSERT_TRUE(array->Init(8, 0x2, true, true, true, 0xFFFFFFFF));
    // Remembered to show that the way back to private use finds the same buffer object.
    VertexBuffer* own = array->GetBufferInUse();
    array->SetPrivate(false);
    EXPECT_NE(array->GetBufferInUse(), own);
    // An array on the shared ring cannot rely on its vertices staying there, so it no longer
    // counts as keeping its data.
    EXPECT_FALSE(array->KeepsData());
    array->SetPrivate(true);
    EXPECT_EQ(array->GetBufferInUse(), own);
}

TEST_F(DeviceArrayFixture, copiesShareTheDataOfAKeptPrivateArrayAndCopyOthers)
{
    std::unique_ptr<DeviceVertexArray> kept(device->CreateDeviceVertexArray());
    ASSERT_TRUE(kept->Init(3, 0x2, true, true, true, 0xFFFFFFFF));
    FillPositions(*kept);
    DeviceVertexArray copy;
    // The source keeps its data in a private buffer, so the copy points at the same bytes and does
    // not own them. The source has to live at least as long as such a copy.
    ASSERT_TRUE(copy.CopyFrom(*kept, false));
    EXPECT_EQ(copy.Data(), kept->Data());
    EXPECT_FALSE(copy.OwnsBytes());
    // Positions are not looked at again for a shared copy's box; it must match the source at once.
    EXPECT_EQ(copy.GetBox().max, kept->GetBox().max);

    std::unique_ptr<DeviceVertexArray> plain(device->CreateDeviceVertexArray());
    ASSERT_TRUE(plain->Init(3, 0x2, false, false, true, 0xFFFFFFFF));
    FillPositions(*plain);
    DeviceVertexArray own;
    ASSERT_TRUE(own.CopyFrom(*plain, false));
    EXPECT_NE(own.Data(), plain->Data());
    // Three positions of 12 bytes are 36 bytes: equal contents at a different address, so later
    // writes to one array do not reach the other.
    EXPECT_EQ(std::memcmp(own.Data(), plain->Data(), 36), 0);
    copy.Reset();
    EXPECT_NE(kept->Data(), nullptr); // the shared bytes stay with their owner
}

TEST_F(DeviceArrayFixture, pickingShouldTestTheStoredBoxFirst)
{
    std::unique_ptr<DeviceVertexArray> array(device->CreateDeviceVertexArray());
    ASSERT_TRUE(array->Init(3, 0x2, true, false, true, 0xFFFFFFFF));
    // Written by hand and not through FillPositions, which would compute the box and spoil the
    // first check.
    std::uint8_t* bytes = array->Lock(0, 3);
    const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(bytes, corners, sizeof corners);
    array->Unlock(0, 3);
    IndexArray indices;
    ASSERT_TRUE(indices.Init(3, 2));
    auto* data = static_cast<std::uint16_t*>(indices.Lock());
    data[0] = 0, data[1] = 1, data[2] = 2;
    indices.Unlock();
    PickRay ray;
    ray.origin = {0.25f, 0.25f, 1.0f};
    ray.direction = {0, 0, -1};
    ray.length = 2.0f;
    VertexPickHit hit;
    // The box is still empty: nothing can be hit until it is computed.
    EXPECT_FALSE(array->RayIntersect(ray, indices, false, hit));
    array->UpdateDerived(true, false);
    ASSERT_TRUE(array->RayIntersect(ray, indices, false, hit));
    // The triangle lies 1 unit along a ray of length 2, hence 0.5.
    EXPECT_FLOAT_EQ(hit.distance, 0.5f);
    EXPECT_FLOAT_EQ(hit.normal[2], 1.0f);
}

TEST(IndexArray, recordReadsAndWritesItsIndicesAndRefusesAShortOne)
{
    // The record is a 32-bit count, low byte first, followed by 16-bit indices: 3, then 10, 11 and
    // 12.
    const std::vector<std::uint8_t> record = {3, 0, 0, 0, 0x0A, 0, 0x0B, 0, 0x0C, 0};
    IndexArray array;
    MemoryArchive in;
    in.InitForRead(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    array.Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(array.GetCount(), 3u);
    EXPECT_EQ(array.GetIndex(2), 12u);
    // The range is not derived while reading, so it is computed before the vertex count is asked
    // for: 12 - 10 + 1 = 3.
    array.ComputeRange();
    EXPECT_EQ(array.VertexCount(), 3u);
    MemoryArchive out;
    out.InitForWrite();
    array.Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    EXPECT_EQ(std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength()), record);

    // The first record promises 4 indices and carries 3, the second claims 0x7FFFFFFF with none
    // behind it, and the third ends inside the count itself.
    for (const std::vector<std::uint8_t>& bad :
         {std::vector<std::uint8_t>{4, 0, 0, 0, 1, 0, 2, 0, 3, 0}, std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x7F},
          std::vector<std::uint8_t>{1, 0}}) {
        IndexArray refused;
        MemoryArchive archive;
        archive.InitForRead(BufferSlice(bad.data(), static_cast<std::uint32_t>(bad.size())));
        refused.Serialize(archive);
        EXPECT_TRUE(archive.IsInError());
        // Two bytes per index may not exceed what the record held, so a false count must not leave
        // its size behind. Even 0x7FFFFFFF * 2 fits in 32 bits, so the product cannot wrap and
        // pass by accident.
        EXPECT_LE(refused.GetCount() * 2u, bad.size());
    }
}

// Writes the seeds of the index array fuzz target: QORIN_FUZZ_SEED_DIR=fuzz/indexarray/corpus.
TEST(IndexArray, DISABLED_writeFuzzSeeds)
{
    // The DISABLED_ prefix keeps GoogleTest from running this unless disabled tests are asked for.
    // It writes files, and it stops here if the directory is not named.
    const char* dir = std::getenv("QORIN_FUZZ_SEED_DIR");
    ASSERT_NE(dir, nullptr);
    // The files hold the count and the indices: 4 + 21 * 2 = 46 bytes for the strip and 4 bytes
    // for the empty array.
    for (const auto& [name, count] : {std::pair{"strip-of-21", 21u}, std::pair{"empty", 0u}}) {
        IndexArray array;
        ASSERT_TRUE(array.Init(count, 2));
        auto* data = static_cast<std::uint16_t*>(array.Lock());
        for (std::uint32_t i = 0; i < count; ++i)
            data[i] = static_cast<std::uint16_t>(100 + i);
        array.Unlock();
        MemoryArchive out;
        out.InitForWrite();
        array.Serialize(out);
        const BufferSlice written = out.GetWrittenSlice();
        // Binary mode keeps the bytes unchanged on systems that translate line ends. fopen does
        // not create directories, so the target has to exist already.
        std::FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(written.GetData(), 1, written.GetLength(), f);
        std::fclose(f);
    }
}
