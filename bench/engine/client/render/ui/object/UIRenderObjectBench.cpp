// Adding a rectangle to a dirty list of 100 disjoint rectangles (it is checked against every
// one: contained in the last) against a plain append to a vector of 100 rectangles.
#include "engine/client/render/ui/object/UIRenderObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void AddDirtyRectToHundred(benchmark::State& state)
{
    auto* object = new UIOutlineObject();
    for (std::int32_t i = 0; i < 100; ++i)
        object->AddDirtyRect({(i % 10) * 20, (i / 10) * 20, (i % 10) * 20 + 9, (i / 10) * 20 + 9});
    const IntRect inLast{181, 181, 185, 185};
    for (auto _ : state) {
        object->AddDirtyRect(inLast);
        benchmark::DoNotOptimize(object->GetDirtyRects().data());
    }
    if (object->GetDirtyRects().size() != 100) state.SkipWithError("the list changed");
    object->Release();
}
BENCHMARK(AddDirtyRectToHundred);

void PlainAppendToHundred(benchmark::State& state)
{
    std::vector<IntRect> list;
    list.reserve(101);
    for (std::int32_t i = 0; i < 100; ++i)
        list.push_back({(i % 10) * 20, (i / 10) * 20, (i % 10) * 20 + 9, (i / 10) * 20 + 9});
    const IntRect rect{181, 181, 185, 185};
    for (auto _ : state) {
        list.push_back(rect);
        benchmark::DoNotOptimize(list.data());
        list.pop_back();
    }
}
BENCHMARK(PlainAppendToHundred);

} // namespace
