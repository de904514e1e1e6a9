// Whole scene frames on the null runtime over the concrete object kinds: an entity, a point
// light and a projected shadow, each with a test owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/time/Clock.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectDoubles.h"
#include "engine/client/render/scene/objects/SceneSupport.h"
#include "engine/client/render/scene/objects/ShadowSceneObject.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenResources.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"
#include "engine/client/render/scenerender/shadow/ShadowVolumeQueue.h"
#include "engine/client/render/scenerender/ShadowEdgeTestMesh.h"
#include "core/console/Console.h"

namespace {

// A light source that hands the renderer its description.
class DescribedLight : public FakeLightSource {
public:
    DescribedLight()
    {
        description.type = SceneLightDescription::Point;
        description.range = 5.0f;
        description.light.diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    }
    SceneLightDescription* Description() const override { return &description; }
    float FadeDistance() const override { return 100.0f; }
    bool HasCorona() const override { return true; }
    bool DrawCorona(const Vec3& at, float strength) override
    {
        (void)at;
        coronaStrength = strength;
        return true;
    }
    void DropCorona() override { ++drops; }

    mutable SceneLightDescription description;
    float coronaStrength = -1.0f;
    int drops = 0;
};

class SceneRenderKinds : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartEngine());
        ASSERT_TRUE(SceneRender::Startup());
        ASSERT_EQ(Scene::Create(scene), S_OK);
        camera.cellLocation = component.position;
        camera.worldPosition = component.position;
        params.cullingEnabled = false;
        component.model.AddPart(&mesh);
        component.description.fadeDistance = 40.0f;
    }
    void TearDown() override
    {
        if (scene != nullptr) {
            scene->Clear();
            scene->Release();
        }
        ShutdownSceneRender();
        StopSceneCulling();
        Console::ResetForTesting();
        GetSceneFadeSettings() = SceneFadeSettings{};
        GetEntityDrawSettings() = EntityDrawSettings{};
    }
    // Places the camera `distance` units from the owners along x.
    void CameraAt(float distance)
    {
        camera.worldPosition = component.position;
        camera.worldPosition.SetOffset(component.position.GetOffset() + Vec3{distance, 0.0f, 0.0f});
        camera.cellLocation = camera.worldPosition;
        camera.position = Vec3{distance, 0.0f, 0.0f};
    }
    EntitySceneObject* AddEntity()
    {
        EntitySceneObject* entity = EntitySceneObject::Create(&component, 0);
        if (entity != nullptr) scene->AddObject(entity, false);
        return entity;
    }
    void Frame() { SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr); }

    Scene* scene = nullptr;
    SceneCamera camera;
    SceneRenderParams params;
    FakeSceneMesh mesh{1, 0x10001}; // a lit mesh: the entity takes lights
    FakeRenderComponent component;
    // Lights keep their source until the scene is cleared at tear-down, so it lives as long.
    DescribedLight source;
};

TEST_F(SceneRenderKinds, anEntityInRangeIsPreparedDrawnAndPickable)
{
    EntitySceneObject* entity = AddEntity();
    ASSERT_NE(entity, nullptr);
    CameraAt(10.0f);
    Frame();

    const SceneRenderFrame& frame = GetSceneRenderFrame();
    EXPECT_FLOAT_EQ(GetSceneFadeSettings().lodScale, frame.lodDistanceScale);
    EXPECT_FLOAT_EQ(GetSceneFadeSettings().maxFadeDistance, frame.maxDrawDistance);
    EXPECT_TRUE(entity->views[0].visible);
    EXPECT_FLOAT_EQ(entity->alpha, 1.0f);
    EXPECT_FALSE(mesh.draws.empty()) << "the entity reached the opaque list and drew its mesh";
    // Prepared in this view pass: the pick's filter takes it by mesh.
    EXPECT_EQ(entity->views[0].lastHandledStamp, GetSceneCullStamps().visibility);
    EXPECT_EQ(SceneGatherFilter(*entity), 2u);
}

