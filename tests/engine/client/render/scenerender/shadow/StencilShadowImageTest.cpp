// A stencil shadow volume on the OpenGL runtime: a box between the viewer and a lit quad,
// lit from the viewer's side, marks its footprint in the stencil buffer, and applying the
// shadow darkens exactly that region of the quad (identity transforms: render space is clip
// space, and the volume's device form puts the mesh's second axis into depth).
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/render/GlEngineTestSupport.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/DebugMaterials.h"
#include "engine/client/render/scenerender/SceneRender.h"
#include "engine/client/render/scenerender/ShadowEdgeTestMesh.h"
#include "engine/client/render/scenerender/shadow/ShadowVolumeQueue.h"
#include "engine/client/render/scenerender/shadow/StencilShadowPass.h"

namespace {

using namespace qorin_test;
using platform::d9::D3DCOLOR;

class StencilShadowImage : public rendertest::GlEngineFixture {
protected:
    void SetUp() override
    {
        GlEngineFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InstallDebugMaterials();
    }
    void TearDown() override
    {
        GetFrameShadowVolumes().Clear();
        RemoveDebugMaterials();
    }
};

TEST_F(StencilShadowImage, aVolumeDarkensTheQuadBehindItsCaster)
{
    IdentityTransforms();
    device->BeginFrame();
    device->Clear(1 | 4 | 8, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, true, false);
    // The lit receiver, writing depth at 0.5.
    const std::vector<Vec3> quad{Vec3{-1, -1, 0.5f}, Vec3{1, -1, 0.5f}, Vec3{1, 1, 0.5f}, Vec3{-1, 1, 0.5f}};
    ASSERT_TRUE(DebugDraw::TriangleFan(quad.data(), 4, DebugColour{0.8f, 0.8f, 0.8f, 1}, true, true, true, 2, 1));

    // The caster: a box over clip x and y in [-0.25, 0.25], at depth 0.1 to 0.2 (mesh axes
    // x, depth, y), lit along the view direction.
    shadowtest::EdgeMesh box = shadowtest::Cube();
    for (std::size_t i = 0; i < box.positions.size(); i += 3) {
        box.positions[i] *= 0.25f;
        box.positions[i + 1] = box.positions[i + 1] > 0 ? 0.2f : 0.1f;
        box.positions[i + 2] *= 0.25f;
    }
    box.height = 0.5f;
    const ShadowVolumeCaster caster{box.View(), Matrix4::Identity(), {1, 1, 1}, 0};
    ASSERT_TRUE(GetFrameShadowVolumes().Add(caster, {1, 1, 1, 1}, {0, -1, 0}, 0.0f, 0.0f, 1000.0f, false));
    ASSERT_TRUE(DrawQueuedShadowVolumes());
    ApplyStencilShadows({0.25f, 0.25f, 0.25f, 1.0f}, false, false);
    device->EndFrame();

    const std::vector<D3DCOLOR> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    const auto at = [&](std::uint32_t x, std::uint32_t y) { return pixels[std::size_t{y} * kSize + x]; };
    // The box covers pixels 24 to 39 on both axes.
    for (const auto& [x, y] : {std::pair{32u, 32u}, std::pair{25u, 25u}, std::pair{38u, 30u}})
        EXPECT_TRUE(Near(at(x, y), 0x333333, 4)) << x << ", " << y << ": " << std::hex << at(x, y);
    for (const auto& [x, y] : {std::pair{4u, 4u}, std::pair{20u, 32u}, std::pair{32u, 44u}, std::pair{60u, 60u}})
        EXPECT_TRUE(Near(at(x, y), 0xCCCCCC, 4)) << x << ", " << y << ": " << std::hex << at(x, y);
}

} // namespace
