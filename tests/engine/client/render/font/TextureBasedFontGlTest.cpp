// Image test on the OpenGL runtime: text of a synthetic font drawn from the font's atlas,
// vertices and fixed-function material lands on the glyph's pixels.
#include "engine/client/render/font/TextureBasedFont.h"

#include <cstring>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/UIDataDouble.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/font/FontTestSupport.h"
#include "platform/d9gl/GlTestDevice.h"

namespace {

using namespace fonttest;

// Width in pixels of a glyph cell. A string drawn at x 8 with scale 1 therefore puts its first
// glyph on x 8 to 13, which is where the pixel checks look.
constexpr std::uint8_t kCell = 6;
constexpr std::uint32_t kLine = 8;

class TextureBasedFontGl : public qorin_test::GlDeviceTest {
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        // The base class may skip or fail the test, for which TearDown still runs. The two object
        // pointers are null by then, and TearDown tests them before it releases anything.
        if (IsSkipped() || HasFatalFailure()) return;
        // The font creates its textures through this CPU device, not through the OpenGL one. That
        // lets the test read the atlas back and upload it by hand.
        SetSurfaceDevice(&m_textures);
        FontMapper::Init();
        m_renderDevice.Capabilities().alphaFormat = 28;
        m_renderDevice.SetViewport(0, 0, kSize, kSize, false);
        m_cache.mapped[{2, 16}] = kFontId;
        // Every glyph empty but 'A', whose left half is opaque.
        Surface* page = MakePage(32, 96, kCell, kLine);
        std::memset(page->GetPixels(), 0, static_cast<std::size_t>(page->GetPitch()) * kLine);
        // Byte offset of 'A' in a page row: (65 - 32) * 6 = 198. The glyphs lie side by side, one
        // byte per pixel, and the loop below fills columns 198 to 200.
        const std::uint32_t a = ('A' - 32) * kCell;
        for (std::uint32_t y = 0; y < kLine; ++y)
            for (std::uint32_t x = 0; x < kCell / 2; ++x)
                page->GetPixels()[y * page->GetPitch() + a + x] = 0xFF;
        m_cache.Put(kPageId, page);
        m_cache.Put(kFontId, MakeFont(32, 96, kCell, kLine));
    }
    void TearDown() override
    {
        // The font and the texture go first, while the mapper, the CPU texture device and the
        // graphics device they came from still exist.
        if (m_font != nullptr) m_font->Release();
        if (m_texture != nullptr) m_texture->Release();
        FontMapper::Shutdown();
        SetSurfaceDevice(nullptr);
        // The vertex list is static and outlives the font, and this test never flushes it. Without
        // the clear, a later test would start with these 12 vertices.
        TextureBasedFont::TextVertexList().clear();
        GlDeviceTest::TearDown();
    }

