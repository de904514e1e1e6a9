// The null device's per-call costs that headless frames pay: a recorded SetRenderState
// against an empty virtual call, and a DISCARD lock of a dynamic vertex buffer against a
// plain memcpy of the same bytes.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/d9/NullRuntime.h"

namespace {

using namespace platform::d9;

struct DeviceFixture {
    DeviceFixture()
    {
        ResetNullRuntime();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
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

} // namespace
