// The scene's built-in device hands the frame's environment to the current render device's shader
// constants, and keeps only its own state without one.
#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "engine/client/render/core/shader/ShaderConstantTable.h"
#include "engine/client/render/scenerender/SceneRenderDevice.h"

using namespace rendertest;

TEST(SceneRenderDevice, theEnvironmentConstantsReachTheCurrentRenderDevicesSlots)
{
    PlainDevice device;
    ASSERT_EQ(GetCurrentRenderDevice(), &device);
    SceneRenderDevice& scene = GetBuiltInSceneRenderDevice();
    EXPECT_EQ(&GetSceneRenderDevice(), &scene);

    scene.SetShaderTime(100.0f);
    scene.SetFogConstants({0.5f, 0.5f, 0.5f, 1.0f}, 20.0f, 300.0f, 280.0f);
    const struct {
        std::uint32_t slot;
        float value;
    } cases[] = {{kConstTime, 100.0f}, {kConstDistanceFogNear, 20.0f}, {kConstDistanceFogRange, 280.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const float* value = device.State().Slot(c.slot);
        ASSERT_NE(value, nullptr);
        EXPECT_FLOAT_EQ(value[0], c.value);
    }
    EXPECT_FLOAT_EQ(scene.shaderTime, 100.0f);
}

// A device whose depth-bias preset choice the test can read back.
class PresetDevice final : public PlainDevice {
public:
    void SetDepthBiasPreset(std::uint32_t index) override { presets.push_back(index); }
    std::vector<std::uint32_t> presets;
};

// What the scene sets for object drawing lands in the render device; the scene's device keeps
// its own copy of the draw flags too.
TEST(SceneRenderDevice, theDrawStateTheSceneSetsIsKeptByTheCurrentRenderDevice)
{
    PresetDevice device;
    ASSERT_EQ(GetCurrentRenderDevice(), &device);
    SceneRenderDevice& scene = GetBuiltInSceneRenderDevice();

    scene.SetOverlayFlag(true);
    scene.SetPassFlag(true);
    scene.SetSilhouetteFlag(true);
    scene.SetPostProcessInputFlag(true);
    scene.SetDeshadeFactor(0.25f);
    const DeviceDrawFlags& flags = device.DrawFlags();
    EXPECT_EQ(flags.overlay, 1);
    EXPECT_EQ(flags.pass, 1);
    EXPECT_TRUE(flags.silhouette);
    EXPECT_TRUE(flags.postProcessInput);
    EXPECT_FLOAT_EQ(flags.deshadeFactor, 0.25f);
    EXPECT_TRUE(scene.overlayFlag);
    scene.SetOverlayFlag(false);
    scene.SetPassFlag(false);
    scene.SetSilhouetteFlag(false);
    scene.SetPostProcessInputFlag(false);
    scene.SetDeshadeFactor(1.0f);
    EXPECT_EQ(flags.overlay, 0);
    EXPECT_EQ(flags.pass, 0);
    EXPECT_FALSE(flags.silhouette);
    EXPECT_FALSE(flags.postProcessInput);
    EXPECT_FLOAT_EQ(flags.deshadeFactor, 1.0f);

    // The render-state presets are the depth-bias presets of those indices.
    scene.SetStatePreset(1);
    scene.SetStatePreset(0);
    scene.SetStatePreset(14);
    EXPECT_EQ(device.presets, (std::vector<std::uint32_t>{1, 0, 14}));

    // The pass sets the second landscape pair from the camera and puts it back at its end; the
    // first pair is not the scene's.
    scene.SetLandscapePair(-120.5f, -64.0f);
    EXPECT_EQ(device.SceneParameters().landscapePairs[1], (std::array<float, 2>{-120.5f, -64.0f}));
    EXPECT_EQ(device.SceneParameters().landscapePairs[0], (std::array<float, 2>{0.0f, 0.0f}));
    scene.SetLandscapePair(0.0f, 0.0f);
    EXPECT_EQ(device.SceneParameters().landscapePairs[1], (std::array<float, 2>{0.0f, 0.0f}));

    scene.SetWashConstants({0.2f, 0.4f, 0.6f, 1.0f}, {0.8f, 0.6f, 0.4f});
    EXPECT_EQ(device.SceneParameters().washColour, (std::array<float, 4>{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(device.SceneParameters().washComplement, (std::array<float, 3>{0.8f, 0.6f, 0.4f}));
}

TEST(SceneRenderDevice, theResetsEmptyTheRenderDevicesTextureCacheAndCurrentLights)
{
    PlainDevice device;
    SceneRenderDevice& scene = GetBuiltInSceneRenderDevice();

    // A clean texture-state cache is left alone; a dirty one is zeroed and made clean.
    DeviceTextureStateCache& cache = device.TextureStateCache();
    cache.stageValues[3] = 7;
    scene.ResetTextureCache();
    EXPECT_EQ(cache.stageValues[3], 7u);
    cache.dirty = true;
    scene.ResetTextureCache();
    EXPECT_FALSE(cache.dirty);
    EXPECT_EQ(cache.stageValues, (std::array<std::uint32_t, DeviceTextureStateCache::kStages>{}));

    // The current light's pointers go; the lights bound with it stay.
    platform::d9::D3DLIGHT9 light{};
    light.Type = platform::d9::D3DLIGHT_DIRECTIONAL;
    int objectData = 0;
    device.SetObjectLighting(&light, &objectData, nullptr);
    ASSERT_EQ(device.GetObjectLighting().State().lights.size(), 1u);
    scene.ClearCurrentLights();
    EXPECT_EQ(device.GetObjectLighting().State().lightDescription, nullptr);
    EXPECT_EQ(device.GetObjectLighting().State().objectData, nullptr);
    EXPECT_EQ(device.GetObjectLighting().State().lights.size(), 1u);

}

// Without a render device every operation only keeps the scene's own state.
TEST(SceneRenderDevice, withoutARenderDeviceTheDrawStateOperationsDoNothingHarmful)
{
    ASSERT_EQ(GetCurrentRenderDevice(), nullptr);
    SceneRenderDevice& scene = GetBuiltInSceneRenderDevice();
    scene.ClearCurrentLights();
    scene.ResetTextureCache();
    scene.SetStatePreset(13);
    scene.ClearShadowWords();
    scene.SetLandscapePair(1.0f, 2.0f);
    scene.SetWashConstants({1, 1, 1, 1}, {0, 0, 0});
    scene.SetSilhouetteFlag(true);
    EXPECT_TRUE(scene.silhouetteFlag);
    scene.SetSilhouetteFlag(false);
}
