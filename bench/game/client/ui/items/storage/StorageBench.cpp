// The storage windows' hot paths, each beside the alternative it is measured against: the bank
// panel's rebuild from a contents notice of 1,000 items against 1,000 item-added notices, and
// sorting 1,000 rows by sort key then name against by name, and filling a collection panel of
// 2,000 entries with a three-word search against an empty search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/console/Console.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "support/gameui/BankPanelWorld.h"
#include "support/gameui/CollectionPanelWorld.h"

namespace storage_bench {

using namespace bank_panel_test;

// Times the bank panel's two ways of receiving 1,000 items, two row comparers on the same rows,
// and the filling of a collection panel with and without a search text. BankBench and
// CollectionBench each set up a world of fake services, definitions and factories before building
// their panel, and undo their global changes on destruction. The bank benchmarks share the items
// made here; the sorts first send them through the panel to get real rows. Setup stays outside the
// timed loops.
std::vector<BankItemFacts> ThousandItems()
{
    std::vector<BankItemFacts> items;
    static const char16_t* const kNames[] = {u"Iron Sword", u"oak shield", u"Gem", u"Bread", u"Rope"};
    // 7919 shares no factor with 1000, so the low part takes each value from 0 to 999 once, out of
    // order: 0, 919, 838 and so on. Ids therefore stay unique. The pair in braces repeats every 91
    // items (13 * 7), so items 0 and 91 share it but differ in name, which makes a comparer look
    // past the pair.
    for (InstanceID i = 0; i < 1000; ++i)
        items.push_back(Item(0x7000000000000000ull + i * 7919 % 1000, kNames[i % 5], 1 + i % 2, 5,
                             {static_cast<std::uint32_t>(i % 13), static_cast<std::uint32_t>(i % 7)}));
    return items;
}

// The members, items included, are ready before the constructor body runs. The body then defines
// properties and registers factories before the panel is built, and opens the repository for
// kVault, the id that the later notices carry.
struct BankBench {
    BankBench()
    {
        Console::Get();
        DefineBankProperties();
        RegisterGameUIFactories(&ui.World().Manager());
        panel = BuildBankPanel(ui, services);
        panel->OnRepositoryOpened(0x6000000000000001ull, kVault);
    }
    // Runs while the members are still alive, and lets the next BankBench start from a fresh
    // console.
    ~BankBench() { Console::ResetForTesting(); }
    BankNoticeSource notices;
    proptest::PropertyTestWorld properties;
    gameuitest::GameUIElementWorld ui;
    // Takes ui's world, so it must stay declared after ui.
    FakeBankServices services{ui.World()};
    BankRepositoryPanel* panel = nullptr;
    std::vector<BankItemFacts> items = ThousandItems();
};

void ContentsReceivedWith1000Items(benchmark::State& state)
{
    BankBench bench;
    for (auto _ : state) {
        // From the second iteration on, the panel already holds these items, so the time includes
        // replacing the old contents.
        bench.panel->OnContentsReceived(kVault, bench.items, 1000, 2000, nullptr);
        benchmark::DoNotOptimize(bench.panel->GetItemCount());
    }
}

void ItemAddedNotices1000(benchmark::State& state)
{
    BankBench bench;
    for (auto _ : state) {
        // Empties the panel first, so each iteration adds the 1,000 items to an empty one. This
        // clearing is part of the measured time.
        bench.panel->OnContentsReceived(kVault, {}, 0, 2000, nullptr);
        // The count passed along includes the item being added: 1 for the first, 1000 for the
        // last.
        for (std::uint32_t i = 0; i < bench.items.size(); ++i)
            bench.panel->OnItemAdded(kVault, i + 1, 2000, bench.items[i]);
        benchmark::DoNotOptimize(bench.panel->GetItemCount());
    }
}

std::vector<UIElement*> Rows(BankBench& bench)
{
    bench.panel->OnContentsReceived(kVault, bench.items, 1000, 2000, nullptr);
    std::vector<UIElement*> rows;
    // Groups 1 and 2 are the two values ThousandItems gives out (1 + i % 2). The rows come out
    // section by section, and they belong to the panel, so the bench must outlive the returned
    // pointers.
    for (std::uint32_t group : {1u, 2u})
        for (UIElement* row : ItemsOf(bench.panel->FindSection(group)->GetList())) rows.push_back(row);
    return rows;
}

// The comparer is a template argument, so the lambda needs no capture and the call target is known
// at compile time.
template <int (*Compare)(const UIElement*, const UIElement*)> void Sort1000Rows(benchmark::State& state)
{
    BankBench bench;
    const std::vector<UIElement*> rows = Rows(bench);
    for (auto _ : state) {
        // Sorting a fresh copy gives each iteration the same starting order; the copy is timed
        // too, equally for both comparers.
        std::vector<UIElement*> order = rows;
        // The comparers return a signed result, so "less" means below zero. Rows that compare
        // equal keep their starting order.
        std::stable_sort(order.begin(), order.end(),
                         [](const UIElement* a, const UIElement* b) { return Compare(a, b) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}

void Sort1000RowsBySortKeyThenName(benchmark::State& state)
{
    Sort1000Rows<&BankRepositoryPanel::CompareSortKeyThenName>(state);
}
void Sort1000RowsByNameAscending(benchmark::State& state)
{
    Sort1000Rows<&BankRepositoryPanel::CompareNameAscending>(state);
}

struct CollectionBench {
    CollectionBench()
    {
        collection_panel_test::DefineCollectionProperties();
        // Keeps the services that were installed before, so that the destructor can put them back.
        previous = SetCollectionServices(&services);
        RegisterGameUIFactories(&ui.World().Manager());
        static const char16_t* const kTexts[] = {u"wave at the crowd", u"bow low", u"dance a jig", u"sit down"};
        // Each of the four texts is given to 500 entries. The id goes into both the list and the
        // facts map, which must agree.
        for (DID i = 0; i < 2000; ++i) {
            PropertyCollection facts;
            facts.SetStringInfo(CommandCollectionPanel::kCommandText, collection_panel_test::Literal(kTexts[i % 4]));
            services.entries.push_back(0x79100000 + i);
            services.facts[0x79100000 + i] = facts;
        }
        panel = collection_panel_test::BuildCollectionPanel(ui, CommandCollectionPanel::kClassId);
        search = dynamic_cast<UIElement_Text*>(panel->FindDescendant(0x10003D82));
    }
    ~CollectionBench() { SetCollectionServices(previous); }
    BankNoticeSource notices;
    proptest::PropertyTestWorld properties;
    gameuitest::GameUIElementWorld ui;
    collection_panel_test::FakeCollectionServices services{ui.World()};
    CollectionServices* previous = nullptr;
    CollectionPanel* panel = nullptr;
    UIElement_Text* search = nullptr;
};

// The search text is set once, before timing, and stays the same for all iterations.
void PopulateRun(benchmark::State& state, const char16_t* search)
{
    CollectionBench bench;
    bench.search->SetLiteralText(RefWString(search));
    for (auto _ : state) {
        // Populate starts from an empty list each time, so rows do not pile up over the
        // iterations. Clearing and layout are timed along with it.
        bench.panel->GetList()->ClearItems();
        bench.panel->Populate();
        bench.panel->GetList()->Layout();
        benchmark::DoNotOptimize(bench.panel->GetList()->GetShownCount());
    }
}

void Populate2000WithAThreeWordSearch(benchmark::State& state)
{
    // All three words occur in "wave at the crowd", though not as one unbroken phrase; the other
    // three texts contain none of them.
    PopulateRun(state, u"wave the crowd");
}
void Populate2000WithAnEmptySearch(benchmark::State& state)
{
    PopulateRun(state, u"");
}

// The slow benchmarks are held to three iterations; the two sorts leave the number to the library.
BENCHMARK(Populate2000WithAThreeWordSearch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Populate2000WithAnEmptySearch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ContentsReceivedWith1000Items)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ItemAddedNotices1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Sort1000RowsBySortKeyThenName)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sort1000RowsByNameAscending)->Unit(benchmark::kMicrosecond);

} // namespace storage_bench
