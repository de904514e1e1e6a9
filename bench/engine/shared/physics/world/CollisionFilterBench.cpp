// The collision filter's decision per broadphase pair against an always-true filter, over the
// same mix of body types and owners.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/shared/physics/world/PhysicsNeighbours.h"
#include "engine/shared/physics/world/WorldObjectType.h"

namespace {

// Measures what the world's collision filter costs per pair of bodies. Scene builds 64 bodies
// tagged with mixed types and owners, and RunPairs asks a filter about every pair of them. Both
// filters are called through the same base reference, so the always-true run shows the cost of the
// loop and the call, and the difference is the decision itself.
struct FilterBenchOwner final : PhysicsBodyOwner {
    std::uint32_t GetMobilityClass() const override { return 3; }
    InstanceID GetOwnerInstanceID() const override { return 0x0100000000000002ull; }
    bool GetEntityFloatProperty(std::uint32_t, float&) const override { return false; }
    void RemoveFromPhysicsWorld(PhysicsWorld&) override {}
    void SyncFromPhysicsBody() override {}
};

struct AlwaysTrue final : platform::physkit::KitCollisionFilter {
    bool IsCollisionEnabled(const platform::physkit::KitWorldObject&,
                            const platform::physkit::KitWorldObject&) const override
    {
        return true;
    }
};

// Type goes by i % 6 and owner slot by i % 4, so the mix repeats every 12: bodies 0 and 12 share
// both. Owner info carries addresses inside this object, so a Scene must stay where it was built.
struct Scene {
    Scene()
    {
        shape = platform::physkit::KitShape::CreateSphere(0.5f);
        const WorldObjectType types[] = {kWotImmobileEntity, kWotMobileEntity, kWotRigidBodyEntity,
                                         kWotLandscape,      kWotCellEntity,   kWotMonitor};
        for (int i = 0; i < 64; ++i) {
            platform::physkit::KitRigidBodySettings settings;
            settings.shape = shape;
            auto* body = platform::physkit::KitRigidBody::Create(settings);
            const WorldObjectType type = types[i % 6];
            // The cast to the base comes before the cast to void*, since only a pointer stored as
            // PhysicsBodyOwner* can be read back as one.
            void* owner = IsEntityWorldObjectType(type)
                              ? static_cast<void*>(static_cast<PhysicsBodyOwner*>(&owners[i % 4]))
                              : static_cast<void*>(&cells[i % 4]);
            WriteOwnerInfo(*body, PhysicsOwnerInfo{owner, type, 0});
            bodies.push_back(body);
        }
    }
    ~Scene()
    {
        // Bodies go first, while the scene still holds its reference on the shape they share.
        for (auto* body : bodies)
            body->RemoveReference();
        shape->RemoveReference();
    }
    FilterBenchOwner owners[4];
    int cells[4] = {};
    platform::physkit::KitShape* shape;
    std::vector<platform::physkit::KitRigidBody*> bodies;
};

void RunPairs(benchmark::State& state, const platform::physkit::KitCollisionFilter& filter)
{
    Scene scene;
    std::size_t enabled = 0;
    for (auto _ : state) {
        // Starting b past a leaves out self pairs and mirrored pairs: 64 * 63 / 2 = 2016 calls a
        // pass.
        for (std::size_t a = 0; a < scene.bodies.size(); ++a)
            for (std::size_t b = a + 1; b < scene.bodies.size(); ++b)
                enabled += filter.IsCollisionEnabled(*scene.bodies[a], *scene.bodies[b]) ? 1 : 0;
    }
    benchmark::DoNotOptimize(enabled);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * 63 / 2);
}

void BM_WorldCollisionFilterPairs(benchmark::State& state)
{
    RunPairs(state, WorldCollisionFilter());
}
BENCHMARK(BM_WorldCollisionFilterPairs);

void BM_AlwaysTrueFilterPairs(benchmark::State& state)
{
    RunPairs(state, AlwaysTrue());
}
BENCHMARK(BM_AlwaysTrueFilterPairs);

} // namespace
