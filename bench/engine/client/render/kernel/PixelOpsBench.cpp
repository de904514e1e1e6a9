// ApplyPixelOps per mode on 256×256 rectangles against a plain scalar per-pixel loop of the
// same arithmetic that picks the mode and formats per pixel, and against memcpy of the
// destination bytes. Every iteration first restores the destination (one memcpy, also in the
// baselines), so AlphaBlend keeps meeting partially covered destinations.
#include "engine/client/render/kernel/PixelBlend.h"
#include "engine/client/render/kernel/PixelOps.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kPixelSide = 256;
// 256 * 256 * 4 is 262,144 bytes. It is the size of each picture and also the amount every run
// reports per iteration.
constexpr std::size_t kBytes = std::size_t{kPixelSide} * kPixelSide * 4;

// Source and original hold fixed, repeatable patterns, so every benchmark works on the same
// pixels. dest starts as zeros and gets its contents from original inside the timed loops.
struct Pictures {
    Pictures() : source(kBytes), original(kBytes), dest(kBytes)
    {
        for (std::size_t i = 0; i < kBytes; ++i) {
            // The cast keeps the low 8 bits after the shift. Byte 1 becomes 187 here and 60 in
            // original.
            source[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
            original[i] = static_cast<std::uint8_t>((i * 40503u) >> 7);
        }
    }
    std::vector<std::uint8_t> source, original, dest;
};

// The returned arguments point into p and own nothing, so p must outlive them. Both pitches are
// 1,024 bytes, four bytes per pixel.
PixelOpArgs Args(Pictures& p, std::uint32_t mode, std::uint32_t sf, std::uint32_t df)
{
    PixelOpArgs a;
    a.mode = mode;
    a.sourceFormat = sf;
    a.sourceBits = p.source.data();
    a.sourcePitch = static_cast<std::int32_t>(kPixelSide * 4);
    a.destFormat = df;
    a.destBits = p.dest.data();
    a.destPitch = static_cast<std::int32_t>(kPixelSide * 4);
    a.width = a.height = kPixelSide;
    a.opacity = 200;
    return a;
}

void BM_ApplyPixelOps(benchmark::State& state)
{
    Pictures p;
    const auto mode = static_cast<std::uint32_t>(state.range(0));
    const auto df = static_cast<std::uint32_t>(state.range(1));
    // This switch is global, so it is set back to false after the loop; otherwise the integer
    // kernel would stay forced for the benchmarks that follow.
    ForceIntegerPixelOps(state.range(2) != 0);
    const PixelOpArgs args = Args(p, mode, kPixelFormatBgra, df);
    for (auto _ : state) {
        std::memcpy(p.dest.data(), p.original.data(), kBytes);
        // With a null second argument no colour step is passed, only the image.
        ApplyPixelOps(args, nullptr);
        benchmark::ClobberMemory();
    }
    ForceIntegerPixelOps(false);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBytes));
}
// Modes 0 to 5 onto A8R8G8B8; AlphaBlend also with the integer kernel and onto A8B8G8R8.
BENCHMARK(BM_ApplyPixelOps)
    ->ArgNames({"mode", "dest", "integer"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({2, 0, 0})
    ->Args({2, 0, 1})
    ->Args({2, 3, 0})
    ->Args({3, 0, 0})
    ->Args({4, 0, 0})
    ->Args({5, 0, 0});

// The same arithmetic with the mode and both formats chosen per pixel.
template <std::uint32_t F> void ScalarBlend(std::uint32_t mode, std::uint8_t* d, const pixelblend::Pixel& s, int g)
{
    using namespace pixelblend;
    // The mode is tested again for every pixel, which is the cost this baseline is meant to show.
    // Normal ignores the opacity, and an unlisted mode leaves the destination as it is.
    switch (mode) {
    case kPixelOpNormal: WritePixel<F>(d, s); break;
    case kPixelOpOverlay: OverlayPixel<F>(d, s, g); break;
    case kPixelOpAlphaBlend: AlphaBlendPixel<F, false>(d, s, g); break;
    case kPixelOpColor: ColorPixel<F>(d, s, g); break;
    case kPixelOpMultiply: MultiplyPixel<F>(d, s, g); break;
    case kPixelOpScreen: ScreenPixel<F>(d, s, g); break;
    default: break;
    }
}

// Kept out of line so that it stays a real call, as ApplyPixelOps is, and isn't merged into the
// benchmark's own loop.
__attribute__((noinline)) void ScalarLoop(const PixelOpArgs& a)
{
    using namespace pixelblend;
    for (std::uint32_t y = 0; y < a.height; ++y) {
        // The row is made signed before the multiplication. Multiplying the unsigned y by a signed
        // pitch would turn a negative pitch into a huge positive offset.
        const std::uint8_t* srcRow = a.sourceBits + static_cast<std::ptrdiff_t>(y) * a.sourcePitch;
        std::uint8_t* dstRow = a.destBits + static_cast<std::ptrdiff_t>(y) * a.destPitch;
        // Walks each row from right to left. Testing before the decrement lets the unsigned index
        // stop after 0, and a width of 0 does nothing.
        for (std::uint32_t i = a.width; i-- > 0;) {
            Pixel s{};
            // The format is a template argument, so a runtime value has to be mapped to it by a
            // switch. Format 2 takes three bytes per pixel and the others four, which is why the
            // offset differs between cases.
            switch (a.sourceFormat) {
            case 0: s = ReadSource<0>(srcRow + i * 4); break;
            case 1: s = ReadSource<1>(srcRow + i * 4); break;
            case 2: s = ReadSource<2>(srcRow + i * 3); break;
            default: s = ReadSource<3>(srcRow + i * 4); break;
            }
            switch (a.destFormat) {
            case 0: ScalarBlend<0>(a.mode, dstRow + i * 4, s, a.opacity); break;
            case 1: ScalarBlend<1>(a.mode, dstRow + i * 4, s, a.opacity); break;
            case 2: ScalarBlend<2>(a.mode, dstRow + i * 3, s, a.opacity); break;
            default: ScalarBlend<3>(a.mode, dstRow + i * 4, s, a.opacity); break;
            }
        }
    }
}

void BM_ScalarLoop(benchmark::State& state)
{
    Pictures p;
    // The source format is the same one that BM_ApplyPixelOps uses, so equal mode and dest
    // arguments describe the same work.
    const PixelOpArgs args = Args(p, static_cast<std::uint32_t>(state.range(0)), kPixelFormatBgra,
                                  static_cast<std::uint32_t>(state.range(1)));
    for (auto _ : state) {
        std::memcpy(p.dest.data(), p.original.data(), kBytes);
        ScalarLoop(args);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBytes));
}
BENCHMARK(BM_ScalarLoop)
    ->ArgNames({"mode", "dest"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 3})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({5, 0});

void BM_MemcpyDestination(benchmark::State& state)
{
    Pictures p;
    for (auto _ : state) {
        std::memcpy(p.dest.data(), p.original.data(), kBytes);
        // The first copy is the restore that the other runs also do; this one stands for writing
        // the result. Only one of the two is counted as bytes processed, as in those runs.
        std::memcpy(p.dest.data(), p.source.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBytes));
}
BENCHMARK(BM_MemcpyDestination);

void BM_ColourStepGlyphMask(benchmark::State& state)
{
    // A colour through an 8-bit mask, as text glyphs are drawn.
    Pictures p;
    // One byte per pixel, so the mask pitch below is 256 rather than 1,024. Since 7 is odd, each
    // row holds all 256 coverage values once: pixel 37 gives 259, stored as 3.
    std::vector<std::uint8_t> mask(std::size_t{kPixelSide} * kPixelSide);
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = static_cast<std::uint8_t>(i * 7);
    PixelOpArgs image = Args(p, static_cast<std::uint32_t>(state.range(0)), 0, 0);
    // Without source bits the image supplies just the destination, size and mode, and the drawing
    // is left to the colour step.
    image.sourceBits = nullptr;
    ColourOpArgs colour;
    colour.mode = static_cast<std::uint32_t>(state.range(0));
    colour.colour[0] = 30, colour.colour[1] = 60, colour.colour[2] = 200, colour.colour[3] = 230;
    colour.maskKind = kPixelMaskA8;
    colour.maskBits = mask.data();
    colour.maskPitch = static_cast<std::int32_t>(kPixelSide);
    // Has to agree with the size in image, since both describe the same rectangle.
    colour.width = colour.height = kPixelSide;
    for (auto _ : state) {
        std::memcpy(p.dest.data(), p.original.data(), kBytes);
        ApplyPixelOps(image, &colour);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBytes));
}
BENCHMARK(BM_ColourStepGlyphMask)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Arg(6);

} // namespace
