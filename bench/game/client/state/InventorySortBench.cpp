// Sorting 1,000 items over two bags: the manager's heap with its own entry order against
// std::stable_sort with a transitive comparison of the same entries.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/client/state/InventoryUIManager.h"

namespace {

// Times InventoryUIManager::SortInventory over two in-memory bags against std::stable_sort using
// the manager's own CompareEntries. MakeSlots builds and owns 1,000 slots, and Fill hands raw
// pointers to them to the bags before each timed pass, so both benchmarks sort the same unsorted
// layout every time. The slot vector must therefore outlive any use of the bags. The host supplies
// the sort keys and otherwise gives empty or fixed answers.
struct BenchSlot final : InventorySlot {
    std::uint32_t SlotNumber() const override { return number; }
    InstanceID Item() const override { return item; }
    std::uint32_t ItemDataID() const override { return did; }
    std::string ItemName() const override { return name; }
    std::uint32_t number = 0;
    InstanceID item = 0;
    std::uint32_t did = 0;
    std::string name;
};

struct BenchBag final : InventoryBag {
    std::uint32_t SlotCount() const override { return static_cast<std::uint32_t>(slots.size()); }
    std::uint32_t PageSize() const override { return 100; }
    bool IsVisible() const override { return true; }
    void SetVisible(bool) override {}
    void SetChildState(std::int32_t) override {}
    void ShowAsOwnWindow(bool) override {}
    std::uint32_t BagId() const override { return 1; }
    std::uint32_t ElementId() const override { return 1; }
    void AppendNewSlots(const std::vector<std::uint32_t>&) override {}
    // Ignores the requested numbers and empties the whole bag, returning the slots in their
    // current order. An empty list therefore also removes everything, which the stable sort
    // benchmark relies on.
    std::vector<InventorySlot*> RemoveSlots(const std::vector<std::uint32_t>&) override
    {
        std::vector<InventorySlot*> out;
        out.swap(slots);
        return out;
    }
    void AppendSlots(const std::vector<InventorySlot*>& more) override
    {
        slots.insert(slots.end(), more.begin(), more.end());
    }
    std::vector<InventorySlot*> ListSlots() const override { return slots; }
    std::vector<std::uint32_t> SlotNumbers() const override { return {}; }
    void SetSlotNumbers(const std::vector<std::uint32_t>&) override {}
    // Borrowed pointers; the slots belong to the vector returned by MakeSlots.
    std::vector<InventorySlot*> slots;
};

struct BenchHost final : InventoryHost {
    void StoreBagSlots(std::uint32_t, const std::vector<std::uint32_t>&) override {}
    std::uint32_t StoredBagCount() override { return 0; }
    std::vector<std::uint32_t> StoredBagSlots(std::uint32_t) override { return {}; }
    bool ScriptsReady() override { return true; }
    void BagsChanged() override {}
    std::int32_t InventorySize() override { return 0; }
    std::uint32_t CurrentPanel() override { return 0; }
    void SetCurrentPanel(std::uint32_t) override {}
    void ResetCurrentPanel(std::uint32_t) override {}
    void SetActionListener(bool) override {}
    void RefreshPanelLayout() override {}
    bool ElementSuppressed(std::uint32_t) override { return false; }
    std::string PlayerDebugText() override { return {}; }
    void ReportError(const std::string&) override {}
    std::vector<std::uint32_t> SortKey(const InventorySlot& slot) override
    {
        // The remainder comes first, so keys do not follow the order of the ids: 0x20000000 gives
        // a first word of 4, while 0x20000003 gives 0. Slots with equal ids get equal keys.
        return {slot.ItemDataID() % 7, slot.ItemDataID()};
    }
    InstanceID LocalPlayer() override { return 0; }
    bool HoldsItem(InstanceID) override { return false; }
    InstanceID ItemContainer(InstanceID) override { return 0; }
    void UseItemScript(InstanceID, bool) override {}
};

std::vector<std::unique_ptr<BenchSlot>> MakeSlots()
{
    std::vector<std::unique_ptr<BenchSlot>> slots;
    // A fixed seed gives both benchmarks, and every run, the same slots.
    std::uint32_t seed = 12345;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        // A linear congruential step; the unsigned product wraps modulo 2^32, which is well
        // defined.
        seed = seed * 1664525u + 1013904223u;
        auto slot = std::make_unique<BenchSlot>();
        slot->number = i + 1;
        // The test is on the seed, not on i, so the empty slots fall at irregular places. They
        // keep the default item and data id of 0, by which the stable sort benchmark recognises
        // them.
        if (seed % 10 != 0) { // every tenth slot is empty
            // The fixed high bit keeps the id from ever being 0, which would mark the slot as
            // empty.
            slot->item = 0x0100000000000000ull | (seed >> 3);
            // Only 40 different data ids for roughly 900 filled slots, so many entries tie on
            // their key and the rest of the comparison gets exercised.
            slot->did = 0x20000000u + (seed >> 20) % 40;
            slot->name = "item " + std::to_string((seed >> 12) % 50);
        }
        slots.push_back(std::move(slot));
    }
    return slots;
}

