// The per-frame pieces of AI movement, each next to the plain alternative it replaces: the
// progress fit from running sums against a least-squares fit recomputed over the 20 samples,
// the ballistic window search against the closed-form quadratic for a target at rest,
// callback dispatch with an empty queue against a bare depth counter, and the snapshot queue
// and steering of path following for 1,000 entities with 4 waypoints each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/shared/physics/aimove/BallisticLaunch.h"
#include "engine/shared/physics/aimove/MoveCallbackQueue.h"
#include "engine/shared/physics/aimove/PathFollowing.h"
#include "engine/shared/physics/aimove/PathSnapshotQueue.h"
#include "engine/shared/physics/aimove/ProgressEstimator.h"

namespace {

void BM_ProgressFitRunningSums(benchmark::State& state)
{
    ProgressEstimator p;
    double time = 0.0;
    for (auto _ : state) {
        time += 0.033;
        // The samples lie on a straight line with slope -2.5, the same data as in the recomputed
        // fit.
        p.AddSample(time, 100.0 - time * 2.5);
        double slope = 0, intercept = 0;
        benchmark::DoNotOptimize(p.Fit(slope, intercept));
        benchmark::DoNotOptimize(slope);
    }
}
BENCHMARK(BM_ProgressFitRunningSums);

void BM_ProgressFitRecomputed(benchmark::State& state)
{
    double ts[20] = {};
    double xs[20] = {};
    int count = 0;
    int next = 0;
    double time = 0.0;
    for (auto _ : state) {
        time += 0.033;
        ts[next] = time;
        xs[next] = 100.0 - time * 2.5;
        // Ring of 20 samples: after slot 19 the next write replaces slot 0, the oldest.
        next = (next + 1) % 20;
        // Until the ring is full, only the slots already written enter the sums.
        if (count < 20) ++count;
        double st = 0, sx = 0, stx = 0, stt = 0;
        for (int i = 0; i < count; ++i) {
            st += ts[i];
            sx += xs[i];
            stx += ts[i] * xs[i];
            stt += ts[i] * ts[i];
        }
        const double n = count;
        const double det = n * stt - st * st;
        // A single sample gives det = 0, and the slope is then taken as 0. For the points (1,
        // 97.5) and (2, 95), det = 2 * 5 - 3 * 3 = 1 and the slope is 2 * 287.5 - 3 * 192.5 =
        // -2.5.
        double slope = det != 0.0 ? (n * stx - st * sx) / det : 0.0;
        benchmark::DoNotOptimize(slope);
    }
}
BENCHMARK(BM_ProgressFitRecomputed);

// Yields 64 targets with x from 10 to 41.5, y from 3 to 9 and z from -2 to 2, so both solvers see
// targets above and below the launch point.
std::vector<Vec3> BallisticTargets()
{
    std::vector<Vec3> targets;
    for (int i = 0; i < 64; ++i)
        targets.emplace_back(10.0f + i * 0.5f, 3.0f + (i % 7), static_cast<float>(i % 5) - 2.0f);
    return targets;
}

void BM_BallisticWindowSearch(benchmark::State& state)
{
    const std::vector<Vec3> targets = BallisticTargets();
    std::size_t i = 0;
    for (auto _ : state) {
        // Masking with 63 cycles through the targets without a division, which works because their
        // count is 64, a power of two.
        benchmark::DoNotOptimize(SolveBallisticLaunch(targets[i++ & 63], Vec3(), 30.0f));
    }
}
BENCHMARK(BM_BallisticWindowSearch);

// The textbook low-arc solution for a target at rest.
Vec3 ClosedFormLaunch(const Vec3& d, float speed)
{
    const float g = 9.8f;
    const float h = std::sqrt(d.x * d.x + d.y * d.y);
    const float s2 = speed * speed;
    // Negative when the target is out of reach at this speed.
    const float disc = s2 * s2 - g * (g * h * h + 2.0f * d.z * s2);
    // A target straight above or below has h = 0, which would divide by zero in the next two
    // lines. It gets the same zero vector as an unreachable one.
    if (disc < 0.0f || h <= 0.0f) return Vec3();
    // Subtracting the root picks the lower of the two angles. For d = (10, 0, 0) and speed 30,
    // disc is 800396 and the angle about 0.055 radians, which gives an upward speed of about 1.64.
    const float angle = std::atan((s2 - std::sqrt(disc)) / (g * h));
    // Includes the division by h, so multiplying d.x and d.y yields a horizontal speed of
    // cos(angle) * speed.
    const float c = std::cos(angle) * speed / h;
    return Vec3(d.x * c, d.y * c, std::sin(angle) * speed);
}

void BM_BallisticClosedForm(benchmark::State& state)
{
    const std::vector<Vec3> targets = BallisticTargets();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClosedFormLaunch(targets[i++ & 63], 30.0f));
    }
}
BENCHMARK(BM_BallisticClosedForm);

