/*
 * Covers the path vertex data takes into a buffer: flag words become formats with offsets and a
 * stride, vertices are converted between such formats, and fills place them through locks.
 * Expected offsets and packed bytes are written out as numbers, so a change of layout or rounding
 * fails here. Lock calls are observed through a subclass that notes them and passes them on. Index
 * buffers, resource descriptions, memory statistics and colour packing are checked alongside. The
 * statistics are shared by the whole process, so their test clears them before and after.
 */
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/geometry/VertexArray.h"
#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/core/vertex/DeviceVertexArray.h"
#include "engine/client/render/core/vertex/NormalColourVertex.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/core/vertex/VertexFormat.h"

namespace {

constexpr std::uint32_t kBlend3Floats = 0x2 | 0x30000; // position, three float weights

// Mirrors the unpacked vertex of kBlend3Floats byte for byte, so its address can be handed to
// ConvertVertices as raw vertex data. It is 12 + 4 + 12 = 28 bytes, and the assertion below fails
// if padding creeps in.
struct Weights {
    float position[3];
    std::uint8_t indices[4];
    float weights[3];
};
static_assert(sizeof(Weights) == 28);

} // namespace

// The offsets are running sums: position 12 bytes, normal 12, two colours of 4, two texture
// coordinate pairs of 8, tangent 12, which gives 60. The order of the parts is fixed by the format
// and not by the order of the flags in the expression.
TEST(VertexFormat, shouldLayOutItsPartsInOrderBehindThePosition)
{
    const VertexFormat f = BuildVertexFormat(0x2 | 0x10 | 0x40 | 0x80 | 0x200 | 0x10000000);
    EXPECT_EQ(f.normalOffset, 12u);
    EXPECT_EQ(f.diffuseOffset, 24u);
    EXPECT_EQ(f.specularOffset, 28u);
    EXPECT_EQ(f.texCoordOffset[0], 32u);
    EXPECT_EQ(f.texCoordOffset[1], 40u);
    EXPECT_EQ(f.tangentOffset, 48u);
    EXPECT_EQ(f.stride, 60u);
    EXPECT_FALSE(f.useFlagWord);
    EXPECT_TRUE(BuildVertexFormat(0x2 | 0x40 | 0x100).useFlagWord);
}

TEST(ConvertVertices, floatWeightsShouldPackToBytesThatAddUpTo255)
{
    const VertexFormat source = BuildVertexFormat(kBlend3Floats);
    const VertexFormat packed = BuildVertexFormat(kBlend3Floats | 0x8000);
    ASSERT_EQ(source.stride, sizeof(Weights));
    // 12 bytes of position, 4 of indices and 4 of packed weights.
    ASSERT_EQ(packed.stride, 20u);
    Weights v{{1, 2, 3}, {4, 5, 6, 0}, {0.5f, 0.3f, 0.2f}};
    std::uint8_t out[20];
    // With 0xEE underneath, the zeros expected at bytes 15 and 19 can only come from the
    // conversion.
    std::memset(out, 0xEE, sizeof(out));
    ConvertVertices(&v, source, out, packed, 1, false);
    float position[3];
    std::memcpy(position, out, 12);
    EXPECT_EQ(position[1], 2.0f);
    EXPECT_EQ(out[12], 4);
    EXPECT_EQ(out[14], 6);
    EXPECT_EQ(out[15], 0); // the packed indices word is cleared first
    // 0.5 and 0.3 scale to 127.5 and 76.5 and lose their fraction. The last weight is 255 - 127 -
    // 76 = 52 and not its own 51, so the sum stays exactly 255 and the vertex keeps its full
    // weight.
    EXPECT_EQ(out[16], 127);
    EXPECT_EQ(out[17], 76);
    EXPECT_EQ(out[18], 52);
    EXPECT_EQ(out[19], 0);

    Weights back{};
    ConvertVertices(out, packed, &back, source, 1, false);
    // Packing is lossy: the 0.5 comes back as 127/255, about 0.498.
    EXPECT_FLOAT_EQ(back.weights[0], 127.0f / 255.0f);
}

// The last argument of ConvertVertices asks for the swap. With the same format on both sides, the
// exchange is the only change to the data.
TEST(ConvertVertices, swapShouldExchangeYAndZOfPositionsAndNormals)
{
    const VertexFormat f = BuildVertexFormat(0x2 | 0x10);
    const float v[6] = {1, 2, 3, 4, 5, 6};
    float out[6] = {};
    ConvertVertices(v, f, out, f, 1, true);
    EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{1, 3, 2, 4, 6, 5}));
}

