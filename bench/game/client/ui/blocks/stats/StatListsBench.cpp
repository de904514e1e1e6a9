// The owners list builds the rows of 10 owners in frame slices (here one unlimited slice, the clock
// standing still), beside the totals list's one-shot build of the null owner's rows: the same row
// making, ten times over, plus the owner rows and the tree placement under them.
#include <benchmark/benchmark.h>

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/stats/StatOwnersList.h"
#include "game/client/ui/blocks/stats/StatTotalsList.h"
#include "support/gameui/GameUITestKit.h"

#include "StatBenchProperties.h"

namespace stat_lists_bench {

// One layout holds all three row templates; the lists pick between them by element id.
constexpr DID kRowLayout = 0x21000760;
constexpr UIElementID kStatRow = 0x7F40, kSubRow = 0x7F41, kOwnerRow = 0x7F42, kCell0 = 0x7F43, kCell2 = 0x7F44,
                      kName = 0x7F45;
constexpr std::uint32_t kOwners = 10;

// Supplies the registry with fixed answers. Since Now() returns 0.0 on each call, the time between
// two calls is zero and a slice measured with it does not run out.
class StillClockServices final : public StatRegistryServices {
public:
    double Now() override { return 0.0; }
    std::vector<std::uint32_t> ExcludedStats() override { return {}; }
    std::vector<std::uint32_t> SubKeys() override { return {1, 2}; }
    StatFormula FormulaFor(std::uint32_t) override { return {}; }
    // Packs stat and sub-key into one id: stat 3 with sub-key 2 gives 0x10000302. Ids stay
    // distinct while the sub-key fits in eight bits. The flag plays no part.
    std::optional<std::uint32_t> PropertyIdFor(std::uint32_t stat, std::uint32_t sub, bool) override
    {
        return 0x10000000u | (stat << 8) | sub;
    }
    std::optional<StatPropertyMeaning> MeaningOfProperty(std::uint32_t) override { return std::nullopt; }
    std::uint32_t PropertyValueType(std::uint32_t) override { return StatNumber::kInt; }
    float CombineCap() override { return 0.0f; }
    bool OwnerPrefersLarger(std::uint32_t) override { return false; }
    std::string LongNumberText(float) override { return {}; }
    // Requests for updates are dropped, because the benchmarks call the build methods themselves.
    void SetUpdatesRequested(bool) override {}
};

using stat_bench::Define;
using stat_bench::Member;

struct World {
    World()
    {
        // The types must agree with the flag given to Member further down: element ids are defined
        // as Enum and set with true, layout ids are defined as UInt32 and set with false.
        for (const PropertyID id : {StatList::kStatRowId, StatList::kSubRowId, StatList::kKind0Cell, StatList::kKind2Cell,
                                    StatList::kNameText, StatOwnersList::kOwnerRowId})
            Define(id, PropertyType::Enum);
        for (const PropertyID id : {StatList::kStatRowLayout, StatList::kSubRowLayout, StatOwnersList::kOwnerRowLayout,
                                    StatOwnersList::kOwnerProperty})
            Define(id, PropertyType::UInt32);
        Define(StatListCell::kChangeFlag, PropertyType::Bool);
        Define(StatOwnersList::kRowName, PropertyType::StringInfo);
        RegisterTextElementClasses(ui.Manager());
        RegisterControlElementClasses(ui.Manager());
        RegisterGameUIFactories(&ui.Manager());
        LayoutDesc* rows = layouts.Add(kRowLayout);
        // The three templates differ in id alone. The name takes 0 to 100 of the 200 width, the
        // two cells 100 to 150 and 150 to 200, and the properties tell a row which child plays
        // which part.
        for (const UIElementID id : {kStatRow, kSubRow, kOwnerRow}) {
            ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, 200, 20);
            row.properties.Insert(StatList::kKind0Cell, Member(StatList::kKind0Cell, kCell0, true));
            row.properties.Insert(StatList::kKind2Cell, Member(StatList::kKind2Cell, kCell2, true));
            row.properties.Insert(StatList::kNameText, Member(StatList::kNameText, kName, true));
            row.AddChild(uitest::MakeDesc(kName, 16, 0, 0, 100, 20));
            row.AddChild(uitest::MakeDesc(kCell0, 16, 100, 0, 50, 20));
            row.AddChild(uitest::MakeDesc(kCell2, 16, 150, 0, 50, 20));
            rows->AddElement(row);
        }
    }
    // Both lists get the same stat row and sub-row settings, so they make the same kind of rows.
    // The owner row settings are added for the owners list alone.
    ElementDesc ListDesc(std::uint32_t classId, bool owners) const
    {
        ElementDesc desc = uitest::MakeDesc(owners ? 0x7F4E : 0x7F4F, classId, 0, 0, 200, 400);
        desc.properties.Insert(StatList::kStatRowId, Member(StatList::kStatRowId, kStatRow, true));
        desc.properties.Insert(StatList::kStatRowLayout, Member(StatList::kStatRowLayout, kRowLayout, false));
        desc.properties.Insert(StatList::kSubRowId, Member(StatList::kSubRowId, kSubRow, true));
        desc.properties.Insert(StatList::kSubRowLayout, Member(StatList::kSubRowLayout, kRowLayout, false));
        if (owners) {
            desc.properties.Insert(StatOwnersList::kOwnerRowId, Member(StatOwnersList::kOwnerRowId, kOwnerRow, true));
            desc.properties.Insert(StatOwnersList::kOwnerRowLayout,
                                   Member(StatOwnersList::kOwnerRowLayout, kRowLayout, false));
        }
        return desc;
    }
    gameuitest::GameUIEntityWorld entities;
    uitest::UIWorld ui;
    uitest::LayoutTable layouts;
    StillClockServices services;
    // Constructed from services, so it must stay below that member: construction follows
    // declaration order, and destruction runs the other way.
    StatValueRegistry registry{services};
};

