// The selection targets over 1,000 objects against the standard algorithm doing the same
// selection over values read beforehand: Filter against std::copy_if, Fit with Cap 10 against
// std::stable_sort, DistanceFit against sorting precomputed distances; and the 0xBE message
// written and read back against a memcpy of its bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/target/CombiningScriptTargets.h"
#include "net/message/MessageFactory.h"

namespace {

// Times script targets that select from kObjects entities, and a message written and read back,
// each beside a plain version of the same job. One shared fixture holds the entities in two forms:
// as a world that the targets query through its interface, and as parallel arrays of ids, levels
// and distances that the standard algorithms read directly. A target benchmark configures its
// target once, wraps it in a node whose candidate port supplies all the ids, and evaluates that
// node in each pass into a new buffer. The message pair takes only the property setup from the
// fixture.
constexpr PropertyID kLevel = proptest::kCount;
constexpr std::uint32_t kObjects = 1000;

class BenchWorld final : public ScriptTargetWorld {
public:
    std::unordered_map<InstanceID, std::pair<Position, PropertyValue>> entities;
    bool HasEntity(InstanceID id) override { return entities.count(id) != 0; }
    // An entity has one value here, which is returned whichever property is asked for. An unknown
    // entity returns false and leaves out untouched.
    bool GetProperty(InstanceID id, PropertyID, PropertyValue& out) override
    {
        auto it = entities.find(id);
        if (it == entities.end()) return false;
        out = it->second.second;
        return true;
    }
    bool GetPosition(InstanceID id, Position& out) override
    {
        auto it = entities.find(id);
        if (it == entities.end()) return false;
        out = it->second.first;
        return true;
    }
    InstanceID GetLocalPlayer() override { return 0; }
    void GetLinks(InstanceID, std::vector<Link>&) override {}
    InstanceID GetDescriptionInstanceID(InstanceID) override { return 0; }
    bool ExpandGroup(InstanceID, Buffer<InstanceID>&) override { return false; }
    HRESULT GetMonitorEntities(InstanceID, std::uint32_t, Buffer<InstanceID>&) override { return E_FAIL; }
};

// Hands out the fixed ids of the world.
class IdsTarget final : public ScriptTarget {
public:
    explicit IdsTarget(const std::vector<InstanceID>& ids) : m_ids(ids) {}
    // Borrows the description of an existing target, as this class has none of its own.
    const ReflectedClass* GetClassDescription() const override { return RandomScriptTarget::GetDescription(); }
    std::uint32_t GetTypeId() const override { return 99; }
    HRESULT Evaluate(const ScriptTargetRun&, const TargetEvalContext&, Buffer<InstanceID>& out) const override
    {
        // Ids are appended and out is not cleared first, so callers pass an empty buffer.
        for (InstanceID id : m_ids)
            out.Add(id);
        return S_OK;
    }

private:
    std::vector<InstanceID> m_ids;
};

struct TargetFixture {
    proptest::PropertyTestWorld properties;
    BenchWorld world;
    std::vector<InstanceID> ids;
    std::vector<std::int32_t> levels;
    std::vector<float> distances;
    ScriptTargetRun run;

