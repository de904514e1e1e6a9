// A decal projected onto a code-built floor quad and drawn through the OpenGL runtime: the
// clipped geometry lands inside the box's footprint and its texture coordinates split the
// image left and right across the box centre.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/client/render/decal/DecalInstance.h"
#include "platform/d9gl/GlTestDevice.h"

namespace {

using namespace qorin_test;

class DecalFloorScene : public DecalScenePort {
public:
    void GatherObjectTriangles(const Position&, const Vec3&, const Vec3&, const DecalParams&,
                               Buffer<DecalCandidateVertex>& out) override
    {
        const Vec3 up{0, 0, 1};
        const Vec3 a{-5, -5, 0}, b{5, -5, 0}, c{5, 5, 0}, d{-5, 5, 0};
        for (const Vec3& p : {a, b, c, a, c, d}) out.Add({p, up});
    }
};

constexpr DWORD kDecalFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | (1u << D3DFVF_TEXCOUNT_SHIFT);
constexpr D3DCOLOR kGrey = D3DCOLOR_ARGB(255, 128, 128, 128);

class DecalImage : public GlDeviceTest {
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Lighting(false);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
        // Looking straight down on render space: x across, the third axis up the screen,
        // height into depth; ten units fill the view.
        D3DMATRIX projection{};
        projection.m[0][0] = 0.2f;
        projection.m[2][1] = 0.2f;
        projection.m[1][2] = 0.1f;
        projection.m[3][2] = 0.5f;
        projection.m[3][3] = 1.0f;
        const D3DMATRIX identity = IdentityMatrix();
        m_device->SetTransform(D3DTS_WORLD, &identity);
        m_device->SetTransform(D3DTS_VIEW, &identity);
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
    }
    void TearDown() override
    {
        if (m_texture) m_texture->Release();
        GlDeviceTest::TearDown();
    }
    // Left column red, right column blue.
    IDirect3DTexture9* Halves()
    {
        EXPECT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(m_texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        const D3DCOLOR row[2] = {D3DCOLOR_ARGB(255, 255, 0, 0), D3DCOLOR_ARGB(255, 0, 0, 255)};
        std::memcpy(locked.pBits, row, 8);
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + locked.Pitch, row, 8);
        m_texture->UnlockRect(0);
        return m_texture;
    }
    IDirect3DTexture9* m_texture = nullptr;
};

TEST_F(DecalImage, decalOnAFloorQuadShowsItsImageInsideTheBoxOnly)
{
    Position at;
    at.region = 1;
    at.blockX = 10;
    at.blockY = 10;
    at.cell = CellOutside;
    at.frame.rotation.SetFromAxisAngle(Vec3{1, 0, 0}, -3.14159265f / 2.0f);
    DecalParams params;
    params.flags = OnEntities | BuildAtOnce | CullBackfaces;
    params.size = {4.0f, 2.0f, 4.0f};
    params.lifetime = 10.0f;
    DecalFloorScene scene;
    DecalInstance decal;
    std::uint32_t id = 0;
    ASSERT_TRUE(decal.Init(at, params, &scene, 0.0, id));
    decal.Update(1.0);
    ASSERT_TRUE(decal.IsDrawable(0));
    std::vector<DecalDrawVertex> vertices(decal.triangles.Count() * 3);
    std::uint32_t count = 0;
    decal.EmitVertices(vertices.data(), count, 0, at);
    ASSERT_EQ(count, vertices.size());

    // The floor in grey, through the diffuse colour alone.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    std::vector<DecalDrawVertex> floor;
    for (const auto& [x, z] : {std::pair{-5.0f, -5.0f}, {5.0f, -5.0f}, {5.0f, 5.0f}, {-5.0f, -5.0f}, {5.0f, 5.0f},
                               {-5.0f, 5.0f}})
        floor.push_back({x, 0.0f, z, 0, 1, 0, kGrey, 0, 0});
    ASSERT_EQ(DrawList(floor, kDecalFvf, D3DPT_TRIANGLELIST), D3D_OK);

    // The decal: its image modulated by its (white) colour, point sampled.
    m_device->SetTexture(0, Halves());
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    ASSERT_EQ(DrawList(vertices, kDecalFvf, D3DPT_TRIANGLELIST), D3D_OK);
    m_device->SetTexture(0, nullptr);

    // The box is 4 x 4 units: 25.6 pixels across the middle of the 64-pixel view.
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 26, 32), D3DCOLOR_ARGB(255, 255, 0, 0)));
    EXPECT_TRUE(Near(At(pixels, 26, 24), D3DCOLOR_ARGB(255, 255, 0, 0)));
    EXPECT_TRUE(Near(At(pixels, 38, 32), D3DCOLOR_ARGB(255, 0, 0, 255)));
    EXPECT_TRUE(Near(At(pixels, 38, 40), D3DCOLOR_ARGB(255, 0, 0, 255)));
    for (const auto& [x, y] : {std::pair{16u, 32u}, {48u, 32u}, {32u, 16u}, {32u, 48u}, {4u, 4u}})
        EXPECT_TRUE(Near(At(pixels, x, y), kGrey)) << x << ", " << y;
}

} // namespace
