// The bits of the 32-bit vertex format word, shared by the processor-side vertex arrays and
// the render device's vertex formats.
#pragma once

#include <cstdint>

namespace vertexword {
inline constexpr std::uint32_t kPositionMask = 0x0E;
inline constexpr std::uint32_t kNormal = 0x10;
inline constexpr std::uint32_t kPointSize = 0x20;
inline constexpr std::uint32_t kDiffuse = 0x40;
inline constexpr std::uint32_t kSpecular = 0x80;
inline constexpr std::uint32_t kTexturePairMask = 0x0F00;
inline constexpr std::uint32_t kPackedWeights = 0x8000;
inline constexpr std::uint32_t kWeightCountMask = 0x00FF0000;
inline constexpr std::uint32_t kPadded = 0x01000000;
inline constexpr std::uint32_t kTangent = 0x10000000;
inline constexpr std::uint32_t kBinormal = 0x20000000;
inline constexpr std::uint32_t kCompactPosition = 0x40000000;
} // namespace vertexword
