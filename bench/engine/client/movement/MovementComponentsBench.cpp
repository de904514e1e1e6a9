// The client movement components' hot paths, each beside the plain arithmetic it stands on:
// interpolation of 500 entities with full rings against a position lerp plus slerp, the
// replay of 30 pending moves against 30 direct move calls, and the input mode's step
// arithmetic against the same arithmetic without its property reads.
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/util/ProcessMode.h"
#include "engine/client/movement/CInputMovementMode.h"
#include "engine/client/movement/CInterpolationComponent.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/client/movement/MovementEntityServices.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// Times movement code with its surroundings reduced to a few trivial classes, so that little but
// the components' own work is measured. Here property reads come back unanswered, save the surface
// flag, and writes are dropped, while the benchmarks set the clock and the flag directly.
// Services, surface probe and movement lookup are handed over as pointers through global setters.
// The services and the probe are locals, so a benchmark has to set these back to null before it
// returns.
class QuietServices final : public MovementEntityServices {
public:
    // Property 468 (keep to the surface) answers true when asked for.
    bool GetBool(WorldEntity*, std::uint32_t id, bool& out) override
    {
        out = onSurface && id == 468;
        return out;
    }
    bool GetFloat(WorldEntity*, std::uint32_t, float&) override { return false; }
    bool GetEnum(WorldEntity*, std::uint32_t, std::uint32_t&) override { return false; }
    void SetBool(WorldEntity*, std::uint32_t, bool) override {}
    void SetEnum(WorldEntity*, std::uint32_t, std::uint32_t) override {}
    void SetFloat(WorldEntity*, std::uint32_t, float) override {}
    void Blend(WorldEntity*, std::uint32_t, float, float) override {}
    void SetValue(WorldEntity*, const PropertyValue&) override {}
    void RunScript(WorldEntity*, std::uint32_t) override {}
    double GetEntityTime(WorldEntity*) override { return now; }
    WorldEntity* GetLocalPlayer() override { return nullptr; }
    bool ExtractRootMotion(WorldEntity*, float, Frame&) override { return false; }
    std::uint32_t GetScriptWord(WorldEntity*) override { return 0; }
    double now = 10.0;
    bool onSurface = false;
};

constexpr int kMovingEntities = 500;

// Region, block and cell are the same for every result, so two positions differ only in x and no
// block border is crossed between them.
Position AlongX(float x)
{
    Position p;
    p.region = 1;
    p.blockX = 10;
    p.blockY = 10;
    p.cell = 1;
    p.frame.origin = Vec3{x, 0.0f, 0.0f};
    return p;
}

void InterpolationUpdate(benchmark::State& state)
{
    QuietServices services;
    SetMovementEntityServices(&services);
    std::vector<CInterpolationComponent*> components;
    for (int e = 0; e < kMovingEntities; ++e) {
        auto* component = new CInterpolationComponent();
        // Snapshot i has time 9.0 + 0.05 * i and x = i, so the ring covers 9.0 to 9.95 and the
        // snapshot at 9.5 stands at x = 10.
        for (int i = 0; i < 20; ++i) {
            auto* s = new MotionSnapshot();
            s->time = 9.0 + 0.05 * i;
            s->position = AlongX(static_cast<float>(i));
            component->AddSnapshot(s);
            // Drops the creation reference, leaving the snapshot to the component.
            s->Release();
        }
        components.push_back(component);
    }
    double t = 0.0;
    for (auto _ : state) {
        // The clock sweeps from 9.5 to just under 10.0 and starts over, so t = 0.73 gives 9.73.
        // This keeps it near the stored snapshots however long the benchmark runs, and moves the
        // place between two snapshots from one iteration to the next.
        services.now = 9.5 + std::fmod(t += 0.01, 0.5);
        for (CInterpolationComponent* component : components) component->Update(0.016f);
    }
    for (CInterpolationComponent* component : components) component->Release();
    SetMovementEntityServices(nullptr);
    state.SetItemsProcessed(state.iterations() * kMovingEntities);
}
BENCHMARK(InterpolationUpdate);

