// The scene frame as the world draws it, beside the still, unculled frame of
// SceneRenderBench.cpp: culling on (the params' default), every object in the outdoor cell
// with a box proxy the culling library resolves, a point light the frame gives every entity, a
// fiftieth of the objects moving each frame (their transform, bounds, proxy and preparation
// found again), and a camera that sways from side to side, so that objects at the edges of the
// view leave it and come back, fading in again. The motion repeats every kCycle frames. The
// objects read their view distances as the client's kinds do: every object of the grid (the
// entities, two in three, and the cells, one in three) as a value its fade and detail follow,
// so that a camera move finds all their distances and wakes all their fades; the lamp by its
// fade distance, as lights do.
//   - BM_SceneWorldFrame: SceneRender::Render of that scene, one frame per iteration;
//   - BM_ReplayDeviceCallsOfAWorldFrame: the device calls the same frames made, counted by
//     kind over a whole cycle and replayed frame by frame: the frame ÷ the replay is the ratio
//     the still frame's benchmarks report; BM_ReplayDeviceCallsOfAWorldFrameInOrder the same
//     calls in the order each frame made them, where a light added after a reset binds one
//     light (replayed by kind, each addition after the eighth binds eight);
//   - BM_SceneWorldFrameAllCulled: the same scene with the camera turned away, every object
//     culled (nothing drawn), against BM_SceneWorldFrameEmpty, a frame of an empty scene;
//     BM_SceneWorldFrameAllCulledStill the same with the camera still, with the culled
//     selection that visits what changed and with a full walk;
//   - BM_SceneWorldFrameWalkOfChanged: the floor of the still, culled frame: the same scene
//     and the same share of objects moving, each mover given only the work any frame must do
//     for it (its transform, its box in the broad phase, its proxy's matrix and cells, its
//     proxy told its view's answer), with no frame around it. The still frame ÷ (the empty
//     frame + this) is how far the culled frame is from following only what changed;
//     BM_SceneWorldFrameWalkOfChangedSwaying the same with the camera swaying, adding what its
//     moves make any frame do (the readers' distances, the fades they wake, each woken fade's
//     step), the floor of BM_SceneWorldFrameAllCulled.
// "drawn" counts the objects a frame drew on average, "lights" the light additions, "visited"
// the objects its culled selection visited.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "../NullRenderEngine.h"
#include "SceneFrameCalls.h"
#include "core/console/Console.h"
#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTestObject.h"
#include "engine/client/render/scenerender/SceneRender.h"

namespace {

using namespace scenebench;

constexpr int kCycle = 64;       // frames before the camera and the objects repeat their motion
constexpr int kMovingShare = 50; // one object in this many moves each frame

// An object of the world: the scene tests' kind placed by its position, bounded by a unit box,
// drawn with one device call, fading and reading its distance as the client's kind of the same
// kind; its proxy is a box the culling library places by the object's world matrix.
class WorldObject final : public SceneTestObject {
public:
    WorldObject(std::uint32_t objectKind, std::uint32_t objectFlags, const Vec3& at) : SceneTestObject(objectKind)
    {
        SetFlags(objectFlags);
        KeepRouteAnswers(); // the plain answers, as the cells and entities keep theirs
        box = BoundingBox(Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f});
        position.frame.origin = at;
        home = at;
        const float bounds[6] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        CullProxy* proxy = nullptr;
        if (CullProxy::CreateBox(bounds, this, proxy) == S_OK) firstProxy = proxy;
    }
    SceneLightDescription* GetLightDescription() const override { return light; }
    void Draw(std::uint32_t code, std::uint32_t) override { GetSceneRenderDevice().SetStencilRef(code); }
    DistanceReading ReadsViewDistance() const override
    {
        return kind == KindLight ? DistanceReading::Threshold : DistanceReading::Value;
    }
    // A cell's fade and an entity's detail follow the distance over their ranges; an entity
    // and a light run the view fade, by a fade distance none of the world's objects reach.
    void UpdateFade() override
    {
        const SceneFadeSettings& settings = GetSceneFadeSettings();
        const std::uint32_t view = GetSceneCullStamps().viewIndex & 3u;
        constexpr float kNoFadeDistance = 1.0e30f;
        if (kind != KindLight) {
            const float range = kind == KindCell ? 200.0f * settings.cellDetailDistance : 80.0f;
            detail = settings.fadesOff ? 1.0f : std::max(0.0f, 1.0f - ViewDistance(view) / range);
        }
        if (kind != KindCell) UpdateViewFade(std::min(kNoFadeDistance * settings.lodScale, settings.maxFadeDistance));
    }

