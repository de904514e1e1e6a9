// Shadow volume building and silhouette extraction on a 10,000-triangle closed mesh, against a
// loop that only classifies the triangles by facing (the lower bound of both); the memory
// governor's per-frame call under budget against an empty call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <utility>

#include "engine/client/render/scenerender/RenderMemoryGovernor.h"
#include "engine/client/render/scenerender/shadow/ShadowVolumeGeometry.h"

namespace {

// Indexed mesh with its triangle-to-edge links in both directions: a triangle names its three
// edges, an edge names the two triangles that share it. Indices are 16-bit, and a torus has three
// edges per vertex, so rings x segments may not exceed 21,845 before edge numbers wrap. The 100 x
// 50 mesh has 5,000 vertices, 10,000 triangles and 15,000 edges.
struct BenchEdgeMesh {
    std::vector<float> positions, directions;
    std::vector<MeshEdgeTriangle> triangles;
    std::vector<MeshEdge> edges;

    // A closed torus of rings x segments quads (two triangles each).
    BenchEdgeMesh(int rings, int segments)
    {
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < segments; ++j) {
                const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(rings);
                const float b = 6.2831853f * static_cast<float>(j) / static_cast<float>(segments);
                // Unit outward normal of the tube at this vertex; adding it to the centre circle
                // of radius 3 gives a tube of radius 1.
                const float nx = std::cos(a) * std::cos(b), ny = std::sin(a) * std::cos(b), nz = std::sin(b);
                positions.insert(positions.end(), {3 * std::cos(a) + nx, 3 * std::sin(a) + ny, nz});
                directions.insert(directions.end(), {nx, ny, nz});
            }
        // Edges seen from one side so far, keyed by direction of travel, with their index in
        // edges.
        std::map<std::pair<int, int>, std::uint16_t> open;
        auto add = [&](int v0, int v1, int v2) {
            MeshEdgeTriangle tri;
            tri.vertex[0] = static_cast<std::uint16_t>(v0);
            tri.vertex[1] = static_cast<std::uint16_t>(v1);
            tri.vertex[2] = static_cast<std::uint16_t>(v2);
            const auto t = static_cast<std::uint16_t>(triangles.size());
            // Neighbours wound alike cross their shared edge in opposite directions, so p to q
            // looks for an open q to p. With 50 segments the first quad is 0, 50, 51, 1: triangle
            // 0 opens edge 2 as 51 to 0, and triangle 1, going 0 to 51, finds it and becomes its
            // second triangle. A triangle wound the other way would miss the match and leave both
            // edges half filled.
            for (int k = 0; k < 3; ++k) {
                const int p = tri.vertex[k], q = tri.vertex[(k + 1) % 3];
                auto it = open.find({q, p});
                if (it != open.end()) {
                    edges[it->second].second = t;
                    tri.edge[k] = it->second;
                    open.erase(it);
                } else {
                    MeshEdge e;
                    e.a = static_cast<std::uint16_t>(p), e.b = static_cast<std::uint16_t>(q), e.first = t;
                    tri.edge[k] = static_cast<std::uint16_t>(edges.size());
                    open[{p, q}] = tri.edge[k];
                    edges.push_back(e);
                }
            }
            // Pushed only after its edges are linked, because t was taken from the size before the
            // push.
            triangles.push_back(tri);
        };
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < segments; ++j) {
                // The modulo joins the last ring and segment to the first, which closes the mesh
                // and pairs up the edges left open at the seam.
                const int i1 = (i + 1) % rings, j1 = (j + 1) % segments;
                const int a = i * segments + j, b = i1 * segments + j, c = i1 * segments + j1, d = i * segments + j1;
                add(a, b, c);
                add(a, c, d);
            }
    }
    // The view points into this object's vectors, so the mesh must outlive it.
    ShadowEdgeMeshView View() const
    {
        return {positions.data(), positions.size() / 3, triangles.data(), triangles.size(),
                edges.data(),     edges.size(),         2.0f};
    }
};

const BenchEdgeMesh& Mesh()
{
    // Built on the first call and shared by the rows, which call this before their timed loops.
    static const BenchEdgeMesh mesh(100, 50); // 10,000 triangles
    return mesh;
}

