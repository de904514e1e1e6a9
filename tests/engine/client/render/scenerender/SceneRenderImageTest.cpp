// One scene frame on the OpenGL runtime: an opaque and a translucent quad under dense fog.
// The fog wash is drawn before the objects, the opaque quad covers it and the translucent
// one blends over both (identity transforms: render space is clip space here).
#include <vector>

#include <gtest/gtest.h>

#include "core/console/Console.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/GlEngineTestSupport.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scenerender/SceneRenderTestKinds.h"

namespace {

using namespace scenerendertest;
using namespace qorin_test;
using platform::d9::D3DCOLOR;

// A quad in clip space drawn in its own colour.
class QuadObject final : public TestSceneObject {
public:
    QuadObject(float x0, float y0, float x1, float y1, const DebugColour& c) : colour(c)
    {
        SetKind(KindCell);
        corners[0] = Vec3{x0, y0, 0.5f};
        corners[1] = Vec3{x1, y0, 0.5f};
        corners[2] = Vec3{x1, y1, 0.5f};
        corners[3] = Vec3{x0, y1, 0.5f};
    }
    void Draw(std::uint32_t, std::uint32_t) override
    {
        DebugDraw::TriangleFan(corners, 4, colour, false, false, true, 5, 6);
    }
    Vec3 corners[4];
    DebugColour colour;
};

class SceneRenderImage : public rendertest::GlEngineFixture {};

TEST_F(SceneRenderImage, anOpaqueAndATranslucentQuadUnderFogShowTheirProbeColours)
{
    ASSERT_TRUE(SceneRender::Startup());
    IdentityTransforms(); // start-up leaves its default camera's projection behind
    Scene* scene = nullptr;
    ASSERT_EQ(Scene::Create(scene), S_OK);
    auto* red = new QuadObject(-0.75f, -0.5f, 0.25f, 0.5f, {1, 0, 0, 1});
    auto* green = new QuadObject(0.0f, -0.5f, 0.75f, 0.5f, {0, 1, 0, 0.5f});
    green->SetForcedTranslucent(true);
    scene->AddObject(green, false);
    scene->AddObject(red, false);

    SceneRenderParams params;
    params.cullingEnabled = false;
    params.environmentEffects = true;
    params.fogEnabled = true;
    params.denseFog = true;
    params.fogDensity = 0.5f;
    params.fogStart = 100.0f;
    params.fogEnd = 200.0f;
    params.fogColour = {0, 0, 1, 1};
    SceneCamera camera;
    device->BeginFrame();
    device->Clear(1 | 8, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, true, false);
    SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
    device->EndFrame();

    const std::vector<D3DCOLOR> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    const auto at = [&](float x, float y) {
        const auto px = static_cast<std::uint32_t>((x + 1.0f) * 0.5f * static_cast<float>(kSize));
        const auto py = static_cast<std::uint32_t>((1.0f - y) * 0.5f * static_cast<float>(kSize));
        return pixels[std::size_t{py} * kSize + px];
    };
    EXPECT_TRUE(Near(at(-0.9f, 0.8f), 0x000080)) << std::hex << at(-0.9f, 0.8f);  // fog only
    EXPECT_TRUE(Near(at(-0.5f, 0.0f), 0xFF0000)) << std::hex << at(-0.5f, 0.0f);  // opaque
    EXPECT_TRUE(Near(at(0.1f, 0.0f), 0x808000)) << std::hex << at(0.1f, 0.0f);    // glass over red
    EXPECT_TRUE(Near(at(0.5f, 0.0f), 0x008040)) << std::hex << at(0.5f, 0.0f);    // glass over fog
    scene->Release();
    ShutdownSceneRender();
    StopSceneCulling();
    Console::ResetForTesting();
}

} // namespace
