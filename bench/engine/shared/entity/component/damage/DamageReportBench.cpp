// Every hit of combat feedback merges a report and reads its dominant type: reports with 4
// vitals and 8 damage types, merged into a fresh copy and walked for the dominant type; the
// copy alone runs beside them so the merge's own share can be read off.
#include <benchmark/benchmark.h>

#include "engine/shared/entity/component/damage/DamageReport.h"

namespace damage_bench {

DamageReport FullReport(float scale)
{
    DamageReport report;
    for (std::uint32_t vital = 1; vital <= 4; ++vital) {
        for (std::uint32_t bit = 0; bit < 8; ++bit)
            report.SetDamage(vital, 1u << bit, scale * static_cast<float>(vital * 8 + bit) - 10.0f);
    }
    return report;
}

void BM_CopyOnly(benchmark::State& state)
{
    const DamageReport base = FullReport(1.0f);
    for (auto _ : state) {
        DamageReport copy = base;
        benchmark::DoNotOptimize(copy.GetSlotCount());
    }
}
BENCHMARK(BM_CopyOnly);

void BM_CopyAndMerge(benchmark::State& state)
{
    const DamageReport base = FullReport(1.0f);
    const DamageReport hit = FullReport(-0.5f);
    for (auto _ : state) {
        DamageReport copy = base;
        copy.Merge(hit);
        benchmark::DoNotOptimize(copy.GetSlotCount());
    }
}
BENCHMARK(BM_CopyAndMerge);

void BM_DominantType(benchmark::State& state)
{
    const DamageReport report = FullReport(1.0f);
    for (auto _ : state) benchmark::DoNotOptimize(report.GetDominantType());
}
BENCHMARK(BM_DominantType);

void BM_DominantTypeOfVital(benchmark::State& state)
{
    const DamageReport report = FullReport(1.0f);
    for (auto _ : state) benchmark::DoNotOptimize(report.GetDominantTypeOfVital(3));
}
BENCHMARK(BM_DominantTypeOfVital);

} // namespace damage_bench
