// The node debug views that show physics, chosen through the scene render's own setting: while
// the world renderer runs, a near landblock of the scene is drawn as the collision triangles of
// the resident landblock under it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "../../../shared/cell/block/BlockTestWorld.h"
#include "../../render/RenderTestSupport.h"
#include "../../render/landscape/LandscapeTestSupport.h"
#include "core/console/Console.h"
#include "core/console/ConsoleBuiltinCommands.h"
#include "engine/client/ccell/ClientLandBlockManager.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderTypes.h"
#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/cell/block/LandBlock.h"

namespace {

// Returns the pointer itself by reference, so that SetUp can have the scene created into it and
// TearDown can null it, while the host and the builder's captureless lambda read the same one.
Scene*& PhysicsViewScene()
{
    static Scene* scene = nullptr;
    return scene;
}

// The data set's debug material, which the slope meshes are drawn with.
MaterialInstance* PhysicsViewMaterial()
{
    return new MaterialInstance();
}

// A fixed time, so nothing the builder derives from its clock can differ between runs.
double PhysicsViewClock()
{
    return 5.0;
}

class PhysicsViewHost final : public WorldRenderHost {
public:
    bool CreateGameClock() override { return true; }
    Scene* GetScene() override { return PhysicsViewScene(); }
};

// Has to name the same region and block as the position SetUp makes resident; the physics view
// draws the triangles of the landblock lying under this one.
CellLocation PhysicsViewBlock()
{
    CellLocation c;
    c.region = 1;
    c.blockX = 10;
    c.blockY = 10;
    c.cell = CellOutside;
    return c;
}

class LandscapePhysicsView : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        SetDebugMaterialSource(&PhysicsViewMaterial);
        landscapetest::MakeFlatBlock(*services.block, 100);
        services.AddTerrain(7, 0);
        ASSERT_EQ(Scene::Create(PhysicsViewScene()), S_OK);
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(SceneRender::Startup());
        // The console's "set", as the client's console has it.
        builtins = new ConsoleBuiltinCommands();
        // Set before the renderer is created and initialized, since the host is what supplies its
        // scene and answers for the game clock.
        SetWorldRenderHost(&host);
        renderer = new WorldRenderer();
        ASSERT_TRUE(renderer->Initialize());
        // The landblock under the near block is resident, with its built surface.
        source.heightSample = 100;
        // The source goes in before the manager is asked for a landblock below, because the block
        // is built from it.
        SetBlockObjectSource(&source);
        RegisterClientLandBlockManager();
        ASSERT_NE(GetClientLandBlockManager(), nullptr);
        Position at;
        at.SetOutside(1, 10, 10, 0);
        at.SetOffset({12.0f, 12.0f, 0.0f});
        ASSERT_NE(GetClientLandBlockManager()->GetOrCreateLandBlock(at), nullptr);
    }
    void TearDown() override
    {
        builtins->Release();
        // The builder's objects live in the scene, so they are released while it still exists. The
        // renderer likewise goes before its host is taken away, and the landblock manager before
        // its source.
        builder.ReleaseAll();
        renderer->Shutdown();
        renderer->Release();
        SetWorldRenderHost(nullptr);
        delete GetClientLandBlockManager();
        SetBlockObjectSource(nullptr);
        ShutdownSceneRender();
        StopSceneCulling();
        PhysicsViewScene()->Release();
        // The pointer is static and outlives the fixture, so it is nulled to keep a released scene
        // from being seen later.
        PhysicsViewScene() = nullptr;
        Console::ResetForTesting();
        // The debug mode set through the console is a global option and would otherwise carry over
        // into later tests.
        SceneRenderOptions() = SceneRenderOptionValues();
        SetDebugMaterialSource(nullptr);
    }

    // One frame of the scene with the debug overlays the world view allows.
    void RenderFrame()
    {
        SceneCamera camera;
        SceneRenderParams params;
        // With culling off, the default camera need not face the block for it to be drawn, so a
        // missing physics draw cannot be blamed on visibility.
        params.cullingEnabled = false;
        params.debugOverlaysAllowed = true;
        SceneRender::Render(*PhysicsViewScene(), 0, 0, camera, camera, params, nullptr);
    }

    landscapetest::FakeLandscapeServices services;
    blocktest::FakeSource source;
    PhysicsViewHost host;
    WorldRenderer* renderer = nullptr;
    ConsoleBuiltinCommands* builtins = nullptr;
    // The builder is constructed with the fixture, before SetUp has created the scene. It
    // therefore gets a function to ask for the scene later, not the pointer, which is still null
    // at that time.
    SceneLandscapeBuilder builder{[] { return PhysicsViewScene(); }, &PhysicsViewClock};
};

TEST_F(LandscapePhysicsView, thePhysicsViewsDrawTheNearBlockAsItsCollisionTriangles)
{
    float lowest = 0.0f;
    bool water = false;
    ASSERT_TRUE(builder.BuildNearBlock(PhysicsViewBlock(), 0.0f, 0.0f, false, lowest, water));
    // A single scene object is what makes one more physics draw per frame the right number below.
    ASSERT_EQ(builder.SceneObjectCount(), 1u);

    RenderFrame();
    EXPECT_EQ(builder.CountPhysicsDraws(), 0u) << "no debug view was chosen";

    const std::pair<const char*, std::uint32_t> modes[] = {{"Physics", 9}, {"PhysicsOverlay", 10}};
    for (const auto& [mode, number] : modes) {
        const std::string line = std::string("set SceneRender.NodeDebugMode ") + mode;
        Console::ExecuteCommand(RefString(line.c_str()));
        // Confirms that the console line was understood, so a count that fails to rise points to
        // the drawing and not to the command.
        ASSERT_EQ(SceneRenderOptions().NodeDebugMode, number);
        // The counter runs on across frames and modes, so each check compares it with its value
        // just before the frame.
        const std::uint64_t before = builder.CountPhysicsDraws();
        RenderFrame();
        EXPECT_EQ(builder.CountPhysicsDraws(), before + 1) << "mode " << mode << " did not show the block's physics";
    }

    // Another debug view draws the block plainly.
    Console::ExecuteCommand(RefString("set SceneRender.NodeDebugMode MeshComplexity"));
    ASSERT_EQ(SceneRenderOptions().NodeDebugMode, 6u);
    const std::uint64_t before = builder.CountPhysicsDraws();
    RenderFrame();
    EXPECT_EQ(builder.CountPhysicsDraws(), before);
}

} // namespace
