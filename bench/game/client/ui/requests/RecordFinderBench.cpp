// The record finder's fill of 2,000 records in 8 categories, filed under 40 groups, beside the
// same records without group keys (a row each); and its search over that tree with a three-word
// filter beside the empty filter.
#include <benchmark/benchmark.h>

#include <string>

#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/requests/finder/RecordFinderPanel.h"
#include "game/client/ui/requests/lists/RecordListBoxes.h"
#include "support/gameui/GameUITestKit.h"

namespace record_finder_bench {

// Times RecordFinderPanel as it fills its list and as it applies a search filter.
// BenchGroupingTexts replaces the name lookups and the row factory with generated ones, and
// FinderBenchWorld installs them, builds the panel and prepares the records. Populate repeats the
// fill, while Filter fills once and repeats the search. The grouping texts, the world pointer and
// the search filter are shared state, so each is put back when a run ends.
constexpr int kRecords = 2000, kGroups = 40;
// Each record takes one of these as its whole flags value, so 2000 records give 250 per key.
constexpr std::uint32_t kCategoryKeys[8] = {0x1, 0x2, 0x4, 0x8, 0x800, 0x3, 0x5, 0x9};

// Lets the makeRow callback reach the current world. It is set only while a FinderBenchWorld
// exists, so two of them must not overlap.
uitest::UIWorld* g_finderBenchWorld = nullptr;

StringInfo BenchLiteral(const std::u16string& text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text.c_str()), false);
    return info;
}

std::u16string BenchNumber(std::uint32_t value)
{
    const std::string narrow = std::to_string(value);
    // Decimal digits are plain ASCII, so widening each character is enough: 40 becomes u"40".
    return std::u16string(narrow.begin(), narrow.end());
}

RecordGroupingTexts BenchGroupingTexts()
{
    // Starts from the defaults, so any callback not replaced below keeps its normal behaviour.
    RecordGroupingTexts texts = DefaultRecordGroupingTexts();
    texts.categoryNames = [](std::uint32_t key) { return std::vector<StringInfo>{BenchLiteral(u"Category " + BenchNumber(key))}; };
    texts.subCategoryOf = [](std::uint32_t record) { return record % 5; };
    texts.subCategoryName = [](std::uint32_t value) { return BenchLiteral(u"Kind " + BenchNumber(value)); };
    texts.groupName = [](std::uint32_t key, StringInfo& out) {
        out = BenchLiteral(u"Group " + BenchNumber(key));
        return true;
    };
    texts.recordName = [](std::uint32_t record, StringInfo& out) {
        // The first record, id 0x70000000, is named "Record 1879048192 of the old hall". Only the
        // number differs between records.
        out = BenchLiteral(u"Record " + BenchNumber(record) + u" of the old hall");
        return true;
    };
    texts.makeRow = [](std::uint32_t elementId) -> UIElement* {
        if (g_finderBenchWorld == nullptr) return nullptr;
        // Other rows are a bare text element; a record row is a container whose label is a child.
        if (elementId != RecordListGrouping::kRecordRow)
            return g_finderBenchWorld->Build(uitest::MakeDesc(elementId, 16, 0, 0, 100, 10));
        ElementDesc row = uitest::MakeDesc(elementId, 14, 0, 0, 100, 10);
        row.AddChild(uitest::MakeDesc(RecordListGrouping::kRowLabel, 16, 0, 0, 100, 10));
        return g_finderBenchWorld->Build(row);
    };
    return texts;
}

struct FinderBenchWorld {
    explicit FinderBenchWorld(bool grouped)
    {
        RegisterGameUIFactories(&ui.World().Manager());
        g_finderBenchWorld = &ui.World();
        // The world pointer is set first because makeRow depends on it. The earlier texts are kept
        // so the destructor can restore them.
        previous = SetRecordGroupingTexts(BenchGroupingTexts());
        ElementDesc desc = uitest::MakeDesc(0x7A00, RecordFinderPanel::kClassId, 0, 0, 400, 800);
        desc.AddChild(uitest::MakeDesc(RecordFinderPanel::kRecordList, GroupedRecordList::kClassId, 0, 0, 400, 800));
        UIElement* made = ui.World().Build(desc);
        panel = made != nullptr ? dynamic_cast<RecordFinderPanel*>(made) : nullptr;
        for (int i = 0; i < kRecords; ++i) {
            GameRecord record;
            record.id = 0x70000000u + static_cast<std::uint32_t>(i);
            record.flags = kCategoryKeys[i % 8];
            records.push_back(record);
            if (grouped && panel != nullptr)
                panel->Settings().groupKeys[record.id] = 1 + static_cast<std::uint32_t>(i % kGroups);
        }
    }
    ~FinderBenchWorld()
    {
        SetRecordGroupingTexts(previous);
        g_finderBenchWorld = nullptr;
    }
    gameuitest::GameUIElementWorld ui;
    RecordGroupingTexts previous{};
    RecordFinderPanel* panel = nullptr;
    std::vector<GameRecord> records;
};

void Populate(benchmark::State& state, bool grouped)
{
    FinderBenchWorld world(grouped);
    if (world.panel == nullptr || world.panel->GetRecordList() == nullptr) {
        state.SkipWithError("the finder was not built");
        return;
    }
    for (auto _ : state) {
        // From the second iteration on, the list already holds the previous fill, so the time
        // includes dealing with those rows.
        world.panel->PopulateRecords(world.records);
        benchmark::DoNotOptimize(world.panel->GetRecordList()->GetItemCount());
        world.ui.World().Manager().Update();
    }
}

void RecordFinderPopulate2000In40Groups(benchmark::State& state)
{
    Populate(state, true);
}

void RecordFinderPopulate2000Ungrouped(benchmark::State& state)
{
    Populate(state, false);
}

void Filter(benchmark::State& state, const char16_t* filter)
{
    // No group keys are set for the search runs.
    FinderBenchWorld world(false);
    if (world.panel == nullptr || world.panel->GetRecordList() == nullptr) {
        state.SkipWithError("the finder was not built");
        return;
    }
    world.panel->PopulateRecords(world.records);
    const RefWString text(filter);
    for (auto _ : state) {
        world.panel->ApplySearchFilter(text);
        // Layout is timed along with the filter, and the shown count is read only after it.
        world.panel->GetRecordList()->Layout();
        benchmark::DoNotOptimize(world.panel->GetRecordList()->GetShownCount());
    }
    // The filter is static and outlives this panel, so it is cleared to keep it from affecting the
    // next benchmark.
    RecordFinderPanel::SetSharedFilter(RefWString());
}

void RecordFinderSearchThreeWords(benchmark::State& state)
{
    Filter(state, u"record old hall");
}

void RecordFinderSearchEmpty(benchmark::State& state)
{
    Filter(state, u"");
}

BENCHMARK(RecordFinderPopulate2000In40Groups)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordFinderPopulate2000Ungrouped)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordFinderSearchThreeWords)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordFinderSearchEmpty)->Unit(benchmark::kMillisecond);

} // namespace record_finder_bench
