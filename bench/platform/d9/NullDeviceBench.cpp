// The null device's per-call costs that headless frames pay: a recorded SetRenderState
// against an empty virtual call, a DISCARD lock of a dynamic vertex buffer against a plain
// memcpy of the same bytes, and a frame's depth clear against a memset of the depth bytes.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/d9/NullRuntime.h"

namespace {

using namespace platform::d9;

struct DeviceFixture {
    explicit DeviceFixture(UINT width = 64, UINT height = 64, bool depth = false)
    {
        ResetNullRuntime();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.EnableAutoDepthStencil = depth ? TRUE : FALSE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, 1, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    }
    ~DeviceFixture()
    {
        device->Release();
        d3d->Release();
        ResetNullRuntime();
    }
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

class Sink {
public:
    virtual ~Sink() = default;
    virtual HRESULT Set(D3DRENDERSTATETYPE state, DWORD value) = 0;
};

class EmptySink final : public Sink {
public:
    HRESULT Set(D3DRENDERSTATETYPE, DWORD) override { return D3D_OK; }
};

// The log is emptied once per 4096 calls, as a headless frame loop would per frame.
void BM_NullSetRenderStateRecorded(benchmark::State& state)
{
    DeviceFixture f;
    DWORD value = 0;
    int calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.device->SetRenderState(D3DRS_ALPHAREF, value++ & 0xFF));
        if (++calls == 4096) {
            ClearCallLog();
            calls = 0;
        }
    }
}
BENCHMARK(BM_NullSetRenderStateRecorded);

void BM_NullSetRenderStateUnrecorded(benchmark::State& state)
{
    DeviceFixture f;
    GetNullConfig().recordCalls = false;
    DWORD value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.device->SetRenderState(D3DRS_ALPHAREF, value++ & 0xFF));
}
BENCHMARK(BM_NullSetRenderStateUnrecorded);

void BM_EmptyVirtualCall(benchmark::State& state)
{
    EmptySink sink;
    Sink* volatile target = &sink;
    DWORD value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(target->Set(D3DRS_ALPHAREF, value++ & 0xFF));
}
BENCHMARK(BM_EmptyVirtualCall);

constexpr UINT kVertexBytes = 64 * 1024;

void BM_DynamicVertexBufferDiscardLock(benchmark::State& state)
{
    DeviceFixture f;
    IDirect3DVertexBuffer9* buffer = nullptr;
    f.device->CreateVertexBuffer(kVertexBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer,
                                 nullptr);
    std::vector<std::uint8_t> vertices(kVertexBytes, 0x5C);
    for (auto _ : state) {
        void* data = nullptr;
        buffer->Lock(0, 0, &data, D3DLOCK_DISCARD);
        std::memcpy(data, vertices.data(), kVertexBytes);
        buffer->Unlock();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kVertexBytes);
    buffer->Release();
}
BENCHMARK(BM_DynamicVertexBufferDiscardLock);

void BM_MemcpyVertexBytes(benchmark::State& state)
{
    std::vector<std::uint8_t> vertices(kVertexBytes, 0x5C), target(kVertexBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), vertices.data(), kVertexBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kVertexBytes);
}
BENCHMARK(BM_MemcpyVertexBytes);

constexpr UINT kDepthWidth = 1024;
constexpr UINT kDepthHeight = 768;
constexpr std::size_t kDepthBytes = std::size_t{kDepthWidth} * kDepthHeight * 4;

// Depth and stencil of the whole D24S8 buffer, as a frame starts. `held`: the buffer keeps
// its pixels (one partial clear made them), so every pixel is written; otherwise the clear
// is noted as the buffer's one value.
void ClearDepth(benchmark::State& state, bool held)
{
    DeviceFixture f(kDepthWidth, kDepthHeight, true);
    GetNullConfig().recordCalls = false;
    if (held) {
        const D3DRECT corner{0, 0, 16, 16};
        f.device->Clear(1, &corner, D3DCLEAR_ZBUFFER, 0, 0.5f, 0);
    }
    IDirect3DSurface9* depth = nullptr;
    f.device->GetDepthStencilSurface(&depth);
    if ((GetNullSurfaceStorageBytes(depth) != 0) != held)
        state.SkipWithError("the depth buffer's storage is not as set up");
    float z = 1.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, z, 0));
        z = z == 1.0f ? 0.75f : 1.0f;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kDepthBytes));
    depth->Release();
}

void BM_NullDepthClearHeldPixels(benchmark::State& state)
{
    ClearDepth(state, true);
}
BENCHMARK(BM_NullDepthClearHeldPixels);

void BM_NullDepthClearNoStorage(benchmark::State& state)
{
    ClearDepth(state, false);
}
BENCHMARK(BM_NullDepthClearNoStorage);

void BM_MemsetDepthBytes(benchmark::State& state)
{
    std::vector<std::uint8_t> pixels(kDepthBytes);
    int value = 0xFF;
    for (auto _ : state) {
        std::memset(pixels.data(), value, kDepthBytes);
        value ^= 0x3F;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kDepthBytes));
}
BENCHMARK(BM_MemsetDepthBytes);

} // namespace
