// Running scripts: run, execute and stop of a script through the pool against plain
// allocation; one update with 32 tickers against 32 virtual calls; a channel lookup through
// four includes against a direct index hit.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/run/DBScriptChannels.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/run/ScriptChannelManager.h"
#include "engine/shared/script/table/MergedScriptTable.h"

namespace {

// Times the life cycle of a run, its update with tickers, and channel lookups, each against a
// simpler variant. The run benchmarks share this minimal owner, which answers a run's questions
// with one fixed record and an empty channel manager and ignores its notifications, so that mostly
// the run's own work is measured. A run is created, run, stopped and released in that order, and
// the owner has to outlive it. The lookup benchmarks use no owner and work on channel sets alone.
class ScriptOwner final : public RunningScriptOwner {
public:
    ScriptOwner() : record(new MergedScriptRecord()) { manager.SetChannels(nullptr); }
    ~ScriptOwner() { record->Release(); }
    MergedScriptRecord* FindScriptDefinition(std::uint32_t) override
    {
        // The caller receives a reference of its own. Without this AddRef the callers' releases
        // would use up the owner's single reference, which the destructor still has to drop.
        record->AddRef();
        return record;
    }
    ScriptChannelManager* GetChannelManager() override { return &manager; }
    double GetScriptTime() override { return 0.0; }
    void OnRunStarted(RunningScript*) override {}
    void OnRunEnded(RunningScript*) override {}
    void RegisterForUpdates(RunningScript*) override {}
    void UnregisterFromUpdates(RunningScript*) override {}
    void StopScriptRuns(std::uint32_t) override {}
    RunningScript* StartTransitionScript(std::uint32_t, const ScriptRunContext::Holder&) override { return nullptr; }

    MergedScriptRecord* record;
    ScriptChannelManager manager;
};

void RunAndStop(benchmark::State& state)
{
    ScriptOwner owner;
    ScriptRunContext::Holder context;
    ScriptRunContext::CreateDefault(context);
    for (auto _ : state) {
        RunningScript* run = RunningScript::Create(&owner, 1);
        run->Run(1, context, nullptr, false);
        run->Stop(0);
        run->Release();
    }
}
BENCHMARK(RunAndStop);

// The same life cycle's allocation without the pool: a block of the run's size from new.
void RunAndStopWithNew(benchmark::State& state)
{
    ScriptOwner owner;
    ScriptRunContext::Holder context;
    ScriptRunContext::CreateDefault(context);
    for (auto _ : state) {
        RunningScript* run = RunningScript::Create(&owner, 1);
        run->Run(1, context, nullptr, false);
        run->Stop(0);
        run->Release();
        // Empties the pool straight after the run was released, so the next Create finds no block
        // to reuse. The drain itself is part of the measured time.
        RunningScript::DrainPool();
    }
}
BENCHMARK(RunAndStopWithNew);

class CountTicker final : public RunningScriptTicker {
public:
    // Adding to a member gives the call a visible effect, so it cannot be reduced to nothing.
    void Tick(double time) override { sum += time; }
    double sum = 0.0;
};

void UpdateWith32Tickers(benchmark::State& state)
{
    ScriptOwner owner;
    ScriptRunContext::Holder context;
    ScriptRunContext::CreateDefault(context);
    RunningScript* run = RunningScript::Create(&owner, 1);
    run->Run(1, context, nullptr, false);
    std::vector<CountTicker*> tickers;
    for (int i = 0; i < 32; ++i) {
        tickers.push_back(new CountTicker());
        run->AddTicker(tickers.back());
    }
    double time = 0.0;
    // The time is raised before the call, so Update sees 0.01, 0.02, 0.03 and never the same time
    // twice.
    for (auto _ : state)
        benchmark::DoNotOptimize(run->Update(time += 0.01));
    run->Stop(0);
    run->Release();
    // The vector still holds the reference from each ticker's creation, and it is dropped only
    // after the run has gone.
    for (CountTicker* ticker : tickers)
        ticker->Release();
}
BENCHMARK(UpdateWith32Tickers);

void ThirtyTwoVirtualCalls(benchmark::State& state)
{
    // Tickers are reference counted, so the deleter calls Release in place of delete.
    std::vector<std::unique_ptr<RunningScriptTicker, void (*)(RunningScriptTicker*)>> tickers;
    for (int i = 0; i < 32; ++i)
        tickers.emplace_back(new CountTicker(), [](RunningScriptTicker* t) { t->Release(); });
    double time = 0.0;
    for (auto _ : state) {
        time += 0.01;
        for (auto& ticker : tickers)
            ticker->Tick(time);
        // Forces the sums to be written to memory in each pass.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ThirtyTwoVirtualCalls);

void FindScriptDirect(benchmark::State& state)
{
    DBScriptChannels set;
    set.AddChannel(1).scripts.Insert(9u, DBScriptChannels::ScriptInfo{1, false});
    // The index is built after the insert so that it covers script 9.
    set.RebuildScriptIndex();
    std::uint32_t channel = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.FindScript(9, channel));
}
BENCHMARK(FindScriptDirect);

// The script is listed by the fourth include down a chain of sets in the database.
void FindScriptThroughFourIncludes(benchmark::State& state)
{
    proptest::PropertyTestWorld world;
    RegisterScriptChannelsType();
    const DID base = DataTypeRegistry::GetBaseDID(DBScriptChannels::kDataType);
    // Sets 0 to 3 each include the next one and only set 4 lists the script, so a lookup from the
    // top takes four steps: 0, 1, 2, 3, 4.
    for (DID i = 0; i < 5; ++i) {
        DBScriptChannels set(base + i);
        if (i < 4) set.includedSets = {base + i + 1};
        if (i == 4) set.AddChannel(1).scripts.Insert(9u, DBScriptChannels::ScriptInfo{1, false});
        MemoryArchive out;
        out.InitForWrite();
        set.Serialize(out);
        // The slice refers to the archive's bytes, and the archive ends with this pass of the
        // loop, so the store is given a copy.
        const BufferSlice written = out.GetWrittenSlice();
        world.store.Put(base + i,
                        std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength()));
    }
    DBScriptChannels* top = GetDBObjectAs<DBScriptChannels>(base);
    std::uint32_t channel = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(top->FindScript(9, channel));
    // The variable starts at 0 and the script is listed under channel 1, so 1 shows that the
    // search reached the last set.
    if (channel != 1) state.SkipWithError("the chain did not find the script");
    top->Release();
}
BENCHMARK(FindScriptThroughFourIncludes);

} // namespace
