// The Direct3D 9 draw path's hot paths on the null runtime, each beside its alternative:
// redundant state sets through the cache against a direct call into the layer and an empty
// call; a typical material pass; dynamic buffer fills and weight packing against memcpy; the
// forwarding device's state-key cache against std::unordered_map on the same keys.
#include <cstring>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderDeviceCoreLib.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/core/VertexBuffer.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9x/D3DX9.h"

namespace drawpathbench {

class Engine {
public:
    Engine()
    {
        platform::d9::ResetNullRuntime();
        platform::d9::GetNullConfig().recordCalls = false;
        platform::d9::RegisterD3D9Module();
        platform::d9x::RegisterD3DX9Module();
        RegisterRenderD3D();
        RenderDisplaySettings settings;
        settings.window = 1;
        settings.width = 800;
        settings.height = 600;
        started =
            CreateGraphicsCore(GraphicsCoreStartup{}) && StartRenderEngine(settings, RenderCreationOptions{}, false);
    }
    ~Engine()
    {
        if (GetActiveGraphicsCore() != nullptr) ShutdownRenderEngine();
    }
    bool started = false;
};

__attribute__((noinline)) void EmptySetter(std::uint8_t value)
{
    benchmark::DoNotOptimize(value);
}

} // namespace drawpathbench
using namespace drawpathbench;

void BM_RedundantStencilRefThroughCache(benchmark::State& state)
{
    Engine engine;
    RenderDevice* device = GetCurrentRenderDevice();
    if (!engine.started || device == nullptr) return state.SkipWithError("engine did not start");
    device->SetStencilRef(7);
    for (auto _ : state)
        device->SetStencilRef(7);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RedundantStencilRefThroughCache);

void BM_StencilRefDirectToLayer(benchmark::State& state)
{
    Engine engine;
    RenderDeviceD3D9* device = GetCurrentD3D9Device();
    if (!engine.started || device == nullptr) return state.SkipWithError("engine did not start");
    platform::d9::IDirect3DDevice9* d3d = device->GetDevice();
    for (auto _ : state)
        d3d->SetRenderState(platform::d9::D3DRS_STENCILREF, 7);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StencilRefDirectToLayer);

void BM_StencilRefEmptyFunction(benchmark::State& state)
{
    for (auto _ : state)
        EmptySetter(7);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StencilRefEmptyFunction);

void BM_ApplyMaterialPassFixedFunction(benchmark::State& state)
{
    Engine engine;
    RenderDevice* device = GetCurrentRenderDevice();
    if (!engine.started || device == nullptr) return state.SkipWithError("engine did not start");
    MaterialLayer layer;
    layer.flags = 0x2 | 0x20;
    layer.sourceBlend = 5;
    layer.destinationBlend = 6;
    layer.stages.resize(2);
    platform::d9::GetNullConfig().recordCalls = true;
    platform::d9::ClearCallLog();
    device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0);
    platform::d9::ClearCallLog();
    device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0);
    state.counters["layerCallsPerPass"] = static_cast<double>(platform::d9::GetCallLog().size());
    platform::d9::GetNullConfig().recordCalls = false;
    for (auto _ : state)
        device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyMaterialPassFixedFunction);

namespace drawpathbench {
constexpr std::uint32_t kVertices = 256;
constexpr std::uint32_t kFormat = 0x2 | 0x10 | 0x40 | 0x100; // 36 bytes
} // namespace drawpathbench

void BM_DynamicFillRingAppend(benchmark::State& state)
{
    Engine engine;
    if (!engine.started) return state.SkipWithError("engine did not start");
    std::unique_ptr<VertexBuffer> buffer(GetCurrentRenderDevice()->CreateVertexBuffer());
    buffer->Init(16384, kFormat, VertexBuffer::kDynamic);
    std::vector<std::uint8_t> source(kVertices * 36, 1);
    VertexFillRequest request;
    request.count = kVertices;
    request.source = source.data();
    request.sourceFormat = BuildVertexFormat(kFormat);
    for (auto _ : state)
        benchmark::DoNotOptimize(buffer->Fill(request));
    state.SetBytesProcessed(state.iterations() * source.size());
}
BENCHMARK(BM_DynamicFillRingAppend);

void BM_DynamicFillMemcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> source(kVertices * 36, 1);
    std::vector<std::uint8_t> target(16384 * 36);
    std::size_t position = 0;
    for (auto _ : state) {
        if (position + source.size() > target.size()) position = 0;
        std::memcpy(target.data() + position, source.data(), source.size());
        position += source.size();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * source.size());
}
BENCHMARK(BM_DynamicFillMemcpy);

