// What code working on raw pixels needs to know about a format code.
//
// A PixelFormatDescriptor gives bits per pixel, which channels exist and each channel's mask,
// shift, bit count and maximum. It also finds the code for a set of masks (image files that
// give masks) and moves one pixel value from one layout to another. Channel values are moved,
// not rescaled: a 5-bit field receives the low bits of an 8-bit source channel.
#pragma once

#include <cstdint>

class PixelFormatDescriptor {
public:
    enum Flags : std::uint32_t {
        kHasColour = 1,
        kHasAlpha = 2,
        kBlockCompressed = 4,
        kSignedPair = 8,
        kCompressedImage = 16,
    };

    PixelFormatDescriptor() = default;
    // The same as InitFromFormat with the result ignored.
    explicit PixelFormatDescriptor(std::uint32_t format) { InitFromFormat(format); }

    // Clears every field, stores the code and fills in its row. A code without a row gives
    // false and leaves the code with flags 0 and empty masks.
    bool InitFromFormat(std::uint32_t format);
    // Shift, bit count and maximum of each of the four masks.
    void ComputeChannelInfo();
    // Finds the code matching the flags, bits per pixel and masks already filled in and
    // re-initialises from it; false (code 0) when none matches.
    bool IdentifyFormat();
    // The value in this descriptor's layout of a pixel in the source's layout; 0 when either
    // side is block-compressed.
    std::uint32_t ConvertPixel(std::uint32_t value, const PixelFormatDescriptor& source) const;

    bool HasColour() const { return (flags & kHasColour) != 0; }
    bool HasAlpha() const { return (flags & kHasAlpha) != 0; }
    bool IsBlockCompressed() const { return (flags & kBlockCompressed) != 0; }

    std::uint32_t format = 0;
    std::uint32_t flags = 0;
    std::uint32_t fourCC = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
    std::uint8_t redBits = 0;
    std::uint8_t greenBits = 0;
    std::uint8_t blueBits = 0;
    std::uint8_t alphaBits = 0;
    std::uint8_t redShift = 0;
    std::uint8_t greenShift = 0;
    std::uint8_t blueShift = 0;
    std::uint8_t alphaShift = 0;
    std::uint32_t redMax = 0;
    std::uint32_t greenMax = 0;
    std::uint32_t blueMax = 0;
    std::uint32_t alphaMax = 0;
};
