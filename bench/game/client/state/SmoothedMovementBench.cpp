// The smoothed controller's per-frame update for 500 entities, beside the same 500 entities
// with smoothing off (each frame's update handed straight to the base controller): what
// smoothing costs a crowded scene per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/client/state/movement/SmoothedMovementController.h"

namespace smoothed_movement_bench {

// Times one frame of movement updates for 500 SmoothedMovementController objects, with smoothing
// on or off. Crowd gives each controller its own Host and loads it with 20 samples and 20 history
// entries before timing starts. Each timed frame sets every host's clock and then delivers one
// update, while Run moves the time back and forth inside the sampled range. The hosts do almost no
// work, which leaves the controller's cost as the main part.
constexpr int kEntities = 500;

// The cheapest base and entity: the measured cost is the controller's own.
class Host final : public MovementSmoothingHost {
public:
    double now = 0.0;
    SmoothedPlace place;
    Vec3 velocity{2.0f, 0.0f, 0.0f};
    int sink = 0;

    double Now() const override { return now; }
    // Playback runs 0.2 behind the clock, so a frame at 1.5 asks for the place at 1.3, which has
    // samples on both sides.
    double SampleTime() const override { return now - 0.2; }
    SmoothedPlace GetPlace() const override { return place; }
    Vec3 GetVelocity() const override { return velocity; }
    void SetVelocity(const Vec3& v) override { velocity = v; }
    bool IsSteered() const override { return false; }
    void SetMovingMark(bool moving) override { sink += moving ? 1 : 0; }
    bool HasPhysics() const override { return false; }
    bool IsSupported() const override { return false; }
    void ReseatPhysics(const SmoothedPlace&) override {}
    std::uint32_t MovementStyle() const override { return 2; }
    Vec3 LaunchVelocity() const override { return {}; }
    void SetInputVelocity(const Vec3&) override {}
    void BaseReceiveMovementUpdate(const MovementHistoryEntry& entry, std::uint32_t, std::uint32_t) override
    {
        // Uses the rate directly as a step along x, so an update that reaches the base moves the
        // entity by 0.016. Nothing sets the place back between frames.
        place.origin.x += entry.rate;
    }
    bool PlaceOnGround(SmoothedPlace&, float) override { return true; }
    void ApplyPlace(const SmoothedPlace& p, const SmoothedPlace&) override { place = p; }
    void AdoptSample(const SmoothedMovementSample&) override { ++sink; }
    void AnimationStep(const Vec3&, const SmoothedPlace&, const SmoothedPlace&) override { ++sink; }
    void RunDoubleTapScript() override {}
    void CallEntityScript(std::uint32_t) override {}
    bool ReadsActionScriptFlag() const override { return false; }
    void DebugTrace(const char*) override {}
};

struct Crowd {
    explicit Crowd(bool smoothing)
    {
        for (int i = 0; i < kEntities; ++i) {
            hosts.push_back(std::make_unique<Host>());
            controllers.push_back(std::make_unique<SmoothedMovementController>(*hosts.back()));
            SmoothedMovementController& c = *controllers.back();
            c.SetSmoothing(smoothing);
            for (int k = 0; k < 20; ++k) {
                SmoothedMovementSample s;
                // Samples lie 0.1 apart and cover times 0 to 1.9, the window that Run has to stay
                // inside.
                s.time = k * 0.1;
                s.place.origin = {static_cast<float>(k), static_cast<float>(i % 7), 0.0f};
                s.velocity = {2.0f, 0.0f, 0.0f};
                c.PushSample(s);
                MovementHistoryEntry e;
                e.time = k * 0.1;
                e.rate = 0.016f;
                // Gives headings from 0 to 323 in steps of 17, so consecutive entries always
                // differ.
                e.heading = static_cast<float>(k * 17 % 360);
                c.ReceiveMovementUpdate(e);
            }
        }
    }
    void Frame(double now)
    {
        MovementHistoryEntry e;
        e.rate = 0.016f;
        e.time = now;
        for (int i = 0; i < kEntities; ++i) {
            // The clock must be set before the update, because the controller can only learn the
            // time through its host.
            hosts[i]->now = now;
            controllers[i]->ReceiveMovementUpdate(e);
        }
    }
    // Each controller refers to its host, so hosts are allocated singly to keep their addresses
    // while the vector grows. Declared before controllers, they are also destroyed after them.
    std::vector<std::unique_ptr<Host>> hosts;
    std::vector<std::unique_ptr<SmoothedMovementController>> controllers;
};

void Run(benchmark::State& state, bool smoothing)
{
    Crowd crowd(smoothing);
    // About 25 steps of 0.016 lead from 1.5 to 1.9, then the time drops back to 1.5. The sample
    // time thus stays between 1.3 and about 1.72, short of the newest sample at 1.9.
    double now = 1.5;
    for (auto _ : state) {
        crowd.Frame(now);
        benchmark::DoNotOptimize(crowd.hosts[0]->place);
        // Stay inside the sample window so every frame does the full blend.
        now = now > 1.9 ? 1.5 : now + 0.016;
    }
}

void FiveHundredEntitiesSmoothed(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(FiveHundredEntitiesSmoothed)->Unit(benchmark::kMicrosecond);

void FiveHundredEntitiesSmoothingOff(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(FiveHundredEntitiesSmoothingOff)->Unit(benchmark::kMicrosecond);

} // namespace smoothed_movement_bench
