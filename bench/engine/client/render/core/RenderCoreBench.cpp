// The render engine's per-frame hot paths on the null Direct3D 9 runtime, each beside the
// alternative it is measured against.
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9x/D3DX9.h"

#include "../NullRenderEngine.h"

namespace {

// The null-runtime engine with the options applied once, as the first frame would.
class CoreEngine : public NullRenderEngine {
public:
    // The base constructor runs first, so the engine has been through its start before the options
    // are applied. Applying them here leaves the timed frame step with no pending change.
    CoreEngine() { ApplyChangedRenderOptions(); }
};

// noinline keeps the call itself and the memory barrier gives the body an effect, so the compiler
// cannot drop the call that serves as the floor for the frame step.
__attribute__((noinline)) void EmptyFrameStep()
{
    benchmark::ClobberMemory();
}

void BM_FrameStepNothingChanged(benchmark::State& state)
{
    CoreEngine engine;
    if (!engine.started) {
        state.SkipWithError("engine did not start");
        return;
    }
    for (auto _ : state) {
        HandleLostDevice();
        ApplyChangedRenderOptions();
    }
}
BENCHMARK(BM_FrameStepNothingChanged);

void BM_FrameStepEmptyCall(benchmark::State& state)
{
    for (auto _ : state)
        EmptyFrameStep();
}
BENCHMARK(BM_FrameStepEmptyCall);

class IdleResource final : public GraphicsResource {
public:
    // The same size and placement flag that PlainRecord has by default, so both benchmarks walk
    // equal data.
    IdleResource()
    {
        SetVideoBytes(4096);
        placement = true;
    }
};

// Every resource used this frame: nothing is idle, so the walk visits all and frees nothing.
void BM_StampAndThrash10000(benchmark::State& state)
{
    // Each resource is its own heap object, whereas the linear scan runs over one contiguous
    // vector, so part of any difference is memory layout.
    std::vector<std::unique_ptr<IdleResource>> resources;
    for (int i = 0; i < 10000; ++i)
        resources.push_back(std::make_unique<IdleResource>());
    for (auto _ : state) {
        // Stamping comes before the walk and is timed with it. Without a fresh stamp the resources
        // would age during a long run and could pass the idle limit.
        for (auto& resource : resources)
            resource->Touch();
        bool limit = false;
        benchmark::DoNotOptimize(ThrashVideoMemory(30.0, 99999, 0x7FFFFFFF, limit));
        benchmark::DoNotOptimize(FreeVideoMemory(0));
    }
}
BENCHMARK(BM_StampAndThrash10000);

// The defaults pass the first three tests of the scan, so lastUse alone decides whether a record
// is a candidate.
struct PlainRecord {
    bool contentsLost = false;
    bool placement = true;
    std::uint32_t videoBytes = 4096;
    double lastUse = 0.0;
};

void BM_LinearScan10000(benchmark::State& state)
{
    std::vector<PlainRecord> records(10000);
    double now = 0.0;
    for (auto _ : state) {
        // Every record is stamped with the new now, so now - lastUse is 0, never above 30, and
        // candidates ends at 0 after all records have been read.
        now += 1.0;
        for (PlainRecord& r : records)
            r.lastUse = now;
        std::uint32_t candidates = 0;
        for (const PlainRecord& r : records)
            candidates += !r.contentsLost && r.placement && r.videoBytes > 0 && now - r.lastUse > 30.0;
        benchmark::DoNotOptimize(candidates);
    }
}
BENCHMARK(BM_LinearScan10000);

void BM_GetShaderConstantSource(benchmark::State& state)
{
    CoreEngine engine;
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    // One iteration asks for every id once, so the item rate is per lookup and compares directly
    // with the array version.
    for (auto _ : state)
        for (std::uint32_t id = 0; id < kShaderConstantCount; ++id)
            benchmark::DoNotOptimize(device->GetShaderConstantSource(id));
    state.SetItemsProcessed(state.iterations() * kShaderConstantCount);
}
BENCHMARK(BM_GetShaderConstantSource);

void BM_DirectArrayIndex(benchmark::State& state)
{
    static float storage[kShaderConstantCount * 4];
    std::array<const float*, kShaderConstantCount> table{};
    // Four floats per constant: id 3 points at storage + 12.
    for (std::uint32_t id = 0; id < kShaderConstantCount; ++id)
        table[id] = storage + id * 4;
    for (auto _ : state)
        for (std::uint32_t id = 0; id < kShaderConstantCount; ++id) {
            benchmark::DoNotOptimize(table[id]);
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * kShaderConstantCount);
}
BENCHMARK(BM_DirectArrayIndex);

void BM_DrawFromMemory30000Triangles(benchmark::State& state)
{
    CoreEngine engine;
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    // 30,000 triangles need 90,000 vertices of six floats, 24 bytes each, which is the stride
    // passed to the draw. One pass moves 2,160,000 bytes.
    std::vector<float> vertices(90000 * 6, 1.0f); // position and normal
    for (auto _ : state) {
        benchmark::DoNotOptimize(device->DrawFromMemory(4, 30000, vertices.data(), 0x12, 24));
        // Ending the frame inside the loop gives each draw a frame of its own, and that cost is
        // part of the result.
        GetActiveGraphicsCore()->EndFrame();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(vertices.size() * sizeof(float)));
}
BENCHMARK(BM_DrawFromMemory30000Triangles);

void BM_MemcpyOf30000Triangles(benchmark::State& state)
{
    std::vector<float> vertices(90000 * 6, 1.0f);
    // Allocated and zeroed before timing, so the loop measures the copy and not the first touch of
    // the pages.
    std::vector<float> target(vertices.size());
    for (auto _ : state) {
        std::memcpy(target.data(), vertices.data(), vertices.size() * sizeof(float));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(vertices.size() * sizeof(float)));
}
BENCHMARK(BM_MemcpyOf30000Triangles);

} // namespace
