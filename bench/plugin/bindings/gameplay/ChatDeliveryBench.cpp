// Chat to the plug-in scripts: 50 lines (a second's worth of busy chat) handed to 20 plug-in
// states, each with a "Received" handler on its Chat class, through the delivery every chat line
// takes (the live listeners, the suppression test, a new argument table with the UTF-8 sender
// and text, the chat-type walk, the registry's class definition), against calling the same 20
// handlers with one ready-made table per state (what the script side costs by itself).
#include <vector>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "plugin/bindings/gameplay/LuaChatListenerNative.h"
#include "plugin/runtime/ScriptEvents.h"
#include "tests/plugin/bindings/gameplay/GameplayTestWorld.h"

namespace {

constexpr int kChatStates = 20;
constexpr int kChatLines = 50;

struct ChatBenchWorld : gameplaytest::PluginStage {
    ChatBenchWorld()
    {
        player = entities.Make(gameplaytest::kPlayerID);
        entities.SetLocalPlayer(player);
        for (int i = 0; i < kChatStates; ++i) {
            ScriptState* state = manager.GetEngine().CreateState();
            lua_State* L = state->GetLuaState();
            luaL_dostring(L, "import 'Morvane' count = 0 "
                             "Morvane.Chat.Received = function(chat, args) count = count + #args.Message end");
            lua_settop(L, 0);
            states.push_back(state);
        }
    }
    ~ChatBenchWorld()
    {
        for (ScriptState* state : states) state->Release();
    }
    std::vector<ScriptState*> states;
    WorldEntity* player = nullptr;
};

void BM_ChatFiftyLinesToTwentyStatesDelivered(benchmark::State& bench)
{
    ChatBenchWorld world;
    for (auto _ : bench)
        for (int line = 0; line < kChatLines; ++line)
            benchmark::DoNotOptimize(DeliverChatToPluginStates(ChatTypeBit(kChatTypeStandard), u"Guide",
                                                               u"Welcome to the test world"));
    bench.SetItemsProcessed(bench.iterations() * kChatLines * kChatStates);
}
BENCHMARK(BM_ChatFiftyLinesToTwentyStatesDelivered)->Unit(benchmark::kMicrosecond);

void BM_ChatFiftyLinesToTwentyHandlersCalledDirectly(benchmark::State& bench)
{
    ChatBenchWorld world;
    std::vector<LuaRef> chats, tables;
    for (ScriptState* state : world.states) {
        chats.push_back(state->GetRegistry().Index(LuaValue("ChatClassDefinition")).GetRef());
        LuaRef args = state->NewTable();
        args.Index(LuaValue("Sender")).SetString("Guide");
        args.Index(LuaValue("Message")).SetString("Welcome to the test world");
        args.Index(LuaValue("ChatType")).SetInt(4);
        tables.push_back(args);
    }
    const RefString received("Received");
    for (auto _ : bench)
        for (int line = 0; line < kChatLines; ++line)
            for (int i = 0; i < kChatStates; ++i) benchmark::DoNotOptimize(FireNamedEvent(received, chats[i], tables[i]));
    bench.SetItemsProcessed(bench.iterations() * kChatLines * kChatStates);
}
BENCHMARK(BM_ChatFiftyLinesToTwentyHandlersCalledDirectly)->Unit(benchmark::kMicrosecond);

} // namespace
