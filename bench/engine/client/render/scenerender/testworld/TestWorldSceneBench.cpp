// The test world's own scene, drawn as its client draws it. The client runs in this process
// (TestWorldInProcess: the test world's data set, server and session, the client started as
// the qorin program starts it, headless on the null device) until the player stands in the
// drawn world; its world scene is then what these rows draw: the landscape blocks, the house's
// cell, the entities (the player, the tree, the rock, the camp fire, the pond's water, the
// walker), the camp fire's particles and the lights, with culling on, through the world
// renderer's own frame description and camera. Each frame the player walks a step along a
// circle round where it stood, turning with it, and the camera follows from behind, so that
// the objects around leave the view and come back (TestWorldSceneWalk, whose frames
// TestWorldInProcessTest checks). The walk repeats every kWalkCycle frames.
//   - BM_TestWorldSceneFrame: SceneRender::Render of that scene, one frame per iteration, as
//     the world renderer's main view calls it;
//   - BM_ReplayDeviceCallsOfATestWorldFrame: the calls the same frames made of the null
//     device, in the order made, replayed frame by frame on the same device: resources are
//     bound as stand-ins of their kind (one texture, one vertex and index buffer, the current
//     targets; no shaders), constants and matrices as zeros. The frame ÷ this is what the
//     renderer, the meshes and materials and the render device add to the device's own work.
// "drawn" counts the draw calls of a frame on average, "calls" every device call; "objects"
// and the kinds' counts say what the scene held.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"
#include "integration/support/TestWorldInProcess.h"
#include "platform/d9/NullRuntime.h"

