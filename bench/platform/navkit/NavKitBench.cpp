// A path plan across a 10,000-polygon mesh (a 100 x 100 grid of unit squares with a wall
// and its gap) through the kit, against a plain A* over the same polygon adjacency without
// the kit's lookups and funnel pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <queue>
#include <vector>

#include "platform/navkit/NavKit.h"

namespace {

using namespace platform::navkit;

// Gives 101 x 101 = 10,201 vertices. The 90 wall squares get no polygon, which leaves 9,910 of the
// 10,000.
constexpr int kGridSide = 100;

// Column 50 is a wall except for rows 90..99, so plans must detour.
bool IsWall(int x, int y) { return x == 50 && y < 90; }

struct GridMesh {
    // Declared before db, which is given its address, so it is destroyed after db.
    BlobDatabase blob;
    PathDatabase db{"T:1"};
    GridMesh()
    {
        std::vector<Vec3f> vertices;
        for (int y = 0; y <= kGridSide; ++y)
            for (int x = 0; x <= kGridSide; ++x) vertices.push_back({float(x), float(y), 0.0f});
        std::vector<BlobPolygon> polygons;
        for (int y = 0; y < kGridSide; ++y)
            for (int x = 0; x < kGridSide; ++x) {
                // A wall is simply a missing polygon: the squares beside it have no neighbour on
                // that side, and neither search needs a blocked flag.
                if (IsWall(x, y)) continue;
                // Vertices are stored row by row with 101 to a row, so corner (2, 3) has index 3 *
                // 101 + 2 = 305.
                const auto v = [](int vx, int vy) { return std::uint32_t(vy * (kGridSide + 1) + vx); };
                polygons.push_back({{v(x, y), v(x + 1, y), v(x + 1, y + 1), v(x, y + 1)}, 1});
            }
        const auto bytes = WriteBlob(vertices, polygons, {});
        blob.Load(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        db.AddBlob(&blob);
    }
};

GridMesh& Mesh()
{
    // Built on first use and shared by both benchmarks, so they search the same polygons. Each
    // calls this before its loop, which keeps the construction out of the timings.
    static GridMesh mesh;
    return mesh;
}

// Plain A* over polygon indices with the centres as nodes; start and goal polygons given.
std::size_t PlainAStar(const BlobDatabase& blob, std::size_t start, std::size_t goal, std::vector<std::int32_t>& parent,
                       std::vector<float>& cost)
{
    const auto& polys = blob.Polygons();
    // The caller's vectors are reset on every call but keep their storage, so repeated runs don't
    // allocate them again. A parent of -1 means none has been found.
    parent.assign(polys.size(), -1);
    cost.assign(polys.size(), INFINITY);
    using Entry = std::pair<float, std::int32_t>;
    // std::greater turns the queue into a min-heap on estimated total cost, with ties going to the
    // lower polygon index.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // Steps are priced as straight lines between centres, so the straight line to the goal never
    // overestimates what remains.
    const auto h = [&](std::size_t i) { return Length(polys[goal].centre - polys[i].centre); };
    cost[start] = 0.0f;
    open.emplace(h(start), static_cast<std::int32_t>(start));
    std::size_t expanded = 0;
    while (!open.empty()) {
        const auto [f, node] = open.top();
        open.pop();
        const auto n = static_cast<std::size_t>(node);
        // The queue can't lower an entry's priority, so a cheaper route pushes the polygon again
        // and the old entry is dropped here. If one was pushed at 12 and later at 10, the 12 is
        // skipped when popped. The small margin absorbs float rounding.
        if (f > cost[n] + h(n) + 1e-4f) continue;
        ++expanded;
        if (n == goal) break;
        for (std::int32_t next : polys[n].neighbours) {
            // A negative index marks an edge with no polygon across it.
            if (next < 0) continue;
            const auto m = static_cast<std::size_t>(next);
            const float g = cost[n] + Length(polys[m].centre - polys[n].centre);
            if (g < cost[m]) {
                cost[m] = g;
                parent[m] = node;
                open.emplace(g + h(m), next);
            }
        }
    }
    return expanded;
}

void BM_KitPlanAcross10kPolygons(benchmark::State& state)
{
    GridMesh& mesh = Mesh();
    std::vector<Vec3f> path;
    for (auto _ : state) {
        const bool found = PlanPath(mesh.db, {2.5f, 2.5f, 0}, {97.5f, 2.5f, 0}, path);
        benchmark::DoNotOptimize(found);
    }
    // Read after the loop, so it reports the last plan's path.
    state.counters["corners"] = static_cast<double>(path.size());
}
BENCHMARK(BM_KitPlanAcross10kPolygons)->Unit(benchmark::kMillisecond);

void BM_PlainAStarAcross10kPolygons(benchmark::State& state)
{
    GridMesh& mesh = Mesh();
    // Both ends are located before the loop, which keeps the lookup out of the baseline. The
    // polygon numbers can index mesh.blob directly because it is the only blob in the database.
    const PathDatabase::Node start = mesh.db.Locate({2.5f, 2.5f, 0}, 1.0f);
    const PathDatabase::Node goal = mesh.db.Locate({97.5f, 2.5f, 0}, 1.0f);
    std::vector<std::int32_t> parent;
    std::vector<float> cost;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainAStar(mesh.blob, static_cast<std::size_t>(start.polygon),
                                            static_cast<std::size_t>(goal.polygon), parent, cost));
    }
}
BENCHMARK(BM_PlainAStarAcross10kPolygons)->Unit(benchmark::kMillisecond);

} // namespace
