// An item's description as scripts reach it: GetItemInfo on 1,000 items, and the same with one
// record read through the description (GetCategory), against a bare read of 1,000 prebuilt
// descriptions from a Lua table.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "../../LuaChunkLoop.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/manager/PluginManager.h"
#include "support/TempHome.h"
#include "support/plugin/PluginFeatureMask.h"
#include "support/plugin/SilentPluginManagerHost.h"

namespace {

// Compares fetching item descriptions through script objects with reading descriptions already
// held in a Lua table. ItemsState does the untimed work: it makes the native items, stores their
// script objects in the global items and fills infos with one GetItemInfo result for each. Each
// benchmark then runs a chunk over one of these tables and returns a count or sum.
constexpr std::uint32_t kItems = 1000;

struct ItemsState {
    ItemsState() : manager(RefString(home.Path("Plugins").c_str()), &host)
    {
        state = manager.GetEngine().CreateState();
        L = state->GetLuaState();
        luaL_dostring(L, "import 'Morvane' import 'Morvane.Gameplay' items = {} infos = {}");
        lua_getglobal(L, "items");
        for (std::uint32_t i = 0; i < kItems; ++i) {
            // The offset of one keeps the numbers in step with Lua's indexing: i = 0 gives the
            // instance ID ending in 1, the base definition plus 1, and slot 1 of the table.
            auto* item = new ItemNative(0x7000000000000000ull + i + 1, DataTypeRegistry::GetBaseDID(69) + i + 1);
            natives.push_back(item);
            ScriptObjectOf(state, item).Push(L);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        lua_pop(L, 1);
        luaL_dostring(L, "for i = 1, #items do infos[i] = items[i]:GetItemInfo() end");
    }
    ~ItemsState()
    {
        // The scripts' references are dropped and collected first, then the native ones recorded
        // in natives, and the state last because L belongs to it.
        luaL_dostring(L, "items = nil infos = nil collectgarbage()");
        for (ItemNative* item : natives) item->Release();
        state->Release();
    }
    testsupport::TempHome home;
    plugintest::SilentPluginManagerHost host;
    plugintest::ScopedPluginFeatureMask features;
    // Declared after home and host, since its constructor uses both; it is therefore also
    // destroyed before them.
    PluginManager manager;
    ScriptState* state = nullptr;
    lua_State* L = nullptr;
    std::vector<ItemNative*> natives;
};

void BM_GetItemInfoOnAThousandItems(benchmark::State& bench)
{
    ItemsState s;
    RunLuaChunkLoop(bench, s.L, "local t, n = items, 0 for i = 1, #t do if t[i]:GetItemInfo() then n = n + 1 end end return n");
}
void BM_GetItemInfoAndCategoryOnAThousandItems(benchmark::State& bench)
{
    ItemsState s;
    RunLuaChunkLoop(bench, s.L, "local t, n = items, 0 for i = 1, #t do n = n + t[i]:GetItemInfo():GetCategory() end return n");
}
void BM_BareTableReadOfAThousandInfos(benchmark::State& bench)
{
    ItemsState s;
    RunLuaChunkLoop(bench, s.L, "local t, n = infos, 0 for i = 1, #t do if t[i] then n = n + 1 end end return n");
}

BENCHMARK(BM_GetItemInfoOnAThousandItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetItemInfoAndCategoryOnAThousandItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareTableReadOfAThousandInfos)->Unit(benchmark::kMicrosecond);

} // namespace
