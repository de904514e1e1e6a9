// The video post stage on the OpenGL runtime: the scene drawn into a scene texture, the
// frame-buffer bloom gathered, blurred down the downsampling chain and added back, then the
// image presented to the back buffer. A bright block brightens the dark pixels around it
// and leaves the far corners dark.
#include <vector>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "engine/client/render/GlEngineTestSupport.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/DebugMaterials.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"
#include "engine/client/render/scenerender/videopost/PostTestMaterial.h"
#include "engine/client/render/scenerender/videopost/VideoPost.h"

namespace {

using namespace qorin_test;
using platform::d9::D3DCOLOR;

DBObject* CopyMaterialLoader(std::uint32_t, std::uint32_t)
{
    return posttest::MakeCopyMaterial();
}

class VideoPostImage : public rendertest::GlEngineFixture {
protected:
    void SetUp() override
    {
        GlEngineFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Real device textures: the stage draws into them.
        GetRenderResourceFactories().createTexture = nullptr;
        InstallDebugMaterials();
        SetSceneRenderDataLoader(&CopyMaterialLoader);
    }
    void TearDown() override
    {
        if (stage != nullptr) stage->Release();
        SetSceneRenderDataLoader(nullptr);
        RemoveDebugMaterials();
        ResetRenderOptionsForTesting();
    }

    // Black, with a white block over pixels 28 to 35 on both axes.
    void DrawBrightBlock()
    {
        device->Clear(1 | 4 | 8, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, true, false);
        const float lo = 28.0f / 32.0f - 1.0f, hi = 36.0f / 32.0f - 1.0f;
        const std::vector<Vec3> block{Vec3{lo, lo, 0.5f}, Vec3{hi, lo, 0.5f}, Vec3{hi, hi, 0.5f}, Vec3{lo, hi, 0.5f}};
        ASSERT_TRUE(DebugDraw::TriangleFan(block.data(), 4, DebugColour{1, 1, 1, 1}, false, false, true, 2, 1));
    }

    std::vector<D3DCOLOR> RenderFrame(bool bloom)
    {
        stage->Options().UseFrameBufferBloom = bloom;
        stage->BeginFrame();
        EXPECT_EQ(stage->GetTargetState(), 1u);
        device->BeginFrame();
        IdentityTransforms();
        DrawBrightBlock();
        stage->ApplyGlareAndBloom({});
        stage->EndSceneRendering(false, true);
        device->EndFrame();
        return ReadBack();
    }

    VideoPost* stage = nullptr;
};

int Red(D3DCOLOR c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

TEST_F(VideoPostImage, bloomBrightensThePixelsAroundABrightOne)
{
    // No sky glare: only the frame-buffer bloom gathers light.
    RenderOptions().OverbrightBloomFilter = false;
    ASSERT_EQ(VideoPost::Create(stage), S_OK);
    ASSERT_TRUE(stage->RendersToTexture()) << "the OpenGL runtime renders into textures";
    ASSERT_TRUE(stage->Options().UseGlare);

    const std::vector<D3DCOLOR> plain = RenderFrame(false);
    const std::vector<D3DCOLOR> bloomed = RenderFrame(true);
    ASSERT_EQ(plain.size(), std::size_t{kSize} * kSize);
    ASSERT_EQ(bloomed.size(), plain.size());
    const auto at = [&](const std::vector<D3DCOLOR>& p, std::uint32_t x, std::uint32_t y) {
        return p[std::size_t{y} * kSize + x];
    };
    // The presented scene itself is unchanged where it was bright and where bloom cannot reach.
    EXPECT_EQ(Red(at(plain, 32, 32)), 255);
    EXPECT_EQ(Red(at(bloomed, 32, 32)), 255);
    for (const auto& [x, y] : {std::pair{2u, 2u}, std::pair{61u, 61u}, std::pair{2u, 61u}}) {
        EXPECT_EQ(Red(at(plain, x, y)), 0) << x << ", " << y;
        EXPECT_EQ(Red(at(bloomed, x, y)), 0) << x << ", " << y;
    }
    // Around the block: dark without bloom, lit with it. The downsampling chain draws without
    // half-texel offsets, so the glow leans toward +u and +v (the data's blur shader centres
    // it with its texel constants; the copy material here does not).
    int plainAround = 0, bloomAround = 0, litAround = 0;
    for (std::uint32_t y = 20; y < 44; ++y)
        for (std::uint32_t x = 20; x < 44; ++x) {
            if (x >= 28 && x < 36 && y >= 28 && y < 36) continue;
            plainAround += Red(at(plain, x, y));
            bloomAround += Red(at(bloomed, x, y));
            litAround += Red(at(bloomed, x, y)) > 20 ? 1 : 0;
        }
    EXPECT_EQ(plainAround, 0);
    EXPECT_GT(litAround, 20);
    EXPECT_GT(bloomAround, 20 * 60);
    for (const auto& [x, y] : {std::pair{36u, 32u}, std::pair{37u, 32u}, std::pair{32u, 36u}, std::pair{32u, 37u}})
        EXPECT_GT(Red(at(bloomed, x, y)), 100) << x << ", " << y << ": " << std::hex << at(bloomed, x, y);
}

} // namespace
