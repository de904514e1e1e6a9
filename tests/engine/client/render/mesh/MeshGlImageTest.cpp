// Image test on the OpenGL runtime: the render engine started over "d3d9.dll" from the OpenGL
// back end draws a mesh level through its material instance, whose code-built fixed-function
// pass colours the square the mesh covers and leaves the rest of the target cleared.
#include <cstring>
#include <string>
#include <utility>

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
    // The batch's buffer choices: private vertex buffer, kept, not swapped; own index buffer, kept.
    std::uint32_t privateBuffer = 1, keep = 1, noSwap = 1, ownIndices = 1, keepIndices = 1;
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
// A swapped buffer holds its positions with y and z exchanged; the device gets them back in order.
void BuildCentreSquare(RenderMesh& mesh, MaterialInstance* material, const FlatCase& c, MeshVertexBuffer*& vertices,
                       MeshIndexBuffer*& indices)
{
    ASSERT_TRUE(mesh.AddIndexedBatch(0, material, 4, -1, 4, vertexflags::kPosition, c.privateBuffer, c.keep, c.noSwap,
                                     -1, 6, c.ownIndices, c.keepIndices, &vertices, &indices));
    float positions[12] = {-0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
    if (c.noSwap == 0)
        for (std::size_t v = 0; v < 4; ++v) std::swap(positions[v * 3 + 1], positions[v * 3 + 2]);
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

class MeshGlFixture : public rendertest::GlEngineFixture {
protected:
    void TearDown() override
    {
        if (m_mesh != nullptr) m_mesh->Release();
        if (m_instance != nullptr) m_instance->Release();
        if (m_material != nullptr) m_material->Release();
    }

    // Clears, draws level 0 of the mesh with its own material and reads the target back.
    std::vector<platform::d9::D3DCOLOR> DrawMesh(const float* colour, bool expectDrawn = true)
    {
        IdentityTransforms();
        device->BeginFrame();
        device->Clear(1 | 8, kClearColour, 1.0f, 0, true, false);
        MeshDrawPassKind() = 0;
        EXPECT_EQ(m_mesh->DrawLevelWithMaterials(0, colour, nullptr, 0, 0.0, nullptr, nullptr, nullptr, false, nullptr,
                                                 0),
                  expectDrawn);
        device->EndFrame();
        return ReadBack();
    }

    RenderDataLoadedDevice m_materialDevice;
    Material* m_material = nullptr;
    MaterialInstance* m_instance = nullptr;
    RenderMesh* m_mesh = nullptr;
};

class MeshGlImage : public MeshGlFixture, public ::testing::WithParamInterface<FlatCase> {};

TEST_P(MeshGlImage, theSquareTakesTheMaterialsColourAndTheRestKeepsTheClearColour)
{
    const FlatCase& c = GetParam();
    m_material = FlatMaterial(c.diffuse);
    m_instance = new MaterialInstance();
    ASSERT_TRUE(m_instance->SetMaterial(m_material));
    m_mesh = new RenderMesh();
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    BuildCentreSquare(*m_mesh, m_instance, c, vertices, indices);
    if (HasFatalFailure()) return;

    const std::vector<platform::d9::D3DCOLOR> pixels = DrawMesh(c.drawColour);
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    // The indices went to the device through its index array for them.
    ASSERT_NE(indices->GetDeviceArray(), nullptr);
    EXPECT_EQ(indices->GetDeviceArray()->GetCount(), 6u);
    EXPECT_NE(indices->GetDeviceArray()->GetIndexBuffer(), nullptr);
    EXPECT_EQ(indices->GetDeviceArray()->OwnsBuffer(), c.ownIndices != 0);
    EXPECT_EQ(indices->GetDeviceArray()->Keeps(), c.keepIndices != 0);
    EXPECT_TRUE(indices->GetDeviceArray()->IsAutoRange());
    // And its vertices through the device's vertex array for them, made with the batch's choices:
    // a private buffer is filled once; the shared one is filled from the mesh's own bytes, as the
    // device's layout is the mesh's and nothing is swapped.
    ASSERT_NE(vertices->GetDeviceArray(), nullptr);
    EXPECT_EQ(vertices->GetDeviceArray()->GetCount(), vertices->GetCount());
    EXPECT_EQ(vertices->GetDeviceArray()->IsPrivate(), c.privateBuffer != 0);
    EXPECT_EQ(vertices->GetDeviceArray()->KeepsData(), c.keep != 0);
    EXPECT_EQ(vertices->GetDeviceArray()->IsNoSwap(), c.noSwap != 0);
    EXPECT_NE(vertices->GetDeviceArray()->GetBufferInUse(), nullptr);
    EXPECT_TRUE(vertices->GetDeviceArray()->GetDirtyRanges().empty());
    EXPECT_EQ(vertices->GetDeviceArray()->HasConvertedCopy(), c.privateBuffer == 0 && c.noSwap == 0);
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
                      FlatCase{"drawColourTintsWhite", Color{1.0f, 1.0f, 1.0f, 1.0f}, kRed, 0xFFFF0000},
                      FlatCase{"sharedBuffers", Color{0.0f, 1.0f, 0.0f, 1.0f}, nullptr, 0xFF00FF00, 0, 0, 1, 0, 0},
                      FlatCase{"swappedVertices", Color{0.0f, 1.0f, 0.0f, 1.0f}, nullptr, 0xFF00FF00, 1, 0, 0, 1, 0}),
    [](const ::testing::TestParamInfo<FlatCase>& info) { return std::string(info.param.name); });

// A pass of zero alpha ends the material's passes unless it is marked to draw anyway, and a draw
// whose colour has zero alpha sets up no pass at all.
struct GateCase {
    const char* name;
    float passAlpha;
    std::uint32_t passFlags;
    const float* drawColour;
    bool drawn;
};

void PrintTo(const GateCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr float kInvisible[4] = {1.0f, 1.0f, 1.0f, 0.0f};

class MeshPassGates : public MeshGlFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(MeshPassGates, shouldDrawTheSquareOnlyWhenThePassAndTheDrawShowSomething)
{
    const GateCase& c = GetParam();
    m_material = FlatMaterial(Color{0.0f, 1.0f, 0.0f, c.passAlpha});
    m_material->passes[0]->flagsA |= c.passFlags;
    m_instance = new MaterialInstance();
    ASSERT_TRUE(m_instance->SetMaterial(m_material));
    m_mesh = new RenderMesh();
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    BuildCentreSquare(*m_mesh, m_instance, FlatCase{}, vertices, indices);
    if (HasFatalFailure()) return;
    const MeshBatchDrawCounts before = GetMeshBatchDrawCounts();
    const std::vector<platform::d9::D3DCOLOR> pixels = DrawMesh(c.drawColour, c.drawn);
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    const MeshBatchDrawCounts& after = GetMeshBatchDrawCounts();
    EXPECT_EQ(after.passesDrawn - before.passesDrawn, c.drawn ? 1u : 0u);
    EXPECT_EQ(after.invisible - before.invisible, c.drawColour == kInvisible ? 1u : 0u);
    const platform::d9::D3DCOLOR centre = pixels[std::size_t{kSize / 2} * kSize + kSize / 2];
    EXPECT_EQ(qorin_test::Near(centre, kClearPixel), !c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    ZeroAlpha, MeshPassGates,
    ::testing::Values(GateCase{"transparentPassEndsThePasses", 0.0f, 0, nullptr, false},
                      GateCase{"transparentPassMarkedToDraw", 0.0f, MaterialPass::kReadyWhenTransparent, nullptr, true},
                      GateCase{"invisibleDrawColour", 1.0f, 0, kInvisible, false}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

class MeshGlCopies : public MeshGlFixture {};

// Vertices copied into a drawn buffer from one of another layout arrive converted, and only they
// go to the device again; a copied buffer keeps the creation choices of its source.
TEST_F(MeshGlCopies, copiedVerticesAreConvertedAndRefilledAloneAndCopiesKeepTheirChoices)
{
    m_material = FlatMaterial(Color{0.0f, 1.0f, 0.0f, 1.0f});
    m_instance = new MaterialInstance();
    ASSERT_TRUE(m_instance->SetMaterial(m_material));
    m_mesh = new RenderMesh();
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    BuildCentreSquare(*m_mesh, m_instance, FlatCase{}, vertices, indices);
    if (HasFatalFailure()) return;
    DrawMesh(nullptr);
    ASSERT_NE(vertices->GetDeviceArray(), nullptr);
    ASSERT_TRUE(vertices->GetDeviceArray()->GetDirtyRanges().empty());

    MeshVertexBuffer* withNormals = CreateMeshVertexBuffer();
    ASSERT_TRUE(withNormals->Create(2, vertexflags::kPosition | vertexflags::kNormal, 1, 1, 1, -1));
    const float source[12] = {-0.25f, -0.25f, 0.5f, 0, 0, 1, 0.25f, 0.25f, 0.5f, 0, 0, 1};
    std::memcpy(withNormals->Lock(0, 2), source, sizeof source);
    withNormals->Unlock();
    ASSERT_TRUE(vertices->CopyVertices(*withNormals, 0, 2, 2));
    EXPECT_FALSE(vertices->CopyVertices(*withNormals, 1, 2, 0)) << "a range past the source is refused";
    float copied[6];
    std::memcpy(copied, vertices->Lock(2, 2), sizeof copied);
    EXPECT_EQ(std::vector<float>(copied, copied + 6), (std::vector<float>{-0.25f, -0.25f, 0.5f, 0.25f, 0.25f, 0.5f}));
    ASSERT_EQ(vertices->GetDeviceArray()->GetDirtyRanges().size(), 1u);
    EXPECT_EQ(vertices->GetDeviceArray()->GetDirtyRanges()[0], (DirtyRange{2, 2}));
    withNormals->Release();

    MeshVertexBuffer* shared = CreateMeshVertexBuffer();
    ASSERT_TRUE(shared->Create(4, vertexflags::kPosition, 0, 0, 0, 0x7F));
    MeshVertexBuffer* copy = CreateMeshVertexBuffer();
    ASSERT_TRUE(copy->CopyFrom(*shared, false));
    EXPECT_FALSE(copy->IsPrivate());
    EXPECT_FALSE(copy->KeepsData());
    EXPECT_FALSE(copy->IsNoSwap());
    EXPECT_EQ(copy->GetFormatMask(), 0x7Fu);
    EXPECT_EQ(copy->GetCount(), 4u);
    copy->Release();
    shared->Release();
}

// A pass asking for the material's layered condition (flag 0x8 of its conditions) is the pass a
// mesh draw of that material finds: the draw's condition mask keeps the layered bit.
TEST_F(MeshGlCopies, aMaterialsLayeredPassIsTheOneItsMeshDraws)
{
    m_material = FlatMaterial(Color{0.0f, 1.0f, 0.0f, 1.0f});
    m_material->passes[0]->flagsB |= 0x8;
    m_material->UpdateAnalysis();
    ASSERT_NE(m_material->analysisFlags & 0x200, 0u);
    m_instance = new MaterialInstance();
    ASSERT_TRUE(m_instance->SetMaterial(m_material));
    m_mesh = new RenderMesh();
    MeshVertexBuffer* vertices = nullptr;
    MeshIndexBuffer* indices = nullptr;
    BuildCentreSquare(*m_mesh, m_instance, FlatCase{}, vertices, indices);
    if (HasFatalFailure()) return;
    const std::vector<platform::d9::D3DCOLOR> pixels = DrawMesh(nullptr);
    ASSERT_EQ(pixels.size(), std::size_t{kSize} * kSize);
    EXPECT_TRUE(qorin_test::Near(pixels[std::size_t{kSize / 2} * kSize + kSize / 2], 0xFF00FF00));
}

} // namespace
