/*
 * Checks the SSE vertex skinning routine in two ways: against the scalar SkinVerticesReference on
 * random vertices, and against hand-worked results from bones that are an identity plus a
 * translation. SkinFixture packs the random vertices, and SkinInLayout and SkinOutLayout tell the
 * routine where each attribute sits, so the offsets in those places have to agree. The bounds box
 * is eight floats, minima in 0 to 3 and maxima in 4 to 7. It is grown from whatever it holds, so
 * the caller must give it starting values.
 */
#include "engine/client/render/kernel/SkinVertices.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Input vertex: position 0, normal 12, tangent 24, binormal 36, weights 48 (4), indices 64 (4).
constexpr std::int32_t kInStride = 68;
// Output vertex: position 0, colour 12, normal 16, tangent 28, binormal 40.
constexpr std::int32_t kOutStride = 52;

// The fields run weights, indices, normal, tangent, binormal, influence count, stride. Position
// has no field: it is read from the start of the vertex.
SkinStreamLayout SkinInLayout(std::uint32_t influences)
{
    return {48, 64, 12, 24, 36, influences, kInStride};
}
SkinStreamLayout SkinOutLayout() { return {0, 0, 16, 28, 40, 0, kOutStride}; }

struct SkinFixture {
    std::vector<SkinMatrix> palette;
    std::vector<std::uint8_t> input;

    // Seeding the generator makes a failure repeatable: the same seed gives the same palette and
    // vertices on the next run.
    SkinFixture(std::int32_t count, std::uint32_t seed)
        : palette(8), input(static_cast<std::size_t>(count) * kInStride)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> d(-3.0f, 3.0f);
        for (SkinMatrix& m : palette)
            for (float& f : m.m) f = d(rng);
        for (std::int32_t v = 0; v < count; ++v) {
            std::uint8_t* p = input.data() + static_cast<std::size_t>(v) * kInStride;
            float f[16];
            for (float& x : f) x = d(rng);
            // 48 bytes are the first twelve floats: position, normal, tangent and binormal.
            std::memcpy(p, f, 48);
            // The weights need not add up to 1. With both draws at 0 they sum to 0.8125, and the
            // third can be negative, so a routine that normalised them would differ from the
            // reference.
            const float w[4] = {0.5f + 0.1f * d(rng), 0.25f, 0.125f * d(rng), 0.0625f};
            std::memcpy(p + 48, w, sizeof w);
            // The remainder keeps each index inside the palette of eight; a larger one would read
            // past its end.
            for (int k = 0; k < 4; ++k) p[64 + k] = static_cast<std::uint8_t>(rng() % palette.size());
        }
    }
};

float SkinFloatAt(const std::vector<std::uint8_t>& out, std::size_t offset)
{
    float f;
    // Copying the bytes avoids reading a float through a pointer into a byte buffer, which would
    // break the aliasing rules.
    std::memcpy(&f, out.data() + offset, sizeof f);
    return f;
}

// All 32 variants against the scalar reference: positions and bounds bit for bit, the
// direction vectors within one unit in the last place, untouched bytes untouched.
TEST(SkinVerticesSse, everyVariantMatchesTheScalarReference)
{
    // 37 is 4 * 9 + 1, so handling vertices in groups of four would leave one over.
    constexpr std::int32_t kCount = 37;
    const SkinFixture fx(kCount, 7);
    for (std::uint32_t variant = 0; variant < 32; ++variant) {
        // The variant number is a bit set. Variant 22 (10110 in binary) turns on tangents and
        // bounds, leaves normals and swap off, and picks the single-influence form. The
        // multi-influence form is passed as 2, since 1 is the value that selects the single one.
        const std::uint8_t normals = variant & 1, tangents = (variant >> 1) & 1, bounds = (variant >> 2) & 1,
                           swap = (variant >> 3) & 1, single = (variant & 16) != 0 ? 1 : 2;
        SCOPED_TRACE(variant);
        const SkinStreamLayout in = SkinInLayout(4), out = SkinOutLayout();
        std::vector<std::uint8_t> a(kCount * kOutStride, 0xAB), b(kCount * kOutStride, 0xAB);
        // The box starts inside out, so the first vertex sets both ends. In variants without
        // bounds both boxes must keep these values.
        float boxA[8] = {1e30f, 1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f, -1e30f};
        float boxB[8];
        std::memcpy(boxB, boxA, sizeof boxA);
        SkinVerticesSse(normals, tangents, bounds, swap, fx.palette.data(), single, fx.input.data(), &in, a.data(),
                        &out, kCount, boxA);
        SkinVerticesReference(normals, tangents, bounds, swap, fx.palette.data(), single, fx.input.data(), &in,
                              b.data(), &out, kCount, boxB);
        EXPECT_EQ(0, std::memcmp(boxA, boxB, sizeof boxA));
        for (std::int32_t v = 0; v < kCount; ++v) {
            const std::size_t base = static_cast<std::size_t>(v) * kOutStride;
            EXPECT_EQ(0, std::memcmp(a.data() + base, b.data() + base, 16)) << "position and colour of " << v;
            for (std::size_t off = 16; off < kOutStride; off += 4) {
                // An attribute that the variant leaves off still holds 0xABABABAB in both buffers.
                // That is a finite float, so the difference is 0 and no special case is needed.
                const float fa = SkinFloatAt(a, base + off), fb = SkinFloatAt(b, base + off);
                // The absolute 1e-6 covers results near zero, where the relative part shrinks to
                // almost nothing.
                EXPECT_LE(std::fabs(fa - fb), std::fabs(fb) * std::numeric_limits<float>::epsilon() + 1e-6f)
                    << "vertex " << v << " offset " << off;
            }
        }
    }
}

