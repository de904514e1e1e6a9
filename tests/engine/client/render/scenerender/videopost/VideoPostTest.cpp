// The video post stage's device resources: the sizes made for a back buffer, what the device
// and the options decide, missing materials, device loss and its console options.
#include <cstring>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scenerender/OffscreenTestDevice.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/videopost/VideoPost.h"

namespace {

using namespace offscreentest;

// Keys the loader refuses. The list is static because the loader is a plain function pointer with
// no test object to ask, so it outlives each test and the fixture has to clear it.
std::vector<std::uint32_t>& MissingKeys()
{
    static std::vector<std::uint32_t> keys;
    return keys;
}

// Stands in for the data files: a listed key gives null, as if the material were missing, and
// other keys give a new stub object. The second argument plays no part.
DBObject* StubLoader(std::uint32_t key, std::uint32_t)
{
    for (std::uint32_t missing : MissingKeys())
        if (missing == key) return nullptr;
    return new StubDataObject();
}

// The cast is unchecked, so pass only textures made by the recording device. A null texture gives
// an empty size, which makes the comparison fail instead of crashing the test.
TargetSize SizeOf(TexturePort* texture)
{
    auto* t = static_cast<RecordedTexture*>(texture);
    return t != nullptr ? TargetSize{t->width, t->height} : TargetSize{};
}

// Sets up options, loader and missing keys before the test body, because creation reads them. Each
// test makes its own device as a local, so the device is already gone when the destructor releases
// the stage.
class VideoPostTest : public ::testing::Test {
protected:
    VideoPostTest()
    {
        ResetRenderOptionsForTesting();
        SetSceneRenderDataLoader(&StubLoader);
        MissingKeys().clear();
    }
    ~VideoPostTest() override
    {
        // Released before the console is reset, since the stage takes its own console options away
        // when it goes.
        if (stage != nullptr) stage->Release();
        SetSceneRenderDataLoader(nullptr);
        ResetRenderOptionsForTesting();
        Console::ResetForTesting();
    }
    // Null whenever no stage is owned. A test that releases the stage itself must null this, or
    // the destructor releases it a second time.
    VideoPost* stage = nullptr;
};

TEST_F(VideoPostTest, fullHdBackBufferGetsItsChainOfTargets)
{
    OffscreenTestDevice device(1920, 1080);
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    EXPECT_EQ(SizeOf(stage->SceneTexture(0)), (TargetSize{1920, 1080}));
    EXPECT_EQ(SizeOf(stage->SceneTexture(1)), (TargetSize{1920, 1080}));
    EXPECT_EQ(SizeOf(stage->PreviousFrame()), (TargetSize{1920, 1080}));
    const TargetSize chain[4] = {{240, 135}, {120, 67}, {60, 33}, {32, 32}};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(SizeOf(stage->Downsample(i)), chain[i]) << i;
    EXPECT_EQ(SizeOf(stage->AdvancedBlur(0)), (TargetSize{240, 135}));
    EXPECT_EQ(SizeOf(stage->AdvancedBlur(1)), (TargetSize{240, 135}));
    EXPECT_EQ(SizeOf(stage->AnisotropicDecimation()), (TargetSize{960, 135}));
    // The render-to-texture depth target is the back buffer's own depth surface.
    EXPECT_EQ(stage->RenderToTextureDepth(), device.GetBackBufferDepth());
    // Class 6 reads no depth: no linear depth and no volumetric light.
    EXPECT_EQ(stage->LinearDepth(), nullptr);
    EXPECT_FALSE(stage->VolumetricResourcesReady());
    const VideoPostOptionValues& o = stage->Options();
    EXPECT_TRUE(o.UseRenderToTexture);
    EXPECT_TRUE(o.UseGlare);
    EXPECT_FALSE(o.UseHDAO);
    EXPECT_FALSE(o.EnableDepthReads);
    EXPECT_TRUE(o.UseAdvancedBlurFilter);
    EXPECT_FALSE(o.UseAnisotropicBlurDecimation);
}

TEST_F(VideoPostTest, aNarrowBackBufferKeepsEveryDownsampleAtLeast32High)
{
    OffscreenTestDevice device(640, 48);
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    // 48 / 2 = 24 is already below 32, so every level's height is raised to 32, while the widths
    // halve freely from 320 to 40.
    const TargetSize chain[4] = {{320, 32}, {160, 32}, {80, 32}, {40, 32}};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(SizeOf(stage->Downsample(i)), chain[i]) << i;
}

TEST_F(VideoPostTest, blurQualityChoosesTheBlurOptions)
{
    OffscreenTestDevice device(800, 600);
    const struct {
        std::uint32_t quality;
        bool advanced, anisotropic;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    // The blur switches are expected right after creation, so each quality is set first and gets a
    // new stage.
    for (const auto& c : cases) {
        RenderOptions().BlurFilterQuality = c.quality;
        ASSERT_EQ(VideoPost::Create(stage), S_OK);
        EXPECT_EQ(stage->Options().UseAdvancedBlurFilter, c.advanced) << c.quality;
        EXPECT_EQ(stage->Options().UseAnisotropicBlurDecimation, c.anisotropic) << c.quality;
        stage->Release();
        stage = nullptr;
    }
}

TEST_F(VideoPostTest, depthReadingDeviceMakesLinearDepthAndVolumetricLight)
{
    OffscreenTestDevice device(800, 600);
    // Must come before Create, which decides from the hardware class whether to make the depth and
    // volumetric targets.
    device.Features().hardwareClass = 10;
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    EXPECT_EQ(SizeOf(stage->LinearDepth()), (TargetSize{800, 600}));
    EXPECT_TRUE(stage->Options().EnableDepthReads);
    EXPECT_TRUE(stage->VolumetricResourcesReady());
    // A quarter of the back buffer on each side: 800 / 4 = 200 and 600 / 4 = 150.
    EXPECT_EQ(SizeOf(stage->VolumeLight(1)), (TargetSize{200, 150}));
}

TEST_F(VideoPostTest, aMissingVolumetricMaterialOnlyLeavesTheEffectOff)
{
    OffscreenTestDevice device(800, 600);
    device.Features().hardwareClass = 10;
    MissingKeys() = {VideoPostData::kRadialBlurEffect};
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    EXPECT_FALSE(stage->VolumetricResourcesReady());
    EXPECT_TRUE(stage->Options().UseGlare);
}

TEST_F(VideoPostTest, aMissingGlareMaterialFailsCreationAndLeavesNothing)
{
    OffscreenTestDevice device(800, 600);
    MissingKeys() = {VideoPostData::kGlareMaterial};
    // A non-null value that is no real stage, so the null check below proves that a failed Create
    // writes the pointer. Left as it is, it would reach the destructor's Release.
    stage = reinterpret_cast<VideoPost*>(1);
    EXPECT_EQ(VideoPost::Create(stage), E_FAIL);
    EXPECT_EQ(stage, nullptr);
    // What was made before the failure must be released again, and no console option may stay
    // behind.
    EXPECT_EQ(LiveObjects(), 0);
    ConsoleEntry* entry = nullptr;
    EXPECT_FALSE(Console::FindVariable(RefString("VideoPost.UseGlare"), entry));
}

TEST_F(VideoPostTest, withoutRenderTargetsTheStageExistsButRendersToTheBackBuffer)
{
    OffscreenTestDevice device(800, 600);
    // A device without render target textures is not an error: creation succeeds, no scene texture
    // is made and the target state is 3, the back buffer.
    device.Capabilities().renderTargetTextures = false;
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    EXPECT_FALSE(stage->RenderToTextureAvailable());
    EXPECT_FALSE(stage->Options().UseRenderToTexture);
    EXPECT_EQ(stage->SceneTexture(0), nullptr);
    EXPECT_EQ(stage->GetTargetState(), 3u);
}

TEST_F(VideoPostTest, deviceLossDropsTheResourcesAndTheResetMakesThemAgain)
{
    OffscreenTestDevice device(1024, 768);
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    // Reaches the stage without being handed it. The stage object itself survives, so the same
    // pointer is used before and after the restore.
    ReleaseAllResources(true, false);
    EXPECT_EQ(stage->SceneTexture(0), nullptr);
    EXPECT_EQ(stage->Downsample(3), nullptr);
    EXPECT_EQ(LiveObjects(), 0);
    RestoreAllResources();
    EXPECT_EQ(SizeOf(stage->SceneTexture(0)), (TargetSize{1024, 768}));
    // 1024 / 4 = 256 and 768 / 4 = 192, the same size rule as at first creation.
    EXPECT_EQ(SizeOf(stage->Downsample(0)), (TargetSize{256, 192}));
}

TEST_F(VideoPostTest, optionsLiveAsLongAsTheStage)
{
    OffscreenTestDevice device(800, 600);
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    const char* names[] = {"VideoPost.UseRenderToTexture", "VideoPost.FrameBufferBloomRGBAmount",
                           "VideoPost.SkyGlowPlaneDepth", "VideoPost.VolumeLight.NumPasses",
                           "VideoPost.VolumeLight.Intensity"};
    ConsoleEntry* entry = nullptr;
    for (const char* name : names) EXPECT_TRUE(Console::FindVariable(RefString(name), entry)) << name;
    std::uint32_t bits = 0;
    // Compares the exact bits: 0x3F7FFFFE is two float steps below 1.0 (0x3F800000), and
    // EXPECT_FLOAT_EQ, which allows four steps, would accept 1.0 as well.
    std::memcpy(&bits, &stage->Options().SkyGlowPlaneDepth, 4);
    EXPECT_EQ(bits, 0x3F7FFFFEu);
    stage->Release();
    stage = nullptr;
    for (const char* name : names) EXPECT_FALSE(Console::FindVariable(RefString(name), entry)) << name;
}

} // namespace