namespace {

namespace d9 = platform::d9;

using testworld::TestWorldSceneWalk;
constexpr int kWalkCycle = TestWorldSceneWalk::kCycle;

// The client, started by the first row that needs it and kept for the others: it is made once per
// process.
testworld::InProcessTestWorld* g_world = nullptr;
bool g_startFailed = false;

testworld::InProcessTestWorld* StartedWorld(benchmark::State& state)
{
    if (g_world == nullptr && !g_startFailed) {
        g_world = new testworld::InProcessTestWorld();
        if (!g_world->Start(std::chrono::seconds(120))) {
            std::fprintf(stderr, "the test world did not start: %s\n", g_world->Failure().c_str());
            // Its log goes with its private folder: the end of it, for the reason.
            std::ifstream log(g_world->LogPath());
            std::vector<std::string> lines;
            for (std::string line; std::getline(log, line);)
                lines.push_back(line);
            for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
                std::fprintf(stderr, "%s\n", lines[i].c_str());
            g_startFailed = true;
        }
    }
    if (g_startFailed) {
        state.SkipWithError("the test world's client did not start");
        return nullptr;
    }
    return g_world;
}

// The scene's objects by kind.
void CountKinds(benchmark::State& state, Scene& scene)
{
    scene.RefreshLists();
    std::map<std::uint32_t, int> kinds;
    for (SceneObject* object : scene.allObjects)
        ++kinds[object->kind];
    state.counters["objects"] = static_cast<double>(scene.allObjects.Count());
    const std::pair<std::uint32_t, const char*> names[] = {
        {SceneObject::KindEntity, "entities"},   {SceneObject::KindCell, "cells"},
        {SceneObject::KindLight, "lights"},      {SceneObject::KindParticle, "particles"},
        {SceneObject::KindLandscape, "blocks"},  {SceneObject::KindDecal, "decals"},
    };
    for (const auto& [kind, name] : names)
        state.counters[name] = kinds[kind];
}

// The null device's calls, recorded while on, kept off for the timed frames: a device of a
// real machine records nothing.
class DeviceRecording {
public:
    DeviceRecording() : m_was(d9::GetNullConfig().recordCalls) {}
    ~DeviceRecording() { d9::GetNullConfig().recordCalls = m_was; }
    DeviceRecording(const DeviceRecording&) = delete;
    DeviceRecording& operator=(const DeviceRecording&) = delete;
    static void Set(bool on)
    {
        d9::ClearCallLog();
        d9::GetNullConfig().recordCalls = on;
    }

private:
    bool m_was;
};

void SettleTheWalk(TestWorldSceneWalk& walk)
{
    for (int i = 0; i < 2 * kWalkCycle; ++i)
        walk.Frame();
}

void BM_TestWorldSceneFrame(benchmark::State& state)
{
    if (StartedWorld(state) == nullptr) return;
    TestWorldSceneWalk walk;
    if (!walk.Ready()) return state.SkipWithError("the test world has no scene or no player");
    DeviceRecording recording;
    DeviceRecording::Set(false);
    SettleTheWalk(walk);
    // A cycle's draws, counted.
    DeviceRecording::Set(true);
    for (int i = 0; i < kWalkCycle; ++i)
        walk.Frame();
    long draws = 0;
    const long calls = static_cast<long>(d9::GetCallLog().size());
    for (const d9::D3DCall& call : d9::GetCallLog())
        if (std::strcmp(call.name, "DrawIndexedPrimitive") == 0 || std::strcmp(call.name, "DrawPrimitive") == 0) ++draws;
    DeviceRecording::Set(false);
    for (auto _ : state)
        walk.Frame();
    state.counters["drawn"] = static_cast<double>(draws) / kWalkCycle;
    state.counters["calls"] = static_cast<double>(calls) / kWalkCycle;
    CountKinds(state, walk.GetScene());
}
BENCHMARK(BM_TestWorldSceneFrame)->Unit(benchmark::kMicrosecond);

// ---- the replay ----------------------------------------------------------------------------

enum class Op : std::uint8_t {
    BeginScene, EndScene, Clear, SetRenderTarget, SetDepthStencilSurface, SetViewport, SetScissorRect,
    SetTransform, SetMaterial, SetLight, LightEnable, SetClipPlane, SetRenderState, SetTexture,
    SetTextureStageState, SetSamplerState, SetSoftwareVertexProcessing, SetVertexDeclaration, SetFVF,
    SetStreamSource, SetIndices, SetVertexShader, SetVertexShaderConstantF, SetVertexShaderConstantI,
    SetPixelShader, SetPixelShaderConstantF, DrawPrimitive, DrawIndexedPrimitive, Other
};

struct ReplayCall {
    Op op;
    std::uint32_t arguments[6];
};

Op OpOfName(const char* name)
{
    static const std::pair<const char*, Op> names[] = {
        {"BeginScene", Op::BeginScene},
        {"EndScene", Op::EndScene},
        {"Clear", Op::Clear},
        {"SetRenderTarget", Op::SetRenderTarget},
        {"SetDepthStencilSurface", Op::SetDepthStencilSurface},
        {"SetViewport", Op::SetViewport},
        {"SetScissorRect", Op::SetScissorRect},
        {"SetTransform", Op::SetTransform},
        {"SetMaterial", Op::SetMaterial},
        {"SetLight", Op::SetLight},
        {"LightEnable", Op::LightEnable},
        {"SetClipPlane", Op::SetClipPlane},
        {"SetRenderState", Op::SetRenderState},
        {"SetTexture", Op::SetTexture},
        {"SetTextureStageState", Op::SetTextureStageState},
        {"SetSamplerState", Op::SetSamplerState},
        {"SetSoftwareVertexProcessing", Op::SetSoftwareVertexProcessing},
        {"SetVertexDeclaration", Op::SetVertexDeclaration},
        {"SetFVF", Op::SetFVF},
        {"SetStreamSource", Op::SetStreamSource},
        {"SetIndices", Op::SetIndices},
        {"SetVertexShader", Op::SetVertexShader},
        {"SetVertexShaderConstantF", Op::SetVertexShaderConstantF},
        {"SetVertexShaderConstantI", Op::SetVertexShaderConstantI},
        {"SetPixelShader", Op::SetPixelShader},
        {"SetPixelShaderConstantF", Op::SetPixelShaderConstantF},
        {"DrawPrimitive", Op::DrawPrimitive},
        {"DrawIndexedPrimitive", Op::DrawIndexedPrimitive},
    };
    for (const auto& [text, op] : names)
        if (std::strcmp(text, name) == 0) return op;
    return Op::Other;
}

// The resources the replay binds in place of the frame's own, one of each kind.
struct StandIns {
    explicit StandIns(d9::IDirect3DDevice9& device)
    {
        device.CreateTexture(4, 4, 1, 0, d9::D3DFMT_A8R8G8B8, d9::D3DPOOL_MANAGED, &texture, nullptr);
        device.CreateVertexBuffer(1u << 16, 0, 0, d9::D3DPOOL_MANAGED, &vertices, nullptr);
        device.CreateIndexBuffer(1u << 16, 0, d9::D3DFMT_INDEX16, d9::D3DPOOL_MANAGED, &indices, nullptr);
        const d9::D3DVERTEXELEMENT9 elements[] = {
            {0, 0, d9::D3DDECLTYPE_FLOAT3, d9::D3DDECLMETHOD_DEFAULT, d9::D3DDECLUSAGE_POSITION, 0},
            {0xFF, 0, d9::D3DDECLTYPE_UNUSED, 0, 0, 0}};
        device.CreateVertexDeclaration(elements, &declaration);
        device.GetRenderTarget(0, &target);
        device.GetDepthStencilSurface(&depth);
        constants.assign(4u * 1024u, 0.0f);
        integers.assign(4u * 64u, 0);
    }
    ~StandIns()
    {
        for (d9::IUnknown9* object : std::initializer_list<d9::IUnknown9*>{texture, vertices, indices, declaration,
                                                                           target, depth})
            if (object != nullptr) object->Release();
    }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    d9::IDirect3DTexture9* texture = nullptr;
    d9::IDirect3DVertexBuffer9* vertices = nullptr;
    d9::IDirect3DIndexBuffer9* indices = nullptr;
    d9::IDirect3DVertexDeclaration9* declaration = nullptr;
    d9::IDirect3DSurface9* target = nullptr;
    d9::IDirect3DSurface9* depth = nullptr;
    std::vector<float> constants;
    std::vector<int> integers;
    d9::D3DMATRIX matrix{};
    d9::D3DMATERIAL9 material{};
    d9::D3DLIGHT9 light{};
    float plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
};

float FloatOf(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void Replay(const ReplayCall* call, const ReplayCall* end, d9::IDirect3DDevice9& device, StandIns& s)
{
    for (; call != end; ++call) {
        const std::uint32_t* a = call->arguments;
        switch (call->op) {
        case Op::BeginScene: device.BeginScene(); break;
        case Op::EndScene: device.EndScene(); break;
        case Op::Clear: device.Clear(0, nullptr, a[1], a[2], FloatOf(a[3]), a[4]); break;
        case Op::SetRenderTarget:
            device.SetRenderTarget(a[0], a[1] != 0 && a[0] == 0 ? s.target : nullptr);
            break;
        case Op::SetDepthStencilSurface: device.SetDepthStencilSurface(a[0] != 0 ? s.depth : nullptr); break;
        case Op::SetViewport: {
            const d9::D3DVIEWPORT9 viewport{a[0], a[1], a[2], a[3], FloatOf(a[4]), FloatOf(a[5])};
            device.SetViewport(&viewport);
            break;
        }
        case Op::SetScissorRect: {
            const ::RECT rect{static_cast<::LONG>(a[0]), static_cast<::LONG>(a[1]),
                                static_cast<::LONG>(a[2]), static_cast<::LONG>(a[3])};
            device.SetScissorRect(&rect);
            break;
        }
        case Op::SetTransform: device.SetTransform(static_cast<d9::D3DTRANSFORMSTATETYPE>(a[0]), &s.matrix); break;
        case Op::SetMaterial: device.SetMaterial(&s.material); break;
        case Op::SetLight: device.SetLight(a[0], &s.light); break;
        case Op::LightEnable: device.LightEnable(a[0], static_cast<::BOOL>(a[1])); break;
        case Op::SetClipPlane: device.SetClipPlane(a[0], s.plane); break;
        case Op::SetRenderState: device.SetRenderState(static_cast<d9::D3DRENDERSTATETYPE>(a[0]), a[1]); break;
        case Op::SetTexture: device.SetTexture(a[0], a[1] != 0 ? s.texture : nullptr); break;
        case Op::SetTextureStageState:
            device.SetTextureStageState(a[0], static_cast<d9::D3DTEXTURESTAGESTATETYPE>(a[1]), a[2]);
            break;
        case Op::SetSamplerState:
            device.SetSamplerState(a[0], static_cast<d9::D3DSAMPLERSTATETYPE>(a[1]), a[2]);
            break;
        case Op::SetSoftwareVertexProcessing: device.SetSoftwareVertexProcessing(static_cast<::BOOL>(a[0])); break;
        case Op::SetVertexDeclaration: device.SetVertexDeclaration(a[0] != 0 ? s.declaration : nullptr); break;
        case Op::SetFVF: device.SetFVF(a[0]); break;
        case Op::SetStreamSource: device.SetStreamSource(a[0], a[1] != 0 ? s.vertices : nullptr, a[2], a[3]); break;
        case Op::SetIndices: device.SetIndices(a[0] != 0 ? s.indices : nullptr); break;
        case Op::SetVertexShader: device.SetVertexShader(nullptr); break;
        case Op::SetVertexShaderConstantF:
            device.SetVertexShaderConstantF(a[0], s.constants.data(), std::min<std::uint32_t>(a[1], 1024 - a[0]));
            break;
        case Op::SetVertexShaderConstantI:
            device.SetVertexShaderConstantI(a[0], s.integers.data(), std::min<std::uint32_t>(a[1], 64));
            break;
        case Op::SetPixelShader: device.SetPixelShader(nullptr); break;
        case Op::SetPixelShaderConstantF:
            device.SetPixelShaderConstantF(a[0], s.constants.data(), std::min<std::uint32_t>(a[1], 1024 - a[0]));
            break;
        case Op::DrawPrimitive: device.DrawPrimitive(static_cast<d9::D3DPRIMITIVETYPE>(a[0]), a[1], a[2]); break;
        case Op::DrawIndexedPrimitive:
            device.DrawIndexedPrimitive(static_cast<d9::D3DPRIMITIVETYPE>(a[0]), static_cast<::INT>(a[1]), a[2], a[3],
                                        a[4], a[5]);
            break;
        case Op::Other: break;
        }
    }
}

void BM_ReplayDeviceCallsOfATestWorldFrame(benchmark::State& state)
{
    if (StartedWorld(state) == nullptr) return;
    TestWorldSceneWalk walk;
    if (!walk.Ready()) return state.SkipWithError("the test world has no scene or no player");
    auto* renderDevice = dynamic_cast<RenderDeviceD3D9*>(GetCurrentRenderDevice());
    if (renderDevice == nullptr || renderDevice->GetDevice() == nullptr)
        return state.SkipWithError("the client draws on no Direct3D 9 device");
    d9::IDirect3DDevice9& device = *renderDevice->GetDevice();
    DeviceRecording recording;
    DeviceRecording::Set(false);
    SettleTheWalk(walk);
    // The cycle's calls one after another, and where each frame's end.
    std::vector<ReplayCall> calls;
    std::uint32_t ends[kWalkCycle] = {};
    long others = 0;
    for (std::uint32_t& end : ends) {
        DeviceRecording::Set(true);
        walk.Frame();
        for (const d9::D3DCall& call : d9::GetCallLog()) {
            ReplayCall replay{OpOfName(call.name), {}};
            std::copy(std::begin(call.arguments), std::end(call.arguments), replay.arguments);
            if (replay.op == Op::Other) ++others;
            calls.push_back(replay);
        }
        end = static_cast<std::uint32_t>(calls.size());
    }
    DeviceRecording::Set(false);
    StandIns standIns(device);
    std::size_t at = 0;
    for (auto _ : state) {
        Replay(calls.data() + (at == 0 ? 0 : ends[at - 1]), calls.data() + ends[at], device, standIns);
        at = at + 1 == kWalkCycle ? 0 : at + 1;
    }
    const long draws = std::count_if(calls.begin(), calls.end(), [](const ReplayCall& call) {
        return call.op == Op::DrawIndexedPrimitive || call.op == Op::DrawPrimitive;
    });
    state.counters["drawn"] = static_cast<double>(draws) / kWalkCycle;
    state.counters["calls"] = static_cast<double>(calls.size()) / kWalkCycle;
    // Calls of kinds a scene frame does not make and the replay leaves out.
    state.counters["unreplayed"] = static_cast<double>(others) / kWalkCycle;
}
BENCHMARK(BM_ReplayDeviceCallsOfATestWorldFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// The client goes after the rows: it was started once for all of them.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_world;
    g_world = nullptr;
    return 0;
}