TEST(SkinVerticesSse, aCountOfZeroOrLessWritesNothing)
{
    const SkinFixture fx(2, 1);
    const SkinStreamLayout in = SkinInLayout(2), out = SkinOutLayout();
    for (std::int32_t count : {0, -1, -100}) {
        std::vector<std::uint8_t> o(2 * kOutStride, 0x5A);
        float box[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        SkinVerticesSse(1, 1, 1, 1, fx.palette.data(), 2, fx.input.data(), &in, o.data(), &out, count, box);
        EXPECT_EQ(std::vector<std::uint8_t>(2 * kOutStride, 0x5A), o);
        EXPECT_EQ(4.0f, box[3]);
        EXPECT_EQ(8.0f, box[7]);
    }
}

TEST(SkinVerticesSse, influenceFormsAgreeWhereTheyShould)
{
    const SkinFixture fx(5, 3);
    const SkinStreamLayout out = SkinOutLayout();
    std::vector<std::uint8_t> single(5 * kOutStride), multi0(5 * kOutStride), multi1(5 * kOutStride),
        two(5 * kOutStride);
    const SkinStreamLayout in1 = SkinInLayout(1), in0 = SkinInLayout(0), in4 = SkinInLayout(4);
    // A byte of 1 uses the first weight and index alone, although this layout announces four
    // influences. The null box is fine here because bounds are off.
    SkinVerticesSse(1, 0, 0, 0, fx.palette.data(), 1, fx.input.data(), &in4, single.data(), &out, 5, nullptr);
    // With the byte at 0 the layout's count decides, and a count of 0 must behave like a count of
    // 1.
    SkinVerticesSse(1, 0, 0, 0, fx.palette.data(), 0, fx.input.data(), &in0, multi0.data(), &out, 5, nullptr);
    SkinVerticesSse(1, 0, 0, 0, fx.palette.data(), 0, fx.input.data(), &in1, multi1.data(), &out, 5, nullptr);
    // A single-influence byte of 2 is the multi-influence form: all four influences count.
    SkinVerticesSse(1, 0, 0, 0, fx.palette.data(), 2, fx.input.data(), &in4, two.data(), &out, 5, nullptr);
    EXPECT_EQ(single, multi0);
    EXPECT_EQ(single, multi1);
    EXPECT_NE(single, two);
}

// The translation sits in elements 12 to 14, the last row of a matrix stored row by row and
// applied to row vectors.
SkinMatrix SkinIdentityTranslated(float tx, float ty, float tz)
{
    SkinMatrix m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = tx;
    m.m[13] = ty;
    m.m[14] = tz;
    return m;
}

// A tight vertex: position, then the normal directly behind it at offset 12.
struct SkinTightVertex {
    float p[3];
    float n[3];
    // The weight lies at offset 24 and the index bytes at 28. The layouts below write these
    // numbers out, so they must change together with this struct.
    float w;
    std::uint8_t idx[4];
};

TEST(SkinVerticesSse, halfWeightHalvesPositionTranslationAndNormal)
{
    const SkinMatrix palette[1] = {SkinIdentityTranslated(10, 20, 30)};
    const SkinTightVertex v{{2, 4, 6}, {0, 0, 2}, 0.5f, {0, 0, 0, 0}};
    const SkinStreamLayout in{24, 28, 12, 0, 0, 1, sizeof(SkinTightVertex)};
    const SkinStreamLayout out{0, 0, 12, 0, 0, 0, 24};
    float o[6] = {};
    SkinVerticesSse(1, 0, 0, 0, palette, 1, &v, &in, o, &out, 1, nullptr);
    // The weight scales the translation too: 0.5 * (2 + 10) = 6, and likewise 12 and 18. The
    // normal ignores the translation and is not brought back to unit length, so its z is 0.5 * 2 =
    // 1.
    EXPECT_EQ(6.0f, o[0]);
    EXPECT_EQ(12.0f, o[1]);
    EXPECT_EQ(18.0f, o[2]);
    EXPECT_EQ(1.0f, o[5]);
}

TEST(SkinVerticesSse, swappingGrowsBoundsInUnswappedCoordinates)
{
    const SkinMatrix palette[1] = {SkinIdentityTranslated(0, 0, 0)};
    const SkinTightVertex v{{1, 2, 3}, {0, 0, 0}, 1.0f, {0, 0, 0, 0}};
    const SkinStreamLayout in{24, 28, 12, 0, 0, 1, sizeof(SkinTightVertex)};
    const SkinStreamLayout out{0, 0, 12, 0, 0, 0, 12};
    float o[3] = {};
    float box[8] = {9, 9, 9, 9, -9, -9, -9, -9};
    SkinVerticesSse(0, 0, 1, 1, palette, 1, &v, &in, o, &out, 1, box);
    // Swapping exchanges y and z in the written vertex, 1, 2, 3 becoming 1, 3, 2, while the box
    // below still grows by 1, 2, 3.
    EXPECT_EQ((std::vector<float>{1, 3, 2}), std::vector<float>(o, o + 3));
    EXPECT_EQ(1.0f, box[0]);
    EXPECT_EQ(2.0f, box[1]);
    EXPECT_EQ(3.0f, box[2]);
    EXPECT_EQ(1.0f, box[4]);
    EXPECT_EQ(2.0f, box[5]);
    EXPECT_EQ(3.0f, box[6]);
}

// Only the three position floats are written: a position-only output ends exactly at the
// buffer's end, and whatever sits at offset 12 (a normal, a colour) keeps its value.
TEST(SkinVerticesSse, writesExactlyThreePositionFloats)
{
    const SkinMatrix palette[1] = {SkinIdentityTranslated(1, 1, 1)};
    const SkinTightVertex v[2] = {{{1, 2, 3}, {0, 0, 0}, 1.0f, {0, 0, 0, 0}}, {{4, 5, 6}, {0, 0, 0}, 1.0f, {0, 0, 0, 0}}};
    const SkinStreamLayout in{24, 28, 12, 0, 0, 1, sizeof(SkinTightVertex)};
    const SkinStreamLayout tight{0, 0, 12, 0, 0, 0, 12};
    std::vector<float> o(7, -7.0f); // six floats of output and one guard word behind them
    SkinVerticesSse(0, 0, 0, 0, palette, 1, v, &in, o.data(), &tight, 2, nullptr);
    // Each coordinate moves by 1. A four-float store for the second vertex would overwrite the -7
    // at the end.
    EXPECT_EQ((std::vector<float>{2, 3, 4, 5, 6, 7, -7}), o);

    // With a stride of 16 the colours are words 3 and 7, exactly where a fourth float would land.
    const SkinStreamLayout withColour{0, 0, 12, 0, 0, 0, 16};
    std::uint32_t colours[8] = {0, 0, 0, 0xFF00FF00u, 0, 0, 0, 0x12345678u};
    SkinVerticesSse(0, 0, 0, 0, palette, 1, v, &in, colours, &withColour, 2, nullptr);
    EXPECT_EQ(0xFF00FF00u, colours[3]);
    EXPECT_EQ(0x12345678u, colours[7]);
}

TEST(SkinVerticesSse, nanLanesNeverReplaceBounds)
{
    // Bone 1 carries a NaN in its x translation only, so the first vertex's x lane is NaN.
    const SkinMatrix palette[2] = {SkinIdentityTranslated(0, 0, 0),
                                   SkinIdentityTranslated(std::numeric_limits<float>::quiet_NaN(), 0, 0)};
    const SkinTightVertex v[2] = {{{-5, 7, 9}, {0, 0, 0}, 1.0f, {1, 0, 0, 0}},
                                  {{-1, 2, -3}, {0, 0, 0}, 1.0f, {0, 0, 0, 0}}};
    const SkinStreamLayout in{24, 28, 12, 0, 0, 1, sizeof(SkinTightVertex)};
    const SkinStreamLayout out{0, 0, 12, 0, 0, 0, 12};
    float o[6];
    float box[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    SkinVerticesSse(0, 0, 1, 0, palette, 1, v, &in, o, &out, 2, box);
    // The first vertex gives (NaN, 7, 9) and the second (-1, 2, -3). Starting from zeros, the x
    // minimum becomes -1 from the second vertex alone, and the x maximum stays 0. The last lane is
    // the position's w of 1, so its maximum is 1.
    EXPECT_EQ((std::vector<float>{-1, 0, -3, 0, 0, 7, 9, 1}), std::vector<float>(box, box + 8));
    float ref[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    SkinVerticesReference(0, 0, 1, 0, palette, 1, v, &in, o, &out, 2, ref);
    EXPECT_EQ(0, std::memcmp(box, ref, sizeof box));
}

} // namespace