    Vec3 home;
    SceneLightDescription* light = nullptr;
    float detail = 1.0f;
};

// The objects on a grid ahead of the camera (every third a cell, every seventh translucent),
// and one point light among them whose neighbours are the entities: the frame lights each
// entity it draws with it.
struct WorldScene {
    explicit WorldScene(std::int64_t count)
    {
        Scene::Create(scene);
        lightDescription.type = SceneLightDescription::Point;
        lightDescription.range = 400.0f;
        auto* lamp = new WorldObject(SceneObject::KindLight, 0, Vec3{96.0f, 96.0f, 8.0f});
        lamp->light = &lightDescription;
        scene->AddObject(lamp, false);
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        const float spacing = 180.0f / static_cast<float>(side);
        for (std::int64_t i = 0; i < count; ++i) {
            const Vec3 at{6.0f + spacing * static_cast<float>(i % side), 6.0f + spacing * static_cast<float>(i / side),
                          0.5f};
            auto* object = new WorldObject(i % 3 == 0 ? SceneObject::KindCell : SceneObject::KindEntity,
                                           i % 7 == 0 ? 0x800u : 0u, at);
            if (object->kind == SceneObject::KindEntity) lamp->AddNeighbour(object);
            scene->AddObject(object, false);
            objects.push_back(object);
        }
        camera.fieldOfView = 70.0f;
        camera.farDistance = 1000.0f;
        PlaceCamera(0);
    }
    ~WorldScene() { scene->Release(); }
    WorldScene(const WorldScene&) = delete;
    WorldScene& operator=(const WorldScene&) = delete;

    // Behind the grid looking along it, swaying from side to side over a cycle; turned round,
    // it looks away from every object.
    void PlaceCamera(int frame)
    {
        const float sway = sways ? 24.0f * std::sin(6.2831853f * static_cast<float>(frame % kCycle) / kCycle) : 0.0f;
        Position where = SceneTestPlace();
        where.frame.origin = Vec3{96.0f + sway, -120.0f, 12.0f};
        Matrix4 transform;
        if (turnedAway) {
            transform.SetRow(0, {-1.0f, 0.0f, 0.0f}, 0.0f);
            transform.SetRow(1, {0.0f, -1.0f, 0.0f}, 0.0f);
        }
        transform.SetRow(3, where.frame.origin, 1.0f);
        camera.worldPosition = where;
        camera.SetTransform(where, transform);
    }
    // The frame's share of the objects steps along its small circle, back home after a cycle.
    void MoveObjects(int frame)
    {
        const float angle = 6.2831853f * static_cast<float>(frame % kCycle) / kCycle;
        const Vec3 offset{0.4f * std::cos(angle) - 0.4f, 0.4f * std::sin(angle), 0.0f};
        for (std::size_t i = static_cast<std::size_t>(frame % kMovingShare); i < objects.size(); i += kMovingShare) {
            WorldObject& object = *objects[i];
            object.position.frame.origin = object.home + offset;
            object.MarkMoved();
        }
    }
    void Frame()
    {
        PlaceCamera(frame);
        MoveObjects(frame);
        SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr);
        ++frame;
    }

    Scene* scene = nullptr;
    std::vector<WorldObject*> objects;
    SceneLightDescription lightDescription;
    SceneCamera camera;
    SceneRenderParams params; // culling on, as the world's frame has it
    bool turnedAway = false;
    bool sways = true;
    int frame = 0;
};

