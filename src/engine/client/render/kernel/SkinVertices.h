// SkinVerticesSse: deforms a run of vertices by a per-vertex blend of palette matrices, on
// the processor, with four-lane single-precision arithmetic.
//
// Each vertex is transformed by B = w0·P[i0] (+ w_k·P[i_k] for the further influences of the
// multi-influence form), its position written to offset 0 of the output vertex and, on
// request, its normal, tangent and binormal to their output offsets. Bounds grow by every
// transformed position before the optional y/z exchange. The four flags and the influence
// form are resolved once per call: each of the 32 combinations is its own loop.
//
// Exactly three position floats are written per output vertex, so a vertex that holds only a
// position (or a colour or texture coordinate right behind it) is never written past.
// SkinVerticesReference is the plain scalar evaluation in the same order; positions and
// bounds agree bit for bit, directions within one unit in the last place.
//
// Callers guarantee: the palette is 16-byte aligned and every bone index names an entry;
// input and output runs do not overlap. No allocation, no global state: any thread.
#pragma once

#include <cstdint>

// Offsets are byte offsets from the start of a vertex; the position is always at offset 0.
struct SkinStreamLayout {
    std::int32_t weightsOffset = 0;
    std::int32_t indicesOffset = 0;
    std::int32_t normalOffset = 0;
    std::int32_t tangentOffset = 0;
    std::int32_t binormalOffset = 0;
    std::uint32_t influenceCount = 0;
    std::int32_t stride = 0;
};
static_assert(sizeof(SkinStreamLayout) == 28, "seven 32-bit fields");

// One palette entry: a 4x4 matrix in row-vector convention (R0..R2 axes, R3 translation).
struct alignas(16) SkinMatrix {
    float m[16];
};
static_assert(sizeof(SkinMatrix) == 64, "64 bytes per palette entry");

// bounds: {min x, y, z, w, max x, y, z, w}, read and written only when accumulateBounds is set.
// singleInfluence == 1 selects the single-influence form; any other value the multi form.
// A count of 0 or less does nothing.
void SkinVerticesSse(std::uint8_t transformNormals, std::uint8_t transformTangentFrame, std::uint8_t accumulateBounds,
                     std::uint8_t swapYZ, const SkinMatrix* palette, std::uint8_t singleInfluence, const void* input,
                     const SkinStreamLayout* inputLayout, void* output, const SkinStreamLayout* outputLayout,
                     std::int32_t count, float* bounds);

void SkinVerticesReference(std::uint8_t transformNormals, std::uint8_t transformTangentFrame,
                           std::uint8_t accumulateBounds, std::uint8_t swapYZ, const SkinMatrix* palette,
                           std::uint8_t singleInfluence, const void* input, const SkinStreamLayout* inputLayout,
                           void* output, const SkinStreamLayout* outputLayout, std::int32_t count, float* bounds);
