// A goal search step (three kit queries per candidate, the nudge and the snap) against the
// raw query calls for the same candidates, and one frame of 500 navigation agents following
// paths across a 40 x 40 room.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/navigation/GoalPointSearch.h"
#include "engine/shared/navigation/MorvaneKynEntity.h"
#include "engine/shared/navigation/NavigationManager.h"
#include "engine/shared/region/Region.h"

namespace {

namespace navkit = platform::navkit;

// A 40 x 40 room of unit squares at global (1600, 3200), the origin of block (10, 20).
std::vector<std::uint8_t> RoomBlob()
{
    constexpr int side = 40;
    std::vector<navkit::Vec3f> vertices;
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) vertices.push_back({1600.0f + float(x), 3200.0f + float(y), 0.0f});
    std::vector<navkit::BlobPolygon> polygons;
    // Vertices are stored row by row with side + 1 = 41 in each row, so corner (1, 1) has index 1
    // * 41 + 1 = 42. The loop above has to keep y outside and x inside for this to hold.
    const auto v = [](int x, int y) { return std::uint32_t(y * (side + 1) + x); };
    // Corners run counter-clockwise seen from above: the first square is 0, 1, 42, 41.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) polygons.push_back({{v(x, y), v(x + 1, y), v(x + 1, y + 1), v(x, y + 1)}, 1});
    return navkit::WriteBlob(vertices, polygons, {});
}

// Takes offsets from the block's origin, so RoomPosition(5, 5) is the point the blob stores as
// (1605, 3205).
Position RoomPosition(float x, float y)
{
    Position p;
    p.SetOutside(1, 10, 20, 0);
    p.SetOffset(Vec3(x, y, 0.0f));
    return p;
}

// Serves one descriptor and one blob, both built up front, so that no file access enters the
// timings.
class NavigationSource final : public PathDataSource {
public:
    NavigationSource()
    {
        // Several benchmarks in one process build this source, so a registry that is already
        // installed is kept.
        if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
        DID did = InvalidDID;
        WorldCell::MakeCellDataID(PathDataDescriptor::kDataType, RoomPosition(1, 1), did);
        descriptor = PathDataDescriptor::Create();
        descriptor->SetDID(did);
        descriptor->entries.push_back({{0.5f, 2.0f, 0x10, 1, false}, {}});
        blob = PathDataBlob::Create();
        // The key is copied from the descriptor's entry so that the two cannot disagree.
        blob->key = descriptor->entries[0].key;
        const auto bytes = RoomBlob();
        // The vector dies with this constructor, hence the Clone instead of a slice over its
        // memory.
        blob->data = BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
        blob->FinishLoad();
    }
    ~NavigationSource()
    {
        descriptor->Release();
        blob->Release();
    }
    // Any id but the room's gets null, so only this one block has path data. The caller receives a
    // reference of its own, and the member's stays until the destructor.
    PathDataDescriptor* LoadDescriptor(DID did) override
    {
        if (did != descriptor->GetDID()) return nullptr;
        descriptor->AddRef();
        return descriptor;
    }
    PathDataBlob* LoadBlob(DID) override
    {
        blob->AddRef();
        return blob;
    }
    PathDataDescriptor* descriptor;
    PathDataBlob* blob;
};

// A passive body: GetMotion reports none and leaves its output untouched, and the benchmark loop
// moves the entity by writing position directly.
class BenchEntity final : public NavigationEntity {
public:
    Position GetPosition() const override { return position; }
    float GetRadius() const override { return 0.5f; }
    float GetHeight() const override { return 2.0f; }
    Vec3 GetFacing() const override { return Vec3(0, 1, 0); }
    bool GetMotion(float, Vec3&) const override { return false; }
    std::uint32_t GetNavClass() const override { return 1; }
    InstanceID GetInstanceID() const override { return id; }
    bool IsNavigationEnabled() const override { return false; }
    Position position;
    InstanceID id = 0;
};

// Sets process-wide pointers to its own members, so only one may exist at a time. The source is
// declared before the manager and therefore outlives it.
struct NavigationWorld {
    NavigationSource source;
    NavigationManager manager;
    NavigationWorld()
    {
        SetPathDataSource(&source);
        NavigationManager::SetInstance(&manager);
        manager.AcquireRegion(RoomPosition(1, 1));
    }
    ~NavigationWorld()
    {
        // This body runs before the members are destroyed, so neither global is left pointing at a
        // dead object.
        NavigationManager::SetInstance(nullptr);
        SetPathDataSource(nullptr);
    }
};

