/*
 * Describes pixel formats in one constant table and derives storage sizes, colour conversion and
 * depth clears from it. The size and kind queries look a format up by its D3DFORMAT and give a
 * harmless answer for an unknown one, while the row functions take the table entry itself, so a
 * caller looks it up first and passes on a non-null result. Colour rows pass through 8-bit
 * channels: Channel turns a mask into shift and range, and ReadPixel and WritePixel move the raw
 * bits. Nothing here keeps state between calls, so the functions can be called in any order.
 */
#include "platform/d9/Formats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform::d9 {

namespace {

using K = FormatInfo;

// Columns follow FormatInfo: format, bits per pixel, kind, block bytes, then the red, green, blue
// and alpha masks. Masks apply to the pixel value put together from its bytes, lowest byte first.
// A zero mask means the channel is absent, which is how the X formats come to read as opaque.
// Depth entries carry no masks because FillDepth spells out their bit layout itself.
constexpr FormatInfo kFormats[] = {
    {D3DFMT_R8G8B8, 24, K::Colour, 0, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_A8R8G8B8, 32, K::Colour, 0, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DFMT_X8R8G8B8, 32, K::Colour, 0, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, 16, K::Colour, 0, 0xF800, 0x7E0, 0x1F, 0},
    {D3DFMT_X1R5G5B5, 16, K::Colour, 0, 0x7C00, 0x3E0, 0x1F, 0},
    {D3DFMT_A1R5G5B5, 16, K::Colour, 0, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {D3DFMT_A4R4G4B4, 16, K::Colour, 0, 0xF00, 0xF0, 0xF, 0xF000},
    {D3DFMT_R3G3B2, 8, K::Colour, 0, 0xE0, 0x1C, 0x3, 0},
    {D3DFMT_A8, 8, K::Colour, 0, 0, 0, 0, 0xFF},
    {D3DFMT_A8R3G3B2, 16, K::Colour, 0, 0xE0, 0x1C, 0x3, 0xFF00},
    {D3DFMT_X4R4G4B4, 16, K::Colour, 0, 0xF00, 0xF0, 0xF, 0},
    {D3DFMT_A2B10G10R10, 32, K::Colour, 0, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000},
    {D3DFMT_A8B8G8R8, 32, K::Colour, 0, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_X8B8G8R8, 32, K::Colour, 0, 0xFF, 0xFF00, 0xFF0000, 0},
    {D3DFMT_G16R16, 32, K::Colour, 0, 0xFFFF, 0xFFFF0000, 0, 0},
    {D3DFMT_A2R10G10B10, 32, K::Colour, 0, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
    {D3DFMT_A16B16G16R16, 64, K::Marker, 0, 0, 0, 0, 0},
    {D3DFMT_A8P8, 16, K::Palette, 0, 0, 0, 0, 0xFF00},
    {D3DFMT_P8, 8, K::Palette, 0, 0, 0, 0, 0},
    {D3DFMT_L8, 8, K::Luminance, 0, 0xFF, 0, 0, 0},
    {D3DFMT_A8L8, 16, K::Luminance, 0, 0xFF, 0, 0, 0xFF00},
    {D3DFMT_A4L4, 8, K::Luminance, 0, 0xF, 0, 0, 0xF0},
    {D3DFMT_V8U8, 16, K::Bump, 0, 0xFF, 0xFF00, 0, 0},
    {D3DFMT_L6V5U5, 16, K::Bump, 0, 0x1F, 0x3E0, 0xFC00, 0},
    {D3DFMT_X8L8V8U8, 32, K::Bump, 0, 0xFF, 0xFF00, 0xFF0000, 0},
    {D3DFMT_Q8W8V8U8, 32, K::Bump, 0, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_V16U16, 32, K::Bump, 0, 0xFFFF, 0xFFFF0000, 0, 0},
    {D3DFMT_A2W10V10U10, 32, K::Bump, 0, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000},
    {D3DFMT_D16_LOCKABLE, 16, K::Depth, 0, 0, 0, 0, 0},
    {D3DFMT_D32, 32, K::Depth, 0, 0, 0, 0, 0},
    {D3DFMT_D15S1, 16, K::Depth, 0, 0, 0, 0, 0},
    {D3DFMT_D24S8, 32, K::Depth, 0, 0, 0, 0, 0},
    {D3DFMT_D24X8, 32, K::Depth, 0, 0, 0, 0, 0},
    {D3DFMT_D24X4S4, 32, K::Depth, 0, 0, 0, 0, 0},
    {D3DFMT_D16, 16, K::Depth, 0, 0, 0, 0, 0},
    {D3DFMT_VERTEXDATA, 8, K::Index, 0, 0, 0, 0, 0},
    {D3DFMT_INDEX16, 16, K::Index, 0, 0, 0, 0, 0},
    {D3DFMT_INDEX32, 32, K::Index, 0, 0, 0, 0, 0},
    {D3DFMT_DXT1, 4, K::Block, 8, 0, 0, 0, 0},
    {D3DFMT_DXT2, 8, K::Block, 16, 0, 0, 0, 0},
    {D3DFMT_DXT3, 8, K::Block, 16, 0, 0, 0, 0},
    {D3DFMT_DXT4, 8, K::Block, 16, 0, 0, 0, 0},
    {D3DFMT_DXT5, 8, K::Block, 16, 0, 0, 0, 0},
    {D3DFMT_YUY2, 16, K::Video, 0, 0, 0, 0, 0},
    {D3DFMT_UYVY, 16, K::Video, 0, 0, 0, 0, 0},
    {D3DFMT_G8R8_G8B8, 16, K::Video, 0, 0, 0, 0, 0},
    {D3DFMT_R8G8_B8G8, 16, K::Video, 0, 0, 0, 0, 0},
};

// A channel of up to 16 bits scaled to and from 8 bits, rounding to nearest.
struct Channel {
    std::uint32_t mask = 0;
    std::uint32_t shift = 0;
    std::uint32_t max = 0;

    // Example: mask 0x7E0 gives shift 5 and max 63. A zero mask must skip this step, since
    // countr_zero would return 32 and shifting a 32-bit value by 32 is undefined. It leaves max at
    // 0, so To8 may not be called on such a channel: it would divide by zero.
    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (m) {
            shift = static_cast<std::uint32_t>(std::countr_zero(m));
            max = m >> shift;
        }
    }
    std::uint32_t To8(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel & mask) >> shift;
        // Adding half the divisor rounds to nearest: a 5-bit 16 becomes (16 × 255 + 15) / 31 =
        // 132. With 16 bits the product is at most 65535 × 255, which still fits 32 bits.
        return max == 255 ? v : (v * 255 + max / 2) / max;
    }
    // The inverse of To8: for a 5-bit channel 132 becomes (132 × 31 + 127) / 255 = 16, then moves
    // up to its place. v must not exceed 255, or the result spills into the neighbouring channel.
    std::uint32_t From8(std::uint32_t v) const { return max == 255 ? v << shift : ((v * max + 127) / 255) << shift; }
};

// Takes 1 to 4 bytes, lowest first, whatever the host's byte order or the pointer's alignment. It
// touches just those bytes, so the last pixel of a tight 24-bit row is not read past its end.
std::uint32_t ReadPixel(const std::uint8_t* p, std::uint32_t bytes)
{
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

// Counterpart of ReadPixel: bits of v above the given bytes are dropped.
void WritePixel(std::uint8_t* p, std::uint32_t bytes, std::uint32_t v)
{
    for (std::uint32_t i = 0; i < bytes; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

// The result points into the constant table, so it stays valid for the whole run and is not to be
// freed.
const FormatInfo* FindFormat(D3DFORMAT format)
{
    for (const FormatInfo& info : kFormats)
        if (info.format == format) return &info;
    return nullptr;
}

bool IsBlockCompressed(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    return info && info->kind == FormatInfo::Block;
}

bool IsDepthFormat(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    return info && info->kind == FormatInfo::Depth;
}

// The size limits match ReadPixel and WritePixel, which work on whole bytes and hold a pixel in 32
// bits. Check this before UnpackRow or PackRow, as they do not test the format themselves.
bool CanConvertPixels(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    return info && (info->kind == FormatInfo::Colour || info->kind == FormatInfo::Luminance) &&
           info->bitsPerPixel % 8 == 0 && info->bitsPerPixel <= 32;
}

std::uint64_t RowPitch(D3DFORMAT format, std::uint32_t width)
{
    const FormatInfo* info = FindFormat(format);
    if (!info) return 0;
    // The minimum of one block matters for width 0, where the division gives 0. A DXT1 row 5
    // pixels wide takes (5 + 3) / 4 = 2 blocks, or 16 bytes.
    if (info->kind == FormatInfo::Block)
        return std::max<std::uint64_t>(1, (std::uint64_t{width} + 3) / 4) * info->blockBytes;
    // Bits are rounded up to bytes, then bytes up to a multiple of 4: five 24-bit pixels take 15
    // bytes and get a pitch of 16. Width 0 gives 0 here, unlike the block case.
    const std::uint64_t bytes = (std::uint64_t{width} * info->bitsPerPixel + 7) / 8;
    return (bytes + 3) & ~std::uint64_t{3};
}

std::uint32_t StorageRows(D3DFORMAT format, std::uint32_t height)
{
    // The sum is made in 64 bits because a height close to 2^32 would otherwise wrap round to a
    // tiny row count; the quotient fits 32 bits again. Height 6 gives 2 block rows.
    if (IsBlockCompressed(format))
        return std::max<std::uint32_t>(1, static_cast<std::uint32_t>((std::uint64_t{height} + 3) / 4));
    return height;
}

// Example: 5×6 pixels take 16 × 2 = 32 bytes in DXT1 and 12 × 6 = 72 in R5G6B5. StorageRows
// returns the plain height for an unknown format, so the zero comes from RowPitch.
std::uint64_t SurfaceBytes(D3DFORMAT format, std::uint32_t width, std::uint32_t height)
{
    return RowPitch(format, width) * StorageRows(format, height);
}

std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height)
{
    std::uint32_t levels = 1;
    // The larger side decides, halving with the remainder dropped: 5×3 goes through 5, 2, 1 and
    // has 3 levels. A size of 0×0 still counts as one level.
    for (std::uint32_t size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// Source and output must not overlap, and out needs room for count colours. Source needs no
// alignment, since it is read by memcpy or byte by byte.
void UnpackRow(const FormatInfo& format, const std::uint8_t* source, std::uint32_t count, D3DCOLOR* out)
{
    const std::uint32_t bytes = format.bitsPerPixel / 8;
    if (format.format == D3DFMT_A8R8G8B8 || format.format == D3DFMT_X8R8G8B8) {
        std::memcpy(out, source, std::size_t{count} * 4);
        // The top byte of an X8R8G8B8 pixel has no meaning and may hold anything, so alpha is
        // forced to 255.
        if (format.format == D3DFMT_X8R8G8B8)
            for (std::uint32_t i = 0; i < count; ++i)
                out[i] |= 0xFF000000u;
        return;
    }
    const Channel r(format.redMask), g(format.greenMask), b(format.blueMask), a(format.alphaMask);
    const bool luminance = format.kind == FormatInfo::Luminance;
    for (std::uint32_t i = 0; i < count; ++i, source += bytes) {
        const std::uint32_t pixel = ReadPixel(source, bytes);
        // The mask tests here and below also keep To8 from dividing by zero for an absent channel.
        const std::uint32_t alpha = a.mask ? a.To8(pixel) : 255;
        std::uint32_t red = r.mask ? r.To8(pixel) : 0;
        std::uint32_t green = g.mask ? g.To8(pixel) : 0;
        std::uint32_t blue = b.mask ? b.To8(pixel) : 0;
        // Luminance sits in the red mask and is copied to all three colours. An A4L4 byte 0xF8 has
        // alpha 15 and luminance 8, which become 255 and 136, giving 0xFF888888.
        if (luminance) green = blue = red;
        out[i] = alpha << 24 | red << 16 | green << 8 | blue;
    }
}

// Tries the exact layout first, then the two fast formats, then the mask-driven loop that serves
// the rest. As in UnpackRow, the format must pass CanConvertPixels and the buffers must not
// overlap.
void PackRow(const FormatInfo& format, const D3DCOLOR* source, std::uint32_t count, std::uint8_t* out)
{
    const std::uint32_t bytes = format.bitsPerPixel / 8;
    if (format.format == D3DFMT_A8R8G8B8) {
        std::memcpy(out, source, std::size_t{count} * 4);
        return;
    }
    // The two hot conversions run over whole blocks of a fixed size into a local array, so
    // the loop neither assumes the output overlaps the input nor needs a variable trip
    // count, and vectorises; the remainder goes one pixel at a time.
    constexpr std::uint32_t kChunk = 64;
    // For 150 pixels whole is 128: two chunks, then 22 pixels singly.
    const std::uint32_t whole = count - count % kChunk;
    if (format.format == D3DFMT_X8R8G8B8) {
        std::uint32_t block[kChunk];
        for (std::uint32_t i = 0; i < whole; i += kChunk) {
            for (std::uint32_t k = 0; k < kChunk; ++k)
                block[k] = source[i + k] & 0x00FFFFFFu;
            std::memcpy(out + std::size_t{i} * 4, block, sizeof block);
        }
        for (std::uint32_t i = whole; i < count; ++i) {
            const std::uint32_t v = source[i] & 0x00FFFFFFu;
            std::memcpy(out + std::size_t{i} * 4, &v, 4);
        }
        return;
    }
    if (format.format == D3DFMT_R5G6B5) {
        // Multiply-and-shift forms of round(v × 31 / 255) and round(v × 63 / 255), exact
        // for every 8-bit v, so the loop needs no division.
        auto pack = [](std::uint32_t c) {
            const std::uint32_t red = ((c >> 16 & 0xFF) * 249 + 1014) >> 11;
            const std::uint32_t green = ((c >> 8 & 0xFF) * 253 + 505) >> 10;
            const std::uint32_t blue = ((c & 0xFF) * 249 + 1014) >> 11;
            return static_cast<std::uint16_t>(red << 11 | green << 5 | blue);
        };
        std::uint16_t block[kChunk];
        for (std::uint32_t i = 0; i < whole; i += kChunk) {
            for (std::uint32_t k = 0; k < kChunk; ++k)
                block[k] = pack(source[i + k]);
            std::memcpy(out + std::size_t{i} * 2, block, sizeof block);
        }
        for (std::uint32_t i = whole; i < count; ++i) {
            const std::uint16_t v = pack(source[i]);
            std::memcpy(out + std::size_t{i} * 2, &v, 2);
        }
        return;
    }
    const Channel r(format.redMask), g(format.greenMask), b(format.blueMask), a(format.alphaMask);
    const bool luminance = format.kind == FormatInfo::Luminance;
    for (std::uint32_t i = 0; i < count; ++i, out += bytes) {
        const std::uint32_t c = source[i];
        // With the single alpha bit of A1R5G5B5 the rounding acts as a threshold: 128 gives (128 +
        // 127) / 255 = 1, while 127 gives 0.
        std::uint32_t pixel = a.mask ? a.From8(c >> 24) : 0;
        if (luminance) {
            // The weights add up to 1000, so white stays 255, and the added 500 rounds to nearest:
            // pure red gives 76745 / 1000 = 76.
            const std::uint32_t luma = (299 * (c >> 16 & 0xFF) + 587 * (c >> 8 & 0xFF) + 114 * (c & 0xFF) + 500) / 1000;
            pixel |= r.From8(luma);
        } else {
            if (r.mask) pixel |= r.From8(c >> 16 & 0xFF);
            if (g.mask) pixel |= g.From8(c >> 8 & 0xFF);
            if (b.mask) pixel |= b.From8(c & 0xFF);
        }
        WritePixel(out, bytes, pixel);
    }
}

// Reduces the request to two masks, the bits to keep and the bits to set, and applies them to
// count adjacent pixels. Row padding is not skipped, so a surface with padded rows needs one call
// per row.
void FillDepth(const FormatInfo& format, bool clearDepth, float depth, bool clearStencil, DWORD stencil,
               std::uint8_t* out, std::uint32_t count)
{
    // The clamp keeps the scaled depth inside its bit field. Double is used because a float cannot
    // hold 0xFFFFFFFF exactly.
    const double d = std::clamp(static_cast<double>(depth), 0.0, 1.0);
    std::uint32_t depthBits = 0, depthMask = 0, stencilBits = 0, stencilMask = 0;
    switch (format.format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        depthBits = static_cast<std::uint32_t>(std::lround(d * 0xFFFF));
        depthMask = 0xFFFF;
        break;
    case D3DFMT_D15S1:
        // Depth takes the upper 15 bits and stencil bit 0, so depth 1.0 is stored as 0xFFFE.
        depthBits = static_cast<std::uint32_t>(std::lround(d * 0x7FFF)) << 1;
        depthMask = 0xFFFE;
        stencilBits = stencil & 1;
        stencilMask = 1;
        break;
    case D3DFMT_D32:
        // The scaled value can reach 0xFFFFFFFF, which does not fit a 32-bit long, hence llround
        // rather than lround.
        depthBits = static_cast<std::uint32_t>(std::llround(d * 0xFFFFFFFF));
        depthMask = 0xFFFFFFFF;
        break;
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24X8:
        depthBits = static_cast<std::uint32_t>(std::lround(d * 0xFFFFFF)) << 8;
        depthMask = 0xFFFFFF00;
        // The unused bits of D24X4S4 and D24X8 belong to neither mask, so a clear preserves them.
        stencilMask = format.format == D3DFMT_D24S8 ? 0xFF : format.format == D3DFMT_D24X4S4 ? 0xF : 0;
        stencilBits = stencil & stencilMask;
        break;
    // A format without a depth layout here leaves the output untouched.
    default: return;
    }
    // Clearing just the depth of a D24S8 pixel gives keep = 0x000000FF, so its stencil survives.
    // With neither flag set, keep is all ones and set is 0, which rewrites the pixels unchanged.
    const std::uint32_t keep = ~((clearDepth ? depthMask : 0) | (clearStencil ? stencilMask : 0));
    const std::uint32_t set = (clearDepth ? depthBits : 0) | (clearStencil ? stencilBits : 0);
    const std::uint32_t bytes = format.bitsPerPixel / 8;
    // Has to come before the fast path, which writes its first pixel without looking at count.
    if (count == 0) return;
    // For 16-bit pixels the upper half of keep is always ones and must not count as surviving
    // bits. Four bytes are handled apart because shifting by 32 is undefined.
    const std::uint32_t pixelMask = bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
    if ((keep & pixelMask) == 0) {
        // Nothing of the old pixels survives: one pixel, then copies of what is already
        // written in doubling runs (a frame's depth clear is mostly this case).
        WritePixel(out, bytes, set);
        const std::size_t total = std::size_t{count} * bytes;
        for (std::size_t done = bytes; done < total;) {
            // Five 4-byte pixels grow as 4, 8, 16, 20 bytes. A run is never longer than what is
            // already written, so the source and target of memcpy do not overlap.
            const std::size_t run = std::min(done, total - done);
            std::memcpy(out + done, out, run);
            done += run;
        }
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        // Pixels are stored little-endian: whole words instead of byte by byte.
        if (bytes == 4) {
            for (std::uint32_t i = 0; i < count; ++i, out += 4) {
                std::uint32_t v;
                std::memcpy(&v, out, 4);
                v = (v & keep) | set;
                std::memcpy(out, &v, 4);
            }
            return;
        }
        if (bytes == 2) {
            for (std::uint32_t i = 0; i < count; ++i, out += 2) {
                std::uint16_t v;
                std::memcpy(&v, out, 2);
                // The cast drops the upper ones of keep, which lie outside a 16-bit pixel.
                v = static_cast<std::uint16_t>((v & keep) | set);
                std::memcpy(out, &v, 2);
            }
            return;
        }
    }
    // Gives the same result byte by byte on a host that is not little-endian.
    for (std::uint32_t i = 0; i < count; ++i, out += bytes)
        WritePixel(out, bytes, (ReadPixel(out, bytes) & keep) | set);
}

} // namespace platform::d9
