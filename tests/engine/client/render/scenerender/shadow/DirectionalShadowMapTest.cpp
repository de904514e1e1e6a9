// The sun's cascaded shadow map on the library core's device: the atlas and overview in the
// device's own formats, one light box per cascade around its slice of the view, the scene's
// casters drawn into each cascade's tile, the device's shadow state, the overview resolve and
// the frame given back; and what stops a render before it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/client/render/core/RecordingCoreLibrary.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "engine/client/render/core/texture/CoreLibTextures.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/render/scenerender/OffscreenTestDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"
#include "engine/client/render/scenerender/shadow/ShadowMapRenderer.h"

namespace directionalshadowmaptest {

using corelibtest::RecordingLibrary;
using scenerendertest::TestSceneObject;

DBObject* SunStubLoader(std::uint32_t, std::uint32_t)
{
    return new offscreentest::StubDataObject();
}

double SunClock()
{
    return 77.0;
}

class SunCaster final : public TestSceneObject {
public:
    explicit SunCaster(std::uint32_t flags) : TestSceneObject(KindEntity, flags) { SetViewVisible(0, true); }
    bool DrawOccluder() override
    {
        ++occluderDraws;
        return true;
    }
    // A box one unit across centred `distance` ahead of the camera (which looks along +y).
    void PlaceAhead(float distance)
    {
        worldBounds = BoundingBox(Vec3{-0.5f, distance - 0.5f, -0.5f}, Vec3{0.5f, distance + 0.5f, 0.5f});
    }
    int occluderDraws = 0;
};

class DirectionalShadowMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRenderOptionsForTesting();
        RenderOptions().ShadowMapQuality = 1;
        SetSceneRenderDataLoader(&SunStubLoader);
        SetGraphicsResourceClockForTesting(&SunClock);
        ResetSceneTransformState();
        device = std::make_unique<RenderDeviceCoreLib>(&library);
        device->InitDefaults();
        RenderDisplaySettings settings;
        settings.window = 7;
        settings.width = 320;
        settings.height = 240;
        ASSERT_TRUE(device->Init(settings, RenderCreationOptions{}, false));
        RegisterCoreLibTextureTypes();
        ASSERT_EQ(Scene::Create(scene), S_OK);
        sun.type = SceneLightDescription::Directional;
        sun.light.direction = {0.3f, 0.2f, -1.0f};
        camera.worldPosition.region = 1;
        camera.worldPosition.blockX = 10;
        camera.worldPosition.blockY = 10;
        GetSceneCameraParameters().aspect = 4.0f / 3.0f;
    }
    void TearDown() override
    {
        map.reset();
        if (scene != nullptr) scene->Release();
        device.reset();
        ResetSceneTransformState();
        SetGraphicsResourceClockForTesting(nullptr);
        SetSceneRenderDataLoader(nullptr);
        ResetRenderOptionsForTesting();
    }
    // A caster the scene owns from now on.
    SunCaster* AddCaster(std::uint32_t flags, float distance)
    {
        auto* object = new SunCaster(flags);
        object->PlaceAhead(distance);
        scene->AddObject(object, false);
        return object;
    }
    std::size_t Count(const std::string& prefix) const
    {
        return static_cast<std::size_t>(std::count_if(library.log.begin(), library.log.end(),
                                                      [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    RecordingLibrary library;
    std::unique_ptr<RenderDeviceCoreLib> device;
    std::unique_ptr<DirectionalShadowMap> map = std::make_unique<DirectionalShadowMap>();
    Scene* scene = nullptr;
    SceneLightDescription sun;
    SceneCamera camera;
};

TEST_F(DirectionalShadowMapTest, theLibraryCoreMakesTheAtlasAndTheOverviewInItsOwnFormats)
{
    ASSERT_TRUE(map->Create());
    auto* atlas = dynamic_cast<RenderTexture*>(map->GetResource());
    auto* overview = dynamic_cast<RenderTexture*>(map->GetOverview());
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(atlas->GetWidth(), 4096u);
    EXPECT_EQ(atlas->GetHeight(), 1024u);
    EXPECT_EQ(atlas->GetFormat(), 1002u) << "the library's shadow depth format";
    EXPECT_EQ(overview->GetFormat(), 1013u) << "the library's render-target format";
    // Their storage is made by the library, so the atlas hands out its depth surface.
    Surface* surface = nullptr;
    ASSERT_EQ(atlas->GetSurfaceLevel(0, 0, &surface), S_OK);
    ASSERT_NE(surface, nullptr);
    surface->Release();
}

TEST_F(DirectionalShadowMapTest, aRenderDrawsEachCascadesCastersIntoItsTileAndGivesTheFrameBack)
{
    ASSERT_TRUE(map->Create());
    SunCaster* near = AddCaster(SceneObject::FlagCastsShadows, 3.0f);
    SunCaster* far = AddCaster(SceneObject::FlagCastsShadows, 60.0f);
    SunCaster* plain = AddCaster(0, 3.0f);
    GetSceneCullStamps().drawFrame = 42;
    SetPerspectiveProjection(1.0f, 500.0f, 4.0f / 3.0f, 65.0f);
    const RenderMatrix projectionBefore = GetSceneTransformState().currentProjection;
    device->SetViewport(5, 6, 300, 200, false);
    library.log.clear();

    ASSERT_TRUE(map->RenderForLight(camera, sun, {0.25f, 0.5f, 0.75f, 1.0f}, scene));

    // The casters were gathered from the scene once, and only those flagged as casters.
    ASSERT_EQ(scene->shadowCasters.Count(), 2u);
    EXPECT_FALSE(scene->changed);
    EXPECT_EQ(map->GatherFrame(), 42u);
    EXPECT_EQ(plain->occluderDraws, 0);
    // The near caster lies in the first cascade's slice, the far one only in the last's.
    ASSERT_EQ(map->LastCasterDraws().size(), 4u);
    EXPECT_EQ(map->LastCasterDraws()[0], 1u);
    EXPECT_GE(map->LastCasterDraws()[3], 1u);
    EXPECT_GE(near->occluderDraws, 1);
    EXPECT_GE(far->occluderDraws, 1);
    EXPECT_LT(far->occluderDraws, 4);

    // One depth clear of the atlas, one colour clear of the overview, a 1024 tile per cascade.
    EXPECT_EQ(Count("Clear(8)"), 1u);
    EXPECT_EQ(Count("Clear(1)"), 1u);
    EXPECT_EQ(Count("SetViewports(1024x1024)"), 4u);

    // Each cascade's box covers more of the whole box than the one before it, and lies in it.
    for (std::size_t i = 0; i < 4; ++i) {
        const CascadeFit& fit = map->Cascade(i);
        EXPECT_GT(fit.tileSize[0], 0.0f);
        EXPECT_LE(fit.tileSize[0], 1.0f + 1e-4f);
        EXPECT_GE(fit.tileOffset[0], -0.05f) << "within the widening of the box";
        EXPECT_LE(fit.tileOffset[0] + fit.tileSize[0], 1.05f);
        EXPECT_FLOAT_EQ(fit.box.min[1], map->WholeBox().min[1]) << "every cascade keeps the whole depth";
        if (i > 0) {
            EXPECT_GT(fit.tileSize[0], map->Cascade(i - 1).tileSize[0]);
        }
    }

    const DeviceSceneParameters& p = device->SceneParameters();
    EXPECT_FLOAT_EQ(p.shadowQuality, 1.0f);
    EXPECT_FLOAT_EQ(p.shadowFade[0], 30.0f);
    EXPECT_FLOAT_EQ(p.shadowFade[1], 90.0f);
    EXPECT_FLOAT_EQ(p.shadowFade[2], 1.0f / 60.0f);
    EXPECT_EQ(p.shadowCascades, 4u);
    EXPECT_FLOAT_EQ(p.shadowTint[1], 0.5f);
    EXPECT_FLOAT_EQ(p.shadowTintComplement[0], 0.75f);
    EXPECT_EQ(p.shadowMapTexture, map->GetResource());
    EXPECT_EQ(p.shadowMapResources[0], map->GetOverview());
    EXPECT_EQ(p.shadowMapMatrix, TransposeRenderMatrix(map->LightViewProjection()));
    // The overview resolves the cascades from the last to the first.
    const std::array<float, 4> first = CascadeResolveConstants(map->Cascade(0), 0, 4);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(p.shadowResolve[k], first[k]);

    EXPECT_EQ(GetSceneTransformState().currentProjection, projectionBefore) << "the camera is given back";
    EXPECT_EQ(device->GetViewport().x, 5);
    EXPECT_EQ(device->GetViewport().width, 300u);
    EXPECT_DOUBLE_EQ(map->LastRenderTime(), 77.0);
}

// The light matrix takes the whole shadowed box onto the atlas: the box's centre lands in the
// middle of clip space, and points of the camera's view within the first cascade land inside it.
TEST_F(DirectionalShadowMapTest, theLightMatrixMapsTheViewIntoTheAtlas)
{
    ASSERT_TRUE(map->Create());
    ASSERT_TRUE(map->RenderForLight(camera, sun, {0, 0, 0, 1}, scene));
    const RenderMatrix& m = map->LightViewProjection();
    // A camera-frame point in device form (x, z, y), as a row vector.
    const auto toClip = [&m](const Vec3& p) {
        const float v[4] = {p.x, p.z, p.y, 1.0f};
        std::array<float, 4> out{};
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t r = 0; r < 4; ++r)
                out[c] += v[r] * m[r * 4 + c];
        return out;
    };
    for (const Vec3& p : {Vec3{0.0f, 3.0f, 0.0f}, Vec3{0.0f, 60.0f, 0.0f}, Vec3{1.0f, 10.0f, -1.0f}}) {
        const std::array<float, 4> clip = toClip(p);
        EXPECT_LE(std::fabs(clip[0] / clip[3]), 1.0f) << p.y;
        EXPECT_LE(std::fabs(clip[1] / clip[3]), 1.0f) << p.y;
        EXPECT_GE(clip[2] / clip[3], 0.0f) << p.y;
        EXPECT_LE(clip[2] / clip[3], 1.0f) << p.y;
    }
    // A point far off to the side of the view is outside.
    const std::array<float, 4> aside = toClip(Vec3{400.0f, 0.0f, 0.0f});
    EXPECT_GT(std::max(std::fabs(aside[0]), std::fabs(aside[1])) / aside[3], 1.0f);
}

// The casters are gathered again only when the scene's lists changed.
TEST_F(DirectionalShadowMapTest, anUnchangedSceneKeepsTheCastersItGatheredLast)
{
    ASSERT_TRUE(map->Create());
    AddCaster(SceneObject::FlagCastsShadows, 3.0f);
    GetSceneCullStamps().drawFrame = 1;
    ASSERT_TRUE(map->RenderForLight(camera, sun, {0, 0, 0, 1}, scene));
    EXPECT_EQ(map->GatherFrame(), 1u);
    GetSceneCullStamps().drawFrame = 2;
    ASSERT_TRUE(map->RenderForLight(camera, sun, {0, 0, 0, 1}, scene));
    EXPECT_EQ(map->GatherFrame(), 1u);
    AddCaster(SceneObject::FlagCastsShadows, 6.0f);
    GetSceneCullStamps().drawFrame = 3;
    ASSERT_TRUE(map->RenderForLight(camera, sun, {0, 0, 0, 1}, scene));
    EXPECT_EQ(map->GatherFrame(), 3u);
    EXPECT_EQ(scene->shadowCasters.Count(), 2u);
}

// What stops a render before anything is bound or cleared.
TEST_F(DirectionalShadowMapTest, aRenderThatCannotDrawTouchesNothing)
{
    ASSERT_TRUE(map->Create());
    library.log.clear();
    SceneLightDescription point = sun;
    point.type = SceneLightDescription::Point;
    EXPECT_FALSE(map->RenderForLight(camera, point, {0, 0, 0, 1}, scene));
    EXPECT_FALSE(map->RenderForLight(camera, sun, {0, 0, 0, 1}, nullptr));
    // The library cannot make the atlas's storage: no depth surface.
    library.textureFailures = 2;
    EXPECT_FALSE(map->RenderForLight(camera, sun, {0, 0, 0, 1}, scene));
    EXPECT_EQ(Count("SetRenderTargets"), 0u);
    EXPECT_EQ(Count("Clear"), 0u);
    EXPECT_DOUBLE_EQ(map->LastRenderTime(), -1.0);

    RenderOptions().ShadowMapQuality = 0;
    ASSERT_TRUE(map->Create());
    EXPECT_EQ(map->GetResource(), nullptr);
    EXPECT_FLOAT_EQ(device->SceneParameters().shadowFade[2], 0.0f);
    EXPECT_FALSE(map->RenderForLight(camera, sun, {0, 0, 0, 1}, scene));
}

// The renderer hands the sun to its directional map, with the scene it is given.
TEST_F(DirectionalShadowMapTest, theShadowMapRendererRendersTheSunThroughItsCascades)
{
    ShadowMapRenderer* renderer = nullptr;
    ASSERT_EQ(ShadowMapRenderer::Create(renderer), S_OK);
    std::unique_ptr<ShadowMapRenderer> owned(renderer);
    AddCaster(SceneObject::FlagCastsShadows, 3.0f);
    EXPECT_TRUE(renderer->RenderForLight(camera, sun, {0, 0, 0, 1}, scene));
    EXPECT_DOUBLE_EQ(renderer->Directional().LastRenderTime(), 77.0);
    EXPECT_EQ(renderer->Directional().LastCasterDraws()[0], 1u);
}

} // namespace directionalshadowmaptest
