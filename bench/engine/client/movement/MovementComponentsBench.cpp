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

class QuietServices final : public MovementEntityServices {
public:
    bool GetBool(WorldEntity*, std::uint32_t, bool&) override { return false; }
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
    double now = 10.0;
};

constexpr int kEntities = 500;

Position At(float x)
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
    for (int e = 0; e < kEntities; ++e) {
        auto* component = new CInterpolationComponent();
        for (int i = 0; i < 20; ++i) {
            auto* s = new MotionSnapshot();
            s->time = 9.0 + 0.05 * i;
            s->position = At(static_cast<float>(i));
            component->AddSnapshot(s);
            s->Release();
        }
        components.push_back(component);
    }
    double t = 0.0;
    for (auto _ : state) {
        services.now = 9.5 + std::fmod(t += 0.01, 0.5);
        for (CInterpolationComponent* component : components) component->Update(0.016f);
    }
    for (CInterpolationComponent* component : components) component->Release();
    SetMovementEntityServices(nullptr);
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(InterpolationUpdate);

void PlainLerpAndSlerp(benchmark::State& state)
{
    std::vector<Position> from(kEntities, At(1.0f));
    std::vector<Position> to(kEntities, At(2.0f));
    const Quaternion turned{0.0f, 0.0f, 0.0f, 1.0f};
    double t = 0.0;
    for (auto _ : state) {
        const float f = static_cast<float>(std::fmod(t += 0.01, 1.0));
        for (int e = 0; e < kEntities; ++e) {
            Position out = from[e];
            out.frame.origin = from[e].frame.origin + (to[e].frame.origin - from[e].frame.origin) * f;
            out.frame.rotation = Quaternion::Slerp(Quaternion::Identity(), turned, f);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(PlainLerpAndSlerp);

class CountingMovement final : public PredictedMovement {
public:
    void ApplyMove(float dt, const Quaternion&, bool, double, bool, const PlayerMove& move) override
    {
        sum += dt * static_cast<float>(move.sequence);
    }
    Vec3 GetDisplacement() override { return {}; }
    void AddDisplacement(const Vec3&) override {}
    bool IsModeFrozen() override { return false; }
    void TakeServerState(const ServerMoveState&) override {}
    float sum = 0.0f;
};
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
    std::uint32_t acknowledged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* component = new CMovePredictionComponent();
        component->BindEntity(&entity);
        for (int i = 0; i < 30; ++i) component->RecordMove(0.1f, MoveInput());
        ServerMoveState serverState;
        serverState.acknowledgedSequence = 0;
        serverState.physicsMode = 3;
        serverState.position = physics->currentPosition;
        // The ring holds moves 1-30; nothing is acknowledged, so all 30 replay.
        state.ResumeTiming();
        component->OnServerMoveState(serverState);
        state.PauseTiming();
        acknowledged += component->GetPendingCount();
        component->Release();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(acknowledged);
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
        for (std::uint32_t i = 1; i <= 30; ++i) {
            move.sequence = i;
            g_movement.ApplyMove(1.0f / 9.0f, Quaternion::Identity(), true, 1.0, true, move);
        }
        benchmark::DoNotOptimize(g_movement.sum);
    }
}
BENCHMARK(ThirtyDirectMoves);

void InputModeStepArithmetic(benchmark::State& state)
{
    QuietServices services;
    SetMovementEntityServices(&services);
    auto* mode = new CInputMovementMode();
    Vec3 velocity;
    std::uint32_t code = 1;
    for (auto _ : state) {
        const Vec3 target = mode->TargetVelocity(code, 1.0f);
        Vec3 average;
        mode->Accelerate(0.016f, target, velocity, average, 1.0f, 1.0f);
        benchmark::DoNotOptimize(mode->ClampDisplacement(average * 0.016f, 0.016f));
        code = code % 255 + 1;
    }
    mode->Release();
    SetMovementEntityServices(nullptr);
}
BENCHMARK(InputModeStepArithmetic);

void PlainStepArithmetic(benchmark::State& state)
{
    Vec3 velocity;
    std::uint32_t code = 1;
    for (auto _ : state) {
        const MoveDirection d = MoveDirectionTable[code];
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        const Vec3 target = length > 0.0f ? Vec3{d.x / length * 4.5f, d.y / length * 4.5f, 0.0f} : Vec3{};
        const float dx = target.x - velocity.x;
        const float dy = target.y - velocity.y;
        velocity.x += std::fabs(dx) < 35.0f * 0.016f ? dx : std::copysign(35.0f * 0.016f, dx);
        velocity.y += std::fabs(dy) < 25.0f * 0.016f ? dy : std::copysign(25.0f * 0.016f, dy);
        benchmark::DoNotOptimize(velocity * 0.016f);
        code = code % 255 + 1;
    }
}
BENCHMARK(PlainStepArithmetic);

} // namespace
