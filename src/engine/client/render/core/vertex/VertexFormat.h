// VertexFormat: the layout of one vertex, derived from its 32-bit flag word, and
// ConvertVertices, which copies vertices between two layouts.
//
// The position always comes first; the other parts follow in a fixed order (normal, point
// size, diffuse, specular, texture-coordinate sets, tangent, binormal, blend indices, blend
// weights) and only when their flag bit is set. Two formats built from the same flag word
// have the same offsets, so a copy between them is one block copy. This is the small builder
// the buffers need; the full vertex-format unit replaces BuildVertexFormat's body without
// changing the record.
#pragma once

#include <cstdint>

#include "engine/client/geometry/VertexWord.h"

namespace vertexflags {
using namespace vertexword;
inline constexpr std::uint32_t kPosition = 0x2;
inline constexpr std::uint32_t kPositionTransformed = 0x4;
inline constexpr std::uint32_t kTexCountMask = kTexturePairMask;
inline constexpr std::uint32_t kBlendMask = kWeightCountMask;
inline constexpr std::uint32_t kShortPosition = kCompactPosition;
} // namespace vertexflags

struct VertexFormat {
    std::uint32_t flags = 0;
    std::uint32_t stride = 0;
    std::uint32_t texCoordCount = 0;
    std::uint32_t blendWeightCount = 0;
    std::uint32_t positionOffset = 0;
    std::uint32_t normalOffset = 0;
    std::uint32_t pointSizeOffset = 0;
    std::uint32_t diffuseOffset = 0;
    std::uint32_t specularOffset = 0;
    std::uint32_t texCoordOffset[8] = {};
    std::uint32_t tangentOffset = 0;
    std::uint32_t binormalOffset = 0;
    std::uint32_t blendIndicesOffset = 0;
    std::uint32_t blendWeightsOffset = 0;
    // Set when the flag word is usable directly as a fixed-function vertex format.
    bool useFlagWord = false;

    bool Has(std::uint32_t bit) const { return (flags & bit) != 0; }
    bool HasBlend() const { return (flags & vertexflags::kBlendMask) != 0; }
    std::uint32_t PositionBytes() const;
};

// The format of a flag word. Blend data: the low three bits of the blend description give
// the weight count (1-4; 0 means 4).
VertexFormat BuildVertexFormat(std::uint32_t flags);

// Same flags, stride and offsets: vertices of one are vertices of the other byte for byte.
bool SameLayout(const VertexFormat& a, const VertexFormat& b);

// Copies count vertices from one format into another (see VertexFormat's header); swap
// exchanges y and z of positions, normals, tangents and binormals.
void ConvertVertices(const void* source, const VertexFormat& sourceFormat, void* destination,
                     const VertexFormat& destinationFormat, std::uint32_t count, bool swap);
