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
//   - BM_SceneWorldFrameFloor: the floor of BM_SceneWorldFrame, the work its frame must do
//     with no scene machinery (see below); the world frame ÷ this is what the machinery costs.
// "drawn" counts the objects a frame drew on average, "lights" the light additions, "visited"
// the objects its culled selection visited.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include <benchmark/benchmark.h>

#include "../NullRenderEngine.h"
#include "SceneFrameCalls.h"
#include "core/console/Console.h"
#include "core/time/Clock.h"
#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/cull/SceneCulling.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneTestObject.h"
#include "engine/client/render/scene/SceneTransforms.h"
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
        ++fadeSteps;
        const SceneFadeSettings& settings = GetSceneFadeSettings();
        const std::uint32_t view = GetSceneCullStamps().viewIndex & 3u;
        if (kind != KindLight) detail = Detail(kind, ViewDistance(view), settings);
        if (kind != KindCell) UpdateViewFade(FadeDistance(settings));
    }
    // The fade law, shared with the frame's floor.
    static float Detail(std::uint32_t kind, float distance, const SceneFadeSettings& settings)
    {
        const float range = kind == KindCell ? 200.0f * settings.cellDetailDistance : 80.0f;
        return settings.fadesOff ? 1.0f : std::max(0.0f, 1.0f - distance / range);
    }
    static float FadeDistance(const SceneFadeSettings& settings)
    {
        constexpr float kNoFadeDistance = 1.0e30f;
        return std::min(kNoFadeDistance * settings.lodScale, settings.maxFadeDistance);
    }

    Vec3 home;
    SceneLightDescription* light = nullptr;
    float detail = 1.0f;
    std::uint32_t fadeSteps = 0; // the floor's check counts them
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
        lamp = new WorldObject(SceneObject::KindLight, 0, Vec3{96.0f, 96.0f, 8.0f});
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
    static std::size_t FirstMover(int frame) { return static_cast<std::size_t>(frame % kMovingShare); }
    static Vec3 MoverOffset(int frame)
    {
        const float angle = 6.2831853f * static_cast<float>(frame % kCycle) / kCycle;
        return {0.4f * std::cos(angle) - 0.4f, 0.4f * std::sin(angle), 0.0f};
    }
    void MoveObjects(int frame)
    {
        const Vec3 offset = MoverOffset(frame);
        for (std::size_t i = FirstMover(frame); i < objects.size(); i += kMovingShare) {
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
    WorldObject* lamp = nullptr;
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
        const Vec3 offset = WorldScene::MoverOffset(frame);
        moved.Resize(0);
        for (std::size_t i = WorldScene::FirstMover(frame); i < world.objects.size(); i += kMovingShare) {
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

// ---- The floor of the world frame ----------------------------------------------------------
// BM_SceneWorldFrameFloor does what BM_SceneWorldFrame's frame must do and nothing else, in the
// plainest form, with no scene around it. It exists as a floor for that frame, not as a path
// the client takes: the world frame ÷ this is what the scene's machinery (its lists, stamps,
// proxies, broad phase and culling library, its selection and routes) costs over the work.
// Flat arrays hold the world's objects, taken from the same WorldScene: local boxes,
// transforms, world bounds, distances and fade states. Each frame:
//   - the movers' new transforms and world bounds;
//   - every object's distances from the camera; a changed nearest distance wakes the fade of a
//     kind that reads it as a value, a crossing of its threshold the lamp's (as the scene wakes
//     them);
//   - the woken fades and those still running stepped by the world objects' law;
//   - every object's bounds tested against the view's planes;
//   - the lamp's choice of the drawn entities within its reach;
//   - the drawing's device calls in the frame's order (a light binding reset before the object
//     after a lit one), through the same device the replay uses.
// Its flat test of every object against the planes stands for the culling, so it keeps no
// broad phase, proxies or visibility cells for the movers: those are the scene's own means,
// counted in the machinery. The translucent objects are sorted by depth every frame.
// Its setup runs a cycle of both frames and stops the program unless they made the same device
// calls frame by frame, found the same distances and stepped the same number of fades.

// A view fade's state: SceneObjectView's fields that the fade law reads and writes.
struct FloorFade {
    std::uint32_t state = SceneObject::FadeIdle;
    bool visible = true;
    bool snap = true;
    float fade = 1.0f;
    float startFade = 1.0f;
    double startTime = 0.0;
    float threshold = std::numeric_limits<float>::quiet_NaN();
};

// The view fade's law as SceneObject::UpdateViewFade runs it for the world's objects (no
// distance mode): true while the fade runs on and must be stepped again next frame.
bool StepFloorFade(FloorFade& f, float distance, float fadeDistance, const SceneFadeSettings& settings)
{
    constexpr double kTolerance = 0.0002;
    const double now = settings.gameTime;
    const bool fadesOn = !settings.fadesOff;
    const bool outOfRange = distance > fadeDistance && fadesOn;
    const auto reverse = [&f, now] {
        const double elapsed = now - f.startTime;
        const double remaining = SceneObject::kFadeSeconds - elapsed;
        if (!(elapsed > kTolerance && remaining > kTolerance)) return;
        f.startTime = now - remaining;
        f.state = f.state == SceneObject::FadeIn ? SceneObject::FadeOut : SceneObject::FadeIn;
    };
    if (settings.resetAllFades) f.snap = true;
    if (f.snap) {
        f.state = SceneObject::FadeIdle;
        f.startTime = 0.0;
        f.visible = !outOfRange;
        f.fade = 1.0f;
        f.snap = false;
    } else {
        if (f.state == SceneObject::FadeIdle) {
            if (outOfRange && f.visible) {
                f.startFade = f.fade;
                f.state = SceneObject::FadeOut;
                f.startTime = now;
                f.fade = 1.0f;
            } else if (!outOfRange && !f.visible) {
                f.startFade = f.fade;
                f.state = SceneObject::FadeIn;
                f.visible = true;
                f.startTime = now;
                f.fade = 0.0f;
            }
        } else if (outOfRange == (f.state == SceneObject::FadeIn)) {
            reverse();
        }
        if (f.state != SceneObject::FadeIdle) {
            const double end = f.startTime + SceneObject::kFadeSeconds;
            const auto t = static_cast<float>((now - f.startTime) / SceneObject::kFadeSeconds);
            if (now < end) {
                f.fade = f.state == SceneObject::FadeIn ? t : 1.0f - t;
            } else {
                if (f.state == SceneObject::FadeOut) f.visible = false;
                f.fade = f.state == SceneObject::FadeIn ? 1.0f : 0.0f;
                f.state = SceneObject::FadeIdle;
                f.startTime = 0.0;
            }
        }
    }
    if (f.state == SceneObject::FadeIdle) {
        f.threshold = f.visible != outOfRange ? (fadesOn ? fadeDistance : std::numeric_limits<float>::infinity())
                                              : std::numeric_limits<float>::quiet_NaN();
        return false;
    }
    f.threshold = std::numeric_limits<float>::quiet_NaN();
    return true;
}

// A local box through an affine transform: per output axis, the extreme product of each input
// axis added to the origin.
BoundingBox BoxThrough(const BoundingBox& local, const Matrix4& m)
{
    const float lo[3] = {local.min.x, local.min.y, local.min.z};
    const float hi[3] = {local.max.x, local.max.y, local.max.z};
    float out[2][3];
    for (int j = 0; j < 3; ++j) {
        float a = m.m[3][j], b = m.m[3][j];
        for (int i = 0; i < 3; ++i) {
            const float p = m.m[i][j] * lo[i], q = m.m[i][j] * hi[i];
            a += std::min(p, q);
            b += std::max(p, q);
        }
        out[0][j] = a;
        out[1][j] = b;
    }
    return BoundingBox(Vec3{out[0][0], out[0][1], out[0][2]}, Vec3{out[1][0], out[1][1], out[1][2]});
}

float OutsideSpan(float v, float lo, float hi)
{
    return v < lo ? lo - v : (v > hi ? v - hi : 0.0f);
}

// Inside or crossing every plane (each facing into the view).
bool BoxInPlanes(const BoundingBox& box, const std::array<std::array<float, 4>, 6>& planes)
{
    for (const std::array<float, 4>& p : planes) {
        const float x = p[0] >= 0.0f ? box.max.x : box.min.x;
        const float y = p[1] >= 0.0f ? box.max.y : box.min.y;
        const float z = p[2] >= 0.0f ? box.max.z : box.min.z;
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0.0f) return false;
    }
    return true;
}

class WorldFrameFloor {
public:
    // The world's grid objects by their places in world.objects, the lamp after them.
    explicit WorldFrameFloor(const WorldScene& world)
        : count(static_cast<std::uint32_t>(world.objects.size())), lamp(count), lampLight(world.lamp->light->light),
          lampRange(world.lamp->light->range)
    {
        const auto add = [this](const WorldObject& object) {
            kinds.push_back(object.kind);
            flags.push_back(object.flags);
            translucent.push_back((object.flags & 0x800u) != 0 ? 1 : 0);
            local.push_back(object.box);
            home.push_back(object.home);
            Matrix4 placed;
            placed.SetRow(3, object.home, 1.0f);
            transforms.push_back(placed);
            bounds.push_back(BoxThrough(object.box, placed));
        };
        for (const WorldObject* object : world.objects)
            add(*object);
        add(*world.lamp);
        const std::size_t n = kinds.size();
        nearest.assign(n, 0.0f);
        centre.assign(n, 0.0f);
        farthest.assign(n, 0.0f);
        detail.assign(n, 1.0f);
        fades.assign(n, FloorFade{});
        lit.assign(n, 0);
        queued.assign(n, 0);
        entities.assign(n, 0);
        opaque.assign(n, 0);
        sorted.assign(n, 0);
        woken.reserve(n);
        running.reserve(n);
        // Every fade steps in the first frame, as the scene's first frame of a view steps all.
        for (std::uint32_t i = 0; i < n; ++i) {
            queued[i] = 1;
            woken.push_back(i);
        }
    }

    void Frame(int frame, const SceneCamera& camera, SceneRenderDevice& device)
    {
        // The movers.
        const Vec3 offset = WorldScene::MoverOffset(frame);
        for (std::size_t i = WorldScene::FirstMover(frame); i < count; i += kMovingShare) {
            transforms[i].SetRow(3, home[i] + offset, 1.0f);
            bounds[i] = BoxThrough(local[i], transforms[i]);
        }
        // The distances, found again when the camera moved a step (1.5) since they were last
        // found or they are a second old, as the scene finds them; and the fades they wake.
        const Vec3 c = camera.position;
        const double now = FrameTimeSeconds.load(std::memory_order_relaxed);
        const bool refresh =
            !distancesFound || (c - distancesFrom).LengthSquared() >= 2.25f || now - distancesTime > 1.0;
        if (refresh) {
            distancesFound = true;
            distancesFrom = c;
            distancesTime = now;
        }
        for (std::uint32_t i = 0; refresh && i <= count; ++i) {
            const BoundingBox& box = bounds[i];
            const float below[3] = {box.min.x - c.x, box.min.y - c.y, box.min.z - c.z};
            const float above[3] = {c.x - box.max.x, c.y - box.max.y, c.z - box.max.z};
            float squared = 0.0f;
            for (int k = 0; k < 3; ++k) {
                const float step = below[k] > 0.0f ? below[k] : (above[k] > 0.0f ? above[k] : 0.0f);
                squared += step * step;
            }
            const float before = nearest[i];
            const float after = std::sqrt(squared);
            nearest[i] = after;
            centre[i] = (c - box.Center()).Length();
            farthest[i] = std::sqrt(BoxFarthestDistanceSquared(box.min, box.max, c));
            if (queued[i] != 0 || before == after) continue;
            if (kinds[i] == SceneObject::KindLight) {
                const float t = fades[i].threshold;
                if (t == t && (before > t) == (after > t)) continue;
            }
            queued[i] = 1;
            woken.push_back(i);
        }
        // The woken fades; those still running step again next frame.
        const SceneFadeSettings& settings = GetSceneFadeSettings();
        const float fadeDistance = WorldObject::FadeDistance(settings);
        running.clear();
        for (const std::uint32_t i : woken) {
            ++fadesStepped;
            const std::uint32_t kind = kinds[i];
            if (kind != SceneObject::KindLight) detail[i] = WorldObject::Detail(kind, nearest[i], settings);
            if (kind != SceneObject::KindCell && StepFloorFade(fades[i], nearest[i], fadeDistance, settings)) {
                running.push_back(i);
                continue;
            }
            queued[i] = 0;
        }
        woken.swap(running);
        // The view's planes, the far one added to the frame's five.
        const std::array<std::array<float, 4>, 5> five = SceneRender::BuildViewFrustum(camera);
        std::array<std::array<float, 4>, 6> planes;
        std::copy(five.begin(), five.end(), planes.begin());
        const Vec3 f = camera.forward;
        planes[5] = {-f.x, -f.y, -f.z, f.Dot(camera.position) + camera.farDistance};
        // What is drawn, and which of it the lamp lights.
        const bool lampShines = fades[lamp].visible && BoxInPlanes(bounds[lamp], planes);
        const Vec3 lampAt = bounds[lamp].Center();
        const float reach = lampRange * lampRange;
        std::uint32_t entityCount = 0, opaqueCount = 0, sortedCount = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (kinds[i] != SceneObject::KindCell && !fades[i].visible) continue;
            if (!BoxInPlanes(bounds[i], planes)) continue;
            const BoundingBox& box = bounds[i];
            const float x = OutsideSpan(lampAt.x, box.min.x, box.max.x);
            const float y = OutsideSpan(lampAt.y, box.min.y, box.max.y);
            const float z = OutsideSpan(lampAt.z, box.min.z, box.max.z);
            // The lamp gives its neighbours, the entities, its light within its range, save
            // those whose flags keep lights off (0x2, 0x4, 0x10).
            lit[i] = lampShines && kinds[i] == SceneObject::KindEntity && (flags[i] & 0x16u) == 0 &&
                     reach > x * x + y * y + z * z;
            if (translucent[i] != 0) {
                // The depth's bits above the place: in unsigned order, nearest first and in
                // their order at one depth (a depth is never negative).
                sorted[sortedCount++] = std::uint64_t{std::bit_cast<std::uint32_t>(farthest[i] + 0.0f)} << 32 | i;
            } else if (kinds[i] == SceneObject::KindEntity) {
                entities[entityCount++] = i;
            } else {
                opaque[opaqueCount++] = i;
            }
        }
        // The translucent objects nearest depth first.
        std::sort(sorted.begin(), sorted.begin() + sortedCount);
        // The drawing: the opaque entities, the other opaque objects, the translucent ones.
        // Each of the frame's passes ends by turning the scissor test off: three opaque ones
        // (two draw nothing here) and the translucent one.
        // A light the last draw bound, in this frame or the last, is unbound first.
        const auto draw = [&](std::uint32_t i) {
            if (device.Binding().count != 0) device.ResetLightBinding();
            if (lit[i] != 0) device.AddLight(lampLight, 1.0f, true);
            device.SetStencilRef(0);
        };
        for (std::uint32_t k = 0; k < entityCount; ++k)
            draw(entities[k]);
        for (std::uint32_t k = 0; k < opaqueCount; ++k)
            draw(opaque[k]);
        for (int pass = 0; pass < 3; ++pass)
            device.ScissorOff();
        for (std::uint32_t k = 0; k < sortedCount; ++k)
            draw(static_cast<std::uint32_t>(sorted[k]));
        device.ScissorOff();
    }

    const std::uint32_t count;
    const std::uint32_t lamp;
    const SceneLight lampLight;
    const float lampRange;
    std::vector<std::uint32_t> kinds, flags;
    std::vector<std::uint8_t> translucent;
    std::vector<BoundingBox> local, bounds;
    std::vector<Vec3> home;
    std::vector<Matrix4> transforms;
    std::vector<float> nearest, centre, farthest, detail;
    std::vector<FloorFade> fades;
    std::vector<std::uint8_t> lit, queued;
    std::vector<std::uint32_t> woken, running;
    // The frame's lists, each as long as the objects (a frame fills a part).
    std::vector<std::uint32_t> entities, opaque;
    std::vector<std::uint64_t> sorted;
    bool distancesFound = false;
    Vec3 distancesFrom;
    double distancesTime = 0.0;
    std::uint64_t fadesStepped = 0;
};

// Stops the program at the first difference between the world frame and the floor over a
// cycle (a floor that did less than the frame would tell the next reader something false): the
// device calls of each kind frame by frame (the draws, the lit ones, the bindings reset), every
// object's distance, and the fades stepped. Gives the floor's calls over the cycle.
FrameCalls CheckFloorMatchesWorld(std::int64_t count)
{
    WorldScene world(count);
    SetSceneRenderDevice(nullptr);
    Settle(world);
    WorldFrameFloor floor(world);
    for (int i = 0; i < 4 * kCycle; ++i) {
        world.PlaceCamera(i);
        floor.Frame(i, world.camera, GetSceneRenderDevice());
    }
    const auto stepsOfWorld = [&world] {
        std::uint64_t sum = world.lamp->fadeSteps;
        for (const WorldObject* object : world.objects)
            sum += object->fadeSteps;
        return sum;
    };
    const std::uint64_t floorSteps = floor.fadesStepped;
    const std::uint64_t worldSteps = stepsOfWorld();
    const auto fail = [count](const char* what, int frame, long a, long b) {
        std::fprintf(stderr, "BM_SceneWorldFrameFloor/%lld: %s differ in frame %d (world %ld, floor %ld)\n",
                     static_cast<long long>(count), what, frame, a, b);
        std::abort();
    };
    Buffer<FrameCall> worldCalls, floorCalls;
    // Each on a device of its own, whose light binding carries from frame to frame.
    SequenceDevice worldDevice, floorDevice;
    worldDevice.calls = &worldCalls;
    floorDevice.calls = &floorCalls;
    FrameCalls cycleSum;
    for (int i = 0; i < kCycle; ++i) {
        const int frame = world.frame;
        worldCalls.Resize(0);
        floorCalls.Resize(0);
        SetSceneRenderDevice(&worldDevice);
        world.Frame();
        SetSceneRenderDevice(nullptr);
        floor.Frame(frame, world.camera, floorDevice);
        // By kind: at one depth the translucent objects may come in another order, the
        // frame's keeping the culling's report order, and a light bound before a draw is
        // unbound after it in either.
        long counts[2][4] = {};
        for (const FrameCall call : worldCalls)
            ++counts[0][static_cast<int>(call)];
        for (const FrameCall call : floorCalls)
            ++counts[1][static_cast<int>(call)];
        static const char* const kKinds[4] = {"the light binding resets", "the lights added", "the draws",
                                              "the scissor calls"};
        for (int kind = 0; kind < 4; ++kind)
            if (counts[0][kind] != counts[1][kind]) fail(kKinds[kind], frame, counts[0][kind], counts[1][kind]);
        cycleSum.resets += counts[1][0];
        cycleSum.adds += counts[1][1];
        cycleSum.draws += counts[1][2];
        cycleSum.scissors += counts[1][3];
        for (std::size_t k = 0; k < world.objects.size(); ++k)
            if (std::fabs(world.objects[k]->ViewDistance(0) - floor.nearest[k]) > 1e-4f)
                fail("the distances of an object", frame, static_cast<long>(k), -1);
    }
    const long worldFades = static_cast<long>(stepsOfWorld() - worldSteps);
    const long floorFades = static_cast<long>(floor.fadesStepped - floorSteps);
    if (worldFades != floorFades) fail("the fades stepped over a cycle", world.frame, worldFades, floorFades);
    if (cycleSum.adds == 0 || cycleSum.draws == 0) fail("the draws and lit draws (none)", world.frame, 0, 0);
    return cycleSum;
}

void BM_SceneWorldFrameFloor(benchmark::State& state)
{
    StartedSceneRender render;
    if (!render.started) {
        state.SkipWithError("the scene render did not start");
        return;
    }
    const FrameCalls cycleSum = CheckFloorMatchesWorld(state.range(0));
    WorldScene world(state.range(0));
    SetSceneRenderDevice(nullptr);
    WorldFrameFloor floor(world);
    SceneRenderDevice& plain = GetSceneRenderDevice();
    int frame = 0;
    for (; frame < 4 * kCycle; ++frame) {
        world.PlaceCamera(frame);
        floor.Frame(frame, world.camera, plain);
    }
    const std::uint64_t settled = floor.fadesStepped;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        world.PlaceCamera(frame);
        floor.Frame(frame, world.camera, plain);
        ++frame;
        ++frames;
    }
    ReportCallsPerFrame(state, cycleSum);
    state.counters["fades"] =
        frames != 0 ? static_cast<double>(floor.fadesStepped - settled) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_SceneWorldFrameFloor)->Arg(5000)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
