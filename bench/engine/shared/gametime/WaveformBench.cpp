// Waveform evaluation: every effect, particle and light evaluates its waveforms every frame.
// Each wave type runs 1M evaluations; the plain sine formula in double runs beside them as
// the floor the waveform code is measured against.
#include <cmath>

#include <benchmark/benchmark.h>

#include "engine/shared/gametime/Waveform.h"

namespace {

// Measures the cost of one waveform or noise evaluation by summing a million of them per pass.
// Each pass restarts at 0 and walks the same inputs, and the sum goes to DoNotOptimize so the work
// can't be dropped. Items are counted as passes times kEvaluations, which makes the reported rate
// one per evaluation.
constexpr int kEvaluations = 1000000;

void BM_WaveformEvaluate(benchmark::State& state)
{
    Waveform w;
    w.Set(static_cast<std::int32_t>(state.range(0)), 1.0f, 2.0f, 0.25f, 3.0f);
    if (w.type == Waveform::FrameLoop) w.amplitude = 8.0f;
    // Set passes no keys, so this type gets its curve here, outside the timed loop, in ascending
    // order of position.
    if (w.type == Waveform::Keyframe) {
        w.duration = 2.0f;
        w.AddKeyFrame(0.0f, 0.0f);
        w.AddKeyFrame(30.0f, 1.0f);
        w.AddKeyFrame(70.0f, 0.5f);
        w.AddKeyFrame(100.0f, 0.0f);
    }
    for (auto _ : state) {
        float sum = 0.0f;
        // Time reaches about 16,000. A float there has steps of about 0.001, which would distort
        // the 0.016 increments; double doesn't.
        double t = 0.0;
        for (int i = 0; i < kEvaluations; ++i) {
            sum += w.Evaluate(0.0f, t);
            t += 0.016;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(Waveform::TypeName(w.type));
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}
// Both ends are included, and each number is the wave type handed to Set.
BENCHMARK(BM_WaveformEvaluate)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

void BM_BaselineSineInDouble(benchmark::State& state)
{
    for (auto _ : state) {
        double sum = 0.0;
        double t = 0.0;
        for (int i = 0; i < kEvaluations; ++i) {
            // Uses the numbers given to Set above: 1 + 2 * sin(3t + 0.25 pi).
            sum += 1.0 + 2.0 * std::sin(3.0 * t + 0.25 * 3.141592653589793);
            t += 0.016;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_BaselineSineInDouble)->Unit(benchmark::kMillisecond);

void BM_PerlinNoise1D(benchmark::State& state)
{
    for (auto _ : state) {
        float sum = 0.0f;
        float x = 0.0f;
        for (int i = 0; i < kEvaluations; ++i) {
            sum += PerlinNoise1D(x);
            // About 77 samples fall between neighbouring whole numbers (1 / 0.013).
            x += 0.013f;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_PerlinNoise1D)->Unit(benchmark::kMillisecond);

void BM_FractalNoise1DSixOctaves(benchmark::State& state)
{
    for (auto _ : state) {
        float sum = 0.0f;
        float x = 0.0f;
        for (int i = 0; i < kEvaluations; ++i) {
            // Walks the same x values as BM_PerlinNoise1D, so the two rates compare directly.
            sum += FractalNoise1D(x, 0.5f, 2.0f, 6.0f);
            x += 0.013f;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_FractalNoise1DSixOctaves)->Unit(benchmark::kMillisecond);

} // namespace
