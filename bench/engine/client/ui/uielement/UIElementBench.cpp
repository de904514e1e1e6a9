// Hot paths of the element core, each beside the alternative it is judged against.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <vector>

#include "engine/client/ui/uielement/UITestWorld.h"

using namespace uitest;

namespace uielement_bench {

// 1,000 elements over four levels: 10 panels, 10 groups each, 9 leaves each (ids unique).
struct Tree {
    UIWorld world;
    UIElement* top = nullptr;
    UIElementID deepId = 0;

    Tree()
    {
        top = world.Build(MakeDesc(1, 14, 0, 0, 1000, 1000));
        UIElementID next = 2;
        for (int a = 0; a < 10; ++a) {
            UIElement* panel = world.Build(MakeDesc(next++, 14, 0, 0, 100, 100), top);
            for (int b = 0; b < 10; ++b) {
                UIElement* group = world.Build(MakeDesc(next++, 14, 0, 0, 10, 10), panel);
                for (int c = 0; c < 8; ++c) world.Build(MakeDesc(next++, 14, 0, 0, 1, 1), group);
            }
        }
        // The top takes id 1 and a panel with its groups and leaves takes 1 + 10 * (1 + 8) = 91,
        // so next stops at 912 and deepId is 911. Changing the loop counts moves this id along
        // with them.
        deepId = next - 1; // the last leaf: found last by the walk
    }
};

void FindDescendantDeepHit(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state) benchmark::DoNotOptimize(tree.top->FindDescendant(tree.deepId));
}
BENCHMARK(FindDescendantDeepHit);

void FindDescendantMiss(benchmark::State& state)
{
    Tree tree;
    // The ids in the tree run from 1 to 911, so this one can't match and the search has to give up
    // by itself.
    for (auto _ : state) benchmark::DoNotOptimize(tree.top->FindDescendant(0x7FFFFFFF));
}
BENCHMARK(FindDescendantMiss);

void FindElementByIdDeep(benchmark::State& state)
{
    Tree tree;
    // Asks for the same id as the deep hit above, but through the manager instead of from the top
    // element, so the two figures can be set side by side.
    for (auto _ : state) benchmark::DoNotOptimize(tree.world.Manager().FindElementById(tree.deepId));
}
BENCHMARK(FindElementByIdDeep);

// ---------------------------------------------------------------- bubbling

class Counter final : public UIElementObserver {
public:
    // Answering kUINotHandled claims nothing, so the message stays open for the observers after
    // this one. The counter gives the handler a small side effect.
    int HandleMessage(UIMessage&) override
    {
        ++count;
        return kUINotHandled;
    }
    std::uint64_t count = 0;
};

struct Chain {
    UIWorld world;
    std::vector<UIElement*> levels;
    // The elements are given raw pointers to these counters. Each counter has its own heap
    // allocation, so its address holds while the vector grows.
    std::vector<std::unique_ptr<Counter>> observers;

    Chain()
    {
        UIElement* parent = nullptr;
        for (UIElementID id = 1; id <= 8; ++id) {
            // The element just built becomes the parent of the next, which makes a single line
            // eight deep with ids 1 to 8. Two observers at each level make 16 handlers in all.
            parent = world.Build(MakeDesc(id, 14, 0, 0, 10, 10), parent);
            levels.push_back(parent);
            for (int i = 0; i < 2; ++i) {
                observers.push_back(std::make_unique<Counter>());
                parent->AddObserver(observers.back().get());
            }
        }
    }
};

void DispatchMessageFromDepth8(benchmark::State& state)
{
    Chain chain;
    UIElement* deepest = chain.levels.back();
    for (auto _ : state) benchmark::DoNotOptimize(deepest->SendMessage(77, 0, 0));
}
BENCHMARK(DispatchMessageFromDepth8);

