// A world frame under the sun on a Direct3D 11 library core, started the way the client starts
// its render device: the "Render.GraphicsCore" option names the library core, the shell's render
// engine device loads it from its library module and starts the engine, the culling system and
// the scene render on it, and the world renderer draws a frame of its own scene. The sky's light
// reaches the scene render as its key light, so the frame renders the sun's cascaded shadow map
// from the scene's shadow casters.
#include <gtest/gtest.h>

#include <memory>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RecordingCoreLibrary.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/corelib/GraphicsCoreLoader.h"
#include "engine/client/render/core/texture/CoreLibTextures.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scenerender/OffscreenTestDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenResources.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"
#include "engine/client/render/scenerender/shadow/ShadowMapRenderer.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"
#include "shell/client/RenderEngineDevice.h"
#include "shell/prefs/Preferences.h"
#include "support/FakeModule.h"

namespace sunshadowworldframetest {

using corelibtest::RecordingLibrary;

struct LibraryModule final : GraphicsCoreFactory {
    std::int32_t CreateDeviceInterface(const CoreDeviceParameters&, bool&, CoreDeviceInterface*& out) override
    {
        out = &library;
        return 0;
    }
    RecordingLibrary library;
};
LibraryModule* g_module = nullptr;

std::uint8_t Exchange(std::uint32_t, std::uint32_t* word, GraphicsCoreFactory** factory)
{
    *factory = g_module;
    return word != nullptr ? 1 : 0;
}

DBObject* StubLoader(std::uint32_t, std::uint32_t)
{
    return new offscreentest::StubDataObject();
}

// A shadow caster standing in front of the camera.
class Caster final : public scenerendertest::TestSceneObject {
public:
    Caster() : TestSceneObject(KindEntity, FlagCastsShadows)
    {
        SetViewVisible(0, true);
        worldBounds = BoundingBox(Vec3{-0.5f, 2.5f, -0.5f}, Vec3{0.5f, 3.5f, 0.5f});
    }
};

// The world renderer's host as the program has it, with its clock always there.
class ClientHost final : public WorldRenderHost {
public:
    bool CreateGameClock() override { return true; }
};

class SunShadowWorldFrame : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        g_module = &module;
        fake = std::make_unique<testsupport::FakeModule>(
            "D3D11GraphicsCore.dll",
            std::vector<platform::ModuleExport>{{"GraphicsCoreDLLInterface_ExchangeData", &Exchange}});
        ASSERT_TRUE(fake->Registered());
        GetRenderResourceFactories().createTexture = nullptr;
        SetSceneRenderDataLoader(&StubLoader);
        savedCore = RenderOptions().GraphicsCore;
        savedQuality = RenderOptions().ShadowMapQuality;
        savedPreferencesLoaded = PreferencesLoaded;
        RenderOptions().GraphicsCore = 2; // the Direct3D 11 library core
        RenderOptions().ShadowMapQuality = 1;
        // The options come from a preferences file the client read, so the render start keeps
        // them instead of detecting a quality level of its own.
        PreferencesLoaded = true;
    }
    void TearDown() override
    {
        if (renderer != nullptr) {
            renderer->Shutdown();
            renderer->Release();
        }
        SetWorldRenderHost(nullptr);
        device.reset();
        UnloadGraphicsCore();
        rendertest::ClearRenderWorld();
        SetSceneRenderDataLoader(nullptr);
        RenderOptions().GraphicsCore = savedCore;
        RenderOptions().ShadowMapQuality = savedQuality;
        PreferencesLoaded = savedPreferencesLoaded;
        fake.reset();
        g_module = nullptr;
    }

    LibraryModule module;
    std::unique_ptr<testsupport::FakeModule> fake;
    std::unique_ptr<RenderDevicePort> device;
    ClientHost host;
    WorldRenderer* renderer = nullptr;
    std::uint32_t savedCore = 0;
    std::uint32_t savedQuality = 0;
    bool savedPreferencesLoaded = true;
};

