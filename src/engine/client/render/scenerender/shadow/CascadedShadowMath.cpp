/*
 * Computes the numbers that cascaded shadow drawing needs, as pure functions that share no state
 * apart from one constant table. ShadowLightDirection tilts a sun direction and ShadowLightBasis
 * builds the light's axes from a direction. FitCascade works on boxes already in that light space,
 * and its CascadeFit feeds the overview viewport and the resolve constants. Zero widths, ranges
 * and counts give zeros or a default rather than a division by zero.
 */
#include "engine/client/render/scenerender/shadow/CascadedShadowMath.h"

#include <algorithm>
#include <cmath>

namespace {

using V3 = std::array<float, 3>;

float CsmDot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Returns false and leaves v untouched when its length is at most 1e-6, which lets callers fall
// back.
bool CsmNormalise(V3& v)
{
    const float length = std::sqrt(CsmDot(v, v));
    if (length <= 1e-6f) return false;
    for (float& c : v) c /= length;
    return true;
}

// Removes from axis its component along direction and normalises it.
bool OrthogonalTo(const V3& axis, const V3& direction, V3& out)
{
    // The projection is only right for a unit direction, so the caller normalises it first.
    const float along = CsmDot(axis, direction);
    out = {axis[0] - direction[0] * along, axis[1] - direction[1] * along, axis[2] - direction[2] * along};
    return CsmNormalise(out);
}

} // namespace

const ShadowQualityLevel& GetShadowQualityLevel(std::uint32_t level)
{
    // Neighbouring ranges share their border and the last one ends at fadeEnd (90 or 110); keep
    // both true when editing.
    static const std::array<ShadowQualityLevel, 3> table = {
        ShadowQualityLevel{},
        ShadowQualityLevel{4, 1024, 30.0f, 90.0f, 1, {{0, 5}, {5, 15}, {15, 40}, {40, 90}}},
        ShadowQualityLevel{4, 1024, 35.0f, 110.0f, 2, {{0, 7}, {7, 22}, {22, 51}, {51, 110}}},
    };
    return table[level < table.size() ? level : 0];
}

float ShadowFadeFactor(float fadeStart, float fadeEnd)
{
    return fadeEnd > fadeStart ? 1.0f / (fadeEnd - fadeStart) : 0.0f;
}

std::array<float, 3> ShadowLightDirection(const std::array<float, 3>& lightDirection)
{
    V3 d{lightDirection[0], lightDirection[1], lightDirection[2] - 0.6f};
    CsmNormalise(d);
    return d;
}

std::array<std::array<float, 3>, 3> ShadowLightBasis(const std::array<float, 3>& direction)
{
    std::array<std::array<float, 3>, 3> basis{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    V3 d = direction;
    if (!CsmNormalise(d)) return basis;
    V3 up;
    // A vertical direction leaves nothing of Z across it, so Y takes over: (0, 0, -1) gives up (0,
    // 1, 0) and right (1, 0, 0).
    if (!OrthogonalTo({0, 0, 1}, d, up) && !OrthogonalTo({0, 1, 0}, d, up)) return basis;
    const V3 right{d[1] * up[2] - d[2] * up[1], d[2] * up[0] - d[0] * up[2], d[0] * up[1] - d[1] * up[0]};
    basis = {right, d, up};
    return basis;
}

CascadeFit FitCascade(const ShadowBox& slice, const ShadowBox& whole, std::uint32_t resolution)
{
    CascadeFit fit;
    ShadowBox box = slice;
    const float res = static_cast<float>(std::max<std::uint32_t>(resolution, 1));
    for (std::size_t axis : {std::size_t{0}, std::size_t{2}}) {
        const float width = box.max[axis] - box.min[axis];
        const float texel = width / res;
        // Whole-texel steps keep shadow edges from crawling as the slice moves. With width 64 and
        // resolution 1024 a texel is 0.0625, so a minimum of 10.04 becomes 10.0625; the maximum
        // follows from the unchanged width.
        if (texel > 0.0f) box.min[axis] = std::floor(box.min[axis] / texel + 0.5f) * texel;
        box.max[axis] = box.min[axis] + width;
        const float margin = (whole.max[axis] - whole.min[axis]) / 256.0f;
        box.min[axis] -= margin;
        box.max[axis] += margin;
    }
    // Along the light the whole box is kept, so casters outside the slice but in line with it
    // still count.
    box.min[1] = whole.min[1];
    box.max[1] = whole.max[1];
    fit.box = box;

    const float wholeWidth = whole.max[0] - whole.min[0], wholeDepth = whole.max[2] - whole.min[2];
    const float width = box.max[0] - box.min[0], depth = box.max[2] - box.min[2];
    auto ratio = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    fit.tileOffset = {ratio(box.min[0] - whole.min[0], wholeWidth), ratio(whole.max[2] - box.max[2], wholeDepth)};
    fit.tileSize = {ratio(width, wholeWidth), ratio(depth, wholeDepth)};
    fit.clipScale = {ratio(wholeWidth, width), ratio(wholeDepth, depth)};
    // Maps the whole box's clip space to the tile's. For whole x 0..256 and box x 64..128 the
    // scale is 4 and the offset 4 * 2 * 32 / 256 = 1, so clip -0.5..0 becomes -1..1.
    const float dx = (whole.min[0] + whole.max[0]) / 2 - (box.min[0] + box.max[0]) / 2;
    const float dz = (whole.min[2] + whole.max[2]) / 2 - (box.min[2] + box.max[2]) / 2;
    fit.clipOffset = {fit.clipScale[0] * 2 * ratio(dx, wholeWidth), fit.clipScale[1] * 2 * ratio(dz, wholeDepth)};
    return fit;
}

ShadowViewport CascadeAtlasViewport(std::uint32_t cascade, std::uint32_t resolution)
{
    const auto r = static_cast<std::int32_t>(resolution);
    return {static_cast<std::int32_t>(cascade) * r, 0, r, r};
}

ShadowViewport CascadeOverviewViewport(const CascadeFit& fit)
{
    return {static_cast<std::int32_t>(std::max(1.5f + 256.0f * fit.tileOffset[0], 0.0f)),
            static_cast<std::int32_t>(std::max(1.5f + 256.0f * fit.tileOffset[1], 0.0f)),
            static_cast<std::int32_t>(std::max(256.0f * fit.tileSize[0] - 1.5f, 0.0f)),
            static_cast<std::int32_t>(std::max(256.0f * fit.tileSize[1] - 1.5f, 0.0f))};
}

std::array<float, 4> CascadeResolveConstants(const CascadeFit& fit, std::uint32_t cascade, std::uint32_t cascades)
{
    const float n = static_cast<float>(std::max<std::uint32_t>(cascades, 1));
    // For tile offset 0.25 and size 0.25, cascade 1 of 4 gets scale 1 and offset 0, so x 0.25..0.5
    // lands on the second quarter.
    const float sx = fit.tileSize[0] != 0.0f ? (1.0f / fit.tileSize[0]) / n : 0.0f;
    const float sy = fit.tileSize[1] != 0.0f ? 1.0f / fit.tileSize[1] : 0.0f;
    return {-fit.tileOffset[0] * sx + static_cast<float>(cascade) / n, -fit.tileOffset[1] * sy, sx, sy};
}

bool ShouldPurgeIdleShadowMap(double now, double lastRender, bool haveTextures)
{
    return haveTextures && now - lastRender > 600.0;
}
