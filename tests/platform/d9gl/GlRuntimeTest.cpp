// Image tests of the OpenGL back end: a few probe pixels with a tolerance of a few levels.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "GlTestDevice.h"
#include "platform/d9x/Dxt.h"
#include "support/ShaderAssembler.h"

using namespace qorin_test;

namespace {

// Channels are 0 or 255, which keeps expected blends easy to work out. Black is also what the
// fixture clears to, so a probe that finds it says that nothing was drawn there.
constexpr D3DCOLOR kBlack = D3DCOLOR_ARGB(255, 0, 0, 0);
constexpr D3DCOLOR kRed = D3DCOLOR_ARGB(255, 255, 0, 0);
constexpr D3DCOLOR kGreen = D3DCOLOR_ARGB(255, 0, 255, 0);
constexpr D3DCOLOR kBlue = D3DCOLOR_ARGB(255, 0, 0, 255);
constexpr D3DCOLOR kWhite = D3DCOLOR_ARGB(255, 255, 255, 255);

// Render states are DWORDs, so float states such as the fog distances or the point size travel as
// their bit pattern: 1.0f becomes 0x3F800000. memcpy copies the bits without breaking the aliasing
// rules.
DWORD FloatBitsGl(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// Common start for the image tests: a cleared target with lighting and culling off, so a plain
// coloured or textured quad appears as given. Textures made through Texture() belong to the
// fixture, which releases them in TearDown; a test must not release them itself.
class GlImageTest : public GlDeviceTest {
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be asked for here before the device is used.
        if (IsSkipped() || HasFatalFailure()) return;
        Lighting(false);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Depth 1 and stencil 0 are starting values that tests build on: the stencil test, for
        // example, expects one increment to give 1.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 0);
    }

    // A managed texture whose top level is filled by `fill(pixels, pitch)`.
    template <typename Fill>
    IDirect3DTexture9* Texture(UINT width, UINT height, D3DFORMAT format, Fill fill, UINT levels = 1, DWORD usage = 0)
    {
        // Checks in here are EXPECT, not ASSERT, because ASSERT returns without a value and so
        // cannot stand in a function that returns one.
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(width, height, levels, usage, format, D3DPOOL_MANAGED, &texture, nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Gets the pitch as well as the bits, since a locked row may be longer than its pixels; a
        // fill that writes more than one row has to step by it.
        fill(static_cast<std::uint8_t*>(locked.pBits), locked.Pitch);
        texture->UnlockRect(0);
        // Hands the reference to the fixture. The caller gets a borrowed pointer that stays good
        // until TearDown.
        m_textures.push_back(texture);
        return texture;
    }

    // A 2×2 A8R8G8B8 texture: red, green / blue, white.
    IDirect3DTexture9* Quadrants()
    {
        return Texture(2, 2, D3DFMT_A8R8G8B8, [](std::uint8_t* bits, INT pitch) {
            const D3DCOLOR top[2] = {kRed, kGreen}, bottom[2] = {kBlue, kWhite};
            // Eight bytes are two 32-bit texels, one full row. The second row starts at the pitch,
            // not at byte 8.
            std::memcpy(bits, top, 8);
            std::memcpy(bits + pitch, bottom, 8);
        });
    }

    // Presents, then reads the front buffer (desktop-sized, `width` pixels a row).
    std::vector<D3DCOLOR> PresentAndReadFront(UINT& width)
    {
        IDirect3DSwapChain9* chain = nullptr;
        EXPECT_EQ(m_device->GetSwapChain(0, &chain), D3D_OK);
        EXPECT_EQ(chain->Present(nullptr, nullptr, 0, nullptr, 0), D3D_OK);
        chain->Release();
        // GetFrontBufferData delivers the picture at the size of the desktop, so the surface takes
        // its size from the display mode and not from the back buffer. That is why callers index
        // with the returned width.
        D3DDISPLAYMODE desktop;
        EXPECT_EQ(m_d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
        IDirect3DSurface9* front = nullptr;
        EXPECT_EQ(m_device->CreateOffscreenPlainSurface(desktop.Width, desktop.Height, D3DFMT_A8R8G8B8,
                                                        D3DPOOL_SYSTEMMEM, &front, nullptr),
                  D3D_OK);
        EXPECT_EQ(m_device->GetFrontBufferData(0, front), D3D_OK);
        std::vector<D3DCOLOR> pixels(std::size_t{desktop.Width} * desktop.Height);
        D3DLOCKED_RECT locked;
        front->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        // Copied row by row, because the surface's pitch may exceed four bytes a pixel while the
        // returned vector is tightly packed.
        for (UINT y = 0; y < desktop.Height; ++y)
            std::memcpy(&pixels[std::size_t{y} * desktop.Width],
                        static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, std::size_t{desktop.Width} * 4);
        front->UnlockRect();
        front->Release();
        width = desktop.Width;
        return pixels;
    }

    // A full-screen textured quad with texture coordinates 0..1.
    HRESULT TexturedScreen(D3DCOLOR colour = kWhite)
    {
        // The corners go top left, top right, bottom left, bottom right, the order in which a
        // strip of two triangles covers the screen. With the default stage states the colour is
        // multiplied into the texture, so white leaves the texels as they are.
        const float s = static_cast<float>(kSize);
        return DrawList(std::vector<TexturedVertex>{{0, 0, 0.5f, 1, colour, 0, 0},
                                                    {s, 0, 0.5f, 1, colour, 1, 0},
                                                    {0, s, 0.5f, 1, colour, 0, 1},
                                                    {s, s, 0.5f, 1, colour, 1, 1}},
                        kTexturedFvf, D3DPT_TRIANGLESTRIP);
    }

    void TearDown() override
    {
        // The textures go before the base class takes the device down.
        for (auto* t : m_textures)
            t->Release();
        GlDeviceTest::TearDown();
    }

    std::vector<IDirect3DTexture9*> m_textures;
};

TEST_F(GlImageTest, clearShouldFillTheBackBufferAndHonourRectangles)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 10, 200, 30), 1.0f, 0), D3D_OK);
    // The right and bottom edges are exclusive: pixels 8 to 15 turn blue and pixel 16 keeps the
    // first clear's colour, which the probes at 15 and 16 check.
    const D3DRECT rect{8, 8, 16, 16};
    ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 0, 0), D3DCOLOR_ARGB(255, 10, 200, 30)));
    EXPECT_TRUE(Near(At(pixels, 63, 63), D3DCOLOR_ARGB(255, 10, 200, 30)));
    EXPECT_TRUE(Near(At(pixels, 8, 8), kBlue));
    EXPECT_TRUE(Near(At(pixels, 15, 15), kBlue));
    EXPECT_TRUE(Near(At(pixels, 16, 16), D3DCOLOR_ARGB(255, 10, 200, 30)));
}

TEST_F(GlImageTest, vertexColouredTriangleShouldInterpolateAndStayInside)
{
    ASSERT_EQ(DrawList(std::vector<ColourVertex>{{0, 0, 0.5f, 1, kRed}, {64, 0, 0.5f, 1, kRed}, {0, 64, 0.5f, 1, kBlue}},
                       kColourFvf, D3DPT_TRIANGLELIST),
              D3D_OK);
    const auto pixels = ReadBack();
    // The probes sit slightly off the corners, so they carry some of the other colour: at row 62
    // of 64 red is still about 8 levels. The tolerance of 12 allows for that.
    EXPECT_TRUE(Near(At(pixels, 2, 1), kRed, 12));
    EXPECT_TRUE(Near(At(pixels, 0, 62), kBlue, 12));
    EXPECT_TRUE(Near(At(pixels, 60, 60), kBlack));
    // Row 32 is halfway between the red edge at 0 and the blue corner at 64, so both channels
    // should be near 128.
    const D3DCOLOR middle = At(pixels, 1, 32);
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 128, 12);
    EXPECT_NEAR(static_cast<int>(middle & 0xFF), 128, 12);
}

TEST_F(GlImageTest, onePixelQuadShouldLandOnItsPixel)
{
    // Direct3D samples pixels at integer coordinates: [9.5, 10.5) covers pixel 10 only.
    ASSERT_EQ(Rect(9.5f, 19.5f, 10.5f, 20.5f, kWhite), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 10, 20), kWhite));
    EXPECT_TRUE(Near(At(pixels, 9, 20), kBlack));
    EXPECT_TRUE(Near(At(pixels, 11, 20), kBlack));
    EXPECT_TRUE(Near(At(pixels, 10, 19), kBlack));
    EXPECT_TRUE(Near(At(pixels, 10, 21), kBlack));
}

TEST_F(GlImageTest, edgesOnPixelCentresShouldFollowTheTopLeftRule)
{
    // The edges run exactly through the sample points of pixels 20 and 22 across, and 30 and 32
    // down. A left or top edge owns such a point and a right or bottom edge does not, so the
    // square covers pixels 20 and 21 by 30 and 31.
    ASSERT_EQ(Rect(20, 30, 22, 32, kWhite), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 20, 30), kWhite));
    EXPECT_TRUE(Near(At(pixels, 21, 31), kWhite));
    EXPECT_TRUE(Near(At(pixels, 22, 30), kBlack));
    EXPECT_TRUE(Near(At(pixels, 20, 32), kBlack));
    EXPECT_TRUE(Near(At(pixels, 19, 30), kBlack));
    EXPECT_TRUE(Near(At(pixels, 20, 29), kBlack));
}

TEST_F(GlImageTest, renderTargetTextureShouldReadBackTopDown)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                      nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    ASSERT_EQ(m_device->SetRenderTarget(0, surface), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    // Just the top eight rows turn red. OpenGL counts rows from the bottom, so a read-back without
    // the flip would find blue in row 0.
    ASSERT_EQ(Rect(0, 0, 64, 8, kRed), D3D_OK);
    const auto pixels = ReadSurface(surface);
    EXPECT_TRUE(Near(pixels[0], kRed));
    EXPECT_TRUE(Near(pixels[7 * kSize + 5], kRed));
    EXPECT_TRUE(Near(pixels[8 * kSize + 5], kBlue));
    EXPECT_TRUE(Near(pixels[63 * kSize + 63], kBlue));

    // The target is then sampled as a texture: its top row at v = 0.
    IDirect3DSurface9* back = nullptr;
    m_device->GetSwapChain(0, nullptr); // harmless: invalid call
    IDirect3DSwapChain9* chain = nullptr;
    m_device->GetSwapChain(0, &chain);
    chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    // The back buffer takes over as target before the texture is bound for sampling; reading a
    // texture that is still being drawn to has no defined result in OpenGL.
    m_device->SetRenderTarget(0, back);
    m_device->SetTexture(0, target);
    ASSERT_EQ(TexturedScreen(), D3D_OK);
    const auto shown = ReadBack();
    EXPECT_TRUE(Near(At(shown, 30, 2), kRed));
    EXPECT_TRUE(Near(At(shown, 30, 40), kBlue));
    back->Release();
    chain->Release();
    surface->Release();
    target->Release();
}

