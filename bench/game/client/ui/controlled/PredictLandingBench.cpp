// What one aim change costs the aim markers: the landing prediction of five projectiles in the
// worst case (a flat shot over ground far below: every probe lands, so the forward walk runs the
// whole 60 s, 601 probes a marker) side by side with the best case (speed 0 over ground at the
// launch height: the launch point lands and the next point is below ground, 2 probes a marker).
// The probe has a fixed cost.
#include <benchmark/benchmark.h>

#include "game/client/ui/controlled/ProjectileAimMarkers.h"

namespace predict_landing_bench {

class FixedCostProbe final : public LandingProbe {
public:
    explicit FixedCostProbe(float ground) : m_ground(ground) {}
    bool GroundHeight(const Vec3& at, float, float& ground) override
    {
        // A little work per probe, as a real query has: a short polynomial of the point.
        float h = m_ground;
        for (int i = 0; i < 8; ++i)
            h += (at.x * 1e-9f + at.y * 1e-9f) * static_cast<float>(i);
        benchmark::DoNotOptimize(h);
        ground = m_ground;
        return true;
    }

private:
    float m_ground;
};

void RunFive(benchmark::State& state, float ground, float speed, std::int32_t elevation)
{
    LaunchAim aim;
    aim.elevation = elevation;
    aim.power = 1.0f;
    aim.speedAtZero = aim.speedAtOne = speed;
    AmmunitionRecord ammo;
    ammo.count = 5;
    ammo.headingSpread = 5.0f;
    FixedCostProbe probe(ground);
    const Frame launcher(Vec3(0.0f, 0.0f, 0.0f), Quaternion());
    std::uint32_t probes = 0;
    for (auto _ : state) {
        for (std::uint32_t index = 0; index < 5; ++index) {
            Vec3 out;
            std::uint32_t made = 0;
            benchmark::DoNotOptimize(aim::PredictLanding(launcher, aim, ammo, index, probe, out, &made));
            probes += made;
        }
    }
    state.counters["probes"] = benchmark::Counter(static_cast<double>(probes), benchmark::Counter::kAvgIterations);
}

void BM_PredictLandingFiveWorstCase(benchmark::State& state)
{
    RunFive(state, -1e9f, 30.0f, 0);
}
BENCHMARK(BM_PredictLandingFiveWorstCase);

void BM_PredictLandingFiveBestCase(benchmark::State& state)
{
    RunFive(state, 20.0f, 0.0f, 30);
}
BENCHMARK(BM_PredictLandingFiveBestCase);

} // namespace predict_landing_bench
