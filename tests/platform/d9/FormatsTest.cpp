/*
 * Checks the Direct3D 9 format helpers: constant values, size calculations, pixel conversion and
 * depth-stencil fills. The conversion and fill tests are driven by tables, with each row looking
 * up its format's description through FindFormat and handing it to the row functions. Pixels are
 * built and read back byte by byte in little-endian order, so the expected numbers do not depend
 * on alignment.
 */
#include "platform/d9/Formats.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace platform::d9;

TEST(D3D9Formats, fourCharacterCodesAreTheLettersLittleEndian)
{
    // The first letter is the lowest byte: 'D' 0x44, 'X' 0x58, 'T' 0x54, '1' 0x31 read as
    // 0x31545844.
    EXPECT_EQ(D3DFMT_DXT1, 0x31545844u);
    EXPECT_EQ(D3DFMT_DXT5, 0x35545844u);
    EXPECT_EQ(D3DFMT_ATOC, 0x434F5441u);
    EXPECT_EQ(D3DFMT_SSAA, 0x41415353u);
    EXPECT_EQ(D3DERR_DEVICELOST, static_cast<HRESULT>(0x88760868u));
    EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY, static_cast<HRESULT>(0x8876017Cu));
    EXPECT_EQ(D3DERR_WASSTILLDRAWING, static_cast<HRESULT>(0x8876021Cu));
    EXPECT_EQ(D3DERR_INVALIDCALL, static_cast<HRESULT>(0x8876086Cu));
}

TEST(D3D9Formats, sizesAreComputedIn64Bits)
{
    // 65536 * 65536 * 4 is 2^34, which would wrap to 0 in 32 bits.
    EXPECT_EQ(SurfaceBytes(D3DFMT_A8R8G8B8, 65536, 65536), 0x400000000ull);
    EXPECT_EQ(SurfaceBytes(D3DFMT_DXT1, 1, 1), 8u) << "a level smaller than a block still holds one";
    // Sides round up to whole 4x4 blocks: 6 by 5 becomes 2 by 2 blocks of 16 bytes, 64 in all.
    EXPECT_EQ(SurfaceBytes(D3DFMT_DXT3, 6, 5), 64u);
    // A format the helpers don't know has a pitch of 0.
    EXPECT_EQ(RowPitch(static_cast<D3DFORMAT>(34567), 8), 0u);
    // The longer side decides: 256 halves eight times to reach 1, which makes 9 levels with the
    // first.
    EXPECT_EQ(FullMipCount(256, 128), 9u);
    EXPECT_EQ(FullMipCount(1, 1), 1u);
}

struct ConversionCase {
    D3DFORMAT format;
    D3DCOLOR in;
    std::uint32_t packed; // little-endian pixel value
    // Differs from the input wherever the format drops bits or lacks a channel.
    D3DCOLOR out;
};

class PixelConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(PixelConversion, packsAndUnpacksThroughD3DColor)
{
    const ConversionCase c = GetParam();
    const FormatInfo* info = FindFormat(c.format);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(CanConvertPixels(c.format));
    // Zeroed so that formats narrower than 32 bits leave the upper bytes of the packed value at 0.
    std::uint8_t bytes[4] = {};
    PackRow(*info, &c.in, 1, bytes);
    // The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an int.
    const std::uint32_t packed = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    EXPECT_EQ(packed, c.packed);
    D3DCOLOR back = 0;
    UnpackRow(*info, bytes, 1, &back);
    EXPECT_EQ(back, c.out);
}

// In R5G6B5 green 0x80 becomes 0x20 in six bits and widens back to 0x82. A missing alpha reads
// back as 0xFF, and the one-bit alpha turns 0x7F into 0. L8 weights the channels, so pure blue
// gives only 0x1D, while A8 loses the colour and returns black.
INSTANTIATE_TEST_SUITE_P(Formats, PixelConversion,
                         ::testing::Values(ConversionCase{D3DFMT_X8R8G8B8, 0x80123456u, 0x00123456u, 0xFF123456u},
                                           ConversionCase{D3DFMT_R5G6B5, 0xFFFF8000u, 0xFC00u, 0xFFFF8200u},
                                           ConversionCase{D3DFMT_A1R5G5B5, 0x7F0000FFu, 0x001Fu, 0x000000FFu},
                                           ConversionCase{D3DFMT_A4R4G4B4, 0x88FF0011u, 0x8F01u, 0x88FF0011u},
                                           ConversionCase{D3DFMT_R8G8B8, 0x00A1B2C3u, 0xA1B2C3u, 0xFFA1B2C3u},
                                           ConversionCase{D3DFMT_A8B8G8R8, 0x11223344u, 0x11443322u, 0x11223344u},
                                           ConversionCase{D3DFMT_A8, 0x7F123456u, 0x7Fu, 0x7F000000u},
                                           ConversionCase{D3DFMT_L8, 0xFF0000FFu, 0x1Du, 0xFF1D1D1Du},
                                           ConversionCase{D3DFMT_A8L8, 0x40808080u, 0x4080u, 0x40808080u},
                                           ConversionCase{D3DFMT_A2R10G10B10, 0xFFFF0000u, 0xFFF00000u, 0xFFFF0000u}));