// The scene render started as the client starts it: with its culling system and cull cameras.
struct StartedSceneRender {
    StartedSceneRender() { started = engine.started && SceneRender::Startup(); }
    ~StartedSceneRender()
    {
        ShutdownSceneRender();
        StopSceneCulling();
        Console::ResetForTesting();
    }
    StartedSceneRender(const StartedSceneRender&) = delete;
    StartedSceneRender& operator=(const StartedSceneRender&) = delete;
    NullRenderEngine engine;
    bool started = false;
};

// A cycle of frames run until the fades the first views started have settled.
void Settle(WorldScene& world)
{
    for (int i = 0; i < 4 * kCycle; ++i)
        world.Frame();
}

void RunWorldFrames(benchmark::State& state, bool turnedAway, bool sways = true, bool steadySelection = true)
{
    StartedSceneRender render;
    if (!render.started) {
        state.SkipWithError("the scene render did not start");
        return;
    }
    WorldScene world(state.range(0));
    world.turnedAway = turnedAway;
    world.sways = sways;
    world.scene->steadyCulledSelection = steadySelection;
    SetSceneRenderDevice(nullptr);
    Settle(world);
    CountingDevice device;
    SetSceneRenderDevice(&device);
    for (int i = 0; i < kCycle; ++i)
        world.Frame();
    SetSceneRenderDevice(nullptr);
    std::uint64_t visits = 0;
    for (auto _ : state) {
        world.Frame();
        visits += world.scene->culledVisits;
    }
    state.counters["drawn"] = static_cast<double>(device.draws) / kCycle;
    state.counters["lights"] = static_cast<double>(device.adds) / kCycle;
    // The objects a frame's culled selection visited: all of them for a full walk, those that
    // changed for a steady one.
    state.counters["visited"] = benchmark::Counter(static_cast<double>(visits), benchmark::Counter::kAvgIterations);
}

void BM_SceneWorldFrame(benchmark::State& state)
{
    RunWorldFrames(state, false);
}
BENCHMARK(BM_SceneWorldFrame)->Arg(5000)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SceneWorldFrameAllCulled(benchmark::State& state)
{
    RunWorldFrames(state, true);
}
BENCHMARK(BM_SceneWorldFrameAllCulled)->Arg(5000)->Arg(500)->Unit(benchmark::kMicrosecond);

// Turned away and still: what changes each frame is the share of objects that moves. The
// second argument is 1 for the selection that visits what changed, 0 for a full walk of every
// object every frame (the selection's answers are the same).
void BM_SceneWorldFrameAllCulledStill(benchmark::State& state)
{
    RunWorldFrames(state, true, false, state.range(1) != 0);
}
BENCHMARK(BM_SceneWorldFrameAllCulledStill)
    ->Args({5000, 1})
    ->Args({5000, 0})
    ->Args({500, 1})
    ->Args({500, 0})
    ->Unit(benchmark::kMicrosecond);