void PlainLerpAndSlerp(benchmark::State& state)
{
    std::vector<Position> from(kMovingEntities, AlongX(1.0f));
    std::vector<Position> to(kMovingEntities, AlongX(2.0f));
    const Quaternion turned{0.0f, 0.0f, 0.0f, 1.0f};
    double t = 0.0;
    for (auto _ : state) {
        // The fraction steps by 0.01 and wraps below 1, so the blend does not settle on one value.
        const float f = static_cast<float>(std::fmod(t += 0.01, 1.0));
        for (int e = 0; e < kMovingEntities; ++e) {
            Position out = from[e];
            out.frame.origin = from[e].frame.origin + (to[e].frame.origin - from[e].frame.origin) * f;
            out.frame.rotation = Quaternion::Slerp(Quaternion::Identity(), turned, f);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMovingEntities);
}
BENCHMARK(PlainLerpAndSlerp);

// Receives the moves that the prediction component replays. Applying one costs an addition and a
// count, so the replay timing is mostly the component's own work. The sum depends on both the step
// and the sequence number, which gives every call a result that is kept.
class CountingMovement final : public PredictedMovement {
public:
    void ApplyMove(float dt, const Frame&, bool replay, double, bool, const PlayerMove& move) override
    {
        if (replay) ++replayed;
        sum += dt * static_cast<float>(move.sequence);
    }
    Vec3 GetDisplacement() override { return {}; }
    void AddDisplacement(const Vec3&) override {}
    bool IsModeFrozen() override { return false; }
    void TakeServerState(const ServerMoveState&) override {}
    float sum = 0.0f;
    std::uint64_t replayed = 0;
};
// The lookup is a plain function pointer with no room for context, so the object it returns lives
// at file scope. Both the replay and the direct benchmark use it.
CountingMovement g_movement;
PredictedMovement* FindMovement(WorldEntity*)
{
    return &g_movement;
}

void PredictionReplayOfThirtyMoves(benchmark::State& state)
{
    QuietServices services;
    SetMovementEntityServices(&services);
    SetPredictedMovementLookup(&FindMovement);
    SetProcessModeWord(kClientProcessMode);
    WorldEntity entity;
    entity.instanceID = 0x0300000000000001ull;
    auto* physics = new CPhysicsComponent(3);
    physics->SetFlags(PhysicsComponent::kFlagPlaced, true);
    entity.AttachComponent(physics);
    std::uint32_t pending = 0;
    // The object outlives a run, and the direct moves also count as replayed. Zeroing here makes
    // the average below cover this run alone.
    g_movement.replayed = 0;
    for (auto _ : state) {
        // A server state uses up the component's pending moves, so a fresh component is filled for
        // every iteration. The clock is stopped meanwhile, and only the handling of the state is
        // timed.
        state.PauseTiming();
        // The server's placement takes the shape flag of a placement-less test entity away.
        physics->SetFlags(PhysicsComponent::kFlagPlaced, true);
        auto* component = new CMovePredictionComponent();
        component->BindEntity(&entity);
        // Move 1 is made and forgotten, so a state acknowledging it passes the sequence gate and
        // replays all 30 moves held (2-31).
        component->RecordMove(0.1f, MoveInput());
        component->ClearPendingMoves(false);
        for (int i = 0; i < 30; ++i) component->RecordMove(0.1f, MoveInput());
        ServerMoveState serverState;
        serverState.acknowledgedSequence = 1;
        // The mode equals the one the physics component was made with, and the position is the
        // client's own, so server and client agree on both.
        serverState.physicsMode = 3;
        serverState.position = physics->currentPosition;
        state.ResumeTiming();
        component->OnServerMoveState(serverState);
        state.PauseTiming();
        pending += component->GetPendingCount();
        component->Release();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(pending);
    // Shows whether the replay really took place: with all 30 held moves applied for every state,
    // the counter reads 30.
    state.counters["replayed_per_state"] =
        static_cast<double>(g_movement.replayed) / static_cast<double>(state.iterations());
    // The entity lets go of the physics component before its creation reference is released, and
    // then the global pointers are cleared while the services still exist.
    entity.DetachAllComponents();
    physics->Release();
    SetPredictedMovementLookup(nullptr);
    SetMovementEntityServices(nullptr);
}
BENCHMARK(PredictionReplayOfThirtyMoves);

void ThirtyDirectMoves(benchmark::State& state)
{
    PlayerMove move;
    for (auto _ : state) {
        // The same pause around the timed part as the replay, so both carry its cost.
        state.PauseTiming();
        state.ResumeTiming();
        // Sequences 2 to 31 are the 30 moves that the replay benchmark holds, applied here without
        // the component's queue.
        for (std::uint32_t i = 2; i <= 31; ++i) {
            move.sequence = i;
            g_movement.ApplyMove(1.0f / 9.0f, Frame(Vec3{}, Quaternion::Identity()), true, 1.0, true, move);
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(g_movement.sum);
        state.ResumeTiming();
    }
}
BENCHMARK(ThirtyDirectMoves);

// Reports a hit at distance top.z, which puts the surface at height 0 wherever the cast starts:
// from a height of 2.5 the distance is 2.5. The cast length is not consulted, so there is a hit on
// every call.
class FlatSurface final : public SurfaceProbe {
public:
    bool CastDown(WorldEntity*, const Vec3& top, float, float& hitDistance) override
    {
        hitDistance = top.z;
        return true;
    }
};

// The mode's step integration with its property reads and a surface hit on every step.
void InputModeStepWithSurfaceHit(benchmark::State& state)
{
    QuietServices services;
    services.onSurface = true;
    SetMovementEntityServices(&services);
    // Probe and services are locals known to the mode through global pointers, so they are cleared
    // only after the mode has been released.
    FlatSurface surface;
    SetSurfaceProbe(&surface);
    auto* mode = new CInputMovementMode();
    std::uint32_t code = 1;
    bool blocked = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mode->Integrate(nullptr, 0.016f, code, Quaternion::Identity(), Vec3{}, 2.0f, blocked));
        // Codes run from 1 to 255 and back to 1, since 255 % 255 + 1 is 1. Code 0 is left out, and
        // the direction changes from step to step.
        code = code % 255 + 1;
    }
    mode->Release();
    SetSurfaceProbe(nullptr);
    SetMovementEntityServices(nullptr);
}
BENCHMARK(InputModeStepWithSurfaceHit);

// The same arithmetic with the parameters as constants and no property reads.
void PlainStepArithmetic(benchmark::State& state)
{
    Vec3 velocity;
    Vec3 world;
    std::uint32_t code = 1;
    const float dt = 0.016f;
    for (auto _ : state) {
        const MoveDirection d = MoveDirectionTable[code];
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // The direction is scaled to length 1 and then to a speed of 4.5. A code whose direction
        // has no length gives a zero target, which also avoids a division by zero.
        const Vec3 target = length > 0.0f ? Vec3{d.x / length * 4.5f, d.y / length * 4.5f, 0.0f} : Vec3{};
        const float dx = target.x - velocity.x;
        const float dy = target.y - velocity.y;
        // The change in speed is limited per step, to 35 * 0.016 = 0.56 along x and 0.4 along y.
        // From rest towards 4.5 along x, eight steps reach 4.48 and the ninth adds the remaining
        // 0.02. copysign keeps the direction of the change.
        const float cx = std::fabs(dx) < 35.0f * dt ? dx : std::copysign(35.0f * dt, dx);
        const float cy = std::fabs(dy) < 25.0f * dt ? dy : std::copysign(25.0f * dt, dy);
        // The mean of the speed before and after the step, so it has to be computed before
        // velocity is advanced below.
        const Vec3 average{velocity.x + cx / 2.0f, velocity.y + cy / 2.0f, 0.0f};
        velocity.x += cx;
        velocity.y += cy;
        // The pull of 40 * dt = 0.64 is added before the damping, so from rest the value becomes
        // -0.256 and then levels off near -0.427 instead of growing without bound.
        world.z = (world.z - 40.0f * dt) * 0.4f;
        world.x *= 0.4f;
        world.y *= 0.4f;
        Vec3 displacement = (average + world) * dt;
        // A step may cover at most 50 * 0.016 = 0.8. A longer one is scaled as a whole, which
        // shortens it without turning it.
        const float limit = 50.0f * dt;
        if (displacement.Length() > limit) displacement = displacement * (limit / displacement.Length());
        const float surface = displacement.z + 2.0f - (displacement.z + 2.0f);
        if (displacement.z > 0.0f && surface > -0.0002f) displacement.z = surface;
        benchmark::DoNotOptimize(displacement);
        code = code % 255 + 1;
    }
}
BENCHMARK(PlainStepArithmetic);

} // namespace