// In C++, converting a float outside the target integer's range is undefined, so the clamp has to
// come before the cast: -3 gives 0 and 7 gives 255.
TEST(ConvertVertices, outOfRangeFloatWeightsShouldClampRatherThanWrap)
{
    const VertexFormat source = BuildVertexFormat(kBlend3Floats);
    const VertexFormat packed = BuildVertexFormat(kBlend3Floats | 0x8000);
    Weights v{{0, 0, 0}, {0, 0, 0, 0}, {-3.0f, 7.0f, 0.0f}};
    std::uint8_t out[20] = {};
    ConvertVertices(&v, source, out, packed, 1, false);
    EXPECT_EQ(out[16], 0);
    EXPECT_EQ(out[17], 255);
}

// ---------------------------------------------------------------- fill discipline

namespace {

// Records the lock calls the fill makes; storage is the base class's CPU block.
class RecordingVertexBuffer final : public VertexBuffer {
public:
    // Notes the call before forwarding it, so a lock the base class refuses is listed as well. The
    // tests rely on Fill reaching this override through the virtual call.
    std::int32_t Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockType, void*& data) override
    {
        locks.push_back({offset, size, lockType});
        return VertexBuffer::Lock(offset, size, lockType, data);
    }
    // Offset and size are in bytes. The defaulted comparison lets whole lists be checked at once,
    // order included.
    struct Call {
        std::uint32_t offset, size, type;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> locks;
};

// The request keeps a pointer to the caller's floats and to the optional out value, so both must
// outlive the Fill call. Position-only vertices take three floats, 12 bytes, each.
VertexFillRequest Request(const std::vector<float>& data, std::uint32_t start, std::uint32_t count,
                          std::uint32_t* out = nullptr)
{
    VertexFillRequest r;
    r.start = start;
    r.count = count;
    r.source = data.data();
    r.sourceFormat = BuildVertexFormat(0x2);
    r.outStart = out;
    return r;
}

} // namespace

TEST(VertexBuffer, aDynamicRingShouldAppendWithoutOverwriteAndDiscardWhenItWraps)
{
    RecordingVertexBuffer buffer;
    ASSERT_TRUE(buffer.Init(100, 0x2, VertexBuffer::kDynamic));
    const std::uint32_t wraps = buffer.GetWrapCount();
    std::vector<float> data(60 * 3, 1.0f);
    // Starts at 99, so the 0 expected after the first fill must have been written by it.
    std::uint32_t start = 99;
    ASSERT_TRUE(buffer.Fill(Request(data, 0, 40, &start)));
    EXPECT_EQ(start, 0u);
    ASSERT_TRUE(buffer.Fill(Request(data, 0, 50, &start)));
    EXPECT_EQ(start, 40u);
    // The ring stands at 40 + 50 = 90 of 100, so 60 more don't fit and the fill starts again at 0.
    // The discard lets the driver hand out fresh memory while the GPU may still read the old
    // contents. The two earlier fills never touched each other's bytes, which is what the
    // no-overwrite lock promises.
    ASSERT_TRUE(buffer.Fill(Request(data, 0, 60, &start)));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(buffer.GetWrapCount(), wraps + 1);
    // The frame's total runs on across the wrap: 40 + 50 + 60.
    EXPECT_EQ(buffer.GetAppendedThisFrame(), 150u);
    EXPECT_EQ(buffer.locks, (std::vector<RecordingVertexBuffer::Call>{
                                {0, 480, kLockDiscard}, {480, 600, kLockNoOverwrite}, {0, 720, kLockDiscard}}));
    // More vertices than the whole buffer holds can't fit even after a wrap, so the fill is
    // refused.
    std::vector<float> tooMany(101 * 3, 0.0f);
    EXPECT_FALSE(buffer.Fill(Request(tooMany, 0, 101)));
}