void CallHandlersDirectly(benchmark::State& state)
{
    Chain chain;
    UIMessage message;
    message.type = 77;
    for (auto _ : state) {
        // Calls the same 16 handlers with a message of the same type but without the element
        // chain, so the gap to the dispatch benchmark is the price of routing.
        for (auto& observer : chain.observers) benchmark::DoNotOptimize(observer->HandleMessage(message));
    }
}
BENCHMARK(CallHandlersDirectly);

// ---------------------------------------------------------------- properties

struct Layers {
    UIWorld world;
    UIElement* element = nullptr;

    Layers()
    {
        // Spreads values over separate layers so that a benchmark picks its layer by the property
        // it asks for: kTestInt is 1 in the description, and kTestNoDefault is 2 in state 5 alone.
        ElementDesc desc = MakeDesc(1, 14, 0, 0, 10, 10);
        PropertyValue value(kTestInt);
        value.SetInt(1);
        desc.properties.Set(value);
        StateDesc state;
        state.stateId = 5;
        PropertyValue stateValue(kTestNoDefault);
        stateValue.SetInt(2);
        state.properties.Set(stateValue);
        desc.AddState(state);
        element = world.Build(desc);
        // The value for kTestNoDefault belongs to state 5, so that state has to be current for the
        // state layer to supply it.
        element->SetState(5);
        // Gives the element a value of its own under another id, so lookups that end in a lower
        // layer still have a filled own layer to pass.
        element->SetFloatProperty(kTestFloat, 3.0f);
    }
};

void GetIntPropertyOwnLayer(benchmark::State& state)
{
    Layers layers;
    // Puts 4 on the element itself, above the 1 from its description, so the search can end at the
    // first layer.
    layers.element->SetIntProperty(kTestInt, 4);
    std::int32_t v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(layers.element->GetIntProperty(kTestInt, v));
}
BENCHMARK(GetIntPropertyOwnLayer);

void GetIntPropertyStateLayer(benchmark::State& state)
{
    Layers layers;
    std::int32_t v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(layers.element->GetIntProperty(kTestNoDefault, v));
}
BENCHMARK(GetIntPropertyStateLayer);

void GetIntPropertyDescLayer(benchmark::State& state)
{
    Layers layers;
    std::int32_t v = 0;
    // Neither state 5 nor the element sets kTestInt here, so the 1 in the description is the value
    // to be found.
    for (auto _ : state) benchmark::DoNotOptimize(layers.element->GetIntProperty(kTestInt, v));
}
BENCHMARK(GetIntPropertyDescLayer);

void GetIntPropertyDefinitionDefault(benchmark::State& state)
{
    Layers layers;
    std::int32_t v = 0;
    // Leaving state 5 takes away the one place where kTestNoDefault was given a value, so the
    // lookup has to go on to the property's definition.
    layers.element->SetState(0);
    for (auto _ : state) benchmark::DoNotOptimize(layers.element->GetIntProperty(kTestNoDefault, v));
}
BENCHMARK(GetIntPropertyDefinitionDefault);

void PropertyCollectionFind(benchmark::State& state)
{
    Layers layers;
    // Searches the description's collection directly, which shows how much of the description
    // lookup is spent in the layers around it. The reference relies on layers staying alive
    // through the loop.
    const PropertyCollection& collection = layers.element->GetDesc().properties;
    for (auto _ : state) benchmark::DoNotOptimize(collection.Find(kTestInt));
}
BENCHMARK(PropertyCollectionFind);

// ---------------------------------------------------------------- children

std::vector<std::int32_t> RandomOrders()
{
    // The fixed seed gives the child list and the multimap the same sequence. With 1,000 draws
    // from 0 to 99, about ten children share an order, so ties are exercised as well.
    std::mt19937 random(12345);
    std::vector<std::int32_t> orders(1000);
    for (auto& order : orders) order = static_cast<std::int32_t>(random() % 100);
    return orders;
}

