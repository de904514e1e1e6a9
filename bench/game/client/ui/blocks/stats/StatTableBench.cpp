// A stat table of 100 rows x 20 columns: a change notice naming every cell updates the rows in
// place, beside the full rebuild (detach, re-attach, every row created again) that a table
// without cell addressing would need for the same values.
#include <benchmark/benchmark.h>

#include <map>

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/stats/StatTableRow.h"
#include "game/client/ui/blocks/stats/StatTableValueText.h"
#include "game/client/ui/blocks/stats/UIElement_StatTable.h"
#include "support/gameui/GameUITestKit.h"

#include "StatBenchProperties.h"

namespace stat_table_bench {

// 100 * 20 makes 2,000 cells, the item count both benchmarks report per iteration.
constexpr std::uint32_t kRows = 100, kColumns = 20;
constexpr DID kRowLayout = 0x21000730;
constexpr UIElementID kRow = 0x7F20, kHeaderCell = 0x7F21, kCell = 0x7F22;
constexpr PropertyID kValue = 0x7F000020, kColumnBag = 0x7F000021;

// A table source that computes its values on request. The private destructor rules out a stack
// object or a plain delete from outside; the instance is made with new and given up through
// Release.
class CountingSource final : public StatTableSource {
public:
    // There is nothing to load, so the source just declares itself ready.
    void Populate() override { SetReady(true); }
    bool GetValue(std::uint64_t row, std::uint32_t column, PropertyValue& out) override
    {
        // Row 2, column 3 at tick 1 gives 2 * 31 + 3 + 1 = 66. Columns stay below 31, so no two
        // cells share a value within one tick.
        out = PropertyValue(kValue);
        out.SetInt(static_cast<std::int32_t>(row * 31 + column + tick));
        return true;
    }
    // Raised by one before each pass, which shifts the value of every cell.
    std::int32_t tick = 0;

private:
    ~CountingSource() override = default;
};

using stat_bench::Define;
using stat_bench::Member;

struct World {
    World()
    {
        // The list type is spelled out because nested braces alone give the loop nothing to deduce
        // a type from.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {UIElement_StatTable::kRowLayout, PropertyType::UInt32},
                 {UIElement_StatTable::kRowElement, PropertyType::Enum},
                 {UIElement_StatTable::kColumns, PropertyType::Array},
                 {UIElement_StatTable::kHeaderCell, PropertyType::Enum},
                 {UIElement_StatTable::kCell, PropertyType::Enum},
                 {UIElement_StatTable::kColumnKey, PropertyType::UInt32},
                 {UIElement_StatTable::kWidth, PropertyType::Int},
                 {UIElement_StatTable::kColumnTitle, PropertyType::StringInfo},
                 {kValue, PropertyType::Int},
                 {kColumnBag, PropertyType::Struct}})
            Define(id, type);
        RegisterTextElementClasses(ui.Manager());
        RegisterControlElementClasses(ui.Manager());
        RegisterGameUIFactories(&ui.Manager());
        LayoutDesc* rows = layouts.Add(kRowLayout);
        // The layout holds one row template and two cell templates. Twenty cells of width 40 add
        // up to the row's 800.
        rows->AddElement(uitest::MakeDesc(kRow, StatTableRow::kClassId, 0, 0, 800, 20));
        rows->AddElement(uitest::MakeDesc(kHeaderCell, StatTableValueText::kClassId, 0, 0, 40, 18));
        rows->AddElement(uitest::MakeDesc(kCell, StatTableValueText::kClassId, 0, 0, 40, 18));
        ElementDesc desc = uitest::MakeDesc(0x7F30, UIElement_StatTable::kClassId, 0, 0, 800, 600);
        desc.properties.Insert(UIElement_StatTable::kRowLayout, Member(UIElement_StatTable::kRowLayout, kRowLayout, false));
        desc.properties.Insert(UIElement_StatTable::kRowElement, Member(UIElement_StatTable::kRowElement, kRow, true));
        PropertyValue columns(UIElement_StatTable::kColumns);
        // Each column is a struct value naming its header cell, its body cell and its key. Keys
        // run from 1 to 20 and must match the records added to the source and the keys in the
        // change list, or a notice would name columns the table does not have.
        for (std::uint32_t c = 0; c < kColumns; ++c) {
            PropertyValue bag(kColumnBag);
            PropertyPayload* payload = bag.MakePayloadUnique();
            payload->SetMember(UIElement_StatTable::kHeaderCell, Member(UIElement_StatTable::kHeaderCell, kHeaderCell, true));
            payload->SetMember(UIElement_StatTable::kCell, Member(UIElement_StatTable::kCell, kCell, true));
            payload->SetMember(UIElement_StatTable::kColumnKey, Member(UIElement_StatTable::kColumnKey, 1 + c, false));
            columns.Append(bag);
        }
        desc.properties.Insert(UIElement_StatTable::kColumns, columns);
        table = dynamic_cast<UIElement_StatTable*>(ui.Build(desc));
        // World keeps this pointer and gives up its reference in the destructor, so the source
        // outlasts each detaching of the table.
        source = new CountingSource;
        for (std::uint32_t c = 0; c < kColumns; ++c) source->AddRecord(StatTableRecord(1 + c));
        source->Populate();
        // One change per row, with row ids from 1 to 100, each naming all 20 column keys. The list
        // is built once and reused, so making it is not part of the timing.
        for (std::uint64_t r = 1; r <= kRows; ++r) {
            StatTableChange change{r, {}};
            for (std::uint32_t c = 0; c < kColumns; ++c) change.columnKeys.push_back(1 + c);
            changes.push_back(change);
        }
    }
    ~World()
    {
        // Detach before Release: the table must let go of the source while it is still alive. The
        // members are destroyed after this body, so the table and its UI world still exist here.
        table->SetSource(nullptr);
        source->Release();
    }
    gameuitest::GameUIEntityWorld entities;
    uitest::UIWorld ui;
    uitest::LayoutTable layouts;
    UIElement_StatTable* table = nullptr;
    CountingSource* source = nullptr;
    StatTableChangeList changes;
};

void OnSourceChangedInPlace(benchmark::State& state)
{
    World world;
    world.table->SetSource(world.source);
    // This first notice creates the rows outside the timed loop, leaving only updates of existing
    // rows to be measured.
    world.table->OnSourceChanged(world.source->GetSerial(), &world.changes);
    for (auto _ : state) {
        // Without a new tick the cells would be given the values they already show, and an update
        // could end early.
        ++world.source->tick;
        world.table->OnSourceChanged(world.source->GetSerial(), &world.changes);
        benchmark::DoNotOptimize(world.table->GetRowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(OnSourceChangedInPlace)->Unit(benchmark::kMillisecond);

void FullRebuild(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        ++world.source->tick;
        world.table->SetSource(nullptr);
        // Destroys the detached rows before the source is attached again. It sits in the timed
        // loop, so the rebuild figure covers tearing down as well as creating.
        world.ui.Manager().Update();
        world.table->SetSource(world.source);
        // The same notice as in the benchmark above, but it now meets a table whose rows are gone
        // and has to create all 100.
        world.table->OnSourceChanged(world.source->GetSerial(), &world.changes);
        benchmark::DoNotOptimize(world.table->GetRowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(FullRebuild)->Unit(benchmark::kMillisecond);

} // namespace stat_table_bench
