// A record log of 500 records of its category: rebuilding the whole list (every entry made again
// and its text filled) beside refreshing the one row a record notice names.
#include <benchmark/benchmark.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/records/log/RecordLogPanel.h"
#include "game/client/ui/blocks/records/log/RecordScriptServices.h"
#include "support/gameui/GameUITestKit.h"

namespace record_log_bench {

// Written both into the panel's description and into each record LoadRecord hands out, so the 500
// records belong to the category the panel lists. If the two differed, the list would no longer
// hold the rows being measured.
constexpr std::uint32_t kCategory = 6;
constexpr DID kFirstRecord = 0x78001000;
constexpr int kRows = 500;

// Every record is of the category and open; entries are built from one small description.
class BenchRecordServices final : public RecordScriptServices {
public:
    // Registers itself as the global record services, and the destructor sets the global back to
    // null instead of to an earlier provider. Two instances must therefore not overlap in
    // lifetime.
    explicit BenchRecordServices(uitest::UIWorld& ui) : m_ui(ui) { SetRecordScriptServices(this); }
    ~BenchRecordServices() override { SetRecordScriptServices(nullptr); }
    // The id is ignored and the load succeeds for any record, with the category as the one
    // property filled in.
    bool LoadRecord(DID, PropertyCollection& out) override
    {
        PropertyValue category(RecordLogPanel::kRecordCategory);
        category.SetEnum(kCategory);
        out.Set(category);
        return true;
    }
    std::uint32_t State(DID) override { return RecordLogPanel::kStateStarted; }
    bool ActionFlags(DID, bool& first, bool& second) override
    {
        first = second = false;
        return true;
    }
    // Both arguments are ignored: each call builds a new element with one text child of the same
    // size, so a full rebuild makes 500 such pairs.
    UIElement* MakeLayoutEntry(std::uint32_t, std::uint32_t) override
    {
        ElementDesc desc = uitest::MakeDesc(0, 0x100000B3, 0, 0, 50, 10);
        desc.AddChild(uitest::MakeDesc(RecordLogPanel::kEntryText, 16, 0, 0, 50, 10));
        return m_ui.Build(desc, nullptr);
    }

private:
    uitest::UIWorld& m_ui;
};

// Member order matters here: services binds to the UI world, so it is declared after ui and
// destroyed before it, which also clears the global registration while the UI still exists.
struct RecordLogWorld {
    RecordLogWorld()
    {
        // Looks each property up before adding it, so a definition that is already in the master
        // table is kept. With no table at all, nothing is defined.
        for (const auto& [id, type] : {std::pair{RecordLogPanel::kCategory, PropertyType::Enum},
                                       std::pair{RecordLogPanel::kRecordCategory, PropertyType::Enum},
                                       std::pair{RecordLogPanel::kRebuildProperty, PropertyType::Int},
                                       std::pair{RecordLogPanel::kSelection, PropertyType::UInt32}})
            if (MasterProperty* table = MasterProperty::Get())
                if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        entities.SetLocalPlayer(entities.Make(0x0100000000000009ull));
        ElementDesc desc = uitest::MakeDesc(0x7800, RecordLogPanel::kClassId, 0, 0, 300, 300);
        PropertyValue category(RecordLogPanel::kCategory);
        category.SetEnum(kCategory);
        desc.properties.Set(category);
        desc.AddChild(uitest::MakeDesc(RecordLogPanel::kEntryList, 7, 0, 0, 100, 200));
        panel = dynamic_cast<RecordLogPanel*>(ui.World().Build(desc));
        // All 500 records enter the store first and a single Rebuild follows, so both benchmarks
        // begin with a filled list.
        for (int i = 0; i < kRows; ++i) panel->Rows().AddOrUpdate(kFirstRecord + i, RecordStore::kKindStarted);
        panel->Rebuild();
    }
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    BenchRecordServices services{ui.World()};
    RecordLogPanel* panel = nullptr;
};

void RecordLogRebuild500(benchmark::State& state)
{
    RecordLogWorld world;
    for (auto _ : state) {
        world.panel->Rebuild();
        // The entries the rebuild let go are destroyed by the frame's manager update.
        world.ui.World().Manager().Update();
        // The update above is inside the timed loop, so the rebuild figure includes destroying the
        // previous entries.
        benchmark::DoNotOptimize(world.panel->GetEntryList()->GetItemCount());
    }
}

void RecordLogRefreshOneRow(benchmark::State& state)
{
    RecordLogWorld world;
    // Names a record in the middle of the list, 0x78001000 + 250 = 0x780010FA, so a search from
    // either end would not find it at once.
    for (auto _ : state) benchmark::DoNotOptimize(world.panel->RefreshRecord(kFirstRecord + kRows / 2));
}

BENCHMARK(RecordLogRebuild500);
BENCHMARK(RecordLogRefreshOneRow);

} // namespace record_log_bench
