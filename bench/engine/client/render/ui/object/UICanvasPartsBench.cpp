// Finding the parts of a full-screen (1280 x 1024) canvas that hold anything, which a canvas in
// main memory pays each time its shown copy is refreshed: an empty canvas (every texel read),
// and one with a few panels (the tiles they touch are left at their first texel).
#include "engine/client/render/ui/object/UISurfaceObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 1280, kHeight = 1024;

void FindParts(benchmark::State& state, const std::vector<std::uint8_t>& canvas)
{
    for (auto _ : state) {
        std::vector<UICanvasPart> parts = FindCanvasParts(canvas.data(), kWidth * 4, kWidth, kHeight);
        benchmark::DoNotOptimize(parts.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 4);
}

void FindPartsOfAnEmptyCanvas(benchmark::State& state)
{
    const std::vector<std::uint8_t> canvas(std::size_t{kWidth} * kHeight * 4, 0);
    FindParts(state, canvas);
}
BENCHMARK(FindPartsOfAnEmptyCanvas);

void FindPartsOfACanvasWithPanels(benchmark::State& state)
{
    std::vector<std::uint8_t> canvas(std::size_t{kWidth} * kHeight * 4, 0);
    const std::uint32_t opaque = 0xFF405060u;
    // Twelve panels of 150 x 60 texels along the edges and a few in the middle.
    for (std::uint32_t panel = 0; panel < 12; ++panel) {
        const std::uint32_t x0 = 20 + (panel % 4) * 320, y0 = 40 + (panel / 4) * 400;
        for (std::uint32_t y = y0; y < y0 + 60; ++y)
            for (std::uint32_t x = x0; x < x0 + 150; ++x)
                std::memcpy(canvas.data() + (std::size_t{y} * kWidth + x) * 4, &opaque, 4);
    }
    FindParts(state, canvas);
}
BENCHMARK(FindPartsOfACanvasWithPanels);

} // namespace