    TargetFixture()
    {
        Position self;
        self.region = 1;
        self.blockX = 10;
        self.blockY = 10;
        self.cell = 1;
        // Entity 1 is the one that evaluates. It is in the world but not in ids, so it is not a
        // candidate.
        world.entities[1] = {self, PropertyValue()};
        for (std::uint32_t i = 0; i < kObjects; ++i) {
            const InstanceID id = 0x0300000000000100ull + i;
            // Starts as a copy of the evaluating entity's position, so the objects share its
            // region, block and cell and differ only in x.
            Position p = self;
            // Gives 0.0 to 19.9 in steps of 0.1, with five objects at each value: object 6 has 222
            // % 200 = 22, so x is 2.2.
            const float x = static_cast<float>((i * 37) % 200) * 0.1f;
            p.frame.origin = Vec3(x, 0.0f, 0.0f);
            // Spreads the levels 0 to 49 evenly, 20 objects to each: objects 1, 2 and 3 get 19, 38
            // and 7.
            const auto level = static_cast<std::int32_t>((i * 7919) % 50);
            world.entities[id] = {p, proptest::IntValue(kLevel, level)};
            // The three arrays are filled together, so an index means the same object in each of
            // them.
            ids.push_back(id);
            levels.push_back(level);
            distances.push_back(x);
        }
        run.self = 1;
        // Points into the fixture itself, so a copied or moved fixture would still refer to the
        // first one's world.
        run.world = &world;
    }
    std::unique_ptr<ScriptTargetNode> Node(std::unique_ptr<ScriptTarget> target)
    {
        auto node = std::make_unique<ScriptTargetNode>(std::move(target));
        // The inner target takes its own copy of the ids, so the node does not depend on the
        // fixture's vector afterwards.
        node->AddPort(kScriptTargetCandidatePort, std::make_shared<ScriptTargetNode>(std::make_unique<IdsTarget>(ids)));
        return node;
    }
    void Evaluate(const ScriptTargetNode& node, Buffer<InstanceID>& out)
    {
        TargetEvalContext context;
        // The context carries the node so that the target can reach the candidates on its port.
        context.node = &node;
        node.GetTarget()->Evaluate(run, context, out);
    }
};

// Built by the first caller before its timed loop starts; later callers get the same object.
TargetFixture& Shared()
{
    // Never destroyed: another unit's benchmarks in this program may have replaced the
    // process-wide state it set up, and tearing it down at exit would tear down theirs.
    static TargetFixture& fixture = *new TargetFixture;
    return fixture;
}

void BM_FilterTarget(benchmark::State& state)
{
    TargetFixture& f = Shared();
    auto filter = std::make_unique<FilterScriptTarget>();
    filter->SetPropertyName(kLevel);
    filter->propertyValue.SetInt(10);
    filter->op = 4;
    auto node = f.Node(std::move(filter));
    for (auto _ : state) {
        Buffer<InstanceID> out;
        f.Evaluate(*node, out);
        benchmark::DoNotOptimize(out.Count());
    }
}
BENCHMARK(BM_FilterTarget);

void BM_FilterCopyIf(benchmark::State& state)
{
    TargetFixture& f = Shared();
    for (auto _ : state) {
        std::vector<InstanceID> out;
        // Ids run upwards from the base without gaps, so subtracting it gives the index: the id
        // ending in 105 reads levels[5]. Levels 0 to 9 pass, which is 200 of the 1,000 objects.
        std::copy_if(f.ids.begin(), f.ids.end(), std::back_inserter(out),
                     [&](InstanceID id) { return f.levels[id - 0x0300000000000100ull] < 10; });
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_FilterCopyIf);

void BM_FitTargetCap10(benchmark::State& state)
{
    TargetFixture& f = Shared();
    auto fit = std::make_unique<FitScriptTarget>();
    fit->SetPropertyName(kLevel);
    fit->propertyValue.SetInt(25);
    fit->cap = 10;
    auto node = f.Node(std::move(fit));
    for (auto _ : state) {
        Buffer<InstanceID> out;
        f.Evaluate(*node, out);
        benchmark::DoNotOptimize(out.Count());
    }
}
BENCHMARK(BM_FitTargetCap10);

void BM_FitStableSort(benchmark::State& state)
{
    TargetFixture& f = Shared();
    for (auto _ : state) {
        std::vector<std::pair<std::int32_t, InstanceID>> ranked;
        ranked.reserve(f.ids.size());
        for (std::size_t i = 0; i < f.ids.size(); ++i)
            ranked.push_back({std::abs(f.levels[i] - 25), f.ids[i]});
        // Ranks by distance from level 25. Twenty objects have exactly that level, so the ten kept
        // all have rank 0, and the stable sort leaves them in id order.
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        ranked.resize(10);
        benchmark::DoNotOptimize(ranked.data());
    }
}
BENCHMARK(BM_FitStableSort);

void BM_DistanceFitTarget(benchmark::State& state)
{
    TargetFixture& f = Shared();
    auto fit = std::make_unique<DistanceFitScriptTarget>();
    fit->maxRange = 15.0f;
    auto node = f.Node(std::move(fit));
    for (auto _ : state) {
        Buffer<InstanceID> out;
        f.Evaluate(*node, out);
        benchmark::DoNotOptimize(out.Count());
    }
}
BENCHMARK(BM_DistanceFitTarget);

void BM_DistanceSortPrecomputed(benchmark::State& state)
{
    TargetFixture& f = Shared();
    for (auto _ : state) {
        std::vector<std::pair<float, InstanceID>> kept;
        kept.reserve(f.ids.size());
        // Objects with x from 0.0 to 15.0 are kept, 151 values with five objects each, or 755 in
        // all.
        for (std::size_t i = 0; i < f.ids.size(); ++i)
            if (f.distances[i] <= 15.0f) kept.push_back({f.distances[i], f.ids[i]});
        // Pairs compare by distance first and id second, so the five objects at one distance come
        // out in id order.
        std::sort(kept.begin(), kept.end());
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK(BM_DistanceSortPrecomputed);

void BM_RunRequestRoundTrip(benchmark::State& state)
{
    // The fixture is not read here. Fetching it makes sure that its property world exists before a
    // kLevel value is built and written.
    TargetFixture& f = Shared();
    (void)f;
    auto* message = static_cast<ScriptRunRequestMessage*>(CreateScriptMessage0xBE(MessageFactory::Instance()));
    message->key = ScriptNodeKey{1, 2};
    message->params.intensity = 0.5f;
    message->argument = proptest::IntValue(kLevel, 3);
    // Reused in all passes, so creating the message is not part of the time.
    auto* back = static_cast<ScriptRunRequestMessage*>(CreateScriptMessage0xBE(MessageFactory::Instance()));
    for (auto _ : state) {
        MemoryArchive writer;
        writer.InitForWrite(BufferSlice());
        message->Serialize(writer);
        // Reads straight from the writer's bytes, so the writer has to stay alive until the read
        // is done. The same Serialize method serves both directions, and the archive decides which
        // one it is.
        MemoryArchive reader(writer.GetWrittenSlice());
        back->Serialize(reader);
        benchmark::DoNotOptimize(back->key.first);
    }
    message->Release();
    back->Release();
}
BENCHMARK(BM_RunRequestRoundTrip);

void BM_RunRequestMemcpy(benchmark::State& state)
{
    TargetFixture& f = Shared();
    (void)f;
    auto* message = static_cast<ScriptRunRequestMessage*>(CreateScriptMessage0xBE(MessageFactory::Instance()));
    message->argument = proptest::IntValue(kLevel, 3);
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    message->Serialize(writer);
    const BufferSlice bytes = writer.GetWrittenSlice();
    // Takes a copy of the serialized message once, before the loop; the timed part handles plain
    // bytes only.
    std::vector<std::uint8_t> source(bytes.GetData(), bytes.GetData() + bytes.GetLength());
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        // A new buffer in each pass matches the new archive on the other side; the first copy
        // stands for the write and the second for the read.
        std::vector<std::uint8_t> written(source.size());
        std::memcpy(written.data(), source.data(), source.size());
        std::memcpy(target.data(), written.data(), written.size());
        benchmark::DoNotOptimize(target.data());
    }
    message->Release();
}
BENCHMARK(BM_RunRequestMemcpy);

} // namespace