TEST_F(GlImageTest, aBackBufferDrawnOnlyByTheGpuGetsNoCpuPixelsAndStartsClear)
{
    // Both back buffer formats: drawn by the GPU, a new back buffer gets no CPU copy until it
    // is read, and what was not drawn holds the zero pixels its CPU copy would have held.
    for (const D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
        SCOPED_TRACE(format == D3DFMT_A8R8G8B8 ? "A8R8G8B8" : "X8R8G8B8");
        D3DPRESENT_PARAMETERS params = TestParams();
        params.BackBufferFormat = format;
        ASSERT_EQ(m_device->Reset(&params), D3D_OK);
        IDirect3DSurface9* back = nullptr;
        ASSERT_EQ(m_device->GetRenderTarget(0, &back), D3D_OK);
        const D3DRECT corner{0, 0, 16, 16};
        ASSERT_EQ(m_device->Clear(1, &corner, D3DCLEAR_TARGET, kRed, 1.0f, 0), D3D_OK);
        // Asked before ReadSurface, because reading is what brings the CPU copy into being.
        EXPECT_EQ(GetNullSurfaceStorageBytes(back), 0u);
        const auto pixels = ReadSurface(back);
        EXPECT_TRUE(Near(pixels[0], kRed));
        // The top byte is masked off because in X8R8G8B8 it carries no meaning. The full
        // comparison with 0, alpha included, is made for the A8R8G8B8 buffer.
        EXPECT_EQ(pixels[32 * kSize + 32] & 0x00FFFFFFu, 0u) << "undrawn pixels are black";
        if (format == D3DFMT_A8R8G8B8) {
            EXPECT_EQ(pixels[63 * kSize + 63], 0u);
        }
        // Direct3D refuses a Reset while someone holds a back buffer, so the reference has to go
        // before the next format's turn.
        back->Release();
    }
}

// One row of the format table. The filter is used for shrinking and enlarging alike, and the name
// is printed when a probe fails.
struct TextureCase {
    const char* name;
    D3DFORMAT format;
    DWORD filter;
};

class GlTextureFormatTest : public GlImageTest, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(GlTextureFormatTest, texturedQuadShouldShowTheTexels)
{
    const TextureCase c = GetParam();
    // 8×8 texels: left half red, right half blue (DXT blocks are 4×4: each block one colour).
    const D3DCOLOR colours[2] = {kRed, kBlue};
    IDirect3DTexture9* texture = Texture(8, 8, c.format, [&](std::uint8_t* bits, INT pitch) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Columns 0 to 3 give index 0, red, and columns 4 to 7 give index 1, blue.
                const D3DCOLOR colour = colours[x / 4];
                if (c.format == D3DFMT_A8R8G8B8) {
                    std::memcpy(bits + y * pitch + x * 4, &colour, 4);
                } else if (c.format == D3DFMT_R5G6B5) {
                    // Keeps the top 5, 6 and 5 bits of red, green and blue: opaque red packs to
                    // 0xF800 and opaque blue to 0x001F. Channels of 0 and 255 survive this without
                    // loss, so the same colours are expected as for 32-bit texels.
                    const std::uint16_t v = static_cast<std::uint16_t>(((colour >> 19) & 0x1F) << 11 |
                                                                       ((colour >> 10) & 0x3F) << 5 | ((colour >> 3) & 0x1F));
                    std::memcpy(bits + y * pitch + x * 2, &v, 2);
                }
            }
        // The loop above writes nothing for this format, since blocks cannot be written texel by
        // texel; the whole picture is put together first and encoded in one go.
        if (c.format == D3DFMT_DXT1) {
            std::vector<D3DCOLOR> pixels(64);
            for (int i = 0; i < 64; ++i)
                pixels[static_cast<std::size_t>(i)] = colours[(i % 8) / 4];
            platform::d9x::EncodeDxtImage(D3DFMT_DXT1, pixels.data(), 8, 8, 8, bits, static_cast<std::uint32_t>(pitch));
        }
    });
    m_device->SetTexture(0, texture);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
    // Under linear filtering the default wrap would let the left edge blend with the blue of the
    // right edge and the other way round.
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    ASSERT_EQ(TexturedScreen(), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 4, 30), kRed, 6)) << c.name;
    EXPECT_TRUE(Near(At(pixels, 60, 30), kBlue, 6)) << c.name;
    // Column 32 of 64 is texel position 4.0 of 8, midway between the centres of texel 3 at 3.5 and
    // texel 4 at 4.5. Linear filtering gives half of each there; point sampling sits right on the
    // border, so either colour is accepted.
    const D3DCOLOR edge = At(pixels, 32, 30);
    if (c.filter == D3DTEXF_LINEAR) {
        // Between the two texels: a blend of both.
        EXPECT_NEAR(static_cast<int>((edge >> 16) & 0xFF), 128, 40) << c.name;
        EXPECT_NEAR(static_cast<int>(edge & 0xFF), 128, 40) << c.name;
    } else {
        EXPECT_TRUE(Near(edge, kBlue, 6) || Near(edge, kRed, 6)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, GlTextureFormatTest,
                         ::testing::Values(TextureCase{"argb point", D3DFMT_A8R8G8B8, D3DTEXF_POINT},
                                           TextureCase{"argb linear", D3DFMT_A8R8G8B8, D3DTEXF_LINEAR},
                                           TextureCase{"565 point", D3DFMT_R5G6B5, D3DTEXF_POINT},
                                           TextureCase{"565 linear", D3DFMT_R5G6B5, D3DTEXF_LINEAR},
                                           TextureCase{"dxt1 point", D3DFMT_DXT1, D3DTEXF_POINT},
                                           TextureCase{"dxt1 linear", D3DFMT_DXT1, D3DTEXF_LINEAR}));

TEST_F(GlImageTest, pointSampledQuadrantsShouldLandInTheirCorners)
{
    // No stage or sampler state is set: the defaults multiply the texture by the white vertex
    // colour and sample to the nearest texel, so the four texels appear as plain blocks.
    m_device->SetTexture(0, Quadrants());
    ASSERT_EQ(TexturedScreen(), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 5, 5), kRed));
    EXPECT_TRUE(Near(At(pixels, 58, 5), kGreen));
    EXPECT_TRUE(Near(At(pixels, 5, 58), kBlue));
    EXPECT_TRUE(Near(At(pixels, 58, 58), kWhite));
}

TEST_F(GlImageTest, alphaBlendingShouldMixSourceAndDestination)
{
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // An alpha of 128 weighs the source by 128/255 and the blue behind it by 127/255, which gives
    // red 128 and blue 127.
    ASSERT_EQ(Rect(0, 0, 32, 64, D3DCOLOR_ARGB(128, 255, 0, 0)), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 10, 10), D3DCOLOR_ARGB(255, 128, 0, 127), 3));
    EXPECT_TRUE(Near(At(pixels, 40, 10), kBlue));
}

TEST_F(GlImageTest, alphaTestShouldDropFragmentsBelowTheReference)
{
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    // The two rectangles stand on either side of the limit: 99 is dropped and 100, being equal, is
    // kept.
    m_device->SetRenderState(D3DRS_ALPHAREF, 100);
    ASSERT_EQ(Rect(0, 0, 32, 64, D3DCOLOR_ARGB(99, 255, 0, 0)), D3D_OK);
    ASSERT_EQ(Rect(32, 0, 64, 64, D3DCOLOR_ARGB(100, 0, 255, 0)), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 10, 10), kBlack));
    EXPECT_TRUE(Near(At(pixels, 40, 10), kGreen));
}

TEST_F(GlImageTest, depthTestShouldKeepTheNearerSurface)
{
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    ASSERT_EQ(Rect(0, 0, 64, 64, kRed, 0.3f), D3D_OK);
    // Drawn after the red, so draw order would show it; what hides it is the depth test, as 0.6 is
    // farther than 0.3.
    ASSERT_EQ(Rect(0, 0, 32, 64, kGreen, 0.6f), D3D_OK); // behind: hidden
    ASSERT_EQ(Rect(32, 0, 64, 64, kBlue, 0.1f), D3D_OK); // in front: shown
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 10, 10), kRed));
    EXPECT_TRUE(Near(At(pixels, 40, 10), kBlue));
}

TEST_F(GlImageTest, twoSidedStencilShouldCountFrontAndBackFacesApart)
{
    m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    // With two-sided mode on, the plain states serve clockwise triangles and the CCW ones serve
    // the others. The reference value is shared, but the increment takes no notice of it. This
    // needs the fixture's culling off, or the counter-clockwise half would be dropped before it
    // reached the stencil.
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    m_device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    m_device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_REPLACE);
    m_device->SetRenderState(D3DRS_STENCILREF, 5);
    // With colour writes off the counting pass leaves no trace in the picture, so what is seen
    // later comes from the two draws that test the stencil.
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    // Left half clockwise (front: 0 + 1 = 1), right half counter-clockwise (back: replace with 5).
    ASSERT_EQ(DrawList(std::vector<ColourVertex>{{0, 0, 0.5f, 1, kWhite}, {32, 0, 0.5f, 1, kWhite},
                                                 {0, 64, 0.5f, 1, kWhite}, {32, 0, 0.5f, 1, kWhite},
                                                 {32, 64, 0.5f, 1, kWhite}, {0, 64, 0.5f, 1, kWhite},
                                                 {32, 0, 0.5f, 1, kWhite}, {32, 64, 0.5f, 1, kWhite},
                                                 {64, 0, 0.5f, 1, kWhite}, {64, 0, 0.5f, 1, kWhite},
                                                 {32, 64, 0.5f, 1, kWhite}, {64, 64, 0.5f, 1, kWhite}},
                       kColourFvf, D3DPT_TRIANGLELIST),
              D3D_OK);
    // Show the stencil values: draw green where it equals 1, blue where it equals 5.
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    m_device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    // KEEP is needed because two draws test the same values; the increment left over from the
    // counting pass would change them after the first one.
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    m_device->SetRenderState(D3DRS_STENCILREF, 1);
    ASSERT_EQ(Rect(0, 0, 64, 64, kGreen), D3D_OK);
    m_device->SetRenderState(D3DRS_STENCILREF, 5);
    ASSERT_EQ(Rect(0, 0, 64, 64, kBlue), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 10, 30), kGreen));
    EXPECT_TRUE(Near(At(pixels, 50, 30), kBlue));
}

TEST_F(GlImageTest, cullModeShouldDropCounterClockwiseTrianglesByDefault)
{
    // Puts back Direct3D's default, which the fixture's SetUp turned off.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // Clockwise on screen (kept), then counter-clockwise (culled).
    ASSERT_EQ(DrawList(std::vector<ColourVertex>{{0, 0, 0.5f, 1, kRed}, {32, 0, 0.5f, 1, kRed}, {0, 32, 0.5f, 1, kRed},
                                                 {32, 32, 0.5f, 1, kGreen}, {64, 64, 0.5f, 1, kGreen},
                                                 {64, 32, 0.5f, 1, kGreen}},
                       kColourFvf, D3DPT_TRIANGLELIST),
              D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 4, 4), kRed));
    EXPECT_TRUE(Near(At(pixels, 60, 40), kBlack));
}

TEST_F(GlImageTest, scissorAndColourWriteMaskShouldLimitWrites)
{
    m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    const RECT scissor{0, 0, 16, 64};
    m_device->SetScissorRect(&scissor);
    // With green and blue masked, a white rectangle changes just the red channel of the black
    // target and so appears red. The scissor's right edge is exclusive: pixel 16 is the first one
    // left alone.
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA);
    ASSERT_EQ(Rect(0, 0, 64, 64, kWhite), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 8, 8), kRed));
    EXPECT_TRUE(Near(At(pixels, 20, 8), kBlack));
}

// Matches D3DFVF_XYZ | D3DFVF_NORMAL byte for byte, position first. It has no colour, so a lit
// draw takes its colour from the material.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};

