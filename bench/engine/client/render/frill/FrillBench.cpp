// Frill sector geometry building (records per second) against a plain memcpy of the vertices
// it writes, and the frill engine's per-frame update with about 10,000 records in range: on a
// fake counter that spends the budget after a few steps, on the real counter, and once the
// walk is complete.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/client/render/frill/FrillSectorBuilder.h"

namespace {

// A tuft of grass: three crossed quads, 12 vertices and 18 indices.
std::shared_ptr<FrillMesh> FrillBenchTuft()
{
    auto mesh = std::make_shared<FrillMesh>();
    for (int q = 0; q < 3; ++q) {
        const float a = 1.047f * static_cast<float>(q);
        const Vec3 d{std::cos(a) * 0.3f, std::sin(a) * 0.3f, 0.0f};
        // Each quad adds four vertices, so base is 0, 4 and 8. The second quad's indices come out
        // as 4, 5, 6, 4, 6, 7.
        const std::uint16_t base = static_cast<std::uint16_t>(mesh->vertices.size());
        mesh->vertices.push_back({Vec3{-d.x, -d.y, 0.0f}, Vec3{0, 0, 1}, 0, 0});
        mesh->vertices.push_back({Vec3{d.x, d.y, 0.0f}, Vec3{0, 0, 1}, 1, 0});
        mesh->vertices.push_back({Vec3{d.x, d.y, 0.6f}, Vec3{0, 0, 1}, 1, 1});
        mesh->vertices.push_back({Vec3{-d.x, -d.y, 0.6f}, Vec3{0, 0, 1}, 0, 1});
        for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) mesh->indices.push_back(static_cast<std::uint16_t>(base + i));
    }
    // Must match the top of the quads above, as nothing here derives it from the vertices.
    mesh->maxZ = 0.6f;
    return mesh;
}

// Stands in for asynchronous entity loading. CreateEntity only queues the request, and the
// listener hears nothing until CompleteAll is called, so the caller decides when loading finishes.
class BenchEntities : public FrillEntityPort {
public:
    BenchEntities()
    {
        for (std::uint32_t kind = 0; kind < 4; ++kind)
            entities[kind] = FrillSourceEntity{"tuft", {}, kind != 3, 0.5f, FrillBenchTuft()};
    }
    std::uint32_t CreateEntity(std::uint32_t dataId, FrillSource* listener) override
    {
        pending.push_back({dataId, listener});
        // Adding 1 keeps the returned handle from being 0 for data id 0.
        return dataId + 1;
    }
    void CompleteAll()
    {
        // The map keeps its elements in place, so the entity pointers handed out stay good while
        // this object lives. A callback must not call CreateEntity, because growing pending would
        // invalidate this loop.
        for (const auto& [id, source] : pending) source->OnEntityCreated(&entities[id], 0);
        pending.clear();
    }
    std::map<std::uint32_t, FrillSourceEntity> entities;
    std::vector<std::pair<std::uint32_t, FrillSource*>> pending;
};

// Every cell holds count records spread over the cell, of four kinds.
class BenchPlacement : public FrillPlacementPort {
public:
    explicit BenchPlacement(int count) : m_count(count) {}
    bool CellRecords(const CellLocation& block, std::int32_t cellX, std::int32_t cellY,
                     std::vector<FrillRecord>& out) override
    {
        for (int i = 0; i < m_count; ++i) {
            FrillRecord r;
            // Kinds cycle through 0 to 3, the ids BenchEntities fills in. An id beyond those would
            // make CompleteAll insert an empty entity.
            r.sourceId = static_cast<std::uint32_t>(i % 4);
            r.placement.AssignLocation(block);
            // Offsets run from 0 to 8 on both axes, giving 81 spots in a cell 10 units wide.
            // Record 20 lands at (2, 2), and record 81 falls on the spot of record 0 again.
            r.placement.frame.origin = {cellX * 10.0f + static_cast<float>(i % 9), cellY * 10.0f + static_cast<float>(i / 9 % 9),
                                        1.0f};
            out.push_back(r);
        }
        return true;
    }

private:
    int m_count;
};

CellLocation FrillBenchBlock()
{
    CellLocation at;
    at.region = 1;
    at.blockX = 10;
    at.blockY = 10;
    at.cell = CellOutside;
    return at;
}

