// Poisson-disc scattering of about 10,000 points: the grid-backed ScatterPoints against the
// same Bridson loop testing every candidate against every accepted point (no grid).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/shared/random/Random.h"
#include "game/client/records/map/PlacementGrid.h"

namespace scatter_points_bench {

// A square whose Poisson-disc packing at distance 1 holds about 10,000 points.
constexpr float kSide = 131.0f;
constexpr ScatterSettings kSettings{10000, kSide, kSide, 1.0f, 2.0f, 30};

// Compares squared distances to avoid a root; a point exactly d away passes, and so does any
// candidate against an empty list.
bool FarFromAll(const std::vector<Vec3>& points, const Vec3& c, float d)
{
    for (const Vec3& p : points) {
        const float dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
        if (dx * dx + dy * dy + dz * dz < d * d) return false;
    }
    return true;
}

// The loop of ScatterPoints with a linear scan in place of the grid.
void ScatterByScan(const ScatterSettings& s, RandomGenerator& random, std::vector<Vec3>& points)
{
    // Braced initialisers are evaluated left to right, so x takes the first random number and z
    // the second.
    points.push_back(Vec3{random.Uniform() * s.width, 0.0f, random.Uniform() * s.depth});
    std::vector<std::size_t> active{0};
    // With distances 1 to 2 the spread is 1, so a draw of 0.25 gives 1 + 0.5 = 1.5; the root
    // favours the outer part of the ring.
    const float spread = (s.maxDistance - s.minDistance) * (s.maxDistance - s.minDistance);
    while (!active.empty()) {
        // The float product can round up to the list size, hence the clamp to the last index.
        const auto pick = std::min(static_cast<std::size_t>(random.Uniform() * static_cast<float>(active.size())),
                                   active.size() - 1);
        const Vec3 centre = points[active[pick]];
        bool placed = false;
        for (std::int32_t a = 0; a < s.attempts && !placed; ++a) {
            const float distance = s.minDistance + std::sqrt(random.Uniform() * spread);
            const float angle = random.Uniform() * 6.2831855f;
            const Vec3 c{centre.x + distance * std::cos(angle), centre.y, centre.z + distance * std::sin(angle)};
            if (!(c.x >= 0.0f && c.x <= s.width && c.z >= 0.0f && c.z <= s.depth)) continue;
            if (!FarFromAll(points, c, s.minDistance)) continue;
            points.push_back(c);
            active.push_back(points.size() - 1);
            // One success ends the round, and the centre stays active for later picks.
            placed = true;
        }
        // A centre that fails every attempt is replaced by the last entry, since order does not
        // matter to a random pick. Each round thus adds a point or retires one, which ends the
        // loop once the square is full.
        if (!placed) {
            active[pick] = active.back();
            active.pop_back();
        }
    }
}

bool ScatterByGrid(const ScatterSettings& s, RandomGenerator& random, std::vector<Vec3>& points)
{
    return ScatterPoints(s, random, points);
}

template <auto Scatter> void BM_Scatter(benchmark::State& state)
{
    RandomGenerator random;
    std::size_t made = 0;
    for (auto _ : state) {
        // Reseeding inside the loop makes every pass scatter the same points, so the count from
        // the last pass holds for all.
        random.Seed(11);
        std::vector<Vec3> points;
        Scatter(kSettings, random, points);
        made = points.size();
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(made);
}
BENCHMARK(BM_Scatter<&ScatterByGrid>)->Name("BM_ScatterPointsGrid")->Unit(benchmark::kMillisecond);
// Two fixed passes bound the run time, as each candidate may be tested against thousands of
// points.
BENCHMARK(BM_Scatter<&ScatterByScan>)->Name("BM_ScatterPointsScan")->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace scatter_points_bench
