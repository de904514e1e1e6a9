// Hot paths of entity physics, each measured next to its alternative in the same run:
//   - CollisionIgnoreFilter::ShouldIgnore against a bare type-mask test;
//   - ListFilter and EntityFilter tests with 0, 10 and 100 listed ids against a hash-set probe;
//   - SetEntityPosition of a placed entity moving inside one landblock (over the recording
//     world double, and over a real Bullet landblock world) against moving one Bullet body to
//     the same transform;
//   - BlockStateService::UpdateEntity for 10,000 entities against std::unordered_map insert and
//     erase of the same keys.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"

#if defined(QORIN_BENCH_WITH_BULLET)
#include <btBulletCollisionCommon.h>
#endif

using namespace physicstest;

namespace {

// Uses two different entities, so the filter of one is asked about the self reference of the
// other.
void BM_ShouldIgnore(benchmark::State& state)
{
    PhysicsTestWorld world;
    WorldEntity* a = world.Make(0x10, kPhysicsKindMobile, 1);
    WorldEntity* b = world.Make(0x11, kPhysicsKindMobile, 1);
    const CollisionIgnoreFilter& filter = PhysicsTestWorld::Physics(a)->GetCollisionFilter();
    const WorldObjectRef other = PhysicsTestWorld::Physics(b)->GetSelfReference();
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.ShouldIgnore(other));
}
BENCHMARK(BM_ShouldIgnore);

void BM_TypeMaskOnly(benchmark::State& state)
{
    // Being volatile, the mask is read again in each iteration, and the compiler cannot fold the
    // test into a constant.
    volatile std::uint32_t mask = 0x1001B;
    const WorldObjectRef other(nullptr, kWotMobileEntity, 0x11);
    for (auto _ : state)
        benchmark::DoNotOptimize((other.type & mask) == 0);
}
BENCHMARK(BM_TypeMaskOnly);

// The listed ids start at 0x1000 and end at 0x1063 for 100 entries, while the tested entity is
// 0x20. The test is therefore a miss at each list size.
void BM_ListFilterTest(benchmark::State& state)
{
    PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x20, kPhysicsKindMobile, 1);
    InterfaceHolder<ObjectFilter> holder;
    ListFilter* filter = NewListFilter(105);
    holder.Attach(filter);
    for (std::int64_t i = 0; i < state.range(0); ++i)
        filter->AddIgnored(0x1000 + static_cast<InstanceID>(i));
    const WorldObjectRef ref = PhysicsTestWorld::Physics(entity)->GetSelfReference();
    for (auto _ : state)
        benchmark::DoNotOptimize(filter->Test(ref));
}
BENCHMARK(BM_ListFilterTest)->Arg(0)->Arg(10)->Arg(100);

// The same miss as in the list filter benchmark: entity 0x21 is not among the ids put on
// neverList.
void BM_EntityFilterTest(benchmark::State& state)
{
    PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x21, kPhysicsKindMobile, 1);
    InterfaceHolder<ObjectFilter> holder;
    auto* filter = new EntityFilter();
    holder.Attach(filter);
    for (std::int64_t i = 0; i < state.range(0); ++i)
        filter->neverList.Add(0x1000 + static_cast<InstanceID>(i));
    const WorldObjectRef ref = PhysicsTestWorld::Physics(entity)->GetSelfReference();
    for (auto _ : state)
        benchmark::DoNotOptimize(filter->Test(ref));
}
BENCHMARK(BM_EntityFilterTest)->Arg(0)->Arg(10)->Arg(100);

// The baseline probes for 0x21, the id used with EntityFilter, which the set does not contain
// either.
void BM_HashSetProbe(benchmark::State& state)
{
    std::unordered_set<InstanceID> set;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        set.insert(0x1000 + static_cast<InstanceID>(i));
    InstanceID probe = 0x21;
    for (auto _ : state) {
        // Makes the compiler treat the probe as changed, so the lookup cannot be moved out of the
        // loop.
        benchmark::DoNotOptimize(probe);
        benchmark::DoNotOptimize(set.count(probe));
    }
}
BENCHMARK(BM_HashSetProbe)->Arg(0)->Arg(10)->Arg(100);

void BM_SetEntityPositionInsideBlock(benchmark::State& state)
{
    PhysicsTestWorld world;
    WorldEntity* entity = world.Make(0x30, kPhysicsKindMobile, 1);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    ResolvedPosition rp(PhysicsTestWorld::Outdoor(10, 10, 80, 80));
    rp.flags = 0;
    // This first call places the entity outside the timed loop, which then measures only moves of
    // an entity that is already placed.
    physics->SetEntityPosition(rp, 0);
    float x = 0.0f;
    for (auto _ : state) {
        // Steps by 0.5 and starts over after 100.5, since 100.0 does not yet exceed the limit. The
        // entity's x therefore stays between 30 and 130.5.
        x = x > 100.0f ? 0.0f : x + 0.5f;
        rp.position.frame.origin = Vec3(30.0f + x, 80.0f, 0.0f);
        benchmark::DoNotOptimize(physics->SetEntityPosition(rp, 0));
    }
}
BENCHMARK(BM_SetEntityPositionInsideBlock);

