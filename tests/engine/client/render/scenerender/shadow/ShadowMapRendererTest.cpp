// The shadow map renderer's resources: nothing but quality 0 on a core without shadow maps,
// the atlas and overview of a shadow-capable one, one re-creation per quality change, the
// 600-second idle rule, and device loss.
#include <gtest/gtest.h>

#include "engine/client/render/scene/DebugMaterials.h"

#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scenerender/OffscreenTestDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/shadow/ShadowMapRenderer.h"

namespace {

using namespace offscreentest;

// Answers each load request with a new stub whatever the two arguments are, so no test needs real
// data files.
DBObject* ShadowStubLoader(std::uint32_t, std::uint32_t)
{
    return new StubDataObject();
}

// The time lives in a function-local static handed out by reference, so a test moves the clock by
// assigning to it and TestClock, a plain function pointer without state, reads the same value.
double& TestNow()
{
    static double now = 0.0;
    return now;
}
double TestClock()
{
    return TestNow();
}

// Installs the stub loader and the fake clock, and puts the globals back in its destructor.
// Devices and maps are locals of the test bodies, so they are destroyed while both stubs are still
// in place.
class ShadowMapRendererTest : public ::testing::Test {
protected:
    ShadowMapRendererTest()
    {
        ResetRenderOptionsForTesting();
        SetSceneRenderDataLoader(&ShadowStubLoader);
        SetGraphicsResourceClockForTesting(&TestClock);
        TestNow() = 0.0;
    }
    ~ShadowMapRendererTest() override
    {
        SetSceneRenderDataLoader(nullptr);
        SetGraphicsResourceClockForTesting(nullptr);
        ResetRenderOptionsForTesting();
    }
    SceneLightDescription Light(std::uint32_t type)
    {
        SceneLightDescription light;
        light.type = type;
        return light;
    }
    SceneCamera camera;
};

// The option starts at 2 and the device at 5.0, both non-zero, so the 0 read back can only have
// been written during Create. The renderer itself is still made and returns S_OK; it merely owns
// no textures and refuses light types 1, 2 and 3.
TEST_F(ShadowMapRendererTest, withoutShadowSupportQualityZeroIsWrittenAndNothingMade)
{
    OffscreenTestDevice device(800, 600);
    RenderOptions().ShadowMapQuality = 2;
    device.SetShadowQuality(5.0f);
    ShadowMapRenderer* renderer = nullptr;
    ASSERT_EQ(ShadowMapRenderer::Create(renderer), S_OK);
    EXPECT_FLOAT_EQ(device.SceneParameters().shadowQuality, 0.0f);
    EXPECT_TRUE(MadeLog().empty());
    EXPECT_EQ(renderer->Directional().GetResource(), nullptr);
    EXPECT_EQ(renderer->PointCube().GetResource(), nullptr);
    for (std::uint32_t type : {1u, 2u, 3u}) EXPECT_FALSE(renderer->RenderForLight(camera, Light(type), {0, 0, 0, 1}));
    // Create hands the renderer out through its reference argument and the test deletes it. The
    // device is declared first, so it is still alive at this point.
    delete renderer;
}

TEST_F(ShadowMapRendererTest, aShadowCapableCoreGetsAtlasOverviewAndDeviceState)
{
    OffscreenTestDevice device(800, 600);
    // This switch is what makes the test device count as shadow-capable; the test above leaves it
    // unset and gets no textures.
    device.direct3D11 = true;
    RenderOptions().ShadowMapQuality = 1;
    DirectionalShadowMap map;
    ASSERT_TRUE(map.Create());
    // An assertion rather than an expectation, because the lines below index both entries. Entry 0
    // is the atlas, whose 4096 by 1024 texels equal four 1024 squares, one for each of the 4
    // cascades; entry 1 is the overview.
    ASSERT_EQ(MadeLog().size(), 2u);
    EXPECT_EQ(MadeLog()[0].width, 4096u);
    EXPECT_EQ(MadeLog()[0].height, 1024u);
    EXPECT_EQ(MadeLog()[0].usage, 16u);
    EXPECT_EQ(MadeLog()[1].width, 256u);
    EXPECT_EQ(MadeLog()[1].usage, 1u);
    EXPECT_EQ(map.CascadeCount(), 4u);
    const DeviceSceneParameters& p = device.SceneParameters();
    EXPECT_FLOAT_EQ(p.shadowQuality, 1.0f);
    EXPECT_FLOAT_EQ(p.shadowFade[0], 30.0f);
    EXPECT_FLOAT_EQ(p.shadowFade[1], 90.0f);
    // The third fade value is the reciprocal of the fade length: 1 / (90 - 30) = 1/60, so a shader
    // can scale by it instead of dividing.
    EXPECT_FLOAT_EQ(p.shadowFade[2], 1.0f / 60.0f);
    EXPECT_EQ(p.shadowCascades, 4u);

    RenderMatrix in = IdentityRenderMatrix(), out{};
    in[12] = 10.0f; // a translation row is left alone by the 0.97 scaling of the first three rows
    ASSERT_TRUE(map.TransformViewMatrix(in, out));
    EXPECT_FLOAT_EQ(out[0], 0.97f);
    // Elements 0 and 10 lie on the diagonal of the scaled rows. Element 12 starts the fourth row,
    // so it stays 10 instead of becoming 9.7, and element 15 stays 1.
    EXPECT_FLOAT_EQ(out[10], 0.97f);
    EXPECT_FLOAT_EQ(out[12], 10.0f);
    EXPECT_FLOAT_EQ(out[15], 1.0f);
}

// The shadow map debug view: four cascade quarters, the overview and the whole atlas, each a
// quad of its own, and the viewport given back; nothing without the atlas.
TEST_F(ShadowMapRendererTest, theDebugViewDrawsTheCascadesTheOverviewAndTheAtlasAndKeepsTheViewport)
{
    OffscreenTestDevice device(800, 600);
    device.direct3D11 = true;
    RenderOptions().ShadowMapQuality = 1;
    InstallDebugMaterials();
    DirectionalShadowMap map;
    // Called before Create, so there is no atlas yet and no layer may be applied; this also keeps
    // the later count of 6 free of earlier draws.
    map.DrawDebug();
    EXPECT_TRUE(device.appliedLayers.empty());
    ASSERT_TRUE(map.Create());
    // A viewport unlike the 800 by 600 device size, so a debug view that left its own or a
    // full-size one behind would show up.
    device.SetViewport(10, 20, 300, 200, false);
    map.DrawDebug();
    EXPECT_EQ(device.appliedLayers.size(), 6u);
    EXPECT_EQ(device.GetViewport().x, 10);
    EXPECT_EQ(device.GetViewport().width, 300u);
    RemoveDebugMaterials();
}

// The idle time is the clock minus the last render time: 1599 - 1000 = 599 keeps the caches, 1601
// - 1000 = 601 drops them once.
TEST_F(ShadowMapRendererTest, cachesAreKeptAt599SecondsAndDroppedAt601)
{
    OffscreenTestDevice device(800, 600);
    device.direct3D11 = true;
    RenderOptions().ShadowMapQuality = 1;
    DirectionalShadowMap map;
    ASSERT_TRUE(map.Create());
    map.SetLastRenderTime(1000.0);
    TestNow() = 1599.0;
    map.PurgeIfIdle();
    EXPECT_EQ(map.PurgeCount(), 0u);
    TestNow() = 1601.0;
    map.PurgeIfIdle();
    EXPECT_EQ(map.PurgeCount(), 1u);
    EXPECT_NE(map.GetResource(), nullptr); // the textures stay, only their caches go
}

TEST_F(ShadowMapRendererTest, aPointCubeThatCannotBeMadeReleasesWhatItMade)
{
    OffscreenTestDevice device(800, 600);
    device.direct3D11 = true;
    PointLightShadowCube cube;
    EXPECT_FALSE(cube.CreateResources()); // the recorded textures cannot be cubes
    EXPECT_EQ(cube.GetResource(), nullptr);
    // Counts the objects still alive on the test device, so a texture left over from the
    // half-finished creation would be caught even though the cube no longer points to it.
    EXPECT_EQ(LiveObjects(), 0);
}

// Without its depth cube the point cube's debug view draws no face and gives the viewport back.
TEST_F(ShadowMapRendererTest, thePointCubesDebugViewWithoutACubeDrawsNothingAndKeepsTheViewport)
{
    OffscreenTestDevice device(800, 600);
    device.direct3D11 = true;
    PointLightShadowCube cube;
    device.SetViewport(10, 20, 300, 200, false);
    cube.DrawDebug();
    EXPECT_EQ(cube.DebugFacesDrawn(), 0u);
    EXPECT_TRUE(device.appliedLayers.empty());
    EXPECT_EQ(device.GetViewport().x, 10);
    EXPECT_EQ(device.GetViewport().width, 300u);
}

// Create itself counts as the first creation, hence the starting value of 1. The quality is
// compared when a light is rendered: the first light after the change raises the count to 2, and
// the next finds the quality already seen and leaves it there. This works even though the device
// has no shadow support.
TEST_F(ShadowMapRendererTest, aQualityChangeBetweenLightsRecreatesOnce)
{
    OffscreenTestDevice device(800, 600);
    ShadowMapRenderer* renderer = nullptr;
    ASSERT_EQ(ShadowMapRenderer::Create(renderer), S_OK);
    EXPECT_EQ(renderer->RecreateCount(), 1u);
    renderer->RenderForLight(camera, Light(1), {0, 0, 0, 1});
    EXPECT_EQ(renderer->RecreateCount(), 1u);
    RenderOptions().ShadowMapQuality = 2;
    renderer->RenderForLight(camera, Light(1), {0, 0, 0, 1});
    renderer->RenderForLight(camera, Light(2), {0, 0, 0, 1});
    EXPECT_EQ(renderer->RecreateCount(), 2u);
    EXPECT_EQ(renderer->QualitySeen(), 2);
    delete renderer;
}

// Release and restore go through the global resource list, not the renderer, so this also shows
// that Create registered it there. The count is 2: one creation in Create and one on restore.
TEST_F(ShadowMapRendererTest, deviceLossReleasesBothMapsAndTheResetRecreatesThem)
{
    OffscreenTestDevice device(800, 600);
    ShadowMapRenderer* renderer = nullptr;
    ASSERT_EQ(ShadowMapRenderer::Create(renderer), S_OK);
    ReleaseAllResources(true, false);
    EXPECT_TRUE(renderer->contentsLost);
    RestoreAllResources();
    EXPECT_FALSE(renderer->contentsLost);
    EXPECT_EQ(renderer->RecreateCount(), 2u);
    delete renderer;
}

} // namespace
