// What the render device asks of the shell once the shell's render engine is in place.
#include <gtest/gtest.h>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/RenderMemoryGovernor.h"
#include "engine/client/render/scenerender/SceneOffscreenResources.h"
#include "engine/client/render/scenerender/SceneRenderTarget.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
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

// The governor's frame check runs in the graphics frame tick while the shell's render engine is
// in place, and not once the engine is gone.
TEST_F(RenderEngineNeighbours, theGraphicsFrameTickShouldRunTheMemoryGovernorsFrameCheck)
{
    struct CountingPort final : RenderMemoryPort {
        double Now() override { return now; }
        RenderMemoryInputs GatherInputs() override
        {
            ++checks;
            return {};
        }
        std::uint64_t CategoryUsage() override { return 0; }
        std::uint64_t TotalUsage() override { return 0; }
        bool PurgeClass(std::uint32_t, double, std::uint64_t) override { return false; }
        bool PurgeIdle(double, std::uint32_t, std::uint64_t) override { return false; }
        double now = 1000.0;
        int checks = 0;
    } port;
    SetRenderMemoryPortForTesting(&port);
    {
        RenderEngineDevice shell;
        GraphicsFrameTick();
        EXPECT_EQ(port.checks, 1);
        port.now += 10.0; // past the wait between checks
        GraphicsFrameTick();
        EXPECT_EQ(port.checks, 2);
    }
    port.now += 10.0;
    GraphicsFrameTick();
    EXPECT_EQ(port.checks, 2) << "the shell's engine is gone";
    SetRenderMemoryPortForTesting(nullptr);
}

// A device that needs memory has the scene's governor run at once, past the wait it keeps
// between its frame checks; without the shell's render engine nothing is forced.
TEST_F(RenderEngineNeighbours, aDeviceShortOfMemoryShouldForceTheMemoryGovernorFirst)
{
    struct CountingPort final : RenderMemoryPort {
        double Now() override { return 100.0; }
        RenderMemoryInputs GatherInputs() override
        {
            ++balances;
            return {};
        }
        std::uint64_t CategoryUsage() override { return 0; }
        std::uint64_t TotalUsage() override { return 0; }
        bool PurgeClass(std::uint32_t, double, std::uint64_t) override { return false; }
        bool PurgeIdle(double, std::uint32_t, std::uint64_t) override { return false; }
        int balances = 0;
    } port;
    SetRenderMemoryPortForTesting(&port);
    BalanceRenderResourceMemory(false);
    const int afterFrameCheck = port.balances;
    BalanceRenderResourceMemory(false);
    EXPECT_EQ(port.balances, afterFrameCheck) << "the next frame check waits";
    {
        RenderEngineDevice shell;
        (void)FreeVideoMemory(1024);
        EXPECT_EQ(port.balances, afterFrameCheck + 1);
    }
    (void)FreeVideoMemory(1024);
    EXPECT_EQ(port.balances, afterFrameCheck + 1) << "the shell's engine is gone";
    SetRenderMemoryPortForTesting(nullptr);
}

// A texture-mode UI viewport renders into the scene's shared colour targets with their depth
// surface once those exist, and its pass leaves the targets bound as it found them.
TEST_F(RenderEngineNeighbours, textureModeViewportsShouldRenderIntoTheScenesSharedTargetsAndBindBackWhatWasBound)
{
    ASSERT_TRUE(StartEngine(Windowed(64, 32)));
    UIViewportScenePorts& ports = GetUIViewportScenePorts();
    {
        RenderEngineDevice shell;
        UIViewportScenePorts& shellPorts = GetUIViewportScenePorts();
        EXPECT_NE(&shellPorts, &ports);
        EXPECT_FALSE(shellPorts.SceneTargetsReady()) << "no off-screen set yet";
        ASSERT_TRUE(CreateSceneOffscreenResources());
        ASSERT_TRUE(shellPorts.SceneTargetsReady());
        EXPECT_TRUE(shellPorts.HasSharedDepthTarget());
        std::uint32_t width = 0, height = 0;
        EXPECT_EQ(shellPorts.GetSceneTarget(1, width, height), GetSceneRenderTarget()->GetColourTarget(1));
        EXPECT_EQ(width, 256u);
        EXPECT_EQ(shellPorts.GetSceneTarget(2, width, height), nullptr);
        RenderDevice* device = GetCurrentRenderDevice();
        SurfacePort* before = device->GetBoundTarget(0);
        // The test device's targets have no surfaces to bind: the refused bind keeps what
        // was bound, as the pass's end does after a bind.
        EXPECT_FALSE(shellPorts.BindSceneTarget(2));
        (void)shellPorts.BindSceneTarget(0);
        shellPorts.ResolveSceneTarget(0);
        EXPECT_EQ(device->GetBoundTarget(0), before);
        // The pass's end marks its target used in the set.
        shellPorts.NotifySceneTargetUsed(1);
        shellPorts.NotifySceneTargetUsed(2);
        EXPECT_EQ(GetSceneRenderTarget()->GetTargetUses(0), 0u);
        EXPECT_EQ(GetSceneRenderTarget()->GetTargetUses(1), 1u);
        ReleaseSceneOffscreenResources();
    }
    EXPECT_EQ(&GetUIViewportScenePorts(), &ports) << "the shell's go with it";
}

namespace {

// A texture that is also a graphics resource, as the archive and target textures are.
class ResourceTexture final : public GraphicsResource, public TexturePort {
public:
    using GraphicsResource::Release; // the device object's, beside the reference's below
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    bool Init(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return true; }
    bool Upload() override { return true; }
    SurfacePort* GetSurfaceLevel(std::uint32_t) override { return nullptr; }
    std::uint32_t GetMemorySize() const override { return 0; }
};

} // namespace

// The rest of a texture pass: the post texture's capability, the pass's own debug-geometry frame
// and the lost check that keeps a dropped texture off the screen.
TEST_F(RenderEngineNeighbours, aTexturePassShouldStartItsOwnDebugFrameAndSkipLostTextures)
{
    ASSERT_TRUE(StartEngine(Windowed(64, 32)));
    RenderEngineDevice shell;
    UIViewportScenePorts& ports = GetUIViewportScenePorts();
    RenderDevice* device = GetCurrentRenderDevice();
    ASSERT_NE(device, nullptr);

    for (const bool targets : {false, true}) {
        device->Capabilities().renderTargetTextures = targets;
        EXPECT_EQ(ports.SupportsPostTexture(), targets) << "render-target textures " << targets;
    }

    ASSERT_FALSE(device->IsInFrame());
    DebugGeometryQueue& queue = GetDebugGeometryQueue();
    queue.records.emplace_back();
    queue.vertices.emplace_back();
    queue.indices.push_back(0);
    const std::uint32_t frame = queue.frameCounter;
    ports.BeginDebugPrimitiveFrame();
    EXPECT_EQ(queue.frameCounter, frame + 1);
    EXPECT_TRUE(queue.records.empty() && queue.vertices.empty() && queue.indices.empty());
    EXPECT_TRUE(device->IsInFrame());
    device->EndFrame();

    ResourceTexture texture;
    EXPECT_FALSE(ports.IsTextureLost(&texture));
    texture.contentsLost = true;
    EXPECT_TRUE(ports.IsTextureLost(&texture));
    TexturePort* plain = FakeTexture::Create();
    EXPECT_FALSE(ports.IsTextureLost(plain)) << "a texture the resource manager does not keep is never lost";
    plain->Release();
    ports.DrawPostTexture(nullptr); // nothing to draw, and no fault
}