TEST_F(SunShadowWorldFrame, theSkysSunCastsItsShadowMapInAWorldFrameOnALibraryCore)
{
    // The client's process start registers the texture types, the library core's among them.
    RegisterCoreLibTextureTypes();
    device = RenderEngineDevice::Create(false, false);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(GetGraphicsCoreType(), 5) << "the option's library core";
    ASSERT_TRUE(device->Start(Windowed(320, 240), RenderWindowRecord{7, true, false, true}, false));
    ASSERT_NE(GetShadowMapRenderer(), nullptr);
    Scene* scene = GetSceneCullingScene();
    ASSERT_NE(scene, nullptr) << "the client's world scene";
    scene->AddObject(new Caster(), false);

    SetWorldRenderHost(&host);
    renderer = new WorldRenderer();
    ASSERT_TRUE(renderer->Initialize());
    WorldSceneView view;
    view.camera.SetOutside(1, 10, 10, 0);
    view.camera.SetOffset({80.0f, 80.0f, 10.0f});
    SkyEnvironmentInput sky;
    sky.lightDirection = {0.3f, 0.2f, -1.0f};
    sky.lightIntensity = 1.0f; // the environment's own light: the sun
    renderer->SetSkyInput(sky);
    renderer->UpdateFrame(true, view.camera, false, 0);
    ASSERT_NE(renderer->GetCurrentSkyLight(), nullptr);

    RenderDevice* engine = GetCurrentRenderDevice();
    ASSERT_NE(engine, nullptr);
    engine->BeginFrame();
    renderer->PreRender(view, WorldFrameDescription());
    renderer->Render(view, WorldFrameDescription());
    engine->EndFrame();

    EXPECT_EQ(renderer->GetFramesDrawn(), 1u);
    EXPECT_TRUE(SceneShadowMapRendered()) << "the frame's key light is the sky's sun";
    const DirectionalShadowMap& sun = GetShadowMapRenderer()->Directional();
    EXPECT_GE(sun.LastRenderTime(), 0.0);
    EXPECT_EQ(engine->SceneParameters().shadowMapTexture, sun.GetResource());
    EXPECT_GE(scene->shadowCasters.Count(), 1u) << "the casters are gathered from the world scene";
}

// What the world frame's own description says of its shadows, read while the frame is drawn.
class FrameShadows final : public SceneFrameObserver {
public:
    void AfterCulling(const Buffer<SceneObject*>&, const Buffer<SceneObject*>&) override
    {
        const SceneRenderParams& params = ActiveSceneRenderParams();
        blobShadows = params.blobShadows;
        stencilShadows = params.stencilShadows;
        ++frames;
    }
    bool blobShadows = false;
    bool stencilShadows = false;
    int frames = 0;
};

// The device's shadow maps follow where the world view stands: a frame drawn from outdoors has
// them active, and they take the place of its blob shadows and directional stencil shadows; a
// frame drawn from inside a cell has them off and keeps those shadows. The frame decides for its
// own view, whatever camera was current before it (the last frame's, or a preview's in no cell).
TEST_F(SunShadowWorldFrame, shadowMapsAreActiveWhileTheWorldViewStandsOutdoors)
{
    RegisterCoreLibTextureTypes();
    device = RenderEngineDevice::Create(false, false);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->Start(Windowed(320, 240), RenderWindowRecord{7, true, false, true}, false));
    RenderOptionValues& options = RenderOptions();
    const RenderOptionValues saved = options;
    options.BlobShadows = true;
    options.StencilShadows = true;
    options.DialBackGraphics = false;

    SetWorldRenderHost(&host);
    renderer = new WorldRenderer();
    ASSERT_TRUE(renderer->Initialize());
    FrameShadows seen;
    renderer->AddRenderObserver(&seen);
    SkyEnvironmentInput sky;
    sky.lightDirection = {0.3f, 0.2f, -1.0f};
    sky.lightIntensity = 1.0f;
    renderer->SetSkyInput(sky);
    RenderDevice* engine = GetCurrentRenderDevice();
    ASSERT_NE(engine, nullptr);
    struct Case {
        std::uint16_t cell;
        bool previewFirst; // a preview's camera, standing in no cell, was made current before the frame
        bool active;
    };
    const Case cases[] = {
        {0, false, true},      // outdoors
        {0x100, false, false}, // inside a cell, right after the outdoor frame
        {0, false, true},      // back outdoors
        {0, true, true},       // outdoors after a preview was drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << (c.previewFirst ? " after a preview" : ""));
        WorldSceneView view;
        view.camera.SetOutside(1, 10, 10, 0);
        view.camera.SetOffset({80.0f, 80.0f, 10.0f});
        view.camera.cell = c.cell;
        renderer->UpdateFrame(true, view.camera, false, 0);
        ASSERT_NE(renderer->GetCurrentSkyLight(), nullptr);
        if (c.previewFirst) ApplySceneCamera(SceneCamera(), 0.0f);
        const int framesBefore = seen.frames;
        engine->BeginFrame();
        renderer->PreRender(view, WorldFrameDescription());
        renderer->Render(view, WorldFrameDescription());
        engine->EndFrame();
        ASSERT_EQ(seen.frames, framesBefore + 1) << "the frame was not drawn";
        EXPECT_EQ(seen.blobShadows, !c.active);
        EXPECT_EQ(seen.stencilShadows, !c.active);
        EXPECT_EQ(engine->AreShadowMapsActive(), c.active);
    }
    renderer->RemoveRenderObserver(&seen);
    const std::uint32_t core = options.GraphicsCore;
    options = saved;
    options.GraphicsCore = core;
}

