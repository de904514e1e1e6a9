// A flare drawn through the scene's port on the null Direct3D 9 runtime: its measuring quad
// goes through a real occlusion query whose pixel count the runtime answers, the intensity
// follows the answer, and the element quads are drawn from memory.
#include <cstddef>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "core/time/Clock.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/flare/SceneLensFlarePort.h"

using namespace rendertest;

namespace {

class SceneLensFlarePortTest : public RenderFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartEngine());
        FrameTimeSeconds = 50.0;
        ASSERT_TRUE(flare.effect.SetParameters(1.0f, 2.0f, true, 0.06f));
        LensFlareElement element;
        element.position = 1.0f;
        element.textureId = 0x0A000001;
        element.size = 0.1f;
        ASSERT_TRUE(flare.effect.AddElement(element));
    }
    // The frame clock is the process's: later tests find it where it was.
    void TearDown() override { FrameTimeSeconds = savedFrameTime; }
    void Frame(double seconds)
    {
        FrameTimeSeconds = FrameTimeSeconds.load() + seconds;
        flare.effect.Render(flare.port, {0.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, false);
    }
    SceneLensFlare flare;
    double savedFrameTime = FrameTimeSeconds.load();
};

TEST_F(SceneLensFlarePortTest, theQueryAnswerDecidesWhetherTheFlareShows)
{
    ASSERT_TRUE(flare.port.QueriesEnabled());
    platform::d9::GetNullConfig().queries.occlusionPixels = 100000;
    platform::d9::ClearCallLog();
    Frame(0.0);
    EXPECT_TRUE(flare.effect.hasQuery);
    EXPECT_TRUE(flare.effect.queryPending);
    // the measuring quad only, colour writes off around it
    EXPECT_EQ(1u, CallsNamed("DrawPrimitive").size());
    const std::uint64_t drawnBefore = GetLensFlareCounts().drawn;
    Frame(0.25);
    EXPECT_EQ(100000u, flare.effect.visiblePixels);
    EXPECT_FLOAT_EQ(0.5f, flare.effect.intensity);
    EXPECT_EQ(drawnBefore + 1, GetLensFlareCounts().drawn);
    // the element quad, then the next measure
    EXPECT_EQ(3u, CallsNamed("DrawPrimitive").size());

    platform::d9::GetNullConfig().queries.occlusionPixels = 0;
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(0u, flare.effect.visiblePixels);
    EXPECT_LT(flare.effect.intensity, 0.5f);
}

TEST_F(SceneLensFlarePortTest, aPointOffTheScreenOrBehindTheCameraIsNotOnIt)
{
    float x = 0, y = 0, depth = 0;
    EXPECT_TRUE(flare.port.Project({0.0f, 5.0f, 0.0f}, x, y, depth));
    EXPECT_FALSE(flare.port.Project({0.0f, -5.0f, 0.0f}, x, y, depth));
    EXPECT_FLOAT_EQ(800.0f, flare.port.ScreenWidth());
    EXPECT_FLOAT_EQ(800.0f / 600.0f, flare.port.AspectRatio());
}

TEST(SceneLensFlareQuadLayerTest, quadsAreAddedByTheirAlphaWithTheTextureOrTheColourAlone)
{
    // Never dereferenced: the layer only carries it.
    auto* texture = reinterpret_cast<TexturePort*>(alignof(std::max_align_t));
    const MaterialLayer textured = SceneLensFlarePort::MakeQuadLayer(texture, true);
    EXPECT_EQ(textured.sourceBlend, 5u);
    EXPECT_EQ(textured.destinationBlend, 2u);
    EXPECT_EQ(textured.depthFunction, 4u);
    EXPECT_EQ(textured.depthWrite, 0u);
    EXPECT_EQ(textured.cullMode, 1u);
    ASSERT_EQ(textured.stages.size(), 1u);
    EXPECT_EQ(textured.stages[0].texture, texture);
    EXPECT_EQ(textured.stages[0].colourOp, 4u);
    EXPECT_EQ(textured.stages[0].alphaOp, 4u);

    const MaterialLayer plain = SceneLensFlarePort::MakeQuadLayer(nullptr, false);
    EXPECT_EQ(plain.depthFunction, 8u);
    ASSERT_EQ(plain.stages.size(), 1u);
    EXPECT_EQ(plain.stages[0].texture, nullptr);
    EXPECT_EQ(plain.stages[0].colourOp, 2u);
    EXPECT_EQ(plain.stages[0].colourArg1, 0u);
}

} // namespace