TEST_F(SceneRenderKinds, anEntityBeyondItsFadeDistanceIsNeitherDrawnNorPicked)
{
    EntitySceneObject* entity = AddEntity();
    ASSERT_NE(entity, nullptr);
    CameraAt(200.0f);
    Frame();
    EXPECT_FALSE(entity->views[0].visible);
    EXPECT_TRUE(mesh.draws.empty());
    EXPECT_EQ(SceneGatherFilter(*entity), 0u);
}

TEST_F(SceneRenderKinds, anEntityComingIntoRangeFadesInThroughTheTranslucentList)
{
    EntitySceneObject* entity = AddEntity();
    ASSERT_NE(entity, nullptr);
    CameraAt(46.0f);
    Frame();
    ASSERT_FALSE(entity->views[0].visible);

    // Within range the fade begins (a step of 10 units is no camera jump, which would snap
    // it): the entity is drawn translucent, its opacity rising until it is opaque 1.5 s later.
    CameraAt(36.0f);
    const double start = FrameTimeSeconds.load();
    Frame();
    ASSERT_TRUE(entity->views[0].visible);
    EXPECT_EQ(entity->views[0].fadeState, SceneObject::FadeIn);
    FrameTimeSeconds.store(start + 0.75);
    Frame();
    EXPECT_NEAR(entity->alpha, 0.5f, 0.01f);
    bool listedTranslucent = false;
    for (SceneObject* object : RenderList(TranslucentList)) listedTranslucent |= object == entity;
    EXPECT_TRUE(listedTranslucent);
    FrameTimeSeconds.store(start + 2.0);
    Frame();
    EXPECT_EQ(entity->views[0].fadeState, SceneObject::FadeIdle);
    EXPECT_FLOAT_EQ(entity->alpha, 1.0f);
    FrameTimeSeconds.store(start);
}

// An object that fades by a fixed distance and counts the frame's fade steps.
class CountedFade : public scenerendertest::TestSceneObject {
public:
    explicit CountedFade(float distance) : fadeDistance(distance) {}
    void UpdateFade() override
    {
        ++steps;
        UpdateViewFade(fadeDistance);
    }
    float fadeDistance;
    int steps = 0;
};

// The frame steps only the fades that run or whose distance crossed their fade distance: a
// settled object is not stepped again until its camera distance crosses the one it fades by
// (or an input wakes it), a fade is stepped until it settles, and an object removed while it
// fades leaves the scene's fading list.
TEST_F(SceneRenderKinds, theFrameStepsOnlyTheFadesThatRun)
{
    auto* near = new CountedFade(1.0e6f);
    auto* far = new CountedFade(1.0e6f);
    scene->AddObject(near, false);
    scene->AddObject(far, false);
    CameraAt(10.0f);
    const double start = FrameTimeSeconds.load();
    Frame();
    ASSERT_EQ(near->steps, 1) << "a new object is placed at once";
    ASSERT_EQ(far->steps, 1);
    const float distance = near->ViewDistance(0);
    ASSERT_GT(distance, 0.0f);
    for (int frame = 0; frame < 3; ++frame) Frame();
    EXPECT_EQ(near->steps, 1) << "steady frames leave a settled fade alone";
    EXPECT_EQ(far->steps, 1);
    EXPECT_TRUE(scene->fadingObjects.IsEmpty());

    // The near object's range ends between the two camera places: moving out, it fades out.
    near->fadeDistance = distance + 10.0f;
    near->WakeFade(); // a fade distance of its own is an input its kind wakes it for
    CameraAt(30.0f);
    Frame();
    ASSERT_GT(near->ViewDistance(0), near->fadeDistance) << distance;
    ASSERT_EQ(near->views[0].fadeState, SceneObject::FadeOut);
    EXPECT_EQ(far->steps, 1) << "its distance moved but stayed within its fade distance";
    FrameTimeSeconds.store(start + 0.5);
    Frame();
    Frame();
    EXPECT_EQ(near->steps, 4) << "a running fade is stepped every frame";
    EXPECT_EQ(far->steps, 1);
    FrameTimeSeconds.store(start + 2.0);
    Frame();
    EXPECT_EQ(near->views[0].fadeState, SceneObject::FadeIdle);
    EXPECT_FALSE(near->views[0].visible);
    Frame();
    EXPECT_EQ(near->steps, 5) << "settled, it is stepped no more";
    EXPECT_TRUE(scene->fadingObjects.IsEmpty());

    // Back in range it fades in; removed while it does, it leaves the list.
    CameraAt(10.0f);
    Frame();
    ASSERT_EQ(near->views[0].fadeState, SceneObject::FadeIn);
    ASSERT_EQ(scene->fadingObjects.Count(), 1u);
    scene->RemoveObject(near);
    EXPECT_TRUE(scene->fadingObjects.IsEmpty());
    Frame();
    FrameTimeSeconds.store(start);
}

