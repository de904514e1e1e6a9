// The scene's questions to 10,000 lights — importance and attenuated intensity at a distance —
// against a plain inverse-square evaluation of the same lights.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/client/entity/LightSource.h"

namespace {

constexpr int kLights = 10000;

std::vector<std::unique_ptr<LightSource>> MakeLights()
{
    std::vector<std::unique_ptr<LightSource>> lights;
    lights.reserve(kLights);
    for (int i = 0; i < kLights; ++i) {
        auto light = std::make_unique<LightSource>();
        // Spreads the lights over ranges 5 to 44 and falloffs 0.5, 0.75 and 1.0, and lights one
        // colour channel. Light 47 gets range 12, falloff 1.0 and 0.5 in channel 2.
        light->range = 5.0f + static_cast<float>(i % 40);
        light->falloff = 0.5f + static_cast<float>(i % 3) * 0.25f;
        light->diffuse[i % 3] = 0.5f;
        lights.push_back(std::move(light));
    }
    return lights;
}

void LightImportanceAndIntensity(benchmark::State& state)
{
    auto lights = MakeLights();
    float sum = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < kLights; ++i) {
            // Distances run from 0 to 49, so some lights are asked beyond their range: light 49
            // has range 14 and is asked at 49.
            const float d = static_cast<float>(i % 50);
            sum += lights[static_cast<std::size_t>(i)]->GetImportance(d);
            sum += lights[static_cast<std::size_t>(i)]->GetAttenuatedIntensity(d, 1.0);
        }
        // The sum is used so that the compiler can't drop the calls whose results it collects.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(LightImportanceAndIntensity);

void PlainInverseSquare(benchmark::State& state)
{
    struct Plain {
        float range, falloff, intensity;
    };
    std::vector<Plain> lights;
    // The same ranges and falloffs as in MakeLights, but stored side by side in one vector instead
    // of behind a pointer each.
    for (int i = 0; i < kLights; ++i)
        lights.push_back({5.0f + static_cast<float>(i % 40), 0.5f + static_cast<float>(i % 3) * 0.25f, 0.5f});
    float sum = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < kLights; ++i) {
            const Plain& l = lights[static_cast<std::size_t>(i)];
            const float d = static_cast<float>(i % 50);
            // The 1 keeps the divisor above zero at distance 0, where the result is the full 0.5.
            // Light 10 has range 15 and falloff 0.75; at distance 10 the divisor is 100 * 10 / 225
            // * 0.75 + 1 = 4.33 and the result about 0.115.
            sum += l.intensity / (d * d * (10.0f / (l.range * l.range)) * l.falloff + 1.0f);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(PlainInverseSquare);

} // namespace
