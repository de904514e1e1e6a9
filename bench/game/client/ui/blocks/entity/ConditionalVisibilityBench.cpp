// The show-if element's hot path beside its alternative: one change of a local player's property
// that 500 elements compare against (each re-evaluates its conditions), against the same change
// with 500 elements that name no condition (none of them listens).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/entity/player/ConditionalVisibilityElement.h"
#include "support/gameui/GameUITestKit.h"

namespace conditional_visibility_bench {

// VisibilityRow makes a local player and 500 elements, with or without a condition on kLevel, and
// PlayerChange then flips that property between two values. Both benchmarks go through
// PlayerChange and differ in one flag, so the gap between their times is what the conditions cost.
class VisibilityBenchSource final : public GlobalNoticeSource {};

constexpr PropertyID kLevel = 0x10007601;
constexpr int kElements = 500;

struct VisibilityRow {
    explicit VisibilityRow(bool conditioned)
    {
        MasterProperty* table = MasterProperty::Get();
        table->AddDefinition(proptest::MakeDefinition(kLevel, PropertyType::Int));
        table->AddDefinition(
            proptest::MakeDefinition(ConditionalVisibilityElement::kCompared, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(ConditionalVisibilityElement::kOperator, PropertyType::Enum));
        RegisterGameUIFactories(&ui.World().Manager());
        player = entities.Make(0x0200000000000001ull);
        // The player is in place and has level 1 before any element is built, so a condition has a
        // value to look at from the start.
        entities.SetLocalPlayer(player);
        gameuitest::GameUIEntityWorld::SetInt(player, kLevel, 1);
        for (int i = 0; i < kElements; ++i) {
            ElementDesc desc = uitest::MakeDesc(0x9000 + i, ConditionalVisibilityElement::kClassId, 0, 0, 10, 10);
            if (conditioned) {
                // The compared entry carries the id of the player property itself, and its value
                // is what the level is compared with. Elements 0 to 6 get 0 to 6 and element 7
                // starts again at 0.
                PropertyValue configured(kLevel);
                configured.SetInt(i % 7);
                PropertyValue list(ConditionalVisibilityElement::kCompared);
                list.Append(configured);
                desc.properties.Set(list);
                desc.properties.SetEnum(ConditionalVisibilityElement::kOperator, 6);
            }
            // The pointer is not kept, since the benchmarks reach the elements only through the
            // player's property.
            ui.World().Build(desc);
        }
    }
    // Declared first, so it exists before the elements and is destroyed after them.
    VisibilityBenchSource global;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = nullptr;
};

void PlayerChange(benchmark::State& state, bool conditioned)
{
    VisibilityRow row(conditioned);
    // Matches the level set by the constructor. The first round therefore sets 5, the next 1, and
    // no round writes the value already there.
    std::int32_t level = 1;
    for (auto _ : state) {
        level = level == 1 ? 5 : 1;
        gameuitest::GameUIEntityWorld::SetInt(row.player, kLevel, level);
    }
}

void PlayerChangeTo500ConditionedElements(benchmark::State& state)
{
    PlayerChange(state, true);
}

// The baseline: what remains is the cost of setting the property itself.
void PlayerChangeTo500ElementsWithoutCondition(benchmark::State& state)
{
    PlayerChange(state, false);
}

} // namespace conditional_visibility_bench

using namespace conditional_visibility_bench;

BENCHMARK(PlayerChangeTo500ConditionedElements);
BENCHMARK(PlayerChangeTo500ElementsWithoutCondition);
