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
