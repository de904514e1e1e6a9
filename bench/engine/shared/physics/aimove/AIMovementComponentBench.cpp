// The AI movement component's per-frame work for 1,000 non-player entities without path
// plans, next to a minimal loop that only takes the vector to each target and scales it to
// the entity's speed.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/property/PropertyValue.h"

using namespace physicstest;

namespace {

constexpr int kMovers = 1000;
constexpr float kFrame = 1.0f / 30.0f;

// The three vectors run in parallel: index i names the same entity in movers, entities and
// targets, so they must be filled together. Each benchmark builds its own MoverWorld before its
// timed loop, which keeps the setup out of the measurement.
struct MoverWorld {
    MoverWorld()
    {
        world.container.factory->types = {17, 9, 11, 1, kComponentAIMovement};
        // The factory function is copied before it is replaced, and the lambda holds that copy.
        // Reading makeComponent inside the lambda would find the lambda itself and recurse without
        // end for every type but kComponentAIMovement.
        auto physics = world.container.factory->makeComponent;
        world.container.factory->makeComponent = [physics](std::uint32_t type, EntityConstructionRequest& request) {
            // The cast gives both return statements one type, which a lambda without a declared
            // return type needs.
            if (type == kComponentAIMovement) return static_cast<EntityComponent*>(new AIMovementComponent());
            return physics(type, request);
        };
        RegisterAIMovementComponentClass();
        for (int i = 0; i < kMovers; ++i) {
            WorldEntity* e = world.Make(0x1000 + i, kPhysicsKindMobile);
            const float x = static_cast<float>(i % 100) + 10.0f;
            // The division is an integer one, so the movers stand in ten rows of 100. For i = 237,
            // x = 37 + 10 = 47 and y = 2 * 10 + 10 = 30.
            const float y = static_cast<float>(i / 100) * 10.0f + 10.0f;
            SetEntityPositionIgnoringCells(e, PhysicsTestWorld::Outdoor(5, 5, x, y), 0);
            PropertyValue speed;
            speed.InitForProperty(aimove_properties::kMoveSpeed);
            speed.SetFloat(2.0f);
            world.properties.values[{e, aimove_properties::kMoveSpeed}] = speed;
            AIMoveRequest r;
            r.SetFlags(move_flags::kMove | move_flags::kTurn);
            r.targetKind = kMoveTargetPosition;
            // The target mirrors the start: 47, 30 heads for 103, 120. A start y is a multiple of
            // 10 and so never 75, which means no mover begins on its target.
            r.targetPosition = PhysicsTestWorld::Outdoor(5, 5, 150.0f - x, 150.0f - y);
            r.rangeParams = std::make_unique<MoveToParams>(0.0f, 1.0f);
            AIMovementComponent* ai = GetAIMovementComponent(e);
            ai->MoveTo(r, InterfaceHolder<MoveCallback>());
            movers.push_back(ai);
            targets.push_back(r.targetPosition);
            entities.push_back(e);
        }
    }
    PhysicsTestWorld world;
    std::vector<AIMovementComponent*> movers;
    std::vector<WorldEntity*> entities;
    std::vector<Position> targets;
};

void BM_AIMovementComputeMovement(benchmark::State& state)
{
    MoverWorld w;
    double time = 1.0;
    AIMovementOutput out;
    for (auto _ : state) {
        time += kFrame;
        for (AIMovementComponent* ai : w.movers)
            benchmark::DoNotOptimize(ai->ComputeMovement(kFrame, time, out));
        benchmark::DoNotOptimize(out);
    }
    state.counters["moving"] = static_cast<double>(std::count_if(
        w.movers.begin(), w.movers.end(), [](AIMovementComponent* ai) { return ai->IsMoving(); }));
}
BENCHMARK(BM_AIMovementComputeMovement)->Unit(benchmark::kMicrosecond);

void BM_AIMovementMinimalLoop(benchmark::State& state)
{
    MoverWorld w;
    Vec3 out;
    for (auto _ : state) {
        for (std::size_t i = 0; i < w.entities.size(); ++i) {
            const Vec3 v = GetEntityPosition(w.entities[i]).VectorTo(w.targets[i]);
            const float length = v.Length();
            // The 2.0 repeats the kMoveSpeed set in MoverWorld, so change both together. For i =
            // 237, v is 56, 90 with length 106, and the step is about 0.035, 0.057. The length
            // test avoids dividing by zero at the target.
            out = length > 1e-6f ? v * (2.0f * kFrame / length) : Vec3();
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(BM_AIMovementMinimalLoop)->Unit(benchmark::kMicrosecond);

} // namespace