// A child entity that takes its parent's opacity (description flag 0x40000) is prepared
// after its parent in the frame: prepared before it, it would find the parent not yet
// handled and keep its own opacity.
TEST_F(SceneRenderKinds, aChildThatTakesItsParentsOpacityIsDrawnAtIt)
{
    FakeSceneMesh childMesh{1, 0x10001};
    FakeRenderComponent childComponent;
    childComponent.model.AddPart(&childMesh);
    childComponent.description.fadeDistance = 40.0f;
    childComponent.description.flags = 0x40000u;
    component.description.opacity = 0.5f;
    EntitySceneObject* parent = AddEntity();
    ASSERT_NE(parent, nullptr);
    EntitySceneObject* child = EntitySceneObject::Create(&childComponent, 0);
    ASSERT_NE(child, nullptr);
    scene->AddObject(child, false);
    child->SetParent(parent);
    CameraAt(10.0f);
    // The second frame as well: a steady frame must not lose what the first one found.
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        EXPECT_FLOAT_EQ(parent->alpha, 0.5f) << "frame " << frame;
        EXPECT_FLOAT_EQ(child->alpha, 0.5f) << "frame " << frame;
    }
}

TEST_F(SceneRenderKinds, theRendererAsksTheEntityForItsDescriptionAnswers)
{
    component.description.sortKey = 3;
    component.description.flags = 0x8; // marked
    component.creationClass = 1;
    EntitySceneObject* entity = AddEntity();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetDescriptionSortKey(), 3u);
    EXPECT_EQ(entity->ClassifyCreationType(), 1u);
    EXPECT_TRUE(entity->AnswersRenderQuery(SceneRenderQuery::DescriptionMarked));
    EXPECT_FALSE(entity->AnswersRenderQuery(SceneRenderQuery::Skip));

    // Class-1 entities hidden by the params are left out of the frame.
    params.showClass1Entities = false;
    CameraAt(10.0f);
    Frame();
    EXPECT_TRUE(mesh.draws.empty());
    EXPECT_EQ(entity->culledStamp, GetSceneCullStamps().drawFrame);
}

TEST_F(SceneRenderKinds, aLightKindIsListedByItsDescriptionAndDrawsItsCorona)
{
    LightSceneObject* light = LightSceneObject::Create(&source, 0);
    ASSERT_NE(light, nullptr);
    scene->AddObject(light, false);
    EXPECT_EQ(light->GetLightDescription(), &source.description);
    EntitySceneObject* entity = AddEntity();
    ASSERT_NE(entity, nullptr);

    params.wantCoronas = true;
    CameraAt(30.0f);
    Frame();
    bool listed = false;
    for (SceneObject* object : RenderList(LightList)) listed |= object == light;
    EXPECT_TRUE(listed);
    // The entity inside the light's range is lit by it and sums its colour.
    bool lit = false;
    for (SceneObject* object : entity->lights) lit |= object == light;
    EXPECT_TRUE(lit);
    float intensity = 0.0f, colour[4] = {};
    entity->GetLightSum(intensity, colour);
    EXPECT_GT(intensity, 0.0f);
    // 30 units away the corona shows at full strength.
    SceneRender::DrawLightCoronas(RenderList(LightList), camera.position);
    EXPECT_FLOAT_EQ(source.coronaStrength, 1.0f);
}

