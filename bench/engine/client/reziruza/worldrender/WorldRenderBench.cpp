// The environment's per-frame work, a blend of two states plus the build from a sky, against a
// plain component-wise lerp of the same values; and the main view's description fill against
// an empty function of the same shape.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/console/Console.h"
#include "engine/client/reziruza/worldrender/WorldRenderer.h"

namespace {

EnvironmentState Sample(float v)
{
    EnvironmentState s;
    s.directLight = true;
    s.lightDirection = {v, 0.5f, -1.0f};
    s.lightIntensity = v;
    s.lightColour = {v, v, v, 1.0f};
    s.fogOn = true;
    s.fogNear = 10.0f * v;
    s.fogFar = 500.0f * v;
    return s;
}

void BlendAndBuild(benchmark::State& state)
{
    const EnvironmentState a = Sample(0.25f), b = Sample(0.75f);
    SkyEnvironmentInput sky;
    sky.fogMode = 1;
    sky.lightIntensity = 1.0f;
    EnvironmentOverrides overrides;
    EnvironmentState out;
    float f = 0.1f;
    for (auto _ : state) {
        out.Blend(a, b, f);
        EnvironmentState built = BuildEnvironmentState(sky, overrides, true, true);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(built);
        f = f > 0.8f ? 0.1f : f + 0.01f;
    }
}
BENCHMARK(BlendAndBuild);

// The alternative: every float of the state lerped in place, nothing else decided.
void PlainLerp(benchmark::State& state)
{
    constexpr std::size_t kFloats = sizeof(EnvironmentState) / sizeof(float);
    float a[kFloats], b[kFloats], out[kFloats];
    for (std::size_t i = 0; i < kFloats; ++i) {
        a[i] = static_cast<float>(i);
        b[i] = static_cast<float>(2 * i);
    }
    float f = 0.1f;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kFloats; ++i)
            out[i] = a[i] + (b[i] - a[i]) * f;
        benchmark::DoNotOptimize(out);
        f = f > 0.8f ? 0.1f : f + 0.01f;
    }
}
BENCHMARK(PlainLerp);

void DescriptionFill(benchmark::State& state)
{
    auto* renderer = new WorldRenderer();
    Position view;
    view.SetOutside(1, 10, 10, 0);
    renderer->UpdateFrame(true, view, false, 0);
    SceneRenderParams description;
    const WorldFrameDescription frame;
    for (auto _ : state) {
        renderer->FillDescription(frame, description);
        benchmark::DoNotOptimize(description);
    }
    renderer->Release();
    Console::ResetForTesting();
}
BENCHMARK(DescriptionFill);

[[gnu::noinline]] void EmptyFill(const WorldFrameDescription& frame, SceneRenderParams& out)
{
    benchmark::DoNotOptimize(frame);
    benchmark::DoNotOptimize(out);
}

void EmptyFunction(benchmark::State& state)
{
    SceneRenderParams description;
    const WorldFrameDescription frame;
    for (auto _ : state)
        EmptyFill(frame, description);
}
BENCHMARK(EmptyFunction);

} // namespace
