// Pixels of stored textures and surfaces as the graphics layer reads them: the first byte picks
// a format (colour, alpha and luminance formats with channel masks, and the block-compressed
// DXT1-DXT5), the next two the width and height (1-256), the rest is the image, rows at the
// format's pitch. Each row converts to A8R8G8B8 and back; block images decode, encode and
// decode again.
#include <cstdint>
#include <vector>

#include "fuzz/support/FuzzTarget.h"
#include "platform/d9/Formats.h"
#include "platform/d9x/Dxt.h"

namespace {

using namespace platform::d9;

constexpr D3DFORMAT kPixelFormats[] = {
    D3DFMT_R8G8B8,      D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,    D3DFMT_R5G6B5,      D3DFMT_X1R5G5B5,    D3DFMT_A1R5G5B5,
    D3DFMT_A4R4G4B4,    D3DFMT_R3G3B2,   D3DFMT_A8,          D3DFMT_A8R3G3B2,    D3DFMT_X4R4G4B4,    D3DFMT_A2B10G10R10,
    D3DFMT_A8B8G8R8,    D3DFMT_X8B8G8R8, D3DFMT_G16R16,      D3DFMT_A2R10G10B10, D3DFMT_A16B16G16R16, D3DFMT_L8,
    D3DFMT_A8L8,        D3DFMT_A4L4,     D3DFMT_DXT1,        D3DFMT_DXT2,        D3DFMT_DXT3,         D3DFMT_DXT4,
    D3DFMT_DXT5,        D3DFMT_V8U8,     D3DFMT_D24S8,       D3DFMT_P8,
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(pixeldata)(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const D3DFORMAT format = kPixelFormats[data[0] % (sizeof kPixelFormats / sizeof kPixelFormats[0])];
    const std::uint32_t width = data[1] + 1u, height = data[2] + 1u;
    const std::uint8_t* image = data + 3;
    const std::uint64_t pitch = RowPitch(format, width);
    if (pitch == 0 || SurfaceBytes(format, width, height) > size - 3) return 0;
    std::vector<D3DCOLOR> pixels(std::size_t{width} * height);
    if (IsBlockCompressed(format)) {
        platform::d9x::DecodeDxtImage(format, image, static_cast<std::uint32_t>(pitch), width, height, pixels.data(),
                                      width);
        std::vector<std::uint8_t> blocks(SurfaceBytes(format, width, height));
        platform::d9x::EncodeDxtImage(format, pixels.data(), width, width, height, blocks.data(),
                                      static_cast<std::uint32_t>(pitch));
        platform::d9x::DecodeDxtImage(format, blocks.data(), static_cast<std::uint32_t>(pitch), width, height,
                                      pixels.data(), width);
        return 0;
    }
    if (!CanConvertPixels(format)) return 0;
    const FormatInfo* info = FindFormat(format);
    std::vector<std::uint8_t> row(pitch);
    for (std::uint32_t y = 0; y < height; ++y) {
        D3DCOLOR* out = pixels.data() + std::size_t{y} * width;
        UnpackRow(*info, image + y * pitch, width, out);
        PackRow(*info, out, width, row.data());
        UnpackRow(*info, row.data(), width, out);
    }
    return 0;
}