TEST_F(SceneRenderKinds, aShadowFadesByItsOwnDistanceTimesTheShadowScale)
{
    auto* shadow = new ShadowSceneObject();
    shadow->position = component.position;
    shadow->bounds = BoundingBox(Vec3{-1.0f, -1.0f, -1.0f}, Vec3{1.0f, 1.0f, 1.0f});
    shadow->fadeDistance = 20.0f;
    scene->AddObject(shadow, false);

    params.baseShadowDistance = 1.0f;
    CameraAt(15.0f);
    Frame();
    EXPECT_TRUE(shadow->views[0].visible);
    EXPECT_FLOAT_EQ(GetSceneFadeSettings().shadowScale, GetSceneRenderFrame().shadowDrawDistance);

    params.baseShadowDistance = 0.5f; // fades out beyond 10 units
    params.cameraCut[0] = true;
    Frame();
    EXPECT_FALSE(shadow->views[0].visible);
}

// A mesh whose level casts the stencil shadow of a closed cube of side 2.
class CubeEdgesMesh : public FakeSceneMesh {
public:
    CubeEdgesMesh() : FakeSceneMesh(1, 0x10001), view(cube.View()) {}
    const ShadowEdgeMeshView* ShadowEdges(std::uint32_t) const override { return &view; }
    shadowtest::EdgeMesh cube = shadowtest::Cube();
    ShadowEdgeMeshView view;
};

TEST_F(SceneRenderKinds, anEntityQueuesItsStencilShadowVolumesWithinItsShadowRange)
{
    CubeEdgesMesh edged;
    FakeRenderComponent caster;
    caster.model.AddPart(&edged);
    caster.description.fadeDistance = 40.0f;
    caster.description.shadowRange = 100.0f;
    caster.description.volumeFlag = 6;
    caster.description.scale = {2.0f, 2.0f, 2.0f};
    EntitySceneObject* entity = EntitySceneObject::Create(&caster, 0);
    ASSERT_NE(entity, nullptr);
    scene->AddObject(entity, false);
    CameraAt(10.0f);
    Frame();
    ASSERT_TRUE(entity->views[0].visible);

    ShadowVolumeQueue& queue = GetFrameShadowVolumes();
    queue.Clear();
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    const Vec3 light = entity->drawMatrix.Row(3) + Vec3{0.0f, 0.0f, 5.0f};
    EXPECT_TRUE(entity->CollectShadowVolumes(light, 20.0f, colour));
    ASSERT_EQ(queue.Batches().size(), 1u);
    EXPECT_EQ(queue.Batches()[0].volumeFlag, 6u);
    EXPECT_EQ(queue.Batches()[0].world, entity->drawMatrix);
    EXPECT_GT(queue.Batches()[0].indexCount, 0u);

    // Nearer than the camera the shadows stop; without the renderer's sink nothing queues.
    caster.description.shadowRange = 5.0f;
    EXPECT_FALSE(entity->CollectShadowVolumes(light, 20.0f, colour));
    caster.description.shadowRange = 100.0f;
    SetShadowVolumeSink(nullptr);
    EXPECT_FALSE(entity->CollectShadowVolumes(light, 20.0f, colour));
    SetShadowVolumeSink(&SceneFrameShadowVolumeSink());
    EXPECT_EQ(queue.Batches().size(), 1u);
    queue.Clear();
}

// Records the triangles drawn and their colours.
class OwnVolumeSink : public DebugDrawSink {
public:
    bool Draw(DebugMaterialKind, std::uint32_t type, std::uint32_t count, const DebugVertex* vertices,
              std::uint32_t vertexCount) override
    {
        if (type == 4) triangles += count;
        for (std::uint32_t i = 0; i < vertexCount; ++i) colours.insert(vertices[i].colour);
        return true;
    }
    std::uint32_t triangles = 0;
    std::set<std::uint32_t> colours;
};

