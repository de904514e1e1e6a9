// The video post stage's passes on a device that only records: the separable blur's taps
// and sampler, the passes staying quiet without render to texture, and the motion blur's
// one-second memory of the previous frame.
#include <gtest/gtest.h>

#include <cstring>

#include "core/console/Console.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/shader/ShaderDataBlock.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scenerender/OffscreenTestDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/videopost/PostTestMaterial.h"
#include "engine/client/render/scenerender/videopost/VideoPost.h"

namespace {

using namespace offscreentest;

bool& SeparableBlurMissing()
{
    static bool missing = false;
    return missing;
}

DBObject* PassesLoader(std::uint32_t key, std::uint32_t)
{
    if (key == VideoPostData::kSeparableBlurMaterial)
        return SeparableBlurMissing() ? nullptr : posttest::MakeCopyMaterial();
    // The volumetric light's mask and blur draw as plain copies here.
    if (key == VideoPostData::kOcclusionMaskEffect || key == VideoPostData::kRadialBlurEffect)
        return posttest::MakeCopyMaterial();
    if (key == VideoPostData::kAmbientOcclusionCompute) return new ShaderDataBlock();
    return new StubDataObject();
}

// Keeps the debug quads away from the device and remembers each quad's state.
class QuadRecorder final : public DebugMaterialPort, public DebugDrawSink {
public:
    void Configure(DebugMaterialKind, const DebugDrawState& state) override { states.push_back(state); }
    bool BeginPass(DebugMaterialKind) override { return true; }
    void ResetTexture(DebugMaterialKind) override {}
    bool Draw(DebugMaterialKind, std::uint32_t, std::uint32_t, const DebugVertex*, std::uint32_t) override
    {
        return true;
    }
    int CountWithSourceBlend(std::uint32_t blend) const
    {
        int n = 0;
        for (const DebugDrawState& s : states)
            n += s.sourceBlend == blend ? 1 : 0;
        return n;
    }
    std::vector<DebugDrawState> states;
};

class VideoPostPassesTest : public ::testing::Test {
protected:
    VideoPostPassesTest()
    {
        ResetRenderOptionsForTesting();
        SetSceneRenderDataLoader(&PassesLoader);
        SeparableBlurMissing() = false;
        SetDebugMaterialPort(&recorder);
        SetDebugDrawSink(&recorder);
    }
    ~VideoPostPassesTest() override
    {
        if (stage != nullptr) stage->Release();
        SetDebugDrawSink(nullptr);
        SetDebugMaterialPort(nullptr);
        SetSceneRenderDataLoader(nullptr);
        ResetRenderOptionsForTesting();
        Console::ResetForTesting();
    }
    QuadRecorder recorder;
    VideoPost* stage = nullptr;
};

TEST_F(VideoPostPassesTest, verticalSeparableBlurStepsOneTexelDownTheSource)
{
    // A 512 x 256 back buffer gives advanced-blur targets of 256 x 128.
    OffscreenTestDevice device(512, 256);
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    TexturePort* source = stage->AdvancedBlur(1);
    stage->SeparableBlurPass(source, true, false);

    const float* taps = device.ConstantSlot("c_PixelFilterTexCoords");
    ASSERT_NE(taps, nullptr);
    for (int k = -6; k <= 6; ++k) {
        const float* tap = taps + (k + 6) * 4;
        EXPECT_FLOAT_EQ(tap[0], 0.0f) << k;
        EXPECT_FLOAT_EQ(tap[1], static_cast<float>(k) / 128.0f) << k;
    }
    ASSERT_EQ(device.appliedLayers.size(), 1u);
    // The quad's state replaces the pass's: replace the target, no depth test or write.
    const MaterialLayer& layer = device.appliedLayers[0];
    EXPECT_EQ(layer.sourceBlend, 2u);
    EXPECT_EQ(layer.destinationBlend, 1u);
    EXPECT_EQ(layer.depthFunction, 8u);
    EXPECT_EQ(layer.depthWrite, 0u);
    const MaterialStage& sampler = layer.stages.at(0);
    EXPECT_EQ(sampler.texture, source);
    EXPECT_EQ(sampler.addressU, 1u);
    EXPECT_EQ(sampler.addressV, 1u);
    EXPECT_EQ(sampler.minFilter, 1u) << "point filtering unless asked for linear";
}

TEST_F(VideoPostPassesTest, aMissingSeparableBlurMaterialFailsThePass)
{
    OffscreenTestDevice device(512, 256);
    SeparableBlurMissing() = true;
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    EXPECT_FALSE(stage->SeparableBlurPass(stage->AdvancedBlur(1), false, true));
    EXPECT_TRUE(device.appliedLayers.empty());
}

TEST_F(VideoPostPassesTest, withoutRenderToTextureTheFrameStaysOnTheBackBufferAndNoPassDraws)
{
    OffscreenTestDevice device(800, 600);
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    stage->Options().UseRenderToTexture = false;
    stage->Options().UseFrameBufferBloom = true;
    stage->Options().UseMotionBlur = true;
    stage->Options().OverrideFakeFocalBlur = true;
    stage->BeginFrame();
    EXPECT_EQ(stage->GetTargetState(), 3u);
    stage->ApplyMotionBlur({true, 0.5f, 0.0f, 0.0f}, 1.0);
    stage->ApplyGlareAndBloom({true, 1.0f, {1, 1, 1, 1}, 0.5f});
    stage->ApplyFakeFocalBlur();
    EXPECT_FALSE(stage->ApplySkyGlow(1.0f, true, true));
    stage->EndSceneRendering(true, true);
    EXPECT_EQ(stage->GetTargetState(), 3u);
    EXPECT_TRUE(recorder.states.empty());
    EXPECT_TRUE(device.appliedLayers.empty());
}

TEST_F(VideoPostPassesTest, motionBlurBlendsOnlyAPreviousFrameUnderASecondOld)
{
    OffscreenTestDevice device(800, 600);
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    ASSERT_TRUE(stage->RendersToTexture());
    const VideoPostCameraMotion moving{true, 0.5f, 0.0f, 0.0f};
    constexpr std::uint32_t kSourceAlpha = 5;
    const struct {
        double now;
        int blends;
    } frames[] = {{10.0, 0}, {10.5, 1}, {12.0, 0}, {12.2, 1}};
    for (const auto& frame : frames) {
        recorder.states.clear();
        stage->BeginFrame();
        ASSERT_EQ(stage->GetTargetState(), 1u);
        stage->ApplyMotionBlur(moving, frame.now);
        EXPECT_EQ(recorder.CountWithSourceBlend(kSourceAlpha), frame.blends) << frame.now;
        EXPECT_TRUE(stage->PreviousFrameValid()) << frame.now;
    }
    // A frame without motion forgets the previous one.
    stage->ApplyMotionBlur({}, 12.3);
    EXPECT_FALSE(stage->PreviousFrameValid());
}

TEST_F(VideoPostPassesTest, swappingHandsTheFinishedImageOnAndEndingPresentsIt)
{
    OffscreenTestDevice device(800, 600);
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    stage->BeginFrame();
    ASSERT_EQ(stage->GetTargetState(), 1u);
    EXPECT_EQ(stage->CurrentSceneTexture(), nullptr);
    stage->SwapSceneTexture(false);
    EXPECT_EQ(stage->GetTargetState(), 2u);
    EXPECT_EQ(stage->CurrentSceneTexture(), stage->SceneTexture(0));
    recorder.states.clear();
    stage->EndSceneRendering(false, true);
    EXPECT_EQ(stage->GetTargetState(), 3u);
    EXPECT_EQ(stage->CurrentSceneTexture(), stage->SceneTexture(1));
    ASSERT_EQ(recorder.states.size(), 1u);
    EXPECT_EQ(recorder.states[0].texture, stage->SceneTexture(1));
    EXPECT_EQ(device.GetBoundColour0(), device.GetBackBuffer());
}

// On a core with a compute stage the ambient occlusion runs over the readable depth into its
// result, with the ten constants of the projection and the options, then darkens the scene by
// a black quad whose alpha is the result; the fade window moves the fade and weakens it.
TEST_F(VideoPostPassesTest, ambientOcclusionRunsOverTheReadableDepthAndDarkensTheScene)
{
    OffscreenTestDevice device(800, 600);
    device.Features().hardwareClass = 10;
    device.direct3D11 = true;
    device.coreType = 5;
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    ASSERT_TRUE(stage->Options().UseHDAO);
    ASSERT_NE(stage->AmbientOcclusionResult(), nullptr);
    SceneCameraParameters& camera = GetSceneCameraParameters();
    const SceneCameraParameters saved = camera;
    camera.nearDistance = 1.0f;
    camera.farDistance = 101.0f;
    stage->BeginFrame();
    EXPECT_FALSE(stage->ApplyHDAO(false, 0.0f, 0.0f)) << "no readable depth yet";
    EXPECT_TRUE(device.computeRuns.empty());
    stage->SwapSceneTexture(false);
    recorder.states.clear();
    ASSERT_TRUE(stage->ApplyHDAO(false, 0.0f, 0.0f));
    ASSERT_EQ(device.computeRuns.size(), 1u);
    EXPECT_EQ(device.computeRuns[0], (std::array<std::uint32_t, 3>{40, 23, 1}));
    ASSERT_EQ(device.computeConstants.size(), 40u);
    float c[10];
    std::memcpy(c, device.computeConstants.data(), sizeof c);
    const VideoPostOptionValues& o = stage->Options();
    const float q = 101.0f / 100.0f;
    EXPECT_EQ(std::vector<float>(c, c + 10),
              (std::vector<float>{1280.0f, 720.0f, q, q, o.HDAOIntensity, o.HDAOStartFadeDist, o.HDAOEndFadeDist,
                                  o.HDAORejectRadius, o.HDAOAcceptRadius, o.HDAOFalloffExponent}));
    EXPECT_EQ(device.computeInputs, (std::vector<TexturePort*>{stage->ReadableDepth(), nullptr}));
    EXPECT_EQ(device.computeOutputs, (std::vector<TexturePort*>{stage->AmbientOcclusionResult(), nullptr}));
    ASSERT_EQ(recorder.states.size(), 1u);
    const DebugDrawState& quad = recorder.states[0];
    EXPECT_EQ(quad.texture, stage->AmbientOcclusionResult());
    EXPECT_EQ(quad.sourceBlend, 5u);
    EXPECT_EQ(quad.destinationBlend, 6u);

    // A window from -100 to 100: the fade starts at -100, keeps its length, and the blend is
    // halved.
    ASSERT_TRUE(stage->ApplyHDAO(true, -100.0f, 100.0f));
    std::memcpy(c, device.computeConstants.data(), sizeof c);
    EXPECT_FLOAT_EQ(c[5], std::min(o.HDAOStartFadeDist, -100.0f));
    EXPECT_FLOAT_EQ(c[6], std::min(c[5] + (o.HDAOEndFadeDist - o.HDAOStartFadeDist), 100.0f));

    stage->Options().UseHDAO = false;
    EXPECT_FALSE(stage->ApplyHDAO(false, 0.0f, 0.0f));
    EXPECT_EQ(stage->ambientOcclusionRuns, 2u);
    camera = saved;
}

// Without a compute stage the option is off and nothing runs.
TEST_F(VideoPostPassesTest, withoutComputeThereIsNoAmbientOcclusion)
{
    OffscreenTestDevice device(800, 600);
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    EXPECT_FALSE(stage->Options().UseHDAO);
    stage->BeginFrame();
    stage->SwapSceneTexture(false);
    EXPECT_FALSE(stage->ApplyHDAO(false, 0.0f, 0.0f));
    EXPECT_TRUE(device.computeRuns.empty());
}

// The sun handed to the volumetric light is drawn once the frame has a finished scene image and
// the readable depth; it is added over the scene, and the sun counts as taken only then. The
// scene writes its linear depth as second target; the first swap ends that and makes the
// written depth the one the passes read.
TEST_F(VideoPostPassesTest, volumetricLightTakesTheSunOnlyWhenItDrawsOverAFinishedSceneImage)
{
    OffscreenTestDevice device(800, 600);
    device.Features().hardwareClass = 10;
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    ASSERT_TRUE(stage->VolumetricResourcesReady());
    ASSERT_TRUE(stage->Options().EnableDepthReads);
    ASSERT_NE(stage->LinearDepth(), nullptr);
    stage->BeginFrame();
    EXPECT_NE(device.GetBoundTarget(1), nullptr) << "the scene writes its linear depth";
    EXPECT_EQ(stage->ReadableDepth(), nullptr);
    const std::array<float, 4> colour{1.0f, 0.8f, 0.6f, 1.0f};
    EXPECT_FALSE(stage->ApplyVolumeLight({0.0f, 0.0f, 0.5f}, colour)) << "no finished scene image yet";
    stage->SwapSceneTexture(false);
    EXPECT_EQ(stage->ReadableDepth(), stage->LinearDepth());
    EXPECT_EQ(device.GetBoundTarget(1), nullptr) << "a depth being read is no longer written";
    // The next frame writes a fresh linear depth again.
    stage->BeginFrame();
    EXPECT_NE(device.GetBoundTarget(1), nullptr);
    stage->SwapSceneTexture(false);
    recorder.states.clear();
    EXPECT_TRUE(stage->ApplyVolumeLight({0.0f, 0.0f, 0.5f}, colour));
    ASSERT_FALSE(recorder.states.empty());
    const DebugDrawState& added = recorder.states.back();
    EXPECT_TRUE(added.texture == stage->VolumeLight(0) || added.texture == stage->VolumeLight(1));
    EXPECT_EQ(added.sourceBlend, 2u) << "added over the scene, one to one";
    EXPECT_EQ(added.destinationBlend, 2u);
    stage->Options().VolumeLightEnable = false;
    EXPECT_FALSE(stage->ApplyVolumeLight({0.0f, 0.0f, 0.5f}, colour));
}

} // namespace