void BM_ConvertFloatWeightsToPacked(benchmark::State& state)
{
    const VertexFormat source = BuildVertexFormat(0x2 | 0x40000);
    const VertexFormat packed = BuildVertexFormat(0x2 | 0x40000 | 0x8000);
    std::vector<std::uint8_t> in(kVertices * source.stride, 0);
    for (std::uint32_t v = 0; v < kVertices; ++v) {
        const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
        std::memcpy(in.data() + v * source.stride + source.blendWeightsOffset, w, sizeof(w));
    }
    std::vector<std::uint8_t> out(kVertices * packed.stride);
    for (auto _ : state) {
        ConvertVertices(in.data(), source, out.data(), packed, kVertices, false);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * in.size());
}
BENCHMARK(BM_ConvertFloatWeightsToPacked);

void BM_ConvertMemcpySameBytes(benchmark::State& state)
{
    const VertexFormat source = BuildVertexFormat(0x2 | 0x40000);
    std::vector<std::uint8_t> in(kVertices * source.stride, 0);
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * in.size());
}
BENCHMARK(BM_ConvertMemcpySameBytes);

namespace drawpathbench {

class NullLibrary final : public CoreDeviceInterface {
public:
    int GetLibraryType() override { return 5; }
    void ReleaseObject(void*) override {}
    std::int32_t CreateBlendState(const CoreBlendDesc&, void** s) override { return Make(s); }
    std::int32_t CreateDepthStencilState(const CoreDepthStencilDesc&, void** s) override { return Make(s); }
    std::int32_t CreateRasterizerState(const CoreRasterizerDesc&, void** s) override { return Make(s); }
    std::int32_t CreateBuffer(const CoreBufferDesc&, const void*, void** b) override { return Make(b); }
    std::int32_t UpdateBuffer(void*, const void*, std::uint32_t, std::uint32_t) override { return 0; }
    std::int32_t CreateInputLayout(void** l, const CoreVertexElement*, std::uint32_t, std::uint32_t,
                                   const void*) override
    {
        return Make(l);
    }
    void SetBlendState(void*, const std::array<float, 4>&, std::uint32_t) override {}
    void SetDepthStencilState(void*, std::uint32_t) override {}
    void SetRasterizerState(void*) override {}
    void SetAlphaTest(bool, float) override {}
    void SetScissorRect(const std::array<std::int32_t, 4>&) override {}
    bool SetGammaRamp(std::int32_t, bool, float, float, float) override { return true; }
    void BindShaderProgram(void*, void* const*, std::uint32_t, void* const*, std::uint32_t) override {}
    void SetVertexInput(std::uint32_t, void*, std::uint32_t, void*, std::uint32_t, std::uint32_t, void*) override {}
    void Draw(std::uint32_t, std::uint32_t) override {}
    void DrawIndexed(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    std::int32_t Clear(std::uint32_t, const std::array<float, 4>&, float, std::uint32_t) override { return 0; }

private:
    std::int32_t Make(void** out)
    {
        *out = reinterpret_cast<void*>(++m_next);
        return 0;
    }
    std::uintptr_t m_next = 0;
};

std::vector<std::uint64_t> StateKeys()
{
    std::vector<std::uint64_t> keys;
    for (std::uint32_t source = 1; source <= 11; ++source)
        for (std::uint32_t destination = 1; destination <= 11; destination += 2)
            keys.push_back(((source - 1) << 2) | ((destination - 1) << 7) | (7u << 15));
    return keys;
}

} // namespace drawpathbench

void BM_BlendKeyCacheLookup(benchmark::State& state)
{
    NullLibrary library;
    RenderDeviceCoreLib device(&library);
    const auto keys = StateKeys();
    for (std::uint64_t key : keys)
        device.GetBlendState(static_cast<std::uint32_t>(key));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(device.GetBlendState(static_cast<std::uint32_t>(keys[i])));
        if (++i == keys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlendKeyCacheLookup);

void BM_BlendKeyUnorderedMap(benchmark::State& state)
{
    const auto keys = StateKeys();
    std::unordered_map<std::uint64_t, void*> map;
    for (std::uint64_t key : keys)
        map.emplace(key, reinterpret_cast<void*>(key + 1));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[i])->second);
        if (++i == keys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlendKeyUnorderedMap);