// At the default shadow-map quality the library core renders no shadow map, so the sun's
// frame keeps its blob shadows and the stencil shadows of its directional casters.
TEST_F(SunShadowWorldFrame, atQualityZeroTheFrameKeepsItsBlobAndStencilShadows)
{
    RegisterCoreLibTextureTypes();
    RenderOptions().ShadowMapQuality = 0;
    device = RenderEngineDevice::Create(false, false);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->Start(Windowed(320, 240), RenderWindowRecord{7, true, false, true}, false));
    ASSERT_NE(GetShadowMapRenderer(), nullptr);
    RenderOptionValues& options = RenderOptions();
    const RenderOptionValues saved = options;
    options.BlobShadows = true;
    options.StencilShadows = true;
    options.DialBackGraphics = false;

    SetWorldRenderHost(&host);
    renderer = new WorldRenderer();
    ASSERT_TRUE(renderer->Initialize());
    WorldSceneView view;
    view.camera.SetOutside(1, 10, 10, 0);
    view.camera.SetOffset({80.0f, 80.0f, 10.0f});
    SkyEnvironmentInput sky;
    sky.lightDirection = {0.3f, 0.2f, -1.0f};
    sky.lightIntensity = 1.0f;
    renderer->SetSkyInput(sky);
    renderer->UpdateFrame(true, view.camera, false, 0);
    ASSERT_NE(renderer->GetCurrentSkyLight(), nullptr);
    SceneRenderParams d;
    renderer->FillDescription(WorldFrameDescription(), d);
    EXPECT_TRUE(d.blobShadows);
    EXPECT_TRUE(d.stencilShadows);
    const std::uint32_t core = options.GraphicsCore;
    options = saved;
    options.GraphicsCore = core;
}

// Multi-pass shadows mark the stencil in the world's own frames: under the landscape only while
// they are allowed outdoors, and never while the world or the device's lighting turns them off.
TEST_F(SunShadowWorldFrame, multiPassShadowsMarkTheStencilAsTheWorldsOptionsAllow)
{
    RegisterCoreLibTextureTypes();
    RenderOptions().ShadowMapQuality = 0;
    device = RenderEngineDevice::Create(false, false);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->Start(Windowed(320, 240), RenderWindowRecord{7, true, false, true}, false));
    RenderOptionValues& options = RenderOptions();
    const RenderOptionValues saved = options;
    options.StencilShadows = true;
    options.DialBackGraphics = false;

    SetWorldRenderHost(&host);
    renderer = new WorldRenderer();
    ASSERT_TRUE(renderer->Initialize());
    WorldSceneView view;
    view.camera.SetOutside(1, 10, 10, 0);
    view.camera.SetOffset({80.0f, 80.0f, 10.0f});
    struct Case {
        bool multiPassLighting, allowMultiPass, allowOutdoor, landscapeVisible, marking;
    };
    const Case cases[] = {
        {true, true, false, true, false},  // outdoors, not allowed there
        {true, true, true, true, true},    // outdoors, allowed there
        {true, true, false, false, true},  // no landscape in view
        {true, false, true, false, false}, // the world allows none
        {false, true, true, false, false}, // no multi-pass lighting
    };
    for (const Case& c : cases) {
        options.MultiPassLighting = c.multiPassLighting;
        renderer->Options().AllowMultiPassShadows = c.allowMultiPass;
        renderer->Options().AllowOutdoorMultiPassShadows = c.allowOutdoor;
        Position camera = view.camera;
        if (!c.landscapeVisible) camera.cell = 0x100; // inside a cell that opens nowhere
        renderer->UpdateFrame(true, camera, false, 0);
        ASSERT_EQ(renderer->IsLandscapeVisible(), c.landscapeVisible);
        SceneRenderParams d;
        renderer->FillDescription(WorldFrameDescription(), d);
        EXPECT_TRUE(d.stencilShadows);
        EXPECT_EQ(d.stencilMarking, c.marking) << c.multiPassLighting << c.allowMultiPass << c.allowOutdoor
                                               << c.landscapeVisible;
    }
    const std::uint32_t core = options.GraphicsCore;
    options = saved;
    options.GraphicsCore = core;
}

} // namespace sunshadowworldframetest
