// A tiled UIImage blit of a 64×64 picture over a 512×512 area against one CopyRegion of the
// same 512×512 area: the cost of cutting the area into tiles and wrapping the source.
#include "engine/client/render/ui/image/UIImage.h"

#include <benchmark/benchmark.h>

#include "engine/client/render/core/texture/Surface.h"

namespace {

constexpr std::uint32_t kTile = 64;
constexpr std::int32_t kArea = 512;

Surface* MakeSurface(std::uint32_t width, std::uint32_t height)
{
    auto* s = new Surface();
    s->Init(width, height, 21, 0);
    for (std::uint32_t i = 0; i < width * height; ++i)
        reinterpret_cast<std::uint32_t*>(s->GetPixels())[i] = 0xFF000000u | i;
    return s;
}

void TiledBlit(benchmark::State& state)
{
    Surface* tile = MakeSurface(kTile, kTile);
    Surface* dest = MakeSurface(kArea, kArea);
    UIImage picture(tile), target(dest);
    tile->Release();
    dest->Release();
    const PixelRect area{0, 0, kArea - 1, kArea - 1};
    for (auto _ : state) {
        picture.TiledBlit(false, 7, 1.0f, area, area, {0, 0, kTile - 1, kTile - 1}, 0, 0, &target);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kArea * kArea * 4);
}
BENCHMARK(TiledBlit);

void OneCopyRegion(benchmark::State& state)
{
    Surface* source = MakeSurface(kArea, kArea);
    Surface* dest = MakeSurface(kArea, kArea);
    for (auto _ : state) {
        SurfaceRegion::CopyRegion(dest->GetWholeRegion(), source->GetWholeRegion());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kArea * kArea * 4);
    source->Release();
    dest->Release();
}
BENCHMARK(OneCopyRegion);

} // namespace
