// The fixed-function vertex of format 0x152 (position, normal, diffuse colour, one texture
// coordinate pair) that the particle and streak strips are written in.
#pragma once

#include <algorithm>
#include <cstdint>

struct NormalColourVertex {
    static constexpr std::uint32_t kFormat = 0x152;
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(NormalColourVertex) == 36, "the 0x152 vertex");

// The same vertex for the graphics cores other than the built-in one, which take a tangent and
// a binormal with it (format 0x30000152); strips that have no frame of their own carry fixed
// ones.
struct NormalColourFrameVertex {
    static constexpr std::uint32_t kFormat = 0x30000152;
    NormalColourVertex base;
    float tangent[3];
    float binormal[3];
};
static_assert(sizeof(NormalColourFrameVertex) == 60, "the 0x30000152 vertex");

inline NormalColourFrameVertex WithFixedFrame(const NormalColourVertex& v)
{
    return {v, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}};
}

// D3DCOLOR (A, R, G, B from the high byte), each channel clamped to [0, 1] and truncated as
// the render device packs it. A channel that is not a number (a description's colour keys come
// from outside data) packs as 0: clamping would pass it through to an undefined conversion.
inline std::uint32_t PackVertexColour(float r, float g, float b, float a)
{
    const auto byte = [](float v) {
        return static_cast<std::uint32_t>((v > 0.0f ? std::min(v, 1.0f) : 0.0f) * 255.0f);
    };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}