TEST_F(GlImageTest, directionalLightShouldLightFacingSurfaces)
{
    Lighting(true);
    D3DMATERIAL9 material;
    material.Diffuse = {1.0f, 0.5f, 0.0f, 1.0f};
    m_device->SetMaterial(&material);
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    // Light travels along +z, so a normal of (0, 0, -1) faces it squarely and gets the full
    // product of light and material: 255, 128, 0. A normal along x is at right angles, its dot
    // product is 0, and the surface stays black.
    light.Direction = {0.0f, 0.0f, 1.0f};
    m_device->SetLight(0, &light);
    m_device->LightEnable(0, TRUE);
    const D3DMATRIX identity = IdentityMatrix();
    // With three identity matrices the vertex positions are already clip-space positions, so x
    // from -1 to 0 is the left half of the target.
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    // Left half faces the light, right half is side-on (normal along x): dark.
    ASSERT_EQ(DrawList(std::vector<LitVertex>{{-1, 1, 0.5f, 0, 0, -1}, {0, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1},
                                              {0, -1, 0.5f, 0, 0, -1}},
                       D3DFVF_XYZ | D3DFVF_NORMAL, D3DPT_TRIANGLESTRIP),
              D3D_OK);
    ASSERT_EQ(DrawList(std::vector<LitVertex>{{0, 1, 0.5f, 1, 0, 0}, {1, 1, 0.5f, 1, 0, 0}, {0, -1, 0.5f, 1, 0, 0},
                                              {1, -1, 0.5f, 1, 0, 0}},
                       D3DFVF_XYZ | D3DFVF_NORMAL, D3DPT_TRIANGLESTRIP),
              D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 10, 30), D3DCOLOR_ARGB(255, 255, 128, 0)));
    EXPECT_TRUE(Near(At(pixels, 50, 30), kBlack));
}

// Unlit untransformed draws take world × view × projection and the viewport's half-pixel
// offset as one matrix kept between draws: each of them must still move the picture, and the
// picture must land on whole pixels as Direct3D's does (a lost offset shifts it by one).
TEST_F(GlImageTest, unlitDrawsShouldLandWhereTheirTransformsAndViewportPutThem)
{
    struct PlacedVertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    // Pixels 8..11 of the 64-pixel viewport: edges at 7.5 and 11.5.
    const float lo = 7.5f / 32.0f - 1.0f, hi = 11.5f / 32.0f - 1.0f;
    IDirect3DVertexBuffer9* square = Buffer(std::vector<PlacedVertex>{
        {lo, -lo, 0.5f, kWhite}, {hi, -lo, 0.5f, kWhite}, {lo, -hi, 0.5f, kWhite}, {hi, -hi, 0.5f, kWhite}});
    const D3DMATRIX identity = IdentityMatrix();
    D3DMATRIX world = identity, view = identity, projection = identity;
    world.m[3][0] = 0.25f;            // 8 pixels right
    view.m[3][1] = -0.25f;            // 8 pixels down
    // A fraction of a pixel on purpose: the edges move from 15.5 and 19.5 to 10.25 and 14.25. The
    // sample points between them are 11 to 14, so the square starts at 11 and is still four pixels
    // wide.
    projection.m[3][0] = -0.1640625f; // 5.25 pixels left
    const D3DVIEWPORT9 full{0, 0, kSize, kSize, 0.0f, 1.0f}, quarter{16, 16, 32, 32, 0.0f, 1.0f};
    struct Step {
        const char* what;
        std::function<void()> change;
        UINT x, y, size; // the square of pixels covered
    };
    // Changes add up from one step to the next, so each expected square includes the transforms
    // set before it. Down the screen, the view matrix moves the edges to 15.5 and 19.5; in the
    // half-size viewport they become 23.75 and 25.75, which covers rows 24 and 25.
    const std::vector<Step> steps = {
        {"identities", [] {}, 8, 8, 4},
        {"world", [&] { m_device->SetTransform(D3DTS_WORLD, &world); }, 16, 8, 4},
        {"view", [&] { m_device->SetTransform(D3DTS_VIEW, &view); }, 16, 16, 4},
        {"projection", [&] { m_device->SetTransform(D3DTS_PROJECTION, &projection); }, 11, 16, 4},
        // Halved: edges at 16 + 5.125 and 16 + 7.125 across, where the offset of the full
        // viewport instead of this one's would take in pixel 21 too.
        {"viewport", [&] { m_device->SetViewport(&quarter); }, 22, 24, 2},
        {"all back",
         [&] {
             m_device->SetViewport(&full);
             m_device->SetTransform(D3DTS_WORLD, &identity);
             m_device->SetTransform(D3DTS_VIEW, &identity);
             m_device->SetTransform(D3DTS_PROJECTION, &identity);
         },
         8, 8, 4},
    };
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_device->SetStreamSource(0, square, 0, sizeof(PlacedVertex));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Clear stays within the viewport. Without this, the step after the small viewport would
        // clear just that part and find leftovers around it.
        m_device->SetViewport(&full);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        // Made after the clear, so that nothing but the draw stands between the change and the
        // picture.
        step.change();
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        const auto pixels = ReadBack();
        // For a square at 8 of size 4 this is 11, the last covered column; last - x + y is the
        // matching row. The probes take the two opposite corners inside and one neighbour beyond
        // each of the four edges, so a shift by a single pixel in any direction fails.
        const UINT last = step.x + step.size - 1;
        EXPECT_TRUE(Near(At(pixels, step.x, step.y), kWhite));
        EXPECT_TRUE(Near(At(pixels, last, last - step.x + step.y), kWhite));
        EXPECT_TRUE(Near(At(pixels, step.x - 1, step.y), kBlack));
        EXPECT_TRUE(Near(At(pixels, step.x, step.y - 1), kBlack));
        EXPECT_TRUE(Near(At(pixels, last + 1, step.y), kBlack));
        EXPECT_TRUE(Near(At(pixels, step.x, last - step.x + step.y + 1), kBlack));
    }
}

// Draws that follow one another with no clear, present or read-back between them repeat the
// last draw's set-up while only the world matrix moves: every other change between two such
// draws must still reach the second, and its range checks must still refuse it. Each step
// draws a square into a slot of its own (moved by the world matrix); the picture is read once.
TEST_F(GlImageTest, drawsInARowShouldFollowEveryChangeBetweenThem)
{
    struct PlacedVertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    // Pixels 1..6 of the top-left 8 × 8 slot; vertices 4..7 are the same square in red.
    const float lo = 0.5f / 32.0f - 1.0f, hi = 6.5f / 32.0f - 1.0f;
    // Four vertices of a strip in one colour. The same shape serves for white, for red and for the
    // blue that later overwrites the red.
    const auto square = [&](D3DCOLOR colour) {
        return std::vector<PlacedVertex>{
            {lo, -lo, 0.5f, colour}, {hi, -lo, 0.5f, colour}, {lo, -hi, 0.5f, colour}, {hi, -hi, 0.5f, colour}};
    };
    std::vector<PlacedVertex> vertices = square(kWhite);
    const std::vector<PlacedVertex> red = square(kRed);
    vertices.insert(vertices.end(), red.begin(), red.end());
    IDirect3DVertexBuffer9* buffer = Buffer(vertices);
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(8, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
              D3D_OK);
    // Points the strip at the four vertices from `first` on: 0 picks the white square and 4 the
    // red one. A failed ASSERT in here leaves just the lambda, which is why the loop below asks
    // HasFatalFailure.
    const auto writeIndices = [&](WORD first) {
        void* data = nullptr;
        ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
        const WORD list[4] = {first, static_cast<WORD>(first + 1), static_cast<WORD>(first + 2),
                              static_cast<WORD>(first + 3)};
        std::memcpy(data, list, sizeof list);
        indices->Unlock();
    };
    writeIndices(0);
    // The returned fill keeps its own copy of the colour, because it outlives the parameter it
    // came from.
    const auto texel = [&](D3DCOLOR colour) {
        return [colour](std::uint8_t* bits, INT) { std::memcpy(bits, &colour, 4); };
    };
    IDirect3DTexture9* texture = Texture(1, 1, D3DFMT_A8R8G8B8, texel(D3DCOLOR_ARGB(255, 255, 255, 0)));
    IDirect3DTexture9* other = nullptr;
    ASSERT_EQ(m_device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &other,
                                      nullptr),
              D3D_OK);
    IDirect3DSurface9 *back = nullptr, *otherSurface = nullptr;
    ASSERT_EQ(m_device->GetRenderTarget(0, &back), D3D_OK);
    other->GetSurfaceLevel(0, &otherSurface);
    const D3DMATRIX identity = IdentityMatrix();
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_device->SetStreamSource(0, buffer, 0, sizeof(PlacedVertex));
    m_device->SetIndices(indices);
    const RECT whole{0, 0, static_cast<LONG>(kSize), static_cast<LONG>(kSize)};
    // The ways of drawing, the same square in all that succeed. NarrowRange declares vertices 0
    // and 1 while the indices use up to 3; PastTheBuffer declares nine vertices where the buffer
    // holds eight; PlainPastTheBuffer starts at vertex 5 and needs four, so it would end at vertex
    // 8, one too far.
    enum class Draw { Indexed, NarrowRange, PastTheBuffer, Plain, PlainPastTheBuffer };
    struct Step {
        const char* what;
        std::function<void()> change;
        Draw draw;
        HRESULT result;
        // A draw that is refused, scissored away or sent to another target leaves its slot as the
        // fixture cleared it, so black is expected there.
        D3DCOLOR colour; // in the step's slot of the back buffer
    };
    const D3DCOLOR yellow = D3DCOLOR_ARGB(255, 255, 255, 0), cyan = D3DCOLOR_ARGB(255, 0, 255, 255);
    // The order matters, since each step starts from what the ones before it left behind. The
    // vertex rewrite shows because the indices still point at 4 to 7, and "indices back" is white
    // because vertices 0 to 3 were left alone.
    const std::vector<Step> steps = {
        {"first draw", [] {}, Draw::Indexed, D3D_OK, kWhite},
        {"world only", [] {}, Draw::Indexed, D3D_OK, kWhite},
        {"indices rewritten", [&] { writeIndices(4); }, Draw::Indexed, D3D_OK, kRed},
        {"vertices rewritten",
         [&] {
             void* data = nullptr;
             ASSERT_EQ(buffer->Lock(4 * sizeof(PlacedVertex), 4 * sizeof(PlacedVertex), &data, 0), D3D_OK);
             const std::vector<PlacedVertex> blue = square(kBlue);
             std::memcpy(data, blue.data(), 4 * sizeof(PlacedVertex));
             buffer->Unlock();
         },
         Draw::Indexed, D3D_OK, kBlue},
        {"indices back", [&] { writeIndices(0); }, Draw::Indexed, D3D_OK, kWhite},
        {"stage state",
         [&] {
             // Takes the colour from a constant in place of the vertices, so both the stage setup
             // and the factor have to reach a draw whose buffers did not change.
             m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             m_device->SetRenderState(D3DRS_TEXTUREFACTOR, kGreen);
         },
         Draw::Indexed, D3D_OK, kGreen},
        {"texture bound",
         [&] {
             m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
             m_device->SetTexture(0, texture);
         },
         Draw::Indexed, D3D_OK, yellow},
        {"texel rewritten",
         [&] {
             // The texture stays bound and no SetTexture follows, so the write lock is the one
             // sign that its contents changed.
             D3DLOCKED_RECT locked;
             ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
             std::memcpy(locked.pBits, &cyan, 4);
             texture->UnlockRect(0);
         },
         Draw::Indexed, D3D_OK, cyan},
        {"texture unbound", [&] { m_device->SetTexture(0, nullptr); }, Draw::Indexed, D3D_OK, kWhite},
        {"scissored away",
         [&] {
             m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
             // One pixel at the corner of the target, far from this step's slot, so the draw
             // succeeds and changes nothing there.
             const RECT corner{0, 0, 1, 1};
             m_device->SetScissorRect(&corner);
         },
         Draw::Indexed, D3D_OK, kBlack},
        {"scissor widened", [&] { m_device->SetScissorRect(&whole); }, Draw::Indexed, D3D_OK, kWhite},
        {"another target", [&] { m_device->SetRenderTarget(0, otherSurface); }, Draw::Indexed, D3D_OK, kBlack},
        {"back buffer again", [&] { m_device->SetRenderTarget(0, back); }, Draw::Indexed, D3D_OK, kWhite},
        {"indices outside the declared range", [] {}, Draw::NarrowRange, D3DERR_INVALIDCALL, kBlack},
        {"declared range past the buffer", [] {}, Draw::PastTheBuffer, D3DERR_INVALIDCALL, kBlack},
        {"not indexed", [] {}, Draw::Plain, D3D_OK, kWhite},
        {"not indexed, world only", [] {}, Draw::Plain, D3D_OK, kWhite},
        {"not indexed, past the buffer", [] {}, Draw::PlainPastTheBuffer, D3DERR_INVALIDCALL, kBlack},
    };
    const auto* stats = platform::d9gl::GetGlDeviceStats(m_device);
    ASSERT_NE(stats, nullptr);
    // Counted from here, so that draws made before the loop do not add to the result.
    const std::uint64_t repeatedBefore = stats->repeatedDraws;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.what);
        step.change();
        if (HasFatalFailure()) return;
        D3DMATRIX world = identity;
        // A quarter of clip space is 8 pixels, one slot. Step 9, for example, goes to column 1,
        // row 1: 8 pixels right and 8 down.
        world.m[3][0] = 0.25f * static_cast<float>(i % 8);
        world.m[3][1] = -0.25f * static_cast<float>(i / 8);
        m_device->SetTransform(D3DTS_WORLD, &world);
        HRESULT hr = D3D_OK;
        switch (step.draw) {
        case Draw::Indexed: hr = m_device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 8, 0, 2); break;
        // The indices reach 3 but the call promises vertices 0 and 1, so it must be refused even
        // though vertex 3 exists in the buffer.
        case Draw::NarrowRange: hr = m_device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 2, 0, 2); break;
        case Draw::PastTheBuffer: hr = m_device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 9, 0, 2); break;
        case Draw::Plain: hr = m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); break;
        case Draw::PlainPastTheBuffer: hr = m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 5, 2); break;
        }
        EXPECT_EQ(hr, step.result);
    }
    // The steps that changed nothing but the world matrix repeated the draw before them.
    EXPECT_GE(stats->repeatedDraws - repeatedBefore, 2u);
    // Read after the loop and not inside it: a read-back between two draws would end the run of
    // repeats that this test is about.
    const auto pixels = ReadBack();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        const UINT x = static_cast<UINT>(i % 8) * 8, y = static_cast<UINT>(i / 8) * 8;
        // A square fills pixels 1 to 6 of its slot, so (3, 3) lies well inside it and (7, 7) in
        // the gap before the next one. A draw that used a stale world matrix would miss its slot.
        EXPECT_TRUE(Near(At(pixels, x + 3, y + 3), steps[i].colour));
        EXPECT_TRUE(Near(At(pixels, x + 7, y + 7), kBlack));
    }
    otherSurface->Release();
    other->Release();
    back->Release();
    indices->Release();
}

