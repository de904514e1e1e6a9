// Building shadow edge data for a 10,000-triangle mesh against edge pairing through one
// std::unordered_map keyed by the directed edge (the same welding, no open-edge lists).
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "MeshBenchGrid.h"
#include "engine/client/render/mesh/MeshEdgeData.h"

namespace {

void BM_BuildShadowEdgeData(benchmark::State& state)
{
    RenderMesh* mesh = MakeBenchGridMesh();
    MeshLod& lod = *mesh->DetailLod(0);
    for (auto _ : state) {
        // Works on the same level in every iteration, so the runs after the first rebuild data
        // that already exists.
        mesh->BuildShadowEdgeData(lod);
        benchmark::DoNotOptimize(lod.edgeData);
    }
    // Counts triangles: 71 * 71 * 2 = 10082 per iteration.
    state.SetItemsProcessed(state.iterations() * kBenchGridSide * kBenchGridSide * 2);
    mesh->Release();
}

void BM_EdgePairingUnorderedMap(benchmark::State& state)
{
    RenderMesh* mesh = MakeBenchGridMesh();
    const MeshIndexBuffer& ib = *mesh->IndexBufferAt(0);
    for (auto _ : state) {
        // Maps a directed edge still waiting for its partner to its position in the edge list.
        std::unordered_map<std::uint32_t, std::uint32_t> open;
        std::vector<std::uint32_t> edges;
        edges.reserve(ib.indices.size());
        for (std::size_t t = 0; t + 3 <= ib.indices.size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t a = ib.indices[t + k], b = ib.indices[t + (k + 1) % 3];
                // Triangles of equal winding cross a shared edge in opposite directions, so the
                // search is for b to a. Triangle (0, 1, 72) stores 1 to 72 under 65536 + 72 =
                // 65608, and edge 72 to 1 of the next triangle finds it. A matched entry is
                // erased, so it pairs only once.
                const auto found = open.find((b << 16) | a);
                if (found != open.end()) {
                    edges.push_back(found->second);
                    open.erase(found);
                } else {
                    open.emplace((a << 16) | b, static_cast<std::uint32_t>(edges.size()));
                    // An edge without a partner so far holds its own position.
                    edges.push_back(static_cast<std::uint32_t>(edges.size()));
                }
            }
        benchmark::DoNotOptimize(edges.data());
    }
    state.SetItemsProcessed(state.iterations() * kBenchGridSide * kBenchGridSide * 2);
    mesh->Release();
}

BENCHMARK(BM_BuildShadowEdgeData);
BENCHMARK(BM_EdgePairingUnorderedMap);

} // namespace
