// The scene frame's hot paths against their plain alternatives, side by side:
//   - a whole SceneRender::Render of 5,000 visible objects on the null runtime against
//     replaying the device calls it made (and the same of 500 objects, whose objects all stay
//     in the core's own cache: what the larger frame costs an object beyond it is the cost of
//     loading the objects; and of one object: what every frame costs, whatever it draws);
//     "list_growth" counts the entries the render lists grew by once the scene is steady
//     (expected 0), "stamp_moves" the frames that moved the
//     scene's change stamp (expected 0); and against that replay plus std::sort
//     of the keys of the objects the frame ordered;
//     and against that replay plus the calls into the objects' kinds every frame makes;
//     and against the floor of a frame that follows what changed (the replay, the draws
//     through the objects, and a sort of only the changed keys);
//   - gathering the visible objects into the render lists, and sorting them by kind and
//     creation order, each against std::sort of the same keys;
//   - rebuilding the scene's object lists against a plain walk over the same objects;
//   - ChooseObjectLights for 5,000 objects with 64 lights against a plain distance loop;
//   - taking an object removed while a frame draws out of the frame's lists, against a plain
//     search of them.
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "../NullRenderEngine.h"
#include "SceneFrameCalls.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneCamera.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/SceneStaticData.h"
#include "engine/client/render/scenerender/SceneRender.h"

