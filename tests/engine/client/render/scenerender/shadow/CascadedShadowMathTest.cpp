/*
 * Checks the arithmetic behind the cascaded shadow map on plain values, with no device or scene.
 * The cases go from the quality table and the light's basis to fitting a cascade box, and from
 * there to the viewports and constants derived from a fit. Expected numbers are mostly written as
 * the sums that produce them.
 */
#include "engine/client/render/scenerender/shadow/CascadedShadowMath.h"

#include <gtest/gtest.h>

TEST(CascadedShadowMath, QualityTableAndFade)
{
    const ShadowQualityLevel& off = GetShadowQualityLevel(0);
    EXPECT_EQ(off.cascadeCount, 0u);
    EXPECT_EQ(ShadowFadeFactor(off.fadeStart, off.fadeEnd), 0.0f);
    const ShadowQualityLevel& one = GetShadowQualityLevel(1);
    EXPECT_EQ(one.cascadeCount, 4u);
    // One over the length of the fade, which at this level runs from 30 to 90.
    EXPECT_FLOAT_EQ(ShadowFadeFactor(one.fadeStart, one.fadeEnd), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(GetShadowQualityLevel(2).ranges[3][1], 110.0f);
    // A level beyond the table gives no cascades, like level 0.
    EXPECT_EQ(GetShadowQualityLevel(9).cascadeCount, 0u);
}

TEST(CascadedShadowMath, BasisFallsBackToWorldYForVerticalLight)
{
    // (0, 0, -0.4) tilted by 0.6 is straight down.
    const auto d = ShadowLightDirection({0, 0, -0.4f});
    EXPECT_FLOAT_EQ(d[2], -1.0f);
    const auto basis = ShadowLightBasis(d);
    EXPECT_FLOAT_EQ(basis[2][1], 1.0f); // up is world Y
    EXPECT_FLOAT_EQ(basis[1][2], -1.0f);
    // The same tilt takes 0.6 off z and leaves (1, 0, 0), a level light, so world Z can serve as
    // up unchanged.
    const auto slanted = ShadowLightBasis(ShadowLightDirection({1, 0, 0.6f}));
    EXPECT_FLOAT_EQ(slanted[2][2], 1.0f); // up is world Z
    const auto none = ShadowLightBasis({0, 0, 0});
    EXPECT_FLOAT_EQ(none[0][0], 1.0f);
}

TEST(CascadedShadowMath, AtlasColumnsPerCascade)
{
    const ShadowViewport first = CascadeAtlasViewport(0, 1024);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.x + first.width - 1, 1023);
    const ShadowViewport last = CascadeAtlasViewport(3, 1024);
    EXPECT_EQ(last.x, 3072);
    EXPECT_EQ(last.x + last.width - 1, 4095);
}

TEST(CascadedShadowMath, FitSnapsToTexelsThenWidens)
{
    const ShadowBox whole{{0, -250, 0}, {256, 100, 256}};
    const ShadowBox slice{{10.3f, 0, 20.6f}, {74.3f, 50, 84.6f}}; // 64 wide: texel 1/16
    const CascadeFit fit = FitCascade(slice, whole, 1024);
    // 10.3 is 164.8 texels of 1/16, which snaps to 165, or 10.3125; the box then grows by 1 on
    // each side, making it 66 wide.
    EXPECT_FLOAT_EQ(fit.box.min[0], 10.3125f - 1.0f);
    EXPECT_FLOAT_EQ(fit.box.max[0], 10.3125f + 64.0f + 1.0f);
    EXPECT_FLOAT_EQ(fit.box.min[2], 20.625f - 1.0f);
    EXPECT_FLOAT_EQ(fit.box.min[1], -250.0f);
    EXPECT_FLOAT_EQ(fit.box.max[1], 100.0f);
    EXPECT_FLOAT_EQ(fit.tileSize[0], 66.0f / 256.0f);
    EXPECT_FLOAT_EQ(fit.clipScale[0], 256.0f / 66.0f);
    EXPECT_FLOAT_EQ(fit.tileOffset[0], 9.3125f / 256.0f);
    // The second axis is measured from the far end: the fitted z maximum is 20.625 + 64 + 1 =
    // 85.625.
    EXPECT_FLOAT_EQ(fit.tileOffset[1], (256.0f - 85.625f) / 256.0f);

    // Moving the slice by less than half a texel leaves the fitted box where it was.
    ShadowBox nudged = slice;
    // 10.31 is 164.96 texels and still snaps to 165, which keeps shadow edges from crawling as the
    // view moves.
    nudged.min[0] += 0.01f, nudged.max[0] += 0.01f;
    EXPECT_FLOAT_EQ(FitCascade(nudged, whole, 1024).box.min[0], fit.box.min[0]);
}

TEST(CascadedShadowMath, OverviewTileClampsAndResolves)
{
    CascadeFit fit;
    fit.tileOffset = {-0.1f, 0.5f};
    fit.tileSize = {0.25f, 0.5f};
    // On a 256 overview with a one-pixel border, y is 128 + 1, the width 64 - 2 and the height 128
    // - 2; the negative x offset clamps to 0.
    const ShadowViewport v = CascadeOverviewViewport(fit);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 129);
    EXPECT_EQ(v.width, 62);
    EXPECT_EQ(v.height, 126);
    // For column 2 of 4 the scales are 1 / (0.25 * 4) and 1 / 0.5. The offsets are 0.1 * 1 + 2 / 4
    // and -0.5 * 2.
    const auto c = CascadeResolveConstants(fit, 2, 4);
    EXPECT_FLOAT_EQ(c[2], 1.0f);
    EXPECT_FLOAT_EQ(c[3], 2.0f);
    EXPECT_FLOAT_EQ(c[0], 0.1f + 0.5f);
    EXPECT_FLOAT_EQ(c[1], -1.0f);
}

TEST(CascadedShadowMath, IdleCachesKeptUntil600Seconds)
{
    EXPECT_FALSE(ShouldPurgeIdleShadowMap(1000.0 + 599.0, 1000.0, true));
    EXPECT_TRUE(ShouldPurgeIdleShadowMap(1000.0 + 601.0, 1000.0, true));
    // With the last argument false, the map is kept however long it has been idle.
    EXPECT_FALSE(ShouldPurgeIdleShadowMap(1000.0 + 601.0, 1000.0, false));
}
