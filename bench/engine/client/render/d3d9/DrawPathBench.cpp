// The Direct3D 9 draw path's hot paths on the null runtime, each beside its alternative:
// redundant state sets through the cache against a direct call into the layer and an empty
// call; a typical material pass; dynamic buffer fills and weight packing against memcpy; the
// forwarding device's state-key cache against std::unordered_map on the same keys.
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/client/render/core/vertex/DeviceVertexArray.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9x/D3DX9.h"

#include "../NullRenderEngine.h"

namespace drawpathbench {

using Engine = NullRenderEngine;

// noinline keeps the call and DoNotOptimize keeps the argument in use, so the benchmark measures a
// bare call with one parameter.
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
    // Sets the value once before timing, so that every set in the loop is redundant and the cost
    // measured is that of finding this out.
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
    // The raw device takes the call without the render device's cache in between, so each
    // iteration reaches the layer. The pointer is borrowed and valid only while engine lives.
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

// Measures a pass that repeats the one before it, and reports how many layer calls such a pass
// still makes. The counting happens first with the call log on; the timing follows with it off.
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
    // The first pass brings the device into the layer's state. Its calls are cleared from the log,
    // so the counter shows only what the second, identical pass sends.
    device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0);
    platform::d9::ClearCallLog();
    device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0);
    state.counters["layerCallsPerPass"] = static_cast<double>(platform::d9::GetCallLog().size());
    // Recording has to be off before the loop, or the log would grow with every iteration and its
    // cost would be timed.
    platform::d9::GetNullConfig().recordCalls = false;
    for (auto _ : state)
        device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyMaterialPassFixedFunction);

namespace drawpathbench {
// One fill is 256 × 36 = 9,216 bytes.
constexpr std::uint32_t kVertices = 256;
constexpr std::uint32_t kFormat = 0x2 | 0x10 | 0x40 | 0x100; // 36 bytes
} // namespace drawpathbench

void BM_DynamicFillRingAppend(benchmark::State& state)
{
    Engine engine;
    if (!engine.started) return state.SkipWithError("engine did not start");
    // Declared after engine, so the buffer is destroyed before the engine shuts down.
    std::unique_ptr<VertexBuffer> buffer(GetCurrentRenderDevice()->CreateVertexBuffer());
    // Capacity for 16,384 vertices, which is 64 fills of 256.
    buffer->Init(16384, kFormat, VertexBuffer::kDynamic);
    std::vector<std::uint8_t> source(kVertices * 36, 1);
    VertexFillRequest request;
    request.count = kVertices;
    request.source = source.data();
    // Source and buffer share one format, so the fill has no layout to convert and can be set
    // against a plain memcpy. The request holds a bare pointer into source, which has to stay
    // alive and unresized through the loop.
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
        // Goes back to the start when the next block would not fit. The target holds 589,824
        // bytes, so 64 blocks of 9,216 fill it exactly, and the 65th starts again at 0.
        if (position + source.size() > target.size()) position = 0;
        std::memcpy(target.data() + position, source.data(), source.size());
        position += source.size();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * source.size());
}
BENCHMARK(BM_DynamicFillMemcpy);

