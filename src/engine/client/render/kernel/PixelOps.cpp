/*
 * Carries out the image step, the colour step and the alpha copy by turning mode, format and mask
 * codes into a table index and calling the kernel found there once per rectangle. The colour step
 * passes its colour through the global PixelOpColour, which has to be filled before the kernel
 * runs. AlphaBlend kernels come back into this code through PixelOpsUseSse, which combines a
 * cached CPU probe with the force-integer switch. The alpha copy kernels are generated here from
 * one template.
 */
#include "engine/client/render/kernel/PixelOps.h"

#include <atomic>
#include <cpuid.h>
#include <cstring>

PixelOpColourRegisters PixelOpColour;

namespace {

// Probe state: written once by whichever caller comes first; every writer stores the same.
std::atomic<bool> g_sseProbed{false};
std::atomic<bool> g_sseFlag{false};
std::atomic<bool> g_forceInteger{false};

bool CpuHasSse()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // A zero return means CPUID leaf 1 is unavailable, which counts as having no SSE.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (edx & bit_SSE) != 0;
}

// With source kind 0, the first byte of each source row fills the whole destination row. With
// destination kind 2, only every fourth byte is written and the colour bytes keep their values.
template <std::uint32_t SourceKind, std::uint32_t DestKind> void AlphaCopyKernelOf(const AlphaCopyArgs& args)
{
    if (args.height <= 0) return;
    const std::uint8_t* src = args.sourceBits;
    std::uint8_t* dst = args.destBits;
    for (std::int32_t y = 0; y < args.height; ++y, src += args.sourcePitch, dst += args.destPitch) {
        // Has to precede the cast below: a width of -1 would become a huge size_t.
        if (args.width <= 0) continue;
        const auto width = static_cast<std::size_t>(args.width);
        if constexpr (SourceKind == kPixelMaskNone && DestKind == kPixelMaskA8) {
            std::memset(dst, src[0], width);
        } else if constexpr (SourceKind == kPixelMaskA8 && DestKind == kPixelMaskA8) {
            std::memcpy(dst, src, width);
        } else {
            for (std::size_t i = 0; i < width; ++i) {
                std::uint8_t value;
                if constexpr (SourceKind == kPixelMaskNone)
                    value = src[0];
                else if constexpr (SourceKind == kPixelMaskA8)
                    value = src[i];
                else
                    value = src[i * 4 + 3];
                if constexpr (DestKind == kPixelMaskA8)
                    dst[i] = value;
                else
                    dst[i * 4 + 3] = value;
            }
        }
    }
}

} // namespace

// Kind 2 to kind 1 is slot 2 × 3 + 1 = 7. Slots 0, 3 and 6 are null, and CopyAlphaChannel skips
// them.
constinit const std::array<AlphaCopyKernel, 9> AlphaCopyTable = {
    nullptr, &AlphaCopyKernelOf<0, 1>, &AlphaCopyKernelOf<0, 2>,
    nullptr, &AlphaCopyKernelOf<1, 1>, &AlphaCopyKernelOf<1, 2>,
    nullptr, &AlphaCopyKernelOf<2, 1>, &AlphaCopyKernelOf<2, 2>,
};

bool ProbeSse()
{
    if (!g_sseProbed.load(std::memory_order_acquire)) {
        // The flag is stored before the release store of g_sseProbed, so a thread that sees true
        // there also sees the flag. Threads racing here merely repeat the probe.
        g_sseFlag.store(CpuHasSse(), std::memory_order_relaxed);
        g_sseProbed.store(true, std::memory_order_release);
    }
    return g_sseFlag.load(std::memory_order_relaxed);
}

void ForceIntegerPixelOps(bool force)
{
    g_forceInteger.store(force, std::memory_order_relaxed);
}

bool PixelOpsUseSse()
{
    // Forcing can only turn SSE off; clearing the switch brings back the probe's answer.
    return ProbeSse() && !g_forceInteger.load(std::memory_order_relaxed);
}

void ApplyPixelOps(const PixelOpArgs& image, const ColourOpArgs* colour)
{
    if (image.sourceBits != nullptr && image.mode != kPixelOpNone) {
        const PixelOpKernel kernel = ImageBlendTable[image.mode * 16 + image.sourceFormat * 4 + image.destFormat];
        if (kernel != nullptr) kernel(image);
    }
    if (colour == nullptr || colour->mode == kPixelOpNone) return;
    const PixelOpKernel kernel = ColourBlendTable[colour->mode * 12 + colour->maskKind * 4 + image.destFormat];
    if (kernel == nullptr) return;
    PixelOpColour.blue = colour->colour[0];
    PixelOpColour.green = colour->colour[1];
    PixelOpColour.red = colour->colour[2];
    // The copy keeps the image's destination bits, pitch and format. Its mode and source format
    // are left over from the image step, but colour kernels have their mode compiled in and read
    // neither.
    PixelOpArgs work = image;
    work.width = colour->width;
    work.height = colour->height;
    if (colour->maskKind != kPixelMaskNone) {
        work.sourceBits = colour->maskBits;
        work.sourcePitch = colour->maskPitch;
        // The mask supplies the alpha of each pixel, so the colour's own alpha travels as the
        // opacity.
        work.opacity = colour->colour[3];
        PixelOpColour.alpha = 0;
    } else {
        work.sourceBits = nullptr;
        // At 255 the kernel's formula returns the register's alpha unchanged: for alpha 100, ((256
        // × 101) >> 8) - 1 = 100.
        work.opacity = 255;
        PixelOpColour.alpha = colour->colour[3];
    }
    kernel(work);
}

void CopyAlphaChannel(const AlphaCopyArgs& args)
{
    const AlphaCopyKernel kernel = AlphaCopyTable[args.sourceKind * 3 + args.destKind];
    if (kernel != nullptr) kernel(args);
}

PixelOpMode PixelOpModeFromPluginBlendMode(std::uint32_t pluginMode)
{
    switch (pluginMode) {
    case 1: return kPixelOpColor;
    case 2: return kPixelOpNormal;
    case 3: return kPixelOpMultiply;
    case 4: return kPixelOpAlphaBlend;
    case 5: return kPixelOpOverlay;
    case 6: return kPixelOpGrayscale;
    case 7: return kPixelOpScreen;
    case 8: return kPixelOpNone;
    default: return kPixelOpNormal;
    }
}
