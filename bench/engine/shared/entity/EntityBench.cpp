// Hot paths of the entity core, each beside its alternative in the same run:
//   - lookup by InstanceID in a registry of 100,000 entities, against std::unordered_map;
//   - construction and destruction of an entity with 8 components through the factory,
//     against attaching and freeing the same components without it;
//   - lifecycle notification with 0, 1 and 10 observers;
//   - PerfCounter::Increment against a plain 64-bit increment;
//   - EntityDesc::GetProperty through three parent levels against a direct lookup.
#include <random>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/object/ServiceRegistry.h"
#include "core/perf/PerfCounter.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/support/EntityTestWorld.h"

namespace {

using namespace entitytest;

// The four lookup benchmarks share one large registry built on first use, and the benchmarks that
// drive a factory afterwards build a SmallWorld of their own. Both kinds of setup call
// ResetEntityGlobals and register a factory under WorldEntityFactory::ClassId, so they work on the
// same process-wide state and each new one replaces what the last one installed. Setup sits
// outside the timed loops, which hold just the operation under test and the guards that stop the
// optimizer from dropping it.
constexpr int kEntities = 100000;

struct Registry {
    Registry()
    {
        ResetEntityGlobals();
        factory = new FakeFactory();
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
        factory->types = {17, 18};
        // The fixed seed makes each run generate the same ids and the same visiting order, so
        // timings can be compared between runs.
        std::mt19937_64 random(7);
        for (int i = 0; i < kEntities; ++i) {
            // The mask clears the top byte of the random number and the shift puts 3 there: a draw
            // of 0xAB00000000000001 becomes 0x0300000000000001.
            const InstanceID id = (std::uint64_t{3} << 56) | (random() & 0x00FFFFFFFFFFFFFFull);
            WorldEntity* entity = nullptr;
            // An id enters both containers only if its entity was constructed, so each later
            // lookup is a hit, and ids may hold fewer than kEntities entries.
            if (factory->Construct(MakeRequest(0x47000001, id), nullptr, &entity, 1) >= 0) {
                ids.push_back(id);
                plain.emplace(id, entity);
            }
        }
        // Without the shuffle the lookups would follow creation order, and neighbouring
        // allocations would make memory access look cheaper than it is for scattered ids.
        std::shuffle(ids.begin(), ids.end(), random);
    }
    ~Registry()
    {
        // The map holds plain pointers and frees nothing; the entities go through the factory,
        // which must still be alive at this point.
        factory->DestroyAll(1);
        factory->Release();
        ResetEntityGlobals();
    }
    FakeFactory* factory = nullptr;
    std::vector<InstanceID> ids;
    std::unordered_map<std::uint64_t, WorldEntity*> plain;
};

Registry& SharedRegistry()
{
    // Built on the first call, which each benchmark makes before its loop, so constructing the
    // entities is not timed.
    static Registry registry;
    return registry;
}

void BM_LookupFactoryFind(benchmark::State& state)
{
    Registry& r = SharedRegistry();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.factory->Find(r.ids[i]));
        // Wrapping by comparison keeps a division out of the timed loop. The id is read before
        // this test, so ids must not be empty.
        if (++i == r.ids.size()) i = 0;
    }
}
BENCHMARK(BM_LookupFactoryFind);

void BM_LookupGetEntityByInstanceID(benchmark::State& state)
{
    Registry& r = SharedRegistry();
    std::size_t i = 0;
    for (auto _ : state) {
        // This call takes no factory argument, so its time also covers reaching the registry,
        // which Find on a held pointer avoids.
        benchmark::DoNotOptimize(GetEntityByInstanceID(r.ids[i]));
        if (++i == r.ids.size()) i = 0;
    }
}
BENCHMARK(BM_LookupGetEntityByInstanceID);

void BM_LookupGetLiveEntityByInstanceID(benchmark::State& state)
{
    Registry& r = SharedRegistry();
    std::size_t i = 0;
    for (auto _ : state) {
        // Walks the ids in the same order as the two lookups above, so a difference in time comes
        // from the call itself.
        benchmark::DoNotOptimize(GetLiveEntityByInstanceID(r.ids[i]));
        if (++i == r.ids.size()) i = 0;
    }
}
BENCHMARK(BM_LookupGetLiveEntityByInstanceID);

void BM_LookupUnorderedMap(benchmark::State& state)
{
    Registry& r = SharedRegistry();
    std::size_t i = 0;
    for (auto _ : state) {
        auto found = r.plain.find(r.ids[i]);
        // The end test is timed too, because a caller has to make it before reading found->second.
        benchmark::DoNotOptimize(found == r.plain.end() ? nullptr : found->second);
        if (++i == r.ids.size()) i = 0;
    }
}
BENCHMARK(BM_LookupUnorderedMap);