// The movers of a culled frame and nothing else, in the frame's order: all transforms, then
// the broad phase's one batch, then each proxy. With the camera swaying as the culled frame's
// does, also what its moves cause and any frame must do: the distances of the objects that read
// them found again, the fades a changed distance wakes, and each woken fade's step (with the
// preparation it lists, but not the preparation itself nor the selection's visits).
void RunWalkOfChanged(benchmark::State& state, bool sways)
{
    StartedSceneRender render;
    if (!render.started) {
        state.SkipWithError("the scene render did not start");
        return;
    }
    WorldScene world(state.range(0));
    world.turnedAway = true;
    world.sways = sways;
    SetSceneRenderDevice(nullptr);
    Settle(world);
    Scene& scene = *world.scene;
    Buffer<SceneObject*> moved;
    moved.SetCapacity(static_cast<std::uint32_t>(world.objects.size() / kMovingShare + 1));
    SceneRender::ViewCameras views;
    const std::uint32_t view = GetSceneRenderFrame().viewIndex & 3u;
    views.active[view] = true;
    int frame = world.frame;
    std::uint64_t visits = 0;
    for (auto _ : state) {
        if (sways) world.PlaceCamera(frame);
        const float angle = 6.2831853f * static_cast<float>(frame % kCycle) / kCycle;
        const Vec3 offset{0.4f * std::cos(angle) - 0.4f, 0.4f * std::sin(angle), 0.0f};
        moved.Resize(0);
        for (std::size_t i = static_cast<std::size_t>(frame % kMovingShare); i < world.objects.size();
             i += kMovingShare) {
            WorldObject& object = *world.objects[i];
            object.position.frame.origin = object.home + offset;
            object.transformDirty = true;
            object.UpdateTransform(world.camera.worldPosition);
            if (object.boundsChanged && object.inSpatialDatabase) moved.Add(&object);
        }
        if (!moved.IsEmpty()) scene.spatialDatabase.UpdateObjects(moved);
        for (SceneObject* object : moved) {
            object->boundsChanged = false;
            object->UpdateVisibilityCells(scene.originCell);
            if (object->firstProxy != nullptr) {
                object->firstProxy->SetWorldMatrix(object->drawMatrix);
                object->firstProxy->SetProperty0(object->views[0].visible);
            }
        }
        visits += moved.Count();
        if (sways) {
            views.cameras[view] = world.camera.worldPosition;
            SceneRender::RefreshViewDistances(scene, views, world.camera.worldPosition);
            SceneRender::StepFades(scene, scene.allObjects);
        }
        ++frame;
    }
    state.counters["visited"] = benchmark::Counter(static_cast<double>(visits), benchmark::Counter::kAvgIterations);
}

// The floor of the still, culled frame.
void BM_SceneWorldFrameWalkOfChanged(benchmark::State& state)
{
    RunWalkOfChanged(state, false);
}
BENCHMARK(BM_SceneWorldFrameWalkOfChanged)->Arg(5000)->Arg(500)->Unit(benchmark::kMicrosecond);

// The floor of the swaying, culled frame (BM_SceneWorldFrameAllCulled).
void BM_SceneWorldFrameWalkOfChangedSwaying(benchmark::State& state)
{
    RunWalkOfChanged(state, true);
}
BENCHMARK(BM_SceneWorldFrameWalkOfChangedSwaying)->Arg(5000)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_SceneWorldFrameEmpty(benchmark::State& state)
{
    StartedSceneRender render;
    if (!render.started) {
        state.SkipWithError("the scene render did not start");
        return;
    }
    WorldScene world(0);
    SetSceneRenderDevice(nullptr);
    Settle(world);
    for (auto _ : state)
        world.Frame();
}
BENCHMARK(BM_SceneWorldFrameEmpty)->Unit(benchmark::kMicrosecond);

// The device calls of the cycle's frames, each kind a frame on average.
void ReportCallsPerFrame(benchmark::State& state, const FrameCalls& cycleSum)
{
    state.counters["resets"] = static_cast<double>(cycleSum.resets) / kCycle;
    state.counters["lights"] = static_cast<double>(cycleSum.adds) / kCycle;
    state.counters["drawn"] = static_cast<double>(cycleSum.draws) / kCycle;
    state.counters["scissors"] = static_cast<double>(cycleSum.scissors) / kCycle;
}

