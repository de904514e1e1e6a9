// Making the menu's entries from their definitions and opening the menu for a target to which
// 200 of them apply, beside the same 200 rows gathered in 20 sub-lists of a list kind, and a
// target with a single entry (which runs at once).
#include <benchmark/benchmark.h>

#include "game/client/ui/targeting/menu/TargetActionMenu.h"
#include "game/client/ui/targeting/menu/TargetMenuFake.h"

namespace targetmenu_bench {

using targetmenu_test::MenuWorld;

void BuildAndOpen(benchmark::State& state, int rows)
{
    MenuWorld world;
    world.Put(targetmenu_test::kTarget, MenuWorld::Int(targetmenu_test::kHas, 1));
    world.Put(targetmenu_test::kTarget, MenuWorld::Text(0x354, 9));
    PropertyValue list(0x10003B75);
    for (int i = 0; i < rows; ++i)
        list.Append(MenuWorld::Definition(100 + i % 20, {MenuWorld::Enum(TargetActionEntry::kPresenceProperty,
                                                                          targetmenu_test::kHas),
                                                         MenuWorld::Text(TargetActionEntry::kLabel, 1 + i % 9)}));
    world.fake.definitions = list;
    for (auto _ : state) {
        TargetActionMenu menu(nullptr);
        menu.Open(targetmenu_test::kTarget);
        benchmark::DoNotOptimize(menu.GetRowCount());
        world.fake.calls.clear();
        world.fake.actions.clear();
    }
}

void BM_TargetMenu200Rows(benchmark::State& state)
{
    BuildAndOpen(state, 200);
}
BENCHMARK(BM_TargetMenu200Rows);

void BM_TargetMenu20SubLists(benchmark::State& state)
{
    MenuWorld world;
    world.Put(targetmenu_test::kTarget, MenuWorld::Int(targetmenu_test::kHas, 1));
    world.Put(targetmenu_test::kTarget, MenuWorld::Text(0x354, 9));
    PropertyValue list(0x10003B75);
    for (int i = 0; i < 20; ++i)
        list.Append(MenuWorld::Definition(23, {MenuWorld::Enum(TargetActionEntry::kPresenceProperty, targetmenu_test::kHas)}));
    world.fake.definitions = list;
    world.fake.idLists[0x08CC0002] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (auto _ : state) {
        TargetActionMenu menu(nullptr);
        menu.Open(targetmenu_test::kTarget);
        benchmark::DoNotOptimize(menu.GetRowCount());
        world.fake.calls.clear();
    }
}
BENCHMARK(BM_TargetMenu20SubLists);

void BM_TargetMenuSingleRow(benchmark::State& state)
{
    BuildAndOpen(state, 1);
}
BENCHMARK(BM_TargetMenuSingleRow);

} // namespace targetmenu_bench
