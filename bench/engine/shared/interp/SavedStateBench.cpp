// Loading a script data object's saved graph (the name-based database form, members matched
// by name id) as the world streams in, against loading the same graph from the plain form
// (raw member slots), which needs no name matching. A two-object graph of eight int members
// and a handle each; the table is swept every 1,024 loads outside the timed part.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "support/script/ScriptAssembler.h"

namespace saved_state_bench {

// Each benchmark builds a small script program, starts the interpreter over it and saves one
// object graph to bytes in two forms; its timed loop then rebuilds the graph from one of them over
// and over. RunLoads drives both: Start, the loop around the load it is given, then Stop, which
// also runs when Start or a load fails. The reference table is process-wide, so one run has to
// stop before the next one starts.
constexpr std::uint32_t kMembers = 8;

// RunLoads keeps this as a local and calls Stop before it goes out of scope, so the image outlives
// the interpreter started over it.
struct Program {
    testsupport::ScriptAssembler as;
    ScriptImage image;
    std::vector<std::uint8_t> databaseForm;
    std::vector<std::uint8_t> plainForm;
};

std::vector<std::uint8_t> Save(ScriptHandle root, std::uint32_t form)
{
    MemoryArchive archive;
    // The flags choose the form, and both they and the version must be in place before
    // SaveObjectGraph writes anything.
    archive.InitForWrite(BufferSlice());
    archive.SetFlags(form);
    SetScriptStateVersion(archive, kScriptStateVersion);
    SaveObjectGraph(root, archive);
    const BufferSlice written = archive.GetWrittenSlice();
    // Copied out because the archive is local and its written slice must not be used after it is
    // gone.
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

// Starts the interpreter over a program with class 1 and saves a two-object graph in both forms.
bool Start(Program& p)
{
    // Taken before Enter emits anything, so it marks where the init code passed to SetClass
    // begins.
    const std::uint32_t init = p.as.Here();
    p.as.Enter(0, 1).Op(69).Op(17);
    std::vector<InterpValue> defaults;
    std::vector<testsupport::ScriptAssembler::MemberSpec> members;
    for (std::uint32_t i = 0; i < kMembers; ++i) {
        defaults.push_back(InterpValue::MakeInt(0));
        members.push_back({0x1000u + i, static_cast<std::uint16_t>(i), 2});
    }
    // Slot 8, after the int slots 0 to 7, is the only handle; SetClass lists it apart from the
    // defaults.
    defaults.push_back(InterpValue::MakeHandle(-1));
    members.push_back({0x2000u, static_cast<std::uint16_t>(kMembers), 1});
    p.as.SetClass(1, {1, defaults, {static_cast<std::uint16_t>(kMembers)}, {init}, {}});
    p.as.SetMemberTable(1, 1, members);
    if (!p.as.Load(p.image)) return false;
    InterpStartupOptions options;
    options.tableEntries = 1u << 16;
    if (!InterpStartup(p.image, options)) return false;

    const ScriptHandle root = MakeScriptObject(1, nullptr);
    const ScriptHandle child = MakeScriptObject(1, nullptr);
    // Slot 3, for instance, holds 3 in the root and 6 in the child.
    for (std::uint32_t i = 0; i < kMembers; ++i) {
        ReferenceTable::Instance().Lookup(root)->slots[i] = InterpValue::MakeInt(static_cast<std::int32_t>(i));
        ReferenceTable::Instance().Lookup(child)->slots[i] = InterpValue::MakeInt(static_cast<std::int32_t>(i * 2));
    }
    ReferenceTable::Instance().Lookup(root)->slots[kMembers] = InterpValue::MakeHandle(child);
    p.databaseForm = Save(root, Archive::kFlag2000);
    p.plainForm = Save(root, 0);
    return !p.databaseForm.empty() && !p.plainForm.empty();
}

void Stop()
{
    InterpShutdown();
    TypeRegistry::Shutdown();
}

template <class Load> void RunLoads(benchmark::State& state, Load&& load)
{
    Program program;
    if (!Start(program)) {
        state.SkipWithError("the interpreter did not start");
        Stop();
        return;
    }
    std::uint32_t sinceSweep = 0;
    for (auto _ : state) {
        const ScriptHandle h = load(program);
        benchmark::DoNotOptimize(h);
        if (h == kNullScriptHandle) {
            state.SkipWithError("the graph did not load");
            break;
        }
        // 1,024 loads of a two-object graph make about 2,048 objects between sweeps, well below
        // the 65,536 table entries requested in Start.
        if (++sinceSweep == 1024) {
            state.PauseTiming();
            ReferenceTable::Instance().Collect();
            sinceSweep = 0;
            state.ResumeTiming();
        }
    }
    // The rate divides by measured time: 10,000 loads in 2 seconds show as 5,000.
    state.counters["graphs/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Stop();
}

void BM_LoadFromDatabaseObject(benchmark::State& state)
{
    RunLoads(state, [](Program& p) {
        const BufferSlice slice(p.databaseForm.data(), static_cast<std::uint32_t>(p.databaseForm.size()));
        return LoadFromDatabaseObject(slice, nullptr);
    });
}
BENCHMARK(BM_LoadFromDatabaseObject);

void BM_LoadObjectGraphPlainForm(benchmark::State& state)
{
    RunLoads(state, [](Program& p) {
        // A new archive per load begins reading at the first byte, and the version is set again to
        // match Save.
        MemoryArchive archive(BufferSlice(p.plainForm.data(), static_cast<std::uint32_t>(p.plainForm.size())));
        SetScriptStateVersion(archive, kScriptStateVersion);
        return LoadObjectGraph(archive);
    });
}
BENCHMARK(BM_LoadObjectGraphPlainForm);

} // namespace saved_state_bench
