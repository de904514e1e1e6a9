/*
 * Turns a vertex flag word into byte offsets and a stride, and converts vertices between two such
 * layouts. BuildVertexFormat packs the attributes in a fixed order without padding.
 * ConvertVertices copies everything as one block when the layouts are identical and no swap is
 * asked for, and otherwise goes vertex by vertex through the attributes both sides have.
 * Attributes only the destination has are not written, so their bytes keep whatever the caller's
 * memory held.
 */
#include "engine/client/render/core/vertex/VertexFormat.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace vertexflags;

// With no position bits set, the short-position flag decides between 4 bytes and none. Any
// position kind other than the transformed one counts as 12 here.
std::uint32_t VertexFormat::PositionBytes() const
{
    const std::uint32_t position = flags & kPositionMask;
    if (position == kPositionTransformed) return 16;
    if (position == 0) return (flags & kShortPosition) != 0 ? 4 : 0;
    return 12;
}

// The order of these steps is the memory layout, so moving one shifts every later offset. For
// 0x152 the normal lands at 12, the diffuse colour at 24 and the texture coordinates at 28, giving
// the stride of 36 that NormalColourVertex asserts.
VertexFormat BuildVertexFormat(std::uint32_t flags)
{
    VertexFormat f;
    f.flags = flags;
    std::uint32_t offset = f.PositionBytes();
    if (flags & kNormal) f.normalOffset = offset, offset += 12;
    if (flags & kPointSize) f.pointSizeOffset = offset, offset += 4;
    if (flags & kDiffuse) f.diffuseOffset = offset, offset += 4;
    if (flags & kSpecular) f.specularOffset = offset, offset += 4;
    f.texCoordCount = std::min<std::uint32_t>((flags & kTexCountMask) >> 8, 8);
    for (std::uint32_t i = 0; i < f.texCoordCount; ++i)
        f.texCoordOffset[i] = offset, offset += 8;
    if (flags & kTangent) f.tangentOffset = offset, offset += 12;
    if (flags & kBinormal) f.binormalOffset = offset, offset += 12;
    if (flags & kBlendMask) {
        const std::uint32_t count = (flags >> 16) & 0x7;
        // A count field of 0 or above 4 is taken as four weights.
        f.blendWeightCount = count == 0 || count > 4 ? 4 : count;
        f.blendIndicesOffset = offset, offset += 4;
        f.blendWeightsOffset = offset;
        // Packed weights take four bytes whatever the count, unpacked ones a float each: two
        // weights need 4 bytes packed and 8 unpacked.
        offset += (flags & kPackedWeights) ? 4 : 4 * f.blendWeightCount;
    }
    f.stride = offset;
    // True only when the word has position bits and nothing beyond the listed attributes, so
    // tangents, binormals or blend data turn it off.
    f.useFlagWord = (flags & ~(kPositionMask | kNormal | kPointSize | kDiffuse | kSpecular | kTexCountMask)) == 0 &&
                    (flags & kPositionMask) != 0;
    return f;
}

// Leaves out useFlagWord, which BuildVertexFormat derives from the flags compared here.
bool SameLayout(const VertexFormat& a, const VertexFormat& b)
{
    return a.flags == b.flags && a.stride == b.stride && a.texCoordCount == b.texCoordCount &&
           a.blendWeightCount == b.blendWeightCount && a.positionOffset == b.positionOffset &&
           a.normalOffset == b.normalOffset && a.pointSizeOffset == b.pointSizeOffset &&
           a.diffuseOffset == b.diffuseOffset && a.specularOffset == b.specularOffset &&
           std::equal(std::begin(a.texCoordOffset), std::end(a.texCoordOffset), std::begin(b.texCoordOffset)) &&
           a.tangentOffset == b.tangentOffset && a.binormalOffset == b.binormalOffset &&
           a.blendIndicesOffset == b.blendIndicesOffset && a.blendWeightsOffset == b.blendWeightsOffset;
}

namespace vertexconvert_detail {

// Goes through a local array because the byte offsets need not be aligned for floats. The swap
// exchanges y and z, so (1, 2, 3) becomes (1, 3, 2).
void CopyVector(const std::uint8_t* s, std::uint8_t* d, bool swap)
{
    float v[3];
    std::memcpy(v, s, sizeof(v));
    if (swap) std::swap(v[1], v[2]);
    std::memcpy(d, v, sizeof(v));
}

} // namespace vertexconvert_detail

