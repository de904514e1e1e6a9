// A synthetic block drawn from straight above on the OpenGL runtime: each layer batch of the
// built mesh is drawn with its code-built fixed-function material's colour and blend factors,
// and a probe pixel per layer shows that layer's colour where its cells lie.
#include <vector>

#include <gtest/gtest.h>

#include "LandscapeTestSupport.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "platform/d9gl/GlTestDevice.h"

namespace {

using namespace qorin_test;

struct ClipVertex {
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kClipFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

D3DCOLOR PackedOf(const Color& c)
{
    const auto channel = [](float v) { return static_cast<D3DCOLOR>(v * 255.0f + 0.5f); };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

class LandscapeImage : public GlDeviceTest {
protected:
    // Terrain 7 (red) over the whole block, terrain 8 (green) over the cells x < 16.
    void MakeBlock()
    {
        landscapetest::MakeFlatBlock(*services.block);
        services.AddTerrain(7, 0)->m_diffuseColorScale = Color{1, 0, 0, 1};
        services.AddTerrain(8, 1)->m_diffuseColorScale = Color{0, 1, 0, 1};
        CellAttributeLayer& layer = services.block->primaryLayer;
        LayerBatch whole;
        whole.attributeID = 7;
        whole.keepWhenEmpty = true;
        layer.batches.push_back(whole);
        LayerBatch left;
        left.attributeID = 8;
        left.firstIndex = 0;
        for (std::uint16_t z = 0; z < 32; ++z)
            for (std::uint16_t x = 0; x < 16; ++x) {
                std::uint16_t cell[6];
                const auto at = [](int gx, int gz) { return static_cast<std::uint16_t>(gz * 33 + gx); };
                CellSplitRule(false, at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x + 1, z), false, cell);
                layer.indices.insert(layer.indices.end(), cell, cell + 6);
            }
        left.triangleCount = static_cast<std::uint16_t>(layer.indices.size() / 3);
        left.minVertex = 0;
        left.vertexCount = 1089;
        layer.batches.push_back(left);
    }

    // Draws every level-0 batch with its material's first pass: colour A, blend factors.
    void DrawFromAbove(const LandscapeMesh& mesh)
    {
        const RenderMesh& render = mesh.GetRenderMesh();
        const MeshVertexBuffer& vertices = *render.VertexBufferAt(0);
        for (const MeshBatch* batch : render.DetailLod(0)->batches) {
            const MaterialPass& pass = *render.MaterialAt(batch->materialIndex)->material->passes[0];
            m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            m_device->SetRenderState(D3DRS_SRCBLEND, pass.sourceBlend);
            m_device->SetRenderState(D3DRS_DESTBLEND, pass.destBlend);
            std::vector<ClipVertex> triangles;
            for (std::uint16_t index : render.IndexBufferAt(batch->indexBufferIndex)->indices) {
                float p[3];
                std::memcpy(p, vertices.data.data() + std::size_t{index} * vertices.format.stride, sizeof p);
                // Render x and z (world x and y) over the 160-unit block onto the target.
                triangles.push_back({p[0] / 80.0f - 1.0f, p[2] / 80.0f - 1.0f, 0.5f, PackedOf(pass.diffuseColor)});
            }
            ASSERT_EQ(DrawList(triangles, kClipFvf, D3DPT_TRIANGLELIST), D3D_OK);
        }
    }

    landscapetest::FakeLandscapeServices services;
};

TEST_F(LandscapeImage, eachLayerShouldShowItsColourWhereItsCellsLie)
{
    MakeBlock();
    LandscapeMesh mesh(false);
    CellLocation location;
    location.region = 1;
    location.blockX = location.blockY = 3;
    ASSERT_TRUE(mesh.Build(location, 0, 0, 1, false, false, false, nullptr));
    ASSERT_EQ(mesh.GetRenderMesh().DetailLod(0)->batches.size(), 2u);

    const D3DMATRIX identity = IdentityMatrix();
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    Lighting(false);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    DrawFromAbove(mesh);
    m_device->EndScene();
    const std::vector<D3DCOLOR> pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 8, 32), 0x00FF00)) << "the second layer over the left half";
    EXPECT_TRUE(Near(At(pixels, 56, 32), 0xFF0000)) << "the first layer alone on the right";
    EXPECT_TRUE(Near(At(pixels, 56, 2), 0xFF0000));
}

} // namespace
