// The map note store over 20,000 outdoor notes: a 3 by 3 block rectangle through the block index
// beside a linear scan making the same tests, and building the store beside copying the rows.
// Stacking 2,000 icons on 500 spots and choosing every spot's head by a filter.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/map/notes/MapNoteIconGroups.h"
#include "game/client/ui/map/notes/MapNoteManager.h"

namespace mapnotemanager_bench {

// Measures the map note store against plain loops over the same rows, and the stacking of icons on
// shared spots. These services are stubs: no player, no condition met, nothing watched. The
// fixture makes the rows once. The query benchmarks keep store and rows outside the timed loop,
// while the build and copy benchmarks make a new one in each pass.
class NoServices final : public MapNoteServices {
public:
    std::uint64_t GetLocalPlayer() override { return 0; }
    bool IsConditionMet(std::uint32_t) override { return false; }
    std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow&) override { return {}; }
    void AttachToPlayer(std::uint64_t, const std::vector<PropertyID>&) override {}
    void DetachFromPlayer(std::uint64_t) override {}
    bool GetPlayerPosition(Position&) override { return false; }
    DID GetPlayerMap() override { return InvalidDID; }
};

struct NoteBench {
    NoteBench()
    {
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kMapNoteCategoriesProperty, PropertyType::Array));
        for (int i = 0; i < 20000; ++i) {
            CMapNoteRow row;
            // Columns change fastest and the grid repeats after 10,000 rows, so each of its blocks
            // holds two notes: rows 5,040 and 15,040 both sit at (40, 50). The 3 by 3 rectangle
            // queried below therefore covers 18 rows.
            row.position.SetOutside(1, i % 100, i / 100 % 100, 0);
            rows.push_back(row);
        }
    }
    proptest::PropertyTestWorld world;
    std::vector<CMapNoteRow> rows;
    NoServices services;
};

void BM_MapNotesOutdoorRectangle(benchmark::State& state)
{
    NoteBench bench;
    // Built before the loop, so only the query is timed. It is declared after the fixture and so
    // goes before the services it was given.
    const MapNoteManager manager(bench.services, bench.rows, {});
    for (auto _ : state) {
        MapNoteRefs out;
        manager.CollectOutdoorNotes(1, 40, 42, 50, 52, 0, out);
        benchmark::DoNotOptimize(out.size());
    }
}
void BM_MapNotesLinearScan(benchmark::State& state)
{
    NoteBench bench;
    for (auto _ : state) {
        std::vector<const CMapNoteRow*> out;
        for (const CMapNoteRow& row : bench.rows) {
            std::int32_t x = 0, y = 0;
            row.position.GetBlockXY(x, y);
            if (row.position.region == 1 && x >= 40 && x <= 42 && y >= 50 && y <= 52 && row.extra == 0 &&
                row.MatchesMode(0))
                out.push_back(&row);
        }
        benchmark::DoNotOptimize(out.size());
    }
}
void BM_MapNotesBuild(benchmark::State& state)
{
    NoteBench bench;
    for (auto _ : state) {
        // The store also ends with each pass, so its destruction is part of the measured time, as
        // is the vector's in the copy benchmark.
        const MapNoteManager manager(bench.services, bench.rows, {});
        benchmark::DoNotOptimize(manager.GetNoteCount());
    }
}
void BM_MapNotesCopyRows(benchmark::State& state)
{
    NoteBench bench;
    for (auto _ : state) {
        std::vector<CMapNoteRow> copy(bench.rows);
        benchmark::DoNotOptimize(copy.data());
    }
}
void BM_MapIconGroupsAddAndFilter(benchmark::State& state)
{
    std::vector<std::shared_ptr<MapNoteIcon>> icons;
    for (int i = 0; i < 2000; ++i) {
        icons.push_back(std::make_shared<MapNoteIcon>());
        icons.back()->flags = 0x17;
    }
    for (auto _ : state) {
        MapNoteIconGroups groups;
        // The 25 by 20 spots repeat every 500 icons, and 500 is a multiple of 4, so the four icons
        // on a spot carry the same type bit. Icons 0, 500, 1,000 and 1,500 all go to (0, 0) with
        // bit 1.
        for (std::uint32_t i = 0; i < icons.size(); ++i)
            groups.AddIcon(nullptr, 1u << (i % 4), 0, i % 25, i / 25 % 20, icons[i]);
        groups.SetTypeFilter(0x6, 0);
        benchmark::DoNotOptimize(groups.GetGroupSize(0, 0));
    }
}
BENCHMARK(BM_MapNotesOutdoorRectangle);
BENCHMARK(BM_MapNotesLinearScan);
BENCHMARK(BM_MapNotesBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapNotesCopyRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapIconGroupsAddAndFilter);

} // namespace mapnotemanager_bench
