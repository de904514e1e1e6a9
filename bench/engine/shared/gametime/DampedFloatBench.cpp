// DampedFloat::ValueAt runs many times per frame (cameras, UI panels, entity display).
// Beside it: the same approach written naively with exp and a natural-log factor, the form
// one would write without the half-life identity.
#include <cmath>

#include <benchmark/benchmark.h>

#include "engine/shared/gametime/DampedValues.h"

namespace {

constexpr int kReadings = 100000;

void BM_DampedFloatValueAt(benchmark::State& state)
{
    DampedFloat d;
    d.halfLife = 1000.0f; // never reached within the run
    d.SetImmediate(0.0f, 0.0);
    d.SetTarget(10.0f, 0.0);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kReadings; ++i)
            sum += d.ValueAt(i * 0.001);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_DampedFloatValueAt);

float NaiveValueAt(float value, float target, double start, float halfLife, double time)
{
    const double elapsed = time > start ? time - start : 0.0;
    const double f = 1.0 - std::exp(-elapsed * std::log(2.0) / halfLife);
    return value + (target - value) * static_cast<float>(f);
}

void BM_NaiveExpValueAt(benchmark::State& state)
{
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kReadings; ++i)
            sum += NaiveValueAt(0.0f, 10.0f, 0.0, 1000.0f, i * 0.001);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_NaiveExpValueAt);

} // namespace
