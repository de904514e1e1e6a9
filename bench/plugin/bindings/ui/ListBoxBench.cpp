// ListBox:Sort of 10,000 items with a Lua comparison of a number field of each item, against
// table.sort of the same numbers with the same kind of Lua comparison. Both sides first put the
// same shuffled numbers in place, so every run sorts an unsorted list.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "../../LuaChunkLoop.h"
#include "UIScriptWorld.h"

namespace {

struct ListWorld {
    ListWorld()
    {
        RegisterScrollableControlClass(ui.state, ui.ns);
        RegisterListBoxClass(ui.state, ui.ns);
        ui.Publish();
        luaL_dostring(L, "math.randomseed(11) values, numbers = {}, {} list = UI.ListBox()\n"
                         "for i = 1, 10000 do values[i] = math.random(1000000) local c = UI.Control() c.n = 0 "
                         "list:AddItem(c) end");
    }
    ~ListWorld() { luaL_dostring(L, "list:ClearItems() list = nil collectgarbage()"); }
    UIScriptWorld ui{true};
    lua_State* L = ui.L;
};

void BM_ListBoxSortOf10000ItemsWithALuaComparison(benchmark::State& bench)
{
    ListWorld w;
    RunLuaChunkLoop(bench, w.L,
                    "local list, values = list, values for i = 1, 10000 do list:GetItem(i).n = values[i] end "
                    "list:Sort(function(a, b) return a.n < b.n end) return list:GetItem(1).n");
}

void BM_TableSortOf10000NumbersWithALuaComparison(benchmark::State& bench)
{
    ListWorld w;
    RunLuaChunkLoop(bench, w.L,
                    "local numbers, values = numbers, values for i = 1, 10000 do numbers[i] = values[i] end "
                    "table.sort(numbers, function(a, b) return a < b end) return numbers[1]");
}

} // namespace

BENCHMARK(BM_ListBoxSortOf10000ItemsWithALuaComparison)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableSortOf10000NumbersWithALuaComparison)->Unit(benchmark::kMillisecond);