// The two formats differ by the flag 0x8000 alone, which selects packed weights. The strides come
// from the built formats, so both buffers follow the layout if the flags change. The rate counts
// input bytes, as in the memcpy version, although the output has a different stride.
void BM_ConvertFloatWeightsToPacked(benchmark::State& state)
{
    const VertexFormat source = BuildVertexFormat(0x2 | 0x40000);
    const VertexFormat packed = BuildVertexFormat(0x2 | 0x40000 | 0x8000);
    std::vector<std::uint8_t> in(kVertices * source.stride, 0);
    for (std::uint32_t v = 0; v < kVertices; ++v) {
        // Four weights that add up to 1. The bytes between them stay zero.
        const float w[4] = {0.4f, 0.3f, 0.2f, 0.1f};
        // Copied as bytes because the buffer is a byte vector and has no float objects to assign
        // to.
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
    // Same size as the input of the conversion, so both rates rest on the same number of bytes.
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

// A device library that does no work: creation calls report 0 and hand out a fresh handle, and the
// other calls do nothing or give a fixed answer. What remains in the timing is the device's own
// code. The handles are counters and not addresses, so nothing may dereference them.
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
    void BindShaderProgram(void*, void* const*, std::uint32_t, void* const*, std::uint32_t, void* const*, std::uint32_t,
                           void* const*, std::uint32_t) override {}
    void SetVertexInput(std::uint32_t, void*, std::uint32_t, void*, std::uint32_t, std::uint32_t, void*) override {}
    void Draw(std::uint32_t, std::uint32_t) override {}
    void DrawIndexed(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    std::int32_t Clear(std::uint32_t, const std::array<float, 4>&, float, std::uint32_t) override { return 0; }
    // The bench draws into a device already started: the start-up and swap-chain exchange
    // answer plainly.
    void GetFeatureFlags(RenderFeatureFlags&) override {}
    std::int32_t ChooseFormats(std::uint32_t, std::uint32_t, std::uint32_t, bool, std::uint32_t&, std::uint32_t&,
                               std::uint32_t&, std::uint32_t&) override
    {
        return 0;
    }
    std::int32_t GetTextureFormats(std::uint32_t, std::array<std::uint32_t, 5>&) override { return 0; }
    std::int32_t GetTargetFormats(std::uint32_t, std::array<std::uint32_t, 3>&) override { return 0; }
    std::int32_t GetMultisampleSupport(std::uint32_t, bool, std::array<std::uint8_t, 16>&) override { return 0; }
    std::int32_t CreateSwapChain(const CoreSwapChainDesc&, bool&, std::int32_t& swapChain) override
    {
        swapChain = 1;
        return 0;
    }
    void DestroySwapChain(std::int32_t) override {}
    // Returns a view handle but leaves the two size outputs as the caller set them; the depth
    // buffer call does the same.
    std::int32_t GetBackBuffer(std::int32_t, void** view, std::uint32_t&, std::uint32_t&) override
    {
        return Make(view);
    }
    std::int32_t GetDepthBuffer(std::int32_t, void** view, std::uint32_t&, std::uint32_t&) override
    {
        return Make(view);
    }
    bool IsPresentReady(std::int32_t) override { return true; }
    void CheckPresent(std::int32_t, bool& present, bool& lost) override { present = true, lost = false; }
    void Present(std::int32_t) override {}
    void SetViewports(const CoreViewport*, std::uint32_t) override {}
    std::int32_t SetRenderTargets(void* const*, std::uint32_t, void*) override { return 0; }
    void GetClientRect(RenderRect& rect, std::int32_t) override { rect = RenderRect{}; }

private:
    // Counts up before storing, so the first handle is 1. Handles are never null and differ from
    // one another, which lets a caller tell created objects apart.
    std::int32_t Make(void** out)
    {
        *out = reinterpret_cast<void*>(++m_next);
        return 0;
    }
    std::uintptr_t m_next = 0;
};

// Eleven source values and the six odd destination values from 1 to 11 give 66 keys. Source minus
// one starts at bit 2, destination minus one at bit 7 and the constant 7 at bit 15, so the fields
// do not overlap and no key repeats. Source 2 with destination 3 gives 4 + 256 + 229,376 =
// 229,636. Every key fits in 32 bits, so the narrowing cast in the lookup loses nothing.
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
    // Declared before the device, which is given a pointer to it, so the library is destroyed
    // last.
    NullLibrary library;
    RenderDeviceCoreLib device(&library);
    const auto keys = StateKeys();
    // Asks for every state once before timing, so the loop finds keys the device has already seen.
    for (std::uint64_t key : keys)
        device.GetBlendState(static_cast<std::uint32_t>(key));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(device.GetBlendState(static_cast<std::uint32_t>(keys[i])));
        // Wraps with a compare and not a division, which would weigh on a lookup this short. The
        // map version steps the same way, so the overhead is equal.
        if (++i == keys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlendKeyCacheLookup);

void BM_BlendKeyUnorderedMap(benchmark::State& state)
{
    const auto keys = StateKeys();
    std::unordered_map<std::uint64_t, void*> map;
    // The key plus one stands in as a non-null pointer value; it is never dereferenced.
    for (std::uint64_t key : keys)
        map.emplace(key, reinterpret_cast<void*>(key + 1));
    std::size_t i = 0;
    for (auto _ : state) {
        // The result of find is used without a test against end, which holds because every key was
        // inserted above.
        benchmark::DoNotOptimize(map.find(keys[i])->second);
        if (++i == keys.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlendKeyUnorderedMap);

namespace drawpathbench {

// A 32 × 32 grid of quads in the plane z = 0 and rays straight down onto it.
struct Grid {
    // Builds 33 × 33 = 1,089 vertices, because 32 quads need 33 corners along each side, and 32 ×
    // 32 × 2 = 2,048 triangles. The highest index is 1,088, well inside 16 bits.
    Grid()
    {
        for (int y = 0; y <= 32; ++y)
            for (int x = 0; x <= 32; ++x)
                positions.insert(positions.end(), {static_cast<float>(x), static_cast<float>(y), 0.0f});
        std::vector<std::uint16_t> list;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Vertices lie row by row, so i + 1 is the neighbour in x and i + 33 the one in y.
                // The two triangles share the diagonal from i + 1 to i + 33: cell x = 10, y = 20
                // has i = 670 and gives 670, 671, 703 and 671, 704, 703.
                const auto i = static_cast<std::uint16_t>(y * 33 + x);
                list.insert(list.end(), {i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 33),
                                         static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 34),
                                         static_cast<std::uint16_t>(i + 33)});
            }
        // Two bytes per index, which the copy below relies on when it writes list.size() * 2 bytes
        // between Lock and Unlock.
        indices.Init(static_cast<std::uint32_t>(list.size()), 2);
        std::memcpy(indices.Lock(), list.data(), list.size() * 2);
        indices.Unlock();
        // A plain copy of the same indices for the scalar loop, so both pickers test the same
        // triangles in the same order.
        raw = list;
    }
    std::vector<float> positions;
    std::vector<std::uint16_t> raw;
    IndexArray indices;
};

// The plain scalar ray–triangle loop (Möller–Trumbore, nearest hit) over the same triangles.
__attribute__((noinline)) float ScalarPick(const Grid& g, const float o[3], const float d[3])
{
    // Stays at 1e30 when no triangle is hit.
    float best = 1e30f;
    // The test on t + 2 skips an incomplete last triple and also covers an empty list without
    // unsigned underflow.
    for (std::size_t t = 0; t + 2 < g.raw.size(); t += 3) {
        const float* a = &g.positions[g.raw[t] * 3u];
        const float* b = &g.positions[g.raw[t + 1] * 3u];
        const float* c = &g.positions[g.raw[t + 2] * 3u];
        const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The cross product of the direction and the second edge, used for both the determinant
        // and u.
        const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
        const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
        // A determinant near zero means the ray runs parallel to the triangle or the triangle has
        // no area, and the division below would blow up. Taking the absolute value accepts
        // triangles facing either way.
        if (std::fabs(det) < 1e-7f) continue;
        const float inv = 1.0f / det;
        const float s[3] = {o[0] - a[0], o[1] - a[1], o[2] - a[2]};
        // Barycentric coordinate along the first edge. For the benchmark ray at (10.3, 20.6),
        // triangle 670, 671, 703 gives u = 0.3, while the other half of the cell gives u = -0.1
        // and is rejected here.
        const float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
        if (u < 0 || u > 1) continue;
        const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
        const float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
        // With v = 0.6 the sum is 0.9, so the point lies inside. A sum above 1 would put it beyond
        // the diagonal.
        if (v < 0 || u + v > 1) continue;
        // Distance in multiples of d. The ray starts at z = 5 with a direction of length 1, so the
        // hit is at 5.
        const float t1 = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
        if (t1 < best) best = t1;
    }
    return best;
}

} // namespace drawpathbench

void BM_RayPickIndexArray(benchmark::State& state)
{
    Grid grid;
    // The same origin and direction as in the scalar benchmark, so both search for the same hit.
    PickRay ray{{10.3f, 20.6f, 5.0f}, {0, 0, -1}, 10.0f};
    VertexPickHit hit;
    // Twelve is the byte size of a position of three floats, and 33 * 33 the number of vertices in
    // the grid.
    for (auto _ : state)
        benchmark::DoNotOptimize(RayIntersectTriangles(
            ray, reinterpret_cast<const std::uint8_t*>(grid.positions.data()), 12, 33 * 33, grid.indices, false, hit));
    // Items are triangles: each pick covers the grid's 2,048.
    state.SetItemsProcessed(state.iterations() * 2048);
}
BENCHMARK(BM_RayPickIndexArray);

void BM_RayPickScalarLoop(benchmark::State& state)
{
    Grid grid;
    const float o[3] = {10.3f, 20.6f, 5.0f}, d[3] = {0, 0, -1};
    for (auto _ : state)
        benchmark::DoNotOptimize(ScalarPick(grid, o, d));
    // The scalar loop has no early exit, so it really visits all 2,048 triangles on each pick.
    state.SetItemsProcessed(state.iterations() * 2048);
}
BENCHMARK(BM_RayPickScalarLoop);
