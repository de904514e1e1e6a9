// Image test on the OpenGL runtime: the render engine started over "d3d9.dll" from the OpenGL
// back end draws a mesh level through its material instance, whose code-built fixed-function
// pass colours the square the mesh covers and leaves the rest of the target cleared.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/client/render/GlEngineTestSupport.h"
#include "engine/client/render/core/vertex/DeviceVertexArray.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/RenderMesh.h"

namespace {

constexpr std::array<float, 4> kClearColour{0.0f, 0.0f, 0.25f, 1.0f};
constexpr platform::d9::D3DCOLOR kClearPixel = 0xFF000040;

// Direct3D 9 numbers of the pass.
constexpr std::uint32_t kSelectArg1 = 2, kTextureFactor = 3, kCullNone = 1;

struct FlatCase {
    const char* name;
    Color diffuse;            // the pass's diffuse colour
    const float* drawColour;  // the colour the draw hands the device (null: none)
    platform::d9::D3DCOLOR expected;
};

constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

void PrintTo(const FlatCase& c, std::ostream* out)
{
    *out << c.name;
}

// One fixed-function pass whose single stage selects the texture factor, which the device
// fills with the pass's diffuse colour times the draw's colour.
Material* FlatMaterial(const Color& diffuse)
{
    auto* material = new Material();
    auto pass = std::make_unique<MaterialPass>();
    pass->diffuseColor = diffuse;
    pass->cullMode = kCullNone;
    auto stage = std::make_unique<LayerStage>();
    stage->colorOp = stage->alphaOp = kSelectArg1;
    stage->colorArg1 = stage->alphaArg1 = kTextureFactor;
    pass->stages.push_back(std::move(stage));
    material->passes.push_back(std::move(pass));
    material->UpdateAnalysis();
    return material;
}

// A square of two triangles in level 0 from (-0.5, -0.5) to (0.5, 0.5) at depth 0.5: with
// identity transforms that is the middle half of the target, pixels 16 to 47 both ways.
void BuildCentreSquare(RenderMesh& mesh, MaterialInstance* material, MeshVertexBuffer*& vertices,
                       MeshIndexBuffer*& indices)
{
    ASSERT_TRUE(mesh.AddIndexedBatch(0, material, 4, -1, 4, vertexflags::kPosition, 0, 0, 0, -1, 6, 0, 0, &vertices,
                                     &indices));
    const float positions[12] = {-0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
    std::memcpy(vertices->Lock(0, 4), positions, sizeof positions);
    vertices->Unlock();
    const std::uint16_t square[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(indices->Lock(), square, sizeof square);
    indices->Unlock();
}

// The real device's answers, with render data loaded as the data-file cache reports it in a
// running client (no cache here): without it materials build no pass lookup.
class RenderDataLoadedDevice final : public MaterialDevice {
public:
    RenderDataLoadedDevice() { SetMaterialDevice(this); }
    ~RenderDataLoadedDevice() override { SetMaterialDevice(nullptr); }
    bool RenderDataLoaded() override { return true; }
};

class MeshGlImage : public rendertest::GlEngineFixture, public ::testing::WithParamInterface<FlatCase> {
protected:
    void TearDown() override
    {
        if (m_mesh != nullptr) m_mesh->Release();
        if (m_instance != nullptr) m_instance->Release();
        if (m_material != nullptr) m_material->Release();
    }

    // Clears, draws level 0 of the mesh with its own material and reads the target back.
    std::vector<platform::d9::D3DCOLOR> DrawMesh(const float* colour)
    {
        IdentityTransforms();
        device->BeginFrame();
        device->Clear(1 | 8, kClearColour, 1.0f, 0, true, false);
        MeshDrawPassKind() = 0;
        EXPECT_TRUE(m_mesh->DrawLevelWithMaterials(0, colour, nullptr, 0, 0.0, nullptr, nullptr, nullptr, false,
                                                   nullptr, 0));
        device->EndFrame();
        return ReadBack();
    }

    RenderDataLoadedDevice m_materialDevice;
    Material* m_material = nullptr;
    MaterialInstance* m_instance = nullptr;
    RenderMesh* m_mesh = nullptr;
};

TEST_P(MeshGlImage, theSquareTakesTheMaterialsColourAndTheRestKeepsTheClearColour)
{
    const FlatCase& c = GetParam();
    m_material = FlatMaterial(c.diffuse);
    m_instance = new MaterialInstance();
    ASSERT_TRUE(m_instance->SetMaterial(m_material));
    m_mesh = new RenderMesh();
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    BuildCentreSquare(*m_mesh, m_instance, vertices, indices);
    if (HasFatalFailure()) return;

    const std::vector<platform::d9::D3DCOLOR> pixels = DrawMesh(c.drawColour);
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    // The indices went to the device through its index array for them.
    ASSERT_NE(indices->GetDeviceArray(), nullptr);
    EXPECT_EQ(indices->GetDeviceArray()->GetCount(), 6u);
    EXPECT_NE(indices->GetDeviceArray()->GetIndexBuffer(), nullptr);
    // And its vertices through the device's vertex array for them: its own buffer, filled once.
    ASSERT_NE(vertices->GetDeviceArray(), nullptr);
    EXPECT_EQ(vertices->GetDeviceArray()->GetCount(), vertices->GetCount());
    EXPECT_TRUE(vertices->GetDeviceArray()->IsPrivate());
    EXPECT_NE(vertices->GetDeviceArray()->GetBufferInUse(), nullptr);
    EXPECT_TRUE(vertices->GetDeviceArray()->GetDirtyRanges().empty());
    const auto at = [&](std::uint32_t x, std::uint32_t y) { return pixels[std::size_t{y} * kSize + x]; };
    for (std::uint32_t y = 0; y < kSize; y += 3)
        for (std::uint32_t x = 0; x < kSize; x += 3) {
            const bool inside = x >= 17 && x <= 46 && y >= 17 && y <= 46;
            const bool outside = x < 15 || x > 48 || y < 15 || y > 48;
            if (inside) {
                EXPECT_TRUE(qorin_test::Near(at(x, y), c.expected)) << x << ", " << y;
            } else if (outside) {
                EXPECT_TRUE(qorin_test::Near(at(x, y), kClearPixel)) << x << ", " << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    FlatColours, MeshGlImage,
    ::testing::Values(FlatCase{"passDiffuse", Color{0.0f, 1.0f, 0.0f, 1.0f}, nullptr, 0xFF00FF00},
                      FlatCase{"drawColourTintsWhite", Color{1.0f, 1.0f, 1.0f, 1.0f}, kRed, 0xFFFF0000}),
    [](const ::testing::TestParamInfo<FlatCase>& info) { return std::string(info.param.name); });

} // namespace