TEST_F(GlImageTest, stagesShouldModulateAndSelect)
{
    m_device->SetTexture(0, Quadrants());
    // Stage 0: texture × diffuse (half grey); stage 1: select the texture factor's alpha-free colour.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Half grey scales each channel by 128/255, so the red texel gives 128, 0, 0 and the white one
    // 128 in all three.
    ASSERT_EQ(TexturedScreen(D3DCOLOR_ARGB(255, 128, 128, 128)), D3D_OK);
    auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 5, 5), D3DCOLOR_ARGB(255, 128, 0, 0)));
    EXPECT_TRUE(Near(At(pixels, 58, 58), D3DCOLOR_ARGB(255, 128, 128, 128)));

    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(255, 0, 200, 100));
    // Giving stage 1 an operation switches it on. It selects the factor and ignores what stage 0
    // worked out, so the red quadrant shows the factor as well.
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    ASSERT_EQ(TexturedScreen(), D3D_OK);
    pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 5, 5), D3DCOLOR_ARGB(255, 0, 200, 100)));

    // Complement and alpha replicate of the texture: 1 - red = cyan in the red quadrant.
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
    ASSERT_EQ(TexturedScreen(), D3D_OK);
    pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 5, 5), D3DCOLOR_ARGB(255, 0, 255, 255)));
}

TEST_F(GlImageTest, cameraSpaceNormalShouldGenerateTextureCoordinates)
{
    // Normals (0.75, 0.25, -1) pick texel column 1, row 0 of the quadrants: green.
    m_device->SetTexture(0, Quadrants());
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // These vertices carry no texture coordinates at all, so green can come just from the
    // coordinates made out of the normal.
    m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    const D3DMATRIX identity = IdentityMatrix();
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    ASSERT_EQ(DrawList(std::vector<LitVertex>{{-1, 1, 0.5f, 0.75f, 0.25f, -1}, {1, 1, 0.5f, 0.75f, 0.25f, -1},
                                              {-1, -1, 0.5f, 0.75f, 0.25f, -1}, {1, -1, 0.5f, 0.75f, 0.25f, -1}},
                       D3DFVF_XYZ | D3DFVF_NORMAL, D3DPT_TRIANGLESTRIP),
              D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 30, 30), kGreen));
}

TEST_F(GlImageTest, linearFogShouldBlendTowardsTheFogColour)
{
    const D3DMATRIX identity = IdentityMatrix();
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    m_device->SetRenderState(D3DRS_FOGCOLOR, kBlue);
    // Linear fog keeps (end - depth) / (end - start) of the vertex colour. With these bounds and
    // depth 0.5 that is (1 - 0.5) / 1, so red and the blue fog colour come out at about 128 each.
    m_device->SetRenderState(D3DRS_FOGSTART, FloatBitsGl(0.0f));
    m_device->SetRenderState(D3DRS_FOGEND, FloatBitsGl(1.0f));
    struct FogVertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    // At depth 0.5 the fog factor is one half.
    ASSERT_EQ(DrawList(std::vector<FogVertex>{{-1, 1, 0.5f, kRed}, {1, 1, 0.5f, kRed}, {-1, -1, 0.5f, kRed},
                                              {1, -1, 0.5f, kRed}},
                       D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPT_TRIANGLESTRIP),
              D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 30, 30), D3DCOLOR_ARGB(255, 128, 0, 128), 4));
}

TEST_F(GlImageTest, occlusionQueryShouldCountTheDrawnPixels)
{
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    DWORD pixels = 0;
    EXPECT_EQ(query->GetData(&pixels, sizeof pixels, D3DGETDATA_FLUSH), S_FALSE); // not issued yet
    query->Issue(D3DISSUE_BEGIN);
    // 10 pixels across by 7 down make the 70 that the query must report.
    ASSERT_EQ(Rect(10, 10, 20, 17, kWhite), D3D_OK);
    query->Issue(D3DISSUE_END);
    HRESULT hr;
    // The GPU answers later than the CPU asks, so S_FALSE means "not yet". The flush flag sends
    // the waiting commands off; without it the loop could wait for work that was never handed
    // over.
    while ((hr = query->GetData(&pixels, sizeof pixels, D3DGETDATA_FLUSH)) == S_FALSE) {
    }
    EXPECT_EQ(hr, D3D_OK);
    EXPECT_EQ(pixels, 70u);
    query->Release();
}

