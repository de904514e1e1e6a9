// The game UI classes' identity and creation, each beside the language's own alternative.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/GameUIClassImplementations.h"
#include "game/client/ui/GameUIClassRegistry.h"

using namespace uitest;

namespace gameui_bench {

// 0x10000017 has the largest accepted set: its id, two game base ids and three class numbers.
using Largest = RegisteredGameUIClass<0x10000017, UIElement_Button, true, 0x10000075, 0x10000081, 9, 16, 3>;

struct World {
    World() { RegisterGameUIFactories(&world.Manager()); }
    UIWorld world;
};

void IsAHit(benchmark::State& state)
{
    World w;
    ElementDesc desc = MakeDesc(0x100, 0x10000017, 0, 0, 5, 5);
    UIElement* element = GameUIFactory<Largest>(w.world.Layout(), desc);
    std::uint32_t probe = 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(probe);
        benchmark::DoNotOptimize(element->IsA(probe));
    }
    delete element;
}

void DynamicCastHit(benchmark::State& state)
{
    World w;
    ElementDesc desc = MakeDesc(0x100, 0x10000017, 0, 0, 5, 5);
    UIElement* element = GameUIFactory<Largest>(w.world.Layout(), desc);
    for (auto _ : state) {
        benchmark::DoNotOptimize(element);
        benchmark::DoNotOptimize(dynamic_cast<UIElement_Scrollable*>(element));
    }
    delete element;
}

void IsAMiss(benchmark::State& state)
{
    World w;
    ElementDesc desc = MakeDesc(0x100, 0x10000017, 0, 0, 5, 5);
    UIElement* element = GameUIFactory<Largest>(w.world.Layout(), desc);
    std::uint32_t probe = 7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(probe);
        benchmark::DoNotOptimize(element->IsA(probe));
    }
    delete element;
}

void DynamicCastMiss(benchmark::State& state)
{
    World w;
    ElementDesc desc = MakeDesc(0x100, 0x10000017, 0, 0, 5, 5);
    UIElement* element = GameUIFactory<Largest>(w.world.Layout(), desc);
    for (auto _ : state) {
        benchmark::DoNotOptimize(element);
        benchmark::DoNotOptimize(dynamic_cast<UIElement_ListBox*>(element));
    }
    delete element;
}

void CreateThroughFactoryMap(benchmark::State& state)
{
    World w;
    ElementDesc desc = MakeDesc(0x100, 0x10000017, 0, 0, 5, 5);
    for (auto _ : state) {
        // What the manager does per description: find the class's factory in the map, call it.
        UIElementFactory factory = w.world.Manager().FindFactory(desc.type);
        UIElement* element = factory(w.world.Layout(), desc);
        benchmark::DoNotOptimize(element);
        delete element;
    }
}

void CreateDirectly(benchmark::State& state)
{
    World w;
    ElementDesc desc = MakeDesc(0x100, 0x10000017, 0, 0, 5, 5);
    for (auto _ : state) {
        UIElement* element = new Largest(w.world.Layout(), desc);
        benchmark::DoNotOptimize(element);
        delete element;
    }
}

} // namespace gameui_bench

BENCHMARK(gameui_bench::IsAHit);
BENCHMARK(gameui_bench::DynamicCastHit);
BENCHMARK(gameui_bench::IsAMiss);
BENCHMARK(gameui_bench::DynamicCastMiss);
BENCHMARK(gameui_bench::CreateThroughFactoryMap);
BENCHMARK(gameui_bench::CreateDirectly);