struct SmallWorld {
    SmallWorld()
    {
        ResetEntityGlobals();
        factory = new FakeFactory();
        // BM_ConstructDestroyWithoutFactory repeats this list in the same order; change both
        // together or the two timings stop being comparable.
        factory->types = {17, 1, 2, 7, 8, 9, 18, 24};
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
    }
    ~SmallWorld()
    {
        // Nothing is destroyed here, because the benchmarks destroy each entity in the iteration
        // that constructs it.
        factory->Release();
        ResetEntityGlobals();
    }
    FakeFactory* factory;
};

void BM_ConstructDestroyThroughFactory(benchmark::State& state)
{
    SmallWorld world;
    // One request with one InstanceID serves all iterations, so Destroy has to run before the next
    // Construct asks for that id again.
    const EntityConstructionRequest request = MakeRequest(0x47000001, 0x0300000000000001ull);
    for (auto _ : state) {
        WorldEntity* entity = nullptr;
        world.factory->Construct(request, nullptr, &entity, 1);
        world.factory->Destroy(entity, 1);
    }
}
BENCHMARK(BM_ConstructDestroyThroughFactory);

void BM_ConstructDestroyWithoutFactory(benchmark::State& state)
{
    const std::uint32_t types[] = {17, 1, 2, 7, 8, 9, 18, 24};
    for (auto _ : state) {
        auto* entity = new WorldEntity();
        for (std::uint32_t type : types) {
            auto* component = new FakeComponent(type);
            entity->AttachComponent(component);
            // Gives up the reference that came with new, so that detaching below can drop the last
            // one.
            component->Release();
        }
        entity->DetachAllComponents();
        delete entity;
    }
}
BENCHMARK(BM_ConstructDestroyWithoutFactory);

void BM_NotifyObservers(benchmark::State& state)
{
    SmallWorld world;
    // Cuts the eight types down to one before the first Construct, so that component work does not
    // drown the cost of notifying.
    world.factory->types = {17};
    std::vector<std::unique_ptr<RecordingObserver>> observers;
    for (int i = 0; i < state.range(0); ++i) {
        // The factory is handed raw pointers; separate allocations keep them valid when the vector
        // grows.
        observers.push_back(std::make_unique<RecordingObserver>("o", nullptr));
        world.factory->AddAllEntitiesObserver(observers.back().get());
    }
    const EntityConstructionRequest request = MakeRequest(0x47000001, 0x0300000000000001ull);
    for (auto _ : state) {
        WorldEntity* entity = nullptr;
        world.factory->Construct(request, nullptr, &entity, 1);
        world.factory->Destroy(entity, 1);
    }
    // Observers are unregistered before the vector frees them. The time with Arg(0) is the
    // baseline: subtract it from the Arg(10) time and divide by ten for the cost per observer.
    for (auto& observer : observers) world.factory->RemoveObserverEverywhere(observer.get());
}
BENCHMARK(BM_NotifyObservers)->Arg(0)->Arg(1)->Arg(10);

void BM_PerfCounterIncrement(benchmark::State& state)
{
    auto* counter = new PerfCounter("bench", "", 1, false, false, 1.0);
    for (auto _ : state) {
        counter->Increment();
        // Forces the updated count out to memory in each iteration, so increments cannot be
        // merged. BM_PlainIncrement uses the same barrier.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter->GetValue());
    counter->Release();
}
BENCHMARK(BM_PerfCounterIncrement);

void BM_PlainIncrement(benchmark::State& state)
{
    std::int64_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++value);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainIncrement);

// A read of kCount on leaf finds nothing in leaf or in the empty 0x47000002 and gets 5 from
// 0x47000003, while direct holds the same value with no parents to walk.
struct DescChain {
    DescChain()
    {
        ResetEntityGlobals();
        PropertyCollection far;
        far.Set(proptest::IntValue(proptest::kCount, 5));
        // InvalidDID as parent ends the chain here.
        Put(0x47000003, far, InvalidDID);
        Put(0x47000002, PropertyCollection(), 0x47000003);
        leaf = EntityDesc(1, 0x47000002);
        direct.Set(proptest::IntValue(proptest::kCount, 5));
    }
    void Put(DID did, const PropertyCollection& own, DID parent)
    {
        EntityDesc desc(1, parent);
        desc.SetDID(did);
        desc.SetOwnProperties(own);
        world.PutDesc(desc);
    }
    EntityTestWorld world;
    EntityDesc leaf;
    PropertyCollection direct;
};

void BM_DescGetPropertyThroughParents(benchmark::State& state)
{
    DescChain chain;
    PropertyValue value;
    for (auto _ : state) benchmark::DoNotOptimize(chain.leaf.GetProperty(proptest::kCount, value));
}
BENCHMARK(BM_DescGetPropertyThroughParents);

void BM_DirectCollectionGet(benchmark::State& state)
{
    DescChain chain;
    PropertyValue value;
    for (auto _ : state) benchmark::DoNotOptimize(chain.direct.Get(proptest::kCount, value));
}
BENCHMARK(BM_DirectCollectionGet);

} // namespace
