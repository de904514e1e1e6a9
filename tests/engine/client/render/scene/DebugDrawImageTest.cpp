// Debug lines and box corners drawn on the OpenGL runtime land on the pixels their render-space
// positions name (identity transforms: render space is clip space here).
#include <vector>

#include <gtest/gtest.h>

#include "engine/client/render/GlEngineTestSupport.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/DebugMaterials.h"
#include "platform/d9gl/GlTestDevice.h"

namespace {

using namespace qorin_test;

// Clip coordinates of pixel centres of the 64 × 64 target.
float ColumnX(int column)
{
    return (static_cast<float>(column) + 0.5f) / 32.0f - 1.0f;
}
float RowY(int row)
{
    return 1.0f - (static_cast<float>(row) + 0.5f) / 32.0f;
}

// The fixture hands the debug primitives to the raw device.
class DebugDrawImage : public GlDeviceTest, public DebugDrawSink {
public:
    bool Draw(DebugMaterialKind, std::uint32_t type, std::uint32_t count, const DebugVertex* vertices,
              std::uint32_t vertexCount) override
    {
        IDirect3DVertexBuffer9* buffer = Buffer(std::vector<DebugVertex>(vertices, vertices + vertexCount));
        m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | (1u << D3DFVF_TEXCOUNT_SHIFT));
        m_device->SetStreamSource(0, buffer, 0, sizeof(DebugVertex));
        return m_device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(type), 0, count) == D3D_OK;
    }
};

TEST_F(DebugDrawImage, linesAndBoxCornersLandOnTheirPixels)
{
    const D3DMATRIX identity = IdentityMatrix();
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    Lighting(false);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    SetDebugDrawSink(this);
    DebugDraw::Line(Vec3{ColumnX(2), RowY(6), 0.5f}, Vec3{ColumnX(60), RowY(6), 0.5f}, DebugColour{1, 0, 0, 1}, false,
                    false);
    DebugDraw::BoxCorners(Vec3{ColumnX(16), RowY(48), 0.5f}, Vec3{ColumnX(48), RowY(16), 0.5f}, 0.5f,
                          DebugColour{0, 1, 0, 1}, false, false);
    SetDebugDrawSink(nullptr);
    m_device->EndScene();
    const std::vector<D3DCOLOR> pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 30, 6), 0xFF0000));
    EXPECT_TRUE(Near(At(pixels, 32, 16), 0x00FF00));
    EXPECT_TRUE(Near(At(pixels, 32, 48), 0x00FF00));
    EXPECT_TRUE(Near(At(pixels, 16, 32), 0x00FF00));
    EXPECT_TRUE(Near(At(pixels, 48, 32), 0x00FF00));
    EXPECT_TRUE(Near(At(pixels, 32, 32), 0x000000));
    EXPECT_TRUE(Near(At(pixels, 30, 10), 0x000000));
}

// Through the engine: the device's own sink with the shared debug materials installed.
class DebugDrawEngineImage : public rendertest::GlEngineFixture {
protected:
    void SetUp() override
    {
        GlEngineFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InstallDebugMaterials();
    }
    void TearDown() override { RemoveDebugMaterials(); }
};

// The material's depth states decide: the near red square writes depth, so the farther green
// square, drawn later with depth test, shows only around it.
TEST_F(DebugDrawEngineImage, fansTakeTheirVertexColourAndTheMaterialsDepthStates)
{
    IdentityTransforms();
    device->BeginFrame();
    device->Clear(1 | 8, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, true, false);
    const auto square = [](float half, float z) {
        return std::vector<Vec3>{Vec3{-half, -half, z}, Vec3{half, -half, z}, Vec3{half, half, z}, Vec3{-half, half, z}};
    };
    const std::vector<Vec3> nearRed = square(0.25f, 0.2f), farGreen = square(0.75f, 0.5f);
    EXPECT_TRUE(DebugDraw::TriangleFan(nearRed.data(), 4, DebugColour{1, 0, 0, 1}, true, true, false, 5, 6));
    EXPECT_TRUE(DebugDraw::TriangleFan(farGreen.data(), 4, DebugColour{0, 1, 0, 1}, true, false, false, 5, 6));
    device->EndFrame();
    const std::vector<D3DCOLOR> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    const auto at = [&](std::uint32_t x, std::uint32_t y) { return pixels[std::size_t{y} * kSize + x]; };
    // Red covers pixels 24-39, green 8-55.
    EXPECT_TRUE(Near(at(32, 32), 0xFF0000));
    EXPECT_TRUE(Near(at(26, 37), 0xFF0000));
    for (const auto& [x, y] : {std::pair{12u, 12u}, std::pair{32u, 16u}, std::pair{50u, 32u}, std::pair{20u, 50u}})
        EXPECT_TRUE(Near(at(x, y), 0x00FF00)) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{3u, 3u}, std::pair{60u, 32u}, std::pair{32u, 60u}})
        EXPECT_TRUE(Near(at(x, y), 0x000000)) << x << ", " << y;
}

} // namespace
