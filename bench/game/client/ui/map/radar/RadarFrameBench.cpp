// The radar's frame update with 200 tracked markers when nothing moved (each marker skipped by
// its stored position) against every entity moved (each marker converted, moved and range-tested).
#include <benchmark/benchmark.h>

#include "RadarBenchScene.h"

namespace radar_frame_bench {

using radar_bench::Place;

struct Scene : radar_bench::RadarScene {
    Scene()
    {
        BuildRadar(false);
        if (radar == nullptr) return;
        for (std::uint64_t id = 1; id <= 200; ++id) {
            services.entities[id] = Place(10, 20, static_cast<float>(id % 160), static_cast<float>((id * 7) % 160));
            radar->OnEntityKind(id, 4);
        }
        radar->FrameUpdate();
    }
};

void FrameUpdateNothingMoved(benchmark::State& state)
{
    // Each benchmark makes and ends its own scene: the element manager is process-wide, and a
    // scene left standing would hold it under the next benchmark's world.
    Scene scene;
    if (scene.radar == nullptr) {
        state.SkipWithError("no radar");
        return;
    }
    for (auto _ : state)
        scene.radar->FrameUpdate();
}

void FrameUpdateEveryEntityMoved(benchmark::State& state)
{
    Scene scene;
    if (scene.radar == nullptr) {
        state.SkipWithError("no radar");
        return;
    }
    float step = 0.0f;
    for (auto _ : state) {
        step = step > 100.0f ? 0.0f : step + 1.0f;
        for (auto& [id, at] : scene.services.entities)
            at.SetOffset(Vec3{static_cast<float>(id % 50) + step, static_cast<float>((id * 7) % 50) + step, 0.0f});
        scene.radar->FrameUpdate();
    }
}

} // namespace radar_frame_bench

BENCHMARK(radar_frame_bench::FrameUpdateNothingMoved);
BENCHMARK(radar_frame_bench::FrameUpdateEveryEntityMoved);