TEST_F(SceneRenderKinds, anEntityDrawsTheVolumesOfItsOwnTypeFourLightsAtOnceInTheLightColour)
{
    CubeEdgesMesh edged;
    FakeRenderComponent caster;
    caster.model.AddPart(&edged);
    caster.description.fadeDistance = 40.0f;
    EntityDescriptionLight own;
    own.type = EntityDescriptionLight::kOwnShadowType;
    own.colour[0] = 2.0f, own.colour[1] = 0.5f, own.colour[2] = -1.0f; // clamped to (1, 0.5, 0)
    own.strength = 0.5f;
    own.offset = {0.0f, 0.0f, 3.0f};
    own.range = Waveform::WaveformConstant(20.0f);
    EntityDescriptionLight plain = own;
    plain.type = 2;
    plain.colour[1] = 0.25f;
    caster.description.lights = {plain, own};
    EntitySceneObject* entity = EntitySceneObject::Create(&caster, 0);
    ASSERT_NE(entity, nullptr);
    scene->AddObject(entity, false);
    CameraAt(10.0f);
    Frame();

    OwnVolumeSink sink;
    SetDebugDrawSink(&sink);
    GetFrameShadowVolumes().Clear();
    entity->DrawOwnLightShadowVolumes();
    EXPECT_GT(sink.triangles, 0u);
    // Only the type-4 light, at half intensity: ARGB (0.5, 1, 0.5, 0).
    EXPECT_EQ(sink.colours, (std::set<std::uint32_t>{0x80FF8000u}));
    EXPECT_TRUE(GetFrameShadowVolumes().Batches().empty()) << "drawn at once, never queued";

    struct Case {
        void (*change)(FakeRenderComponent&);
        const char* why;
    };
    for (const Case& c : {Case{[](FakeRenderComponent& f) { f.description.lights[1].range = Waveform::WaveformConstant(0.0f); },
                               "a light without reach"},
                          Case{[](FakeRenderComponent& f) { f.description.lights.clear(); }, "no lights"}}) {
        c.change(caster);
        sink = OwnVolumeSink();
        entity->DrawOwnLightShadowVolumes();
        EXPECT_EQ(sink.triangles, 0u) << c.why;
    }
    SetDebugDrawSink(nullptr);
}

// The decal side of the blob shadows and the stage overlays, recorded.
struct BlobServices : SceneRenderServices {
    bool HasDecalManager() const override { return true; }
    bool HasBlobShadowTexture() const override { return texture; }
    void SubmitBlobShadow(const BlobShadowDecal& decal) override { decals.push_back(decal); }
    void DrawShadowMapDebug() override { ++shadowMapViews; }
    void DrawVideoPostDebug() override { ++videoPostViews; }
    bool texture = true;
    std::vector<BlobShadowDecal> decals;
    int shadowMapViews = 0;
    int videoPostViews = 0;
};

