// A scene frame with the sun's shadows on a Direct3D 11 library core, started as the client
// starts one: the core loaded from its library module, the render engine's device made by it,
// the scene renderer started (which makes the shadow maps), then a frame whose key light is
// the sun. The frame's shadow step renders the cascades with the scene's casters, and the
// off-screen textures are made in formats the library has.
#include <gtest/gtest.h>

#include <memory>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RecordingCoreLibrary.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/corelib/GraphicsCoreLoader.h"
#include "engine/client/render/core/texture/CoreLibTextures.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scenerender/OffscreenTestDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenResources.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"
#include "engine/client/render/scenerender/shadow/ShadowMapRenderer.h"
#include "engine/client/render/scenerender/videopost/VideoPost.h"
#include "support/FakeModule.h"

namespace sunshadowframetest {

using corelibtest::RecordingLibrary;

// The library module: its factory hands out one recording interface.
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

class SunCaster final : public scenerendertest::TestSceneObject {
public:
    SunCaster() : TestSceneObject(KindEntity, FlagCastsShadows)
    {
        SetViewVisible(0, true);
        worldBounds = BoundingBox(Vec3{-0.5f, 2.5f, -0.5f}, Vec3{0.5f, 3.5f, 0.5f});
    }
    bool DrawOccluder() override
    {
        ++occluderDraws;
        return true;
    }
    int occluderDraws = 0;
};

class SunShadowFrame : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        g_module = &module;
        fake = std::make_unique<testsupport::FakeModule>(
            "D3D11GraphicsCore.dll",
            std::vector<platform::ModuleExport>{{"GraphicsCoreDLLInterface_ExchangeData", &Exchange}});
        ASSERT_TRUE(fake->Registered());
        // The library core's own textures, not the fixture's stand-ins.
        GetRenderResourceFactories().createTexture = nullptr;
        SetSceneRenderDataLoader(&StubLoader);
        RenderOptions().ShadowMapQuality = 1;
    }
    void TearDown() override
    {
        if (scene != nullptr) scene->Release();
        ShutdownSceneRender();
        StopSceneCulling();
        rendertest::ClearRenderWorld();
        UnloadGraphicsCore();
        SetSceneRenderDataLoader(nullptr);
        fake.reset();
        g_module = nullptr;
    }

    LibraryModule module;
    std::unique_ptr<testsupport::FakeModule> fake;
    Scene* scene = nullptr;
};

TEST_F(SunShadowFrame, aFrameLitByTheSunRendersItsCascadesOnALibraryCore)
{
    GraphicsCoreStartup record;
    record.forceD3D11 = true;
    ASSERT_TRUE(CreateGraphicsCore(record));
    ASSERT_EQ(GetGraphicsCoreType(), 5);
    ASSERT_TRUE(StartRenderEngine(Windowed(320, 240), RenderCreationOptions{7, true, false, true}, false));
    RenderDevice* device = GetCurrentRenderDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->IsDirect3D10Or11());
    // The client's start registers the library core's texture types.
    RegisterCoreLibTextureTypes();
    ASSERT_TRUE(SceneRender::Startup());
    ShadowMapRenderer* shadows = GetShadowMapRenderer();
    ASSERT_NE(shadows, nullptr);
    ASSERT_NE(shadows->Directional().GetResource(), nullptr) << "the atlas is made in the device's format";
    ASSERT_NE(shadows->PointCube().GetResource(), nullptr);
    // The video post stage's ambient-occlusion result is a compute output the library can make.
    VideoPost* post = GetVideoPost();
    ASSERT_NE(post, nullptr);
    auto* occlusion = dynamic_cast<RenderTexture*>(post->AmbientOcclusionResult());
    ASSERT_NE(occlusion, nullptr);
    EXPECT_EQ(occlusion->GetFormat(), 1003u) << "R32 float";
    SurfacePort* occlusionSurface = occlusion->GetSurfaceLevel(0);
    EXPECT_NE(occlusionSurface, nullptr);
    if (occlusionSurface != nullptr) occlusionSurface->Release();

    ASSERT_EQ(Scene::Create(scene), S_OK);
    auto* caster = new SunCaster();
    scene->AddObject(caster, false);
    SceneLightDescription sun;
    sun.type = SceneLightDescription::Directional;
    sun.light.direction = {0.3f, 0.2f, -1.0f};
    SceneCamera camera;
    camera.worldPosition.region = 1;
    camera.worldPosition.blockX = 10;
    camera.worldPosition.blockY = 10;
    SceneRenderParams params;
    params.cullingEnabled = false;
    params.keyLight = &sun;

    SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);

    EXPECT_TRUE(SceneShadowMapRendered());
    EXPECT_GE(shadows->Directional().LastRenderTime(), 0.0);
    EXPECT_EQ(device->SceneParameters().shadowMapTexture, shadows->Directional().GetResource());
    EXPECT_EQ(scene->shadowCasters.Count(), 1u);
    EXPECT_GE(caster->occluderDraws, 1);
}

} // namespace sunshadowframetest