TEST(VertexBuffer, aWholeStaticWriteShouldDiscardAndLockTheWholeBuffer)
{
    RecordingVertexBuffer buffer;
    ASSERT_TRUE(buffer.Init(10, 0x2, VertexBuffer::kStatic | VertexBuffer::kSystemMemory));
    std::vector<float> data(10 * 3, 2.0f);
    ASSERT_TRUE(buffer.Fill(Request(data, 0, 10)));
    // A partial write locks only its own bytes: 2 * 12 = 24 for the offset and 4 * 12 = 48 for the
    // size. The full write above is recorded with size 0, which stands for the whole buffer.
    ASSERT_TRUE(buffer.Fill(Request(data, 2, 4)));
    EXPECT_FALSE(buffer.Fill(Request(data, 8, 4))); // runs past the end
    EXPECT_EQ(buffer.locks,
              (std::vector<RecordingVertexBuffer::Call>{{0, 0, kLockDiscard}, {24, 48, kLockNoOverwrite}}));
    // The fill from 8 to 12 in a buffer of 10 was turned down before it reached Lock, so only two
    // locks are counted.
    EXPECT_EQ(buffer.GetLockCount(), 2u);
}

TEST(VertexBuffer, initShouldRefuseNoVerticesAndDeriveCpuWritableFromSystemMemory)
{
    VertexBuffer buffer;
    // The refused Init leaves the object usable, as the next call succeeds on it.
    EXPECT_FALSE(buffer.Init(0, 0x2, 0));
    ASSERT_TRUE(buffer.Init(4, 0x2, VertexBuffer::kSystemMemory));
    EXPECT_NE(buffer.GetUsage() & VertexBuffer::kCpuWritable, 0u);
    EXPECT_FALSE(buffer.placement);
}

TEST(GraphicsResourceDescribe, buffersShouldDescribeTheirSize)
{
    VertexBuffer vertices;
    ASSERT_TRUE(vertices.Init(8, 0x2 | 0x40, 0));
    RefString text;
    vertices.Describe(text);
    EXPECT_STREQ(text.CStr(), "8 verts, 16 bytes each");
    IndexBuffer indices;
    ASSERT_TRUE(indices.Init(100, 0));
    // The same string is reused: Describe replaces the text and doesn't append to it. The triangle
    // count is a whole division, 100 / 3 = 33.
    indices.Describe(text);
    EXPECT_STREQ(text.CStr(), "100 indices (33 tris)");
}