// Both blocks must hold count vertices of their own stride and must not overlap, since the copies
// use memcpy. The swap applies to positions, normals, tangents and binormals alike, keeping the
// frame consistent with the position.
void ConvertVertices(const void* source, const VertexFormat& sf, void* destination, const VertexFormat& df,
                     std::uint32_t count, bool swap)
{
    using vertexconvert_detail::CopyVector;
    // Equal flags do not make equal layouts: a processor array's layout may pad its vertices or
    // give unpacked bone indices fewer bytes than the flag word's layout, so only an identical
    // layout is copied as one block.
    if (!swap && SameLayout(sf, df)) {
        std::memcpy(destination, source, static_cast<std::size_t>(count) * sf.stride);
        return;
    }
    const auto* s = static_cast<const std::uint8_t*>(source);
    auto* d = static_cast<std::uint8_t*>(destination);
    const std::uint32_t texSets = std::min(sf.texCoordCount, df.texCoordCount);
    // Only two 12-byte positions can be swapped. Any other pairing copies the smaller byte count
    // raw from the start of the vertex.
    const bool positions = sf.PositionBytes() == 12 && df.PositionBytes() == 12;
    for (std::uint32_t v = 0; v < count; ++v, s += sf.stride, d += df.stride) {
        if (positions)
            CopyVector(s + sf.positionOffset, d + df.positionOffset, swap);
        else
            std::memcpy(d, s, std::min(sf.PositionBytes(), df.PositionBytes()));
        if (sf.Has(kNormal) && df.Has(kNormal)) CopyVector(s + sf.normalOffset, d + df.normalOffset, swap);
        if (sf.Has(kTangent) && df.Has(kTangent)) CopyVector(s + sf.tangentOffset, d + df.tangentOffset, swap);
        if (sf.Has(kBinormal) && df.Has(kBinormal)) CopyVector(s + sf.binormalOffset, d + df.binormalOffset, swap);
        if (sf.Has(kPointSize) && df.Has(kPointSize)) std::memcpy(d + df.pointSizeOffset, s + sf.pointSizeOffset, 4);
        if (sf.Has(kDiffuse) && df.Has(kDiffuse)) std::memcpy(d + df.diffuseOffset, s + sf.diffuseOffset, 4);
        if (sf.Has(kSpecular) && df.Has(kSpecular)) std::memcpy(d + df.specularOffset, s + sf.specularOffset, 4);
        for (std::uint32_t t = 0; t < texSets; ++t)
            std::memcpy(d + df.texCoordOffset[t], s + sf.texCoordOffset[t], 8);
        // Blend data has to stay the last attribute handled: this continue skips the rest of the
        // loop body.
        if (!sf.HasBlend() || !df.HasBlend()) continue;
        const std::uint32_t n = std::min(sf.blendWeightCount, df.blendWeightCount);
        const bool dPacked = df.Has(kPackedWeights);
        const bool sPacked = sf.Has(kPackedWeights);
        if (dPacked) {
            // Only n entries are copied below, so clearing all four first keeps leftover bytes
            // from acting as bones or weights in the unused slots.
            std::memset(d + df.blendIndicesOffset, 0, 4);
            std::memset(d + df.blendWeightsOffset, 0, 4);
        }
        std::memcpy(d + df.blendIndicesOffset, s + sf.blendIndicesOffset, n);
        std::uint8_t* dw = d + df.blendWeightsOffset;
        const std::uint8_t* sw = s + sf.blendWeightsOffset;
        if (sPacked && dPacked) {
            std::memcpy(dw, sw, n);
        } else if (!sPacked && dPacked) {
            std::uint32_t sum = 0;
            int lastNonZero = -1;
            for (std::uint32_t i = 0; i < n; ++i) {
                float w;
                std::memcpy(&w, sw + 4 * i, 4);
                // Clamping comes before the cast because converting a float outside the byte's
                // range is undefined.
                const float scaled = std::clamp(w * 255.0f, 0.0f, 255.0f);
                dw[i] = static_cast<std::uint8_t>(scaled);
                sum += dw[i];
                if (dw[i] != 0) lastNonZero = static_cast<int>(i);
            }
            // Truncation loses up to one step per weight; the last weight takes the rest so
            // that the packed weights still add up to one.
            if (sum != 255 && lastNonZero >= 0 && sum < 255) dw[lastNonZero] += static_cast<std::uint8_t>(255 - sum);
        } else if (sPacked && !dPacked) {
            // Runs to the destination's count rather than n, so that all its floats are written.
            // Reading past the source's count stays within the four bytes packed weights occupy.
            for (std::uint32_t i = 0; i < 4 && i < df.blendWeightCount; ++i) {
                const float w = static_cast<float>(sw[i]) / 255.0f;
                std::memcpy(dw + 4 * i, &w, 4);
            }
        } else {
            std::memcpy(dw, sw, static_cast<std::size_t>(n) * 4);
        }
    }
}