TEST(SceneBlobShadows, colourFollowsTheAmbientAndTheSizeIsCappedAtThree)
{
    const std::array<float, 4> grey = BlobShadowColour({0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_FLOAT_EQ(grey[0], 0.05f);
    EXPECT_FLOAT_EQ(grey[2], 0.05f);
    EXPECT_FLOAT_EQ(grey[3], 1.5f * 0.333f + 0.2f);
    // An ambient below zero would push every channel past 1.
    const std::array<float, 4> dark = BlobShadowColour({-20.0f, -20.0f, -20.0f, 1.0f});
    for (float channel : dark) EXPECT_FLOAT_EQ(channel, 1.0f);

    EXPECT_FLOAT_EQ(BlobShadowSize(2.0f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(BlobShadowSize(16.0f / 3.0f, 16.0f / 3.0f), 3.0f) << "a computed 4.0 is reduced to 3.0";
}

class SceneRenderBlobShadows : public SceneRenderKinds {
protected:
    void SetUp() override
    {
        SceneRenderKinds::SetUp();
        SetSceneRenderServices(&services);
        params.decalsEnabled = true;
        params.blobShadows = true;
        params.ambientColour = {0.5f, 0.5f, 0.5f, 1.0f};
        component.model.drawRadius = 1000.0f;
        component.model.hasGroundPoint = true;
        component.model.groundPoint = {0.0f, 0.0f, 0.5f};
    }
    void TearDown() override
    {
        SetSceneRenderServices(nullptr);
        SceneRenderOptions() = SceneRenderOptionValues();
        SceneRenderKinds::TearDown();
    }
    BlobServices services;
};

TEST_F(SceneRenderBlobShadows, aVisibleEntityGetsOneBlobBelowItsGroundPoint)
{
    EntitySceneObject* entity = AddEntity();
    ASSERT_NE(entity, nullptr);
    CameraAt(10.0f);
    Frame();
    ASSERT_EQ(services.decals.size(), 1u);
    const BlobShadowDecal& blob = services.decals[0];
    EXPECT_EQ(blob.serialNumber, entity->serialNumber);
    const Vec3 origin = entity->drawMatrix.Row(3);
    EXPECT_NEAR(blob.position.x, origin.x, 1e-4f);
    EXPECT_NEAR(blob.position.z, origin.z + 0.5f - 0.625f, 1e-4f);
    EXPECT_TRUE(blob.projection.ApproxEquals({0.0f, 0.0f, -1.0f}));
    EXPECT_TRUE(blob.forward.ApproxEquals({0.0f, 1.0f, 0.0f}));
    EXPECT_NEAR(blob.side.Dot(blob.forward), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(blob.width, 1.5f); // the 2 x 2 footprint of the test bounds
    EXPECT_FLOAT_EQ(blob.depth, 2.5f);
    EXPECT_FLOAT_EQ(blob.factor, 1.25f);
    EXPECT_FLOAT_EQ(blob.colour[0], 0.05f);
    EXPECT_FLOAT_EQ(blob.alpha, blob.colour[3] * entity->views[0].fade);
}

TEST_F(SceneRenderBlobShadows, noBlobWithoutTheTextureTheSwitchOrAGroundPointOrBeyondTheDrawRadius)
{
    EntitySceneObject* entity = AddEntity();
    ASSERT_NE(entity, nullptr);
    CameraAt(10.0f);
    services.texture = false;
    Frame();
    EXPECT_TRUE(services.decals.empty());

    services.texture = true;
    component.model.drawRadius = 0.001f;
    Frame();
    EXPECT_TRUE(services.decals.empty()) << "the camera is farther than the shadow reaches";

    component.model.drawRadius = 1000.0f;
    params.blobShadows = false;
    Frame();
    EXPECT_TRUE(services.decals.empty());

    params.blobShadows = true;
    component.model.hasGroundPoint = false;
    Frame();
    EXPECT_TRUE(services.decals.empty()) << "a model without a ground attachment has nowhere to put one";
}

// Counts the lines and triangles of the debug views by colour.
class ViewSink : public DebugDrawSink {
public:
    bool Draw(DebugMaterialKind, std::uint32_t type, std::uint32_t count, const DebugVertex* vertices,
              std::uint32_t vertexCount) override
    {
        for (std::uint32_t i = 0; i < vertexCount; ++i) {
            maxX = std::max(maxX, vertices[i].x);
            colours.insert(vertices[i].colour);
        }
        (type == 2 ? lines : triangles) += count;
        return true;
    }
    std::uint32_t lines = 0, triangles = 0;
    float maxX = -1.0e30f;
    std::set<std::uint32_t> colours;
};

class SceneRenderDebugViews : public SceneRenderBlobShadows {
protected:
    void SetUp() override
    {
        SceneRenderBlobShadows::SetUp();
        SetDebugDrawSink(&sink);
        params.debugOverlaysAllowed = true;
    }
    void TearDown() override
    {
        SetDebugDrawSink(nullptr);
        SceneRenderBlobShadows::TearDown();
    }
    ViewSink sink;
};

TEST_F(SceneRenderDebugViews, boxViewsDrawTwentyFourSegmentsPerObjectInTheirColours)
{
    EntitySceneObject* entity = AddEntity();
    ASSERT_NE(entity, nullptr);
    Buffer<SceneObject*> list;
    list.Add(entity);
    SceneRender::DrawAxisAlignedBoxes(camera.worldPosition, list);
    EXPECT_EQ(sink.lines, 24u);
    EXPECT_EQ(sink.colours, (std::set<std::uint32_t>{0xFF33CCE6u}));

    // Oriented boxes draw the model's own box: its vertices stay in model space.
    sink = ViewSink();
    SceneRender::DrawOrientedBoxes(camera.worldPosition, list);
    EXPECT_EQ(sink.lines, 24u);
    EXPECT_FLOAT_EQ(sink.maxX, 1.0f);
    EXPECT_EQ(sink.colours, (std::set<std::uint32_t>{0xFF0D4D73u}));

    // Only a skinned model has a pose box.
    sink = ViewSink();
    SceneRender::DrawSkinnedBoxes(camera.worldPosition, list);
    EXPECT_EQ(sink.lines, 0u);
    component.model.skinned = true;
    component.model.skinnedBounds = BoundingBox(Vec3{-3.0f, -1.0f, 0.0f}, Vec3{3.0f, 1.0f, 2.0f});
    SceneRender::DrawSkinnedBoxes(camera.worldPosition, list);
    EXPECT_EQ(sink.lines, 24u);
    EXPECT_FLOAT_EQ(sink.maxX, 3.0f);
}

TEST_F(SceneRenderDebugViews, pointLightVolumesAreAMarkerAndAFaintRangeSphereInTheLightColour)
{
    LightSceneObject* light = LightSceneObject::Create(&source, 0);
    ASSERT_NE(light, nullptr);
    scene->AddObject(light, false);
    Buffer<SceneObject*> lights;
    lights.Add(light);
    SceneRender::DrawPointLightVolumes(camera.worldPosition, lights);
    // (1, 0.5, 0.25) opaque, then at alpha 0.15.
    EXPECT_EQ(sink.colours, (std::set<std::uint32_t>{0xFFFF8040u, 0x26FF8040u}));
    EXPECT_GT(sink.triangles, 0u);

    sink = ViewSink();
    source.description.type = SceneLightDescription::Directional;
    SceneRender::DrawPointLightVolumes(camera.worldPosition, lights);
    EXPECT_EQ(sink.triangles, 0u);
}

TEST_F(SceneRenderDebugViews, theFrameDrawsTheSwitchedOnViewsOnlyWhenOverlaysAreAllowed)
{
    ASSERT_NE(AddEntity(), nullptr);
    CameraAt(10.0f);
    SceneRenderOptionValues& options = SceneRenderOptions();
    options.DrawSpatialDatabaseAABBs = true;
    options.DebugShadowMaps = true;
    options.DebugVideoPost = true;
    options.DebugImposterGroups = true; // no imposter manager runs here: nothing to draw
    Frame();
    EXPECT_EQ(services.shadowMapViews, 1);
    EXPECT_EQ(services.videoPostViews, 1);
    EXPECT_TRUE(sink.colours.count(0xFFFF0000u)) << "the spatial database's boxes in red";
    EXPECT_EQ(sink.lines % 24u, 0u);

    params.debugOverlaysAllowed = false;
    sink = ViewSink();
    Frame();
    EXPECT_EQ(services.shadowMapViews, 1);
    EXPECT_EQ(sink.lines, 0u);
}

TEST_F(SceneRenderDebugViews, theVideoPostOverlayDrawsItsTexturesSideBySideAndGivesTheViewportBack)
{
    RenderDevice* device = GetCurrentRenderDevice();
    ASSERT_NE(device, nullptr);
    device->SetViewport(0, 0, 800, 600, false);
    auto* depth = new rendertest::FakeTexture();
    auto* scene = new rendertest::FakeTexture();
    auto* occlusion = new rendertest::FakeTexture();
    SceneRender::DrawVideoPostDebugTextures(depth, scene, occlusion);
    // Three textured squares and the black one behind the last, two triangles each.
    EXPECT_EQ(sink.triangles, 8u);
    EXPECT_TRUE(sink.colours.count(0xFF000000u)) << "the black square";
    EXPECT_EQ(device->GetViewport().width, 800u);
    EXPECT_EQ(device->GetViewport().height, 600u);

    // Missing textures leave their squares empty; the black one stays.
    sink = ViewSink();
    SceneRender::DrawVideoPostDebugTextures(nullptr, scene, nullptr);
    EXPECT_EQ(sink.triangles, 4u);
    for (rendertest::FakeTexture* texture : {depth, scene, occlusion}) texture->Release();

    // The default overlay shows the video post stage's textures when there is a stage.
    sink = ViewSink();
    SceneRenderServices plain;
    plain.DrawVideoPostDebug();
    if (GetVideoPost() == nullptr) {
        EXPECT_EQ(sink.triangles, 0u);
    } else {
        EXPECT_GE(sink.triangles, 2u) << "at least the black square";
    }
}

} // namespace
