/*
 * Skins a vertex stream on the CPU: for each vertex it blends palette matrices by weight, then
 * transforms the position and, on request, the normal, tangent and binormal. SkinVerticesSse turns
 * its flags into an index into 32 precompiled loops, so the flags cost no branches per vertex,
 * while SkinVerticesReference does the same work in scalar code. The position sits at offset 0 of
 * a vertex on both sides; the other attributes are found through the stream layouts. When bounds
 * are requested, the caller's eight floats, four minima and then four maxima, are widened in place
 * and so must be initialised beforehand.
 */
#include "engine/client/render/kernel/SkinVertices.h"

#include <array>
#include <cstring>
#include <utility>

#include <xmmintrin.h>
#include <emmintrin.h>

namespace {

// Attributes lie at arbitrary byte offsets; memcpy avoids the alignment and aliasing rules that a
// cast to float* would break.
inline float SkinLoadFloat(const std::uint8_t* p)
{
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

// The blended matrix, kept in registers for the whole vertex.
struct SkinRows {
    __m128 r0, r1, r2, r3;
};

// _mm_load_ps faults on addresses that are not 16-byte aligned, so the palette has to be aligned.
inline SkinRows SkinScaledEntry(const SkinMatrix& m, __m128 w)
{
    return {_mm_mul_ps(w, _mm_load_ps(m.m + 0)), _mm_mul_ps(w, _mm_load_ps(m.m + 4)),
            _mm_mul_ps(w, _mm_load_ps(m.m + 8)), _mm_mul_ps(w, _mm_load_ps(m.m + 12))};
}

// Weights are used as they come, without normalising. Two influences with x translations 4 and 8
// and weights 0.75 and 0.25 give 3 + 2 = 5. Single still multiplies by the first weight, so a
// weight other than 1 scales the result.
template <bool Single>
inline SkinRows SkinBlend(const SkinMatrix* palette, const std::uint8_t* vertex, const SkinStreamLayout& in)
{
    const std::uint8_t* weights = vertex + in.weightsOffset;
    const std::uint8_t* indices = vertex + in.indicesOffset;
    SkinRows b = SkinScaledEntry(palette[indices[0]], _mm_set1_ps(SkinLoadFloat(weights)));
    if constexpr (!Single) {
        // Influence 0 is already in b, so a count of 0 or 1 leaves just that one. Weights are
        // four-byte floats, while indices are single bytes and reach palette entries 0 to 255.
        for (std::uint32_t k = 1; k < in.influenceCount; ++k) {
            const SkinRows t = SkinScaledEntry(palette[indices[k]], _mm_set1_ps(SkinLoadFloat(weights + 4 * k)));
            b.r0 = _mm_add_ps(t.r0, b.r0);
            b.r1 = _mm_add_ps(t.r1, b.r1);
            b.r2 = _mm_add_ps(t.r2, b.r2);
            b.r3 = _mm_add_ps(t.r3, b.r3);
        }
    }
    return b;
}

// Leaves out r3, so translation does not move a direction. The result is not renormalised; its
// length follows the scale in the blended matrix.
inline __m128 SkinDirection(const SkinRows& b, const std::uint8_t* p)
{
    const __m128 x = _mm_set1_ps(SkinLoadFloat(p));
    const __m128 y = _mm_set1_ps(SkinLoadFloat(p + 4));
    const __m128 z = _mm_set1_ps(SkinLoadFloat(p + 8));
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, b.r0), _mm_mul_ps(y, b.r1)), _mm_mul_ps(z, b.r2));
}

// Writes lanes x, y, z (exchanged y/z when swapping) and nothing else.
template <bool Swap>
inline void SkinStore3(std::uint8_t* p, __m128 v)
{
    // _MM_SHUFFLE lists lanes from high to low, so this picks lanes 0, 2, 1, 3: (1, 2, 3) becomes
    // (1, 3, 2).
    if constexpr (Swap) v = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 2, 0));
    // Eight bytes for the first two lanes, then four for the third, which movehl brings down to
    // lane 0. A full 16-byte store would overwrite whatever follows the attribute.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v));
    const float z = _mm_cvtss_f32(_mm_movehl_ps(v, v));
    std::memcpy(p + 8, &z, sizeof z);
}

