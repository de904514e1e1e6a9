// Hot paths of the landscape, each beside its alternative: building one block's mesh against
// memcpy of the same vertex bytes; the distant index streams of 81 blocks (nine chunks of
// mixed levels with stitched edges) against copying precomputed lists of the same size; and
// baking a 128 × 128 light map into the vertex colours against a plain per-vertex loop.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/landscape/DistantChunkRenderer.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/terrain/TerrainTypeTable.h"

namespace landscapebench {

// One flat block, one terrain type and a baked light map.
class BenchServices : public LandscapeServices {
public:
    // The services register themselves as the global landscape services, so a benchmark creates
    // this object before any mesh or chunk renderer. The members below are initialised before this
    // body runs, so the block, table and textures already exist here.
    BenchServices()
    {
        SetLandscapeServices(this);
        // One height for every sample and normals straight up give the flat block.
        block->primaryHeights.samples.assign(kHeightGridSize, 1000);
        block->primaryNormals.assign(kHeightGridSize, Vec3(0, 0, 1));
        // The flag goes on vertices 0, 3, 6 and so on; the others keep the value the block was
        // created with.
        for (std::uint32_t i = 0; i < kHeightGridSize; i += 3)
            block->vertexFlags[i] = 0x80;
        auto* record = new LandscapeTerrainTypeDesc();
        table->Insert(1, record);
        lightMap->Init2D(128, 128, 1, 21, 0);
        // GetLightMapID hands out this id and LoadTexture compares against it, so it must be set
        // before a mesh is built with the light map on.
        lightMap->SetDID(0x06000001);
        surface->Init(128, 128, 21, 0);
    }
    // Unregisters first, so nobody can reach the services while their objects are released. Each
    // Release gives up the reference held since creation. In the benchmarks the services are
    // declared ahead of meshes and renderers, so those are destroyed before this runs.
    ~BenchServices() override
    {
        SetLandscapeServices(nullptr);
        block->Release();
        table->Release();
        lightMap->Release();
        surface->Release();
    }
    LandBlockData* LoadLandBlockData(const CellLocation&) override
    {
        // Whatever location is asked for, the same block comes back, with one more reference for
        // the caller to release. The table, texture and surface loaders follow the same rule.
        block->AddRef();
        return block;
    }
    // The primary block is accepted and the secondary one refused.
    bool PrepareLandBlock(LandBlockData&, bool secondary) override { return !secondary; }
    TerrainTypeTable* LoadTerrainTable(std::uint32_t) override
    {
        table->AddRef();
        return table;
    }
    // Without the flag the caller gets InvalidDID, so by default the benchmarks run with no light
    // map.
    DID GetLightMapID(const CellLocation&, bool) override { return withLightMap ? lightMap->GetDID() : InvalidDID; }
    RenderTexture* LoadTexture(DID id) override
    {
        if (id != lightMap->GetDID()) return nullptr;
        lightMap->AddRef();
        return lightMap;
    }
    Surface* LoadSurface(DID) override
    {
        surface->AddRef();
        return surface;
    }
    LandscapeDeviceCaps GetDeviceCaps() override { return LandscapeDeviceCaps{}; }
    LandscapeOptions GetOptions() override { return LandscapeOptions{}; }