void BM_SetEntityPositionInBulletWorld(benchmark::State& state)
{
    // Resetting the registry at both ends keeps the service registered here away from the other
    // benchmarks. The inner scope makes the resolver, the worlds and the entity go away before the
    // closing reset.
    ServiceRegistry::ResetForTesting();
    {
        KitBoxResolver resolver;
        PhysicsTestWorld world;
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr); // the registered PhysicsSystem and its Bullet worlds
        SetShapeSourceResolver(&resolver);
        PhysicsWorld landblock(PhysicsTestWorld::Outdoor(10, 10, 0, 0));
        WorldEntity* entity = world.Make(0x31, kPhysicsKindMobile, 1);
        PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
        ResolvedPosition rp(PhysicsTestWorld::Outdoor(10, 10, 80, 80));
        rp.flags = 0;
        physics->SetEntityPosition(rp, 0);
        // Without a body in the Bullet world the loop would time a much cheaper path, so the run
        // is reported as an error instead. The size is checked first because element 0 may only be
        // read when it exists.
        if (physics->GetWorldBodies().size() != 1 || !physics->GetWorldBodies()[0]->IsInWorld())
            state.SkipWithError("the entity has no body in the Bullet world");
        float x = 0.0f;
        for (auto _ : state) {
            x = x > 100.0f ? 0.0f : x + 0.5f;
            rp.position.frame.origin = Vec3(30.0f + x, 80.0f, 0.0f);
            benchmark::DoNotOptimize(physics->SetEntityPosition(rp, 0));
        }
        // Takes the entity out while the landblock and the resolver are still alive.
        physics->Unplace(0);
    }
    ServiceRegistry::ResetForTesting();
}
BENCHMARK(BM_SetEntityPositionInBulletWorld);

#if defined(QORIN_BENCH_WITH_BULLET)
void BM_BulletBodyMove(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld collisionWorld(&dispatcher, &broadphase, &configuration);
    // Half extents again, so the body measures 1 x 1 x 2.
    btBoxShape box(btVector3(0.5f, 0.5f, 1.0f));
    btCollisionObject body;
    body.setCollisionShape(&box);
    collisionWorld.addCollisionObject(&body);
    float x = 0.0f;
    for (auto _ : state) {
        // Follows the same run of x values as the two entity benchmarks, so the three times
        // compare like with like.
        x = x > 100.0f ? 0.0f : x + 0.5f;
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(30.0f + x, 80.0f, 0.0f));
        body.setWorldTransform(transform);
        // Setting the transform does not touch the broadphase. This call refreshes the body's
        // bounds there, which is part of the cost of a real move.
        collisionWorld.updateSingleAabb(&body);
        benchmark::ClobberMemory();
    }
    // The body is declared after the world and would otherwise be destroyed while still registered
    // in it.
    collisionWorld.removeCollisionObject(&body);
}
BENCHMARK(BM_BulletBodyMove);
#endif

void BM_BlockStateUpdate10k(benchmark::State& state)
{
    PhysicsTestWorld world;
    BlockStateService* service = GetBlockStateService();
    std::vector<std::unique_ptr<WorldEntity>> entities(10000);
    std::vector<EntityBlockState> states(10000);
    // Spreads the entities over 50 x 50 = 2500 blocks, four to a block: entities 0, 2500, 5000 and
    // 7500 all start in block (0, 0).
    for (std::size_t i = 0; i < entities.size(); ++i) {
        entities[i] = std::make_unique<WorldEntity>();
        entities[i]->creationType = 3;
        states[i].origin = PhysicsTestWorld::Outdoor(static_cast<int>(i % 50), static_cast<int>(i / 50 % 50), 0, 0);
        service->AddEntity(entities[i].get(), states[i]);
    }
    std::uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        // Of the 10,000 updates in a frame, 1,000 change block, and column 49 wraps to 0. The
        // other 9,000 also go through UpdateEntity, so the cost of an unchanged block is measured
        // too.
        for (std::size_t i = 0; i < entities.size(); ++i) {
            // Every tenth entity crosses into the next block each frame; the rest stay.
            if (i % 10 == frame % 10)
                states[i].origin.blockX = static_cast<std::uint8_t>((states[i].origin.blockX + 1) % 50);
            service->UpdateEntity(entities[i].get(), states[i]);
        }
    }
    // Entities are unregistered before the vector destroys them, as the service was given their
    // raw addresses.
    for (auto& entity : entities)
        service->RemoveEntity(entity.get());
}
BENCHMARK(BM_BlockStateUpdate10k);

void BM_UnorderedMapInsertErase10k(benchmark::State& state)
{
    std::unordered_map<BlockKey, std::unordered_set<const void*>, BlockKeyHash> table;
    std::vector<int> owners(10000);
    std::vector<CellLocation> origins(10000);
    for (std::size_t i = 0; i < owners.size(); ++i) {
        origins[i] = PhysicsTestWorld::Outdoor(static_cast<int>(i % 50), static_cast<int>(i / 50 % 50), 0, 0);
        table[BlockKey(origins[i])].insert(&owners[i]);
    }
    std::uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < owners.size(); ++i) {
            // Entities that stay are skipped at once here, so the table pays only for the 1,000
            // real moves of a frame.
            if (i % 10 != frame % 10) continue;
            // The lookup cannot fail: origins[i] still holds the block under which this owner was
            // last inserted. That is why blockX changes only after the erase.
            auto it = table.find(BlockKey(origins[i]));
            it->second.erase(&owners[i]);
            // Dropping empty sets keeps the table down to occupied blocks. The iterator is not
            // used after this.
            if (it->second.empty()) table.erase(it);
            origins[i].blockX = static_cast<std::uint8_t>((origins[i].blockX + 1) % 50);
            table[BlockKey(origins[i])].insert(&owners[i]);
        }
    }
}
BENCHMARK(BM_UnorderedMapInsertErase10k);

} // namespace