// The position is stored before the normal and tangent frame are read, so an output that overlaps
// the input must not place it over attributes still to be read. Attributes whose flag is off are
// not written at all.
template <bool Normals, bool Tangents, bool Bounds, bool Swap, bool Single>
void SkinLoop(const SkinMatrix* palette, const std::uint8_t* in, const SkinStreamLayout& inLayout, std::uint8_t* out,
              const SkinStreamLayout& outLayout, std::int32_t count, float* bounds)
{
    __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
    // bounds is touched only in the Bounds variants, so it may be null in the others. The
    // unaligned loads accept a plain float array.
    if constexpr (Bounds) {
        lo = _mm_loadu_ps(bounds);
        hi = _mm_loadu_ps(bounds + 4);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const SkinRows b = SkinBlend<Single>(palette, in, inLayout);
        const __m128 x = _mm_set1_ps(SkinLoadFloat(in));
        const __m128 y = _mm_set1_ps(SkinLoadFloat(in + 4));
        const __m128 z = _mm_set1_ps(SkinLoadFloat(in + 8));
        // Row-vector convention: the input's w counts as 1, so r3 is added unscaled. The terms are
        // added in the same order as in the reference, since float sums depend on it.
        const __m128 q =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, b.r0), _mm_mul_ps(y, b.r1)), _mm_mul_ps(z, b.r2)), b.r3);
        if constexpr (Bounds) {
            // minps/maxps answer their second operand when a lane is NaN, so a NaN never
            // replaces a bound.
            lo = _mm_min_ps(q, lo);
            hi = _mm_max_ps(q, hi);
        }
        // The y/z exchange happens only on the way out, so the bounds stay in unswapped axes even
        // when the stored position is swapped.
        SkinStore3<Swap>(out, q);
        if constexpr (Normals) SkinStore3<Swap>(out + outLayout.normalOffset, SkinDirection(b, in + inLayout.normalOffset));
        if constexpr (Tangents) {
            SkinStore3<Swap>(out + outLayout.tangentOffset, SkinDirection(b, in + inLayout.tangentOffset));
            SkinStore3<Swap>(out + outLayout.binormalOffset, SkinDirection(b, in + inLayout.binormalOffset));
        }
        in += inLayout.stride;
        out += outLayout.stride;
    }
    if constexpr (Bounds) {
        _mm_storeu_ps(bounds, lo);
        _mm_storeu_ps(bounds + 4, hi);
    }
}

using SkinLoopFn = void (*)(const SkinMatrix*, const std::uint8_t*, const SkinStreamLayout&, std::uint8_t*,
                            const SkinStreamLayout&, std::int32_t, float*);

// Bit order is normals 1, tangents 2, bounds 4, swap 8, single 16, and must match the index built
// in SkinVerticesSse; a mismatch would compile and silently run the wrong loop.
template <std::size_t... I>
constexpr std::array<SkinLoopFn, sizeof...(I)> MakeSkinLoops(std::index_sequence<I...>)
{
    return {&SkinLoop<(I & 1) != 0, (I & 2) != 0, (I & 4) != 0, (I & 8) != 0, (I & 16) != 0>...};
}
constexpr std::array<SkinLoopFn, 32> kSkinLoops = MakeSkinLoops(std::make_index_sequence<32>{});

// ---- scalar reference ------------------------------------------------------------------------

struct SkinScalarRows {
    float r[4][4];
};

SkinScalarRows SkinScalarBlend(const SkinMatrix* palette, const std::uint8_t* vertex, const SkinStreamLayout& in,
                               bool single)
{
    SkinScalarRows b{};
    const std::uint8_t* weights = vertex + in.weightsOffset;
    const std::uint8_t* indices = vertex + in.indicesOffset;
    // A count of 0 still uses the first influence, as SkinBlend does.
    const std::uint32_t n = single || in.influenceCount == 0 ? 1 : in.influenceCount;
    for (std::uint32_t k = 0; k < n; ++k) {
        const float w = SkinLoadFloat(weights + 4 * k);
        const SkinMatrix& m = palette[indices[k]];
        // The first influence is assigned rather than added to the zeroed matrix, because adding
        // +0 would turn a -0 product into +0, which the SSE path does not do.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) b.r[r][c] = k == 0 ? w * m.m[4 * r + c] : w * m.m[4 * r + c] + b.r[r][c];
    }
    return b;
}