    LandBlockData* block = new LandBlockData();
    TerrainTypeTable* table = TerrainTypeTable::Create();
    RenderTexture* lightMap = new RenderTexture();
    Surface* surface = new Surface();
    // BM_LightMapBake turns this on before it builds its mesh.
    bool withLightMap = false;
};

// Block (4, 5) goes with the 640 and 800 passed to Build in the first two benchmarks: 160 times
// each coordinate.
CellLocation BenchBlock()
{
    CellLocation location;
    location.region = 1;
    location.blockX = 4;
    location.blockY = 5;
    return location;
}

void BM_LandscapeMeshBuild(benchmark::State& state)
{
    BenchServices services;
    for (auto _ : state) {
        // The mesh lives for one iteration, so its construction and destruction are timed together
        // with the build.
        LandscapeMesh mesh(false);
        benchmark::DoNotOptimize(mesh.Build(BenchBlock(), 640, 800, 1, false, false, false, nullptr));
    }
}
BENCHMARK(BM_LandscapeMeshBuild);

void BM_LandscapeVertexMemcpy(benchmark::State& state)
{
    BenchServices services;
    LandscapeMesh mesh(false);
    mesh.Build(BenchBlock(), 640, 800, 1, false, false, false, nullptr);
    // This is a reference into the mesh's own buffer, so the mesh has to outlive the loop. Taking
    // the size from a built mesh keeps the byte count equal to what the build produces.
    const std::vector<std::uint8_t>& source = mesh.GetVertexBuffer()->data;
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LandscapeVertexMemcpy);

// Nine chunks; the middle block of each is one level finer than its stitched neighbours.
struct BenchChunks {
    BenchChunks()
    {
        for (std::uint32_t c = 0; c < 9; ++c) {
            auto* chunk = new DistantLandscapeChunk();
            // Nine blocks of 33 × 33 = 1089 vertices, all in one array and all alike.
            chunk->primary.vertices.assign(9 * 1089, ChunkVertexRecord{1000, {128, 128, 255}});
            for (std::uint32_t a = 0; a < 3; ++a)
                for (std::uint32_t b = 0; b < 3; ++b) {
                    // The vertex run and the index lists are numbered by 3a + b, but the record is
                    // stored at a + 3b. For a = 1 and b = 2, k is 5, the first vertex is 5445 and
                    // the record is blocks[7]. Swapping one of the two formulas would pair a block
                    // with another block's vertices.
                    const std::uint32_t k = 3 * a + b;
                    ChunkBlockRecord& block = chunk->primary.blocks[a + 3 * b];
                    block.firstVertex = 1089 * k;
                    for (std::uint32_t n = 0; n < 4; ++n)
                        block.levels[n] = {ChunkLevelListOffset(k, n), ChunkLevelIndexCount(n) / 3};
                }
            chunks.push_back(chunk);
            renderers.push_back(std::make_unique<DistantChunkRenderer>(false));
            renderers.back()->Init(chunk, nullptr, nullptr, nullptr);
        }
        // Entry 4 is the centre of the 3 × 3 blocks. It gets level 1 and four stitched edges
        // towards neighbours at level 2. All nine renderers are given this one set of states.
        for (std::uint32_t r = 0; r < 9; ++r) {
            DistantBlockState& s = states[r];
            s.visible = 1;
            s.stream = 1;
            s.level = r == 4 ? 1 : 2;
            if (r == 4)
                for (std::uint32_t e = 0; e < 4; ++e)
                    s.stitch[e] = 1, s.neighbourLevel[e] = 2;
        }
    }
    ~BenchChunks()
    {
        // The renderers were initialised with raw chunk pointers, so they go before the chunks are
        // released.
        renderers.clear();
        for (DistantLandscapeChunk* chunk : chunks)
            chunk->Release();
    }
    std::vector<DistantLandscapeChunk*> chunks;
    std::vector<std::unique_ptr<DistantChunkRenderer>> renderers;
    DistantBlockStates states{};
};

void BM_DistantChunkIndices81Blocks(benchmark::State& state)
{
    BenchServices services;
    BenchChunks bench;
    // One iteration runs all nine renderers over nine blocks each, which makes the 81 blocks.
    for (auto _ : state)
        for (auto& renderer : bench.renderers)
            benchmark::DoNotOptimize(renderer->BuildChunkIndices(bench.states));
}
BENCHMARK(BM_DistantChunkIndices81Blocks);

void BM_DistantIndexCopy81Blocks(benchmark::State& state)
{
    BenchServices services;
    BenchChunks bench;
    // One chunk is enough as the source: all nine chunks have the same contents and states, so the
    // loop copies its list nine times. The byte count is twice the size because the indices are 16
    // bits wide.
    bench.renderers[0]->BuildChunkIndices(bench.states);
    const std::vector<std::uint16_t> precomputed = bench.renderers[0]->GetMesh().IndexBufferAt(0)->indices;
    std::vector<std::uint16_t> target(precomputed.size());
    for (auto _ : state)
        for (std::uint32_t c = 0; c < 9; ++c) {
            std::memcpy(target.data(), precomputed.data(), precomputed.size() * 2);
            benchmark::ClobberMemory();
        }
}
BENCHMARK(BM_DistantIndexCopy81Blocks);

void BM_LightMapBake(benchmark::State& state)
{
    BenchServices services;
    services.withLightMap = true;
    LandscapeMesh mesh(false);
    mesh.Build(BenchBlock(), 0, 0, 1, false, false, false, nullptr);
    for (auto _ : state) {
        mesh.BakeLightMapIntoVertices();
        benchmark::ClobberMemory();
    }
    // Puts into the results whether the mesh counts as baked, so a run without a bake can be told
    // apart.
    state.counters["baked"] = mesh.IsLightMapBaked() ? 1 : 0;
}
BENCHMARK(BM_LightMapBake);

void BM_LightMapPlainLoop(benchmark::State& state)
{
    std::vector<std::uint32_t> texels(128 * 128, 0xFF102030u);
    std::vector<std::uint8_t> vertices(1089 * 60);
    for (auto _ : state) {
        for (std::uint32_t z = 0; z < 33; ++z)
            for (std::uint32_t x = 0; x < 33; ++x) {
                // Integer division spreads 33 vertices over 128 texels: x = 1 reads column 3 and x
                // = 32 reads column 124, so the index stays inside the map. The colour is written
                // at byte 24 of a 60-byte vertex.
                const std::uint32_t texel = texels[(z * 128 / 33) * 128 + x * 128 / 33];
                std::memcpy(vertices.data() + (z * 33 + x) * 60 + 24, &texel, 4);
            }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LightMapPlainLoop);

} // namespace landscapebench
