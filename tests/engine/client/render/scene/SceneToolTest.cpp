// The scene tool set: built-in blend materials on fixed-function devices, the archive
// materials otherwise, and the screen quad.
#include <gtest/gtest.h>

#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/scene/SceneTool.h"

namespace {

TEST(SceneTool, aFixedFunctionDeviceBuildsTheThreeBlendMaterialsInCode)
{
    SceneTool::DeviceTraits fixed;
    fixed.fixedFunction = true;
    // Without archives the loaded materials are missing: the call fails after the blend set.
    EXPECT_FALSE(SceneTool::CreateResources(fixed));
    const std::uint32_t colourOps[3] = {3, 4, 4};
    const std::uint32_t alphaOps[3] = {3, 3, 4};
    for (std::uint32_t i = 0; i < 3; ++i) {
        MaterialInstance* instance = SceneTool::BlendMaterial(i);
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(instance->material, nullptr);
        const MaterialPass& pass = *instance->material->passes.at(0);
        EXPECT_EQ(pass.sourceBlend, 5u);
        EXPECT_EQ(pass.destBlend, 6u);
        EXPECT_EQ(pass.stages.at(0)->colorOp, colourOps[i]);
        EXPECT_EQ(pass.stages.at(0)->alphaOp, alphaOps[i]);
        EXPECT_EQ(pass.stages.at(0)->colorArg2, 3u);
    }
    EXPECT_EQ(SceneTool::LoadedResource(3), nullptr);
    SceneTool::ReleaseResources();
    EXPECT_EQ(SceneTool::BlendMaterial(0), nullptr);
}

TEST(SceneTool, aShaderDeviceWithoutTheArchiveMaterialsFailsAtTheFirstBlendMaterial)
{
    EXPECT_FALSE(SceneTool::CreateResources(SceneTool::DeviceTraits{}));
    EXPECT_EQ(SceneTool::BlendMaterial(0)->material, nullptr);
    SceneTool::ReleaseResources();
}

TEST(SceneTool, theScreenQuadIsFourCornersAndTwoTriangles)
{
    SceneTool::DeviceTraits fixed;
    fixed.fixedFunction = true;
    ASSERT_TRUE(SceneTool::CreateScreenQuad(fixed));
    const SceneScreenQuadMesh* quad = SceneTool::ScreenQuad();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->indices, (std::array<std::uint16_t, 6>{0, 3, 2, 0, 1, 3}));
    EXPECT_EQ(quad->positions[3], (std::array<float, 3>{1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(quad->stride, 28u);
    SceneTool::ReleaseResources();
}

// The device's set-up makes the quad; the scene render's start-up, which makes the rest of the set
// after it, keeps it.
TEST(SceneTool, makingTheResourceSetKeepsTheQuadTheDeviceMade)
{
    SceneTool::DeviceTraits fixed;
    fixed.fixedFunction = true;
    ASSERT_TRUE(SceneTool::CreateScreenQuad(fixed));
    EXPECT_FALSE(SceneTool::CreateResources(fixed));
    EXPECT_NE(SceneTool::ScreenQuad(), nullptr);
    SceneTool::ReleaseResources();
    EXPECT_EQ(SceneTool::ScreenQuad(), nullptr);
}

} // namespace
