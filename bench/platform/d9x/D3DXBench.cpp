// DXT decoding (compositor and read-back) and D3DXLoadSurfaceFromSurface conversions,
// each against a memcpy of the same output bytes.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/d9/NullRuntime.h"
#include "platform/d9x/D3DX9.h"
#include "platform/d9x/Dxt.h"

namespace {

using namespace platform::d9x;

// Has to stay a multiple of 4, since DecodeBench divides it into 4 x 4 blocks, and no larger than
// 256, since Picture stores coordinates in single bytes.
constexpr std::uint32_t kSide = 256;
// 256 * 256 * 4 = 262,144 bytes, the size of one decoded picture with four bytes to the pixel.
constexpr std::int64_t kOutputBytes = std::int64_t{kSide} * kSide * 4;

std::vector<D3DCOLOR> Picture()
{
    // Each channel follows its own pattern, so neighbouring pixels differ: alpha is x ^ y, red x,
    // green y and blue the low byte of x * y. Pixel (3, 5) becomes 0x0603050F.
    std::vector<D3DCOLOR> pixels(std::size_t{kSide} * kSide);
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x)
            pixels[std::size_t{y} * kSide + x] = (x ^ y) << 24 | x << 16 | y << 8 | ((x * y) & 0xFF);
    return pixels;
}

void DecodeBench(benchmark::State& state, D3DFORMAT format)
{
    const auto picture = Picture();
    // The pitch is the bytes in one row of blocks, not of pixels. With 64 blocks to a row, 8-byte
    // DXT1 blocks give 512 and 16-byte DXT5 blocks give 1024; the image has 64 such rows.
    const std::uint32_t pitch = kSide / 4 * DxtBlockBytes(format);
    std::vector<std::uint8_t> blocks(std::size_t{pitch} * (kSide / 4));
    // Encoding happens once, ahead of the loop, so only decoding is timed.
    EncodeDxtImage(format, picture.data(), kSide, kSide, kSide, blocks.data(), pitch);
    std::vector<D3DCOLOR> out(picture.size());
    for (auto _ : state) {
        DecodeDxtImage(format, blocks.data(), pitch, kSide, kSide, out.data(), kSide);
        // Makes the compiler assume the output is read, so it can't drop the writes to a buffer
        // nobody looks at.
        benchmark::ClobberMemory();
    }
    // Counts decoded bytes rather than compressed ones, to match what the memcpy baseline moves.
    state.SetBytesProcessed(state.iterations() * kOutputBytes);
}

void BM_DecodeDxt1(benchmark::State& state)
{
    DecodeBench(state, D3DFMT_DXT1);
}
void BM_DecodeDxt5(benchmark::State& state)
{
    DecodeBench(state, D3DFMT_DXT5);
}
BENCHMARK(BM_DecodeDxt1);
BENCHMARK(BM_DecodeDxt5);

void MemcpyBench(benchmark::State& state, std::int64_t bytes)
{
    // Both buffers are allocated and written before timing, so the loop measures the copy alone.
    std::vector<std::uint8_t> from(static_cast<std::size_t>(bytes), 0x33), to(static_cast<std::size_t>(bytes));
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_MemcpyDecodedBytes(benchmark::State& state)
{
    MemcpyBench(state, kOutputBytes);
}
BENCHMARK(BM_MemcpyDecodedBytes);

// destBytesPerPixel must agree with destFormat, as it only scales the reported throughput: 4 for
// X8R8G8B8, 2 for R5G6B5.
void LoadBench(benchmark::State& state, D3DFORMAT destFormat, std::int64_t destBytesPerPixel)
{
    ResetNullRuntime();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 16;
    pp.BackBufferHeight = 16;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, 1, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    IDirect3DSurface9* source = nullptr;
    IDirect3DSurface9* dest = nullptr;
    device->CreateOffscreenPlainSurface(kSide, kSide, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source, nullptr);
    device->CreateOffscreenPlainSurface(kSide, kSide, destFormat, D3DPOOL_SYSTEMMEM, &dest, nullptr);
    CpuSurfaceView view;
    GetCpuSurfaceView(source, &view);
    const auto picture = Picture();
    // Copied as a single block, which relies on the source rows being packed at kSide * 4 bytes
    // with no padding.
    std::memcpy(view.bits, picture.data(), picture.size() * 4);
    for (auto _ : state) {
        // Null rectangles select the whole of each surface. Both are kSide square, so nothing is
        // scaled and the time goes into converting pixels.
        D3DXLoadSurfaceFromSurface(dest, nullptr, nullptr, source, nullptr, nullptr, D3DX_FILTER_NONE, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kSide} * kSide * destBytesPerPixel);
    dest->Release();
    source->Release();
    device->Release();
    d3d->Release();
}

void BM_LoadSurfaceA8R8G8B8ToX8R8G8B8(benchmark::State& state)
{
    LoadBench(state, D3DFMT_X8R8G8B8, 4);
}
void BM_LoadSurfaceA8R8G8B8ToR5G6B5(benchmark::State& state)
{
    LoadBench(state, D3DFMT_R5G6B5, 2);
}
void BM_MemcpyX8R8G8B8Bytes(benchmark::State& state)
{
    MemcpyBench(state, std::int64_t{kSide} * kSide * 4);
}
void BM_MemcpyR5G6B5Bytes(benchmark::State& state)
{
    MemcpyBench(state, std::int64_t{kSide} * kSide * 2);
}
BENCHMARK(BM_LoadSurfaceA8R8G8B8ToX8R8G8B8);
BENCHMARK(BM_MemcpyX8R8G8B8Bytes);
BENCHMARK(BM_LoadSurfaceA8R8G8B8ToR5G6B5);
BENCHMARK(BM_MemcpyR5G6B5Bytes);

} // namespace
