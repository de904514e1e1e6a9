// The graphics core's SkinVertices against the kernel's scalar reference, over stream layouts
// taken from pairs of vertex formats.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/client/render/core/vertex/DeviceVertexArray.h"
#include "engine/client/render/kernel/SkinVertices.h"

namespace {

using namespace vertexflags;

// One pair of formats with the work asked of the skinning call. The booleans are requests only: a
// part is skinned when the formats carry it as well. The name becomes the suffix of the test name,
// so it must be unique and made of letters, digits or underscores.
struct SkinCase {
    const char* name;
    std::uint32_t inputFlags;
    std::uint32_t outputFlags;
    bool normals;
    bool tangentFrame;
    bool bounds;
    bool swap;
};

// Copies the offsets the kernel needs out of a VertexFormat, so wrapper and kernel read the same
// bytes. There is no position offset among them; the tests compare the position as the first 12
// bytes of a vertex.
SkinStreamLayout ReferenceLayout(const VertexFormat& f)
{
    SkinStreamLayout layout;
    layout.weightsOffset = static_cast<std::int32_t>(f.blendWeightsOffset);
    layout.indicesOffset = static_cast<std::int32_t>(f.blendIndicesOffset);
    layout.normalOffset = static_cast<std::int32_t>(f.normalOffset);
    layout.tangentOffset = static_cast<std::int32_t>(f.tangentOffset);
    layout.binormalOffset = static_cast<std::int32_t>(f.binormalOffset);
    layout.influenceCount = f.blendWeightCount;
    layout.stride = static_cast<std::int32_t>(f.stride);
    return layout;
}

// Random matrices in both forms: the wrapper's palette and the kernel's aligned copy.
// Affine ones keep the fourth column (0, 0, 0, 1).
struct SkinTestPalette {
    // Both vectors hold the same numbers, indexed by bone. A change to one alone would make the
    // wrapper and the kernels skin with different matrices.
    std::vector<RenderMatrix> palette;
    std::vector<SkinMatrix> aligned;

