// The untrained skill list's refresh on the game's skill notice: 200 trainable records that are
// all still on offer (each entry kept and given its record again, no event), against 200 records
// that are all new (the 200 listed skills leave with "SkillRemoved", 200 new objects are made and
// appended with "SkillAdded"). The list has a script object in a plug-in state whose handlers
// count the events, so they are raised and heard as in the program.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "tests/plugin/bindings/gameplay/GameplayTestWorld.h"

namespace {

constexpr std::uint32_t kRecords = 200;

class TrainableRecords final : public GamePluginQueries {
public:
    bool QueryTrainableSkills(std::vector<ScriptRecord379>& out) override
    {
        out = *current;
        return true;
    }
    const std::vector<ScriptRecord379>* current = nullptr;
};

std::vector<ScriptRecord379> Records(std::uint32_t firstId)
{
    std::vector<ScriptRecord379> records(kRecords);
    for (std::uint32_t i = 0; i < kRecords; ++i) {
        records[i].recordID = firstId + i;
        records[i].word3 = i;
    }
    return records;
}

struct RefreshWorld : gameplaytest::PluginStage {
    RefreshWorld()
    {
        previous = SetGamePluginQueries(&game);
        game.current = &first;
        state = manager.GetEngine().CreateState();
        list = new SkillListNative(SkillListNative::kCharacterSkills, true);
        list->BuildUntrained();
        // Held by a global, as a plug-in holds the list it asked for.
        lua_State* L = state->GetLuaState();
        luaL_dostring(L, "import 'Morvane' import 'Morvane.Gameplay'");
        ScriptObjectOf(state, list).Push(L);
        lua_setglobal(L, "list");
        // A plug-in that follows the list counts its changes.
        luaL_dostring(L, "heard = 0 list.SkillAdded = function() heard = heard + 1 end list.SkillRemoved = list.SkillAdded");
    }
    ~RefreshWorld()
    {
        list->Release();
        state->Release();
        SetGamePluginQueries(previous);
    }

    const std::vector<ScriptRecord379> first = Records(0x70000001);
    const std::vector<ScriptRecord379> second = Records(0x70001001);
    TrainableRecords game;
    GamePluginQueries* previous = nullptr;
    ScriptState* state = nullptr;
    SkillListNative* list = nullptr;
};

void BM_UntrainedRefreshWithUnchangedRecords(benchmark::State& bench)
{
    RefreshWorld world;
    for (auto _ : bench) {
        world.list->RefreshUntrained();
        benchmark::DoNotOptimize(world.list->GetCount());
    }
    bench.SetItemsProcessed(bench.iterations() * kRecords);
}
BENCHMARK(BM_UntrainedRefreshWithUnchangedRecords);

void BM_UntrainedRefreshWithNewRecords(benchmark::State& bench)
{
    RefreshWorld world;
    bool flip = false;
    for (auto _ : bench) {
        // Every refresh offers the other set: all 200 leave and 200 others arrive.
        flip = !flip;
        world.game.current = flip ? &world.second : &world.first;
        world.list->RefreshUntrained();
        benchmark::DoNotOptimize(world.list->GetCount());
    }
    bench.SetItemsProcessed(bench.iterations() * kRecords);
    lua_State* L = world.state->GetLuaState();
    lua_getglobal(L, "heard");
    bench.counters["events_per_refresh"] = lua_tonumber(L, -1) / static_cast<double>(bench.iterations());
    lua_pop(L, 1);
}
BENCHMARK(BM_UntrainedRefreshWithNewRecords);

} // namespace
