// A tooltip's layout on every hover change: its placement and the pruning of its section list
// (sixty sections, a fifth of them empty or hidden, runs of separators, two nested lists). Side by
// side: the one pass the manager runs and erasing one section at a time with a new scan after each.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "game/client/ui/social/tooltip/TooltipPlacement.h"
#include "game/client/ui/social/tooltip/TooltipSectionLayout.h"

namespace {

std::vector<TooltipSection> Sections()
{
    std::mt19937 random(186);
    std::vector<TooltipSection> sections;
    for (int i = 0; i < 60; ++i) {
        TooltipSection s;
        s.width = random() % 5 == 0 ? 0 : 80 + static_cast<std::int32_t>(random() % 120);
        s.height = 14;
        s.separator = random() % 4 == 0;
        s.dropWhenHidden = random() % 3 == 0;
        s.hidden = random() % 3 == 0;
        if (i % 30 == 7) {
            s.nestedList = true;
            for (int j = 0; j < 8; ++j) {
                TooltipSection child;
                child.width = j % 2 == 0 ? 0 : 60;
                child.height = 12;
                s.children.push_back(child);
            }
        }
        sections.push_back(s);
    }
    return sections;
}

void TooltipPruneOnePass(benchmark::State& state)
{
    const std::vector<TooltipSection> source = Sections();
    for (auto _ : state) {
        std::vector<TooltipSection> sections = source;
        benchmark::DoNotOptimize(PruneTooltipSections(sections));
    }
}

void TooltipPruneOneByOne(benchmark::State& state)
{
    const std::vector<TooltipSection> source = Sections();
    for (auto _ : state) {
        std::vector<TooltipSection> sections = source;
        benchmark::DoNotOptimize(PruneTooltipSectionsOneByOne(sections));
    }
}

void TooltipPlacement(benchmark::State& state)
{
    const TooltipScreenFacts screen{1920, 1080, 16, 24};
    std::int32_t x = 0;
    for (auto _ : state) {
        x = (x + 37) % 1920;
        benchmark::DoNotOptimize(PlaceTooltipNearPointer({x, (x * 7) % 1080}, 320, 240, screen));
    }
}

} // namespace

BENCHMARK(TooltipPruneOnePass);
BENCHMARK(TooltipPruneOneByOne);
BENCHMARK(TooltipPlacement);