TEST_F(GlImageTest, timestampQueriesShouldAnswerInNanosecondsAndNeverDisjoint)
{
    IDirect3DQuery9 *frequency = nullptr, *disjoint = nullptr, *stamp = nullptr;
    ASSERT_EQ(m_device->CreateQuery(D3DQUERYTYPE_TIMESTAMPFREQ, &frequency), D3D_OK);
    ASSERT_EQ(m_device->CreateQuery(D3DQUERYTYPE_TIMESTAMPDISJOINT, &disjoint), D3D_OK);
    ASSERT_EQ(m_device->CreateQuery(D3DQUERYTYPE_TIMESTAMP, &stamp), D3D_OK);
    disjoint->Issue(D3DISSUE_BEGIN);
    stamp->Issue(D3DISSUE_END);
    disjoint->Issue(D3DISSUE_END);
    frequency->Issue(D3DISSUE_END);
    std::uint64_t hz = 0, time = 0;
    // Starts as TRUE so that the FALSE checked below must have been written by GetData. The zeros
    // in hz and time serve the same end.
    BOOL isDisjoint = TRUE;
    // Frequency and disjoint are expected at the first call, without a flush. The time stamp
    // depends on the GPU and is polled.
    EXPECT_EQ(frequency->GetData(&hz, sizeof hz, 0), D3D_OK);
    EXPECT_EQ(hz, 1'000'000'000u);
    EXPECT_EQ(disjoint->GetData(&isDisjoint, sizeof isDisjoint, 0), D3D_OK);
    EXPECT_EQ(isDisjoint, FALSE);
    while (stamp->GetData(&time, sizeof time, D3DGETDATA_FLUSH) == S_FALSE) {
    }
    EXPECT_GT(time, 0u);
    // A time stamp is eight bytes long, so a buffer of four has to be refused.
    EXPECT_EQ(stamp->GetData(&time, 4, 0), D3DERR_INVALIDCALL);
    frequency->Release();
    disjoint->Release();
    stamp->Release();
}

TEST_F(GlImageTest, multisampleTypesShouldBeTheDriversPowerOfTwoCounts)
{
    DWORD levels = 0;
    // OpenGL 3.3 drivers have at least four samples.
    for (D3DMULTISAMPLE_TYPE type : {D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES, D3DMULTISAMPLE_NONMASKABLE}) {
        // Cleared for each type, so that an answer left from the type before cannot pass the
        // check.
        levels = 0;
        EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, type, &levels), D3D_OK)
            << type;
        EXPECT_GE(levels, 1u) << type;
    }
    EXPECT_EQ(m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE,
                                                static_cast<D3DMULTISAMPLE_TYPE>(3), &levels),
              D3DERR_NOTAVAILABLE);
    IDirect3DSurface9* depth = nullptr;
    // What the caps check calls unavailable must fail at creation too, there with the invalid-call
    // code.
    EXPECT_EQ(m_device->CreateDepthStencilSurface(kSize, kSize, D3DFMT_D24S8, static_cast<D3DMULTISAMPLE_TYPE>(3), 0,
                                                  FALSE, &depth, nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(GlImageTest, multisampledBackBufferShouldResolveInStretchRectAndPresent)
{
    D3DPRESENT_PARAMETERS params = TestParams();
    params.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    // Direct3D allows a multisampled swap chain with the discard swap effect alone.
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    // Reset put the states back to their defaults, so the fixture's choices have to be made again.
    // With culling or lighting on, the half could vanish or turn black.
    Lighting(false);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The upper-left half: its long edge crosses pixels, which only multisampling shades partly.
    auto drawHalf = [&] {
        // Clears first, so that the picture from an earlier setting cannot shine through along the
        // edge.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        return DrawList(
            std::vector<ColourVertex>{{0, 0, 0.5f, 1, kWhite}, {64, 0, 0.5f, 1, kWhite}, {0, 64, 0.5f, 1, kWhite}},
            kColourFvf, D3DPT_TRIANGLELIST);
    };
    ASSERT_EQ(drawHalf(), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(m_device->GetRenderTarget(0, &back), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    EXPECT_EQ(m_device->GetRenderTargetData(back, copy), D3DERR_INVALIDCALL); // multisampled: resolve first
    copy->Release();
    IDirect3DTexture9* resolved = nullptr;
    ASSERT_EQ(m_device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                      &resolved, nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    resolved->GetSurfaceLevel(0, &level);
    ASSERT_EQ(m_device->StretchRect(back, nullptr, level, nullptr, D3DTEXF_NONE), D3D_OK);
    const auto pixels = ReadSurface(level);
    EXPECT_TRUE(Near(At(pixels, 10, 10), kWhite));
    EXPECT_TRUE(Near(At(pixels, 60, 60), kBlack));
    UINT partial = 0, partialX = 0, partialY = 0;
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x) {
            // White on black, so one channel is enough to tell how much of a pixel is covered. The
            // band from 41 to 214 leaves out pixels that are full or empty apart from rounding.
            // The last hit is remembered as the edge pixel for the comparisons below.
            const int red = static_cast<int>((At(pixels, x, y) >> 16) & 0xFF);
            if (red > 40 && red < 215) ++partial, partialX = x, partialY = y;
        }
    EXPECT_GT(partial, 8u);              // along the edge
    EXPECT_EQ(partialX + partialY, 64u); // pixel centres on the edge x + y = 64
    // With multisample antialiasing off the same edge has no partly covered pixel.
    m_device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, FALSE);
    ASSERT_EQ(drawHalf(), D3D_OK);
    ASSERT_EQ(m_device->StretchRect(back, nullptr, level, nullptr, D3DTEXF_NONE), D3D_OK);
    const auto aliased = ReadSurface(level);
    const int edgeRed = static_cast<int>((At(aliased, partialX, partialY) >> 16) & 0xFF);
    // The edge runs through this pixel's sample point, so it may fall on either side; what counts
    // is that it is now full or empty and not in between.
    EXPECT_TRUE(edgeRed < 8 || edgeRed > 247) << edgeRed;
    // Pixels the CPU writes reach every sample: a fill, then a draw over part of it.
    const RECT fill{0, 32, 64, 64};
    // Covers the lower half; the green rectangle then goes over its bottom-left corner. The three
    // probes below ask for the fill, for the draw on top of it, and for the white at (8, 8), which
    // the fill must have left alone.
    ASSERT_EQ(m_device->ColorFill(back, &fill, kBlue), D3D_OK);
    ASSERT_EQ(Rect(0, 48, 16, 64, kGreen), D3D_OK);
    ASSERT_EQ(m_device->StretchRect(back, nullptr, level, nullptr, D3DTEXF_NONE), D3D_OK);
    const auto filled = ReadSurface(level);
    EXPECT_TRUE(Near(At(filled, 40, 40), kBlue));
    EXPECT_TRUE(Near(At(filled, 8, 56), kGreen));
    EXPECT_TRUE(Near(At(filled, 8, 8), kWhite));
    m_device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    // Drawn again with antialiasing on, so that the presented picture can be compared with
    // `pixels`, the first resolve.
    ASSERT_EQ(drawHalf(), D3D_OK);
    level->Release();
    resolved->Release();
    back->Release();

    UINT width = 0;
    const auto front = PresentAndReadFront(width);
    EXPECT_TRUE(Near(front[10 * width + 10], kWhite));
    EXPECT_TRUE(Near(front[60 * width + 60], kBlack));
    // Presenting must resolve the samples just as StretchRect did, so the partly covered pixel has
    // to come out with the same shade.
    EXPECT_TRUE(Near(front[partialY * width + partialX], At(pixels, partialX, partialY)));
}

TEST_F(GlImageTest, presentShouldKeepAFrontCopyThroughTheGammaRamp)
{
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 100, 50, 200), 1.0f, 0);
    ASSERT_EQ(Rect(0, 0, 8, 8, kWhite), D3D_OK);
    UINT width = 0;
    auto front = PresentAndReadFront(width);
    EXPECT_TRUE(Near(front[2 * width + 2], kWhite));
    EXPECT_TRUE(Near(front[30 * width + 30], D3DCOLOR_ARGB(255, 100, 50, 200)));

    // A ramp that halves red changes the presented value.
    D3DGAMMARAMP ramp;
    for (int i = 0; i < 256; ++i) {
        // Ramp entries have 16 bits and i × 257 spreads 0..255 over 0..65535. Halved, entry 100 is
        // 12850, whose top 8 bits are 50, and entry 255 is 32767, just short of 128.
        ramp.red[i] = static_cast<WORD>(i * 257 / 2);
        ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i * 257);
    }
    m_device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
    // Nothing is drawn between the two presents, so this relies on the back buffer keeping its
    // contents through the first one.
    front = PresentAndReadFront(width);
    EXPECT_TRUE(Near(front[30 * width + 30], D3DCOLOR_ARGB(255, 50, 50, 200)));
    EXPECT_TRUE(Near(front[2 * width + 2], D3DCOLOR_ARGB(255, 128, 255, 255)));
}

// A ramp that gives every value back (the default, or one whose entries' top 8 bits are their
// own index) presents the back buffer's pixels exactly, opaque whatever alpha the back buffer
// holds; a ramp that changes one value of one channel goes through the gamma pass again, which
// shows each entry's top 8 bits as the display does.
TEST_F(GlImageTest, presentThroughARampThatChangesNothingShouldKeepTheExactPixelsOpaque)
{
    // Alpha 0 here and 7 in the small rectangle: if the back buffer's alpha were copied along, the
    // exact comparisons with alpha 255 would fail.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0, 100, 50, 200), 1.0f, 0);
    ASSERT_EQ(Rect(0, 0, 8, 8, D3DCOLOR_ARGB(7, 1, 255, 128)), D3D_OK);
    UINT width = 0;
    auto front = PresentAndReadFront(width);
    // Compared exactly and not with Near, because a copy may not change a value by even one level.
    EXPECT_EQ(front[2 * width + 2], D3DCOLOR_ARGB(255, 1, 255, 128));
    EXPECT_EQ(front[30 * width + 30], D3DCOLOR_ARGB(255, 100, 50, 200));
    const platform::d9gl::GlDeviceStats* stats = platform::d9gl::GetGlDeviceStats(m_device);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->gammaPasses, 0u) << "copied, not shaded";

    D3DGAMMARAMP ramp;
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i << 8);
    m_device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
    front = PresentAndReadFront(width);
    EXPECT_EQ(front[2 * width + 2], D3DCOLOR_ARGB(255, 1, 255, 128));
    EXPECT_EQ(front[30 * width + 30], D3DCOLOR_ARGB(255, 100, 50, 200));
    EXPECT_EQ(stats->gammaPasses, 0u);

    // Entry 50 is the green of the cleared area. The low byte is at its maximum on purpose:
    // cutting it off gives 60, while rounding to the nearest level would give 61.
    ramp.green[50] = static_cast<WORD>(60 * 256 + 255);
    m_device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
    front = PresentAndReadFront(width);
    // The two presents before added nothing, so this one is the first and single pass through the
    // gamma shader.
    EXPECT_EQ(stats->gammaPasses, 1u);
    EXPECT_EQ(front[30 * width + 30], D3DCOLOR_ARGB(255, 100, 60, 200));
    EXPECT_EQ(front[2 * width + 2], D3DCOLOR_ARGB(255, 1, 255, 128)) << "the entry 255 << 8 shows 255";
}

TEST_F(GlImageTest, lockedBackBufferPixelsShouldReachTheNextDraw)
{
    // A texture level rewritten through a lock after a first draw is uploaded again.
    IDirect3DTexture9* texture = Quadrants();
    m_device->SetTexture(0, texture);
    // Makes the back end upload the texture once, so the change below meets a copy that already
    // exists on the GPU.
    ASSERT_EQ(TexturedScreen(), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const D3DCOLOR green = kGreen;
    // Four bytes are one texel, the red one at the top left. The texture stays bound, so the
    // second draw must notice the write by itself.
    std::memcpy(locked.pBits, &green, 4);
    texture->UnlockRect(0);
    ASSERT_EQ(TexturedScreen(), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 5, 5), kGreen));
}

// The vertex attributes are specified again only when the layout, a stream's buffer, offset or
// stride changed since the last draw; whatever changed, the draw reads the right vertices.
TEST_F(GlImageTest, vertexAttributesShouldBeSpecifiedOnlyWhenTheirInputsChange)
{
    const auto quad = [](float x0, float x1, D3DCOLOR colour) {
        return std::vector<ColourVertex>{
            {x0, 0, 0.5f, 1, colour}, {x1, 0, 0.5f, 1, colour}, {x0, 64, 0.5f, 1, colour}, {x1, 64, 0.5f, 1, colour}};
    };
    // Vertices 0 to 3 are a red quad on the left half and 4 to 7 a green one on the right. Moving
    // the stream by four vertices therefore moves the picture, and a draw from the wrong offset
    // shows in the wrong half.
    std::vector<ColourVertex> both = quad(0, 32, kRed);
    const std::vector<ColourVertex> right = quad(32, 64, kGreen);
    both.insert(both.end(), right.begin(), right.end());
    IDirect3DVertexBuffer9* buffer = Buffer(both);
    const auto* stats = platform::d9gl::GetGlDeviceStats(m_device);
    ASSERT_NE(stats, nullptr);
    const auto draw = [&] { return m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2); };
    // Each step: what changes before the draw, whether attribute calls follow, the pixel that shows it.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool respecified;
        UINT x;
        D3DCOLOR colour;
    };
    IDirect3DVertexBuffer9* replacement = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    D3DMATRIX moved = IdentityMatrix();
    // A shift that would move transformed vertices by 8 pixels. These are already in screen space,
    // so the picture has to stay where it is and the attributes need no new calls.
    moved.m[3][0] = 0.25f;
    const std::vector<Step> steps = {
        {"first draw", [&] { m_device->SetFVF(kColourFvf), m_device->SetStreamSource(0, buffer, 0, sizeof(ColourVertex)); },
         true, 8, kRed},
        {"same draw again", [] {}, false, 8, kRed},
        {"world matrix changed", [&] { m_device->SetTransform(D3DTS_WORLD, &moved); }, false, 8, kRed},
        {"stream offset", [&] { m_device->SetStreamSource(0, buffer, 4 * sizeof(ColourVertex), sizeof(ColourVertex)); },
         true, 40, kGreen},
        {"same offset again", [&] { m_device->SetStreamSource(0, buffer, 4 * sizeof(ColourVertex), sizeof(ColourVertex)); },
         false, 40, kGreen},
        {"contents rewritten under the same bindings",
         [&] {
             // Nothing the attributes are made from moved, yet the buffer's new bytes must reach the draw.
             const std::vector<ColourVertex> blue = quad(32, 64, kBlue);
             void* data = nullptr;
             // Locks the second half of the buffer: the stream offset still points at vertex 4, so
             // these are the vertices that the draw reads.
             ASSERT_EQ(buffer->Lock(4 * sizeof(ColourVertex), 4 * sizeof(ColourVertex), &data, 0), D3D_OK);
             std::memcpy(data, blue.data(), 4 * sizeof(ColourVertex));
             buffer->Unlock();
         },
         false, 40, kBlue},
        {"equal declaration for the FVF",
         [&] {
             const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                                   {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                                   D3DDECL_END()};
             ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
             m_device->SetVertexDeclaration(declaration);
             // Goes back to offset 0, which by itself calls for new attribute calls and brings the
             // left red quad back.
             m_device->SetStreamSource(0, buffer, 0, sizeof(ColourVertex));
         },
         true, 8, kRed},
        {"declaration with an unread element in an unbound stream",
         [&] {
             // Nothing reads stream 1, so it needs no buffer (this once dereferenced a null buffer).
             const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                                   {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                                   {1, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
                                                   D3DDECL_END()};
             IDirect3DVertexDeclaration9* unread = nullptr;
             ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &unread), D3D_OK);
             m_device->SetVertexDeclaration(unread);
             unread->Release(); // the device keeps it
             // The device has moved on to another declaration, so the test can give up its own
             // reference from the step before.
             declaration->Release();
         },
         true, 8, kRed},
        {"buffer released and another made in its place",
         [&] {
             // The new buffer gets the released one's OpenGL name back: only its identity
             // tells the cache that the bound attributes point at a deleted buffer.
             m_device->SetFVF(kColourFvf);
             // Unbinding comes first so that the device lets go of the buffer; the Release then
             // gives up the last reference the test knows of, and the buffer can go before its
             // replacement is made.
             m_device->SetStreamSource(0, nullptr, 0, 0);
             buffer->Release();
             // The fixture releases what is in m_buffers at the end, so a buffer released here has
             // to leave the list or it would be released twice.
             m_buffers.erase(std::find(m_buffers.begin(), m_buffers.end(), buffer));
             std::vector<ColourVertex> blue = quad(0, 32, kBlue);
             blue.insert(blue.end(), right.begin(), right.end());
             replacement = Buffer(blue);
             m_device->SetStreamSource(0, replacement, 0, sizeof(ColourVertex));
         },
         true, 8, kBlue},
        {"device reset, same setup again",
         [&] {
             // The states fall back to their defaults and are set again to the same values.
             // Layout, buffer, offset and stride come out as they were, so no attribute calls are
             // expected.
             D3DPRESENT_PARAMETERS params = TestParams();
             ASSERT_EQ(m_device->Reset(&params), D3D_OK);
             Lighting(false);
             m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
             m_device->SetFVF(kColourFvf);
             m_device->SetStreamSource(0, replacement, 0, sizeof(ColourVertex));
         },
         false, 8, kBlue},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        if (HasFatalFailure()) return;
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        // Taken after the change and the clear, so that the difference is the work of the draw
        // alone.
        const std::uint64_t calls = stats->attributeCalls, binds = stats->bufferBinds;
        ASSERT_EQ(draw(), D3D_OK);
        EXPECT_EQ(stats->attributeCalls != calls, step.respecified);
        if (!step.respecified) {
            // Kept attributes must not cost a buffer bind either, and that holds for the step that
            // rewrites the buffer's contents as well.
            EXPECT_EQ(stats->bufferBinds, binds);
        }
        const auto pixels = ReadBack();
        EXPECT_TRUE(Near(At(pixels, step.x, 8), step.colour));
        // The quads fill one half of the target each, so the other half must still be black;
        // vertices read from a wrong offset would show up there.
        EXPECT_TRUE(Near(At(pixels, step.x < 32 ? 40 : 8, 8), kBlack));
    }
}

