// What one keystroke in a categorised list's search costs: the filter over 2,000 rows (200
// groups of nine entries, half of the groups expanded) with a three-word search, side by side
// with the same pass under an empty search.
#include <benchmark/benchmark.h>

#include <string>

#include "game/client/ui/dialogs/script/CategorisedListRows.h"

namespace categorised_rows_bench {

CategorisedListRows MakeRows()
{
    CategorisedListRows rows;
    static const char16_t* kWords[] = {u"iron", u"oak", u"silver", u"north", u"river", u"stone", u"amber", u"frost"};
    for (int group = 0; group < 200; ++group) {
        std::u16string name = std::u16string(kWords[group % 8]) + u" " + kWords[(group / 8) % 8] + u" crate";
        const std::size_t head = rows.AddHead(nullptr, static_cast<std::uint32_t>(group), RefWString(name.c_str()));
        rows.SetExpanded(head, group % 2 == 0);
        for (int entry = 0; entry < 9; ++entry) {
            std::u16string child = name + u" item " + kWords[entry % 8];
            rows.AddChild(nullptr, static_cast<std::uint32_t>(group * 10 + entry), static_cast<std::uint32_t>(entry % 3),
                          RefWString(child.c_str()));
        }
    }
    return rows;
}

void RunFilter(benchmark::State& state, const char16_t* search)
{
    CategorisedListRows rows = MakeRows();
    const RefWString text(search);
    const auto accepted = [](const CategorisedListRows::Row& row) { return row.category != 2; };
    for (auto _ : state) {
        rows.Filter(text, nullptr, accepted);
        benchmark::DoNotOptimize(rows.ShownCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.Count()));
}

void BM_FilterThreeWords(benchmark::State& state)
{
    RunFilter(state, u"Crate NORTH iron");
}
BENCHMARK(BM_FilterThreeWords);

void BM_FilterEmptySearch(benchmark::State& state)
{
    RunFilter(state, u"");
}
BENCHMARK(BM_FilterEmptySearch);

} // namespace categorised_rows_bench
