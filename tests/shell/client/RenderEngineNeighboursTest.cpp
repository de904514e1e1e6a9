// What the render device asks of the shell once the shell's render engine is in place.
#include <gtest/gtest.h>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/scenerender/SceneOffscreenResources.h"
#include "engine/client/render/scenerender/SceneRenderTarget.h"
#include "shell/client/RenderEngineDevice.h"

using namespace rendertest;

class RenderEngineNeighbours : public RenderFixture {};

// A material stage of the shared-target kinds draws the scene's off-screen colour targets.
TEST_F(RenderEngineNeighbours, theSharedTargetSlotsShouldNameTheScenesOffscreenColourTargets)
{
    ASSERT_TRUE(StartEngine(Windowed(64, 32)));
    RenderEngineDevice shell;
    RenderDevice* device = GetCurrentRenderDevice();
    ASSERT_NE(device, nullptr);
    MaterialStage stage;
    stage.textureKind = 1;
    EXPECT_EQ(device->ResolveMaterialTexture(stage), nullptr); // no off-screen set yet
    ASSERT_TRUE(CreateSceneOffscreenResources());
    const SceneRenderTarget* set = GetSceneRenderTarget();
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->IsAvailable());
    ASSERT_NE(set->GetColourTarget(0), nullptr);
    EXPECT_EQ(device->ResolveMaterialTexture(stage), set->GetColourTarget(0));
    stage.textureKind = 8;
    EXPECT_EQ(device->ResolveMaterialTexture(stage), set->GetColourTarget(1));
    ReleaseSceneOffscreenResources();
}
