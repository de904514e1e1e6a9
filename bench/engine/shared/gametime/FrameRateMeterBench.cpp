// FrameRateMeter::GetRate runs every frame over a history of up to 2,048 samples. Measured
// with a full ring: the render frame's window (0.5 s, at least 5 samples) and a window
// spanning the whole history; beside them a naive rate that filters every sample of the
// history on each call.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/shared/gametime/FrameRateMeter.h"

namespace {

void FillRing(FrameRateMeter& meter)
{
    for (std::uint32_t i = 0; i < FrameRateMeter::kCapacity + 100; ++i)
        meter.AddFrameAt(i / 1000.0);
}

void BM_FrameRateMeterGetRate(benchmark::State& state)
{
    static FrameRateMeter meter;
    FillRing(meter);
    const double window = state.range(0) / 1000.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(meter.GetRate(window, 5));
}
BENCHMARK(BM_FrameRateMeterGetRate)->Arg(500)->Arg(100000);

void BM_NaiveFilterRate(benchmark::State& state)
{
    std::vector<double> history;
    for (std::uint32_t i = 100; i < FrameRateMeter::kCapacity + 100; ++i)
        history.push_back(i / 1000.0);
    const double window = state.range(0) / 1000.0;
    for (auto _ : state) {
        const double newest = history.back();
        double oldest = newest;
        std::uint32_t count = 0;
        for (double t : history) {
            if (t >= newest - window) {
                ++count;
                if (t < oldest) oldest = t;
            }
        }
        const double span = newest - oldest;
        benchmark::DoNotOptimize(span > 0.0002 ? count / span : 0.0);
    }
}
BENCHMARK(BM_NaiveFilterRate)->Arg(500)->Arg(100000);

} // namespace
