// The hot paths of the built-in controls, each beside its plain alternative: a list box laying
// out 1,000 items in 10 columns against placing 1,000 rectangles in a loop; a tree view filtering
// and sorting 5,000 rows against std::stable_sort of 5,000 flat rows; a web surface painting a
// 1024 x 768 page against a memcpy of its rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uiweb/UIWebCore.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace uicontrol_bench {

// Times three controls on synthetic data, each followed by a plain loop of comparable size that
// serves as its yardstick. A World fills in missing property definitions and registers the control
// classes before a benchmark builds its element from a description, so the class numbers passed to
// MakeDesc can be resolved. Setup stays ahead of the timed loop, and each loop body renews its own
// work by marking the layout, swapping the sort direction or refilling the rows. The web surface
// pair needs no World and shares only the page size constants.
void AddProperties()
{
    MasterProperty* table = MasterProperty::Get();
    const std::pair<PropertyID, PropertyType> entries[] = {
        {441, PropertyType::Bool},  {514, PropertyType::Int}, {835, PropertyType::Bool},  {1763, PropertyType::Bool},
        {1603, PropertyType::Bool}, {185, PropertyType::Int}, {1841, PropertyType::Bool},
    };
    // The lookup makes this repeatable: a World is built on each call of a control benchmark, and
    // the library may call one several times while it settles the iteration count, so later calls
    // can find the ids already defined.
    for (const auto& [id, type] : entries)
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

struct World {
    World()
    {
        AddProperties();
        RegisterControlElementClasses(ui.Manager());
    }
    uitest::UIWorld ui;
};

void BM_ListBoxLayout(benchmark::State& state)
{
    World world;
    auto* list = static_cast<UIElement_ListBox*>(
        world.ui.Build(uitest::MakeDesc(0x100, UIElement_ListBox::kClassNumber, 0, 0, 800, 600))->IsA(7));
    list->SetBoolProperty(listprop::kRowFlow, true);
    list->SetIntProperty(listprop::kColumns, 10);
    // Sizes vary from 30 to 36 wide and 20 to 24 high; item 13, for example, is 30 + 6 by 20 + 3.
    for (int i = 0; i < 1000; ++i)
        list->AppendItem(world.ui.Build(uitest::MakeDesc(0x1000 + i, 14, 0, 0, 30 + i % 7, 20 + i % 5)));
    for (auto _ : state) {
        // Nothing else changes between passes, so this mark is what asks Layout for the work
        // again.
        list->MarkLayoutNeeded();
        list->Layout();
        benchmark::DoNotOptimize(list->GetContentWidth());
    }
}
BENCHMARK(BM_ListBoxLayout);

void BM_PlaceRectanglesLoop(benchmark::State& state)
{
    std::vector<IntRect> rects(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // The pitch of 36 by 24 equals the largest item, so cells don't overlap. Item 57
            // starts at x = 7 * 36 = 252 and y = 5 * 24 = 120, and ends at 283, 142.
            const int x = (i % 10) * 36, y = (i / 10) * 24;
            rects[static_cast<std::size_t>(i)] = IntRect{x, y, x + 30 + i % 7, y + 20 + i % 5};
        }
        benchmark::DoNotOptimize(rects.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlaceRectanglesLoop);

void BM_TreeViewFilterAndSort(benchmark::State& state)
{
    World world;
    auto* tree = static_cast<UIElement_TreeView*>(
        world.ui.Build(uitest::MakeDesc(0x100, UIElement_TreeView::kClassNumber, 0, 0, 800, 600))->IsA(10));
    tree->SetBoolProperty(treeprop::kStartExpanded, true);
    tree->SetIntProperty(treeprop::kIndent, 8);
    UIElementID next = 0x1000;
    // 50 parents with 99 children give 5,000 rows. Ids run on without gaps, so parent p has id
    // 0x1000 + 100 * p and its children have the next 99.
    for (int p = 0; p < 50; ++p) {
        UIElement* parent = world.ui.Build(uitest::MakeDesc(next++, 14, 0, 0, 100, 10));
        tree->AppendItem(parent);
        for (int c = 0; c < 99; ++c)
            tree->InsertItemBefore(world.ui.Build(uitest::MakeDesc(next++, 14, 0, 0, 100, 10)), parent);
    }
    bool flip = false;
    for (auto _ : state) {
        // Reversing the direction on each pass keeps the sort from being handed the order it has
        // just produced.
        flip = !flip;
        tree->SetFilter([](const UIElement* row) { return (row->GetElementID() % 3) != 0; });
        tree->SetSortFunction(
            [flip](const UIElement* a, const UIElement* b) {
                const bool before =
                    flip ? a->GetElementID() < b->GetElementID() : a->GetElementID() > b->GetElementID();
                // Ids are unique in this tree, so two different rows can't tie and no zero answer
                // is needed.
                return before ? -1 : 1;
            },
            0);
        tree->Layout();
        benchmark::DoNotOptimize(tree->GetShownCount());
    }
}
BENCHMARK(BM_TreeViewFilterAndSort);

void BM_StableSortFlatRows(benchmark::State& state)
{
    std::vector<std::uint32_t> rows(5000);
    bool flip = false;
    for (auto _ : state) {
        // Refilled on each pass, within the timed loop, because the sort leaves the rows ordered.
        // The odd multiplier, cut to 32 bits, gives distinct scattered values: 1 becomes
        // 2654435761 and 2 becomes 1013904226.
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<std::uint32_t>(i * 2654435761u);
        flip = !flip;
        std::stable_sort(rows.begin(), rows.end(),
                         [flip](std::uint32_t a, std::uint32_t b) { return flip ? a < b : a > b; });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_StableSortFlatRows);

constexpr std::int32_t kPageWidth = 1024, kPageHeight = 768;

void BM_WebSurfacePaint(benchmark::State& state)
{
    UIWebSurface surface(nullptr, kPageWidth, kPageHeight);
    const std::vector<std::uint32_t> page(static_cast<std::size_t>(kPageWidth) * kPageHeight, 0xFF336699u);
    const platform::web::WebRect all{0, 0, kPageWidth, kPageHeight};
    for (auto _ : state) {
        // The stride is in bytes, 1024 * 4 = 4096 a row, and both rectangles span the page, so a
        // pass covers all 786,432 pixels.
        surface.Paint(reinterpret_cast<const std::uint8_t*>(page.data()), kPageWidth * 4, all, all);
        benchmark::DoNotOptimize(surface.GetPixels().data());
    }
}
BENCHMARK(BM_WebSurfacePaint);

void BM_MemcpyRows(benchmark::State& state)
{
    std::vector<std::uint32_t> target(static_cast<std::size_t>(kPageWidth) * kPageHeight);
    const std::vector<std::uint32_t> page(target.size(), 0xFF336699u);
    for (auto _ : state) {
        for (std::int32_t row = 0; row < kPageHeight; ++row)
            std::memcpy(&target[static_cast<std::size_t>(row) * kPageWidth],
                        &page[static_cast<std::size_t>(row) * kPageWidth], static_cast<std::size_t>(kPageWidth) * 4);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_MemcpyRows);

} // namespace uicontrol_bench
