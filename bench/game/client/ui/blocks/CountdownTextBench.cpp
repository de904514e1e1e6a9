// 300 countdowns with more than an hour left, each frame: the unforced update (which waits for
// the next minute) beside the forced one (which formats the text every time).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "support/gameui/GameUITestKit.h"

namespace countdown_text_bench {

// Holds 300 countdowns under the root of one UI world and updates them all in each timed pass; the
// two runs differ only in the flag given to Update. The length property is defined before the
// first countdown is created, and only if the table lacks it, since each run builds a new
// Countdowns. The vector owns the elements, so the destructor detaches them from the root before
// they are destroyed.
struct Countdowns {
    Countdowns()
    {
        if (MasterProperty* table = MasterProperty::Get())
            if (table->FindDefinition(CountdownTextElement::kLength) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(CountdownTextElement::kLength, PropertyType::Float));
        for (int i = 0; i < 300; ++i) {
            auto countdown = std::make_unique<CountdownTextElement>(
                kit.World().Layout(), uitest::MakeDesc(0x100 + i, CountdownTextElement::kClassId, 0, 0, 100, 20));
            countdown->SetParent(kit.World().Root());
            // Durations run from 7200 to 7499 seconds, one second apart, so the countdowns do not
            // all reach a new minute together.
            countdown->StartWithDuration(2.0f * 3600.0f + static_cast<float>(i));
            elements.push_back(std::move(countdown));
        }
    }
    ~Countdowns()
    {
        for (auto& countdown : elements) countdown->SetParent(nullptr);
    }
    gameuitest::GameUIElementWorld kit;
    std::vector<std::unique_ptr<CountdownTextElement>> elements;
};

void CountdownUpdate300(benchmark::State& state)
{
    Countdowns world;
    for (auto _ : state)
        for (auto& countdown : world.elements) benchmark::DoNotOptimize(countdown->Update(false));
}

void CountdownForcedUpdate300(benchmark::State& state)
{
    Countdowns world;
    for (auto _ : state)
        for (auto& countdown : world.elements) benchmark::DoNotOptimize(countdown->Update(true));
}

BENCHMARK(CountdownUpdate300);
BENCHMARK(CountdownForcedUpdate300);

} // namespace countdown_text_bench
