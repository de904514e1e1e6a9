// The plug-in host's per-frame service (a garbage-collection step of every state and the
// plug-ins-in-use report) with 20 plug-ins loaded, against the frame of a host with none; the
// data text of a 10,000-entry table against a plain walk of the same table; and a plug-in
// state with the root, gameplay, attributes and Qorin UI namespaces registered (paid once per
// plug-in load) against an empty state.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "core/container/BitSet.h"
#include "core/log/LogSystem.h"
#include "plugin/runtime/TableTextWriter.h"
#include "plugin/manager/PluginManager.h"

// Times the plug-in manager's update call, the creation of script states and the writing of a
// table as text, each against a lighter baseline. The manager benchmarks share one sequence: make
// sure a log exists, install the mask reader, write a temporary plug-ins folder, build a
// PluginManager on BenchWorld, measure, and undo the set-up once the manager is gone. Plug-ins are
// loaded before timing starts, while making and releasing a state is itself timed. The table
// benchmarks need only a ScriptEngine.
class WorldEntity;

namespace hostbench {

bool AllowEverything(BitSet& mask)
{
    // Overwrites whatever the caller's mask held, so no earlier bits remain set.
    mask = BitSet();
    return true;
}

class BenchWorld final : public PluginManagerHost {
public:
    // Gives a non-null identity only: the address belongs to an int, so it can be compared but not
    // dereferenced as an entity.
    WorldEntity* LocalPlayer() override { return reinterpret_cast<WorldEntity*>(&m_marker); }
    RefWString LocalCharacterName(WorldEntity*) override { return RefWString(u"Hero"); }
    void WatchAutoLoadProperty(WorldEntity*, PropertyObserver*, bool) override {}
    void WatchPlayerGone(WorldEntity*, ECM_Physics*, bool) override {}
    void WatchDestinyPoints(ECM_Game01*, bool) override {}
    void SetUpdateRequest(UIElementObserver*, bool) override {}
    void ReportLoadedState(WorldEntity*, bool) override {}
    void SendLoadNotice(WorldEntity*, const RefWString&, const RefWString&) override {}
    std::uint32_t Now() override { return 1000; }
    RefWString ManagerCommandNames() override { return RefWString(); }
    void AddShellCommand(const RefWString&, chat::ChatCommand*) override {}

private:
    int m_marker = 0;
};

// A plug-ins folder of `count` plug-ins, each keeping a few tables alive.
std::string WritePlugins(int count)
{
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/qorin-host-bench-XXXXXX";
    const std::string root = mkdtemp(pattern);
    for (int i = 0; i < count; ++i) {
        const std::string name = "P" + std::to_string(i);
        const std::filesystem::path folder = std::filesystem::path(root) / "Plugins" / "Bench";
        std::filesystem::create_directories(folder / name);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a manager reads it. For i = 3, Bench/P3.plugin names the package
        // Bench.P3.Main, which is the file Bench/P3/Main.lua.
        std::ofstream(folder / (name + ".plugin"))
            << "<Plugin><Information><Name>" << name << "</Name></Information><Package>Bench." << name
            << ".Main</Package></Plugin>";
        // The global keeps 100 small tables reachable, so 20 plug-ins give the collector 2,000 of
        // them to traverse.
        std::ofstream(folder / name / "Main.lua") << "data = {} for i = 1, 100 do data[i] = {i} end\n";
    }
    return root;
}

void RunHostFrames(benchmark::State& bench, int plugins)
{
    // Remembers whether the log was made here, so that a log that already existed is left in place
    // at the end.
    const bool madeLog = LogSystem::Get() == nullptr;
    if (madeLog) LogSystem::CreateEmpty();
    const PluginRestrictionMaskReader previous = SetPluginRestrictionMaskReader(&AllowEverything);
    const std::string root = WritePlugins(plugins);
    BenchWorld world;
    {
        // The inner scope ends the manager's life before the mask reader is restored and its
        // folder deleted.
        PluginManager manager(RefString((root + "/Plugins").c_str()), &world);
        for (int i = 0; i < plugins; ++i)
            manager.LoadPluginIntoApartment(RefWString::FromFormat(u"P%d", i));
        // After SkipWithError the timed loop runs no iterations, so a failed load is not reported
        // as a fast frame.
        if (manager.GetLoadedPluginCount() != static_cast<std::uint32_t>(plugins)) bench.SkipWithError("not loaded");
        for (auto _ : bench) manager.OnUpdateRequest(7, 0);
    }
    SetPluginRestrictionMaskReader(previous);
    std::filesystem::remove_all(root);
    if (madeLog) LogSystem::Destroy();
}

void BM_HostFrameWith20Plugins(benchmark::State& bench)
{
    RunHostFrames(bench, 20);
}
BENCHMARK(BM_HostFrameWith20Plugins);

void BM_HostFrameWithoutPlugins(benchmark::State& bench)
{
    RunHostFrames(bench, 0);
}
BENCHMARK(BM_HostFrameWithoutPlugins);

// A new state of the manager's engine per iteration, with the four namespaces imported or none.
void RunStateCreation(benchmark::State& bench, bool registerNamespaces)
{
    const bool madeLog = LogSystem::Get() == nullptr;
    if (madeLog) LogSystem::CreateEmpty();
    const PluginRestrictionMaskReader previous = SetPluginRestrictionMaskReader(&AllowEverything);
    const std::string root = WritePlugins(0);
    BenchWorld world;
    {
        PluginManager manager(RefString((root + "/Plugins").c_str()), &world);
        for (auto _ : bench) {
            ScriptState* state = manager.GetEngine().CreateState();
            lua_State* L = state->GetLuaState();
            // The assert turns a missing class into an error, so a state without these namespaces
            // is not timed as if it had them.
            if (registerNamespaces &&
                luaL_dostring(L, "import 'Morvane' import 'Morvane.Gameplay' import 'Morvane.UI.Qorin'\n"
                                 "assert(Morvane.Gameplay.Attributes.WardenAttributes and Morvane.UI.Qorin.QorinUI)") != 0) {
                // The message lives on this state's stack, so it is passed on before the release.
                // The break is needed because SkipWithError does not leave a loop that is already
                // running.
                bench.SkipWithError(lua_tostring(L, -1));
                state->Release();
                break;
            }
            state->Release();
        }
    }
    SetPluginRestrictionMaskReader(previous);
    std::filesystem::remove_all(root);
    if (madeLog) LogSystem::Destroy();
}

void BM_StateWithTheFourNamespaces(benchmark::State& bench)
{
    RunStateCreation(bench, true);
}
BENCHMARK(BM_StateWithTheFourNamespaces)->Unit(benchmark::kMicrosecond);

void BM_EmptyState(benchmark::State& bench)
{
    RunStateCreation(bench, false);
}
BENCHMARK(BM_EmptyState)->Unit(benchmark::kMicrosecond);

LuaRef MakeTable(ScriptState* state, int entries)
{
    lua_State* L = state->GetLuaState();
    // The string keys all go to the hash part, which is sized up front so that filling it causes
    // no rehash.
    lua_createtable(L, 0, entries);
    for (int i = 1; i <= entries; ++i) {
        lua_pushfstring(L, "key%d", i);
        lua_pushnumber(L, i * 0.25);
        // Takes the key and value off the stack and leaves the table on top, where PopRef finds it
        // at the end.
        lua_rawset(L, -3);
    }
    return state->GetStack()->PopRef();
}

void BM_DataTextOf10000Entries(benchmark::State& bench)
{
    ScriptEngine engine;
    ScriptState* state = engine.CreateState();
    {
        // Scoped so that the reference is dropped before the state is released.
        const LuaRef table = MakeTable(state, 10000);
        for (auto _ : bench) {
            // A new string on each pass keeps text from piling up across iterations.
            RefString text;
            SerializeDataText(table, text);
            benchmark::DoNotOptimize(text.Length());
        }
    }
    state->Release();
}
BENCHMARK(BM_DataTextOf10000Entries)->Unit(benchmark::kMillisecond);

void BM_PlainWalkOf10000Entries(benchmark::State& bench)
{
    ScriptEngine engine;
    ScriptState* state = engine.CreateState();
    lua_State* L = state->GetLuaState();
    {
        const LuaRef table = MakeTable(state, 10000);
        for (auto _ : bench) {
            table.PushSelf();
            double sum = 0;
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                sum += lua_tonumber(L, -1);
                // Pops the value but keeps the key, which lua_next needs to find the next entry.
                // The last lua_next removes the key too, leaving just the table to pop.
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
            benchmark::DoNotOptimize(sum);
        }
    }
    state->Release();
}
BENCHMARK(BM_PlainWalkOf10000Entries)->Unit(benchmark::kMillisecond);

} // namespace hostbench
