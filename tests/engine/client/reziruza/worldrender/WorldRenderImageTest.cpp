// One world frame on the OpenGL runtime: the world renderer clears the view to the sky colour
// of its environment and draws a code-built flat ground block through the scene renderer
// (identity transforms: render space is clip space here).
#include <vector>

#include <gtest/gtest.h>

#include "../../render/landscape/LandscapeTestSupport.h"
#include "core/console/Console.h"
#include "engine/client/render/GlEngineTestSupport.h"
#include "engine/client/render/d3d9/D3D9MaterialDevice.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"
#include "engine/client/reziruza/worldrender/SceneLandscapeBuilder.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"

namespace {

using namespace qorin_test;
using platform::d9::D3DCOLOR;

// A flat block of ground over the lower half of the view, in its terrain colour.
class FlatBlock final : public scenerendertest::TestSceneObject {
public:
    FlatBlock()
    {
        kind = KindCell;
        // No culling system runs here: the block is drawn whatever the cull stamps say.
        flags |= FlagCullExempt;
        corners[0] = Vec3{-1.0f, -1.0f, 0.5f};
        corners[1] = Vec3{1.0f, -1.0f, 0.5f};
        corners[2] = Vec3{1.0f, 0.0f, 0.5f};
        corners[3] = Vec3{-1.0f, 0.0f, 0.5f};
    }
    void Draw(std::uint32_t, std::uint32_t) override
    {
        DebugDraw::TriangleFan(corners, 4, DebugColour{0.25f, 0.5f, 0.125f, 1.0f}, false, false, true, 5, 6);
    }
    Vec3 corners[4];
};

class ImageHost final : public WorldRenderHost {
public:
    Scene* GetScene() override { return scene; }
    Scene* scene = nullptr;
};

class WorldRenderImage : public rendertest::GlEngineFixture {};

// The engine's material device with the render data taken as loaded (no data set here), so
// that materials build their pass tables; the one before is put back.
class LoadedMaterialDevice final : public D3D9MaterialDevice {
public:
    LoadedMaterialDevice() : m_previous(&GetMaterialDevice()) { SetMaterialDevice(this); }
    ~LoadedMaterialDevice() override { SetMaterialDevice(m_previous); }
    bool RenderDataLoaded() override { return true; }

private:
    MaterialDevice* m_previous;
};

TEST_F(WorldRenderImage, aWorldFrameShowsTheSkyColourAboveAndTheGroundBlockBelow)
{
    ASSERT_TRUE(SceneRender::Startup());
    IdentityTransforms();
    ImageHost host;
    ASSERT_EQ(Scene::Create(host.scene), S_OK);
    host.scene->AddObject(new FlatBlock(), false);
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    ASSERT_TRUE(renderer->Initialize());
    SkyEnvironmentInput sky;
    sky.tint = {0.4f, 0.6f, 1.0f, 1.0f}; // dimmed by 0.85 into the sky tint
    renderer->SetSkyInput(sky);
    Position view;
    view.SetOutside(1, 10, 10, 0);
    view.SetOffset({80.0f, 80.0f, 10.0f});
    renderer->UpdateFrame(true, view, false, 0);
    WorldSceneView sceneView;
    sceneView.camera = view;
    device->BeginFrame();
    renderer->PreRender(sceneView, WorldFrameDescription());
    renderer->Render(sceneView, WorldFrameDescription());
    device->EndFrame();
    EXPECT_EQ(renderer->GetFramesDrawn(), 1u);

    const std::vector<D3DCOLOR> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    const D3DCOLOR top = pixels[2 * kSize + 2];
    const D3DCOLOR ground = pixels[(kSize - 8) * kSize + kSize / 2];
    EXPECT_TRUE(Near(top, 0x5782D9)) << std::hex << top; // 0.34, 0.51, 0.85
    EXPECT_TRUE(Near(ground, 0x408020)) << std::hex << ground;
    bool allBlack = true;
    for (D3DCOLOR pixel : pixels)
        allBlack = allBlack && (pixel & 0xFFFFFFu) == 0;
    EXPECT_FALSE(allBlack);

    renderer->Shutdown();
    renderer->Release();
    SetWorldRenderHost(nullptr);
    host.scene->Release();
    ShutdownSceneRender();
    Console::ResetForTesting();
}

// The same frame with the terrain of the view's landblock built by the world landscape from
// block data (a flat block of one terrain type): seen from straight above, the block's 160
// units span the target (device x and z onto the view, the height into depth).
TEST_F(WorldRenderImage, theWorldLandscapeDrawsTheViewBlocksTerrain)
{
    LoadedMaterialDevice materials;
    landscapetest::FakeLandscapeServices services;
    landscapetest::MakeFlatBlock(*services.block);
    services.AddTerrain(7, 0)->m_diffuseColorScale = Color{0.75f, 0.25f, 0.0f, 1.0f};
    ASSERT_TRUE(SceneRender::Startup());
    IdentityTransforms();
    RenderMatrix above{};
    above[0] = 1.0f / 80.0f; // device x to view x
    above[9] = 1.0f / 80.0f; // device z to view y
    above[12] = -1.0f, above[13] = -1.0f, above[14] = 0.5f, above[15] = 1.0f;
    device->SetProjectionMatrix(above.data());
    ImageHost host;
    ASSERT_EQ(Scene::Create(host.scene), S_OK);
    SetWorldRenderHost(&host);
    auto* renderer = new WorldRenderer();
    ASSERT_TRUE(renderer->Initialize());
    SkyEnvironmentInput sky;
    sky.tint = {0.4f, 0.6f, 1.0f, 1.0f};
    // Full light from straight above and white ambient: the lit terrain shows its colour.
    sky.lightIntensity = 1.0f;
    sky.ambientScale = 1.0f;
    renderer->SetSkyInput(sky);
    Position view;
    view.SetOutside(1, 10, 10, 0);
    view.SetOffset({80.0f, 80.0f, 10.0f});
    renderer->GetLandscapeObject().SetCentre(view);
    ASSERT_NE(renderer->GetLandscapeObject().GetWorldLandscape(), nullptr);
    EXPECT_GT(GetSceneLandscapeBuilder().SceneObjectCount(), 0u);
    // No culling system resolves this scene: the blocks are drawn whatever the stamps say.
    host.scene->RefreshLists();
    for (SceneObject* object : host.scene->allObjects)
        if (object->kind == SceneObject::KindLandscape) object->flags |= SceneObject::FlagCullExempt;
    renderer->UpdateFrame(true, view, false, 0);
    WorldSceneView sceneView;
    sceneView.camera = view;
    device->BeginFrame();
    renderer->PreRender(sceneView, WorldFrameDescription());
    renderer->Render(sceneView, WorldFrameDescription());
    device->EndFrame();

    const std::vector<D3DCOLOR> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    const D3DCOLOR middle = pixels[(kSize / 2) * kSize + kSize / 2];
    // The lit terrain keeps its hue (red over green, no blue), not the sky's.
    const D3DCOLOR red = middle >> 16 & 0xFF, green = middle >> 8 & 0xFF, blue = middle & 0xFF;
    EXPECT_GT(red, green) << std::hex << middle;
    EXPECT_GT(green, 0x20u) << std::hex << middle;
    EXPECT_LT(blue, 0x10u) << std::hex << middle;
    EXPECT_FALSE(Near(middle, 0x5782D9)) << std::hex << middle;
    const D3DCOLOR corner = pixels[2 * kSize + 2];
    EXPECT_GT(corner >> 16 & 0xFF, corner & 0xFF) << "the block spans the view: " << std::hex << corner;
    EXPECT_FALSE(Near(corner, 0x5782D9)) << std::hex << corner;

    renderer->Shutdown();
    EXPECT_EQ(GetSceneLandscapeBuilder().SceneObjectCount(), 0u);
    renderer->Release();
    SetWorldRenderHost(nullptr);
    host.scene->Release();
    ShutdownSceneRender();
    Console::ResetForTesting();
}

} // namespace
