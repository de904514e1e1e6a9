// The player record list's two hot paths over 2,000 record rows. Sorting a fill: the rows'
// own comparator (which reads each record's tier and renders both names on every comparison)
// beside sorting by a (tier, name) key computed once per row. Keeping the list sorted while
// 500 records arrive: an insertion at the lower bound per record beside appending all and
// sorting once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/entities/records/PlayerRecordData.h"
#include "game/client/ui/entities/records/PlayerRecordRow.h"
#include "support/gameui/GameUITestKit.h"

namespace player_record_bench {

// Records 1..n with tiers 1..5 and names that share long prefixes, as item names do.
class BenchRecords final : public PlayerRecordData {
public:
    // The temporary string lives until the end of the statement, long enough for the RefWString to
    // be made from its characters.
    bool Name(std::uint32_t record, StringInfo& out) override
    {
        out.SetLiteral(RefWString(NameOf(record).c_str()), false);
        return true;
    }
    // Record 1 gets tier 3, record 2 tier 5, record 3 tier 2, record 4 tier 4 and record 5 tier 1,
    // then the pattern repeats. Tiers are thus evenly shared, 400 records each out of 2,000, and
    // many comparisons have to go on to the names.
    std::uint32_t Tier(std::uint32_t record) override { return 1 + (record * 7) % 5; }
    std::uint32_t Mask(std::uint32_t, PropertyID) override { return 1; }
    static std::u16string NameOf(std::uint32_t record)
    {
        // The product wraps at 32 bits, which is well defined for unsigned values, and scatters
        // the numbers so the rows do not start in name order. Record 1 gives 35761 and record 2
        // gives 4226. There is no zero padding, so names sort as text, not by number.
        const std::string digits = std::to_string((record * 2654435761u) % 100000);
        return u"Record of the order " + std::u16string(digits.begin(), digits.end());
    }
};

// Owns the rows and the record source they read. The source is registered globally, so keep one
// Rows alive at a time: a second would replace the first one's records, and its destructor would
// clear them for both.
struct Rows {
    explicit Rows(std::uint32_t count)
    {
        MasterProperty* table = MasterProperty::Get();
        for (PropertyID id : {PlayerRecordRow::kRecordProperty, PlayerRecordRow::kTooltipData})
            if (table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::UInt32));
        for (PropertyID id : {PlayerRecordRow::kShownFlag, PlayerRecordRow::kSelectedFlag})
            if (table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
        // Registered before the first row is made, so SetRecord and later the comparator have
        // records to read.
        SetPlayerRecordData(&records);
        for (std::uint32_t i = 1; i <= count; ++i) {
            auto row = std::make_unique<PlayerRecordRow>(
                kit.World().Layout(), uitest::MakeDesc(0x100 + i, PlayerRecordRow::kClassId, 0, 0, 80, 20));
            // Records count from 1, so rows[0] shows record 1 and rows[i] shows record i + 1.
            row->SetRecord(i, 1, false);
            rows.push_back(std::move(row));
        }
    }
    // Runs before the members are destroyed, so the global pointer is cleared while the records
    // still exist.
    ~Rows() { SetPlayerRecordData(nullptr); }
    // Borrowed pointers to the rows in the half-open range from..to. There is no bounds check: to
    // may not exceed the count given to the constructor.
    std::vector<UIElement*> Pointers(std::size_t from, std::size_t to) const
    {
        std::vector<UIElement*> out;
        for (std::size_t i = from; i < to; ++i)
            out.push_back(rows[i].get());
        return out;
    }
    // Declared before the rows, so it is destroyed after them; they were built on its layout.
    gameuitest::GameUIElementWorld kit;
    BenchRecords records;
    std::vector<std::unique_ptr<PlayerRecordRow>> rows;
};

void SortByRowComparator(benchmark::State& state)
{
    Rows world(2000);
    for (auto _ : state) {
        // A fresh unsorted list for each pass. Sorting the same vector again would time already
        // sorted input.
        std::vector<UIElement*> items = world.Pointers(0, 2000);
        std::sort(items.begin(), items.end(), &ComparePlayerRecordRows);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(SortByRowComparator)->Unit(benchmark::kMillisecond);

// Building the keys is inside the timed loop, so the figure is the full price of this method and
// can be set directly against the row comparator.
void SortByPrecomputedKey(benchmark::State& state)
{
    Rows world(2000);
    for (auto _ : state) {
        using Key = std::tuple<std::uint32_t, std::u16string, UIElement*>;
        std::vector<Key> keys;
        keys.reserve(2000);
        for (UIElement* row : world.Pointers(0, 2000)) {
            DataID record;
            row->GetDataIDProperty(PlayerRecordRow::kRecordProperty, record);
            StringInfo name;
            world.records.Name(record.did, name);
            const RefWString text = name.GetText(false);
            // Copies the text into the key, so the key does not depend on the name and text
            // locals, which end with this step.
            keys.emplace_back(world.records.Tier(record.did), std::u16string(text.CStr(), text.Length()), row);
        }
        // Higher tiers come first and names rise within a tier, so record 2 (tier 5) precedes
        // record 1 (tier 3). The tuple's own order would put low tiers first and fall back to
        // comparing pointers; here rows with equal tier and name count as equal.
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) > std::get<0>(b);
            return std::get<1>(a) < std::get<1>(b);
        });
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(SortByPrecomputedKey)->Unit(benchmark::kMillisecond);

// The list starts with 2,000 sorted rows; 500 more arrive.
struct Arrivals {
    // The list is sorted once, outside the timing. Both benchmarks below depend on it: the lower
    // bound search is only valid on a list sorted by the same comparator.
    Arrivals() : base(world.Pointers(0, 2000)), arriving(world.Pointers(2000, 2500))
    {
        std::sort(base.begin(), base.end(), &ComparePlayerRecordRows);
    }
    // Must stay the first member. Members are initialised in declaration order, and base and
    // arriving are filled from its rows.
    Rows world{2500};
    std::vector<UIElement*> base;
    const std::vector<UIElement*> arriving;
};

void InsertAtLowerBound(benchmark::State& state)
{
    const Arrivals list;
    for (auto _ : state) {
        // Each pass starts from a copy of the 2,000, or the list would grow by 500 every time. The
        // copy is timed in both benchmarks alike.
        std::vector<UIElement*> items = list.base;
        // A search among 2,000 to 2,500 rows takes about 12 comparisons, so 500 arrivals need some
        // 6,000; the rest of the cost is shifting pointers. Each insertion keeps the list sorted,
        // as the next search requires.
        for (UIElement* row : list.arriving)
            items.insert(std::lower_bound(items.begin(), items.end(), row, &ComparePlayerRecordRows), row);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(InsertAtLowerBound)->Unit(benchmark::kMillisecond);

void AppendThenSortOnce(benchmark::State& state)
{
    const Arrivals list;
    for (auto _ : state) {
        std::vector<UIElement*> items = list.base;
        items.insert(items.end(), list.arriving.begin(), list.arriving.end());
        // Sorts all 2,500 rows, although 2,000 are already in order. By n log n that is roughly
        // 28,000 comparisons, each one the costly row comparator.
        std::sort(items.begin(), items.end(), &ComparePlayerRecordRows);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(AppendThenSortOnce)->Unit(benchmark::kMillisecond);

} // namespace player_record_bench
