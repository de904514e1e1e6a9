// Vectors and distances between positions (movement, physics and cameras ask for them all
// the time) and normalisation into blocks. The baseline subtracts two region-wide points,
// the work VectorTo does without blocks and validity rules.
#include <benchmark/benchmark.h>

#include "engine/shared/position/Position.h"

namespace {

// Times vector, distance and normalise calls on positions made of a block and an offset, a million
// calls per iteration. At builds the inputs, and the baseline lays the same points out flat at 160
// units a block, so it differs from the vector benchmark only in the arithmetic. Results are
// summed and kept so that the work isn't optimised away.
constexpr int kCount = 1000000;

Position At(int x, int y, Vec3 offset)
{
    Position p;
    p.SetOutside(1, x, y, 0);
    p.frame.origin = offset;
    return p;
}

void BM_PositionVectorTo(benchmark::State& state)
{
    Position positions[16];
    // Blocks vary over 10 to 12 and 20 to 21, so pairs often cross a border.
    for (int i = 0; i < 16; ++i)
        positions[i] = At(10 + i % 3, 20 + i % 2, Vec3(float(i * 9), float(i * 5), 1.0f));
    for (auto _ : state) {
        Vec3 sum;
        // The mask wraps the index and needs a count that is a power of two: 13 pairs with 18 & 15
        // = 2.
        for (int i = 0; i < kCount; ++i)
            sum += positions[i & 15].VectorTo(positions[(i + 5) & 15]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PositionVectorTo)->Unit(benchmark::kMillisecond);

void BM_BaselineRegionPointDifference(benchmark::State& state)
{
    Vec3 points[16];
    // Must match the positions above: i = 5 gives x = 12 * 160 + 45 = 1965.
    for (int i = 0; i < 16; ++i)
        points[i] = Vec3(float((10 + i % 3) * 160 + i * 9), float((20 + i % 2) * 160 + i * 5), 1.0f);
    for (auto _ : state) {
        Vec3 sum;
        for (int i = 0; i < kCount; ++i)
            sum += points[(i + 5) & 15] - points[i & 15];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BaselineRegionPointDifference)->Unit(benchmark::kMillisecond);

void BM_PositionDistanceTo(benchmark::State& state)
{
    const Position a = At(10, 20, Vec3(5.0f, 6.0f, 0.0f));
    const Position b = At(11, 19, Vec3(150.0f, 7.0f, 3.0f));
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kCount; ++i)
            sum += a.DistanceTo(b);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PositionDistanceTo)->Unit(benchmark::kMillisecond);

void BM_PositionNormalize(benchmark::State& state)
{
    for (auto _ : state) {
        int blocks = 0;
        for (int i = 0; i < kCount; ++i) {
            // Offsets run from -200 to 499, from two blocks below to three above. Normalize
            // changes p in place, so each call needs a new one.
            Position p = At(100, 100, Vec3(float(i % 700) - 200.0f, 80.0f, 0.0f));
            p.Normalize(false);
            blocks += p.blockX;
        }
        benchmark::DoNotOptimize(blocks);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PositionNormalize)->Unit(benchmark::kMillisecond);

} // namespace