    // The atlas as white with the atlas's alpha.
    void UploadAtlas(Surface& atlas)
    {
        ASSERT_EQ(m_device9()->CreateTexture(256, 256, 1, 0, platform::d9::D3DFMT_A8R8G8B8,
                                             platform::d9::D3DPOOL_MANAGED, &m_texture, nullptr),
                  platform::d9::D3D_OK);
        platform::d9::D3DLOCKED_RECT locked;
        ASSERT_EQ(m_texture->LockRect(0, &locked, nullptr, 0), platform::d9::D3D_OK);
        for (std::uint32_t y = 0; y < 256; ++y)
            for (std::uint32_t x = 0; x < 256; ++x) {
                const std::uint32_t alpha = atlas.GetPixels()[y * atlas.GetPitch() + x];
                // The shift binds before the OR, so coverage 0xFF gives 0xFFFFFFFF and coverage 0
                // gives 0x00FFFFFF. Visibility then depends on alpha alone.
                const std::uint32_t argb = alpha << 24 | 0xFFFFFF;
                // Rows advance by the locked pitch, which may be larger than 256 * 4 bytes, so the
                // destination offset must not be computed from the width.
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &argb, 4);
            }
        m_texture->UnlockRect(0);
    }

    // The font's fixed-function layer as device state.
    void ApplyLayer(const MaterialLayer& layer)
    {
        using namespace platform::d9;
        IDirect3DDevice9* d = m_device9();
        const MaterialStage& stage = layer.stages.at(0);
        // Binds the uploaded copy in place of the texture named by the stage, because that one
        // lives on the CPU device and means nothing to this one.
        d->SetTexture(0, m_texture);
        d->SetTextureStageState(0, D3DTSS_COLOROP, stage.colourOp);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, stage.colourArg1);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, stage.colourArg2);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, stage.alphaOp);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, stage.alphaArg1);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, stage.alphaArg2);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, stage.minFilter);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, stage.magFilter);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, stage.addressU);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, stage.addressV);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, layer.sourceBlend);
        d->SetRenderState(D3DRS_DESTBLEND, layer.destinationBlend);
        d->SetRenderState(D3DRS_ZFUNC, layer.depthFunction);
        d->SetRenderState(D3DRS_ZWRITEENABLE, layer.depthWrite);
        d->SetRenderState(D3DRS_CULLMODE, layer.cullMode);
        // With lighting on, the fixed-function pipeline would compute a lit colour from normals
        // and lights, and the red of the text could be lost.
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
    }

    platform::d9::IDirect3DDevice9* m_device9() { return m_device; }

    rendertest::ObjectTableCache m_cache;
    CpuTextureDevice m_textures;
    rendertest::PlainDevice m_renderDevice;
    TextureBasedFont* m_font = nullptr;
    platform::d9::IDirect3DTexture9* m_texture = nullptr;
};

TEST_F(TextureBasedFontGl, drawsAGlyphOfASyntheticFontOntoItsPixels)
{
    using namespace platform::d9;
    ASSERT_EQ(TextureBasedFont::Create(2, m_font), S_OK);
    auto* source = static_cast<CpuTexture*>(m_font->GetTexture()->GetSourceTexture());
    ASSERT_NE(source, nullptr);
    UploadAtlas(*source->Level0());
    ApplyLayer(m_font->GetLayers()->front());
    m_font->BeginText();
    m_font->DrawText(8, 8, 1.0f, "A", 0xFFFF0000, 0);
    // 'B' has zero coverage throughout, so its green must vanish in the blend. If alpha were
    // ignored, a green block would show at x 30 to 35.
    m_font->DrawText(30, 8, 1.0f, "B", 0xFF00FF00, 0);
    // Takes a copy of the open batch. The test draws it itself through DrawList and never calls
    // Flush.
    const std::vector<TextVertex> vertices = TextureBasedFont::TextVertexList();
    // Two glyphs of two triangles each, without an index buffer: 2 * 6 vertices.
    ASSERT_EQ(vertices.size(), 12u);

    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    ASSERT_EQ(DrawList(vertices, TextureBasedFont::kVertexFormat, D3DPT_TRIANGLELIST), D3D_OK);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    const std::vector<D3DCOLOR> pixels = ReadBack();
    // 'A' covers x 8..13, y 8..15; its left half is opaque red, the right half shows the
    // black background; 'B' is transparent everywhere.
    for (UINT y = 9; y <= 14; ++y) {
        // Columns 9 and 12 are the middles of the opaque half (8 to 10) and the empty half (11 to
        // 13). Rows 9 to 14 leave out the first and last line, so edge rounding cannot decide the
        // result.
        EXPECT_TRUE(qorin_test::Near(At(pixels, 9, y), 0xFFFF0000)) << "y " << y;
        EXPECT_TRUE(qorin_test::Near(At(pixels, 12, y), 0xFF000000)) << "y " << y;
        EXPECT_TRUE(qorin_test::Near(At(pixels, 32, y), 0xFF000000)) << "y " << y;
    }
    EXPECT_TRUE(qorin_test::Near(At(pixels, 9, 20), 0xFF000000)) << "below the line";
}

} // namespace
