// A bag refresh of 200 slots on an inventory notice, in block view: the panel's slots are set
// anew, the window laid out and every block entry rebuilt; beside it the same bag taking only
// the one slot the notice added, the panel's incremental path.
#include <benchmark/benchmark.h>

#include "support/gameui/FakeBagWindow.h"

namespace bagpanel_bench {

constexpr std::uint32_t kSlots = 200;

std::vector<std::uint32_t> SlotNumbers(std::uint32_t count)
{
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t i = 1; i <= count; ++i) numbers.push_back(i);
    return numbers;
}

void BM_BagRefreshAllSlots(benchmark::State& state)
{
    gameuitest::FakeBagWindow window;
    BagPanel panel(window, {0x100, 0x200, 0x300}, 8);
    panel.Init(SlotNumbers(kSlots), 1);
    panel.EnterBlockView();
    const std::vector<std::uint32_t> numbers = SlotNumbers(kSlots);
    for (auto _ : state) {
        panel.LeaveBlockView();
        window.slots.clear();
        window.owned.clear();  // the double keeps every slot it made
        panel.SetSlotNumbers(numbers);
        panel.EnterBlockView();
        benchmark::DoNotOptimize(window.entries.data());
    }
}
BENCHMARK(BM_BagRefreshAllSlots);

void BM_BagAppendOneSlot(benchmark::State& state)
{
    gameuitest::FakeBagWindow window;
    BagPanel panel(window, {0x100, 0x200, 0x300}, 8);
    panel.Init(SlotNumbers(kSlots - 1), 1);
    panel.EnterBlockView();
    for (auto _ : state) {
        panel.AddSlots({kSlots});
        benchmark::DoNotOptimize(window.entries.data());
        panel.RemoveSlots({kSlots});
        window.owned.pop_back();
    }
}
BENCHMARK(BM_BagAppendOneSlot);

} // namespace bagpanel_bench