void BM_ClassifyFacingOnly(benchmark::State& state)
{
    const ShadowEdgeMeshView view = Mesh().View();
    std::vector<std::uint8_t> facing(view.triangleCount);
    const float light[3] = {40, 30, 50};
    for (auto _ : state) {
        for (std::size_t t = 0; t < view.triangleCount; ++t) {
            const float* p0 = view.positions + view.triangles[t].vertex[0] * 3;
            const float* p1 = view.positions + view.triangles[t].vertex[1] * 3;
            const float* p2 = view.positions + view.triangles[t].vertex[2] * 3;
            const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
            // The winding makes this cross product point out of the torus.
            const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
            const float inv = ShadowInverseLength(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            const float h = inv * (n[0] * (light[0] - p0[0]) + n[1] * (light[1] - p0[1]) + n[2] * (light[2] - p0[2]));
            // A triangle seen edge-on gives h = 0 and counts as facing away, like those turned
            // from the light.
            facing[t] = h >= 0.01f;
        }
        benchmark::DoNotOptimize(facing.data());
    }
}
BENCHMARK(BM_ClassifyFacingOnly);

void BM_BuildShadowVolume(benchmark::State& state)
{
    const ShadowEdgeMeshView view = Mesh().View();
    const std::array<float, 4> plane{0, 0, 1, 5};
    ShadowVolumeRequest request;
    request.pointLight = state.range(0) != 0;
    request.light = {40, 30, 50};
    request.range = 200.0f;
    request.maximumDistance = 1000.0f;
    // The request holds the address of plane, which therefore has to live as long as the loop.
    request.clipPlane = state.range(1) != 0 ? &plane : nullptr;
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    std::uint32_t indexCount = 0;
    for (auto _ : state) {
        // Clearing keeps the capacity, so later iterations can reuse the storage grown by earlier
        // ones.
        vertices.clear();
        indices.clear();
        benchmark::DoNotOptimize(BuildShadowVolume(view, request, indexCount, vertices, indices));
    }
}
BENCHMARK(BM_BuildShadowVolume)->ArgNames({"point", "clip"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

// The normals are passed separately because the view doesn't carry them; they run parallel to its
// positions, one per vertex.
void BM_BuildSilhouetteOutline(benchmark::State& state)
{
    const BenchEdgeMesh& mesh = Mesh();
    const ShadowEdgeMeshView view = mesh.View();
    std::vector<float> positions;
    std::uint32_t triangles = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildSilhouetteOutline(view, mesh.directions.data(), {40, 30, 50}, {1, 1, 1}, 0.025f,
                                                        positions, triangles));
}
BENCHMARK(BM_BuildSilhouetteOutline);

// Fixed answers of 1 MiB used against 2 GiB of texture memory and 16 GiB of main memory. Time
// moves only when the benchmark advances now.
struct UnderBudgetPort final : RenderMemoryPort {
    double now = 0.0;
    double Now() override { return now; }
    RenderMemoryInputs GatherInputs() override
    {
        RenderMemoryInputs in;
        in.displayInitialised = true;
        // The ull suffix matters: 2048 << 20 is 2^31, too large for a 32-bit int.
        in.availableTextureMemory = 2048ull << 20;
        in.physicalMemory = in.virtualMemory = 16384ull << 20;
        return in;
    }
    std::uint64_t CategoryUsage() override { return 1 << 20; }
    std::uint64_t TotalUsage() override { return 1 << 20; }
    bool PurgeClass(std::uint32_t, double, std::uint64_t) override { return false; }
    bool PurgeIdle(double, std::uint32_t, std::uint64_t) override { return false; }
};

void BM_GovernorPerFrameUnderBudget(benchmark::State& state)
{
    UnderBudgetPort port;
    // One governor serves the whole run, so whatever it remembers carries from call to call as it
    // would between frames.
    RenderMemoryGovernor governor;
    for (auto _ : state) {
        // Sixty iterations make one simulated second, however fast the loop really runs.
        port.now += 1.0 / 60.0;
        governor.Balance(port, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GovernorPerFrameUnderBudget);

// Keeps the clock step and the memory barrier but leaves out Balance, so the difference between
// the two rows is the governor's share. Nothing else reads now here, hence the DoNotOptimize that
// keeps the addition alive.
void BM_EmptyFrameCall(benchmark::State& state)
{
    UnderBudgetPort port;
    for (auto _ : state) {
        port.now += 1.0 / 60.0;
        benchmark::DoNotOptimize(port.now);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EmptyFrameCall);

} // namespace
