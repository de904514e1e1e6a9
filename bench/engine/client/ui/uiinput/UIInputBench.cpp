// Finding the element under the pointer: the router's hover pass through a tree eight levels
// deep beside a plain scan of 1,000 rectangles for the last one that holds the point.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"

using namespace uitest;

namespace uiinput_bench {

class StillInput : public UIRouterInput {
public:
    void GetCursor(std::int32_t& x, std::int32_t& y) const override
    {
        x = 5;
        y = 5;
    }
    bool IsMouseLook() const override { return false; }
    std::uint32_t ToggleType(std::uint32_t) const override { return 1; }
    bool HasActionTable() const override { return true; }
    void ClearClickHistory() override {}
    bool IsSelectHeld() const override { return false; }
    double FrameTime() const override { return 0.0; }
};

// Eight levels of 125 siblings each (1,000 elements); the first sibling of each level holds
// the next level, and the pointer lies in the deepest one.
struct DeepTree {
    UIWorld world;
    StillInput input;
    UIInputRouter router{world.Manager(), input};

    DeepTree()
    {
        world.Manager().SetWindowing(&router);
        UIElement* parent = nullptr;
        UIElementID next = 0x1000;
        for (int level = 0; level < 8; ++level) {
            UIElement* holder = nullptr;
            for (int i = 0; i < 125; ++i) {
                const std::int32_t x = i == 0 ? 0 : 20 + i * 3;
                UIElement* e = world.Build(MakeDesc(next++, 14, x, 0, i == 0 ? 100 - level * 10 : 2, 100), parent);
                e->SetMouseEnabled(true);
                if (i == 0) holder = e;
            }
            parent = holder;
        }
    }
    ~DeepTree() { world.Manager().SetWindowing(nullptr); }
};

void ReevaluateHoverAtDepth8(benchmark::State& state)
{
    DeepTree tree;
    for (auto _ : state) {
        tree.router.ReevaluateHoverAt(5, 5);
        benchmark::DoNotOptimize(tree.router.GetHitElement());
    }
}
BENCHMARK(ReevaluateHoverAtDepth8);

void LinearScanOf1000Rectangles(benchmark::State& state)
{
    std::vector<IntRect> rects;
    for (int i = 0; i < 1000; ++i)
        rects.push_back(IntRect{20 + (i % 125) * 3, 0, 22 + (i % 125) * 3, 99});
    rects[0] = IntRect{0, 0, 99, 99};
    for (auto _ : state) {
        const IntRect* hit = nullptr;
        for (const IntRect& r : rects)
            if (5 >= r.left && 5 <= r.right && 5 >= r.top && 5 <= r.bottom) hit = &r;
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(LinearScanOf1000Rectangles);

} // namespace uiinput_bench
