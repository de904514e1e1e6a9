/*
 * Checks the surface and texture helpers by running them against a device made on the null
 * runtime. The fixture builds a fresh device for a test and hands out system-memory surfaces.
 * Tests paint a source through a CPU view, call a D3DX function, then read single pixels back
 * through another view and compare raw bits. Textures are handled apart from the surfaces: they
 * are locked level by level and released by the test that made them. The last test goes through a
 * real file in the temporary directory and checks its bytes by offset.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "platform/d9/NullRuntime.h"
#include "platform/d9x/D3DX9.h"
#include "platform/d9x/Dxt.h"

namespace {

using namespace platform::d9x;

// Owns the Direct3D objects of one test. Surfaces made through Surface belong to the fixture, so
// test bodies must not release them; textures are not tracked and must be released before the body
// ends.
class D3DXSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runtime's state outlives a fixture, so it is reset on both sides of a test: here
        // against leftovers, in TearDown for whatever runs next.
        ResetNullRuntime();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = 16;
        pp.BackBufferHeight = 16;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        // A fatal failure here skips the test body, but GoogleTest still runs TearDown, which is
        // why that method checks the device and d3d for null.
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 1, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
    }
    void TearDown() override
    {
        // Children go first: surfaces, then the device that made them, then the Direct3D object.
        // The runtime is reset after the last release, when nothing created from it is still held.
        for (IDirect3DSurface9* s : surfaces)
            s->Release();
        if (device) device->Release();
        if (d3d) d3d->Release();
        ResetNullRuntime();
    }

    // Creates a lockable system-memory surface and records it for TearDown. The returned pointer
    // is borrowed and stays valid until the test ends.
    IDirect3DSurface9* Surface(UINT w, UINT h, D3DFORMAT format)
    {
        IDirect3DSurface9* s = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(w, h, format, D3DPOOL_SYSTEMMEM, &s, nullptr), D3D_OK);
        surfaces.push_back(s);
        return s;
    }

    // The view points into the surface's own memory, so writes through bits change the surface and
    // there is nothing to unlock. It must not be used after the surface is released.
    static CpuSurfaceView View(IDirect3DSurface9* s)
    {
        CpuSurfaceView v;
        EXPECT_TRUE(GetCpuSurfaceView(s, &v));
        return v;
    }

    // Writes one 32-bit colour per pixel, so it suits four-byte formats alone. The callback is a
    // plain function pointer, which means the lambdas passed in cannot capture anything.
    static void Fill32(IDirect3DSurface9* s, D3DCOLOR (*colour)(UINT x, UINT y))
    {
        const CpuSurfaceView v = View(s);
        for (UINT y = 0; y < v.desc.Height; ++y)
            for (UINT x = 0; x < v.desc.Width; ++x) {
                const D3DCOLOR c = colour(x, y);
                // Rows are stepped by pitch in bytes, not by width times 4, because a row may
                // carry padding.
                std::memcpy(v.bits + std::size_t{y} * v.pitch + 4 * x, &c, 4);
            }
    }

    // Reads one pixel as raw bits without converting its format; bytes must be the pixel size of
    // the surface, at most 4. The value starts at zero, so on a little-endian machine a two-byte
    // R5G6B5 pixel lands in the low half and the upper half stays clear.
    static std::uint32_t At(IDirect3DSurface9* s, UINT x, UINT y, UINT bytes)
    {
        const CpuSurfaceView v = View(s);
        std::uint32_t value = 0;
        std::memcpy(&value, v.bits + std::size_t{y} * v.pitch + bytes * x, bytes);
        return value;
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::vector<IDirect3DSurface9*> surfaces;
};

TEST_F(D3DXSurfaceTest, convertsA8R8G8B8ToX8R8G8B8AndR5G6B5)
{
    IDirect3DSurface9* source = Surface(4, 2, D3DFMT_A8R8G8B8);
    // The colours depend on x alone, so the checks may read either row. Three of the four have
    // alpha below 255, which shows whether alpha leaks into the colour channels.
    Fill32(source, [](UINT x, UINT) -> D3DCOLOR {
        return x == 0 ? 0x80FF0000u : x == 1 ? 0x4000FF00u : x == 2 ? 0x000000FFu : 0xFF808080u;
    });
    IDirect3DSurface9* x8 = Surface(4, 2, D3DFMT_X8R8G8B8);
    IDirect3DSurface9* r565 = Surface(4, 2, D3DFMT_R5G6B5);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(x8, nullptr, nullptr, source, nullptr, nullptr, D3DX_FILTER_NONE, 0), D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(r565, nullptr, nullptr, source, nullptr, nullptr, D3DX_DEFAULT, 0), D3D_OK);
    // Alpha 0x80 is dropped and the unused byte is written as 0, not 0xFF: 0x80FF0000 becomes
    // 0x00FF0000. The colour itself is not scaled by alpha.
    EXPECT_EQ(At(x8, 0, 1, 4), 0x00FF0000u);
    EXPECT_EQ(At(x8, 1, 0, 4), 0x0000FF00u);
    EXPECT_EQ(At(r565, 0, 0, 2), 0xF800u);
    EXPECT_EQ(At(r565, 1, 0, 2), 0x07E0u);
    EXPECT_EQ(At(r565, 2, 0, 2), 0x001Fu);
    // Grey 128 becomes 16 of 31 in red and blue and 32 of 63 in green, so the pixel is 16 << 11 |
    // 32 << 5 | 16 = 0x8410.
    EXPECT_EQ(At(r565, 3, 0, 2), 0x8410u);
}

TEST_F(D3DXSurfaceTest, compressesAndDecompressesThroughDxtSurfaces)
{
    IDirect3DSurface9* source = Surface(8, 8, D3DFMT_A8R8G8B8);
    // The colour changes exactly at x = 4 and y = 4, so every 4x4 block holds a single colour.
    // Block compression then has nothing to blend, and the colour checks can be exact.
    Fill32(source, [](UINT x, UINT y) -> D3DCOLOR {
        return (x < 4 ? 0xFF000000u : 0x40000000u) | (y < 4 ? 0xFF0000u : 0x0000FFu);
    });
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        IDirect3DSurface9* packed = Surface(8, 8, format);
        IDirect3DSurface9* back = Surface(8, 8, D3DFMT_A8R8G8B8);
        ASSERT_EQ(D3DXLoadSurfaceFromSurface(packed, nullptr, nullptr, source, nullptr, nullptr, D3DX_FILTER_NONE, 0),
                  D3D_OK);
        ASSERT_EQ(D3DXLoadSurfaceFromSurface(back, nullptr, nullptr, packed, nullptr, nullptr, D3DX_FILTER_NONE, 0),
                  D3D_OK);
        // Both colour checks read the opaque left half. On the right, DXT1 turns alpha 64 into
        // transparent black and the colour would be lost.
        EXPECT_EQ(At(back, 0, 0, 4) & 0xFFFFFF, 0xFF0000u) << format;
        EXPECT_EQ(At(back, 3, 7, 4) & 0xFFFFFF, 0x0000FFu) << format;
        const std::uint32_t alpha = At(back, 7, 0, 4) >> 24;
        if (format == D3DFMT_DXT1)
            EXPECT_EQ(alpha, 0u) << "alpha 64 is below the DXT1 threshold";
        else
            EXPECT_NEAR(static_cast<int>(alpha), 0x40, 9) << format;
    }
    IDirect3DSurface9* packed = Surface(8, 8, D3DFMT_DXT5);
    // The rectangle is 4x4 and lies inside the surface, but it starts at x = 2 and so cuts through
    // two blocks. Size alone is not enough: the edges must fall on block boundaries.
    const RECT misaligned{2, 0, 6, 4};
    EXPECT_EQ(
        D3DXLoadSurfaceFromSurface(packed, nullptr, &misaligned, source, nullptr, &misaligned, D3DX_FILTER_NONE, 0),
        D3DERR_INVALIDCALL);
}

TEST_F(D3DXSurfaceTest, resizesWithPointTriangleAndNoFilter)
{
    IDirect3DSurface9* big = Surface(8, 8, D3DFMT_A8R8G8B8);
    // One-pixel stripes tell the filters apart: averaging gives grey, while picking a single
    // source pixel gives pure black or white.
    Fill32(big, [](UINT x, UINT) -> D3DCOLOR { return x % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
    IDirect3DSurface9* half = Surface(4, 4, D3DFMT_X8R8G8B8);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(half, nullptr, nullptr, big, nullptr, nullptr,
                                         D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, 0),
              D3D_OK);
    EXPECT_NEAR(static_cast<int>(At(half, 1, 1, 4) & 0xFF), 128, 2) << "stripes average to grey";
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(half, nullptr, nullptr, big, nullptr, nullptr, D3DX_FILTER_POINT, 0), D3D_OK);
    // The centre of destination pixel 1 maps to (1 + 0.5) * 2 = 3, and column 3 is odd, hence
    // white.
    EXPECT_EQ(At(half, 1, 1, 4) & 0xFF, 0xFFu) << "nearest of destination pixel 1 is source pixel 3";
    IDirect3DSurface9* wide = Surface(10, 2, D3DFMT_A8R8G8B8);
    IDirect3DSurface9* small = Surface(2, 2, D3DFMT_A8R8G8B8);
    Fill32(small, [](UINT, UINT) -> D3DCOLOR { return 0xFF123456u; });
    // Without a filter nothing is stretched: the 2x2 source lands in the top left corner and the
    // remaining columns are cleared, as the check at x = 5 shows.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(wide, nullptr, nullptr, small, nullptr, nullptr, D3DX_FILTER_NONE, 0), D3D_OK);
    EXPECT_EQ(At(wide, 1, 1, 4), 0xFF123456u);
    EXPECT_EQ(At(wide, 5, 1, 4), 0u) << "outside the source reads as transparent black";
}

TEST_F(D3DXSurfaceTest, colourKeyAndBadArguments)
{
    IDirect3DSurface9* source = Surface(2, 1, D3DFMT_A8R8G8B8);
    Fill32(source, [](UINT x, UINT) -> D3DCOLOR { return x ? 0xFFFF00FFu : 0xFF102030u; });
    IDirect3DSurface9* dest = Surface(2, 1, D3DFMT_A8R8G8B8);
    // The key is a full ARGB value. Pixel 1 equals it and becomes 0 in alpha and colour alike,
    // while pixel 0 passes through unchanged.
    ASSERT_EQ(
        D3DXLoadSurfaceFromSurface(dest, nullptr, nullptr, source, nullptr, nullptr, D3DX_FILTER_NONE, 0xFFFF00FFu),
        D3D_OK);
    EXPECT_EQ(At(dest, 0, 0, 4), 0xFF102030u);
    EXPECT_EQ(At(dest, 1, 0, 4), 0u);
    // The right edge 3 exceeds the width of 2. The call must fail instead of clipping the
    // rectangle.
    const RECT outside{0, 0, 3, 1};
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(dest, nullptr, nullptr, source, nullptr, &outside, D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
    // The surface itself can be created; it is the conversion into this format that is refused.
    IDirect3DSurface9* bump = Surface(2, 1, D3DFMT_V8U8);
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(bump, nullptr, nullptr, source, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(dest, nullptr, nullptr, source, nullptr, nullptr, 9, 0), D3DERR_INVALIDCALL);
}

TEST_F(D3DXSurfaceTest, filterTextureBuildsLevelsWithABox)
{
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the full chain: 4x2, 2x1 and 1x1, so three levels.
    ASSERT_EQ(device->CreateTexture(4, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const D3DCOLOR top[8] = {0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FF00u,
                             0xFF000000u, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u};
    // The array is packed at 16 bytes a row, but the locked level has its own pitch, so the rows
    // are copied one at a time.
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, top + 4 * y, 16);
    texture->UnlockRect(0);
    ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_DEFAULT), D3D_OK);
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    D3DCOLOR level1[2];
    std::memcpy(level1, locked.pBits, 8);
    texture->UnlockRect(1);
    // The left 2x2 box holds two black and two blue pixels: 510 / 4 = 127.5, rounded up to 0x80.
    // The right box mixes two green and two red pixels in the same way.
    EXPECT_EQ(level1[0], 0xFF000080u);
    EXPECT_EQ(level1[1], 0xFF808000u);
    ASSERT_EQ(texture->LockRect(2, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    D3DCOLOR level2;
    std::memcpy(&level2, locked.pBits, 4);
    texture->UnlockRect(2);
    // Averaging 0x000080 and 0x808000 gives 0x40 in every colour channel, and alpha stays 0xFF.
    EXPECT_EQ(level2, 0xFF404040u);
    // Valid source levels are 0 to 2, so 3 is one past the end.
    EXPECT_EQ(D3DXFilterTexture(texture, nullptr, 3, D3DX_DEFAULT), D3DERR_INVALIDCALL);
    texture->Release();
}

TEST_F(D3DXSurfaceTest, savesDdsWithHeaderAndEveryLevel)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 4, 2, 0, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Level 0 is 8x4, two DXT1 blocks of 8 bytes, so this fills it completely. Level 1 is left
    // unfilled, and the test checks its presence through the file size alone.
    std::memset(locked.pBits, 0x5A, 16);
    texture->UnlockRect(0);
    const std::string path = ::testing::TempDir() + "qorin_d3dx_save.dds";
    ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, texture, nullptr), D3D_OK);
    // The refused format uses the same path on purpose: the checks below read that file, so a
    // failed save must leave the earlier DDS intact.
    EXPECT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_PNG, texture, nullptr), D3DERR_INVALIDCALL);
    texture->Release();

    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // Magic, header, 16 bytes for level 0 and 8 for level 1. Level 1 is 4x2 but still takes a
    // whole block. This assertion also keeps the fixed offsets below within the vector.
    ASSERT_EQ(file.size(), 4u + 124u + 16u + 8u);
    // Reads a little-endian word at an offset from the start of the file. The magic takes the
    // first 4 bytes, so a header field sits 4 bytes later than its offset within the header.
    auto word = [&](std::size_t offset) {
        std::uint32_t v;
        std::memcpy(&v, file.data() + offset, 4);
        return v;
    };
    EXPECT_EQ(word(0), 0x20534444u) << "\"DDS \"";
    EXPECT_EQ(word(4), 124u);
    EXPECT_EQ(word(8), 0xA1007u) << "caps, height, width, pixel format, mip count, linear size";
    EXPECT_EQ(word(12), 4u);
    EXPECT_EQ(word(16), 8u);
    EXPECT_EQ(word(20), 16u) << "linear size of the top level";
    EXPECT_EQ(word(28), 2u);
    EXPECT_EQ(word(76), 32u);
    EXPECT_EQ(word(80), 4u) << "four-character code";
    EXPECT_EQ(word(84), static_cast<std::uint32_t>(D3DFMT_DXT1));
    EXPECT_EQ(word(108), 0x401008u) << "texture, mip map, complex";
    // Pixel data starts at 4 + 124 = 128, so 128 and 143 are the first and last bytes of level 0.
    EXPECT_EQ(file[128], 0x5A);
    EXPECT_EQ(file[143], 0x5A);
}

} // namespace