// The fixed-function program of a draw is kept while the states it is made from stand still;
// each change to one of them must still reach the picture, and a change back must too.
TEST_F(GlImageTest, fixedFunctionProgramShouldFollowEveryStateItIsMadeFrom)
{
    IDirect3DVertexBuffer9* buffer = Buffer(std::vector<ColourVertex>{
        {0, 0, 0.5f, 1, kRed}, {64, 0, 0.5f, 1, kRed}, {0, 64, 0.5f, 1, kRed}, {64, 64, 0.5f, 1, kRed}});
    IDirect3DTexture9* white = Texture(1, 1, D3DFMT_A8R8G8B8, [](std::uint8_t* bits, INT) {
        const D3DCOLOR texel = kWhite;
        std::memcpy(bits, &texel, 4);
    });
    m_device->SetFVF(kColourFvf);
    m_device->SetStreamSource(0, buffer, 0, sizeof(ColourVertex));
    // Makes a step's change out of one stage state. Where a step needs several calls, the returned
    // function is called on the spot, hence the trailing ().
    const auto stage = [&](D3DTEXTURESTAGESTATETYPE type, DWORD value) {
        return [this, type, value] { m_device->SetTextureStageState(0, type, value); };
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        D3DCOLOR colour;
    };
    const std::vector<Step> steps = {
        {"first draw", [] {}, kRed},
        {"same draw again", [] {}, kRed},
        {"stage argument to the texture factor",
         [&] {
             // The constant is passed to the program as a value. The step after this one changes
             // it alone, so a kept program must still be given the new colour.
             m_device->SetRenderState(D3DRS_TEXTUREFACTOR, kGreen);
             stage(D3DTSS_COLOROP, D3DTOP_SELECTARG1)();
             stage(D3DTSS_COLORARG1, D3DTA_TFACTOR)();
         },
         kGreen},
        {"texture factor alone", [&] { m_device->SetRenderState(D3DRS_TEXTUREFACTOR, kBlue); }, kBlue},
        {"stage argument back to the vertex colour", stage(D3DTSS_COLORARG1, D3DTA_DIFFUSE), kRed},
        {"stage operation disabled", stage(D3DTSS_COLOROP, D3DTOP_DISABLE), kRed},
        {"texture selected, none bound",
         [&] {
             // With no texture bound, selecting the texture falls back to the second argument,
             // here the vertex colour; binding one in the next step makes the same states show
             // white.
             stage(D3DTSS_COLOROP, D3DTOP_SELECTARG1)();
             stage(D3DTSS_COLORARG1, D3DTA_TEXTURE)();
         },
         kRed},
        {"a white texture bound", [&] { m_device->SetTexture(0, white); }, kWhite},
        {"the texture taken away", [&] { m_device->SetTexture(0, nullptr); }, kRed},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // A draw that failed to follow a change must not be covered up by the picture of the step
        // before.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        const auto pixels = ReadBack();
        EXPECT_TRUE(Near(At(pixels, 16, 16), step.colour));
    }
}

} // namespace

namespace {

// Ranges from outside data are refused before OpenGL reads anything.
TEST_F(GlImageTest, drawsOutsideTheirBuffersShouldBeRefused)
{
    IDirect3DVertexBuffer9* buffer = Buffer(std::vector<ColourVertex>{
        {0, 0, 0.5f, 1, kRed}, {64, 0, 0.5f, 1, kRed}, {0, 64, 0.5f, 1, kRed}, {64, 64, 0.5f, 1, kRed}});
    m_device->SetFVF(kColourFvf);
    m_device->SetStreamSource(0, buffer, 0, sizeof(ColourVertex));
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1), D3DERR_INVALIDCALL); // vertices 2..4 of 4
    // A strip of three triangles needs five vertices and the buffer holds four.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 3), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0xFFFFFFF0u, 1), D3DERR_INVALIDCALL); // no wrap-around
    // The buffer has 80 bytes and a vertex takes 20. From byte 16 on there are 64 bytes left, room
    // for three whole vertices, while the strip needs four.
    m_device->SetStreamSource(0, buffer, 16, sizeof(ColourVertex));                          // offset shifts the end
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    m_device->SetStreamSource(0, buffer, 0, sizeof(ColourVertex));

    IDirect3DIndexBuffer9* indices = nullptr;
    // 12 bytes hold six 16-bit indices, two triangles.
    ASSERT_EQ(m_device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    void* data = nullptr;
    indices->Lock(0, 0, &data, 0);
    const std::uint16_t values[6] = {0, 1, 2, 1, 3, 9}; // 9 is beyond the four vertices
    std::memcpy(data, values, sizeof values);
    indices->Unlock();
    m_device->SetIndices(indices);
    // The second triangle contains index 9, outside the declared vertices 0 to 3. The range given
    // in the call is sound, so the index values themselves have to be looked at.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D3DERR_INVALIDCALL); // past the end
    // Base vertex 1 moves the declared range 0..3 to 1..4, and vertex 4 does not exist.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 1), D3DERR_INVALIDCALL); // base + range
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 1, 3, 0, 1), D3DERR_INVALIDCALL); // index 0 < min
    // The valid part draws.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 4, 4), kRed));
    EXPECT_TRUE(Near(At(pixels, 60, 60), kBlack));
    // The refused calls must not count as draws.
    EXPECT_EQ(platform::d9gl::GetGlDeviceStats(m_device)->draws, 1u);
    indices->Release();
}

// A draw's range is checked against the buffers bound when it is made, however many draws
// of the same layout came before: growing, shrinking or shifting the stream changes the answer.
TEST_F(GlImageTest, rangeChecksShouldFollowTheStreamBoundAtEachDraw)
{
    const ColourVertex v{0, 0, 0.5f, 1, kRed};
    IDirect3DVertexBuffer9* three = Buffer(std::vector<ColourVertex>(3, v));
    IDirect3DVertexBuffer9* six = Buffer(std::vector<ColourVertex>(6, v));
    m_device->SetFVF(kColourFvf);
    const UINT stride = sizeof(ColourVertex);
    // Each case draws one triangle, which needs three vertices from `first` on. With the stream
    // one vertex in, first 3 would read buffer vertices 4 to 6 of 0 to 5 and fails, while first 2
    // reads 3 to 5 and fits.
    const struct {
        IDirect3DVertexBuffer9* buffer;
        UINT offset;
        UINT first;
        HRESULT expected;
    } cases[] = {
        {three, 0, 0, D3D_OK}, {three, 0, 1, D3DERR_INVALIDCALL}, {six, 0, 3, D3D_OK},
        {six, stride, 3, D3DERR_INVALIDCALL}, {six, stride, 2, D3D_OK}, {three, 0, 3, D3DERR_INVALIDCALL},
        {three, 0, 0, D3D_OK},
    };
    // The layout stays the same throughout, so an answer remembered by layout alone would give the
    // three-vertex buffer what was worked out for six.
    for (const auto& c : cases) {
        m_device->SetStreamSource(0, c.buffer, c.offset, stride);
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, c.first, 1), c.expected)
            << (c.buffer == three ? "three" : "six") << " vertices, offset " << c.offset << ", first " << c.first;
    }
    // A declaration that reads past the vertex refuses what the FVF's layout drew.
    const D3DVERTEXELEMENT9 wide[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                      {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_COLOR, 0},
                                      D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(wide, &declaration), D3D_OK);
    m_device->SetStreamSource(0, three, 0, stride);
    m_device->SetVertexDeclaration(declaration);
    // The colour is now 16 bytes at offset 16, so an element ends at 32 within a stride of 20. The
    // last of the three vertices starts at 40 and would read up to byte 72 of 60.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    m_device->SetFVF(kColourFvf);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    declaration->Release();
}

// Each draw samples the textures bound when it is made: replaced, removed and bound again
// between draws of the same state.
TEST_F(GlImageTest, drawsShouldSampleTheTextureBoundAtEachDraw)
{
    // Both rows are filled with one colour, so the probe in the middle does not depend on which
    // texel it hits.
    auto solid = [&](D3DCOLOR colour) {
        return Texture(2, 2, D3DFMT_A8R8G8B8, [colour](std::uint8_t* bits, INT pitch) {
            const D3DCOLOR row[2] = {colour, colour};
            std::memcpy(bits, row, 8);
            std::memcpy(bits + pitch, row, 8);
        });
    };
    IDirect3DTexture9* green = solid(kGreen);
    IDirect3DTexture9* blue = solid(kBlue);
    // An empty slot shows the white vertex colour. The last two rows bind the same texture twice,
    // so the picture must also hold when nothing changes.
    const struct {
        IDirect3DTexture9* texture;
        D3DCOLOR expected;
    } cases[] = {{green, kGreen}, {blue, kBlue}, {nullptr, kWhite}, {green, kGreen}, {green, kGreen}};
    for (const auto& c : cases) {
        m_device->SetTexture(0, c.texture);
        ASSERT_EQ(TexturedScreen(), D3D_OK);
        EXPECT_TRUE(Near(At(ReadBack(), 32, 32), c.expected)) << std::hex << c.expected;
    }
}