// One sector with 500 records, fully built before any timing. The builder keeps pointers to
// placement and entities, so both are declared ahead of it and outlive it.
struct BuiltSector {
    BenchEntities entities;
    BenchPlacement placement{500};
    FrillSectorBuilder builder{&placement, &entities, nullptr};
    FrillSector sector;
    std::uint32_t indices = 0, vertices = 0;
    BuiltSector()
    {
        sector.location = FrillBenchBlock();
        // Rebuild reports SourcesLoading while entities are still queued, so the loop completes
        // them and tries again until it gets another result.
        builder.FillSectorCell(sector, 3, 3);
        while (builder.Rebuild(sector, 0, 1.0) == FrillSectorPort::SourcesLoading) entities.CompleteAll();
        // The counts are taken only after the rebuild, since BuildGeometry is later given them
        // together with the same sector.
        indices = static_cast<std::uint32_t>(sector.indices.size());
        vertices = static_cast<std::uint32_t>(sector.vertices.size());
    }
    // The records are released while the builder and entities still exist, because members are
    // destroyed after this body.
    ~BuiltSector() { sector.ClearRecords(); }
};

void BM_FrillBuildGeometry(benchmark::State& state)
{
    BuiltSector built;
    for (auto _ : state) {
        FrillSectorBuilder::BuildGeometry(built.sector, built.indices, built.vertices, nullptr);
        benchmark::DoNotOptimize(built.sector.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(built.sector.records.size()));
}
BENCHMARK(BM_FrillBuildGeometry);

void BM_FrillMemcpyVertices(benchmark::State& state)
{
    BuiltSector built;
    // Sized from the built sector, so the baseline copies exactly the vertex and index bytes that
    // the sector holds.
    std::vector<FrillVertex> vertices(built.sector.vertices.size());
    std::vector<std::uint16_t> indices(built.sector.indices.size());
    for (auto _ : state) {
        std::memcpy(vertices.data(), built.sector.vertices.data(), vertices.size() * sizeof(FrillVertex));
        std::memcpy(indices.data(), built.sector.indices.data(), indices.size() * sizeof(std::uint16_t));
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(built.sector.records.size()));
}
BENCHMARK(BM_FrillMemcpyVertices);

// Never reset, so it runs on from one benchmark to the next; only differences between reads mean
// anything.
std::uint64_t g_benchTicks = 0;
std::uint64_t FrillBenchFakeCounter()
{
    // Every read moves on 0.1 ms, so a 0.5 ms budget allows a handful of steps.
    return g_benchTicks += 100;
}

Position FrillBenchView()
{
    Position p;
    p.AssignLocation(FrillBenchBlock());
    // The view is the same in every frame, so no rebuilding is caused by movement.
    p.frame.origin = {85.0f, 85.0f, 0.0f};
    return p;
}

// About 10,000 records over the 121 sectors of radius 4 plus one ring of pre-cache.
struct StreamedWorld {
    BenchEntities entities;
    // 83 records in each of 11 by 11 sectors come to 10,043.
    BenchPlacement placement{83};
    FrillSectorBuilder builder{&placement, &entities, nullptr};
    std::unique_ptr<FrillEngine> engine;
    explicit StreamedWorld(FrillCounter counter)
    {
        engine = std::make_unique<FrillEngine>(&builder, counter);
        engine->ApplyQuality(0, false, 6);
        // Set after ApplyQuality, so that the radius is 4 whatever that call chose.
        engine->radiusLevels = 4;
        // The frame limit keeps set-up from hanging if the walk never completes.
        for (int frame = 0; frame < 10000 && engine->state != FrillEngine::Complete; ++frame) {
            engine->Update(1.0f, FrillBenchView(), 1.0 + frame * 0.01);
            // Delivers the entities requested during this update, so the next one can go on with
            // them.
            entities.CompleteAll();
        }
    }
    // The engine holds a pointer to the builder, so it has to go first.
    ~StreamedWorld() { engine.reset(); }
};

// Arg 0: the fake counter; 1: the real one.
void BM_FrillUpdateStreaming(benchmark::State& state)
{
    // The fake counter is declared as 1,000,000 ticks per second, which makes its step of 100
    // ticks 0.1 ms. The time it reports depends only on how often it is read, not on the machine.
    StreamedWorld world(state.range(0) == 0 ? FrillCounter{&FrillBenchFakeCounter, 1000000} : FrillCounter{});
    double now = 2.0;
    for (auto _ : state) {
        // A lighting change rebuilds every sector, a few per frame.
        if (world.engine->state == FrillEngine::Complete) world.engine->InvalidateLighting();
        world.engine->Update(0.0005f, FrillBenchView(), now += 0.001);
        benchmark::DoNotOptimize(world.engine->lastSteps);
    }
}
BENCHMARK(BM_FrillUpdateStreaming)->Arg(0)->Arg(1);

void BM_FrillUpdateWalkComplete(benchmark::State& state)
{
    StreamedWorld world(FrillCounter{});
    double now = 2.0;
    for (auto _ : state) {
        // Nothing is invalidated here, unlike in the streaming run, so this times the update when
        // the walk has nothing left to build.
        world.engine->Update(0.0005f, FrillBenchView(), now += 0.001);
        benchmark::DoNotOptimize(world.engine->lastSteps);
    }
}
BENCHMARK(BM_FrillUpdateWalkComplete);

} // namespace
