// The layer's own table of Direct3D 9 formats: storage size, pitch rules and the pixel
// conversions the null runtime and the D3DX functions need.
//
// Pitch rules: an uncompressed row holds width × bytes per pixel, padded up to a multiple of
// 4 bytes; a block-compressed level is stored as rows of 4×4 blocks (8 bytes per block for
// DXT1, 16 for DXT2–5), at least one block in each direction, and its pitch is the bytes
// of one row of blocks. Sizes are computed in 64 bits so that sizes from data cannot wrap.
//
// Colour conversion goes through D3DCOLOR (8 bits per channel, A8R8G8B8 order): a format
// "converts" when UnpackRow/PackRow handle it (every colour, alpha and luminance format with
// channel masks; not depth, index, bump, palette or video formats, and not block-compressed
// ones, which the D3DX layer decodes itself).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d9/D3D9Types.h"

namespace platform::d9 {

struct FormatInfo {
    enum Kind : std::uint8_t { Colour, Luminance, Depth, Index, Bump, Palette, Video, Block, Marker };
    D3DFORMAT format;
    std::uint8_t bitsPerPixel; // compressed formats: bits per pixel of the compressed data (4 or 8)
    Kind kind;
    std::uint8_t blockBytes;                               // 8 or 16 for block-compressed formats, else 0
    std::uint32_t redMask, greenMask, blueMask, alphaMask; // Luminance: the red mask holds L
};

// Null for a format the layer does not know.
const FormatInfo* FindFormat(D3DFORMAT format);
bool IsBlockCompressed(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
bool CanConvertPixels(D3DFORMAT format);

// Bytes of one row (uncompressed) or one row of 4×4 blocks; 0 for an unknown format.
std::uint64_t RowPitch(D3DFORMAT format, std::uint32_t width);
// Rows of storage: the height, or the number of block rows.
std::uint32_t StorageRows(D3DFORMAT format, std::uint32_t height);
// RowPitch × StorageRows; 0 for an unknown format.
std::uint64_t SurfaceBytes(D3DFORMAT format, std::uint32_t width, std::uint32_t height);
// The size of mip level `level` of a side `size` (never below 1).
constexpr std::uint32_t MipSize(std::uint32_t size, std::uint32_t level)
{
    return level >= 32 ? 1u : (size >> level) > 0 ? (size >> level) : 1u;
}
// Levels of a full chain down to 1×1.
std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height);

// Converts `count` pixels of a converting format to and from D3DCOLOR. Missing colour
// channels read as 255 (alpha) or 0 (colour) — except luminance, which fills red, green and
// blue; channels the destination lacks are dropped (a luminance destination takes the
// Rec. 601 luma of red, green and blue).
void UnpackRow(const FormatInfo& format, const std::uint8_t* source, std::uint32_t count, D3DCOLOR* out);
void PackRow(const FormatInfo& format, const D3DCOLOR* source, std::uint32_t count, std::uint8_t* out);

// Clears `count` pixels of a depth format: the depth part to a depth in [0, 1] when
// `clearDepth`, the stencil part (when the format has one) when `clearStencil`.
void FillDepth(const FormatInfo& format, bool clearDepth, float depth, bool clearStencil, DWORD stencil,
               std::uint8_t* out, std::uint32_t count);

} // namespace platform::d9