void AddChild1000InRandomDrawOrder(benchmark::State& state)
{
    UIWorld world;
    const std::vector<std::int32_t> orders = RandomOrders();
    std::vector<UIElement*> children;
    // Made with new instead of through the world's Build, so this function owns the children and
    // deletes them at the end.
    for (std::size_t i = 0; i < orders.size(); ++i)
        children.push_back(new UIElement(world.Layout(), MakeDesc(static_cast<UIElementID>(i + 10), 14, 0, 0, 1, 1,
                                                                  orders[i], static_cast<std::uint32_t>(i))));
    UIElement parent(world.Layout(), MakeDesc(1, 14, 0, 0, 10, 10));
    for (auto _ : state) {
        for (UIElement* child : children) parent.AddChild(child);
        // Removal is kept out of the measured time, yet it must happen: the next pass adds the
        // same children and has to start from an empty parent.
        state.PauseTiming();
        for (UIElement* child : children) parent.RemoveChild(child);
        state.ResumeTiming();
    }
    for (UIElement* child : children) delete child;
}
BENCHMARK(AddChild1000InRandomDrawOrder);

void MultimapInsert1000InRandomOrder(benchmark::State& state)
{
    const std::vector<std::int32_t> orders = RandomOrders();
    for (auto _ : state) {
        // The key is the order followed by the index, highest first, so (40, 7) comes before (40,
        // 3), and both before (12, 900). Indexes differ, so no two keys are equal. The map is
        // built and destroyed within the timed pass.
        std::multimap<std::pair<std::int32_t, std::uint32_t>, std::size_t, std::greater<>> children;
        for (std::size_t i = 0; i < orders.size(); ++i)
            children.emplace(std::make_pair(orders[i], static_cast<std::uint32_t>(i)), i);
        benchmark::DoNotOptimize(children.size());
    }
}
BENCHMARK(MultimapInsert1000InRandomOrder);

// ---------------------------------------------------------------- frame

struct Frame {
    UIWorld world;
    RecordingDrawContext context;
    std::vector<UIElement*> windows;
    std::vector<UIElement*> leaves;

    Frame()
    {
        // The provider captures this and hands out the address of context, so a Frame has to stay
        // where it was built while the manager can call it.
        world.Manager().SetDrawContextProvider([this](UISurface&) { return &context; });
        for (UIElementID w = 0; w < 50; ++w) {
            UIElement* window = world.Manager().CreateRootElement(
                world.Layout(), MakeDesc(0x1000 + w, 14, static_cast<std::int32_t>(w) * 10, 0, 200, 200));
            windows.push_back(window);
            // Ids step by 16 for each window, which leaves room for its nine leaves: window 2,
            // leaf 3 gets 0x2000 + 35. The leaves stand side by side, 9 * 20 = 180 wide in a
            // window of 200.
            for (UIElementID c = 0; c < 9; ++c)
                leaves.push_back(world.Build(MakeDesc(0x2000 + w * 16 + c, 14, static_cast<std::int32_t>(c) * 20, 10,
                                                      20, 20),
                                             window));
        }
        // Spends the first update here and drops what it recorded, so the timed loops start from
        // windows that have already been through one.
        world.Manager().Update();
        context.lines.clear();
    }
};

void ManagerUpdateWith20DirtyAreas(benchmark::State& state)
{
    Frame frame;
    for (auto _ : state) {
        // Steps of 23 through the 450 leaves reach 19 * 23 = 437 at most, so the 20 leaves are
        // distinct and spread over many windows. Index 23, for instance, is leaf 5 of window 2.
        for (std::size_t i = 0; i < 20; ++i) frame.leaves[i * 23 % frame.leaves.size()]->Invalidate();
        frame.world.Manager().Update();
        // The recording would otherwise grow with each pass and add its own cost to later ones.
        frame.context.lines.clear();
    }
}
BENCHMARK(ManagerUpdateWith20DirtyAreas);

void ManagerUpdateWithNothingDirty(benchmark::State& state)
{
    Frame frame;
    for (auto _ : state) frame.world.Manager().Update();
}
BENCHMARK(ManagerUpdateWithNothingDirty);

} // namespace uielement_bench