void BM_ReplayDeviceCallsOfAWorldFrame(benchmark::State& state)
{
    StartedSceneRender render;
    if (!render.started) {
        state.SkipWithError("the scene render did not start");
        return;
    }
    WorldScene world(state.range(0));
    SetSceneRenderDevice(nullptr);
    Settle(world);
    std::vector<FrameCalls> cycle;
    CountingDevice device;
    SetSceneRenderDevice(&device);
    for (int i = 0; i < kCycle; ++i) {
        device.resets = device.adds = device.draws = device.scissors = 0;
        world.Frame();
        cycle.push_back({device.resets, device.adds, device.draws, device.scissors});
    }
    SetSceneRenderDevice(nullptr);
    SceneRenderDevice& plain = GetSceneRenderDevice();
    const SceneLight light;
    std::size_t at = 0;
    for (auto _ : state) {
        ReplayCalls(cycle[at], plain, light);
        at = at + 1 == cycle.size() ? 0 : at + 1;
    }
    FrameCalls sum;
    for (const FrameCalls& calls : cycle) {
        sum.resets += calls.resets;
        sum.adds += calls.adds;
        sum.draws += calls.draws;
        sum.scissors += calls.scissors;
    }
    ReportCallsPerFrame(state, sum);
}
BENCHMARK(BM_ReplayDeviceCallsOfAWorldFrame)->Arg(5000)->Arg(500)->Unit(benchmark::kMicrosecond);

// The kinds of call, as a frame made them one after another.
enum class FrameCall : std::uint8_t { Reset, Add, Draw, Scissor };

// Every call of the counted kinds in the order made: a light added after a reset binds one
// light, after eight additions eight, and the device's work follows what is bound.
class SequenceDevice final : public SceneRenderDevice {
public:
    void ResetLightBinding() override
    {
        calls->Add(FrameCall::Reset);
        SceneRenderDevice::ResetLightBinding();
    }
    void AddLight(const SceneLight& l, float i, bool p) override
    {
        calls->Add(FrameCall::Add);
        SceneRenderDevice::AddLight(l, i, p);
    }
    void SetStencilRef(std::uint32_t r) override
    {
        calls->Add(FrameCall::Draw);
        SceneRenderDevice::SetStencilRef(r);
    }
    void ScissorOff() override
    {
        calls->Add(FrameCall::Scissor);
        SceneRenderDevice::ScissorOff();
    }
    Buffer<FrameCall>* calls = nullptr;
};

void ReplaySequence(const FrameCall* call, const FrameCall* end, SceneRenderDevice& device, const SceneLight& light)
{
    for (; call != end; ++call) {
        switch (*call) {
        case FrameCall::Reset: device.ResetLightBinding(); break;
        case FrameCall::Add: device.AddLight(light, 1.0f, true); break;
        case FrameCall::Draw: device.SetStencilRef(0); break;
        case FrameCall::Scissor: device.ScissorOff(); break;
        }
    }
}

// The same frames' device calls replayed in the order each frame made them. The replay by
// kind adds every light after every reset, so that past the eighth each addition binds eight
// lights where the frame's bound one: this replay costs what the frame's calls cost.
void BM_ReplayDeviceCallsOfAWorldFrameInOrder(benchmark::State& state)
{
    StartedSceneRender render;
    if (!render.started) {
        state.SkipWithError("the scene render did not start");
        return;
    }
    WorldScene world(state.range(0));
    SetSceneRenderDevice(nullptr);
    Settle(world);
    // The cycle's calls one after another, and where each frame's end.
    Buffer<FrameCall> calls;
    std::uint32_t ends[kCycle] = {};
    SequenceDevice device;
    device.calls = &calls;
    SetSceneRenderDevice(&device);
    for (std::uint32_t& end : ends) {
        world.Frame();
        end = calls.Count();
    }
    SetSceneRenderDevice(nullptr);
    long counts[4] = {0, 0, 0, 0};
    for (const FrameCall call : calls)
        ++counts[static_cast<std::size_t>(call)];
    SceneRenderDevice& plain = GetSceneRenderDevice();
    const SceneLight light;
    std::size_t at = 0;
    for (auto _ : state) {
        ReplaySequence(calls.Data() + (at == 0 ? 0 : ends[at - 1]), calls.Data() + ends[at], plain, light);
        at = at + 1 == kCycle ? 0 : at + 1;
    }
    ReportCallsPerFrame(state, FrameCalls{counts[0], counts[1], counts[2], counts[3]});
}
BENCHMARK(BM_ReplayDeviceCallsOfAWorldFrameInOrder)->Arg(5000)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