    SkinTestPalette(std::mt19937& random, std::uint32_t bones, bool affine) : palette(bones), aligned(bones)
    {
        std::uniform_real_distribution<float> value(-3.0f, 3.0f);
        for (std::uint32_t b = 0; b < bones; ++b) {
            for (float& m : palette[b]) m = value(random);
            if (affine) {
                // The matrix is stored flat, row after row, so elements 3, 7, 11 and 15 form the
                // fourth column. This has to happen before the copy below, or the aligned form
                // would keep the random values.
                palette[b][3] = palette[b][7] = palette[b][11] = 0.0f;
                palette[b][15] = 1.0f;
            }
            std::memcpy(aligned[b].m, palette[b].data(), sizeof(aligned[b].m));
        }
    }
};

class CoreSkinVertices : public ::testing::TestWithParam<SkinCase> {};

TEST_P(CoreSkinVertices, matchesTheScalarReference)
{
    const SkinCase& c = GetParam();
    const VertexFormat in = BuildVertexFormat(c.inputFlags);
    const VertexFormat out = BuildVertexFormat(c.outputFlags);
    // 37 is one more than a multiple of four, so a loop that works in fours has a vertex left
    // over.
    constexpr std::uint32_t kCount = 37;
    constexpr std::uint32_t kBones = 5;

    // The fixed seed gives the same input on each run. Palette and vertices draw from this one
    // generator, so adding or reordering a draw changes the values that follow it.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    const SkinTestPalette bones(random, kBones, true);
    const std::vector<RenderMatrix>& palette = bones.palette;
    const std::vector<SkinMatrix>& aligned = bones.aligned;
    std::vector<std::uint8_t> source(in.stride * kCount);
    for (std::uint32_t v = 0; v < kCount; ++v) {
        std::uint8_t* vertex = source.data() + v * in.stride;
        // The whole vertex is filled with floats first, and the weights and indices are then
        // written over their own places. In the other order this loop would destroy them.
        for (std::uint32_t at = 0; at + 4 <= in.stride; at += 4) {
            const float f = value(random);
            std::memcpy(vertex + at, &f, 4);
        }
        float total = 0.0f;
        float weights[4] = {};
        // Adding 0.1 keeps each weight above zero, so the total can't be zero when it divides them
        // on the next line. Raw weights 0.5 and 1.5 become 0.25 and 0.75, and a single influence
        // ends up as exactly 1.
        for (std::uint32_t k = 0; k < in.blendWeightCount; ++k) total += weights[k] = 0.1f + std::fabs(value(random));
        for (std::uint32_t k = 0; k < in.blendWeightCount; ++k) weights[k] /= total;
        std::memcpy(vertex + in.blendWeightsOffset, weights, 4 * in.blendWeightCount);
        // Four index bytes are written whatever the influence count. The modulo keeps them in 0 to
        // 4; the random float bytes lying there before could have named a bone outside the
        // palette.
        for (std::uint32_t k = 0; k < 4; ++k) vertex[in.blendIndicesOffset + k] = static_cast<std::uint8_t>(random() % kBones);
    }

    // Both outputs start from the same bytes so that untouched parts compare too.
    std::vector<std::uint8_t> skinned(out.stride * kCount, 0xAB), expected(out.stride * kCount, 0xAB);
    // An empty box: the minimum corner starts at the largest float and the maximum corner at the
    // most negative one, so the first point replaces both.
    float box[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    const std::uint8_t single = in.blendWeightCount == 1 ? 1 : 0;
    // The wrapper gets the requests as the case states them, even those its formats can't meet. It
    // has to drop such requests itself for the comparison below to hold.
    SkinVertices(source.data(), in, skinned.data(), out, kCount, palette.data(), kBones, single, c.normals,
                 c.tangentFrame, c.bounds, c.swap, box);

    const SkinStreamLayout inLayout = ReferenceLayout(in), outLayout = ReferenceLayout(out);
    // The kernel keeps four floats per corner, minimum in 0 to 3 and maximum in 4 to 7, while the
    // wrapper's box has three per corner.
    float bounds[8] = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    // The reference is told only what both formats can carry. In the case
    // normalsIntoAFormatWithout the request is true but the output has no normal, so this becomes
    // false and the reference leaves that part alone. A tangent frame needs both tangent and
    // binormal on both sides.
    const bool normals = c.normals && in.Has(kNormal) && out.Has(kNormal);
    const bool frame = c.tangentFrame && in.Has(kTangent) && in.Has(kBinormal) && out.Has(kTangent) && out.Has(kBinormal);
    SkinVerticesReference(normals, frame, c.bounds, c.swap, aligned.data(), single, source.data(), &inLayout,
                          expected.data(), &outLayout, kCount, bounds);

    for (std::uint32_t v = 0; v < kCount; ++v) {
        // The vertex is compared one four-byte word at a time. The filler 0xABABABAB reads as a
        // tiny finite float and not as a NaN, so words that neither side touched compare equal.
        for (std::uint32_t at = 0; at < out.stride; at += 4) {
            float a, b;
            std::memcpy(&a, skinned.data() + v * out.stride + at, 4);
            std::memcpy(&b, expected.data() + v * out.stride + at, 4);
            // Positions must match exactly. The rest may differ by rounding, with a tolerance that
            // grows with the value: for an expected 3.0 it is 0.0004.
            if (at < 12) {
                EXPECT_EQ(a, b) << c.name << " position of vertex " << v;
            } else {
                EXPECT_NEAR(a, b, 1e-4f * (1.0f + std::fabs(b))) << c.name << " vertex " << v << " byte " << at;
            }
        }
    }
    if (c.bounds) {
        EXPECT_EQ(box[0], bounds[0]);
        EXPECT_EQ(box[2], bounds[2]);
        // Entry 3 of the box is the maximum x, which sits at 4 in the kernel's bounds because
        // entry 3 there pads the minimum corner. Likewise 5 pairs with 6.
        EXPECT_EQ(box[3], bounds[4]);
        EXPECT_EQ(box[5], bounds[6]);
    } else {
        EXPECT_EQ(box[0], FLT_MAX) << "the box is left alone";
    }
}

// The cases cover one, two, three and four influences, each with float weights. Adding a case
// needs kPosition on both sides, since the first 12 bytes are compared as a position.
INSTANTIATE_TEST_SUITE_P(
    Formats, CoreSkinVertices,
    ::testing::Values(
        SkinCase{"oneInfluencePositionOnly", kPosition | 0x10000u, kPosition, false, false, true, false},
        SkinCase{"fourInfluencesFullFrame", kPosition | kNormal | kTangent | kBinormal | 0x40000u,
                 kPosition | kNormal | kTangent | kBinormal, true, true, true, false},
        SkinCase{"twoInfluencesSwapped", kPosition | kNormal | 0x100u | 0x20000u, kPosition | kNormal | 0x100u, true,
                 false, true, true},
        // The destination has no normal: asking for normals must not write over its position.
        SkinCase{"normalsIntoAFormatWithout", kPosition | kNormal | 0x30000u, kPosition | kDiffuse, true, true, false,
                 false}),
    [](const ::testing::TestParamInfo<SkinCase>& info) { return std::string(info.param.name); });

// Packed weights are a byte each (255 = 1): skinned, they must give what the same weights as
// floats give, through the wrapper and both kernels, over more vertices than one unpacked run.
TEST(CoreSkinVerticesPacked, packedWeightsSkinAsTheirFloatsDo)
{
    constexpr std::uint32_t kCount = 300;
    constexpr std::uint32_t kBones = 6;
    std::mt19937 random(77);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    // These matrices are not affine: their fourth column is random. A path that used that column
    // while another ignored it would show up as a difference.
    const SkinTestPalette bones(random, kBones, false);
    const std::vector<RenderMatrix>& palette = bones.palette;
    const std::vector<SkinMatrix>& aligned = bones.aligned;
    for (const std::uint32_t blend : {0x10000u, 0x20000u, 0x40000u}) {
        const std::uint32_t flags = kPosition | kNormal | blend;
        const VertexFormat packed = BuildVertexFormat(flags | kPackedWeights);
        const VertexFormat floats = BuildVertexFormat(flags);
        // Packed weights take one four-byte word whatever the count, float weights four bytes
        // each. The strides therefore differ by 0, 4 and 12 bytes for one, two and four
        // influences.
        ASSERT_EQ(packed.stride + 4 * (floats.blendWeightCount - 1), floats.stride);
        // Exactly the vertices' bytes, so that a read past the last one is a fault of its own.
        std::vector<std::uint8_t> packedIn(std::size_t(kCount) * packed.stride);
        std::vector<std::uint8_t> floatIn(std::size_t(kCount) * floats.stride);
        for (std::uint32_t v = 0; v < kCount; ++v) {
            std::uint8_t* p = packedIn.data() + v * packed.stride;
            std::uint8_t* f = floatIn.data() + v * floats.stride;
            // The vectors are drawn once and copied into both vertices, so the two inputs differ
            // only in how they store the weights.
            float vectors[6];
            for (float& x : vectors) x = value(random);
            std::memcpy(p, vectors, sizeof vectors);
            std::memcpy(f, vectors, sizeof vectors);
            // All four packed weight bytes get random values, but only the first blendWeightCount
            // have a float twin. If a path used a byte beyond the count, its result would part
            // from the float one. The weights are not normalised, so their sum can be above or
            // below one.
            for (std::uint32_t k = 0; k < 4; ++k) {
                const auto bone = static_cast<std::uint8_t>(random() % kBones);
                p[packed.blendIndicesOffset + k] = f[floats.blendIndicesOffset + k] = bone;
                const auto weight = static_cast<std::uint8_t>(random() % 256);
                p[packed.blendWeightsOffset + k] = weight;
                if (k < floats.blendWeightCount) {
                    // Byte 51 becomes 0.2 and byte 255 becomes exactly 1.
                    const float w = float(weight) / 255.0f;
                    std::memcpy(f + floats.blendWeightsOffset + 4 * k, &w, 4);
                }
            }
        }
        const VertexFormat out = BuildVertexFormat(kPosition | kNormal);
        const std::uint8_t single = floats.blendWeightCount == 1 ? 1 : 0;
        // The extra 16 bytes start as zero in all four outputs and take part in the whole-vector
        // comparisons below. Bytes written past the last vertex would have to be the same in each
        // to go unnoticed there.
        std::vector<std::uint8_t> fromPacked(std::size_t(kCount) * out.stride + 16);
        std::vector<std::uint8_t> fromFloats(fromPacked.size()), sse(fromPacked.size()), reference(fromPacked.size());
        float packedBox[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
        float floatBox[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
        SkinVertices(packedIn.data(), packed, fromPacked.data(), out, kCount, palette.data(), kBones, single, true,
                     false, true, false, packedBox);
        SkinVertices(floatIn.data(), floats, fromFloats.data(), out, kCount, palette.data(), kBones, single, true,
                     false, true, false, floatBox);
        const SkinStreamLayout inLayout = ReferenceLayout(floats), outLayout = ReferenceLayout(out);
        float sseBounds[8] = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
        float referenceBounds[8];
        // Both kernels start from the same empty bounds, and each gets its own copy because it
        // widens them in place.
        std::memcpy(referenceBounds, sseBounds, sizeof sseBounds);
        // The leading numbers ask for normals and bounds, without a tangent frame or a swap,
        // matching the wrapper calls above.
        SkinVerticesSse(1, 0, 1, 0, aligned.data(), single, floatIn.data(), &inLayout, sse.data(), &outLayout, kCount,
                        sseBounds);
        SkinVerticesReference(1, 0, 1, 0, aligned.data(), single, floatIn.data(), &inLayout, reference.data(),
                              &outLayout, kCount, referenceBounds);

        // The wrapper's two results and the SSE kernel must agree bit for bit. Against the scalar
        // reference only positions are held to that, and normals get the rounding tolerance.
        EXPECT_EQ(fromPacked, fromFloats) << "blend bits " << std::hex << blend;
        EXPECT_EQ(fromPacked, sse) << "blend bits " << std::hex << blend;
        for (std::uint32_t v = 0; v < kCount; ++v)
            for (std::uint32_t at = 0; at < out.stride; at += 4) {
                float a, b;
                std::memcpy(&a, fromPacked.data() + v * out.stride + at, 4);
                std::memcpy(&b, reference.data() + v * out.stride + at, 4);
                if (at < 12)
                    ASSERT_EQ(a, b) << "blend bits " << std::hex << blend << " position of vertex " << std::dec << v;
                else
                    ASSERT_NEAR(a, b, 1e-4f * (1.0f + std::fabs(b))) << "vertex " << v << " byte " << at;
            }
        // c walks the three axes. The maximum corner is at 3 + c in the box but at 4 + c in the
        // kernel's bounds.
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(packedBox[c], floatBox[c]);
            EXPECT_EQ(packedBox[c], referenceBounds[c]);
            EXPECT_EQ(packedBox[3 + c], referenceBounds[4 + c]);
        }
    }
}

} // namespace