void OwnersListBuildPending(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        state.PauseTiming();
        auto* list = dynamic_cast<StatOwnersList*>(world.ui.Build(world.ListDesc(StatOwnersList::kClassId, true)));
        // Owners 0x70000001 to 0x7000000A are added while the timer is paused; the rows for them
        // are made in BuildPending, which is the timed part.
        for (std::uint32_t owner = 1; owner <= kOwners; ++owner) list->AddOwner(0x70000000u + owner);
        state.ResumeTiming();
        list->BuildPending();
        benchmark::DoNotOptimize(list->GetItemCount());
        state.PauseTiming();
        // DestroyLater puts the destruction off until the manager's update, so both run with the
        // timer paused. Without the update, lists from earlier passes would pile up in the UI
        // world.
        list->DestroyLater();
        world.ui.Manager().Update();
        // The timer has to be running again when the pass ends, since the next one opens with
        // PauseTiming.
        state.ResumeTiming();
    }
}
BENCHMARK(OwnersListBuildPending)->Unit(benchmark::kMillisecond);

void TotalsListOneShotBuild(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        state.PauseTiming();
        // A new list for each pass, as in the owners benchmark, so that Build starts from an empty
        // list. No owner is added first.
        auto* list = dynamic_cast<StatTotalsList*>(world.ui.Build(world.ListDesc(StatTotalsList::kClassId, false)));
        state.ResumeTiming();
        list->Build();
        benchmark::DoNotOptimize(list->GetItemCount());
        state.PauseTiming();
        list->DestroyLater();
        world.ui.Manager().Update();
        state.ResumeTiming();
    }
}
// Reported in the same unit as the owners list, so the two lines can be read side by side.
BENCHMARK(TotalsListOneShotBuild)->Unit(benchmark::kMillisecond);

} // namespace stat_lists_bench