TEST(IndexBuffer, aDynamicRingShouldRestartWhenTheIndicesDoNotFit)
{
    IndexBuffer buffer;
    ASSERT_TRUE(buffer.Init(10, IndexBuffer::kDynamic));
    const std::uint16_t indices[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::uint32_t start = 0;
    ASSERT_TRUE(buffer.Append(indices, 6, start));
    // Six indices are in and six more would end at 12, past the capacity of 10, so the append
    // starts again at 0.
    ASSERT_TRUE(buffer.Append(indices, 6, start));
    EXPECT_EQ(start, 0u);
    EXPECT_FALSE(buffer.Fill(11, indices, false, &start));
}

TEST(GraphicsMemoryStats, shouldTrackPeakLargestAndFloorAtZero)
{
    GraphicsMemoryStats::Clear();
    GraphicsMemoryStats::Add(GraphicsMemoryStats::VideoTextures, 100);
    GraphicsMemoryStats::Add(GraphicsMemoryStats::VideoTextures, 300);
    GraphicsMemoryStats::Remove(GraphicsMemoryStats::VideoTextures, 100);
    // A reference to the live entry, so the checks after the later removals see the new values.
    const auto& e = GraphicsMemoryStats::Get(GraphicsMemoryStats::VideoTextures);
    EXPECT_EQ(e.current, 300u);
    // The peak is the highest sum, 100 + 300, and stays there after the removal, while largest is
    // the biggest single addition.
    EXPECT_EQ(e.peak, 400u);
    EXPECT_EQ(e.largest, 300u);
    EXPECT_EQ(e.live, 1u);
    EXPECT_EQ(e.created, 2u);
    GraphicsMemoryStats::Remove(GraphicsMemoryStats::VideoTextures, 1000);
    // By now both the bytes and the live count are zero. Being unsigned, they would wrap to huge
    // values if the second removal were subtracted.
    GraphicsMemoryStats::Remove(GraphicsMemoryStats::VideoTextures, 1000);
    EXPECT_EQ(e.current, 0u);
    EXPECT_EQ(e.live, 0u);
    GraphicsMemoryStats::Clear();
}

TEST(PackVertexColour, shouldClampEachChannelAndPackANonNumberAsZero)
{
    // Comparisons with a NaN are false, so a clamp built from them needs its NaN case settled on
    // purpose; the expected channel is 0.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float r, g, b, a;
        std::uint32_t packed;
    };
    // Alpha is the top byte, then red, green and blue. 0.5 scales to 127.5 and is cut to 0x7F, and
    // the infinities clamp to 0xFF and 0 like other values out of range.
    const Case cases[] = {
        {1.0f, 0.5f, 0.0f, 1.0f, 0xFFFF7F00u},
        {2.0f, -1.0f, inf, -inf, 0x00FF00FFu},
        {nan, 1.0f, -nan, nan, 0x0000FF00u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.packed, PackVertexColour(c.r, c.g, c.b, c.a)) << c.r << ' ' << c.g << ' ' << c.b << ' ' << c.a;
}

// A processor array's layout and the flag word's layout can disagree for the same flags (padding,
// unpacked bone indices a byte each): the copy must follow each layout and stay inside the
// destination, in both directions.
class ConvertBetweenLayoutsOfEqualFlags : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ConvertBetweenLayoutsOfEqualFlags, shouldCopyEachPartIntoItsOwnPlaceAndNoFurther)
{
    const std::uint32_t flags = GetParam();
    const VertexFormat processor = VertexFormatOfLayout(ComputeVertexLayout(flags));
    const VertexFormat device = BuildVertexFormat(flags);
    ASSERT_EQ(processor.flags, device.flags);
    // If the strides ever became equal, the case would no longer test what it is for, so it fails
    // instead of passing quietly.
    ASSERT_NE(processor.stride, device.stride);
    constexpr std::uint32_t kCount = 5;
    // Bytes of 0xEE behind the last vertex, which show any write past the destination's end.
    constexpr std::size_t kGuard = 64;
    for (const bool toDevice : {true, false}) {
        const VertexFormat& from = toDevice ? processor : device;
        const VertexFormat& to = toDevice ? device : processor;
        std::vector<std::uint8_t> source(std::size_t{kCount} * from.stride, 0);
        for (std::uint32_t v = 0; v < kCount; ++v) {
            std::uint8_t* p = source.data() + std::size_t{v} * from.stride;
            const float position[3] = {float(v), float(v) + 0.5f, -float(v)};
            std::memcpy(p + from.positionOffset, position, 12);
            for (std::uint32_t w = 0; w < from.blendWeightCount && from.HasBlend(); ++w) {
                // Each influence gets its own value, vertex 4 influence 1 being 41, so a swapped
                // or shifted byte shows. The weights are multiples of 0.25, which floats hold
                // exactly, so they can be compared for equality after the copy.
                p[from.blendIndicesOffset + w] = static_cast<std::uint8_t>(10 * v + w);
                const float weight = 0.25f * float(w + 1);
                std::memcpy(p + from.blendWeightsOffset + 4 * w, &weight, 4);
            }
        }
        std::vector<std::uint8_t> destination(std::size_t{kCount} * to.stride + kGuard, 0xEE);
        ConvertVertices(source.data(), from, destination.data(), to, kCount, false);
        for (std::size_t i = std::size_t{kCount} * to.stride; i < destination.size(); ++i)
            ASSERT_EQ(destination[i], 0xEE) << "written past the destination at byte " << i;
        for (std::uint32_t v = 0; v < kCount; ++v) {
            const std::uint8_t* p = destination.data() + std::size_t{v} * to.stride;
            float position[3];
            std::memcpy(position, p + to.positionOffset, 12);
            EXPECT_EQ(position[0], float(v));
            EXPECT_EQ(position[1], float(v) + 0.5f);
            EXPECT_EQ(position[2], -float(v));
            for (std::uint32_t w = 0; w < to.blendWeightCount && to.HasBlend(); ++w) {
                EXPECT_EQ(p[to.blendIndicesOffset + w], 10 * v + w);
                float weight;
                std::memcpy(&weight, p + to.blendWeightsOffset + 4 * w, 4);
                EXPECT_EQ(weight, 0.25f * float(w + 1));
            }
        }
    }
}

// The first three words and the last have blend weights. The fourth has none, so its blend loops
// are skipped and only position and guard bytes are checked.
INSTANTIATE_TEST_SUITE_P(UnpackedWeightsAndPadding, ConvertBetweenLayoutsOfEqualFlags,
                         testing::Values(0x2u | 0x10000u, 0x2u | 0x20000u, 0x2u | 0x10u | 0x30000u,
                                         0x2u | 0x10u | 0x01000000u, 0x2u | 0x100u | 0x10000u | 0x01000000u));
