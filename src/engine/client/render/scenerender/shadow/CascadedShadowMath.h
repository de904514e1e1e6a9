// The sun's cascaded shadow maps: the quality table, the light basis, the fitting of each
// cascade's light box inside the whole shadowed box (snapped to whole texels), the cascade
// tiles of the atlas and of the 256 x 256 overview, and the idle rule of the map's caches.
// DirectionalShadowMap draws with it on a Direct3D 10/11 core; on the Direct3D 9 path the
// device reports no shadow support and quality level 0 is written.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct ShadowQualityLevel {
    std::uint32_t cascadeCount = 0;
    std::uint32_t resolution = 0;
    float fadeStart = 0.0f;
    float fadeEnd = 0.0f;
    std::uint32_t mode = 0;
    std::vector<std::array<float, 2>> ranges; // (near, far) per cascade
};

// Levels 0, 1 and 2 (others read as 0).
const ShadowQualityLevel& GetShadowQualityLevel(std::uint32_t level);
float ShadowFadeFactor(float fadeStart, float fadeEnd);

// Rows right, direction, up (light space x, y, z) for a sun direction (before the 0.6 tilt is
// applied by ShadowLightDirection). Falls back to world Y, then to the identity.
std::array<std::array<float, 3>, 3> ShadowLightBasis(const std::array<float, 3>& direction);
std::array<float, 3> ShadowLightDirection(const std::array<float, 3>& lightDirection);

struct ShadowBox {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
};

struct CascadeFit {
    ShadowBox box;
    std::array<float, 2> tileOffset{};
    std::array<float, 2> tileSize{};
    std::array<float, 2> clipOffset{};
    std::array<float, 2> clipScale{};
};

// slice: the camera frustum between the cascade's near and far, in light space.
CascadeFit FitCascade(const ShadowBox& slice, const ShadowBox& whole, std::uint32_t resolution);

struct ShadowViewport {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};
ShadowViewport CascadeAtlasViewport(std::uint32_t cascade, std::uint32_t resolution);
ShadowViewport CascadeOverviewViewport(const CascadeFit& fit);
// (offset x, offset y, scale x, scale y) of a cascade's overview resolve.
std::array<float, 4> CascadeResolveConstants(const CascadeFit& fit, std::uint32_t cascade, std::uint32_t cascades);

// The map's caches are cleared once the frame clock is more than 600 s past the last render.
bool ShouldPurgeIdleShadowMap(double now, double lastRender, bool haveTextures);
