// Volume monitor hot paths: membership churn through the shadows against the same number of
// raw hash-set operations; the net-difference walk of EndObjectChange against a plain sorted
// set difference; and MoveMonitor's early return against a move that changes cells.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

using physicstest::PhysicsTestWorld;

namespace {

// AddRef and Release return fixed numbers and count nothing, so no Release can delete the filter.
// That suits an object that lives as a plain member of MonitorScene.
class BenchFilter final : public ObjectFilter {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = this;
        return S_OK;
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    const GUID* GetClassID() override { return &m_id; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return false; }
    std::uint32_t GetTypeMask() override { return kWotSolidEntityMask; }
    std::uint32_t Test(const WorldObjectRef&) override { return 0; }

private:
    GUID m_id{};
};

class BenchListener final : public MonitorListener {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = this;
        return S_OK;
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    void EnterMonitor(const MonitorID&, const WorldObjectRef&, std::uint32_t) override { ++calls; }
    void LeaveMonitor(const MonitorID&, const WorldObjectRef&, std::uint32_t) override { ++calls; }
    std::uint64_t calls = 0;
};

// Member order matters here. Every monitor description points at filter and listener, and members
// are destroyed in reverse order, so these two outlive system and world.
struct MonitorScene {
    BenchFilter filter;
    BenchListener listener;
    PhysicsTestWorld world;
    MonitorSystem system;
    std::vector<WorldEntity*> owners;
    std::vector<MonitorID> monitors;
    std::vector<WorldObjectRef> objects;