TEST_F(GlImageTest, texturesBeyondTheReportedCapsShouldFailCreation)
{
    D3DCAPS9 caps;
    ASSERT_EQ(m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_LE(caps.MaxTextureWidth, 8192u);
    IDirect3DTexture9* texture = nullptr;
    // One texel wider than the largest reported width: a program that respects the caps does not
    // get here, and one that does not gets no object.
    EXPECT_EQ(m_device->CreateTexture(caps.MaxTextureWidth + 1, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                      nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(GlImageTest, adapterShouldReportShaderModel3ClampedAndTheDriversName)
{
    D3DCAPS9 caps;
    ASSERT_EQ(m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(3, 0));
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
    EXPECT_EQ(caps.MaxActiveLights, 8u);
    EXPECT_EQ(caps.MaxUserClipPlanes, 4u);
    EXPECT_EQ(caps.NumSimultaneousRTs, 1u);
    D3DADAPTER_IDENTIFIER9 id;
    ASSERT_EQ(m_d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_NE(id.Description[0], '\0');
    EXPECT_EQ(id.VendorId, 0u);
    EXPECT_EQ(id.DeviceId, 0u);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(m_d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    // 512u << 20 is 512 MiB in bytes, the most that may be reported whatever the card has.
    EXPECT_LE(m_device->GetAvailableTextureMem(), 512u << 20);
}

} // namespace

namespace {

// Every generated program compiles and links: each stage operation with the argument
// modifiers, every texture-coordinate generation, fog mode and light type.
TEST_F(GlImageTest, everyGeneratedProgramShouldCompile)
{
    m_device->SetTexture(0, Quadrants());
    m_device->SetTexture(1, Quadrants());
    // Kept so that programs the device compiled earlier are not counted as results of the sweep.
    const std::uint64_t before = platform::d9gl::GetGlDeviceStats(m_device)->programsCompiled;
    // Starts one above D3DTOP_DISABLE, since a disabled stage would add no code to compile.
    for (DWORD op = D3DTOP_SELECTARG1; op <= D3DTOP_LERP; ++op) {
        m_device->SetTextureStageState(1, D3DTSS_COLOROP, op);
        m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, op);
        m_device->SetTextureStageState(1, D3DTSS_COLORARG0, D3DTA_SPECULAR | D3DTA_ALPHAREPLICATE);
        m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEMP | D3DTA_COMPLEMENT);
        m_device->SetTextureStageState(1, D3DTSS_ALPHAARG0, D3DTA_CONSTANT);
        // Changes between the two result registers from one operation to the next, so that both
        // kinds of assignment are compiled.
        m_device->SetTextureStageState(1, D3DTSS_RESULTARG, op % 2 ? D3DTA_TEMP : D3DTA_CURRENT);
        EXPECT_EQ(TexturedScreen(), D3D_OK) << "operation " << op;
    }
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Lighting(true);
    const D3DMATRIX identity = IdentityMatrix();
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    D3DLIGHT9 light;
    for (DWORD i = 0; i < 3; ++i) {
        // The type values run from 1 to 3: point, spot and directional, one light of each.
        light.Type = static_cast<D3DLIGHTTYPE>(i + 1);
        m_device->SetLight(i, &light);
        m_device->LightEnable(i, TRUE);
    }
    m_device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // The four low bits enable four planes, the number the caps report.
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0xF);
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2 | D3DTTFF_PROJECTED);
    const std::vector<LitVertex> quad{{-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1},
                                      {1, -1, 0.5f, 0, 0, -1}};
    for (DWORD fog = D3DFOG_EXP; fog <= D3DFOG_LINEAR; ++fog)
        for (DWORD gen = 0; gen <= 4; ++gen) {
            m_device->SetRenderState(D3DRS_FOGVERTEXMODE, fog);
            // Odd values of gen add table fog and range fog and even ones leave them out, so the
            // sweep mixes the fog forms without a further loop.
            m_device->SetRenderState(D3DRS_FOGTABLEMODE, gen % 2 ? fog : D3DFOG_NONE);
            m_device->SetRenderState(D3DRS_RANGEFOGENABLE, gen % 2);
            // The upper 16 bits of this state choose how coordinates are made: 0 takes them from
            // the vertex, 1 to 4 are the normal, the position, the reflection vector and the
            // sphere map. The low bits stay 0, coordinate set 0.
            m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, gen << 16);
            EXPECT_EQ(DrawList(quad, D3DFVF_XYZ | D3DFVF_NORMAL, D3DPT_TRIANGLESTRIP), D3D_OK) << fog << " " << gen;
        }
    m_device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    m_device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    EXPECT_EQ(DrawList(quad, D3DFVF_XYZ | D3DFVF_NORMAL, D3DPT_POINTLIST), D3D_OK);
    // The loops make 25 draws for the operations and 15 for fog and coordinates, and one draws
    // points. More than 30 new programs leaves room for combinations that come to the same code.
    EXPECT_GT(platform::d9gl::GetGlDeviceStats(m_device)->programsCompiled, before + 30);
}

TEST_F(GlImageTest, pointSpritesShouldCoverTheirSizeWithTheWholeTexture)
{
    m_device->SetTexture(0, Quadrants());
    // The vertex carries no texture coordinates; with sprites on they run from 0 to 1 across the
    // square, so the whole texture fits into 16 by 16 pixels.
    m_device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    m_device->SetRenderState(D3DRS_POINTSIZE, FloatBitsGl(16.0f));
    ASSERT_EQ(DrawList(std::vector<ColourVertex>{{32, 32, 0.5f, 1, kWhite}}, kColourFvf, D3DPT_POINTLIST), D3D_OK);
    const auto pixels = ReadBack();
    // The sprite spans 24..40; its top-left quarter shows the texture's top-left texel.
    EXPECT_TRUE(Near(At(pixels, 27, 27), kRed));
    EXPECT_TRUE(Near(At(pixels, 37, 37), kWhite));
    EXPECT_TRUE(Near(At(pixels, 20, 20), kBlack));
}

} // namespace

namespace {

// Shader draws: byte code written as assembly, translated and linked by the back end.
class GlShaderTest : public GlImageTest {
protected:
    void TearDown() override
    {
        // Holds the shaders and declarations under their common base, so one loop can release
        // them, and does so before the base fixture takes the device down.
        for (IUnknown9* o : m_objects)
            o->Release();
        GlImageTest::TearDown();
    }

    // Makes the shaders, hands them to the fixture and binds them. A stage with empty text is
    // bound to null, which also removes a shader set earlier. A failed ASSERT leaves just this
    // helper, so the test goes on and fails at its draw checks.
    void UseShaders(const std::string& vertex, const std::string& pixel)
    {
        // An empty text leaves that stage to the fixed-function pipeline.
        IDirect3DVertexShader9* vs = nullptr;
        IDirect3DPixelShader9* ps = nullptr;
        if (!vertex.empty()) {
            ASSERT_EQ(m_device->CreateVertexShader(testsupport::Asm(vertex).data(), &vs), D3D_OK);
            m_objects.push_back(vs);
        }
        if (!pixel.empty()) {
            ASSERT_EQ(m_device->CreatePixelShader(testsupport::Asm(pixel).data(), &ps), D3D_OK);
            m_objects.push_back(ps);
        }
        m_device->SetVertexShader(vs);
        m_device->SetPixelShader(ps);
    }

    // A declaration whose stream holds the texture coordinates before the position, so that
    // binding by semantic, not by order, is what puts each in its place.
    struct ClipVertex {
        float u, v;
        float x, y, z;
    };
    void UseClipVertexDeclaration()
    {
        // Texture coordinates take bytes 0 to 7 and the position bytes 8 to 19, the layout of
        // ClipVertex.
        const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                              {0, 8, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                              D3DDECL_END()};
        IDirect3DVertexDeclaration9* declaration = nullptr;
        ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
        m_objects.push_back(declaration);
        m_device->SetVertexDeclaration(declaration);
    }

    // The pixel rectangle [x0, x1) × [y0, y1) at depth z in clip space, texture coordinates 0..1.
    HRESULT ClipRect(float x0, float y0, float x1, float y1, float z = 0.5f)
    {
        // Half the target's size. Column 32 maps to 32 / 32 - 1 = 0, the middle; rows are turned
        // over, since clip space points up, so row 0 becomes 1 and row 64 becomes -1.
        const float h = static_cast<float>(kSize) / 2;
        auto cx = [h](float x) { return x / h - 1.0f; };
        auto cy = [h](float y) { return 1.0f - y / h; };
        IDirect3DVertexBuffer9* buffer = Buffer(std::vector<ClipVertex>{{0, 0, cx(x0), cy(y0), z},
                                                                        {1, 0, cx(x1), cy(y0), z},
                                                                        {0, 1, cx(x0), cy(y1), z},
                                                                        {1, 1, cx(x1), cy(y1), z}});
        // Needs UseClipVertexDeclaration beforehand, as just the stream is bound here. The buffer
        // is made anew at each call and released by the fixture.
        m_device->SetStreamSource(0, buffer, 0, sizeof(ClipVertex));
        return m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }

    void PixelConstant(UINT reg, float r, float g, float b, float a)
    {
        const float value[4] = {r, g, b, a};
        m_device->SetPixelShaderConstantF(reg, value, 1);
    }

    // Counts from the creation of the device. Each test gets a device of its own, so the tests
    // compare with plain numbers.
    std::uint64_t Linked() const { return platform::d9gl::GetGlDeviceStats(m_device)->shaderProgramsLinked; }

