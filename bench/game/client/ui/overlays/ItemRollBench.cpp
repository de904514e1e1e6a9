// The item roll strip's frame step with 21 rows: a frame that crosses the period (every row takes
// a random state) beside a frame below the period (only the time is added up).
#include <benchmark/benchmark.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/overlays/roll/ItemRollManager.h"
#include "game/client/ui/overlays/roll/ItemRollScripts.h"
#include "support/gameui/GameUITestKit.h"

namespace item_roll_bench {

using W = gmItemRollWindow;

// Drives an ItemRollManager through one roll and times Advance on the window it opens. Scripts
// stands in for the script calls and builds the row elements, WindowDesc describes the window, and
// World connects them and starts the roll in its constructor. The two benchmarks differ only in
// the step they pass to Advance, measured against the period of 0.1 set in WindowDesc.
struct Scripts final : ItemRollScripts {
    // Registers itself as the shared script provider for as long as it lives; the destructor
    // clears the registration.
    explicit Scripts(uitest::UIWorld& world) : m_world(world) { ItemRollScripts::Set(this); }
    ~Scripts() override { ItemRollScripts::Set(nullptr); }
    std::int32_t Count(DID) override { return 0; }
    void Acknowledge(DID, std::uint32_t) override {}
    void ReleasePending(InstanceID) override {}
    PropertyID WatchedProperty(std::int32_t) override { return 0; }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> RarityStates() override
    {
        // Pairs the values 1 to 4 with state ids. CreateRowElement must declare the same four
        // states for a row to be able to take them.
        return {{1, 0x501}, {2, 0x502}, {3, 0x503}, {4, 0x504}};
    }
    UIElement* CreateRowElement(std::uint32_t, UIElementID rowId) override
    {
        ElementDesc row = uitest::MakeDesc(rowId, 14, 0, 0, 100, 20);
        for (StateID id : {0x501u, 0x502u, 0x503u, 0x504u}) {
            StateDesc state;
            state.stateId = id;
            row.AddState(state);
        }
        row.AddChild(uitest::MakeDesc(W::kRowSlot, ItemSlotElement::kClassId, 0, 0, 20, 20));
        return m_world.Build(row);
    }
    // The clock stands still, so the benchmarks pass time only through Advance.
    double Now() override { return 0; }

private:
    uitest::UIWorld& m_world;
};

// The roll window's layout: its row list, and a spin that never ends while the benchmark runs
// (the period stays, the duration is far).
ElementDesc WindowDesc()
{
    ElementDesc window = uitest::MakeDesc(W::kWindow, 14, 0, 0, 200, 400);
    window.properties.SetFloat(W::kPeriod, 0.1f);
    window.properties.SetFloat(W::kPeriodFactor, 1.0f);
    window.properties.SetFloat(W::kDuration, 1e30f);
    window.AddChild(uitest::MakeDesc(W::kRowList, UIElement_ListBox::kClassNumber, 0, 0, 100, 400));
    return window;
}

struct World {
    World()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        // The property table is shared by the whole process and World is built more than once, so
        // a definition is added only if it is absent.
        for (PropertyID id : {W::kPeriod, W::kPeriodFactor, W::kDuration})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
        std::vector<ItemRollEntry> entries;
        // The last field cycles through 1, 2, 3, 4, matching the keys in RarityStates: i = 3 gives
        // 4 and i = 4 gives 1 again.
        for (std::uint32_t i = 0; i < 20; ++i) entries.push_back({0x27000100 + i, 1, 1 + i % 4});
        // The item passed by itself and the 20 entries make up the 21 rows that the first
        // benchmark checks for.
        manager.OnRoll(1, 0x0200000000000777ull, 1, {0x27000999, 1, 2}, kInvalidEntityInstanceID, entries);
        window = manager.FindWindow(0x0200000000000777ull);
    }
    // Declaration order matters: scripts and root are built from ui, and manager takes the address
    // of root.
    gameuitest::GameUIElementWorld ui;
    Scripts scripts{ui.World()};
    gameuitest::OneLayoutHost root{ui.World(), W::kLayoutKey, W::kWindow, WindowDesc};
    ItemRollManager manager{&root, 5};
    W* window = nullptr;
};

void BM_ItemRollAdvanceCrossingThePeriod21Rows(benchmark::State& state)
{
    World world;
    if (world.window->GetRowList()->GetItemCount() != 21) state.SkipWithError("the strip is not 21 rows");
    // Each step of 0.15 is longer than the 0.1 period, so no iteration falls below it.
    for (auto _ : state) world.window->Advance(0.15);
}
BENCHMARK(BM_ItemRollAdvanceCrossingThePeriod21Rows);

void BM_ItemRollAdvanceBelowThePeriod21Rows(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        // At 1e-9 a step, it takes about a hundred million calls to add up to the 0.1 period.
        world.window->Advance(1e-9);
        benchmark::DoNotOptimize(world.window->GetElapsed());
    }
}
BENCHMARK(BM_ItemRollAdvanceBelowThePeriod21Rows);

} // namespace item_roll_bench