TEST(D3D9Formats, depthAndBumpFormatsDoNotConvert)
{
    // Block-compressed and index formats are refused as well. PixelConversion asserts this query
    // before it packs anything.
    EXPECT_FALSE(CanConvertPixels(D3DFMT_D24S8));
    EXPECT_FALSE(CanConvertPixels(D3DFMT_V8U8));
    EXPECT_FALSE(CanConvertPixels(D3DFMT_DXT1));
    EXPECT_FALSE(CanConvertPixels(D3DFMT_INDEX16));
}

// The two flags select the parts to overwrite; the part not selected must keep its bits from the
// value before.
struct DepthFillCase {
    D3DFORMAT format;
    bool clearDepth;
    float depth;
    bool clearStencil;
    std::uint32_t before; // every pixel's little-endian value before the fill
    std::uint32_t after;
};

class DepthFill : public ::testing::TestWithParam<DepthFillCase> {};

// A run of 37 pixels at an odd address inside a guarded buffer: each pixel ends as the single
// value, whichever way the run is filled, and the bytes around the run stay as they were.
TEST_P(DepthFill, setsEveryPixelOfTheRunAndNothingElse)
{
    const DepthFillCase c = GetParam();
    const FormatInfo* info = FindFormat(c.format);
    ASSERT_NE(info, nullptr);
    const std::uint32_t bytes = info->bitsPerPixel / 8;
    // Not a multiple of 2, 4 or 8, so a fill that works in wider blocks also has a remainder to
    // handle.
    constexpr std::uint32_t kPixels = 37;
    constexpr std::uint32_t kGuard = 5;
    std::vector<std::uint8_t> buffer(kGuard + kPixels * bytes + kGuard, 0xA5);
    for (std::uint32_t i = 0; i < kPixels; ++i)
        for (std::uint32_t b = 0; b < bytes; ++b)
            buffer[kGuard + i * bytes + b] = static_cast<std::uint8_t>(c.before >> (8 * b));
    FillDepth(*info, c.clearDepth, c.depth, c.clearStencil, 0x5A, buffer.data() + kGuard, kPixels);
    for (std::uint32_t i = 0; i < kPixels; ++i) {
        std::uint32_t v = 0;
        for (std::uint32_t b = 0; b < bytes; ++b)
            v |= std::uint32_t{buffer[kGuard + i * bytes + b]} << (8 * b);
        // Stops at the first wrong pixel instead of reporting the whole run.
        ASSERT_EQ(v, c.after) << "pixel " << i;
    }
    for (std::uint32_t g = 0; g < kGuard; ++g) {
        EXPECT_EQ(buffer[g], 0xA5);
        EXPECT_EQ(buffer[buffer.size() - 1 - g], 0xA5);
    }
}

// The stencil argument is 0x5A throughout, and each format takes the bits it has room for. D24X4S4
// stores only 0xA and keeps the unused 7, giving 0x7A below the depth 0x800000. D15S1 takes the
// lowest bit, 0, hence 0xFFFE. D16 has no stencil, so a stencil-only fill changes nothing.
INSTANTIATE_TEST_SUITE_P(Formats, DepthFill,
                         ::testing::Values(DepthFillCase{D3DFMT_D24S8, true, 1.0f, true, 0x12345678u, 0xFFFFFF5Au},
                                           DepthFillCase{D3DFMT_D24S8, true, 0.0f, false, 0x12345678u, 0x00000078u},
                                           DepthFillCase{D3DFMT_D24S8, false, 1.0f, true, 0x12345678u, 0x1234565Au},
                                           DepthFillCase{D3DFMT_D24X8, true, 1.0f, false, 0x12345678u, 0xFFFFFF78u},
                                           DepthFillCase{D3DFMT_D24X4S4, true, 0.5f, true, 0x12345678u, 0x8000007Au},
                                           DepthFillCase{D3DFMT_D32, true, 1.0f, false, 0x12345678u, 0xFFFFFFFFu},
                                           DepthFillCase{D3DFMT_D16, true, 1.0f, false, 0x1234u, 0xFFFFu},
                                           DepthFillCase{D3DFMT_D15S1, true, 0.0f, false, 0x1235u, 0x0001u},
                                           DepthFillCase{D3DFMT_D15S1, true, 1.0f, true, 0x1235u, 0xFFFEu},
                                           DepthFillCase{D3DFMT_D16, false, 1.0f, true, 0x1234u, 0x1234u}));

} // namespace
