/*
 * Converts 4×4 pixel blocks between A8R8G8B8 and the DXT formats, in both directions. The image
 * functions walk a surface four pixels at a time and pass each block to the block functions, which
 * code the colour half and the alpha half separately. The encoder builds its palettes with the
 * same ColourPalette and AlphaPalette the decoder uses, so each index is chosen against the exact
 * values that decoding gives back. Both sides must also agree on bit order: pixel 0 sits in the
 * lowest index bits. No state is kept between calls.
 */
#include "platform/d9x/Dxt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::d9x {

namespace {

using d9::D3DCOLOR;
using d9::D3DFORMAT;

// Channels are ints in 0..255, so that weighted sums such as 2 * a.r + b.r fit without casts.
struct Rgb {
    int r, g, b;
};

// Block data is little-endian; putting it together byte by byte works at any alignment and on any
// host byte order.
std::uint16_t Load16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void Store16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Copies the top bits of each field into the freed low bits, so the full range is reached: 31
// becomes 31 << 3 | 31 >> 2 = 248 | 7 = 255, and 0 stays 0.
Rgb Expand565(std::uint16_t c)
{
    const int r = c >> 11 & 31, g = c >> 5 & 63, b = c & 31;
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// Scales with rounding to the nearest step: green 128 gives (128 * 63 + 127) / 255 = 32. The clamp
// keeps an out-of-range channel from spilling into the neighbouring bit field.
std::uint16_t Pack565(int r, int g, int b)
{
    const int r5 = (std::clamp(r, 0, 255) * 31 + 127) / 255;
    const int g6 = (std::clamp(g, 0, 255) * 63 + 127) / 255;
    const int b5 = (std::clamp(b, 0, 255) * 31 + 127) / 255;
    return static_cast<std::uint16_t>(r5 << 11 | g6 << 5 | b5);
}

// The casts come before the shifts because 255 << 24 does not fit a signed int. Channels are not
// masked, so they must already be in 0..255.
D3DCOLOR Argb(int a, int r, int g, int b)
{
    return static_cast<D3DCOLOR>(a) << 24 | static_cast<D3DCOLOR>(r) << 16 | static_cast<D3DCOLOR>(g) << 8 |
           static_cast<D3DCOLOR>(b);
}

// The four palette colours of a colour block (alpha 255; index 3 of a three-colour block is
// transparent black).
void ColourPalette(std::uint16_t c0, std::uint16_t c1, bool allowThree, D3DCOLOR palette[4])
{
    const Rgb a = Expand565(c0), b = Expand565(c1);
    palette[0] = Argb(255, a.r, a.g, a.b);
    palette[1] = Argb(255, b.r, b.g, b.b);
    // The mode is decided by comparing the packed 16-bit values, not the expanded colours. DXT2 to
    // DXT5 pass allowThree = false and get four colours whatever the order of the ends.
    if (c0 > c1 || !allowThree) {
        // The + 1 rounds the thirds to the nearest value: ends 255 and 0 give 511 / 3 = 170 here
        // and 256 / 3 = 85 for the next entry.
        palette[2] = Argb(255, (2 * a.r + b.r + 1) / 3, (2 * a.g + b.g + 1) / 3, (2 * a.b + b.b + 1) / 3);
        palette[3] = Argb(255, (a.r + 2 * b.r + 1) / 3, (a.g + 2 * b.g + 1) / 3, (a.b + 2 * b.b + 1) / 3);
    } else {
        // The midpoint is truncated, so ends 255 and 0 give 127.
        palette[2] = Argb(255, (a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2);
        palette[3] = 0;
    }
}

// Reads the eight-byte colour half: two end colours, then 32 bits of indices. The lowest two bits
// belong to pixel 0, and each turn shifts the next pixel's index into their place.
void DecodeColour(const std::uint8_t* block, bool allowThree, D3DCOLOR out[16])
{
    D3DCOLOR palette[4];
    ColourPalette(Load16(block), Load16(block + 2), allowThree, palette);
    std::uint32_t indices = static_cast<std::uint32_t>(block[4]) | static_cast<std::uint32_t>(block[5]) << 8 |
                            static_cast<std::uint32_t>(block[6]) << 16 | static_cast<std::uint32_t>(block[7]) << 24;
    for (int i = 0; i < 16; ++i, indices >>= 2)
        out[i] = palette[indices & 3];
}

// The order of the ends selects the mode. With a0 > a1 there are six values in between: 255 and 0
// give (6 * 255 + 3) / 7 = 219 for entry 2 and 36 for entry 7. Otherwise there are four, and
// entries 6 and 7 are fixed at 0 and 255: ends 0 and 255 give 51 for entry 2.
void AlphaPalette(int a0, int a1, int palette[8])
{
    palette[0] = a0;
    palette[1] = a1;
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        for (int i = 1; i < 5; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
}

// Sixteen 3-bit indices take 48 bits, which cross byte borders; one 64-bit value lets the decoder
// simply shift by three per pixel.
std::uint64_t Load48(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 6; ++i)
        v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

bool Premultiplied(D3DFORMAT f)
{
    return f == d9::D3DFMT_DXT2 || f == d9::D3DFMT_DXT4;
}

// Colour block fit: end points along the main axis of the block's colours.
void EncodeColour(const D3DCOLOR pixels[16], bool threeColour, std::uint8_t* out)
{
    float mean[3] = {0, 0, 0};
    int used = 0;
    // k selects red, green or blue (0, 1, 2) by shifting 16, 8 or 0 bits.
    auto channel = [](D3DCOLOR c, int k) { return static_cast<float>(c >> (16 - 8 * k) & 0xFF); };
    for (int i = 0; i < 16; ++i) {
        // Transparent pixels get index 3 whatever their colour, so they are left out here and in
        // the loops below; otherwise their hidden colour would pull the end points away from the
        // visible ones.
        if (threeColour && (pixels[i] >> 24) < 128) continue;
        for (int k = 0; k < 3; ++k)
            mean[k] += channel(pixels[i], k);
        ++used;
    }
    if (used == 0) {
        // Every pixel transparent: a three-colour block of index 3 throughout.
        Store16(out, 0);
        // Two equal end colours are not c0 > c1, which is what makes the decoder choose the
        // three-colour mode.
        Store16(out + 2, 0);
        std::memset(out + 4, 0xFF, 4);
        return;
    }
    for (float& m : mean)
        m /= static_cast<float>(used);
    // Upper triangle of the symmetric covariance matrix, in the order rr, rg, rb, gg, gb, bb. It
    // is not divided by the pixel count because just its direction matters.
    float cov[6] = {};
    for (int i = 0; i < 16; ++i) {
        if (threeColour && (pixels[i] >> 24) < 128) continue;
        const float d[3] = {channel(pixels[i], 0) - mean[0], channel(pixels[i], 1) - mean[1],
                            channel(pixels[i], 2) - mean[2]};
        cov[0] += d[0] * d[0], cov[1] += d[0] * d[1], cov[2] += d[0] * d[2];
        cov[3] += d[1] * d[1], cov[4] += d[1] * d[2], cov[5] += d[2] * d[2];
    }
    // Power iteration: multiplying a start vector by the matrix again and again turns it towards
    // the direction of greatest spread. Dividing by the largest component keeps the values from
    // growing out of range.
    float axis[3] = {1, 1, 1};
    for (int iteration = 0; iteration < 8; ++iteration) {
        const float x = cov[0] * axis[0] + cov[1] * axis[1] + cov[2] * axis[2];
        const float y = cov[1] * axis[0] + cov[3] * axis[1] + cov[4] * axis[2];
        const float z = cov[2] * axis[0] + cov[4] * axis[1] + cov[5] * axis[2];
        const float length = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
        // A block of one colour has a covariance near zero; stopping here avoids dividing by it
        // and keeps the current axis.
        if (length < 1e-6f) break;
        axis[0] = x / length, axis[1] = y / length, axis[2] = z / length;
    }
    // The start values lie beyond any projection, so the first counted pixel sets both ends. The
    // end colours are the two extreme pixels themselves, not points computed on the axis.
    float lo = 1e30f, hi = -1e30f;
    int loIndex = 0, hiIndex = 0;
    for (int i = 0; i < 16; ++i) {
        if (threeColour && (pixels[i] >> 24) < 128) continue;
        const float t = (channel(pixels[i], 0) - mean[0]) * axis[0] + (channel(pixels[i], 1) - mean[1]) * axis[1] +
                        (channel(pixels[i], 2) - mean[2]) * axis[2];
        if (t < lo) lo = t, loIndex = i;
        if (t > hi) hi = t, hiIndex = i;
    }
    auto pack = [&](int i) {
        return Pack565(static_cast<int>(channel(pixels[i], 0)), static_cast<int>(channel(pixels[i], 1)),
                       static_cast<int>(channel(pixels[i], 2)));
    };
    std::uint16_t c0 = pack(hiIndex), c1 = pack(loIndex);
    // Four-colour blocks need c0 > c1, three-colour blocks c0 <= c1.
    if (threeColour ? c0 > c1 : c0 < c1) std::swap(c0, c1);
    // Equal ends would make a DXT1 decoder read three colours with a transparent index 3. Index 0
    // for every pixel selects c0 in either mode.
    if (!threeColour && c0 == c1) {
        Store16(out, c0);
        Store16(out + 2, c1);
        std::memset(out + 4, 0, 4);
        return;
    }
    // Passing true works for both modes, since the order of c0 and c1 settled above selects the
    // matching palette.
    D3DCOLOR palette[4];
    ColourPalette(c0, c1, true, palette);
    std::uint32_t indices = 0;
    // Runs from the last pixel to the first because each step shifts the earlier ones up; pixel 0
    // thus ends in the lowest bits, where DecodeColour reads it.
    for (int i = 15; i >= 0; --i) {
        int best = 0;
        if (threeColour && (pixels[i] >> 24) < 128) {
            best = 3;
        } else {
            // Above the largest possible error, 3 * 255 * 255 = 195075, so the first entry tried
            // is taken.
            int bestError = 1 << 30;
            // Entry 3 is left out in the three-colour mode, as it would make an opaque pixel
            // transparent. On equal errors the lower index stays.
            for (int p = 0; p < (threeColour ? 3 : 4); ++p) {
                int error = 0;
                for (int k = 0; k < 3; ++k) {
                    const int d = static_cast<int>(channel(pixels[i], k)) - static_cast<int>(channel(palette[p], k));
                    error += d * d;
                }
                if (error < bestError) bestError = error, best = p;
            }
        }
        indices = indices << 2 | static_cast<std::uint32_t>(best);
    }
    Store16(out, c0);
    Store16(out + 2, c1);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(indices >> (8 * i));
}

// Stores the largest alpha first and the smallest second, which selects the mode with six values
// in between whenever the block has more than one alpha.
void EncodeAlpha5(const D3DCOLOR pixels[16], std::uint8_t* out)
{
    int a0 = 0, a1 = 255;
    for (int i = 0; i < 16; ++i) {
        const int a = static_cast<int>(pixels[i] >> 24);
        a0 = std::max(a0, a);
        a1 = std::min(a1, a);
    }
    out[0] = static_cast<std::uint8_t>(a0);
    out[1] = static_cast<std::uint8_t>(a1);
    std::uint64_t indices = 0;
    // With a single alpha the indices stay 0, and entry 0 is a0 itself, so the value comes back
    // exactly.
    if (a0 > a1) {
        int palette[8];
        AlphaPalette(a0, a1, palette);
        for (int i = 15; i >= 0; --i) {
            const int a = static_cast<int>(pixels[i] >> 24);
            int best = 0;
            for (int p = 1; p < 8; ++p)
                if (std::abs(palette[p] - a) < std::abs(palette[best] - a)) best = p;
            indices = indices << 3 | static_cast<std::uint64_t>(best);
        }
    }
    for (int i = 0; i < 6; ++i)
        out[2 + i] = static_cast<std::uint8_t>(indices >> (8 * i));
}

} // namespace

// Also the step from one block to the next in the image functions below.
std::uint32_t DxtBlockBytes(D3DFORMAT format)
{
    switch (format) {
    case d9::D3DFMT_DXT1: return 8;
    case d9::D3DFMT_DXT2:
    case d9::D3DFMT_DXT3:
    case d9::D3DFMT_DXT4:
    case d9::D3DFMT_DXT5: return 16;
    default: return 0;
    }
}

// Decodes colour first, with alpha 255, then overwrites the alpha byte from the first eight bytes
// of the block. Expects one of the five DXT formats.
void DecodeDxtBlock(D3DFORMAT format, const std::uint8_t* block, D3DCOLOR out[16])
{
    if (format == d9::D3DFMT_DXT1) {
        DecodeColour(block, true, out);
        return;
    }
    DecodeColour(block + 8, false, out);
    if (format == d9::D3DFMT_DXT2 || format == d9::D3DFMT_DXT3) {
        for (int i = 0; i < 16; ++i) {
            // Two pixels share a byte, the even one in the low four bits. Multiplying by 17
            // spreads 0..15 over 0..255, so 8 becomes 136 and 15 becomes 255.
            const int a4 = block[i / 2] >> (4 * (i & 1)) & 0xF;
            out[i] = (out[i] & 0x00FFFFFFu) | static_cast<D3DCOLOR>(a4 * 17) << 24;
        }
    } else {
        int palette[8];
        AlphaPalette(block[0], block[1], palette);
        std::uint64_t indices = Load48(block + 2);
        for (int i = 0; i < 16; ++i, indices >>= 3)
            out[i] = (out[i] & 0x00FFFFFFu) | static_cast<D3DCOLOR>(palette[indices & 7]) << 24;
    }
    // Has to follow the alpha step, because the division needs each pixel's final alpha.
    if (Premultiplied(format))
        for (int i = 0; i < 16; ++i) {
            const int a = static_cast<int>(out[i] >> 24);
            // Alpha 0 cannot be divided by, and alpha 255 leaves the colour as it is.
            if (a == 0 || a == 255) continue;
            // Rounding in the stored colour can put a channel above its alpha: 132 with alpha 128
            // gives 263, hence the limit of 255.
            auto un = [a](int c) { return std::min(255, (c * 255 + a / 2) / a); };
            out[i] = Argb(a, un(out[i] >> 16 & 0xFF), un(out[i] >> 8 & 0xFF), un(out[i] & 0xFF));
        }
}

void EncodeDxtBlock(D3DFORMAT format, const D3DCOLOR pixels[16], std::uint8_t* block)
{
    if (format == d9::D3DFMT_DXT1) {
        // One pixel below alpha 128 switches the whole block, so its opaque pixels then share
        // three colours instead of four.
        bool transparent = false;
        for (int i = 0; i < 16; ++i)
            transparent |= (pixels[i] >> 24) < 128;
        EncodeColour(pixels, transparent, block);
        return;
    }
    D3DCOLOR colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i] = pixels[i] | 0xFF000000u;
        if (Premultiplied(format)) {
            const int a = static_cast<int>(pixels[i] >> 24);
            // Rounded multiply: 255 with alpha 128 gives (32640 + 127) / 255 = 128.
            auto pre = [a](int c) { return (c * a + 127) / 255; };
            colours[i] = Argb(255, pre(pixels[i] >> 16 & 0xFF), pre(pixels[i] >> 8 & 0xFF), pre(pixels[i] & 0xFF));
        }
    }
    EncodeColour(colours, false, block + 8);
    if (format == d9::D3DFMT_DXT2 || format == d9::D3DFMT_DXT3) {
        // The nibbles are OR-ed in below, so the bytes must start at zero.
        std::memset(block, 0, 8);
        for (int i = 0; i < 16; ++i) {
            // Rounds to the nearest of 16 levels: alpha 128 gives 2047 / 255 = 8, which decodes to
            // 136.
            const int a4 = (static_cast<int>(pixels[i] >> 24) * 15 + 127) / 255;
            block[i / 2] = static_cast<std::uint8_t>(block[i / 2] | a4 << (4 * (i & 1)));
        }
    } else {
        // Takes the caller's pixels, as the alpha in colours was forced to 255.
        EncodeAlpha5(pixels, block);
    }
}

// sourcePitch counts bytes per row of blocks, outPitch counts pixels per row. The 64-bit products
// keep offsets into large images from wrapping at 32 bits.
void DecodeDxtImage(D3DFORMAT format, const std::uint8_t* source, std::uint32_t sourcePitch, std::uint32_t width,
                    std::uint32_t height, D3DCOLOR* out, std::uint32_t outPitch)
{
    const std::uint32_t blockBytes = DxtBlockBytes(format);
    D3DCOLOR pixels[16];
    for (std::uint32_t by = 0; by < height; by += 4) {
        const std::uint8_t* row = source + std::uint64_t{by / 4} * sourcePitch;
        const std::uint32_t rows = std::min(4u, height - by);
        for (std::uint32_t bx = 0; bx < width; bx += 4) {
            DecodeDxtBlock(format, row + std::uint64_t{bx / 4} * blockBytes, pixels);
            // Each block is decoded whole into a local array and just the part inside the image is
            // copied: with width 6 the second block supplies 2 columns.
            const std::uint32_t columns = std::min(4u, width - bx);
            for (std::uint32_t y = 0; y < rows; ++y)
                std::memcpy(out + std::uint64_t{by + y} * outPitch + bx, pixels + 4 * y, columns * sizeof(D3DCOLOR));
        }
    }
}

// With a zero width or height the loops do not run, so width - 1 and height - 1 are not computed
// from zero.
void EncodeDxtImage(D3DFORMAT format, const D3DCOLOR* pixels, std::uint32_t pixelPitch, std::uint32_t width,
                    std::uint32_t height, std::uint8_t* out, std::uint32_t outPitch)
{
    const std::uint32_t blockBytes = DxtBlockBytes(format);
    D3DCOLOR block[16];
    for (std::uint32_t by = 0; by < height; by += 4)
        for (std::uint32_t bx = 0; bx < width; bx += 4) {
            // Clamping the coordinates fills partial blocks: with width 6 the second block reads
            // columns 4, 5, 5, 5. The repeated pixels add no colours that are not in the image.
            for (std::uint32_t y = 0; y < 4; ++y)
                for (std::uint32_t x = 0; x < 4; ++x)
                    block[4 * y + x] =
                        pixels[std::uint64_t{std::min(by + y, height - 1)} * pixelPitch + std::min(bx + x, width - 1)];
            EncodeDxtBlock(format, block, out + std::uint64_t{by / 4} * outPitch + std::uint64_t{bx / 4} * blockBytes);
        }
}

} // namespace platform::d9x
