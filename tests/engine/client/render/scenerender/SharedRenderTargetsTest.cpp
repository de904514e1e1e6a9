// The shared render targets: made on first use at their sizes, kept while they fit, made again
// after a loss or a size change; the video post availability and its kept device answer.
#include <gtest/gtest.h>

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scenerender/OffscreenTestDevice.h"
#include "engine/client/render/scenerender/SharedRenderTargets.h"

namespace {

using namespace offscreentest;

// The targets and options live outside the fixture, so they are released and reset after every
// test, or the next one would start with them. The release runs once the device local to the test
// body is gone.
struct SharedRenderTargetsTest : ::testing::Test {
    SharedRenderTargetsTest() { ResetRenderOptionsForTesting(); }
    ~SharedRenderTargetsTest() override
    {
        ReleaseSharedRenderTargets();
        ResetRenderOptionsForTesting();
    }
};

TEST_F(SharedRenderTargetsTest, staticShadowMapSizeFollowsTheOption)
{
    // The order of the cases matters: the sizes run 1024, 512, 2048, 512, so each one differs from
    // the last and forces both targets to be made again. With options 5 and 0 next to each other,
    // the second would find a fitting 512 target and log nothing.
    OffscreenTestDevice device(800, 600);
    const struct {
        std::uint32_t option, size;
    } cases[] = {{2, 1024}, {5, 512}, {3, 2048}, {0, 512}};
    for (const auto& c : cases) {
        RenderOptions().LandscapeStaticObjectShadows = c.option;
        // Emptied for each case, so that entry 0 is the map and entry 1 the depth, in the order of
        // the two calls below.
        MadeLog().clear();
        ASSERT_TRUE(EnsureStaticShadowMap()) << c.option;
        ASSERT_TRUE(EnsureStaticShadowDepth()) << c.option;
        ASSERT_EQ(MadeLog().size(), 2u) << c.option;
        EXPECT_EQ(MadeLog()[0].width, c.size);
        EXPECT_EQ(MadeLog()[1].what, "depth");
        EXPECT_EQ(MadeLog()[1].height, c.size);
    }
}

TEST_F(SharedRenderTargetsTest, aFittingTargetIsKeptAndTheRenderedFlagClearedOnRemake)
{
    OffscreenTestDevice device(800, 600);
    ASSERT_TRUE(EnsureStaticShadowMap());
    TexturePort* first = GetStaticShadowMap();
    MarkStaticShadowMapRendered();
    EXPECT_TRUE(IsStaticShadowMapReady());
    // Nothing changed since the first call, so the same texture stays and its rendered flag with
    // it.
    ASSERT_TRUE(EnsureStaticShadowMap());
    EXPECT_EQ(GetStaticShadowMap(), first);
    EXPECT_TRUE(IsStaticShadowMapReady());
    // Option 3 asks for 2048. The new map holds no rendering yet, so the flag must drop, and one
    // live object shows the old map was released.
    RenderOptions().LandscapeStaticObjectShadows = 3;
    ASSERT_TRUE(EnsureStaticShadowMap());
    EXPECT_FALSE(IsStaticShadowMapReady());
    EXPECT_EQ(LiveObjects(), 1);
}

TEST_F(SharedRenderTargetsTest, halfScreenTargetsNeedTexturesOfAnySize)
{
    // The odd size shows the halves rounding down, 801 to 400 and 601 to 300, neither a power of
    // two.
    OffscreenTestDevice device(801, 601);
    ASSERT_TRUE(EnsureHalfScreenTarget());
    ASSERT_TRUE(EnsureHalfScreenDepth());
    EXPECT_TRUE(IsHalfScreenTargetValid());
    EXPECT_EQ(MadeLog()[0].width, 400u);
    EXPECT_EQ(MadeLog()[0].height, 300u);
    // Without this release the target already made could still answer, and the missing feature
    // would not be put to the test.
    ReleaseSharedRenderTargets();
    device.Features().nonPowerOfTwoTextures = false;
    EXPECT_FALSE(EnsureHalfScreenTarget());
    EXPECT_FALSE(IsHalfScreenTargetValid());
}

TEST_F(SharedRenderTargetsTest, aLostDepthSurfaceIsMadeAgain)
{
    OffscreenTestDevice device(800, 600);
    ASSERT_TRUE(EnsureHalfScreenDepth());
    Surface* first = GetHalfScreenDepth();
    first->contentsLost = true;
    ASSERT_TRUE(EnsureHalfScreenDepth());
    EXPECT_NE(GetHalfScreenDepth(), first);
    EXPECT_EQ(LiveObjects(), 1);
}

TEST_F(SharedRenderTargetsTest, withoutRenderTargetsNothingIsMade)
{
    OffscreenTestDevice device(800, 600);
    device.Capabilities().renderTargetTextures = false;
    EXPECT_FALSE(EnsureStaticShadowMap());
    EXPECT_FALSE(EnsureCubeTarget());
    EXPECT_FALSE(IsCubeTargetValid());
    EXPECT_TRUE(MadeLog().empty());
}

TEST_F(SharedRenderTargetsTest, videoPostAvailabilityKeepsTheDevicePartAndReadsTheOptions)
{
    OffscreenTestDevice device(800, 600);
    device.Features().blendOperations = true;
    EXPECT_TRUE(IsVideoPostAvailable());
    // The option is read on every call, unlike the device's part of the answer. It goes back to 1
    // before the feature is taken away, so the next true can only come from the kept answer.
    RenderOptions().SurfaceReflections = 0;
    EXPECT_FALSE(IsVideoPostAvailable());
    RenderOptions().SurfaceReflections = 1;
    device.Features().blendOperations = false; // kept from the first answer
    EXPECT_TRUE(IsVideoPostAvailable());
    // Drops the kept answer, so the next call asks the device again and finds blend operations
    // gone.
    ResetVideoPostAvailability();
    EXPECT_FALSE(IsVideoPostAvailable());
}

// A core that only names its type.
class TypedCore final : public GraphicsCore {
public:
    explicit TypedCore(int type) : m_type(type) {}
    RenderDevice* CreateDevice() override { return nullptr; }
    std::uintptr_t GetAdapterMonitor() override { return 0; }
    int GetType() override { return m_type; }

private:
    int m_type;
};

TEST_F(SharedRenderTargetsTest, theSceneCopyPairGoesOnlyUnderTheDirect3D11CoreWithARealSize)
{
    const struct {
        int core;
        std::uint32_t width, height;
        // Only type 5 with both sides above 1 releases the textures. A core of 0 stands for no
        // active core at all.
        bool released;
    } cases[] = {{5, 800, 600, true}, {5, 1, 600, false}, {5, 800, 1, false}, {2, 800, 600, false}, {0, 800, 600, false}};
    for (const auto& c : cases) {
        TypedCore core(c.core);
        SetActiveGraphicsCore(c.core != 0 ? &core : nullptr);
        // Counted before the two textures are made: a release brings the count back to this,
        // otherwise it stays two higher.
        const int live = LiveObjects();
        SceneCopyTargets& copy = GetSceneCopyTargets();
        copy.textures[0] = new RecordedTexture();
        copy.textures[1] = new RecordedTexture();
        copy.width = c.width, copy.height = c.height;
        copy.valid = true;
        copy.mode = 3;
        // The mode is returned and the pair marked invalid in every case, even where the textures
        // themselves are kept.
        EXPECT_EQ(ReleaseSceneCopyTargets(), 3u) << c.core;
        EXPECT_FALSE(copy.valid) << c.core;
        EXPECT_EQ(copy.textures[0] == nullptr, c.released) << c.core;
        EXPECT_EQ(LiveObjects(), c.released ? live : live + 2) << c.core;
        EXPECT_EQ(GetSceneCopyMode(), 3u);
        // Where the call kept the textures, the test still owns a reference to each and gives it
        // up here.
        for (TexturePort*& texture : copy.textures)
            if (texture != nullptr) texture->Release(), texture = nullptr;
        copy = SceneCopyTargets();
        // The core is local to this loop pass, so it must not stay active beyond it.
        SetActiveGraphicsCore(nullptr);
    }
}

} // namespace
