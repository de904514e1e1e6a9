// The character stat displays' hot path beside its alternative: a burst of 100 changes of the
// player's stat reaching a gated breakdown display (0x1000011F: the breakdown, the gate, four
// script parts and the extra lines, some twenty text variables), against the same burst
// reaching the plain display (0x10000179: one value text), and against all fourteen members of
// the family watching the same stat.
#include <benchmark/benchmark.h>

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/character/sheet/StatBreakdownElement.h"
#include "game/client/ui/character/sheet/StatDisplayElement.h"
#include "game/client/ui/character/sheet/StatMemberTable.h"
#include "support/gameui/GameUITestKit.h"

namespace stat_display_bench {

// Times bursts of float writes to one player property while display elements that name it as their
// stat are in place, so each iteration covers the write and whatever those displays do in answer.
// A StatRow prepares the notice source, UI world, player and property definitions, then builds one
// element per class id, all with the same stat, base and modifier. Burst repeats only StatRow::Set
// inside the timed loop; building stays outside it. The three benchmarks differ just in the class
// ids they pass.
class StatBenchSource final : public GlobalNoticeSource {};

constexpr PropertyID kRating = 0x10007C21, kRatingBase = 0x10007C22, kRatingModifier = 0x10007C23;
constexpr int kBurst = 100;

struct StatRow {
    explicit StatRow(std::initializer_list<std::uint32_t> classes)
    {
        MasterProperty* table = MasterProperty::Get();
        using SDE = StatDisplayElement;
        // The types defined here match the setters used further down: SetEnum for the stat, base
        // and modifier, SetStringInfo for the label and SetFloat for the ratings.
        for (PropertyID id : {SDE::kStat, SDE::kSecond, SDE::kBase, SDE::kModifier, SDE::kLinked})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(SDE::kLabel, PropertyType::StringInfo));
        table->AddDefinition(proptest::MakeDefinition(SDE::kPlayerLevel, PropertyType::Int));
        for (PropertyID id : {kRating, kRatingBase, kRatingModifier, PropertyID{0x10006077}, PropertyID{0x10006078}})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
        table->AddDefinition(proptest::MakeDefinition(0x1000173A, PropertyType::Bool));
        RegisterGameUIFactories(&ui.World().Manager());
        // The player is made, set as the local player and given its starting values before any
        // display is built, so a display finds them from its first moment.
        player = entities.Make(0x0200000000000001ull);
        entities.SetLocalPlayer(player);
        gameuitest::GameUIEntityWorld::SetBool(player, 0x1000173A, true);
        Set(0x10006077, 0.01f);
        Set(kRatingBase, 3.0f);
        UIElementID id = 0x9000;
        for (std::uint32_t classId : classes) {
            ElementDesc desc = uitest::MakeDesc(id++, classId, 0, 0, 10, 10);
            StringInfo label;
            label.SetTokenAndTable(0x0F0A0201, SDE::kTable);
            desc.properties.SetStringInfo(SDE::kLabel, label);
            desc.properties.SetEnum(SDE::kStat, kRating);
            desc.properties.SetEnum(SDE::kBase, kRatingBase);
            desc.properties.SetEnum(SDE::kModifier, kRatingModifier);
            ui.World().Build(desc);
        }
    }
    // Writes through the player pointer, so it may be called only once the constructor has
    // assigned it.
    void Set(PropertyID id, float value)
    {
        PropertyValue v(id);
        v.SetFloat(value);
        EntityProperties::Set(player, v);
    }
    // Members are built in this order and destroyed in reverse, so the notice source exists before
    // both worlds and outlives them.
    StatBenchSource global;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = nullptr;
};

void Burst(benchmark::State& state, std::initializer_list<std::uint32_t> classes)
{
    StatRow row(classes);
    // The value carries on between iterations: the first burst writes 1 to 100, the second 101 to
    // 200. Starting each burst afresh would write the same values over and over.
    float rating = 0.0f;
    for (auto _ : state)
        for (int i = 0; i < kBurst; ++i) row.Set(kRating, rating += 1.0f);
    // An item is one write, whatever the number of displays, so for the fourteen-member run the
    // item rate still counts stat changes and not display updates.
    state.SetItemsProcessed(state.iterations() * kBurst);
}

void BurstOf100ToTheGatedBreakdownDisplay(benchmark::State& state)
{
    Burst(state, {0x1000011F});
}

void BurstOf100ToThePlainDisplay(benchmark::State& state)
{
    Burst(state, {0x10000179});
}

void BurstOf100ToAllFourteenMembers(benchmark::State& state)
{
    Burst(state, {0x10000179, 0x1000016D, 0x1000017B, 0x10000178, 0x100001E3, 0x1000017A, 0x10000122, 0x10000123,
                  0x1000011F, 0x10000121, 0x10000120, 0x100001B6, 0x100001BA, 0x100001B9});
}

} // namespace stat_display_bench

using namespace stat_display_bench;

BENCHMARK(BurstOf100ToTheGatedBreakdownDisplay);
BENCHMARK(BurstOf100ToThePlainDisplay);
BENCHMARK(BurstOf100ToAllFourteenMembers);
