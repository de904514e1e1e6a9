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
    ElementDesc desc = MakeDesc(0x100, 0x10000017, 0, 0, 5, 5);
};

// One element of the largest class for the identity runs.
struct OneElement : World {
    OneElement() : element(GameUIFactory<Largest>(world.Layout(), desc)) {}
    ~OneElement() { delete element; }
    UIElement* element;
};

void IsA(benchmark::State& state, std::uint32_t probe)
{
    OneElement w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(probe);
        benchmark::DoNotOptimize(w.element->IsA(probe));
    }
}

template <class T> void DynamicCast(benchmark::State& state)
{
    OneElement w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.element);
        benchmark::DoNotOptimize(dynamic_cast<T*>(w.element));
    }
}

void IsAHit(benchmark::State& state)
{
    IsA(state, 3);
}

void IsAMiss(benchmark::State& state)
{
    IsA(state, 7);
}

void DynamicCastHit(benchmark::State& state)
{
    DynamicCast<UIElement_Scrollable>(state);
}

void DynamicCastMiss(benchmark::State& state)
{
    DynamicCast<UIElement_ListBox>(state);
}

void CreateThroughFactoryMap(benchmark::State& state)
{
    World w;
    const ElementDesc& desc = w.desc;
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
    const ElementDesc& desc = w.desc;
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
