// The record log list rebuilt over 300 records (three categories, levels 1 to 50), beside one
// AddOrUpdateRow of a new record into the same full list.
#include <benchmark/benchmark.h>

#include <map>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/records/loglist/RecordLogList.h"

namespace record_log_bench {

// Times a RecordLogList that reads its records from an in-memory service. BenchLog builds the
// list, attaches BenchLogServices and fills in the facts; the list asks the service for the record
// ids, then for the facts and a row element. One benchmark repeats the full rebuild, the other
// adds a single record to a list that was filled beforehand.
constexpr DID kFirst = 0x7A000100;
constexpr std::uint32_t kRecords = 300;

class BenchLogServices final : public RecordLogServices {
public:
    explicit BenchLogServices(uitest::UIWorld& world) : m_world(world) {}
    std::vector<DID> records;
    std::map<DID, RecordLogFacts> facts;
    bool HasLocalPlayer() override { return true; }
    void PlayerRecords(std::uint32_t, std::vector<DID>& out) override { out = records; }
    // An unknown record returns false and leaves out untouched.
    bool Facts(DID record, RecordLogFacts& out) override
    {
        const auto found = facts.find(record);
        if (found == facts.end()) return false;
        out = found->second;
        return true;
    }
    float RemainingTime(DID) override { return 0.0f; }
    UIElement* CreateFromTemplate(UIElement* list, std::uint32_t) override
    {
        // The same plain element serves for any template number, and it is built as a child of the
        // list.
        return m_world.Build(uitest::MakeDesc(0x7C000, 14, 0, 0, 100, 16), list);
    }

private:
    uitest::UIWorld& m_world;
};

struct BenchLog {
    uitest::UIWorld world;
    // Must follow world, since it is constructed from it.
    BenchLogServices services{world};
    RecordLogList* list = nullptr;
    BenchLog()
    {
        MasterProperty* table = MasterProperty::Get();
        // The table is shared across the process and BenchLog is built repeatedly, so existing
        // definitions are left alone.
        for (const auto& [id, type] : {std::pair{RecordLogList::kRowRecord, PropertyType::UInt32},
                                       std::pair{RecordLogList::kRowLevel, PropertyType::Int},
                                       std::pair{RecordLogList::kRowName, PropertyType::StringInfo},
                                       std::pair{RecordLogList::kRowFlags, PropertyType::UInt32},
                                       std::pair{RecordLogList::kHeaderCategory, PropertyType::Enum}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&world.Manager());
        list = dynamic_cast<RecordLogList*>(
            world.Build(uitest::MakeDesc(RecordLogList::kFilterAncestor, RecordLogList::kClassId, 0, 0, 200, 300)));
        // Attached before either benchmark calls Rebuild, which gets its records through these
        // services.
        list->SetServices(&services);
        // The loop deliberately runs one past kRecords. Record kFirst + 300 gets facts but is not
        // listed among the player's records, so a rebuild leaves it out and the second benchmark
        // can add it as new.
        for (std::uint32_t i = 0; i <= kRecords; ++i) {
            RecordLogFacts f;
            // Levels wrap after 50: i = 49 gives 50 and i = 50 gives 1.
            f.level = static_cast<std::int32_t>(1 + i % 50);
            f.name = RefWString(i % 2 == 0 ? u"Gather the reeds" : u"bring the lantern");
            f.category = i % 3;
            services.facts[kFirst + i] = f;
            if (i < kRecords) services.records.push_back(kFirst + i);
        }
    }
};

void RebuildThreeHundred(benchmark::State& state)
{
    BenchLog log;
    for (auto _ : state) {
        log.list->Rebuild();
        benchmark::DoNotOptimize(log.list->GetRowCount());
    }
}
BENCHMARK(RebuildThreeHundred)->Unit(benchmark::kMicrosecond);

void AddOneRowToThreeHundred(benchmark::State& state)
{
    BenchLog log;
    // The 300 rows are in place before timing starts.
    log.list->Rebuild();
    for (auto _ : state) {
        benchmark::DoNotOptimize(log.list->AddOrUpdateRow(kFirst + kRecords));
        // The row is removed with the clock stopped. If it stayed, the next iteration would update
        // an existing row instead of adding one.
        state.PauseTiming();
        log.list->RemoveRow(kFirst + kRecords);
        state.ResumeTiming();
    }
}
BENCHMARK(AddOneRowToThreeHundred)->Unit(benchmark::kMicrosecond);

} // namespace record_log_bench
