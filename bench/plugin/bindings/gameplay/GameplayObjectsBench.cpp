// The gameplay objects' hot paths. A script reads one attribute of the local player 100,000
// times (GetMight of its FreePeopleAttributes) through the method table's thunk, against a bare
// lua_CFunction that reads the same cached field from a light-userdata upvalue. One level change
// of the local player's entity fans out as "LevelChanged" to the LocalPlayer objects of 20
// plug-in states, against calling the same 20 handlers straight from native code.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "../../LuaChunkLoop.h"
#include "tests/plugin/bindings/gameplay/GameplayTestWorld.h"

namespace {

// Times attribute reads and level-change events against more direct routes to the same data and
// handlers. BenchWorld puts its query object and local player in place before NewState makes the
// script states, whose chunks fetch the LocalPlayer object. The read pair loops over one
// attributes object, either through its method or through a C closure that holds the native
// pointer as an upvalue. The fan-out pair gives 20 states the same handler, then either changes
// the player's level or calls the handlers with lua_pcall.
int BareGetMight(lua_State* L)
{
    const auto* native = static_cast<const FreePeopleAttributesNative*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushnumber(L, native->GetMight());
    return 1;
}

struct BenchWorld : gameplaytest::PluginStage {
    BenchWorld()
    {
        if (MasterProperty* table = MasterProperty::Get()) {
            table->AddDefinition(proptest::MakeDefinition(kEntityNameProperty, PropertyType::StringInfo));
            table->AddDefinition(proptest::MakeDefinition(kActorLevelProperty, PropertyType::Int));
        }
        previous = SetGameplayQueries(&queries);
        queries.statistics[4] = IntPair(20, 25);
        player = entities.Make(kPlayerID);
        entities.SetLocalPlayer(player);
    }
    ~BenchWorld()
    {
        // The states go while this world's query object is still installed. The previous one is
        // put back before queries, a member, is destroyed.
        for (ScriptState* state : states) state->Release();
        SetGameplayQueries(previous);
    }
    // The state is recorded before its code runs, so the destructor releases it even if a chunk
    // fails. The second chunk runs only if the first succeeds, so at most one error message is
    // left to pop.
    ScriptState* NewState(const char* code)
    {
        ScriptState* state = manager.GetEngine().CreateState();
        states.push_back(state);
        lua_State* L = state->GetLuaState();
        if (luaL_dostring(L, "import 'Morvane' import 'Morvane.Gameplay' G = Morvane.Gameplay") != 0 ||
            luaL_dostring(L, code) != 0)
            lua_pop(L, 1);
        return state;
    }

    gameplaytest::FakeQueries queries;
    GameplayQueries* previous = nullptr;
    WorldEntity* player = nullptr;
    std::vector<ScriptState*> states;
};

void RunChunk(benchmark::State& bench, lua_State* L, const char* code)
{
    RunLuaChunkLoop(bench, L, code);
    // The count must match the loop bound written in the chunks, so that an item is a single read.
    bench.SetItemsProcessed(bench.iterations() * 100000);
}

void BM_AttributeReadThroughTheMethodTable(benchmark::State& bench)
{
    BenchWorld world;
    ScriptState* state = world.NewState("attributes = G.LocalPlayer.GetInstance():GetAttributes()");
    // Locals keep global lookups out of the loop; the method lookup on the object stays in, as
    // part of the measured cost.
    RunChunk(bench, state->GetLuaState(),
             "local a, x = attributes for i = 1, 100000 do x = a:GetMight() end return x");
}
BENCHMARK(BM_AttributeReadThroughTheMethodTable)->Unit(benchmark::kMillisecond);

void BM_AttributeReadThroughABareFunction(benchmark::State& bench)
{
    BenchWorld world;
    ScriptState* state = world.NewState("attributes = G.LocalPlayer.GetInstance():GetAttributes()");
    lua_State* L = state->GetLuaState();
    auto* native = GetNativeObjectOf(state->GetGlobals().Index(LuaValue("attributes")).GetRef(),
                                     plugin_class_keys::kFreePeopleAttributes);
    lua_pushlightuserdata(L, native);
    lua_pushcclosure(L, &BareGetMight, 1);
    lua_setglobal(L, "bareGetMight");
    // BareGetMight ignores its argument; passing it gives both loops a call with one argument.
    RunChunk(bench, L, "local a, f, x = attributes, bareGetMight for i = 1, 100000 do x = f(a) end return x");
}
BENCHMARK(BM_AttributeReadThroughABareFunction)->Unit(benchmark::kMillisecond);

constexpr int kStates = 20;
// The function is also kept in a global, because the direct benchmark fetches it by name.
constexpr const char* kHandler = "heard = 0 me = G.LocalPlayer.GetInstance()\n"
                                 "handler = function(sender, args) heard = heard + 1 end me.LevelChanged = handler";

void BM_LevelChangeFanOutToTwentyStates(benchmark::State& bench)
{
    BenchWorld world;
    for (int i = 0; i < kStates; ++i) world.NewState(kHandler);
    std::int32_t level = 1;
    // The level rises on each pass (2, 3, 4 and so on), so no notice carries an unchanged value.
    for (auto _ : bench) gameuitest::GameUIEntityWorld::SetInt(world.player, kActorLevelProperty, ++level);
    bench.SetItemsProcessed(bench.iterations() * kStates);
}
BENCHMARK(BM_LevelChangeFanOutToTwentyStates);

void BM_TwentyHandlersCalledDirectly(benchmark::State& bench)
{
    BenchWorld world;
    for (int i = 0; i < kStates; ++i) world.NewState(kHandler);
    for (auto _ : bench) {
        for (ScriptState* state : world.states) {
            lua_State* L = state->GetLuaState();
            lua_getglobal(L, "handler");
            lua_getglobal(L, "me");
            lua_newtable(L);
            // The call consumes the function and both arguments and returns nothing, so only an
            // error leaves a value to pop.
            if (lua_pcall(L, 2, 0, 0) != 0) lua_pop(L, 1);
        }
    }
    bench.SetItemsProcessed(bench.iterations() * kStates);
}
BENCHMARK(BM_TwentyHandlersCalledDirectly);

} // namespace