void BM_GoalSearchStep(benchmark::State& state)
{
    NavigationWorld world;
    GoalPointSearch search;
    search.SetMover(RoomPosition(5, 5), NavProbe{0.5f, 2.0f, 0, 1, false});
    const MoveTarget target = MoveTarget::FromPosition(RoomPosition(20.5f, 20.5f));
    std::size_t candidates = 0;
    for (auto _ : state) {
        // Restarting in each iteration gives Step a fresh search, so the measured time includes
        // Start.
        search.Start(MoveGoalRequest(2.0f, 6.0f), target, 0.0f, false);
        Position out;
        benchmark::DoNotOptimize(search.Step(out));
        candidates = search.Candidates().size();
    }
    state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_GoalSearchStep);

void BM_RawQueriesForTheFirstCandidate(benchmark::State& state)
{
    NavigationWorld world;
    GoalPointSearch search;
    search.SetMover(RoomPosition(5, 5), NavProbe{0.5f, 2.0f, 0, 1, false});
    search.Start(MoveGoalRequest(2.0f, 6.0f), MoveTarget::FromPosition(RoomPosition(20.5f, 20.5f)), 0.0f, false);
    // Start alone fills the candidates here and Step is not called. The dereference and front()
    // rely on Start having found the room's database and at least one candidate.
    const navkit::PathDatabase& db = *search.GetKitDatabase();
    const GoalPointSearch::Candidate c = search.Candidates().front();
    for (auto _ : state) {
        navkit::PointQueryResult shortCast, tallCast;
        navkit::BoxQueryResult box;
        benchmark::DoNotOptimize(db.PointQuery({c.x, c.y, c.z}, 0.0f, 1.5f, 0, shortCast));
        benchmark::DoNotOptimize(db.BoxQuery({c.x, c.y, c.z}, c.halfWidth, 50.0f, 0.1f, box));
        benchmark::DoNotOptimize(db.PointQuery({c.x, c.y, c.z}, 8.0f, 50.0f, 1, tallCast));
    }
}
BENCHMARK(BM_RawQueriesForTheFirstCandidate);

void BM_Update500Agents(benchmark::State& state)
{
    NavigationWorld world;
    constexpr int count = 500;
    // Sized once and never grown, because the agents keep pointers to these elements.
    std::vector<BenchEntity> entities(count);
    std::vector<std::unique_ptr<MorvaneKynEntity>> agents;
    for (int i = 0; i < count; ++i) {
        // Agents stand one unit apart in 25 columns and 20 rows. Start and goal add up to 40 on
        // both axes: agent 0 goes from (1.5, 1.5) to (38.5, 38.5), agent 499 from (25.5, 20.5) to
        // (14.5, 19.5).
        entities[i].position = RoomPosition(1.5f + float(i % 25), 1.5f + float(i / 25));
        entities[i].id = 0x1000 + static_cast<InstanceID>(i);
        auto agent = std::make_unique<MorvaneKynEntity>();
        agent->SetEntity(&entities[i]);
        agent->Attach();
        agent->SyncBody(0.1f);
        agent->Start(RoomPosition(38.5f - float(i % 25), 38.5f - float(i / 25)));
        agents.push_back(std::move(agent));
    }
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            MorvaneKynEntity& agent = *agents[static_cast<std::size_t>(i)];
            if (!agent.GetTarget().IsLocationValid()) {
                // Arrived: walk back to where it came from, so every frame keeps following.
                const Position& p = entities[static_cast<std::size_t>(i)].position;
                // Mirrors the current position through the room's centre (20, 20), which undoes
                // the start and goal pairing above: from (38.5, 38.5) the new goal is (1.5, 1.5).
                agent.Start(RoomPosition(40.0f - p.frame.origin.x, 40.0f - p.frame.origin.y));
            }
            // Runs before Update so that the agent works with the position written at the end of
            // the previous frame.
            agent.SyncBody(1.0f / 30.0f);
            agent.Update(1.0f / 30.0f);
            if (navkit::PathFinder* f = agent.GetPathFinder()) {
                const navkit::Vec3f v = f->GetDesiredVelocity();
                // Integrates with the same 1/30 step that Update received. The vertical part is
                // dropped, which keeps the entity on the flat floor.
                entities[static_cast<std::size_t>(i)].position.frame.origin += Vec3(v.x, v.y, 0.0f) * (1.0f / 30.0f);
            }
        }
    }
    // Detaching happens while the entities and the navigation world still exist.
    for (auto& agent : agents) agent->Detach();
}
BENCHMARK(BM_Update500Agents)->Unit(benchmark::kMicrosecond);

} // namespace
