// CPU drawing on 256×256 surfaces: region copies and composites through the pixel kernels
// against the general compositor on the same pixels, and wide FillRect rows against memset.
#include "engine/client/render/core/texture/Surface.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr std::uint32_t kSide = 256;

// Holds one reference to each surface from construction to destruction. The benchmarks keep plain
// references to the regions of these surfaces, so the pair has to outlive them.
struct Pair {
    Pair(std::uint32_t sourceFormat, std::uint32_t destFormat) : source(new Surface()), dest(new Surface())
    {
        source->Init(kSide, kSide, sourceFormat, 0);
        dest->Init(kSide, kSide, destFormat, 0);
        // A multiplicative hash in wrapping 32-bit arithmetic gives varied bytes that are the same
        // in every run: index 0 gives 0x00, index 1 gives 0xEF. Only the source is filled.
        for (std::uint32_t i = 0; i < source->GetByteSize(); ++i)
            source->GetPixels()[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 11);
    }
    ~Pair()
    {
        source->Release();
        dest->Release();
    }
    Surface* source;
    Surface* dest;
};

// The region copy is called without any locking by the caller. The rate counts 256 × 256 × 4 =
// 262,144 bytes per copy, the same figure as the general version, so the two compare directly.
void BM_CopyRegionKernels(benchmark::State& state)
{
    Pair p(21, 32);
    for (auto _ : state) {
        SurfaceRegion::CopyRegion(p.dest->GetWholeRegion(), p.source->GetWholeRegion());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_CopyRegionKernels);

void BM_CopyRegionGeneralCompositor(benchmark::State& state)
{
    Pair p(21, 32);
    SurfaceRegion& d = p.dest->GetWholeRegion();
    SurfaceRegion& s = p.source->GetWholeRegion();
    for (auto _ : state) {
        // Here the caller brackets the compositor with the locks, destination first, and releases
        // them in reverse order. Their cost is inside the timing.
        d.Lock(false);
        s.Lock(true);
        SurfaceRegion::GeneralComposite(d, &s, 4, 1.0f, 0, nullptr);
        s.Unlock();
        d.Unlock();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_CopyRegionGeneralCompositor);

void BM_CompositeBlendKernels(benchmark::State& state)
{
    Pair p(21, 21);
    ImageBlitParams params;
    // params keeps a pointer to the source region, so the pair must stay alive as long as params
    // is used.
    params.region = &p.source->GetWholeRegion();
    params.mode = 1;
    params.opacity = 0.75f;
    for (auto _ : state) {
        // The destination is not reset between iterations, so each blend works on the result of
        // the one before.
        SurfaceRegion::CompositeSource(p.dest->GetWholeRegion(), params);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_CompositeBlendKernels);

void BM_CompositeBlendGeneralCompositor(benchmark::State& state)
{
    Pair p(21, 21);
    SurfaceRegion& d = p.dest->GetWholeRegion();
    SurfaceRegion& s = p.source->GetWholeRegion();
    for (auto _ : state) {
        d.Lock(false);
        s.Lock(true);
        // The opacity matches the 0.75 of the kernel benchmark, and the pair uses the same
        // formats.
        SurfaceRegion::GeneralComposite(d, &s, 0x14, 0.75f, 0, nullptr);
        s.Unlock();
        d.Unlock();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_CompositeBlendGeneralCompositor);

void BM_FillRectWide(benchmark::State& state)
{
    Surface* s = new Surface();
    s->Init(1024, 256, 21, 0);
    for (auto _ : state) {
        // The four components differ, so the fill has to repeat a whole pixel and cannot be a
        // plain byte fill like the memset beside it.
        s->GetWholeRegion().FillRect({0.25f, 0.5f, 0.75f, 1.0f});
        benchmark::ClobberMemory();
    }
    // The byte size is read from the surface, so this has to come before the release.
    state.SetBytesProcessed(state.iterations() * s->GetByteSize());
    s->Release();
}
BENCHMARK(BM_FillRectWide);

void BM_MemsetSameBytes(benchmark::State& state)
{
    // 1024 × 256 pixels at four bytes each, 1,048,576 bytes.
    std::vector<std::uint8_t> bytes(1024 * 256 * 4);
    for (auto _ : state) {
        std::memset(bytes.data(), 0x40, bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_MemsetSameBytes);

} // namespace