void BM_DispatchCallbacksEmpty(benchmark::State& state)
{
    MoveCallbackQueue q;
    for (auto _ : state) {
        // The bracket closes at the end of each iteration with nothing queued, so opening and
        // closing are both timed.
        MoveCallbackQueue::Bracket bracket(q);
        benchmark::DoNotOptimize(q.Depth());
    }
}
BENCHMARK(BM_DispatchCallbacksEmpty);

void BM_BareDepthCounter(benchmark::State& state)
{
    int depth = 0;
    for (auto _ : state) {
        ++depth;
        // Stops the compiler from cancelling the increment against the decrement.
        benchmark::DoNotOptimize(depth);
        --depth;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareDepthCounter);

void BM_PathSnapshotQueue1000Entities(benchmark::State& state)
{
    std::vector<PathSnapshotQueue> queues(1000);
    PathMovementSnapshot s;
    s.flags = PathMovementSnapshot::kHasWaypoints;
    for (int i = 0; i < 4; ++i) {
        Position p;
        p.SetOutside(1, 10, 10, 0);
        p.frame.origin = Vec3(10.0f * i, 5.0f, 0.0f);
        s.waypoints.push_back(p);
    }
    double time = 0.0;
    for (auto _ : state) {
        time += 0.033;
        // Time and first waypoint both change per frame, but within a frame all 1,000 queues
        // receive the same snapshot.
        s.time = time;
        s.waypoints[0].frame.origin.x = static_cast<float>(std::fmod(time, 1.0)); // a new plan every frame
        for (PathSnapshotQueue& q : queues)
            q.Add(s);
    }
}
BENCHMARK(BM_PathSnapshotQueue1000Entities);

void BM_UpdatePathFollowing1000Entities(benchmark::State& state)
{
    std::vector<PathFollowing> followers(1000);
    PathMovementSnapshot s;
    s.time = 0.0;
    s.flags = PathMovementSnapshot::kHasWaypoints;
    Position at;
    at.SetOutside(1, 10, 10, 0);
    for (int i = 0; i < 4; ++i) {
        Position p = at;
        p.frame.origin = Vec3(10.0f * i + 5.0f, 20.0f + 3.0f * i, 0.0f);
        s.waypoints.push_back(p);
    }
    // Each follower gets its only snapshot before timing starts, so the loop measures Update and
    // not the queueing.
    for (PathFollowing& f : followers) {
        f.SetRequest(PathFollowingParams{});
        f.SetActive(true);
        f.AddSnapshot(s);
    }
    double time = 0.0;
    PathFollowingOutput out;
    for (auto _ : state) {
        time += 0.033;
        for (PathFollowing& f : followers) {
            // The position passed in is never moved, so the followers steer from one fixed place
            // while time advances. The output is shared, and each call is followed by a use of it
            // so that none can be optimised away.
            f.Update(0.033f, time, at, 0.3f, out);
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(BM_UpdatePathFollowing1000Entities);

} // namespace
