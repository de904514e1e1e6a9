// The filtered list box re-filtering its items, with a three-word filter beside the empty one.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/lists/FilteredListBox.h"
#include "support/gameui/GameUITestKit.h"

namespace filtered_list_box_bench {

// 2,000 text items of six kinds of names in one filtered list box.
struct FilteredList {
    FilteredList()
    {
        const char16_t* names[] = {u"Ore of Iron", u"Copper Bar", u"\u00C9p\u00E9e longue", u"IRON-ORE chunk of the Ox",
                                   u"Leather strap", u"Silver ring of the Ox"};
        list = std::make_unique<FilteredListBox>(kit.World().Layout(), uitest::MakeDesc(0x100, 0x100001E4, 0, 0, 100, 100));
        list->SetParent(kit.World().Root());
        for (int i = 0; i < 2000; ++i) list->AppendItem(kit.Text(0x1000 + i, names[i % 6]));
    }
    ~FilteredList() { list->SetParent(nullptr); }
    gameuitest::GameUIElementWorld kit;
    std::unique_ptr<FilteredListBox> list;
};

void ApplyFilterThreeWords2000(benchmark::State& state)
{
    FilteredList world;
    world.list->SetFilter(RefWString(u"iron ore ox"));
    for (auto _ : state) world.list->ApplyFilter();
}

void ApplyFilterEmpty2000(benchmark::State& state)
{
    FilteredList world;
    world.list->SetFilter(RefWString(u""));
    for (auto _ : state) world.list->ApplyFilter();
}

BENCHMARK(ApplyFilterThreeWords2000);
BENCHMARK(ApplyFilterEmpty2000);

} // namespace filtered_list_box_bench
