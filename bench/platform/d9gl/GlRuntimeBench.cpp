// The OpenGL back end against the plain alternatives: draws through the runtime against a
// plain OpenGL loop, the fixed-function key cache against std::unordered_map, texture
// uploads against memcpy of the same bytes, and dirty-range against whole-buffer uploads.
// Needs a display or EGL (run under xvfb-run); without a context the OpenGL cases skip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d9/D3D9.h"
#include "platform/d9/CpuRuntime.h"
#include "platform/d9gl/FixedFunction.h"
#include "platform/d9gl/GlApi.h"
#include "platform/d9gl/GlRuntime.h"
#include "platform/window/GlContext.h"

using namespace platform::d9;
using namespace platform::d9gl;

namespace {

constexpr int kDrawsPerFrame = 10000;
constexpr UINT kSize = 256;

struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

std::shared_ptr<platform::GlContext> Context()
{
    static std::shared_ptr<platform::GlContext> context(platform::CreateHiddenGlContext(kSize, kSize));
    return context;
}

struct Runtime {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    Runtime()
    {
        if (!Context()) return;
        d3d = CreateGlDirect3D9(Context(), {});
        if (!d3d) return;
        D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = params.BackBufferHeight = kSize;
        params.BackBufferFormat = D3DFMT_A8R8G8B8;
        params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    ~Runtime()
    {
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    // Waits for the GPU: a finished frame is part of the cost.
    void Finish()
    {
        IDirect3DQuery9* query = nullptr;
        device->CreateQuery(D3DQUERYTYPE_EVENT, &query);
        query->Issue(D3DISSUE_END);
        BOOL done = FALSE;
        while (query->GetData(&done, sizeof done, D3DGETDATA_FLUSH) == S_FALSE) {
        }
        query->Release();
    }
};

// The small draws' scene through the runtime: a tiny triangle in a managed vertex buffer, drawn
// with its position and colour.
struct SmallDrawScene {
    Runtime rt;
    IDirect3DVertexBuffer9* buffer = nullptr;
    D3DMATRIX world{};
    SmallDrawScene()
    {
        if (!rt.device) return;
        IDirect3DDevice9* d = rt.device;
        d->CreateVertexBuffer(3 * sizeof(Vertex), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr);
        void* data = nullptr;
        buffer->Lock(0, 0, &data, 0);
        const Vertex tri[3] = {{-0.01f, 0.01f, 0.5f, 1, 0xFFFF0000u}, {0.01f, 0.01f, 0.5f, 1, 0xFF00FF00u},
                               {0, -0.01f, 0.5f, 1, 0xFF0000FFu}};
        std::memcpy(data, tri, sizeof tri);
        buffer->Unlock();
        d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        d->SetStreamSource(0, buffer, 0, sizeof(Vertex));
        for (int i = 0; i < 4; ++i)
            world.m[i][i] = 1.0f;
    }
    ~SmallDrawScene()
    {
        if (buffer) buffer->Release();
    }
    SmallDrawScene(const SmallDrawScene&) = delete;
    SmallDrawScene& operator=(const SmallDrawScene&) = delete;
};

// The uniform a generated program takes its per-draw transform in: the whole transform when it
// needs nothing in camera space, else the world-view matrix.
GLint TransformUniform(const GlApi& gl, GLuint program)
{
    const GLint combined = gl.GetUniformLocation(program, "uWorldViewProj");
    return combined >= 0 ? combined : gl.GetUniformLocation(program, "uWorldView");
}

void CountDraws(benchmark::State& state)
{
    state.counters["draws_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDrawsPerFrame, benchmark::Counter::kIsRate);
}

// A tiny triangle per draw, moved by the world matrix: each draw changes a transform.
// `blockingFinish`: the frame ends in glFinish, which sleeps until Mesa's threads are done,
// instead of the event query a Direct3D program polls (whose polling shares the core with
// them): the difference is what the frame's end costs, not the draws.
void RuntimeSmallDraws(benchmark::State& state, bool blockingFinish)
{
    SmallDrawScene scene;
    if (!scene.rt.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    GlApi gl;
    if (blockingFinish && !gl.Load(*Context(), nullptr)) {
        state.SkipWithError("OpenGL entry points missing");
        return;
    }
    IDirect3DDevice9* d = scene.rt.device;
    for (auto _ : state) {
        for (int i = 0; i < kDrawsPerFrame; ++i) {
            scene.world.m[3][0] = static_cast<float>(i % 100) / 50.0f - 1.0f;
            scene.world.m[3][1] = static_cast<float>(i / 100) / 50.0f - 1.0f;
            d->SetTransform(D3DTS_WORLD, &scene.world);
            d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
        }
        if (blockingFinish)
            gl.Finish();
        else
            scene.rt.Finish();
    }
    CountDraws(state);
}

void BM_RuntimeSmallDraws(benchmark::State& state)
{
    RuntimeSmallDraws(state, false);
}
BENCHMARK(BM_RuntimeSmallDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RuntimeSmallDrawsBlockingFinish(benchmark::State& state)
{
    RuntimeSmallDraws(state, true);
}
BENCHMARK(BM_RuntimeSmallDrawsBlockingFinish)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same draws as OpenGL calls alone, made in the state the runtime left after one draw of
// the scene (its program, framebuffer, vertex arrays and every other setting): the program's
// transform uniform and the draw, nothing of the runtime's per-draw path. Between this and the plain loop
// is the price of the runtime's OpenGL state; between this and BM_RuntimeSmallDraws its path.
void BM_RawDrawsInRuntimeState(benchmark::State& state)
{
    SmallDrawScene scene;
    if (!scene.rt.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    IDirect3DDevice9* d = scene.rt.device;
    d->SetTransform(D3DTS_WORLD, &scene.world);
    d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    GlApi gl;
    if (!gl.Load(*Context(), nullptr)) {
        state.SkipWithError("OpenGL entry points missing");
        return;
    }
    GLint program = 0;
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLint transform = TransformUniform(gl, static_cast<GLuint>(program));
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (auto _ : state) {
        for (int i = 0; i < kDrawsPerFrame; ++i) {
            m[12] = static_cast<float>(i % 100) / 50.0f - 1.0f;
            m[13] = static_cast<float>(i / 100) / 50.0f - 1.0f;
            gl.UniformMatrix4fv(transform, 1, GL_FALSE, m);
            gl.DrawArrays(GL_TRIANGLES, 0, 3);
        }
        gl.Finish();
    }
    CountDraws(state);
}
BENCHMARK(BM_RawDrawsInRuntimeState)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same draws issued by a plain OpenGL loop: one program, one uniform per draw. With
// `runtimeProgram` the program is the one the runtime generates for the draws' state (its
// fixed-function halves, attribute places and the uniforms it reads), its uniforms set once
// and its transform per draw: the floor of the runtime's draws, which pay only their own
// bookkeeping above it.
void PlainGlSmallDraws(benchmark::State& state, bool runtimeProgram)
{
    if (!Context()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Context()->MakeCurrent();
    GlApi gl;
    if (!gl.Load(*Context(), nullptr)) {
        state.SkipWithError("OpenGL entry points missing");
        return;
    }
    std::string vs = "#version 330 core\nin vec3 aPosition;\nin vec4 aColor0;\nuniform mat4 uWorld;\nout vec4 c;\n"
                     "void main() { c = aColor0; gl_Position = uWorld * vec4(aPosition, 1.0); }\n";
    std::string fs = "#version 330 core\nin vec4 c;\nout vec4 fragColor;\nvoid main() { fragColor = c; }\n";
    GLuint positionPlace = 0, colourPlace = 1;
    if (runtimeProgram) {
        NullDeviceState device;
        platform::d9::cpu::ApplyDirect3DDefaults(device, true);
        device.renderStates[D3DRS_LIGHTING] = FALSE;
        device.renderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
        std::vector<D3DVERTEXELEMENT9> elements;
        UINT stride = 0;
        FvfToElements(D3DFVF_XYZ | D3DFVF_DIFFUSE, elements, stride);
        const std::uint8_t kinds[8] = {};
        const GlslPair glsl =
            GenerateFixedFunctionGlsl(MakeFixedFunctionKey(device, InputsOf(elements), kinds, D3DPT_TRIANGLELIST));
        vs = glsl.vertex;
        fs = glsl.fragment;
        positionPlace = static_cast<GLuint>(AttributeLocation(D3DDECLUSAGE_POSITION, 0));
        colourPlace = static_cast<GLuint>(AttributeLocation(D3DDECLUSAGE_COLOR, 0));
    }
    auto compile = [&](GLenum kind, const std::string& text) {
        const GLuint s = gl.CreateShader(kind);
        const char* source = text.c_str();
        gl.ShaderSource(s, 1, &source, nullptr);
        gl.CompileShader(s);
        return s;
    };
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, compile(GL_VERTEX_SHADER, vs));
    gl.AttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
    gl.BindAttribLocation(program, positionPlace, "aPosition");
    gl.BindAttribLocation(program, colourPlace, "aColor0");
    gl.LinkProgram(program);
    GLuint vao = 0, vbo = 0, fbo = 0, texture = 0;
    gl.GenVertexArrays(1, &vao);
    gl.BindVertexArray(vao);
    gl.GenBuffers(1, &vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    const Vertex tri[3] = {{-0.01f, 0.01f, 0.5f, 1, 0xFFFF0000u}, {0.01f, 0.01f, 0.5f, 1, 0xFF00FF00u},
                           {0, -0.01f, 0.5f, 1, 0xFF0000FFu}};
    gl.BufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    gl.VertexAttribPointer(positionPlace, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl.VertexAttribPointer(colourPlace, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    gl.EnableVertexAttribArray(positionPlace);
    gl.EnableVertexAttribArray(colourPlace);
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.Viewport(0, 0, kSize, kSize);
    gl.UseProgram(program);
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const GLint world = runtimeProgram ? TransformUniform(gl, program) : gl.GetUniformLocation(program, "uWorld");
    if (runtimeProgram) {
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "uProj"), 1, GL_FALSE, m);
        const float halfPixel[4] = {-1.0f / kSize, 1.0f / kSize, 0.0f, 0.0f};
        gl.Uniform4fv(gl.GetUniformLocation(program, "uHalfPixel"), 1, halfPixel);
    }
    for (auto _ : state) {
        for (int i = 0; i < kDrawsPerFrame; ++i) {
            m[12] = static_cast<float>(i % 100) / 50.0f - 1.0f;
            m[13] = static_cast<float>(i / 100) / 50.0f - 1.0f;
            gl.UniformMatrix4fv(world, 1, GL_FALSE, m);
            gl.DrawArrays(GL_TRIANGLES, 0, 3);
        }
        gl.Finish();
    }
    state.counters["draws_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDrawsPerFrame, benchmark::Counter::kIsRate);
    gl.DeleteFramebuffers(1, &fbo);
    gl.DeleteTextures(1, &texture);
    gl.DeleteBuffers(1, &vbo);
    gl.DeleteVertexArrays(1, &vao);
    gl.DeleteProgram(program);
}

void BM_PlainGlSmallDraws(benchmark::State& state)
{
    PlainGlSmallDraws(state, false);
}
BENCHMARK(BM_PlainGlSmallDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainGlSmallDrawsRuntimeProgram(benchmark::State& state)
{
    PlainGlSmallDraws(state, true);
}
BENCHMARK(BM_PlainGlSmallDrawsRuntimeProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- state-key lookup ----------------------------------------------------------------------

std::vector<FixedFunctionKey> Keys()
{
    NullDeviceState s;
    platform::d9::cpu::ApplyDirect3DDefaults(s, true);
    std::vector<FixedFunctionKey> keys;
    const std::uint8_t kinds[8] = {1, 1, 0, 0, 0, 0, 0, 0};
    for (DWORD op = D3DTOP_SELECTARG1; op <= D3DTOP_LERP; ++op)
        for (DWORD fog = 0; fog < 2; ++fog) {
            s.stageStates[1][D3DTSS_COLOROP] = op;
            s.renderStates[D3DRS_FOGENABLE] = fog;
            s.renderStates[D3DRS_FOGVERTEXMODE] = D3DFOG_LINEAR;
            keys.push_back(MakeFixedFunctionKey(s, VertexInputs{}, kinds, D3DPT_TRIANGLELIST));
        }
    return keys;
}

// Draw order: runs of the same state, as a renderer sorting by material issues them.
std::vector<std::size_t> Sequence(std::size_t keys)
{
    std::mt19937 random(7);
    std::vector<std::size_t> order;
    while (order.size() < 4096) {
        const std::size_t key = random() % keys, run = 1 + random() % 8;
        for (std::size_t i = 0; i < run; ++i)
            order.push_back(key);
    }
    return order;
}

struct KeyHash {
    std::size_t operator()(const FixedFunctionKey& k) const { return static_cast<std::size_t>(HashKey(k)); }
};

void BM_KeyCacheLookup(benchmark::State& state)
{
    const auto keys = Keys();
    const auto order = Sequence(keys.size());
    FixedFunctionCache cache;
    for (std::size_t i = 0; i < keys.size(); ++i)
        cache.Insert(keys[i], static_cast<int>(i));
    for (auto _ : state)
        for (std::size_t i : order)
            benchmark::DoNotOptimize(cache.Find(keys[i]));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * order.size()));
}
BENCHMARK(BM_KeyCacheLookup);

void BM_UnorderedMapLookup(benchmark::State& state)
{
    const auto keys = Keys();
    const auto order = Sequence(keys.size());
    std::unordered_map<FixedFunctionKey, int, KeyHash> map;
    for (std::size_t i = 0; i < keys.size(); ++i)
        map.emplace(keys[i], static_cast<int>(i));
    for (auto _ : state)
        for (std::size_t i : order)
            benchmark::DoNotOptimize(map.find(keys[i])->second);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * order.size()));
}
BENCHMARK(BM_UnorderedMapLookup);

// ---- uploads -------------------------------------------------------------------------------

// Lock, write and unlock a 256×256 texture, then draw with it so the back end uploads it.
void TextureUpload(benchmark::State& state, D3DFORMAT format)
{
    Runtime rt;
    if (!rt.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    IDirect3DDevice9* d = rt.device;
    IDirect3DTexture9* texture = nullptr;
    d->CreateTexture(kSize, kSize, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr);
    const std::size_t bytes = SurfaceBytes(format, kSize, kSize);
    std::vector<std::uint8_t> source(bytes, 0x5A);
    IDirect3DVertexBuffer9* buffer = nullptr;
    d->CreateVertexBuffer(3 * 28, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr);
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | (1u << D3DFVF_TEXCOUNT_SHIFT));
    d->SetStreamSource(0, buffer, 0, 28);
    d->SetTexture(0, texture);
    for (auto _ : state) {
        D3DLOCKED_RECT locked;
        texture->LockRect(0, &locked, nullptr, 0);
        std::memcpy(locked.pBits, source.data(), bytes);
        texture->UnlockRect(0);
        d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
        rt.Finish();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    buffer->Release();
    texture->Release();
}
void BM_TextureUploadBgra(benchmark::State& state)
{
    TextureUpload(state, D3DFMT_A8R8G8B8);
}
void BM_TextureUploadDxt1(benchmark::State& state)
{
    TextureUpload(state, D3DFMT_DXT1);
}
BENCHMARK(BM_TextureUploadBgra)->UseRealTime();
BENCHMARK(BM_TextureUploadDxt1)->UseRealTime();

void Memcpy(benchmark::State& state, D3DFORMAT format)
{
    const std::size_t bytes = SurfaceBytes(format, kSize, kSize);
    std::vector<std::uint8_t> source(bytes, 0x5A), dest(bytes);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
void BM_MemcpyBgra(benchmark::State& state)
{
    Memcpy(state, D3DFMT_A8R8G8B8);
}
void BM_MemcpyDxt1(benchmark::State& state)
{
    Memcpy(state, D3DFMT_DXT1);
}
BENCHMARK(BM_MemcpyBgra);
BENCHMARK(BM_MemcpyDxt1);

// A 1 MiB dynamic vertex buffer of which one 4 KiB range changes per frame.
void BufferUpload(benchmark::State& state, bool whole)
{
    Runtime rt;
    if (!rt.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    IDirect3DDevice9* d = rt.device;
    constexpr UINT kBytes = 1u << 20, kRange = 4096;
    IDirect3DVertexBuffer9* buffer = nullptr;
    d->CreateVertexBuffer(kBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr);
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    d->SetStreamSource(0, buffer, 0, 20);
    std::vector<std::uint8_t> fresh(kBytes, 0);
    UINT offset = 0;
    for (auto _ : state) {
        void* data = nullptr;
        if (whole) {
            // Rewriting everything, as without ranges.
            buffer->Lock(0, 0, &data, D3DLOCK_DISCARD);
            std::memcpy(data, fresh.data(), kBytes);
        } else {
            buffer->Lock(offset, kRange, &data, D3DLOCK_NOOVERWRITE);
            std::memcpy(data, fresh.data(), kRange);
        }
        buffer->Unlock();
        d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
        rt.Finish();
        offset = (offset + kRange) % kBytes;
    }
    buffer->Release();
}
void BM_DirtyRangeBufferUpload(benchmark::State& state)
{
    BufferUpload(state, false);
}
void BM_WholeBufferUpload(benchmark::State& state)
{
    BufferUpload(state, true);
}
BENCHMARK(BM_DirtyRangeBufferUpload)->UseRealTime();
BENCHMARK(BM_WholeBufferUpload)->UseRealTime();

} // namespace
