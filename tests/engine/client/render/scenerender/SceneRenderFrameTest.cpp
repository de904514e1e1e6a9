/*
 * Drives the scene render from frame set-up to whole frames and checks what comes out. The first
 * fixture fills parameters, camera and options by hand and reads the shared frame, a recording
 * device or the console. The second starts the engine on a null runtime, renders a scene and
 * compares the draws its objects record with an order worked out beforehand. Options, services,
 * ports and the scene render itself are process-wide, so a test that starts the scene render also
 * shuts it down, stops culling and resets the console, and replaced services and ports are taken
 * out again.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "core/console/ConsoleBuiltinCommands.h"
#include "core/time/Clock.h"
#include "engine/client/render/cull/CullSystem.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/cull/VisibilityCommander.h"
#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/scenerender/SceneAfterEffectResources.h"
#include "engine/client/render/compositor/ImageCompositor.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneTool.h"
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/client/render/scenerender/SceneRenderFlags.h"
#include "engine/client/render/scene/objects/LightSceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectGeometry.h"
#include "engine/client/render/scene/objects/SceneSupport.h"
#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scenerender/SceneRenderDevice.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"

namespace {

using namespace scenerendertest;

// Gives each test a fresh scene and a camera in an outside cell at block 10, 10. The tests change
// scope.params, the options or the camera and then set up a frame. The scene is released in
// TearDown, which runs before the members are destroyed, so scope is still alive while the scene
// goes.
class SceneRenderFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Scene::Create(scene), S_OK);
        camera.worldPosition.region = 1;
        camera.worldPosition.blockX = 10;
        camera.worldPosition.blockY = 10;
        camera.worldPosition.cell = CellOutside;
    }
    void TearDown() override
    {
        // A failed Create in SetUp skips the test body but not TearDown, so the pointer may still
        // be null here.
        if (scene != nullptr) scene->Release();
    }
    // Sets up a frame from the current parameters and camera and returns the one shared frame by
    // reference. The next call overwrites what an earlier reference shows, so a test that compares
    // two frames has to copy the numbers it needs first.
    const SceneRenderFrame& FrameFor()
    {
        SceneRender::SetupFrame(*scene, camera, 0, 0);
        return GetSceneRenderFrame();
    }
    SceneRenderTestScope scope;
    Scene* scene = nullptr;
    SceneCamera camera;
};

TEST_F(SceneRenderFrameTest, aCameraThatMovedExactly25IsNoJumpButOneThatMoved25Point01Is)
{
    // The first frame only gives the camera a previous position. The second is exactly 25 away
    // from it and counts as no jump, and the third goes from 25 to 50.01, a step of 25.01, which
    // is over the limit. The limit itself therefore still belongs to normal movement.
    FrameFor();
    camera.worldPosition.SetOffset(Vec3{25.0f, 0.0f, 0.0f});
    EXPECT_FALSE(FrameFor().cameraJumped);
    camera.worldPosition.SetOffset(Vec3{50.01f, 0.0f, 0.0f});
    EXPECT_TRUE(FrameFor().cameraJumped);
    // The camera has not moved since the last frame, so the distance cannot report a jump now and
    // the cut flag alone has to do it.
    scope.params.cameraCut[1] = true;
    EXPECT_TRUE(FrameFor().cameraJumped);
}

// A camera that stands is given the frustum it was last given; each input that moves gives
// another, and going back gives the first again.
TEST_F(SceneRenderFrameTest, theViewFrustumFollowsEachInputOfTheCamera)
{
    using Change = std::function<void(SceneCamera&, float&)>;
    // Each entry changes one input and leaves the others alone, so a failure names the input the
    // frustum ignored. The replaced directions keep unit length (0.8 squared plus 0.6 squared is
    // 1). The aspect is passed separately because it belongs to the shared camera parameters and
    // not to the camera.
    const std::vector<std::pair<const char*, Change>> changes = {
        {"position", [](SceneCamera& c, float&) { c.position.x += 1.0f; }},
        {"forward", [](SceneCamera& c, float&) { c.forward = Vec3{0.0f, 0.8f, 0.6f}; }},
        {"right", [](SceneCamera& c, float&) { c.right = Vec3{0.6f, 0.8f, 0.0f}; }},
        {"up", [](SceneCamera& c, float&) { c.up = Vec3{0.0f, 0.6f, 0.8f}; }},
        {"near distance", [](SceneCamera& c, float&) { c.nearDistance = 2.0f; }},
        {"field of view", [](SceneCamera& c, float&) { c.fieldOfView = 40.0f; }},
        {"aspect", [](SceneCamera&, float& aspect) { aspect = 2.0f; }},
    };
    // A reference into the shared parameters: writing it changes the aspect BuildViewFrustum works
    // with. The value found here is put back at the end of the test.
    float& aspect = GetSceneCameraParameters().aspect;
    const float aspectBefore = aspect;
    aspect = 1.5f;
    const auto first = SceneRender::BuildViewFrustum(camera);
    for (const auto& [name, change] : changes) {
        // Every change starts from a copy of the unchanged camera, so the changes do not add up
        // and each frustum differs from the first by one input.
        SceneCamera moved = camera;
        float movedAspect = aspect;
        change(moved, movedAspect);
        const float standing = aspect;
        aspect = movedAspect;
        EXPECT_NE(SceneRender::BuildViewFrustum(moved), first) << name;
        // The aspect has to be back before the standing camera is asked again. Otherwise the last
        // entry would compare a frustum of aspect 2.0 with the first one, built at 1.5.
        aspect = standing;
        EXPECT_EQ(SceneRender::BuildViewFrustum(camera), first) << name;
    }
    aspect = aspectBefore;
}

TEST_F(SceneRenderFrameTest, anOrthographicCameraWithoutWidthSwitchesCullingAndLodsOff)
{
    EXPECT_TRUE(FrameFor().cullingActive);
    camera.orthographic = true;
    // Only the width is zero, while the height stays at 4, so one empty side of the box is enough
    // to switch culling off.
    camera.boxWidth = 0.0f;
    camera.boxHeight = 4.0f;
    EXPECT_FALSE(FrameFor().cullingActive);
    // Reads the frame the line above has just set up, so both answers come from the same set-up.
    EXPECT_TRUE(GetSceneRenderFrame().lodsDisabled);
    // The camera is a perspective one again, which by itself would turn culling back on as in the
    // first check. What keeps it off now is the option.
    SceneRenderOptions().UseCullingSystem = false;
    camera.orthographic = false;
    EXPECT_FALSE(FrameFor().cullingActive);
}

TEST_F(SceneRenderFrameTest, closeFogBrightensTheAmbientAndBoundsTheDrawDistance)
{
    scope.params.fogEnabled = true;
    scope.params.fogStart = 0.0f;
    scope.params.fogEnd = 20.0f;
    scope.params.ambientColour = {0.3f, 0.6f, 0.2f, 1.0f};
    const SceneRenderFrame& frame = FrameFor();
    // With the fog ending at 20 the ambient colour is doubled and held at 1: 0.3 gives 0.6, 0.6
    // would give 1.2 and stops at 1.0, and 0.2 gives 0.4.
    EXPECT_FLOAT_EQ(frame.ambientColour[0], 0.6f);
    EXPECT_FLOAT_EQ(frame.ambientColour[1], 1.0f);
    EXPECT_FLOAT_EQ(frame.ambientColour[2], 0.4f);
    // The draw distance follows the end of the fog but does not go below 60. Ends of 20 and 40
    // both give 60, and an end of 500 gives 500.
    EXPECT_FLOAT_EQ(frame.maxDrawDistance, 60.0f);
    scope.params.fogEnd = 40.0f;
    EXPECT_FLOAT_EQ(FrameFor().maxDrawDistance, 60.0f);
    scope.params.fogEnd = 500.0f;
    EXPECT_FLOAT_EQ(FrameFor().maxDrawDistance, 500.0f);
}

TEST_F(SceneRenderFrameTest, fullBrightRemovesADirectionalKeyLightButKeepsAPointOne)
{
    SceneLightDescription sun;
    sun.type = SceneLightDescription::Directional;
    // The parameters hold a pointer to the light, so changing sun.type further down is seen by the
    // next frame without setting the key light again.
    scope.params.keyLight = &sun;
    EXPECT_EQ(FrameFor().keyLight, &sun);
    // At this brightness level the directional light is dropped. The same light turned into a
    // point light comes through unchanged, so the light's type decides and not whether a key light
    // is set.
    SceneRenderOptions().BrightnessLevel = 1;
    EXPECT_EQ(FrameFor().keyLight, nullptr);
    sun.type = SceneLightDescription::Point;
    EXPECT_EQ(FrameFor().keyLight, &sun);
}

// One row of quality settings with the factors expected from them. The factors multiply base
// distances of 10, so a shadowFactor of 0.8 means an expected distance of 8.
struct QualityCase {
    std::uint32_t stencil, detail;
    bool dialBack;
    float shadowFactor, detailFactor;
};
// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class SceneRenderQuality : public SceneRenderFrameTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(SceneRenderQuality, scalesTheShadowAndDetailDistancesByTheQualityLevels)
{
    // A copy of the whole option set, since the options are shared by the process. The checks
    // below are EXPECTs, which do not leave the test on failure, so the line that restores the
    // copy is reached either way.
    RenderOptionValues saved = RenderOptions();
    RenderOptions().StencilShadows = GetParam().stencil;
    RenderOptions().ModelDetail = GetParam().detail;
    RenderOptions().DialBackGraphics = GetParam().dialBack;
    scope.params.baseShadowDistance = 10.0f;
    scope.params.baseDetailDistances[0] = 10.0f;
    const SceneRenderFrame& frame = FrameFor();
    EXPECT_FLOAT_EQ(frame.shadowDrawDistance, 10.0f * GetParam().shadowFactor);
    EXPECT_FLOAT_EQ(frame.detailDistances[0], 10.0f * GetParam().detailFactor);
    RenderOptions() = saved;
}

// The levels count only where dialBack is true: stencil 5 with detail 3 turns the base of 10 into
// 8 and 7. The two rows with dialBack false keep the full 10 for both distances, whatever their
// levels, and stencil levels 0 and 1 share the factor 0.6.
INSTANTIATE_TEST_SUITE_P(Levels, SceneRenderQuality,
                         ::testing::Values(QualityCase{1, 1, true, 0.6f, 2.0f}, QualityCase{5, 3, true, 0.8f, 0.7f},
                                           QualityCase{3, 6, false, 1.0f, 1.0f}, QualityCase{0, 6, true, 0.6f, 2.0f},
                                           QualityCase{9, 2, false, 1.0f, 1.0f}));

TEST_F(SceneRenderFrameTest, aLowDetailViewHalvesTheDetailDistancesAndAReflectionScalesItsLodDistance)
{
    // Both entries start from the same base, so the halved second entry can be compared with the
    // plain value of the first.
    scope.params.baseDetailDistances[0] = scope.params.baseDetailDistances[1] = 10.0f;
    // Copied as numbers, because the frame they are read from is overwritten by the next set-up.
    const float plainDetail = FrameFor().detailDistances[0];
    const float plainLod = GetSceneRenderFrame().lodDistanceScale;
    scope.params.lowDetail = true;
    EXPECT_FLOAT_EQ(FrameFor().detailDistances[0], plainDetail * 0.5f);
    EXPECT_FLOAT_EQ(GetSceneRenderFrame().detailDistances[1], plainDetail * 0.5f);
    scope.params.lowDetail = false;
    // Set while the view is not yet a reflection, to show that the value is ignored there. Once
    // reflectionView is true the same 0.25 scales the LOD distance to a quarter.
    scope.params.reflectionParams[0] = 0.25f;
    EXPECT_FLOAT_EQ(FrameFor().lodDistanceScale, plainLod) << "only a reflection view reads it";
    scope.params.reflectionView = true;
    EXPECT_FLOAT_EQ(FrameFor().lodDistanceScale, plainLod * 0.25f);
}

TEST_F(SceneRenderFrameTest, theEnvironmentWithoutKeyLightUsesTheDefaultSunAndZeroPointLight)
{
    // The clock is set to 7300 and the device is given 100, which is what remains after 7200. The
    // shader time therefore wraps around and does not grow with the clock. The clock is global and
    // goes back to 0 at the end.
    FrameTimeSeconds.store(7300.0);
    ApplySceneEnvironment(camera, Buffer<SceneObject*>());
    EXPECT_EQ(scope.device.sunDirection, (std::array<float, 3>{0.22f, -0.5f, 0.835f}));
    EXPECT_EQ(scope.device.pointColour, (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(scope.device.pointFactors, (std::array<float, 2>{0, 0}));
    EXPECT_FLOAT_EQ(scope.device.shaderTime, 100.0f);
    FrameTimeSeconds.store(0.0);
}

TEST_F(SceneRenderFrameTest, fullBrightWithABlackOverrideLeavesOnlyTheBlockOffsets)
{
    SceneRenderOptions().BrightnessLevel = 1;
    // No frame is set up in this test. The override is written straight into the shared frame,
    // which ApplySceneEnvironment then reads.
    SceneRenderFrame& frame = GetSceneRenderFrame();
    frame.environmentOverrideApplied = true;
    frame.environment.black = true;
    // The two offsets land in different ambient blocks: value 20 becomes the first component of
    // block 0, and value 26, which is 20 + 4 + 2, the third component of block 1. Each block thus
    // takes a row of four values. The last component comes out as 1 in both blocks, and the other
    // ones stay 0 because the override is black.
    frame.environment.values[20] = 0.1f;
    frame.environment.values[26] = 0.3f;
    ApplySceneEnvironment(camera, Buffer<SceneObject*>());
    EXPECT_EQ(scope.device.ambient[0], (std::array<float, 4>{0.1f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(scope.device.ambient[1], (std::array<float, 4>{0.0f, 0.0f, 0.3f, 1.0f}));
}

TEST_F(SceneRenderFrameTest, keyFogIsReplacedByTheFirstTintEffectOfTheFrame)
{
    AfterEffectList list;
    std::uint32_t id = 0;
    AfterEffectTiming timing;
    // Without a fade-in, the one short update below is enough to bring the effect to its strength
    // of 0.3, so the numbers further down need no fade factor.
    timing.fadeIn = 0.0f;
    timing.strength = 0.3f;
    ASSERT_EQ(list.CreateTintEffect(timing, {1, 0, 0, 1}, 5.0f, 50.0f, 0.5f, id), S_OK);
    list.Find(id)->Update(0.01);
    bool enabled = false;
    std::array<float, 4> colour{0, 0, 1, 1};
    float start = 100, end = 200, density = 0;
    // Fog is off on entry, so there is nothing to blend with: the effect switches it on and puts
    // in its own colour and start whole, although its strength is only 0.3.
    list.ApplyFogEffects(enabled, colour, start, end, density);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(colour, (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(start, 5.0f);
    // Everything is set back except enabled, which the first call left true. That makes the effect
    // blend by its strength this time: the start goes from 100 towards 5 by 0.3 and ends at 71.5,
    // and the red component goes from 0 to 0.3.
    start = 100, end = 200, density = 0, colour = {0, 0, 1, 1};
    list.ApplyFogEffects(enabled, colour, start, end, density);
    EXPECT_FLOAT_EQ(start, 100.0f + (5.0f - 100.0f) * 0.3f);
    EXPECT_FLOAT_EQ(colour[0], 0.3f);
}

TEST_F(SceneRenderFrameTest, startupRegistersTheOptionsAndShutdownRemovesThemOnceWhateverItIsCalled)
{
    ConsoleEntry* entry = nullptr;
    // The preference is given before the option is registered, so it has to be kept until Startup
    // registers the variable and takes it over.
    Console::ApplyPreference(RefString("SceneRender.UseCullingSystem"), RefString("false"));
    ASSERT_TRUE(SceneRender::Startup());
    EXPECT_TRUE(Console::FindVariable(RefString("SceneRender.LightInfluenceMode"), entry));
    EXPECT_TRUE(Console::FindVariable(RefString("SceneTool.DisableNormalMaps"), entry));
    EXPECT_FALSE(SceneRenderOptions().UseCullingSystem); // the saved value replaced the default
    // Counts by name prefix, where 12 and 10 are the lengths of the two prefixes with their dots.
    // The expected 52 covers both groups together, so adding or removing an option in either one
    // means changing this number.
    std::uint32_t registered = 0;
    Console::ForEachVariable([&registered](ConsoleEntry& e) {
        const char* name = e.GetName().CStr();
        if (std::strncmp(name, "SceneRender.", 12) == 0 || std::strncmp(name, "SceneTool.", 10) == 0) ++registered;
    });
    EXPECT_EQ(registered, 52u);
    SceneObject* firstKeyLight = GetKeyLightObject(0);
    ASSERT_NE(firstKeyLight, nullptr);
    EXPECT_FLOAT_EQ(firstKeyLight->GetLightDescription()->range, 9999.0f);
    EXPECT_FALSE(firstKeyLight->GetLightDescription()->castsShadows);
    EXPECT_TRUE(GetKeyLightObject(1)->GetLightDescription()->castsShadows);

    // Moves the option off its default so that the check for 9 after the shutdown shows that
    // removing the options also resets their values.
    SceneToolOptions().ScreenShotMaxX = 3;
    ShutdownSceneRender();
    StopSceneCulling();
    EXPECT_FALSE(SceneRender::IsInitialised());
    // The console may be gone once its entries are removed. The test for its existence comes
    // first, so the lookup runs only when there is a console to search.
    EXPECT_FALSE(Console::Exists() && Console::FindVariable(RefString("SceneRender.LockCullCamera"), entry));
    EXPECT_FALSE(Console::Exists() && Console::FindVariable(RefString("SceneTool.ScreenShotWidthScale"), entry));
    EXPECT_EQ(SceneToolOptions().ScreenShotMaxX, 9u);
    EXPECT_EQ(GetKeyLightObject(0), nullptr);
    // The second shutdown finds everything already taken down and has to pass without effect.
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
    SceneRenderOptions() = SceneRenderOptionValues();
}

// Once the scene render starts, the visibility commander asks its frame: the landscape switch
// needs the landscape lighting and the frame's shadows, the flagged-object switch the frame's
// overlays; the split-opaque flag is the frame's.
TEST_F(SceneRenderFrameTest, theVisibilityCommanderShouldAskTheSceneRendersFrameOnceItStarts)
{
    ASSERT_TRUE(SceneRender::Startup());
    CullRenderPort& port = GetCullRenderPort();
    const std::uint32_t savedQuality = RenderOptions().LandscapeLightingQuality;
    struct Case {
        std::uint32_t landscapeLighting;
        bool shadows;
        bool expected;
    };
    // Both conditions are needed: lighting level 0 with shadows gives false, level 1 without
    // shadows gives false, and only level 2 with shadows gives true.
    for (const Case& c : {Case{0, true, false}, Case{1, false, false}, Case{2, true, true}}) {
        RenderOptions().LandscapeLightingQuality = c.landscapeLighting;
        // No frame is set up between this change and the question, so the port has to read the
        // current parameters when it is asked and not a value kept from earlier. The same holds
        // for the overlays and the split flag below.
        scope.params.shadowsEnabled = c.shadows;
        EXPECT_EQ(port.LandscapeLightingWithShadows(), c.expected) << c.landscapeLighting << " " << c.shadows;
    }
    RenderOptions().LandscapeLightingQuality = savedQuality;
    scope.params.wantOverlays = true;
    EXPECT_TRUE(port.OverlaysWanted());
    GetSceneRenderFrame().splitOpaque = true;
    EXPECT_TRUE(port.SplitOpaque());
    GetSceneRenderFrame().splitOpaque = false;
    EXPECT_FALSE(port.SplitOpaque());
    // A single object is enough here. The port has no camera outside a cull pass, so it has to
    // answer with zero lights and not try to choose any.
    TestSceneObject queried;
    EXPECT_EQ(port.ChooseObjectLights(queried, false), 0u) << "outside a cull pass there is no camera to light from";

    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
    SceneRenderOptions() = SceneRenderOptionValues();
}

TEST_F(SceneRenderFrameTest, startupMakesTheSharedObjectsAndTheKeyLightsThroughTheLightFactory)
{
    ASSERT_TRUE(SceneRender::Startup());
    // The debug buffer is made by Startup and gone after ShutdownSceneRender, as the null check
    // near the end shows. The pointer must not be used past that point.
    VertexBuffer* ring = GetSceneDebugVertexBuffer();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetCapacity(), 258u);
    EXPECT_EQ(ring->GetUsage() & VertexBuffer::kDynamic, VertexBuffer::kDynamic);
    EXPECT_NE(ComposedImageCache::Instance(), nullptr);
    // Without archives the tool set lacks its loaded materials, but it is made, and start-up goes on.
    EXPECT_NE(SceneTool::BlendMaterial(0), nullptr);
    EXPECT_FLOAT_EQ(GetSceneCameraParameters().farDistance, SceneCamera().farDistance);
    for (std::uint32_t i = 0; i < 3; ++i) {
        SceneObject* light = GetKeyLightObject(i);
        // An ASSERT, because the lines after it use the pointer. A null light would otherwise
        // bring down the whole test run.
        ASSERT_NE(light, nullptr);
        EXPECT_NE(dynamic_cast<LightSceneObject*>(light), nullptr);
        EXPECT_EQ(light->flags, 0xBu);
        EXPECT_EQ(light->GetLightDescription()->type, std::uint32_t(SceneLightDescription::Point));
    }
    // A second registration replaces the key lights rather than keeping the old ones.
    SceneRender::RegisterOptions();
    EXPECT_NE(GetKeyLightObject(0), nullptr);
    // Materials choose their technique with the frame's feature word while the scene render runs.
    SceneRenderFlagInputs detail;
    detail.materialDetail = 1;
    // Changing the inputs is enough for the material device to see the new bits. No frame is
    // rendered in between.
    SetSceneRenderFlagInputs(detail);
    EXPECT_EQ(GetMaterialDevice().GlobalConditionBits(), std::uint32_t(SceneRenderFlag::kMaterialDetail));
    ShutdownSceneRender();
    // The inputs still ask for material detail at this point. The bits read 0 because the shutdown
    // cuts the material device off from the feature word, and only the next line resets the
    // inputs.
    EXPECT_EQ(GetMaterialDevice().GlobalConditionBits(), 0u);
    SetSceneRenderFlagInputs(SceneRenderFlagInputs());
    StopSceneCulling();
    EXPECT_EQ(GetSceneDebugVertexBuffer(), nullptr);
    EXPECT_EQ(ComposedImageCache::Instance(), nullptr);
    Console::ResetForTesting();
    SceneRenderOptions() = SceneRenderOptionValues();
}

TEST_F(SceneRenderFrameTest, theSceneToolCallbackRefreshesOnlyForTheLightMapSizeWithAWorldManager)
{
    // Stands in for the services: the test decides whether there is a world manager and counts the
    // refresh requests.
    struct Services : SceneRenderServices {
        bool HasWorldManager() const override { return world; }
        void RefreshBakedLandscapeLighting() override { ++refreshes; }
        bool world = false;
        int refreshes = 0;
    } services;
    SetSceneRenderServices(&services);
    // Each of the first two calls fails one condition: here the option is the right one but there
    // is no world manager, and the next call has a world manager but names another option. Neither
    // may refresh.
    OnSceneToolOptionChanged(RefString("SceneTool.BakedLandscapeLightMapSize"));
    services.world = true;
    OnSceneToolOptionChanged(RefString("SceneTool.ShowSkeletons"));
    EXPECT_EQ(services.refreshes, 0);
    // The name is in lower case on purpose, as option names are matched without regard to case.
    OnSceneToolOptionChanged(RefString("scenetool.bakedlandscapelightmapsize"));
    EXPECT_EQ(services.refreshes, 1);
    SetSceneRenderServices(nullptr);
}

// The scene device bakes lights into the landscape's light maps while the baked light map has
// texels: from start-up with the option's default, off when the console sets the size to 0, on
// again with any size, and off once the scene render shuts down. Each change also asks the
// world manager to rebake.
TEST_F(SceneRenderFrameTest, theBakedLightMapSizeSwitchesTheDevicesBakedLandscapeLighting)
{
    struct Services : SceneRenderServices {
        bool HasWorldManager() const override { return true; }
        void RefreshBakedLandscapeLighting() override { ++refreshes; }
        int refreshes = 0;
    } services;
    SetSceneRenderServices(&services);
    // Allocated before the scene render starts and kept until after the last console command. It
    // is given up with Release rather than delete.
    auto* commands = new ConsoleBuiltinCommands();
    EXPECT_FALSE(GetSceneRenderDevice().BakesLandscapeLighting());
    ASSERT_TRUE(SceneRender::Startup());
    EXPECT_EQ(SceneToolOptions().BakedLandscapeLightMapSize, 128u);
    EXPECT_TRUE(GetSceneRenderDevice().BakesLandscapeLighting());
    Console::ExecuteCommand(RefString("set SceneTool.BakedLandscapeLightMapSize 0"));
    EXPECT_FALSE(GetSceneRenderDevice().BakesLandscapeLighting());
    // The count is 1 after the first change, so Startup itself, which switched the baking on with
    // the default of 128, did not ask for a rebake.
    EXPECT_EQ(services.refreshes, 1);
    Console::ExecuteCommand(RefString("set SceneTool.BakedLandscapeLightMapSize 64"));
    EXPECT_TRUE(GetSceneRenderDevice().BakesLandscapeLighting());
    EXPECT_EQ(services.refreshes, 2);
    ShutdownSceneRender();
    // Nothing set the size to 0 this time. It is the shutdown that switches the baking off.
    EXPECT_FALSE(GetSceneRenderDevice().BakesLandscapeLighting());
    commands->Release();
    // The services object lives on this function's stack, so the global pointer to it has to be
    // cleared before the function returns.
    SetSceneRenderServices(nullptr);
    StopSceneCulling();
    Console::ResetForTesting();
    SceneRenderOptions() = SceneRenderOptionValues();
}

TEST_F(SceneRenderFrameTest, consoleValuesOutOfTheirRangesDrawNothingExtraAndKeepTheFrameWhole)
{
    TestSceneObject object;
    Buffer<SceneObject*> visible;
    visible.Add(&object);
    // Label mode 99 and debug mode 42 have to end in no draw at all, although there is a visible
    // object that could be drawn.
    SceneRenderOptions().NodeLabels = 99;
    SceneRender::DrawNodeLabels(camera, {}, visible);
    SceneRender::DrawNodeDebugMode(camera, 42);
    EXPECT_EQ(object.draws.size(), 0u);
    SceneRenderOptions().LightInfluenceMode = 9;
    SceneRenderOptions().TranslucentObjectMode = 7;
    // The legend is drawn only while this is set, so the mode of 9 would not be reached without
    // it. No check follows the call: it has to get through the unknown mode and return.
    GetSceneRenderFrame().lightInfluenceActive = true;
    SceneRender::DrawLegends();
    GetSceneRenderFrame().lightInfluenceActive = false;
    // Here an unknown mode must not lose anything: the object is still drawn, and exactly once.
    SceneRender::DrawTranslucentIndex(camera, true, visible);
    EXPECT_EQ(object.draws.size(), 1u);
}

TEST_F(SceneRenderFrameTest, fadingOutAnUnknownAfterEffectIdFailsAndKeepsTheOthers)
{
    AfterEffectList list;
    std::uint32_t id = 0;
    ASSERT_EQ(list.CreateCurveEffect(AfterEffectTiming{}, Waveform(), {}, id), S_OK);
    // An id the list did not give out. The call has to fail without touching the effect that is
    // there, which the count and the successful fade-out with the real id confirm.
    EXPECT_EQ(list.RequestFadeOut(id + 1000), E_FAIL);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.RequestFadeOut(id), S_OK);
}

TEST_F(SceneRenderFrameTest, theSameOriginCellLeavesTheObjectsAloneAndANewOneMarksThem)
{
    // Allocated on the heap and not deleted here, because the scene disposes of the objects it
    // holds.
    auto* object = new TestSceneObject();
    scene->AddObject(object, false);
    // The first cell a scene is given counts as new. It marks the object, so the two marks are
    // cleared by hand before the same cell is set again.
    EXPECT_TRUE(scene->SetOriginCell(camera.worldPosition));
    object->transformDirty = false;
    object->touchesCell = false;
    EXPECT_FALSE(scene->SetOriginCell(camera.worldPosition));
    EXPECT_FALSE(OriginCellChanged());
    EXPECT_FALSE(object->transformDirty);
    CellLocation moved = camera.worldPosition;
    // One block further, from 10 to 11, is already another origin cell, and the object's transform
    // has to be worked out again relative to it.
    moved.blockX = 11;
    EXPECT_TRUE(scene->SetOriginCell(moved));
    EXPECT_TRUE(object->transformDirty);
    EXPECT_TRUE(object->touchesCell);
}

// Only objects flagged as casters cast, and among them neither translucent, hidden, culled
// nor never-drawn ones; a decal casts whatever it is drawn as.
TEST_F(SceneRenderFrameTest, shadowCastersLeaveOutNonCastersTranslucentHiddenAndCulledObjects)
{
    constexpr std::uint32_t kCasts = SceneObject::FlagCastsShadows;
    // Of the nine objects, only caster and decal may end up in the list. The two translucent ones
    // show the difference a kind makes: glassCaster and decal carry the same flags, 0x800 with the
    // casting flag, but only the decal casts.
    auto* caster = new TestSceneObject(SceneObject::KindEntity, kCasts);
    auto* plain = new TestSceneObject();
    auto* glass = new TestSceneObject(SceneObject::KindEntity, 0x800);
    auto* glassCaster = new TestSceneObject(SceneObject::KindEntity, 0x800 | kCasts);
    auto* decal = new TestSceneObject(SceneObject::KindDecal, 0x800 | kCasts);
    auto* culled = new TestSceneObject(SceneObject::KindEntity, kCasts);
    auto* hidden = new TestSceneObject(SceneObject::KindEntity, kCasts);
    auto* neverDrawn = new TestSceneObject(SceneObject::KindEntity, kCasts | SceneObject::FlagNeverDrawn);
    auto* alwaysDrawn = new TestSceneObject(SceneObject::KindEntity, kCasts);
    for (TestSceneObject* o : {caster, plain, glass, glassCaster, decal, culled, hidden, neverDrawn, alwaysDrawn})
        scene->AddObject(o, false);
    // An object counts as culled when its stamp equals the current draw frame, so giving both the
    // same number marks it as culled for this frame.
    GetSceneCullStamps().drawFrame = 9;
    culled->culledStamp = 9;
    hidden->SetHidden(true);
    // This object has the casting flag too, yet it is left out of the expected two.
    alwaysDrawn->alwaysDrawn = true;
    scene->GatherShadowCasters();
    ASSERT_EQ(scene->shadowCasters.Count(), 2u);
    // The order of the casters is not part of the rule, so each one is looked for in both places.
    const bool casterIn = scene->shadowCasters[0] == caster || scene->shadowCasters[1] == caster;
    const bool decalIn = scene->shadowCasters[0] == decal || scene->shadowCasters[1] == decal;
    EXPECT_TRUE(casterIn);
    EXPECT_TRUE(decalIn);
}

// A whole frame on the null runtime with the test kind.
class SceneRenderNullFrame : public rendertest::RenderFixture {};

// While the scene render runs, an overlay after-effect finds the material it names in the
// database, holds it while it lives, and a full-viewport material puts it among those overlays.
TEST_F(SceneRenderNullFrame, overlayEffectsFindTheMaterialTheyNameWhileTheSceneRenderRuns)
{
    rendertest::ObjectTableCache cache;
    constexpr DID kOverlayMaterial = 0x16000042;
    auto* material = new Material();
    // This flag makes the material a full-viewport one. The collection further down finds the
    // effect because of it.
    material->analysisFlags = 0x400;
    auto* instance = new MaterialInstance();
    instance->SetMaterial(material);
    // The instance has the material now, so the test gives up its own reference and leaves it to
    // the instance.
    material->Release();
    cache.Put(kOverlayMaterial, instance);
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    AfterEffectList* effects = GetSceneAfterEffectList();
    ASSERT_NE(effects, nullptr);
    OverlayAfterEffectRecord record;
    record.materialId = kOverlayMaterial;
    std::uint32_t id = 0;
    ASSERT_EQ(effects->CreateOverlayEffect(record, id), S_OK);
    AfterEffect* overlay = effects->Find(id);
    ASSERT_NE(overlay, nullptr);
    // The effect only exposes its material through the base class. The cast reaches the scene
    // render's own wrapper, which can tell which instance it holds.
    auto* held = dynamic_cast<SceneAfterEffectMaterial*>(overlay->GetMaterial());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Instance(), instance);
    Buffer<AfterEffect*> fullViewport;
    effects->CollectFullViewportOverlays(fullViewport);
    EXPECT_EQ(fullViewport.Count(), 1u);
    ShutdownSceneRender();
    // Shutdown also has to take its resources out of the global slot, so that no later effect asks
    // for a material through them.
    EXPECT_EQ(GetInstalledAfterEffectResources(), nullptr);
    StopSceneCulling();
    Console::ResetForTesting();
}

// A frame with environment effects draws an additive colour overlay of the scene's list over the
// screen, with the blend its mode asks for.
TEST_F(SceneRenderNullFrame, aFrameDrawsTheColourOverlayOfTheScenesListWithItsModesBlend)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    Scene* scene = nullptr;
    ASSERT_EQ(Scene::Create(scene), S_OK);
    SceneCamera camera;
    SceneRenderParams params;
    params.cullingEnabled = false;
    params.environmentEffects = true;
    // Clears the call log before each render, so the returned count belongs to one frame. The log
    // is left as that frame filled it, and the search for the blend state below reads it.
    const auto frameDraws = [&] {
        platform::d9::ClearCallLog();
        SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
        return rendertest::CallsNamed("DrawPrimitive").size();
    };
    const std::size_t plain = frameDraws();
    OverlayAfterEffectRecord record;
    record.timing.blendMode = 3;
    // With no fade-in and a constant curve of 1, the overlay shows on the very next frame.
    // Otherwise its first frame could draw nothing and the count would not rise.
    record.timing.fadeIn = 0.0f;
    record.colour = {1.0f, 0.5f, 0.25f, 1.0f};
    record.colourCurve = Waveform::WaveformConstant(1.0f);
    std::uint32_t id = 0;
    ASSERT_EQ(GetSceneAfterEffectList()->CreateOverlayEffect(record, id), S_OK);
    // Compared with a frame rendered without the effect, so whatever else a frame draws cancels
    // out and only the one quad remains.
    EXPECT_EQ(frameDraws(), plain + 1);
    const std::vector<std::string> states = rendertest::CallsNamed("SetRenderState(20, 2)");
    EXPECT_FALSE(states.empty()) << "an adding overlay blends onto the target with factor one";
    scene->Release();
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// A full-viewport overlay material is drawn once by the post stage of a frame that renders into
// the stage's texture and wants post-processing, and by nothing when the frame does not.
TEST_F(SceneRenderNullFrame, aFullViewportOverlayIsDrawnInsideThePostStageOnly)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    // Counts how often it is drawn and reports the full-viewport flag 0x400. It lives on the
    // stack, so Release does nothing. It must outlive the effect that holds it, and it does: the
    // scene render is shut down before the function returns.
    class CountingMaterial final : public AfterEffectMaterial {
    public:
        void Release() override {}
        std::uint32_t GetFlags() const override { return 0x400; }
        void RefreshIfNeeded() override {}
        bool DrawScreenQuad(const ScreenQuad&, const std::array<float, 4>&, double) override
        {
            ++draws;
            return true;
        }
        int draws = 0;
    } material;
    // Hands out the same material whatever id is asked for, so the id in the record below need not
    // exist in a database.
    class OneMaterial final : public AfterEffectResources {
    public:
        explicit OneMaterial(AfterEffectMaterial& m) : m_material(m) {}
        AfterEffectTexture* LoadTexture(std::uint32_t) override { return nullptr; }
        AfterEffectMaterial* LoadMaterial(std::uint32_t) override { return &m_material; }

    private:
        AfterEffectMaterial& m_material;
    } resources(material);
    class PostServices final : public SceneRenderServices {
    public:
        bool VideoPostRendersToTexture() const override { return toTexture; }
        void RunVideoPost(const AfterEffectScreenParameters&, bool) override {}
        bool toTexture = false;
    } services;
    // Startup has already installed its own resources. They are kept here and put back before the
    // shutdown, so that the shutdown meets what it installed.
    AfterEffectResources* installed = GetInstalledAfterEffectResources();
    SetAfterEffectResources(&resources);
    SceneRenderServices& previous = GetSceneRenderServices();
    SetSceneRenderServices(&services);
    OverlayAfterEffectRecord record;
    record.materialId = 0x16000042;
    std::uint32_t id = 0;
    ASSERT_EQ(GetSceneAfterEffectList()->CreateOverlayEffect(record, id), S_OK);
    Scene* scene = nullptr;
    ASSERT_EQ(Scene::Create(scene), S_OK);
    SceneCamera camera;
    SceneRenderParams params;
    params.cullingEnabled = false;
    params.environmentEffects = true;
    params.wantPostProcessing = true;
    // Post-processing is wanted in both frames. Only the stage's texture differs, so the draws go
    // from 0 to 1 because of toTexture alone, and a second draw outside the post stage would show
    // as 2.
    SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
    EXPECT_EQ(material.draws, 0) << "no post stage texture: no full-viewport overlay";
    services.toTexture = true;
    SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
    EXPECT_EQ(material.draws, 1);
    scene->Release();
    SetSceneRenderServices(&previous);
    SetAfterEffectResources(installed);
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// With the culling system's debug drawing on, the pass draws the lines its last resolution left.
TEST_F(SceneRenderNullFrame, theCullSystemsDebugLinesAreDrawnWhileItsDebugDrawingIsOn)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    CullSystem* cull = CullSystem::Get();
    ASSERT_NE(cull, nullptr);
    ASSERT_NE(cull->GetCommander(), nullptr);
    // Takes the place of the device's port and only counts the lines sent to it.
    class LinePort final : public CullRenderPort {
    public:
        void DrawLine(const float*, const float*, const float*) override { ++lines; }
        int lines = 0;
    } port;
    CullRenderPort& devicePort = GetCullRenderPort();
    SetCullRenderPort(&port);
    Scene* scene = nullptr;
    ASSERT_EQ(Scene::Create(scene), S_OK);
    SceneCamera camera;
    SceneRenderParams params;
    params.cullingEnabled = false;
    params.debugOverlaysAllowed = true;
    // Empties the line list and puts one line in before each render, so a result of 1 means that
    // this line was drawn once. The counter starts again from 0 for every frame.
    const auto linesDrawn = [&] {
        port.lines = 0;
        cull->GetCommander()->worldLines.Clear();
        cull->GetCommander()->worldLines.Add(DebugLine{});
        SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
        return port.lines;
    };
    // Debug overlays are allowed by the parameters in both frames. The culling system's own option
    // is still off here, and that is enough to keep the line away.
    EXPECT_EQ(linesDrawn(), 0);
    cull->Options().drawDebugGraphics = true;
    EXPECT_EQ(linesDrawn(), 1);
    cull->Options().drawDebugGraphics = false;
    cull->GetCommander()->worldLines.Clear();
    // The counting port is a local object, so the device's port has to be back in place before the
    // function returns.
    SetCullRenderPort(&devicePort);
    scene->Release();
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// The environment's point light becomes the device's secondary light, and an object drawn with
// its own world matrix leaves the device's model-to-view matrix derived from it.
TEST_F(SceneRenderNullFrame, thePointLightAndEachDrawnObjectsViewMatrixReachTheDevice)
{
    ASSERT_TRUE(StartEngine());
    RenderDevice* device = GetCurrentRenderDevice();
    ASSERT_NE(device, nullptr);
    // A device object of its own is enough here. The scene render is not started, since the test
    // only follows values from this object into the render device.
    SceneRenderDevice sceneDevice;
    // The range of 4 arrives as its square, 16, and both colours lose their fourth component on
    // the way.
    sceneDevice.SetPointLight({1.0f, 2.0f, 3.0f}, {0.5f, 0.25f, 0.125f, 1.0f}, {0.1f, 0.2f, 0.3f, 1.0f}, 0.75f, 4.0f);
    const DeviceSceneParameters& p = device->SceneParameters();
    EXPECT_EQ(p.secondaryLightA, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(p.secondaryLightB, (std::array<float, 3>{0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(p.secondaryLightC, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    EXPECT_FLOAT_EQ(p.secondaryLightValue, 0.75f);
    EXPECT_FLOAT_EQ(p.secondaryLightRangeSquared, 16.0f);
    // The frame's fog reaches the device whole: its colour and distances with the range.
    sceneDevice.SetFogConstants({0.5f, 0.6f, 0.7f, 1.0f}, 1000.0f, 2000.0f, 1000.0f);
    const DistanceFogState& fog = device->GetObjectLighting().Fog();
    EXPECT_EQ(fog.colour, (std::array<float, 4>{0.5f, 0.6f, 0.7f, 1.0f}));
    EXPECT_FLOAT_EQ(fog.nearDistance, 1000.0f);
    EXPECT_FLOAT_EQ(fog.farDistance, 2000.0f);
    EXPECT_FLOAT_EQ(fog.range, 1000.0f);

    RenderMatrix view = IdentityRenderMatrix();
    view[12] = 5.0f; // a view moved along x
    device->SetViewMatrix(view.data());
    TestSceneObject object(SceneObject::KindCell);
    // The translation stands in the fourth row of the matrix, the same place as element 12 of the
    // view. With the view's 5 along x and the rest left as identity, the product moves by 12 along
    // x and by 11 along y.
    object.drawMatrix.m[3][0] = 7.0f;
    object.drawMatrix.m[3][1] = 11.0f;
    ApplyRenderWorldMatrix(object);
    const DeviceTransformBlock& t = device->Transforms();
    // The expected matrix is computed from the world and view the device holds, so the check is
    // about the derived matrices keeping up with them. The last check rules out that everything is
    // still identity, in which case the comparisons would hold without any work done.
    const RenderMatrix expected = MultiplyRenderMatrices(t.World(), t.View());
    EXPECT_EQ(t.WorldView(), expected);
    EXPECT_EQ(t.WorldViewTransposed(), TransposeRenderMatrix(expected));
    EXPECT_NE(t.WorldView(), IdentityRenderMatrix());
}

TEST_F(SceneRenderNullFrame, drawsTheOpaqueObjectsBeforeTheTranslucentOnesAndLeavesNoParams)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    Scene* scene = nullptr;
    ASSERT_EQ(Scene::Create(scene), S_OK);
    // Static so that the callbacks can reach it without capturing anything. It keeps its contents
    // beyond the test, which is why it is cleared first.
    static std::vector<const TestSceneObject*> order;
    order.clear();
    auto* opaque = new TestSceneObject(SceneObject::KindCell);
    auto* glass = new TestSceneObject(SceneObject::KindCell);
    glass->SetForcedTranslucent(true);
    // The translucent object is added first, so drawing in the order of adding would fail the
    // test.
    for (TestSceneObject* o : {glass, opaque}) {
        o->onDraw = [](TestSceneObject& self) { order.push_back(&self); };
        scene->AddObject(o, false);
    }
    SceneCamera camera;
    SceneRenderParams params;
    params.cullingEnabled = false;
    SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], opaque);
    EXPECT_EQ(order[1], glass);
    // The parameters are the caller's and are only current during the call, whereas the frame goes
    // on naming the scene that was drawn.
    EXPECT_EQ(CurrentSceneRenderParams(), nullptr);
    EXPECT_EQ(GetSceneRenderFrame().scene, scene);
    scene->Release();
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// The translucent objects are drawn in the comparator's order: those outside the sort group
// nearest first, then the sort group farthest first.
TEST_F(SceneRenderNullFrame, drawsTheTranslucentObjectsOutsideTheSortGroupFirstAndTheGroupFarToNear)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    Scene* scene = nullptr;
    ASSERT_EQ(Scene::Create(scene), S_OK);
    static std::vector<const TestSceneObject*> order;
    order.clear();
    struct Glass {
        float x;
        bool group;
    };
    const Glass glasses[] = {{30.0f, true},  {10.0f, false}, {20.0f, true},
                             {40.0f, false}, {5.0f, true},   {25.0f, false}};
    std::vector<TestSceneObject*> made;
    for (const Glass& g : glasses) {
        auto* o = new TestSceneObject(SceneObject::KindCell, g.group ? SceneObject::FlagSortGroup : 0u);
        o->SetForcedTranslucent(true);
        // The box reaches 1 to each side of x, so its centre lies at x and the distances are
        // ordered like the x values.
        o->worldBounds = BoundingBox(Vec3{g.x - 1.0f, -1.0f, -1.0f}, Vec3{g.x + 1.0f, 1.0f, 1.0f});
        o->onDraw = [](TestSceneObject& self) {
            // Only the first draw of each object is recorded, so an object that is drawn more than
            // once in a frame does not disturb the order.
            if (std::find(order.begin(), order.end(), &self) == order.end()) order.push_back(&self);
        };
        scene->AddObject(o, false);
        made.push_back(o);
    }
    SceneCamera camera;
    SceneRenderParams params;
    params.cullingEnabled = false;
    SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
    // Outside the group the distances are 10, 25 and 40, drawn nearest first: made[1], made[5],
    // made[3]. The group follows with 30, 20 and 5, farthest first: made[0], made[2], made[4].
    const std::vector<const TestSceneObject*> want{made[1], made[5], made[3], made[0], made[2], made[4]};
    EXPECT_EQ(order, want);
    scene->Release();
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// The translucent step draws the sorted index in three selections by blend mode: the
// see-through landscape (2) before the pass-4 decals, the plain and post-processed
// translucency (4 and 1) after them; with video post those go first into the post input too.
TEST_F(SceneRenderNullFrame, translucentObjectsDrawInTheSelectionOfTheirBlendMode)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    struct Step {
        const TestSceneObject* object; // null: the pass-4 decals
        bool postInput;
    };
    static std::vector<Step> steps;
    class DecalServices final : public SceneRenderServices {
    public:
        bool VideoPostRendersToTexture() const override { return toTexture; }
        void RunVideoPost(const AfterEffectScreenParameters&, bool) override {}
        void DrawDecals(std::uint32_t pass) override
        {
            // Only pass 4 is logged. It serves as the mark between the landscape selection and the
            // ones after it.
            if (pass == 4) steps.push_back({nullptr, false});
        }
        bool toTexture = false;
    } services;
    SceneRenderServices& previous = GetSceneRenderServices();
    SetSceneRenderServices(&services);
    Scene* scene = nullptr;
    ASSERT_EQ(Scene::Create(scene), S_OK);
    // nearest first outside the sort group: 10 (mode 4), 20 (mode 2), 30 (mode 1), 40 (mode 3)
    const std::pair<float, std::uint32_t> glasses[] = {{30.0f, 1}, {10.0f, 4}, {40.0f, 3}, {20.0f, 2}};
    std::vector<TestSceneObject*> made;
    for (const auto& [x, mode] : glasses) {
        auto* o = new TestSceneObject(SceneObject::KindCell);
        o->SetForcedTranslucent(true);
        o->blendMode = mode;
        o->worldBounds = BoundingBox(Vec3{x - 1.0f, -1.0f, -1.0f}, Vec3{x + 1.0f, 1.0f, 1.0f});
        o->onDraw = [](TestSceneObject& self) {
            // The flag is read at the moment of drawing, because the frame switches it on and off
            // while it runs. Reading it afterwards would tell nothing about the single draw.
            steps.push_back({&self, GetSceneRenderDevice().postProcessInputFlag});
        };
        scene->AddObject(o, false);
        made.push_back(o);
    }
    auto drawn = [&](bool toTexture) {
        services.toTexture = toTexture;
        steps.clear();
        SceneCamera camera;
        SceneRenderParams params;
        params.cullingEnabled = false;
        params.wantPostProcessing = true;
        SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
        std::vector<std::pair<int, bool>> out; // index into made (-1 decals), post input
        for (const Step& step : steps) {
            // The decals are stored with a null object, which made does not contain. The search
            // then ends at end() and the step gets the index -1.
            const auto at = std::find(made.begin(), made.end(), step.object);
            out.emplace_back(at == made.end() ? -1 : static_cast<int>(at - made.begin()), step.postInput);
        }
        return out;
    };
    using Steps = std::vector<std::pair<int, bool>>;
    EXPECT_EQ(drawn(false), (Steps{{3, false}, {-1, false}, {1, false}, {0, false}}))
        << "mode 2 before the decals, modes 4 and 1 after them, mode 3 in none";
    // The post input comes first with its own decals and the objects of modes 4 and 1, drawn with
    // the flag set. After that the whole sequence of the plain frame follows, so those two objects
    // are drawn twice and the mode 2 object once.
    EXPECT_EQ(drawn(true), (Steps{{-1, false}, {1, true}, {0, true}, {3, false}, {-1, false}, {1, false}, {0, false}}));
    scene->Release();
    SetSceneRenderServices(&previous);
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// A steady frame neither prepares nor asks for lights an object whose preparation stands;
// a kind that prepares every frame and resets what its lights add (ListRelit) gathers once a
// frame it is drawn, and an object out of the view is not asked though listed.
TEST_F(SceneRenderNullFrame, onlyTheObjectsAPreparationResetGatherTheirLights)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    Scene* scene = nullptr;
    ASSERT_EQ(Scene::Create(scene), S_OK);
    // Counts its preparations and light gatherings. One that animates asks for preparation every
    // frame and lists itself for its lights each time, and one that does not is prepared only when
    // something lists it.
    class GatheringObject final : public TestSceneObject {
    public:
        explicit GatheringObject(bool animates) : TestSceneObject(SceneObject::KindEntity)
        {
            preparesEachFrame = animates;
        }
        void PrepareToDraw(bool flag) override
        {
            // The base class does its own preparation first, and the object lists itself for
            // lighting after that.
            TestSceneObject::PrepareToDraw(flag);
            ++prepared;
            if (preparesEachFrame) ListRelit();
        }
        void GatherLights() override { ++gathered; }
        int prepared = 0;
        int gathered = 0;
    };
    auto* steady = new GatheringObject(false);
    auto* animated = new GatheringObject(true);
    auto* away = new GatheringObject(true);
    for (GatheringObject* o : {steady, animated, away})
        scene->AddObject(o, false);
    away->SetViewVisible(0, false);
    SceneCamera camera;
    SceneRenderParams params;
    params.cullingEnabled = false;
    const auto counts = [&] {
        SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
        return std::vector<int>{steady->prepared, steady->gathered, animated->prepared, animated->gathered,
                                away->prepared, away->gathered};
    };
    // The numbers are pairs of prepared and gathered for steady, animated and away. All three are
    // prepared in the first frame. Only animated gathers, since steady never lists itself for its
    // lights and away is not visible in view 0.
    EXPECT_EQ(counts(), (std::vector<int>{1, 0, 1, 1, 1, 0}));
    // The steady object stays at one preparation while the others go up with every frame. The
    // hidden one is prepared like the animated one but still gathers nothing.
    EXPECT_EQ(counts(), (std::vector<int>{1, 0, 2, 2, 2, 0}));
    EXPECT_TRUE(scene->relitObjects.IsEmpty()) << "the frame's gathering empties the list";
    steady->ListPrepared();
    EXPECT_EQ(counts(), (std::vector<int>{2, 0, 3, 3, 3, 0}));
    // Removed after its preparation listed it, before the frame gathered.
    animated->ListRelit();
    // The object is in the list of those waiting for lights when it is removed. The scene has to
    // take it out there too, or the next gathering would call into a deleted object.
    scene->RemoveObject(animated);
    EXPECT_TRUE(scene->relitObjects.IsEmpty());
    scene->Release();
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// The frame chooses each visible object's render lists in the filter's walk, once a frame,
// last to first; the children's forced transforms come after, in the scene's order.
TEST_F(SceneRenderNullFrame, eachObjectIsRoutedOnceAFrameBeforeTheChildrensTransformsInTheScenesOrder)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    Scene* scene = nullptr;
    ASSERT_EQ(Scene::Create(scene), S_OK);
    struct Step {
        const SceneObject* object;
        bool transform;
        bool operator==(const Step&) const = default;
    };
    static std::vector<Step> steps;
    class LoggingObject final : public TestSceneObject {
    public:
        using TestSceneObject::TestSceneObject;
        void UpdateTransformForced(const CellLocation&) override { steps.push_back({this, true}); }
        std::uint32_t OwnerFlags(std::uint32_t wanted) const override
        {
            // The frame asks for owner flag 12 when it chooses an object's lists, so the question
            // itself marks the moment of routing. Other questions are answered without being
            // logged.
            if ((wanted & (std::uint32_t{1} << 12)) != 0) steps.push_back({this, false});
            return TestSceneObject::OwnerFlags(wanted);
        }
    };
    std::vector<LoggingObject*> objects;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(new LoggingObject(i % 2 == 0 ? SceneObject::KindCell : SceneObject::KindEntity));
        scene->AddObject(objects.back(), false);
    }
    // Objects 1, 2 and 4 get parents, so a frame should log nine steps: six routings and three
    // forced transforms.
    objects[1]->SetParent(objects[0]);
    objects[2]->SetParent(objects[0]);
    objects[4]->SetParent(objects[3]);
    SceneCamera camera;
    SceneRenderParams params;
    params.cullingEnabled = false;
    // The steps are cleared between the two frames, so routing that happened only in the first
    // frame, or twice in one, would show.
    for (int frame = 0; frame < 2; ++frame) {
        steps.clear();
        SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
        std::vector<Step> want;
        // The unsigned counter is tested before it is lowered, so the loop covers index 0 as well
        // and stops without running below zero.
        for (std::uint32_t i = scene->allObjects.Count(); i-- > 0;)
            want.push_back({scene->allObjects[i], false});
        for (const SceneObject* o : scene->allObjects)
            if (o->parent != nullptr) want.push_back({o, true});
        EXPECT_EQ(steps, want) << "frame " << frame;
    }
    scene->Release();
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// A frame whose scene's stamp, view and switches are the last frame's keeps what the last
// frame's filter kept, with its routes, without walking the candidates; a frame whose params
// ask the filter's skip query always walks. Frame after frame, with changes between, of the
// kinds' own and through the setters, and another view's frames between, both draw alike.
TEST_F(SceneRenderNullFrame, aSteadyFrameDrawsWhatAFullFrameDraws)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    static std::vector<std::pair<int, std::uint32_t>> drawn;
    // An object that is recorded by number instead of address, since the two runs compared below
    // make their own objects. It keeps its route answers, which lets a frame go without asking it
    // again.
    class KeptObject final : public TestSceneObject {
    public:
        KeptObject(int i, std::uint32_t k) : TestSceneObject(k), index(i)
        {
            onDraw = [](TestSceneObject& self) { drawn.push_back({static_cast<KeptObject&>(self).index, 0}); };
            KeepRouteAnswers();
        }
        void Draw(std::uint32_t code, std::uint32_t pass) override
        {
            TestSceneObject::Draw(code, pass);
            // The callback runs inside the base class's Draw and adds an entry with code 0. The
            // entry is still the last one when that call returns, so the real code can be filled
            // in here.
            drawn.back().second = code;
        }
        int index;
    };
    // Plays one fixed series of changes on a new scene and returns what each frame did. The two
    // runs differ only in skipQuery, which makes every frame walk the candidates, so any
    // difference between them comes from what a steady frame kept.
    const auto run = [](bool walksAlways) {
        Scene* scene = nullptr;
        EXPECT_EQ(Scene::Create(scene), S_OK);
        std::vector<KeptObject*> objects;
        for (int i = 0; i < 8; ++i) {
            objects.push_back(new KeptObject(i, i % 3 == 0 ? SceneObject::KindCell : SceneObject::KindEntity));
            scene->AddObject(objects.back(), false);
        }
        objects[2]->SetParent(objects[1]);
        objects[5]->SetForcedTranslucent(true);
        objects[6]->SetForcedTranslucent(true);
        objects[6]->SetSortDepth(0, 9.0f);
        SceneCamera camera;
        SceneRenderParams params;
        params.cullingEnabled = false;
        params.skipQuery = walksAlways;
        // A change is mostly followed by empty entries. The frame right after the change has to
        // notice it, and the frames after that can be steady again, so both kinds are compared.
        const std::vector<std::function<void()>> between{
            [] {},
            [] {},
            [&] { objects[3]->SetHidden(true); },
            [] {},
            [] {},
            [&] { objects[5]->SetSortDepth(0, 20.0f); },
            [] {},
            [&] { SceneRender::Render(*scene, 0, 1, camera, camera, params, nullptr); },
            [] {},
            [&] {
                objects[7]->ownerFlags[12] = true;
                // The object keeps its answers, so after a flag is written directly they have to
                // be taken again. Without this call the frame would go on using the old route.
                objects[7]->KeepRouteAnswers();
            },
            [] {},
            [] {},
            [&] { objects[0]->AddFlags(0x2u); },
            [] {},
            [&] { objects[1]->SetViewVisible(0, false); },
            [] {},
            [&] {
                // As many candidates as before, another one among them.
                objects[1]->SetViewVisible(0, true);
                objects[2]->SetViewVisible(0, false);
            },
            [] {},
            [&] {
                scene->RemoveObject(objects[4]);
                // The slot is set to null instead of being erased, so the other objects keep their
                // indices and the loop over the marks can pass over it.
                objects[4] = nullptr;
            },
            [] {},
            [] {},
            // The lists a steady frame keeps as they stand, written between two frames with
            // their lengths kept: the next frame makes them again.
            [] { std::reverse(RenderList(CandidateList).begin(), RenderList(CandidateList).end()); },
            [] {},
            [] { std::reverse(RenderList(VisibleList).begin(), RenderList(VisibleList).end()); },
            [] {},
            [] { std::reverse(RenderList(OpaqueList).begin(), RenderList(OpaqueList).end()); },
            [] {},
            [] {},
        };
        // Each frame's draws, and which objects carry the frame's marks (kept in view 0 at
        // the frame's stamp, handled at the stamp the frame left), as picking and the lights
        // read them after it.
        struct Frame {
            std::vector<std::pair<int, std::uint32_t>> draws;
            std::vector<int> marked;
            std::vector<std::vector<int>> lists; // every render list as the frame left it
        };
        std::vector<Frame> frames;
        for (const auto& change : between) {
            change();
            // Cleared after the change and not before it, because one of the changes renders a
            // frame of another view, whose draws do not belong in the comparison.
            drawn.clear();
            SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
            Frame frame{drawn, {}, {}};
            for (KeptObject* object : objects)
                if (object != nullptr && object->viewStamp[0] == GetSceneRenderFrame().cullFrame &&
                    object->views[0].lastHandledStamp == GetSceneCullStamps().visibility)
                    frame.marked.push_back(object->index);
            // The lists are compared as well as the draws, since a wrong entry in a list that
            // draws nothing would not show in the draws. The cast holds because the scene was
            // given only objects of this class.
            for (const Buffer<SceneObject*>& list : GetSceneRenderLists()) {
                frame.lists.emplace_back();
                for (SceneObject* object : list)
                    frame.lists.back().push_back(static_cast<KeptObject*>(object)->index);
            }
            frames.push_back(frame);
        }
        scene->Release();
        return frames;
    };
    const auto steady = run(false);
    const auto full = run(true);
    ASSERT_EQ(steady.size(), full.size());
    for (std::size_t f = 0; f < steady.size(); ++f) {
        EXPECT_EQ(steady[f].draws, full[f].draws) << "frame " << f;
        EXPECT_EQ(steady[f].marked, full[f].marked) << "frame " << f;
        EXPECT_EQ(steady[f].lists, full[f].lists) << "frame " << f;
    }
    // Of the eight objects, 3 is hidden, 2 is invisible, 7 is stencil-masked and 4 is removed,
    // which leaves 0, 1, 5 and 6.
    EXPECT_EQ(steady.back().draws.size(), 4u) << "hidden, invisible, stencil-masked and removed ones are not drawn";
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// A frame of a scene that stood still keeps the lists, order and sort of the frame before; a
// change between two frames, made by a kind's own calls or the scene's, must still show in
// what the next frame draws: the objects shown, opaque first in creation order, then the
// translucent ones. A frame of another view between two leaves the first view's alone.
TEST_F(SceneRenderNullFrame, aSceneChangedBetweenSteadyFramesDrawsWhatTheChangedSceneShows)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    // Once with kinds the frame asks, once with kinds that keep their answers and tell of
    // each change.
    for (const bool keptAnswers : {false, true}) {
        SCOPED_TRACE(keptAnswers ? "kinds that keep their answers" : "kinds the frame asks");
        Scene* scene = nullptr;
        ASSERT_EQ(Scene::Create(scene), S_OK);
        static std::vector<const SceneObject*> drawn;
        // An object whose preparation can hide it, turn it translucent or decline the draw, as the
        // test's switches say. The switches are read only in PrepareToDraw, so after setting one
        // the object has to be listed for preparation, or the next frame will not see it.
        class ChangingObject final : public TestSceneObject {
        public:
            explicit ChangingObject(bool keepsAnswers) : TestSceneObject(SceneObject::KindCell)
            {
                onDraw = [](TestSceneObject& self) { drawn.push_back(&self); };
                if (keepsAnswers) KeepRouteAnswers();
            }
            void PrepareToDraw(bool) override
            {
                // Whether it draws is set once, as the kinds do: set twice a frame, it would
                // move the scene's stamp every frame.
                ++updates;
                SetWillDraw(!declines);
                if (hidesWhenPrepared) SetHidden(true);
                if (turnsTranslucentWhenPrepared) SetForcedTranslucent(true);
            }
            bool hidesWhenPrepared = false;
            bool turnsTranslucentWhenPrepared = false;
            bool declines = false;
        };
        std::vector<ChangingObject*> objects; // in creation order, as long as they are in the scene
        const auto add = [&] {
            objects.push_back(new ChangingObject(keptAnswers));
            scene->AddObject(objects.back(), false);
        };
        for (int i = 0; i < 8; ++i)
            add();
        const auto setMasked = [keptAnswers](ChangingObject& o, bool on) {
            o.ownerFlags[12] = on;
            if (keptAnswers) o.KeepRouteAnswers();
        };
        // Opaque first in creation order, then the ones flagged 0x2, then the translucent ones in
        // the translucent comparator's order (creation order among equal depths); a kind's
        // stencil-masked owner flag (12) takes an object out of them all.
        const auto shown = [&] {
            std::vector<const SceneObject*> opaque, flagged, translucent;
            for (const ChangingObject* o : objects) {
                // The switches count here as if the preparation had already run, because the
                // expectation is taken before the frame that prepares the object.
                if (o->hidden || o->hidesWhenPrepared || o->declines || !o->views[0].visible || o->ownerFlags[12])
                    continue;
                (o->forcedTranslucent || o->turnsTranslucentWhenPrepared ? translucent
                 : (o->flags & 0x2u) != 0                               ? flagged
                                                                        : opaque)
                    .push_back(o);
            }
            // The sort is stable, so objects of equal depth keep their creation order, as the
            // frame is expected to keep it.
            std::stable_sort(translucent.begin(), translucent.end(), TranslucentSortLess);
            opaque.insert(opaque.end(), flagged.begin(), flagged.end());
            opaque.insert(opaque.end(), translucent.begin(), translucent.end());
            return opaque;
        };
        // Far or near of the camera, whether the frame takes the depth from the bounds or from
        // the view as set here.
        const auto place = [](ChangingObject& o, float at, float depth) {
            o.worldBounds = BoundingBox(Vec3{at - 1, -1, -1}, Vec3{at + 1, 1, 1});
            o.SetSortDepth(0, depth);
        };
        SceneCamera camera;
        SceneRenderParams params;
        params.cullingEnabled = false;
        const auto frame = [&](std::uint32_t view) {
            drawn.clear();
            SceneRender::Render(*scene, 0, view, camera, camera, params, nullptr);
            return drawn;
        };
        struct Change {
            const char* what;
            std::function<void()> apply;
        };
        const std::vector<Change> changes{
            {"nothing", [] {}},
            // A kind whose preparation will give another answer says so (ListPrepared).
            {"one hidden by its kind as it is prepared",
             [&] {
                 objects[2]->hidesWhenPrepared = true;
                 objects[2]->ListPrepared();
             }},
            {"that one shown again",
             [&] {
                 objects[2]->hidesWhenPrepared = false;
                 objects[2]->SetHidden(false);
                 objects[2]->ListPrepared();
             }},
            {"one whose kind declines to draw it",
             [&] {
                 objects[5]->declines = true;
                 objects[5]->ListPrepared();
             }},
            {"one no longer visible in the view", [&] { objects[3]->SetViewVisible(0, false); }},
            {"one removed",
             [&] {
                 scene->RemoveObject(objects[6]);
                 // The vector closes the gap, so later indices mean other objects. The former
                 // eighth object is now objects[6], and the one added next becomes objects[7],
                 // which is the one masked further down.
                 objects.erase(objects.begin() + 6);
             }},
            {"one added", add},
            {"one turned translucent", [&] { objects[1]->SetForcedTranslucent(true); }},
            {"a later one turned translucent behind it",
             [&] {
                 objects[4]->SetForcedTranslucent(true);
                 // At depth 60 it lies behind the object made translucent just before and is drawn
                 // after it. The next two changes swap the two by depth alone, so the order has to
                 // be sorted again although the same objects are shown.
                 place(*objects[4], 50.0f, 60.0f);
             }},
            {"that one brought in front of it", [&] { place(*objects[4], 0.0f, 1.0f); }},
            {"the first of them sent behind the other", [&] { place(*objects[1], 50.0f, 60.0f); }},
            {"one flagged to be drawn after the opaque ones", [&] { objects[0]->AddFlags(0x2u); }},
            {"one its kind sends to the stencil-masked lists", [&] { setMasked(*objects[7], true); }},
            {"one its kind turns translucent as it is prepared",
             [&] {
                 objects[2]->turnsTranslucentWhenPrepared = true;
                 objects[2]->ListPrepared();
             }},
            {"one removed from the middle of the translucent ones",
             [&] {
                 objects[2]->SetForcedTranslucent(true);
                 place(*objects[2], 20.0f, 30.0f);
                 // A frame is drawn inside the change so that the object really stands among the
                 // sorted ones when it goes. Its depth of 30 lies between the 1 and the 60 of the
                 // other two.
                 frame(0);
                 scene->RemoveObject(objects[2]);
                 objects.erase(objects.begin() + 2);
             }},
            {"a frame of another view between", [&] { frame(1); }},
            {"every change undone",
             [&] {
                 for (ChangingObject* o : objects) {
                     o->declines = false;
                     o->turnsTranslucentWhenPrepared = false;
                     // Listed because declines and turnsTranslucentWhenPrepared take effect only
                     // through a preparation. Resetting the switches alone would leave the object
                     // undrawn.
                     o->ListPrepared();
                     o->SetForcedTranslucent(false);
                     o->SetViewVisible(0, true);
                     o->ClearFlags(0x2u);
                     setMasked(*o, false);
                     place(*o, 0.0f, 1.0f);
                 }
             }},
        };
        frame(0);
        for (const Change& change : changes) {
            // The scene's stamp tells a steady frame: a change moves it, by its setter or by
            // the kind's preparation in the next frame, and the frame after, which draws the
            // same, leaves it.
            const std::uint64_t steady = scene->frameStamp;
            change.apply();
            // Worked out before the frame is drawn, from the objects' own state, so the
            // expectation does not depend on what the frame does.
            const auto want = shown();
            EXPECT_EQ(frame(0), want) << change.what;
            const std::uint64_t changed = scene->frameStamp;
            const std::string what = change.what;
            // A kind the frame asks for its owner flags does not tell it of their change: its
            // objects never make a frame steady (only kinds that keep their answers do).
            const bool told = keptAnswers || what != "one its kind sends to the stencil-masked lists";
            if (told && what != "nothing" && what != "a frame of another view between") {
                EXPECT_NE(changed, steady) << change.what << ": the change left the stamp";
            }
            // Nothing changes between the two frames, so this one may reuse the lists. It has to
            // draw the same and leave the stamp where it was.
            EXPECT_EQ(frame(0), want) << change.what << ", the frame after";
            EXPECT_EQ(scene->frameStamp, changed) << change.what << ": the frame after moved the stamp";
            // The depths the frame drew by are those the expectation ordered by.
            EXPECT_EQ(shown(), want) << change.what;
        }
        scene->Release();
    }
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

// What the frame's own services do while it draws may take objects out of the scene (a
// particle system that died out is removed by the particle update, after the render lists
// were filled): an object removed so is neither drawn nor touched in the rest of that frame,
// whichever list it stood in, and the next frame draws the rest as before. The removed
// object's storage is left holding a stand-in that records every call the frame still makes
// into it, where a freed object would fail silently.
class RemovedObjectStandIn final : public SceneObject {
public:
    // Of the removed object's kind, which the frame's walks route by.
    explicit RemovedObjectStandIn(std::uint32_t k) { SetKind(k); }
    void GetPosition(Position& out) const override { out = Position(); }
    const Position* GetPositionPointer() const override { return nullptr; }
    void UpdateTransform(const CellLocation&) override { ++calls; }
    void UpdateTransformForced(const CellLocation&) override { ++calls; }
    void GatherLights() override { ++calls; }
    void Draw(std::uint32_t, std::uint32_t) override { ++calls; }
    void DrawSilhouette(const Vec3&) override { ++calls; }
    void DrawOwnLightShadowVolumes() override { ++calls; }
    void DrawDebug() override { ++calls; }
    SceneLightDescription* GetLightDescription() const override
    {
        ++calls;
        return nullptr;
    }
    static inline int calls = 0;
};

class RemovableObject final : public TestSceneObject {
public:
    using TestSceneObject::TestSceneObject;
    // The kind is saved while the object still exists. The delete operator that follows gets only
    // raw storage and could no longer read it.
    ~RemovableObject() override { destroyedKind = kind; }
    // Storage comes from the global operator, so the test can give back the kept blocks with the
    // global delete, without going through this class.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    // Only the object a case removes keeps its storage, holding the stand-in; the rest are freed.
    static void operator delete(void* storage)
    {
        if (storage == kept) new (storage) RemovedObjectStandIn(destroyedKind);
        else ::operator delete(storage);
    }
    static inline std::uint32_t destroyedKind = 0;
    static inline const void* kept = nullptr;
};
static_assert(sizeof(RemovedObjectStandIn) <= sizeof(RemovableObject));

TEST_F(SceneRenderNullFrame, anObjectTheFramesServicesRemoveWhileItDrawsIsNotDrawnInTheRestOfTheFrame)
{
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(SceneRender::Startup());
    static std::vector<const SceneObject*> drawn;
    // Before the frame selects the visible objects (the imposters' update), before it fills
    // the render lists (the beams') or after (the particles').
    enum When { BeforeSelecting, BeforeFilling, AfterFilling };
    static constexpr const char* kWhen[] = {"before selecting", "before filling", "after filling"};
    struct RemovingServices final : SceneRenderServices {
        void UpdateImposters() override { Remove(BeforeSelecting); }
        void UpdateBeams() override { Remove(BeforeFilling); }
        void UpdateParticles() override { Remove(AfterFilling); }
        void Remove(When now)
        {
            // The pointer is cleared after the removal, so the object is removed once even though
            // the services are called every frame. The test also reads the cleared pointer as
            // proof that the chosen moment was reached.
            if (removed != nullptr && now == when) {
                scene->RemoveObject(removed);
                removed = nullptr;
            }
        }
        Scene* scene = nullptr;
        SceneObject* removed = nullptr;
        When when = AfterFilling;
    };
    // The third of five objects is the one removed, or (elsewhere) an object of another scene.
    struct Case {
        const char* list;
        std::function<void(std::vector<TestSceneObject*>&)> make;
        bool elsewhere = false;
    };
    // Turns a function for one object into one for the whole row. All five objects are made alike,
    // so the removed one in the middle has neighbours on both sides in the list under test.
    const auto each = [](void (*make)(TestSceneObject&)) {
        return [make](std::vector<TestSceneObject*>& objects) {
            for (TestSceneObject* o : objects)
                make(*o);
        };
    };
    SceneLightDescription lamp;
    lamp.range = lamp.light.range = 10.0f;
    const Case cases[] = {
        {"opaque", each([](TestSceneObject&) {})},
        {"flagged after the opaque ones", each([](TestSceneObject& o) { o.AddFlags(0x2u); })},
        {"translucent", each([](TestSceneObject& o) { o.SetForcedTranslucent(true); })},
        {"silhouettes", each([](TestSceneObject& o) { o.ownerFlags[10] = true; })},
        {"own light shadow volumes", each([](TestSceneObject& o) { o.ownerFlags[11] = true; })},
        {"a light the others take",
         [&lamp](std::vector<TestSceneObject*>& objects) {
             objects[2]->SetKind(SceneObject::KindLight);
             // The lamp belongs to the test, and the object only points at it. It is declared
             // outside the loops and so outlives every scene that uses it.
             objects[2]->light = &lamp;
             for (TestSceneObject* o : objects)
                 if (o != objects[2]) objects[2]->AddNeighbour(o);
         }},
        {"none: the object removed is another scene's", each([](TestSceneObject&) {}), true},
    };
    std::vector<void*> storage; // of the removed objects, freed at the end
    // Every kind of list is tried at each of the three moments, 21 runs in all, each with a scene
    // of its own.
    for (const When when : {BeforeSelecting, BeforeFilling, AfterFilling})
    for (const Case& c : cases) {
        Scene* scene = nullptr;
        ASSERT_EQ(Scene::Create(scene), S_OK);
        std::vector<TestSceneObject*> objects;
        for (int i = 0; i < 5; ++i) {
            objects.push_back(new RemovableObject(SceneObject::KindCell));
            objects.back()->onDraw = [](TestSceneObject& self) { drawn.push_back(&self); };
        }
        c.make(objects);
        for (TestSceneObject* o : objects)
            scene->AddObject(o, false);
        RemovingServices services;
        services.scene = scene;
        services.when = when;
        SetSceneRenderServices(&services);
        SceneCamera camera;
        SceneRenderParams params;
        params.cullingEnabled = false;
        params.particlesEnabled = true;
        params.wantLightPasses = true;
        params.beamsEnabled = true;
        params.updateImposters = true;
        // Two frames are drawn so that the scene has settled. The draws of the second are the
        // measure for the frames with the removal.
        for (int frame = 0; frame < 2; ++frame) {
            drawn.clear();
            SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
        }
        const std::vector<const SceneObject*> before = drawn;
        Scene* other = nullptr;
        SceneObject* removed = objects[2];
        if (c.elsewhere) {
            ASSERT_EQ(Scene::Create(other), S_OK);
            removed = new RemovableObject(SceneObject::KindCell);
            other->AddObject(removed, false);
            services.scene = other;
        }
        storage.push_back(removed);
        // Set only now, just before the frame that removes the object. Everything else the scene
        // deletes is freed as usual.
        RemovableObject::kept = removed;
        services.removed = removed;
        RemovedObjectStandIn::calls = 0;
        drawn.clear();
        SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
        ASSERT_EQ(services.removed, nullptr) << c.list;
        EXPECT_EQ(RemovedObjectStandIn::calls, 0) << c.list << " " << kWhen[when];
        std::vector<const SceneObject*> want = before;
        // The removed object is matched by its address alone and is not followed. When it belonged
        // to the other scene nothing is erased, and the frame has to draw exactly what it drew
        // before.
        want.erase(std::remove(want.begin(), want.end(), removed), want.end());
        EXPECT_EQ(drawn, want) << c.list;
        drawn.clear();
        SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
        EXPECT_EQ(drawn, want) << c.list << ", the frame after";
        EXPECT_EQ(RemovedObjectStandIn::calls, 0) << c.list << ", the frame after";
        SetSceneRenderServices(nullptr);
        scene->Release();
        if (other != nullptr) other->Release();
    }
    for (void* s : storage) {
        static_cast<RemovedObjectStandIn*>(s)->~RemovedObjectStandIn();
        ::operator delete(s);
    }
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

} // namespace