    std::vector<IUnknown9*> m_objects;
};

// What the tint (1, 0.5, 1) makes of green and of white: the green channel drops to 128 and the
// others keep their values.
constexpr D3DCOLOR kHalfGreen = D3DCOLOR_ARGB(255, 0, 128, 0);
constexpr D3DCOLOR kMagentaHalfGreen = D3DCOLOR_ARGB(255, 255, 128, 255);

// The 2×2 quadrant texture times the constant (1, 0.5, 1, 1), point sampled.
void ExpectTintedQuadrants(const std::vector<D3DCOLOR>& pixels)
{
    // One probe in the middle of each quadrant, indexed as row × 64 + column. Red and blue have no
    // green to halve, so they come through the tint unchanged.
    EXPECT_TRUE(Near(pixels[16 * 64 + 16], kRed));
    EXPECT_TRUE(Near(pixels[16 * 64 + 48], kHalfGreen));
    EXPECT_TRUE(Near(pixels[48 * 64 + 16], kBlue));
    EXPECT_TRUE(Near(pixels[48 * 64 + 48], kMagentaHalfGreen));
}

TEST_F(GlShaderTest, shaderModel2PairShouldDrawATexturedConstantColouredQuad)
{
    UseClipVertexDeclaration();
    UseShaders("vs_2_0\ndcl_texcoord v0\ndcl_position v1\nmov oPos, v1\nmov oT0, v0\n",
               "ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmul r0, r0, c0\nmov oC0, r0\n");
    m_device->SetTexture(0, Quadrants());
    // The tint is a shader constant here; the tests below send the same tint by other routes and
    // expect the same four colours.
    PixelConstant(0, 1.0f, 0.5f, 1.0f, 1.0f);
    ASSERT_EQ(ClipRect(0, 0, 64, 64), D3D_OK);
    ExpectTintedQuadrants(ReadBack());
    // Both stages together make one linked program.
    EXPECT_EQ(Linked(), 1u);
}

TEST_F(GlShaderTest, shaderModel3PairShouldMatchPackedVaryingsBySemantic)
{
    UseClipVertexDeclaration();
    // The colour comes from a vertex constant through a varying the pixel shader declares
    // in another register than the vertex shader's output.
    UseShaders("vs_3_0\ndcl_position v0\ndcl_texcoord v1\ndcl_position o0\ndcl_color o1\ndcl_texcoord o2.xy\n"
               "mov o0, v0\nmov o2.xy, v1\nmov o1, c4\n",
               "ps_3_0\ndcl_texcoord v0.xy\ndcl_color v3\ndcl_2d s0\ntexld r0, v0, s0\nmul oC0, r0, v3\n");
    m_device->SetTexture(0, Quadrants());
    const float tint[4] = {1.0f, 0.5f, 1.0f, 1.0f};
    // Register 4 is the c4 that the vertex shader copies to its colour output, so the tint reaches
    // the pixels through an interpolated value.
    m_device->SetVertexShaderConstantF(4, tint, 1);
    ASSERT_EQ(ClipRect(0, 0, 64, 64), D3D_OK);
    ExpectTintedQuadrants(ReadBack());
}

TEST_F(GlShaderTest, vertexShaderShouldFeedTheFixedFunctionStages)
{
    UseClipVertexDeclaration();
    UseShaders("vs_2_0\ndcl_texcoord v0\ndcl_position v1\nmov oPos, v1\nmov oT0, v0\nmov oD0, c4\n", "");
    m_device->SetTexture(0, Quadrants());
    // There is no pixel shader: stage 0 multiplies the texture by the diffuse colour, which here
    // is the oD0 written by the vertex shader.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    const float tint[4] = {1.0f, 0.5f, 1.0f, 1.0f};
    m_device->SetVertexShaderConstantF(4, tint, 1);
    ASSERT_EQ(ClipRect(0, 0, 64, 64), D3D_OK);
    ExpectTintedQuadrants(ReadBack());
}

TEST_F(GlShaderTest, pixelShaderShouldReadTheFixedFunctionVertexOutputs)
{
    UseShaders("", "ps_2_0\ndcl v0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmul r0, r0, v0\nmov oC0, r0\n");
    m_device->SetTexture(0, Quadrants());
    // The vertex colour is the tint this time. The fixed-function side has to deliver it as v0 and
    // the coordinates as t0.
    ASSERT_EQ(TexturedScreen(D3DCOLOR_ARGB(255, 255, 128, 255)), D3D_OK);
    ExpectTintedQuadrants(ReadBack());
}

TEST_F(GlShaderTest, translatedProgramsShouldKeepPixelCentresAndDirect3DDepth)
{
    UseClipVertexDeclaration();
    UseShaders("vs_2_0\ndcl_position v0\nmov oPos, v0\n", "ps_2_0\nmov oC0, c0\n");
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // Near: a 2×2 pixel square; far, drawn after it: the whole target.
    PixelConstant(0, 0, 1, 0, 1);
    // The edges lie on sample points, as in the fixed-function test of the top-left rule, so
    // columns 20 and 21 of rows 30 and 31 must be covered.
    ASSERT_EQ(ClipRect(20, 30, 22, 32, 0.25f), D3D_OK);
    PixelConstant(0, 1, 0, 0, 1);
    // Covers everything at 0.75, behind the square at 0.25. The green pixels survive only if the
    // depths keep their order on the way through the translated program.
    ASSERT_EQ(ClipRect(0, 0, 64, 64, 0.75f), D3D_OK);
    const auto pixels = ReadBack();
    for (auto [x, y] : {std::pair{20, 30}, {21, 30}, {20, 31}, {21, 31}})
        EXPECT_TRUE(Near(At(pixels, x, y), kGreen)) << x << "," << y;
    for (auto [x, y] : {std::pair{19, 30}, {22, 30}, {20, 29}, {20, 32}, {5, 5}})
        EXPECT_TRUE(Near(At(pixels, x, y), kRed)) << x << "," << y;
}

TEST_F(GlShaderTest, alphaTestAndClipPlanesShouldApplyToShaderDrawsAndLinkOncePerState)
{
    UseClipVertexDeclaration();
    UseShaders("vs_2_0\ndcl_position v0\nmov oPos, v0\n", "ps_2_0\nmov oC0, c0\n");
    // Alpha 0.25 is about 64 of 255: it fails "greater than 128" and passes "greater than 32".
    PixelConstant(0, 0, 1, 0, 0.25f);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    m_device->SetRenderState(D3DRS_ALPHAREF, 128);
    ASSERT_EQ(ClipRect(0, 0, 32, 64), D3D_OK); // alpha 0.25 fails
    ASSERT_EQ(ClipRect(0, 0, 32, 64), D3D_OK);
    EXPECT_EQ(Linked(), 1u);
    // The reference is a value given to the program and not part of its code, so the count of
    // linked programs has to stay at 1.
    m_device->SetRenderState(D3DRS_ALPHAREF, 32);
    ASSERT_EQ(ClipRect(0, 0, 32, 64), D3D_OK); // now it passes, with the same program
    EXPECT_EQ(Linked(), 1u);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // A clip-space plane keeping x >= 0.5 (pixel 48 onwards).
    const float plane[4] = {1.0f, 0.0f, 0.0f, -0.5f};
    m_device->SetClipPlane(0, plane);
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    // The alpha test went off and the plane came on since the last draw, and both changes meet in
    // a single new variant, which makes the count 2.
    PixelConstant(0, 0, 0, 1, 1);
    ASSERT_EQ(ClipRect(32, 0, 64, 64), D3D_OK);
    EXPECT_EQ(Linked(), 2u); // the clip-plane variant of the pair
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 10, 10), kGreen));
    EXPECT_TRUE(Near(At(pixels, 40, 10), kBlack));
    EXPECT_TRUE(Near(At(pixels, 56, 10), kBlue));
}

TEST_F(GlShaderTest, codeTheTranslatorCannotExpressShouldFailCreation)
{
    const std::vector<DWORD> depth = testsupport::Asm("ps_1_3\ntex t0\ntexm3x2pad t1, t0\ntexm3x2depth t2, t0\n");
    IDirect3DPixelShader9* ps = nullptr;
    // The refusal has to come when the shader is created, before any draw could use it, and it
    // must leave the pointer null.
    EXPECT_EQ(m_device->CreatePixelShader(depth.data(), &ps), D3DERR_INVALIDCALL);
    EXPECT_EQ(ps, nullptr);
}

TEST_F(GlShaderTest, elementsBeyondTheirBufferShouldBeRefusedForTheShadersInputs)
{
    UseClipVertexDeclaration();
    UseShaders("vs_2_0\ndcl_position v0\nmov oPos, v0\n", "ps_2_0\nmov oC0, c0\n");
    // Room for exactly three vertices: the triangle from vertex 0 fits, while the one from vertex
    // 1 would need a fourth.
    IDirect3DVertexBuffer9* buffer = Buffer(std::vector<ClipVertex>(3));
    m_device->SetStreamSource(0, buffer, 0, sizeof(ClipVertex));
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);
}

} // namespace

#include "platform/kernel/ModuleRegistry.h"
#include "platform/window/WindowSystem.h"

namespace {

// The game's form: "d3d9.dll" gives a runtime whose devices draw on their window.
TEST(GlWindowRuntimeTest, devicesShouldDrawOnTheirWindowThroughTheRegisteredModule)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        // Where OpenGL is required a missing display is a failure; elsewhere the test is skipped.
        // Both macros return from the test.
        if (GlRequired()) FAIL() << "no DISPLAY";
        GTEST_SKIP() << "no DISPLAY";
    }
    // The display is shared with every other test program of the run, scenarios' clients among
    // them: a start refused while the server is busy is tried again before it counts.
    std::string started;
    std::unique_ptr<platform::WindowSystem> windows;
    for (int attempt = 0; attempt < 5 && windows == nullptr; ++attempt) {
        // The pause comes before a retry and not before the first attempt, so five attempts wait
        // at most 0.8 seconds in all. `started` keeps the message for the assertion below.
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        windows = platform::CreateSdlWindowSystem(&started);
    }
    ASSERT_NE(windows, nullptr) << started;
    // Registers a plain pointer while `windows` keeps the ownership, so the registration is taken
    // back at the end of the test, before the object is destroyed.
    platform::SetWindowSystem(windows.get());
    platform::WindowCreateParams window;
    window.width = 96;
    window.height = 80;
    window.visible = false;
    const platform::WindowId id = windows->CreateWindow(window);
    ASSERT_NE(id, 0u);

    // Empties the registry so that the registration below is the first one and can succeed.
    platform::ResetModuleRegistry();
    std::string error;
    ASSERT_TRUE(platform::d9gl::RegisterGlD3D9ModuleForWindows({}, &error)) << error;
    EXPECT_FALSE(platform::d9gl::RegisterGlD3D9ModuleForWindows({})); // the first registration stays
    // From here on the test goes the way a program does: it loads the module by name, looks up the
    // entry point and calls it, without touching the back end's own types.
    HMODULE module = platform::LoadLibrary("d3d9.dll");
    ASSERT_NE(module, nullptr);
    auto create = platform::ProcAs<Direct3DCreate9Function>(platform::GetProcAddress(module, "Direct3DCreate9"));
    ASSERT_NE(create, nullptr);
    IDirect3D9* d3d = create(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);

    D3DPRESENT_PARAMETERS params;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.Windowed = TRUE;
    params.hDeviceWindow = 0; // the focus window then
    IDirect3DDevice9* device = nullptr;
    // Neither a device window nor a focus window is given, so there is nothing to draw on and
    // creation must fail.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3DERR_NOTAVAILABLE); // window 0 has no context
    params.BackBufferWidth = 96;
    params.BackBufferHeight = 80;
    // The focus window takes the place of the device window, which is still 0 in the parameters.
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, id, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 40, 80, 120), 1.0f, 0), D3D_OK);
    IDirect3DSwapChain9* chain = nullptr;
    device->GetSwapChain(0, &chain);
    EXPECT_EQ(chain->Present(nullptr, nullptr, 0, nullptr, 0), D3D_OK);
    D3DDISPLAYMODE desktop;
    d3d->GetAdapterDisplayMode(0, &desktop);
    IDirect3DSurface9* front = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(desktop.Width, desktop.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                  &front, nullptr),
              D3D_OK);
    ASSERT_EQ(device->GetFrontBufferData(0, front), D3D_OK);
    D3DLOCKED_RECT locked;
    front->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    D3DCOLOR first;
    // The first pixel of the front copy is the top left of what was presented, so it has to show
    // the clear colour.
    std::memcpy(&first, locked.pBits, 4);
    EXPECT_TRUE(qorin_test::Near(first, D3DCOLOR_ARGB(255, 40, 80, 120)));
    front->UnlockRect();
    front->Release();
    chain->Release();
    // Taken down from the inside out: the device before the object that made it, both before the
    // module they came from, and the window after the device that drew on it. The window system is
    // unregistered last, because destroying the window still needs it.
    device->Release();
    d3d->Release();
    platform::FreeLibrary(module);
    platform::ResetModuleRegistry();
    windows->DestroyWindow(id);
    platform::SetWindowSystem(nullptr);
}

} // namespace
