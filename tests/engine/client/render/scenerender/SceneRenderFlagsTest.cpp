/*
 * Checks how the scene render's feature word is put together from two sources: inputs that
 * describe options and hardware, and a state that tells what has been drawn. The first test passes
 * both in and compares the returned bits, the second goes through the process-wide copies, and the
 * third covers the static shadow map sizes.
 */
#include "engine/client/render/scenerender/SceneRenderFlags.h"

#include <gtest/gtest.h>

TEST(SceneRenderFlags, EachBitFollowsItsConditions)
{
    SceneRenderFlagInputs in;
    in.materialDetail = 1;
    in.surfaceReflections = 1;
    in.highQualityLighting = true;
    in.shadowMapQuality = 2;
    in.renderToTexture = true;
    in.hardwareClass = 10;
    in.shadowMapSupport = true;
    SceneRenderState s;
    EXPECT_EQ(ComputeSceneRenderFlags(s, in), 0x1u | 0x2u | 0x4u | 0x20u | 0x40u);

    // Without a reflection drawn for the view (or while the reflection itself is drawn) the
    // surfaces reflect nothing.
    s.reflectionAvailable = false;
    EXPECT_EQ(ComputeSceneRenderFlags(s, in), 0x1u | 0x4u | 0x20u | 0x40u);
    s.reflectionAvailable = true;

    // Clearing sceneDrawnB costs only 0x2. Clearing sceneDrawnA and shadowMapRendered as well
    // takes 0x4 and 0x40, which leaves 0x21.
    s.sceneDrawnB = false;
    EXPECT_EQ(ComputeSceneRenderFlags(s, in), 0x1u | 0x4u | 0x20u | 0x40u);
    s.sceneDrawnA = false;
    s.shadowMapRendered = false;
    EXPECT_EQ(ComputeSceneRenderFlags(s, in), 0x1u | 0x20u);

    SceneRenderState all;
    SceneRenderFlagInputs low = in;
    low.materialDetail = 2;
    low.hardwareClass = 9;
    low.shadowMapSupport = false;
    low.renderToTexture = false;
    EXPECT_EQ(ComputeSceneRenderFlags(all, low), 0u);
}

TEST(SceneRenderFlags, GlobalWordRecomputedOnUpdate)
{
    SceneRenderFlagInputs in;
    in.renderToTexture = true;
    SetSceneRenderFlagInputs(in);
    EXPECT_EQ(GetSceneRenderFlags(), 0x4u);
    GetSceneRenderState().sceneDrawnA = false;
    UpdateSceneRenderFlags();
    EXPECT_EQ(GetSceneRenderFlags(), 0u);
    // Both globals go back to their defaults, because they outlive this test.
    GetSceneRenderState() = SceneRenderState{};
    SetSceneRenderFlagInputs(SceneRenderFlagInputs{});
}

TEST(SceneRenderFlags, StaticShadowMapSizes)
{
    EXPECT_EQ(StaticShadowMapSize(2), 1024u);
    EXPECT_EQ(StaticShadowMapSize(3), 2048u);
    EXPECT_EQ(StaticShadowMapSize(5), 512u);
    EXPECT_EQ(StaticShadowMapSize(0), 512u);
}