namespace {

using namespace scenebench;

constexpr int kRenderedObjects = 5000;

class RenderedObject final : public SceneObject {
public:
    RenderedObject(std::uint32_t k, std::uint32_t f, float x)
    {
        SetKind(k);
        SetFlags(f);
        KeepRouteAnswers(); // the plain answers, as the cells and entities keep theirs
        worldBounds = BoundingBox(Vec3{x, 0, 0}, Vec3{x + 1, 1, 1});
    }
    void GetPosition(Position& out) const override { out = Position(); }
    const Position* GetPositionPointer() const override { return nullptr; }
    // Placed once, at its bounds: brought up to date, as every kind's update leaves it.
    void UpdateTransform(const CellLocation&) override { transformDirty = false; }
    void UpdateTransformForced(const CellLocation&) override { transformDirty = false; }
    SceneLightDescription* GetLightDescription() const override { return light; }
    void Draw(std::uint32_t code, std::uint32_t) override { GetSceneRenderDevice().SetStencilRef(code); }
    SceneLightDescription* light = nullptr;
};

std::uint32_t ListCapacities()
{
    std::uint32_t sum = 0;
    for (const auto& list : GetSceneRenderLists())
        sum += list.Capacity();
    return sum;
}

struct BenchScene {
    explicit BenchScene(std::int64_t count = kRenderedObjects)
    {
        Scene::Create(scene);
        for (std::int64_t i = 0; i < count; ++i) {
            auto* o = new RenderedObject(i % 3 == 0 ? SceneObject::KindCell : SceneObject::KindEntity,
                                      i % 7 == 0 ? 0x800u : 0u, static_cast<float>(i % 100));
            scene->AddObject(o, false);
        }
        params.cullingEnabled = false;
    }
    ~BenchScene() { scene->Release(); }
    void Frame() { SceneRender::Render(*scene, 0, 0, camera, camera, params, nullptr); }
    Scene* scene = nullptr;
    SceneCamera camera;
    SceneRenderParams params;
};

void BM_SceneRenderFrame(benchmark::State& state)
{
    NullRenderEngine engine;
    BenchScene bench(state.range(0));
    // On the device its replay below calls: a counting device would add its counts to every
    // call the frame makes.
    SetSceneRenderDevice(nullptr);
    bench.Frame();
    bench.Frame();
    // The lists' storage is read around the timed frames, not in them: a walk over every list
    // each frame would time the benchmark's own check.
    const std::uint32_t before = ListCapacities();
    long moves = 0;
    for (auto _ : state) {
        const std::uint64_t stamp = bench.scene->frameStamp;
        bench.Frame();
        moves += bench.scene->frameStamp != stamp ? 1 : 0;
    }
    // Entries the lists grew by over the steady frames (expected 0).
    state.counters["list_growth"] = static_cast<double>(ListCapacities() - before);
    // Frames that moved the scene's stamp: a steady scene's frames move none (expected 0).
    state.counters["stamp_moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SceneRenderFrame)->Arg(kRenderedObjects)->Arg(kRenderedObjects / 10)->Arg(1)->Unit(benchmark::kMicrosecond);

// Rebuilding the scene's object lists after an object came or went, against a plain walk that
// puts the same 5,000 objects in a kept vector.
void BM_SceneRefreshLists(benchmark::State& state)
{
    NullRenderEngine engine;
    BenchScene bench;
    for (auto _ : state) {
        bench.scene->listsDirty = true;
        bench.scene->RefreshLists();
        benchmark::DoNotOptimize(bench.scene->allObjects.Data());
    }
    state.counters["objects"] = bench.scene->allObjects.Count();
}
BENCHMARK(BM_SceneRefreshLists)->Unit(benchmark::kMicrosecond);

void BM_PlainCollectOfTheSceneObjects(benchmark::State& state)
{
    NullRenderEngine engine;
    BenchScene bench;
    bench.scene->RefreshLists();
    const std::vector<SceneObject*> objects(bench.scene->allObjects.begin(), bench.scene->allObjects.end());
    std::vector<SceneObject*> list;
    for (auto _ : state) {
        list.clear();
        for (SceneObject* object : objects)
            if (object->parent == nullptr) list.push_back(object);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_PlainCollectOfTheSceneObjects)->Unit(benchmark::kMicrosecond);

FrameCalls CountCallsOfAFrame(BenchScene& bench)
{
    CountingDevice device;
    SetSceneRenderDevice(&device);
    bench.Frame();
    device.resets = device.adds = device.draws = device.scissors = 0;
    bench.Frame();
    SetSceneRenderDevice(nullptr);
    return {device.resets, device.adds, device.draws, device.scissors};
}

void BM_ReplayDeviceCallsOfAFrame(benchmark::State& state)
{
    NullRenderEngine engine;
    BenchScene bench(state.range(0));
    const FrameCalls counts = CountCallsOfAFrame(bench);
    SceneRenderDevice& plain = GetSceneRenderDevice();
    const SceneLight light;
    for (auto _ : state)
        ReplayCalls(counts, plain, light);
    state.counters["resets"] = counts.resets;
    state.counters["adds"] = counts.adds;
    state.counters["draws"] = counts.draws;
    state.counters["scissors"] = counts.scissors;
}
BENCHMARK(BM_ReplayDeviceCallsOfAFrame)->Arg(kRenderedObjects)->Arg(kRenderedObjects / 10)->Arg(1)->Unit(benchmark::kMicrosecond);

// The least a frame must do beyond its device calls: put the objects it draws in order. The
// replay of the frame's calls as above, plus std::sort of the frame's own keys (kind, then
// creation order) of the objects it sorted.
void BM_ReplayDeviceCallsAndSortTheKeys(benchmark::State& state)
{
    NullRenderEngine engine;
    BenchScene bench(state.range(0));
    const FrameCalls counts = CountCallsOfAFrame(bench);
    // In the order the frame's sort met them: its candidates, last first.
    std::vector<std::uint64_t> keys;
    const Buffer<SceneObject*>& candidates = RenderList(CandidateList);
    for (std::uint32_t i = candidates.Count(); i-- > 0;)
        keys.push_back((std::uint64_t{candidates[i]->kind} << 32) | candidates[i]->serialNumber);
    std::vector<std::uint64_t> work;
    SceneRenderDevice& plain = GetSceneRenderDevice();
    const SceneLight light;
    for (auto _ : state) {
        work = keys;
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
        ReplayCalls(counts, plain, light);
    }
    state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_ReplayDeviceCallsAndSortTheKeys)->Arg(kRenderedObjects)->Arg(kRenderedObjects / 10)->Unit(benchmark::kMicrosecond);

// The floor of a frame past its device calls: the calls into the objects' kinds that a frame
// makes for every object of a steady scene (the routing's questions and its draw; a settled
// fade is not stepped, and an object that did not move, whose preparation stands and that
// gathers no lights is neither transformed, prepared nor asked for lights), in plain loops
// over the same objects, plus the replay above. What a frame costs beyond this is the
// renderer's own bookkeeping.
void BM_ReplayDeviceCallsAndTheKindsCalls(benchmark::State& state)
{
    NullRenderEngine engine;
    BenchScene bench(state.range(0));
    const FrameCalls counts = CountCallsOfAFrame(bench);
    bench.scene->RefreshLists();
    const std::vector<SceneObject*> objects(bench.scene->allObjects.begin(), bench.scene->allObjects.end());
    SceneRenderDevice& plain = GetSceneRenderDevice();
    const SceneLight light;
    for (auto _ : state) {
        // The routing's questions: the owner flags; an entity's sort key, asked only while
        // the sorted entity list is in use (S1); the render queries, which only an opaque
        // object's lists depend on.
        std::uint32_t answers = 0;
        const bool sortedEntities = GetSceneListSwitches().s1;
        for (SceneObject* object : objects) {
            answers += object->OwnerFlags(0xFFFFFFFFu);
            if (sortedEntities && object->kind == SceneObject::KindEntity) answers += object->GetDescriptionSortKey();
            if (!object->IsTranslucent()) answers += object->RenderQueries(0xFFFFFFFFu);
        }
        benchmark::DoNotOptimize(answers);
        // The draws through the objects, which make the frame's stencil calls themselves.
        for (long i = 0; i < counts.draws; ++i)
            objects[static_cast<std::size_t>(i) % objects.size()]->Draw(0, 0);
        ReplayCalls(FrameCalls{counts.resets, counts.adds, 0, counts.scissors}, plain, light);
    }
    state.counters["objects"] = static_cast<double>(objects.size());
}
BENCHMARK(BM_ReplayDeviceCallsAndTheKindsCalls)->Arg(kRenderedObjects)->Arg(kRenderedObjects / 10)->Unit(benchmark::kMicrosecond);

// The floor of a frame that follows what changed, which assumes nothing of today's walks: the
// frame's device calls as above, the draws through the objects in the order the frame drew
// them (each makes its own stencil call, as the frame's do), and the sort of only the keys that
// changed since the last frame, merged into the kept order. The second argument is how many
// objects changed their keys (none in a steady scene, whose frames the benchmark above times);
// what a frame costs beyond this with no changes is its per-object bookkeeping.
void BM_ReplayTheDrawsAndSortTheChangedKeys(benchmark::State& state)
{
    NullRenderEngine engine;
    BenchScene bench(state.range(0));
    const FrameCalls counts = CountCallsOfAFrame(bench);
    // The objects in the order the frame drew them: its draw list.
    const Buffer<SceneObject*>& drawn = RenderList(DrawList);
    // Filled one by one: built from the list's range, g++ 12 saw a free at an offset that is
    // not there once the benchmark unit grew.
    std::vector<SceneObject*> order;
    order.reserve(drawn.Count());
    for (SceneObject* object : drawn)
        order.push_back(object);
    if (order.empty()) {
        state.SkipWithError("the frame drew nothing");
        return;
    }
    std::vector<std::uint64_t> kept;
    for (SceneObject* object : order)
        kept.push_back((std::uint64_t{object->kind} << 32) | object->serialNumber);
    std::sort(kept.begin(), kept.end());
    // The changed objects take keys spread over the order, as objects that changed kind would.
    const auto changedCount = static_cast<std::size_t>(state.range(1));
    std::vector<std::uint64_t> changed;
    for (std::size_t i = 0; i < changedCount; ++i)
        changed.push_back(kept[(i * 7919) % kept.size()] ^ 1u);
    std::vector<std::uint64_t> work, merged;
    merged.reserve(kept.size() + changed.size());
    SceneRenderDevice& plain = GetSceneRenderDevice();
    const SceneLight light;
    for (auto _ : state) {
        if (!changed.empty()) {
            work = changed;
            std::sort(work.begin(), work.end());
            merged.clear();
            std::merge(kept.begin(), kept.end(), work.begin(), work.end(), std::back_inserter(merged));
            benchmark::DoNotOptimize(merged.data());
        }
        for (long i = 0; i < counts.draws; ++i)
            order[static_cast<std::size_t>(i) % order.size()]->Draw(0, 0);
        ReplayCalls(FrameCalls{counts.resets, counts.adds, 0, counts.scissors}, plain, light);
    }
    state.counters["drawn"] = static_cast<double>(order.size());
    state.counters["changed"] = static_cast<double>(changed.size());
}
BENCHMARK(BM_ReplayTheDrawsAndSortTheChangedKeys)
    ->Args({kRenderedObjects, 0})
    ->Args({kRenderedObjects, kRenderedObjects / 100})
    ->Args({kRenderedObjects / 10, 0})
    ->Args({kRenderedObjects / 10, kRenderedObjects / 1000})
    ->Unit(benchmark::kMicrosecond);

// What an object removed while a frame draws costs the frame: its removal from the lists of
// a 5,000-object frame (here one the lists do not hold, so every list is read to its end),
// against a plain search of the same entries.
void BM_ForgetAnObjectRemovedWhileAFrameDraws(benchmark::State& state)
{
    NullRenderEngine engine;
    BenchScene bench;
    bench.Frame();
    bench.Frame();
    RenderedObject stranger(SceneObject::KindEntity, 0, 0.0f);
    ++GetSceneRenderLists().framesDrawing;
    for (auto _ : state)
        ForgetInSceneRenderLists(stranger);
    --GetSceneRenderLists().framesDrawing;
    std::uint32_t entries = 0;
    for (const auto& list : GetSceneRenderLists())
        entries += list.Count();
    state.counters["entries"] = entries;
}
BENCHMARK(BM_ForgetAnObjectRemovedWhileAFrameDraws)->Unit(benchmark::kMicrosecond);

void BM_PlainSearchOfTheFrameLists(benchmark::State& state)
{
    NullRenderEngine engine;
    BenchScene bench;
    bench.Frame();
    bench.Frame();
    std::vector<std::vector<SceneObject*>> lists;
    for (const auto& list : GetSceneRenderLists())
        lists.emplace_back(list.begin(), list.end());
    const RenderedObject stranger(SceneObject::KindEntity, 0, 0.0f);
    for (auto _ : state)
        for (const auto& list : lists)
            benchmark::DoNotOptimize(std::find(list.begin(), list.end(), &stranger));
}
BENCHMARK(BM_PlainSearchOfTheFrameLists)->Unit(benchmark::kMicrosecond);

struct SortInput {
    SortInput()
    {
        for (int i = 0; i < kRenderedObjects; ++i) {
            objects.push_back(std::make_unique<RenderedObject>(
                i % 5 == 0 ? SceneObject::KindCell : SceneObject::KindEntity,
                (i % 11 == 0 ? 0x800u : 0u) | (i % 13 == 0 ? 0x2u : 0u), static_cast<float>(i)));
            visible.Add(objects.back().get());
        }
        ResetRenderLists(kRenderedObjects);
    }
    std::vector<std::unique_ptr<RenderedObject>> objects;
    Buffer<SceneObject*> visible;
};

void BM_SortIntoRenderLists(benchmark::State& state)
{
    SortInput input;
    for (auto _ : state) {
        // Emptied as the frame empties them: Clear would free them, and each pass would time
        // regrowing the lists rather than the sort.
        for (std::size_t l = 0; l < SceneRenderLists::kCount; ++l)
            GetSceneRenderLists().Write(l).Resize(0);
        SortIntoRenderLists(input.visible);
        benchmark::DoNotOptimize(RenderList(OpaqueList).Count());
    }
}
BENCHMARK(BM_SortIntoRenderLists);

// The frame's own sort of the visible objects (by kind, then creation order), against
// std::sort of the same keys below. The sort answers a list it sorted last time from its
// last order, so the list alternates between creation order and that order turned by one
// place: every pass sorts.
void BM_SortByObjectOrder(benchmark::State& state)
{
    SortInput input;
    std::vector<SceneObject*> orders[2];
    orders[0].assign(input.visible.begin(), input.visible.end());
    orders[1] = orders[0];
    std::rotate(orders[1].begin(), orders[1].begin() + 1, orders[1].end());
    Buffer<SceneObject*> work;
    std::size_t pass = 0;
    for (auto _ : state) {
        work.Resize(0); // keeps its storage, as the reference's vector does
        for (SceneObject* o : orders[pass++ & 1])
            work.Add(o);
        SortByObjectOrder(work);
        benchmark::DoNotOptimize(work[0]);
    }
}
BENCHMARK(BM_SortByObjectOrder);

// The same sort of a list that stands still, as a steady scene's frames give it.
void BM_SortByObjectOrderOfAnUnchangedList(benchmark::State& state)
{
    SortInput input;
    const std::vector<SceneObject*> original(input.visible.begin(), input.visible.end());
    Buffer<SceneObject*> work;
    for (auto _ : state) {
        work.Resize(0);
        for (SceneObject* o : original)
            work.Add(o);
        SortByObjectOrder(work);
        benchmark::DoNotOptimize(work[0]);
    }
}
BENCHMARK(BM_SortByObjectOrderOfAnUnchangedList);

void BM_StdSortOfTheSameKeys(benchmark::State& state)
{
    SortInput input;
    std::vector<std::uint64_t> keys;
    for (const auto& o : input.objects)
        keys.push_back((std::uint64_t{(o->flags & 0x800u) != 0} << 40) | (std::uint64_t{o->kind} << 32) |
                       o->serialNumber);
    std::vector<std::uint64_t> work;
    for (auto _ : state) {
        work = keys;
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StdSortOfTheSameKeys);

struct LightInput {
    LightInput()
    {
        descriptions.resize(64);
        for (int i = 0; i < 64; ++i) {
            descriptions[static_cast<std::size_t>(i)].range = 10.0f + static_cast<float>(i);
            lights.push_back(std::make_unique<RenderedObject>(SceneObject::KindLight, 0, static_cast<float>(i)));
            lights.back()->light = &descriptions[static_cast<std::size_t>(i)];
        }
        for (int i = 0; i < kRenderedObjects; ++i) {
            objects.push_back(std::make_unique<RenderedObject>(SceneObject::KindEntity, 0, static_cast<float>(i % 64)));
            for (int l = 0; l < 64; l += 4)
                objects.back()->lights.Add(lights[static_cast<std::size_t>(l)].get());
        }
    }
    std::vector<SceneLightDescription> descriptions;
    std::vector<std::unique_ptr<RenderedObject>> lights, objects;
};

void BM_ChooseObjectLights(benchmark::State& state)
{
    LightInput input;
    SceneCamera camera;
    for (auto _ : state)
        for (auto& o : input.objects)
            benchmark::DoNotOptimize(SceneRender::ChooseObjectLights(camera, *o, true, true, true));
}
BENCHMARK(BM_ChooseObjectLights)->Unit(benchmark::kMicrosecond);

void BM_PlainLightDistanceLoop(benchmark::State& state)
{
    LightInput input;
    for (auto _ : state) {
        for (auto& o : input.objects) {
            const Vec3 c = o->worldBounds.Center();
            int bound = 0;
            for (auto& l : input.lights) {
                if (bound == 8) break;
                const float d = (l->worldBounds.Center() - c).LengthSquared();
                if (d < l->light->range * l->light->range) ++bound;
            }
            benchmark::DoNotOptimize(bound);
        }
    }
}
BENCHMARK(BM_PlainLightDistanceLoop)->Unit(benchmark::kMicrosecond);

} // namespace