void SkinScalarStore(std::uint8_t* p, const float* v, bool swap)
{
    const float out[3] = {v[0], swap ? v[2] : v[1], swap ? v[1] : v[2]};
    std::memcpy(p, out, sizeof out);
}

// All three inputs are loaded before the store, so in and out may be the same address.
void SkinScalarDirection(const SkinScalarRows& b, const std::uint8_t* in, std::uint8_t* out, bool swap)
{
    const float x = SkinLoadFloat(in), y = SkinLoadFloat(in + 4), z = SkinLoadFloat(in + 8);
    float d[3];
    for (int c = 0; c < 3; ++c) d[c] = x * b.r[0][c] + y * b.r[1][c] + z * b.r[2][c];
    SkinScalarStore(out, d, swap);
}

} // namespace

void SkinVerticesSse(std::uint8_t transformNormals, std::uint8_t transformTangentFrame, std::uint8_t accumulateBounds,
                     std::uint8_t swapYZ, const SkinMatrix* palette, std::uint8_t singleInfluence, const void* input,
                     const SkinStreamLayout* inputLayout, void* output, const SkinStreamLayout* outputLayout,
                     std::int32_t count, float* bounds)
{
    // Returns before the layout pointers are dereferenced, so they may be null when there is
    // nothing to skin.
    if (count <= 0) return;
    // Normals, swap and single influence together give 1 + 8 + 16 = 25. singleInfluence counts
    // only when it is exactly 1, whereas the other flags accept any nonzero value.
    const std::size_t variant = (transformNormals != 0 ? 1u : 0u) | (transformTangentFrame != 0 ? 2u : 0u) |
                                (accumulateBounds != 0 ? 4u : 0u) | (swapYZ != 0 ? 8u : 0u) |
                                (singleInfluence == 1 ? 16u : 0u);
    kSkinLoops[variant](palette, static_cast<const std::uint8_t*>(input), *inputLayout,
                        static_cast<std::uint8_t*>(output), *outputLayout, count, bounds);
}

// Takes the same arguments as SkinVerticesSse, so the two can be run on the same input and
// compared. A count of zero or less skips the loop.
void SkinVerticesReference(std::uint8_t transformNormals, std::uint8_t transformTangentFrame,
                           std::uint8_t accumulateBounds, std::uint8_t swapYZ, const SkinMatrix* palette,
                           std::uint8_t singleInfluence, const void* input, const SkinStreamLayout* inputLayout,
                           void* output, const SkinStreamLayout* outputLayout, std::int32_t count, float* bounds)
{
    const auto* in = static_cast<const std::uint8_t*>(input);
    auto* out = static_cast<std::uint8_t*>(output);
    for (std::int32_t i = 0; i < count; ++i) {
        const SkinScalarRows b = SkinScalarBlend(palette, in, *inputLayout, singleInfluence == 1);
        const float x = SkinLoadFloat(in), y = SkinLoadFloat(in + 4), z = SkinLoadFloat(in + 8);
        float q[4];
        for (int c = 0; c < 4; ++c) q[c] = x * b.r[0][c] + y * b.r[1][c] + z * b.r[2][c] + b.r[3][c];
        if (accumulateBounds != 0)
            for (int c = 0; c < 4; ++c) {
                // Comparisons with NaN are false, so a NaN leaves the bound alone, and so does a
                // tie, matching the operand order of the SSE minimum and maximum. The fourth lane
                // is tracked too.
                if (q[c] < bounds[c]) bounds[c] = q[c];
                if (bounds[4 + c] < q[c]) bounds[4 + c] = q[c];
            }
        SkinScalarStore(out, q, swapYZ != 0);
        if (transformNormals != 0)
            SkinScalarDirection(b, in + inputLayout->normalOffset, out + outputLayout->normalOffset, swapYZ != 0);
        if (transformTangentFrame != 0) {
            SkinScalarDirection(b, in + inputLayout->tangentOffset, out + outputLayout->tangentOffset, swapYZ != 0);
            SkinScalarDirection(b, in + inputLayout->binormalOffset, out + outputLayout->binormalOffset, swapYZ != 0);
        }
        in += inputLayout->stride;
        out += outputLayout->stride;
    }
}
