/*
 * Turns a format code into a pixel layout, finds the code for a given layout, and moves a pixel
 * value between layouts. Two constant tables drive the lookups: a row per code for InitFromFormat
 * and an ordered rule list for IdentifyFormat, while the DXT codes are handled apart from both. A
 * successful IdentifyFormat ends in InitFromFormat, so either way in leaves the same fields.
 * ConvertPixel depends on the shifts that ComputeChannelInfo derives, so masks filled in by hand
 * need that call first.
 */
#include "engine/client/render/core/format/PixelFormatDescriptor.h"

#include <bit>

namespace {

// The flags are sums of PixelFormatDescriptor::Flags: 3 is colour with alpha, 9 is colour as a
// signed pair. Codes 70 to 80 have no colour flag and keep their bits in the alpha mask.
struct PixelFormatRow {
    std::uint32_t format;
    std::uint32_t flags;
    std::uint32_t bits;
    std::uint32_t red, green, blue, alpha;
};

constexpr std::uint32_t kDxt1Code = 0x31545844;
constexpr std::uint32_t kDxt5Code = 0x35545844;

// 'DXT1' to 'DXT5' differ only in their last letter, the high byte of the code.
bool IsDxtCode(std::uint32_t code)
{
    // With the low three bytes equal, the range test compares just the last letter: 0x36545844
    // passes the first test and fails the range.
    return (code & 0x00FFFFFFu) == (kDxt1Code & 0x00FFFFFFu) && code >= kDxt1Code && code <= kDxt5Code;
}

constexpr PixelFormatRow kPixelFormatRows[] = {
    {20, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {21, 3, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {22, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {23, 1, 16, 0xF800, 0x7E0, 0x1F, 0},
    {24, 1, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {25, 3, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {26, 3, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {28, 2, 8, 0, 0, 0, 0xFF},
    {30, 1, 16, 0xF00, 0xF0, 0xF, 0},
    {31, 3, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000},
    {32, 3, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {33, 1, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {35, 3, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
    {60, 9, 16, 0xFF00, 0xFF, 0, 0},
    {70, 2, 16, 0, 0, 0, 0xFFFF},
    {80, 2, 16, 0, 0, 0, 0xFFFF},
    {71, 2, 32, 0, 0, 0, 0xFFFFFFFF},
    {73, 2, 16, 0, 0, 0, 0xFFFE},
    {75, 2, 32, 0, 0, 0, 0xFFFFFF00},
    {77, 2, 32, 0, 0, 0, 0xFFFFFF00},
    {79, 2, 32, 0, 0, 0, 0xFFFFFF00},
    {240, 3, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},
    {241, 3, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {242, 1, 24, 0xFF, 0xFF00, 0xFF0000, 0},
    {500, 17, 0, 0, 0, 0, 0},
    {1000, 1, 32, 0xFFFFFF00, 0, 0, 0},
    {1001, 1, 32, 0xFFFFFF00, 0xFF, 0, 0},
    {1002, 1, 32, 0xFFFFFFFF, 0, 0, 0},
    {1003, 1, 32, 0xFFFFFFFF, 0, 0, 0},
    {1004, 1, 32, 0xFFFFFFFF, 0, 0, 0},
    {1013, 1, 32, 0xFFFFFFFF, 0, 0, 0},
    {1005, 1, 16, 0xFFFF, 0, 0, 0},
    {1006, 1, 16, 0xFFFF, 0, 0, 0},
    {1010, 1, 16, 0xFFFF, 0, 0, 0},
    {1011, 1, 16, 0xFFFF, 0, 0, 0},
    {1007, 1, 8, 0xFF, 0, 0, 0},
    {1008, 3, 128, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {1009, 3, 64, 0xFFFF0000, 0xFFFF, 0, 0},
    {1012, 2, 32, 0, 0, 0, 0xFFFFFF},
};

// The rules of IdentifyFormat in the order they are tried. needColour/needAlpha: 1 the flag
// must be set, 0 it must be clear, -1 not looked at; a mask of kAnyMask is not compared.
constexpr std::uint64_t kAnyMask = ~std::uint64_t{0};
// The masks are 64-bit so that kAnyMask cannot equal a real 32-bit mask, not even 0xFFFFFFFF.
struct IdentifyRule {
    int needColour, needAlpha;
    bool needSignedPair;
    std::uint8_t bits;
    std::uint64_t red, green, blue, alpha;
    std::uint32_t format;
};

// The first match wins: 32 and 241 have identical conditions, so such a layout is reported as 32.
// Rules without alpha skip the alpha mask, so a leftover value there does not prevent a match.
constexpr IdentifyRule kIdentifyRules[] = {
    {1, 0, false, 24, 0xFF0000, 0xFF00, 0xFF, kAnyMask, 20},
    {1, 1, false, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 21},
    {1, 0, false, 32, 0xFF0000, 0xFF00, 0xFF, kAnyMask, 22},
    {1, 0, false, 16, 0xF800, 0x7E0, 0x1F, kAnyMask, 23},
    {1, 0, false, 16, 0x7C00, 0x3E0, 0x1F, kAnyMask, 24},
    {1, 1, false, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 25},
    {1, 1, false, 16, 0xF00, 0xF0, 0xF, 0xF000, 26},
    {0, 1, false, 8, kAnyMask, kAnyMask, kAnyMask, 0xFF, 28},
    {1, 0, false, 16, 0xF00, 0xF0, 0xF, kAnyMask, 30},
    {1, 1, false, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, 31},
    {1, 1, false, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 32},
    {1, 0, false, 32, 0xFF, 0xFF00, 0xFF0000, kAnyMask, 33},
    {1, 1, false, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 35},
    {-1, -1, true, 16, 0xFF00, 0xFF, 0, kAnyMask, 60},
    {1, 1, false, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, 240},
    {1, 1, false, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 241},
    {1, 0, false, 24, 0xFF, 0xFF00, 0xFF0000, kAnyMask, 242},
};

bool MaskMatches(std::uint64_t want, std::uint32_t have)
{
    return want == kAnyMask || want == have;
}

void ChannelInfo(std::uint32_t mask, std::uint8_t& bits, std::uint8_t& shift, std::uint32_t& max)
{
    // countr_zero gives 32 for an empty mask, and shifting a 32-bit value by 32 is undefined,
    // hence the 0. Mask 0x7E0 gives shift 5, 6 bits and maximum 0x3F.
    shift = mask == 0 ? 0 : static_cast<std::uint8_t>(std::countr_zero(mask));
    bits = static_cast<std::uint8_t>(std::popcount(mask));
    max = mask >> shift;
}

std::uint32_t MoveChannel(std::uint32_t value, std::uint32_t srcMask, std::uint8_t srcShift, std::uint8_t dstShift,
                          std::uint32_t dstMask)
{
    // Keeps the low 8 bits of the channel, so a 10-bit source loses its top two. Going from 8-bit
    // red to mask 0xF800, 0x12 becomes 0x9000, but 0x20 shifts to 0x10000 and is masked to 0.
    std::uint32_t c = ((value & srcMask) >> srcShift) & 0xFF;
    return (c << dstShift) & dstMask;
}

} // namespace

bool PixelFormatDescriptor::InitFromFormat(std::uint32_t code)
{
    *this = PixelFormatDescriptor();
    // Stored before the lookup so that a code without a row is still kept. The code arrives by
    // value, which lets IdentifyFormat pass its own fourCC although the reset above clears that
    // field.
    format = code;
    if (IsDxtCode(code)) {
        flags = kBlockCompressed;
        fourCC = code;
        // A 4x4 block takes 8 bytes in DXT1 and 16 in the others, which is 4 or 8 bits per pixel.
        // The channel masks stay 0.
        bitsPerPixel = code == kDxt1Code ? 4 : 8;
        return true;
    }
    for (const PixelFormatRow& row : kPixelFormatRows) {
        if (row.format != code) continue;
        flags = row.flags;
        bitsPerPixel = row.bits;
        redMask = row.red;
        greenMask = row.green;
        blueMask = row.blue;
        alphaMask = row.alpha;
        ComputeChannelInfo();
        return true;
    }
    return false;
}

void PixelFormatDescriptor::ComputeChannelInfo()
{
    ChannelInfo(redMask, redBits, redShift, redMax);
    ChannelInfo(greenMask, greenBits, greenShift, greenMax);
    ChannelInfo(blueMask, blueBits, blueShift, blueMax);
    ChannelInfo(alphaMask, alphaBits, alphaShift, alphaMax);
}

bool PixelFormatDescriptor::IdentifyFormat()
{
    // Cleared first so that each failing path reports code 0; flags, masks and bits per pixel then
    // remain as the caller set them.
    format = 0;
    if (IsBlockCompressed()) {
        if (IsDxtCode(fourCC)) return InitFromFormat(fourCC);
        return false;
    }
    const int colour = HasColour() ? 1 : 0;
    const int alpha = HasAlpha() ? 1 : 0;
    const std::uint8_t bits = static_cast<std::uint8_t>(bitsPerPixel);
    for (const IdentifyRule& rule : kIdentifyRules) {
        if (rule.needColour >= 0 && rule.needColour != colour) continue;
        if (rule.needAlpha >= 0 && rule.needAlpha != alpha) continue;
        if (rule.needSignedPair && (flags & kSignedPair) == 0) continue;
        if (rule.bits != bits || !MaskMatches(rule.red, redMask) || !MaskMatches(rule.green, greenMask) ||
            !MaskMatches(rule.blue, blueMask) || !MaskMatches(rule.alpha, alphaMask))
            continue;
        ComputeChannelInfo();
        // Replaces the caller's fields with the row's: 32 bits with red 0xFF0000, green 0xFF00,
        // blue 0xFF and no alpha flag becomes code 22, its alpha mask reset to 0.
        return InitFromFormat(rule.format);
    }
    return false;
}

std::uint32_t PixelFormatDescriptor::ConvertPixel(std::uint32_t value, const PixelFormatDescriptor& source) const
{
    if (IsBlockCompressed() || source.IsBlockCompressed()) return 0;
    std::uint32_t result = 0;
    if (HasColour()) {
        const bool sourceColour = source.HasColour();
        // A source without the colour flag contributes 0 whatever its masks hold.
        result |= MoveChannel(sourceColour ? value : 0, source.redMask, source.redShift, redShift, redMask);
        result |= MoveChannel(sourceColour ? value : 0, source.greenMask, source.greenShift, greenShift, greenMask);
        result |= MoveChannel(sourceColour ? value : 0, source.blueMask, source.blueShift, blueShift, blueMask);
    }
    // A source without alpha yields alpha 0, not the maximum, so a caller wanting opaque pixels
    // must set those bits itself.
    if (HasAlpha())
        result |=
            MoveChannel(source.HasAlpha() ? value : 0, source.alphaMask, source.alphaShift, alphaShift, alphaMask);
    return result;
}
