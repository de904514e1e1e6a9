// Routing one vital record through a set of four bars to the last one, with its value text
// formatted and written, beside the same record with every text suppressed.
#include <benchmark/benchmark.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/vitals/VitalBarSet.h"
#include "support/gameui/GameUITestKit.h"

namespace vitalbarset_bench {

// Measures what it costs to pass a vital record to the last of four bars, with and without its
// text. The fixture builds a local player and the bars' elements, then registers each bar under
// its kind; both benchmarks share one loop that differs only in the suppress flag, set before
// timing.
constexpr InstanceID kBenchVitalPlayer = 0x0200000000000001ull;

struct VitalBench {
    VitalBench()
    {
        if (MasterProperty* table = MasterProperty::Get())
            table->AddDefinition(proptest::MakeDefinition(VitalBar::kTextSettingProperty, PropertyType::Enum));
        player = entities.Make(kBenchVitalPlayer);
        entities.SetLocalPlayer(player);
        // The text setting is stored on the local player, so the player has to exist before this
        // line.
        gameuitest::GameUIEntityWorld::SetEnum(player, VitalBar::kTextSettingProperty, VitalBar::kValueText);
        for (std::uint32_t kind = 1; kind <= 4; ++kind) {
            // Each kind has its own id block: kind 3 uses container 0x300 with children 0x301 to
            // 0x303, placed at y = 36.
            UIElement* container = elements.Plain(0x100 * kind, 0, static_cast<std::int32_t>(kind) * 12, 120, 10);
            elements.World().Build(uitest::MakeDesc(0x100 * kind + 1, 17, 0, 0, 120, 10), container);
            elements.World().Build(uitest::MakeDesc(0x100 * kind + 2, 17, 0, 0, 20, 10), container);
            elements.Text(0x100 * kind + 3, u"", container);
            set.AddBar(kind, container, 0x100 * kind + 1, 0x100 * kind + 2, 0x100 * kind + 3);
        }
    }
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld elements;
    WorldEntity* player = nullptr;
    VitalBarSet set;
};

void Dispatch(benchmark::State& state, bool suppressed)
{
    VitalBench bench;
    bench.set.SuppressAllText(suppressed);
    float current = 0.0f;
    for (auto _ : state) {
        // Runs through the whole numbers 0 to 99 and starts over, so two records in a row never
        // carry the same value.
        current = current >= 99.0f ? 0.0f : current + 1.0f;
        bench.set.Dispatch(MakeVitalRecord(4, current, 100.0f, 0.0f, 5.0f, 20.0f));
        benchmark::ClobberMemory();
    }
}

void BM_VitalBarSetDispatchWithText(benchmark::State& state)
{
    Dispatch(state, false);
}
void BM_VitalBarSetDispatchTextSuppressed(benchmark::State& state)
{
    Dispatch(state, true);
}
BENCHMARK(BM_VitalBarSetDispatchWithText);
BENCHMARK(BM_VitalBarSetDispatchTextSuppressed);

} // namespace vitalbarset_bench