    MonitorScene(int monitorCount, int objectCount)
    {
        // Monitors are looked up through a free function, ShadowsOfMonitor, and so live in state
        // shared between scenes. Clearing it here and again in the destructor keeps one
        // benchmark's monitors out of the next.
        ResetVolumeMonitorsForTesting();
        for (int m = 0; m < monitorCount; ++m) {
            // At a block corner, so every volume spans four landblocks.
            WorldEntity* owner = world.Make(0x200000000ull + 1 + m);
            PhysicsTestWorld::Physics(owner)->currentPosition =
                PhysicsTestWorld::Outdoor(2 + m % 8, 2 + m / 8, 159, 159);
            MonitorDesc desc;
            desc.filter = &filter;
            desc.listener = &listener;
            // The box reaches 5 units each way from the owner at 159, so it covers 154 to 164 on x
            // and y and crosses the block edge at 160 on both axes.
            desc.SetBox({Vec3(-5, -5, -5), Vec3(5, 5, 5)});
            MonitorID id;
            system.AddMonitor(owner, desc, id);
            // The callback answers true for every pair of cells, so the neighbourhood test never
            // tells two cells apart in these runs.
            for (ShadowMonitor* s : ShadowsOfMonitor(id.guid))
                s->SetNeighbourhood([](const CellLocation&, const CellLocation&) { return true; });
            owners.push_back(owner);
            monitors.push_back(id);
        }
        for (int o = 0; o < objectCount; ++o) {
            WorldEntity* object = world.Make(0x300000000ull + 1 + o);
            // All objects share one spot and stay there. The benchmarks report them to the shadows
            // directly through OnCollidableAdded and OnCollidableRemoved instead of moving them.
            PhysicsTestWorld::Physics(object)->currentPosition = PhysicsTestWorld::Outdoor(2, 2, 150, 150);
            objects.push_back(WorldObjectRef::FromEntity(object));
        }
    }
    ~MonitorScene() { ResetVolumeMonitorsForTesting(); }
};

void BM_MonitorMembershipChurn(benchmark::State& state)
{
    MonitorScene scene(50, 1000);
    for (auto _ : state) {
        for (std::size_t o = 0; o < scene.objects.size(); ++o) {
            // Objects are dealt out to the monitors in turn: with 50 monitors and 1,000 objects
            // each monitor gets 20, and object 137 goes to monitor 37.
            const auto& shadows = ShadowsOfMonitor(scene.monitors[o % scene.monitors.size()].guid);
            for (ShadowMonitor* s : shadows)
                s->OnCollidableAdded(scene.objects[o]);
            // Removal starts only after every shadow has had the object, so it is in all of them
            // at once. It is taken out again before the next object, so membership does not pile
            // up over the iterations.
            for (ShadowMonitor* s : shadows)
                s->OnCollidableRemoved(scene.objects[o]);
        }
    }
    // An item is one object going in and out of all its monitor's shadows, not one set operation.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_MonitorMembershipChurn);

void BM_RawHashSetChurn(benchmark::State& state)
{
    // The same count of set operations: three stages per shadow, four shadows, in and out.
    std::vector<std::unordered_set<std::uint64_t>> sets(50 * 4 * 3);
    for (auto _ : state) {
        for (std::uint64_t o = 0; o < 1000; ++o) {
            // Each monitor owns 12 neighbouring sets, four shadows times three stages. Object 137
            // maps to 37 * 12 = 444 and uses sets 444 to 455; the highest index is 49 * 12 + 11 =
            // 599, the last of the 600.
            const std::size_t base = (o % 50) * 12;
            for (std::size_t k = 0; k < 12; ++k)
                sets[base + k].insert(0x300000001ull + o);
            for (std::size_t k = 0; k < 12; ++k)
                sets[base + k].erase(0x300000001ull + o);
        }
        // Makes the compiler assume that memory is read here, so the paired inserts and erases
        // count as visible work.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RawHashSetChurn);

void BM_EndObjectChangeTwentyMonitors(benchmark::State& state)
{
    MonitorScene scene(20, 1);
    const WorldObjectRef ref = scene.objects[0];
    // The object joins all twenty monitors once, before timing. Nothing changes between
    // BeginObjectChange and EndObjectChange in the loop, so the walk compares equal memberships on
    // every pass.
    for (const MonitorID& id : scene.monitors)
        for (ShadowMonitor* s : ShadowsOfMonitor(id.guid))
            s->OnCollidableAdded(ref);
    WorldEntity* object = ref.GetEntity();
    for (auto _ : state) {
        scene.system.BeginObjectChange(object);
        scene.system.EndObjectChange(object);
    }
}
BENCHMARK(BM_EndObjectChangeTwentyMonitors);

void BM_SortedGuidDifferenceTwenty(benchmark::State& state)
{
    std::vector<GUID> before(20);
    std::vector<GUID> after(20);
    for (std::uint32_t i = 0; i < 20; ++i) {
        before[i].Data1 = i * 2;
        // Odd entries are shifted by one and even entries match: before runs 0, 2, 4, 6 and after
        // runs 0, 3, 4, 7. Ten of the twenty differ, so each pass writes ten GUIDs per direction,
        // twenty in all.
        after[i].Data1 = i * 2 + (i % 2);
    }
    // set_difference needs both ranges sorted by the very comparison it is given, hence
    // MonitorGuidLess in all four calls.
    std::sort(before.begin(), before.end(), MonitorGuidLess);
    std::sort(after.begin(), after.end(), MonitorGuidLess);
    std::vector<GUID> out;
    for (auto _ : state) {
        out.clear();
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(out),
                            MonitorGuidLess);
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(out),
                            MonitorGuidLess);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SortedGuidDifferenceTwenty);

void BM_MoveMonitorBelowThreshold(benchmark::State& state)
{
    MonitorScene scene(1, 0);
    // One unit from the owner's start at 159, 159, and the same target on every call. The scene
    // holds no objects, so no membership work is mixed in.
    Position near = PhysicsTestWorld::Outdoor(2, 2, 159, 158);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.system.MoveMonitor(scene.owners[0], scene.monitors[0], near));
}
BENCHMARK(BM_MoveMonitorBelowThreshold);

void BM_MoveMonitorAcrossCells(benchmark::State& state)
{
    MonitorScene scene(1, 0);
    // Both places are block centres, where the box covers 75 to 85 and stays in one block. Two are
    // needed because asking for the same place again would no longer be a move. The one in block
    // 3, 2 comes first, as the owner starts in block 2, 2.
    const Position places[2] = {PhysicsTestWorld::Outdoor(3, 2, 80, 80), PhysicsTestWorld::Outdoor(2, 2, 80, 80)};
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.system.MoveMonitor(scene.owners[0], scene.monitors[0], places[i]));
        i ^= 1;
    }
}
BENCHMARK(BM_MoveMonitorAcrossCells);

} // namespace
