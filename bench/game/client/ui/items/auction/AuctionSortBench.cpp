// Sorting a page of 500 auction rows by the buyout key, beside std::sort of 500 plain records
// holding the same values. Each iteration sorts a shuffled copy again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/auction/AuctionRows.h"
#include "support/gameui/GameUITestKit.h"

namespace auction_sort_bench {

// Measures one thing two ways: the panel's own sort over live UI rows, and std::sort over bare
// structs. Buyouts() feeds both, so they order the same values. RowPage builds the property
// definitions, the list and its rows once per benchmark run, outside the timed loop. Each timed
// pass then makes two sorts on different keys, and the order one pass leaves is the input of the
// next.
constexpr int kRows = 500;

std::vector<std::int32_t> Buyouts()
{
    // The fixed seed makes each call return the same sequence, which keeps the two benchmarks
    // comparable.
    std::mt19937 random(7);
    std::vector<std::int32_t> values(kRows);
    // Values run from -100 to 1899: a remainder of 50 gives -50. The cast comes before the
    // subtraction, since unsigned arithmetic would wrap instead of going negative.
    for (std::int32_t& value : values) value = static_cast<std::int32_t>(random() % 2000) - 100;
    return values;
}

struct RowPage {
    RowPage()
    {
        // The benchmark library may call a benchmark function several times to settle its
        // iteration count, so a definition can already exist when this constructor runs again; the
        // lookup avoids adding it twice.
        for (PropertyID id : {auction::kBuyout, auction::kRowBuyout, auction::kQuantity, auction::kRowQuantity, auction::kRowTimeLeft})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
        for (PropertyID id : {auction::kRowUnitPrice, auction::kRowUnitBuyout})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
        // Must precede Build, which is asked for a list box by class number; the cast result is
        // used below without a null check.
        RegisterGameUIFactories(&ui.World().Manager());
        list = dynamic_cast<UIElement_ListBox*>(
            ui.World().Build(uitest::MakeDesc(0x7001, UIElement_ListBox::kClassNumber, 0, 0, 300, 300)));
        for (std::int32_t buyout : Buyouts()) {
            AuctionListing listing;
            listing.properties.SetInt(auction::kBuyout, buyout);
            // With a quantity of 1, a price per unit equals the whole price.
            listing.properties.SetInt(auction::kQuantity, 1);
            UIElement* row = ui.Plain(auction::kRowElement, 0, 0, 200, 18);
            auction::StoreRowValues(*row, listing);
            list->AppendItem(row);
        }
    }
    gameuitest::GameUIElementWorld ui;
    UIElement_ListBox* list = nullptr;
};

void SortLocally500Rows(benchmark::State& state)
{
    RowPage page;
    for (auto _ : state) {
        // Alternate the key so every pass has work to do.
        auction::SortLocally(*page.list, 3);
        auction::SortLocally(*page.list, 5);
    }
}

void StdSort500PlainRecords(benchmark::State& state)
{
    struct Plain {
        std::int32_t buyout;
        std::int32_t timeLeft;
    };
    std::vector<Plain> records;
    for (std::int32_t buyout : Buyouts()) records.push_back({buyout, 0});
    for (auto _ : state) {
        // Values that HasBuyout refuses all compare as kNoBuyoutOrder, so they tie with each other
        // whatever their raw numbers are.
        std::sort(records.begin(), records.end(), [](const Plain& a, const Plain& b) {
            return (auction::HasBuyout(a.buyout) ? a.buyout : auction::kNoBuyoutOrder) <
                   (auction::HasBuyout(b.buyout) ? b.buyout : auction::kNoBuyoutOrder);
        });
        // timeLeft is 0 in each record, so this pass measures comparing and moving equal keys.
        std::sort(records.begin(), records.end(), [](const Plain& a, const Plain& b) { return a.timeLeft < b.timeLeft; });
        benchmark::DoNotOptimize(records.data());
    }
}

BENCHMARK(SortLocally500Rows);
BENCHMARK(StdSort500PlainRecords);

} // namespace auction_sort_bench
