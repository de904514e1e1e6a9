// The kernels of ImageBlendTable and ColourBlendTable, generated from the per-pixel arithmetic
// of PixelBlend.h, and the SelectPixelOp dispatchers of the AlphaBlend slots.
#include "engine/client/render/kernel/PixelBlend.h"
#include "engine/client/render/kernel/PixelOps.h"

#include <array>
#include <utility>

namespace {

using pixelblend::Pixel;

template <std::uint32_t Mode, std::uint32_t SF, std::uint32_t DF, bool Sse> void ImageKernel(const PixelOpArgs& args)
{
    // Zero opacity leaves the destination untouched in every mode, Normal included. Any other
    // opacity has no effect in Normal, which writes the source pixel outright, so 1 and 255 give
    // the same result there.
    if (args.width == 0 || args.height == 0 || args.opacity == 0) return;
    const std::int32_t opacity = args.opacity;
    const std::uint8_t* srcRow = args.sourceBits;
    std::uint8_t* dstRow = args.destBits;
    for (std::uint32_t y = 0; y < args.height; ++y) {
        // Right to left: decides the result when source and destination overlap on a row.
        for (std::uint32_t i = args.width; i-- > 0;) {
            const Pixel s = pixelblend::ReadSource<SF>(srcRow + i * pixelblend::kBytesPerPixel<SF>);
            std::uint8_t* p = dstRow + i * pixelblend::kBytesPerPixel<DF>;
            if constexpr (Mode == kPixelOpNormal)
                pixelblend::WritePixel<DF>(p, s);
            else
                pixelblend::BlendPixel<Mode, DF, Sse>(p, s, opacity);
        }
        // Pitches are signed byte steps independent of the width, so padded rows work, and a
        // negative pitch walks the rows upwards in memory.
        srcRow += args.sourcePitch;
        dstRow += args.destPitch;
    }
}

template <std::uint32_t Mode, std::uint32_t MaskKind, std::uint32_t DF, bool Sse>
void ColourKernel(const PixelOpArgs& args)
{
    // Zero opacity is no early exit here, unlike in ImageKernel: Normal still writes the colour
    // together with its alpha.
    if (args.width == 0 || args.height == 0) return;
    // A local copy, because stores through a byte pointer may alias the global and would otherwise
    // force a reload for each pixel.
    const PixelOpColourRegisters colour = PixelOpColour;
    // Without a mask the colour's alpha arrives split between the opacity and the register.
    const std::int32_t unmaskedAlpha = (((args.opacity + 1) * (colour.alpha + 1)) >> 8) - 1;
    // Unmasked, the opacity is already folded into unmaskedAlpha, so passing 255 keeps it from
    // being applied twice. Masked, the mask byte becomes the source alpha and args.opacity scales
    // it.
    const std::int32_t opacity = MaskKind == kPixelMaskNone ? 255 : args.opacity;
    const std::uint8_t* maskRow = args.sourceBits;
    std::uint8_t* dstRow = args.destBits;
    for (std::uint32_t y = 0; y < args.height; ++y) {
        for (std::uint32_t i = args.width; i-- > 0;) {
            std::int32_t sA;
            if constexpr (MaskKind == kPixelMaskNone)
                sA = unmaskedAlpha;
            else if constexpr (MaskKind == kPixelMaskA8)
                sA = maskRow[i];
            else
                sA = maskRow[i * 4 + 3];
            const Pixel s{colour.blue, colour.green, colour.red, sA};
            std::uint8_t* p = dstRow + i * pixelblend::kBytesPerPixel<DF>;
            if constexpr (Mode == kPixelOpNormal)
                pixelblend::WritePixel<DF>(p, s);
            else
                pixelblend::BlendPixel<Mode, DF, Sse>(p, s, opacity);
        }
        // ApplyPixelOps passes null source bits when there is no mask, so the row pointer must be
        // neither read nor advanced then.
        if constexpr (MaskKind != kPixelMaskNone) maskRow += args.sourcePitch;
        dstRow += args.destPitch;
    }
}

// The tables are fixed at compile time, so the choice that depends on the CPU has to wait for the
// call. It is made once per rectangle, not per pixel.
template <PixelOpKernel SseKernel, PixelOpKernel IntegerKernel> void SelectPixelOp(const PixelOpArgs& args)
{
    if (PixelOpsUseSse())
        SseKernel(args);
    else
        IntegerKernel(args);
}

// Destination formats 0 and 1 share a kernel in every mode but AlphaBlend (format 1's fourth
// byte is kept or written exactly like an alpha byte there).
constexpr std::uint32_t SharedDest(std::uint32_t mode, std::uint32_t df)
{
    return mode != kPixelOpAlphaBlend && df == kPixelFormatBgrx ? kPixelFormatBgra : df;
}

// Decodes a slot number back into its codes: slot 33 is 2 × 16 + 0 × 4 + 1, so AlphaBlend from
// format 0 to format 1. Slot 17 is Overlay to format 1, which SharedDest turns into format 0.
template <std::size_t Slot> constexpr PixelOpKernel ImageSlot()
{
    constexpr std::uint32_t mode = Slot / 16, sf = Slot / 4 % 4, df = SharedDest(mode, Slot % 4);
    // The branches must stay if constexpr: a discarded one is not instantiated, so no image kernel
    // is generated for modes 6 and 7 (slots 96 to 127).
    if constexpr (mode >= kPixelOpGrayscale)
        return nullptr;
    else if constexpr (mode == kPixelOpAlphaBlend)
        return &SelectPixelOp<&ImageKernel<mode, sf, df, true>, &ImageKernel<mode, sf, df, false>>;
    else if constexpr (mode == kPixelOpNormal && df == kPixelFormatBgr && sf == kPixelFormatBgrx)
        return &ImageKernel<mode, kPixelFormatBgra, df, false>; // both drop the fourth byte
    else
        return &ImageKernel<mode, sf, df, false>;
}

// Twelve slots per mode: slot 31 is 2 × 12 + 1 × 4 + 3, so AlphaBlend through an A8 mask onto
// format 3. Grayscale has kernels here, though not in the image table; slots 84 to 95 are null.
template <std::size_t Slot> constexpr PixelOpKernel ColourSlot()
{
    constexpr std::uint32_t mode = Slot / 12, mask = Slot / 4 % 3, df = SharedDest(mode, Slot % 4);
    if constexpr (mode >= kPixelOpNone)
        return nullptr;
    else if constexpr (mode == kPixelOpAlphaBlend)
        return &SelectPixelOp<&ColourKernel<mode, mask, df, true>, &ColourKernel<mode, mask, df, false>>;
    else
        return &ColourKernel<mode, mask, df, false>;
}

template <std::size_t... I> constexpr std::array<PixelOpKernel, sizeof...(I)> MakeImageTable(std::index_sequence<I...>)
{
    return {ImageSlot<I>()...};
}

template <std::size_t... I> constexpr std::array<PixelOpKernel, sizeof...(I)> MakeColourTable(std::index_sequence<I...>)
{
    return {ColourSlot<I>()...};
}

} // namespace

// constinit makes the compiler reject any run-time initialisation, so the table is already usable
// from other static initialisers. The size is 8 modes × 4 source formats × 4 destination formats.
constinit const std::array<PixelOpKernel, 128> ImageBlendTable = MakeImageTable(std::make_index_sequence<128>());
constinit const std::array<PixelOpKernel, 96> ColourBlendTable = MakeColourTable(std::make_index_sequence<96>());