// Puts the first 600 slots in a and the other 400 in b, discarding the previous order. Without
// this, every pass after the first would sort slots that are already sorted.
void Fill(BenchBag& a, BenchBag& b, const std::vector<std::unique_ptr<BenchSlot>>& slots)
{
    a.slots.clear();
    b.slots.clear();
    for (std::size_t i = 0; i < slots.size(); ++i)
        (i < 600 ? a : b).slots.push_back(slots[i].get());
}

void BM_SortInventoryHeap(benchmark::State& state)
{
    const auto slots = MakeSlots();
    BenchHost host;
    BenchBag a, b;
    // The manager gets a reference to the host and pointers to the bags; all three are declared
    // before it and so are destroyed after it.
    InventoryUIManager manager(host, 1);
    manager.AddBag(&a);
    manager.AddBag(&b);
    for (auto _ : state) {
        state.PauseTiming();
        Fill(a, b, slots);
        state.ResumeTiming();
        manager.SortInventory();
        benchmark::DoNotOptimize(a.slots.data());
    }
}
BENCHMARK(BM_SortInventoryHeap);

// The same steps with the entries in one array and a stable sort; entries without a slot do
// not occur here, so the order is a strict weak one.
void BM_SortInventoryStableSort(benchmark::State& state)
{
    const auto slots = MakeSlots();
    BenchHost host;
    BenchBag a, b;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(a, b, slots);
        state.ResumeTiming();
        // Read before RemoveSlots empties the bags, because the refill needs the original sizes,
        // 600 and 400.
        const std::size_t counts[2] = {a.slots.size(), b.slots.size()};
        std::vector<InventoryUIManager::SortEntry> entries;
        entries.reserve(counts[0] + counts[1]);
        for (BenchBag* bag : {&a, &b}) {
            for (InventorySlot* slot : bag->ListSlots()) {
                InventoryUIManager::SortEntry entry;
                entry.slot = slot;
                entry.slotNumber = slot->SlotNumber();
                // An empty slot keeps an empty key, and the host is not asked for one.
                if (slot->Item() != 0 || slot->ItemDataID() != 0) entry.key = host.SortKey(*slot);
                entries.push_back(std::move(entry));
            }
        }
        // Turning the three-way result into "less than zero" gives the strict order
        // std::stable_sort requires; entries that compare equal stay in bag order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& x, const auto& y) { return InventoryUIManager::CompareEntries(x, y) < 0; });
        a.RemoveSlots({});
        b.RemoveSlots({});
        // Runs on across both bags: entries 0 to 599 go back to a and 600 to 999 to b. The counts
        // add up to the number of entries, so the index stays in range.
        std::size_t next = 0;
        for (std::size_t bag = 0; bag < 2; ++bag) {
            std::vector<InventorySlot*> refill;
            for (std::size_t n = 0; n < counts[bag]; ++n)
                refill.push_back(entries[next++].slot);
            (bag == 0 ? a : b).AppendSlots(refill);
        }
        benchmark::DoNotOptimize(a.slots.data());
    }
}
BENCHMARK(BM_SortInventoryStableSort);

} // namespace
