// CPU pixel operations on locked rectangles: drawing one image onto another with a blend mode
// and an opacity, laying a colour over the result (optionally through an alpha mask), and
// copying alpha channels between surfaces.
//
// Every combination of mode and pixel formats has its own kernel, reached through three
// constant tables, so per-pixel loops hold no mode or format branches. Results are exact
// integers and the same on every machine; only AlphaBlend's partially covered pixels have two
// variants (single-precision SSE, the one in use, and an integer fallback) which may differ by
// one in a channel. Callers pass valid codes, rectangles that fit both sides and non-null bits
// for every rectangle that is read or written; nothing is checked here. The colour step uses
// process-wide registers, so colour steps run on one thread (the main thread) only.
#pragma once

#include <array>
#include <cstdint>

// Blend modes; the plug-in API's blend-mode enumeration maps onto these codes.
enum PixelOpMode : std::uint32_t {
    kPixelOpNormal = 0,
    kPixelOpOverlay = 1,
    kPixelOpAlphaBlend = 2,
    kPixelOpColor = 3,
    kPixelOpMultiply = 4,
    kPixelOpScreen = 5,
    kPixelOpGrayscale = 6,
    kPixelOpNone = 7,
};

// Pixel formats of images and destinations (bytes in address order).
enum PixelOpFormat : std::uint32_t {
    kPixelFormatBgra = 0, // A8R8G8B8: blue, green, red, alpha
    kPixelFormatBgrx = 1, // X8R8G8B8: blue, green, red, ignored (read as opaque)
    kPixelFormatBgr = 2,  // R8G8B8: blue, green, red
    kPixelFormatRgba = 3, // A8B8G8R8: red, green, blue, alpha
};

// Mask kinds of the colour step and alpha kinds of the alpha copy.
enum PixelMaskKind : std::uint32_t {
    kPixelMaskNone = 0, // colour step: no mask; alpha copy: one byte per source row
    kPixelMaskA8 = 1,
    kPixelMask32 = 2, // alpha in the fourth byte of four
};

// The image step's record and the only argument of every image and colour kernel.
struct PixelOpArgs {
    std::uint32_t mode = kPixelOpNone;
    std::uint32_t sourceFormat = 0;
    const std::uint8_t* sourceBits = nullptr;
    std::int32_t sourcePitch = 0;
    std::uint32_t destFormat = 0;
    std::uint8_t* destBits = nullptr;
    std::int32_t destPitch = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t opacity = 255;
};

// The colour step's record; colour bytes in address order blue, green, red, alpha.
struct ColourOpArgs {
    std::uint32_t mode = kPixelOpNone;
    std::uint8_t colour[4] = {0, 0, 0, 0};
    std::uint32_t maskKind = kPixelMaskNone;
    const std::uint8_t* maskBits = nullptr;
    std::int32_t maskPitch = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct AlphaCopyArgs {
    std::uint32_t sourceKind = 0;
    const std::uint8_t* sourceBits = nullptr;
    std::int32_t sourcePitch = 0;
    std::uint32_t destKind = 0;
    std::uint8_t* destBits = nullptr;
    std::int32_t destPitch = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The colour registers through which the colour step hands its colour to the colour kernels.
struct PixelOpColourRegisters {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t alpha = 0;
};
extern PixelOpColourRegisters PixelOpColour;

using PixelOpKernel = void (*)(const PixelOpArgs&);
using AlphaCopyKernel = void (*)(const AlphaCopyArgs&);

// Slot = mode × 16 + source format × 4 + destination format; modes 6 and 7 are empty.
extern const std::array<PixelOpKernel, 128> ImageBlendTable;
// Slot = mode × 12 + mask kind × 4 + destination format; mode 7 is empty.
extern const std::array<PixelOpKernel, 96> ColourBlendTable;
// Slot = source kind × 3 + destination kind; destination kind 0 is empty.
extern const std::array<AlphaCopyKernel, 9> AlphaCopyTable;

// The plug-in API numbers its blend modes differently (Color 1, Normal 2, Multiply 3,
// AlphaBlend 4, Overlay 5, Grayscale 6, Screen 7, Undefined and None 8); anything it does not
// name is Normal.
PixelOpMode PixelOpModeFromPluginBlendMode(std::uint32_t pluginMode);

// Image step (skipped when the source bits are null or the mode is None), then the colour
// step on the same destination when a colour record is given and its mode is not None.
void ApplyPixelOps(const PixelOpArgs& image, const ColourOpArgs* colour);
// Copies alpha values from the source rectangle into the destination's alpha.
void CopyAlphaChannel(const AlphaCopyArgs& args);

// Whether the SSE kernels run on this machine; probed once.
bool ProbeSse();
// Test switch: while set, the AlphaBlend dispatchers choose the integer kernels.
void ForceIntegerPixelOps(bool force);
// What each SelectPixelOp dispatcher asks: the probe's answer unless integers are forced.
bool PixelOpsUseSse();
