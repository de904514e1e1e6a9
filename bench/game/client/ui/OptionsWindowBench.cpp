// The options window's hot paths, each beside its alternative: the search filter over the
// eleven in-game pages per keystroke against an empty search, the settings-changed broadcast
// to every row against loading every row directly, and the pending entries' pass when all of
// them became available against a pass where none did.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/options/OptionsTestServices.h"
#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"
#include "game/client/ui/options/pages/gmInterfaceOptionsPage.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "platform/crt/Format.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"

using namespace uitest;

namespace optionswindow_bench {

// Measures the options code on two setups, each built outside the timed loops. OptionsWorld builds
// a window with one panel and list per id in kPanels, creates the window handler and then adds
// labelled rows to the lists of its pages; the search, broadcast and load runs use it.
// PendingWorld creates a single page without a handler, with drop-downs waiting on it and entries
// that can be put back before each pass. In both, the element tree is complete before the handler
// or page is created.
constexpr UIElementID kPanels[] = {0x100004DE, 0x100004D6, 0x100004D3, 0x100004D1, 0x100004CF, 0x100004E0,
                                   0x10000ED2, 0x10000ECE, 0x10000ED4, 0x100004DA, 0x100004D8};
constexpr int kRowsPerPage = 23; // about 250 rows over the eleven pages

// Hands out the window that OptionsWorld has already built, for the handler's exact layout key and
// window id, and null for any other request.
class BenchHost : public UIMainFramework {
public:
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        return layoutKey == gmOptionsWindowHandler::kLayoutKey && id == gmOptionsWindowHandler::kWindowId ? window
                                                                                                           : nullptr;
    }
    // Clears the caller's pointer without deleting the element, which was built through the
    // UIWorld and is not this host's to free.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    UIElement* window = nullptr;
};

// The in-game window: eleven pages, their lists filled with labelled rows.
struct OptionsWorld {
    OptionsWorld()
    {
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        // The property table outlives an OptionsWorld, and each run of a benchmark creates a new
        // one, so the label is defined only if it is not there yet.
        if (MasterProperty* table = MasterProperty::Get(); table != nullptr)
            if (table->FindDefinition(gmOptionsPage::kRowLabel) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(gmOptionsPage::kRowLabel, PropertyType::StringInfo));
        host.window = world.Build(MakeDesc(gmOptionsWindowHandler::kWindowId, 14, 0, 0, 600, 600));
        search = world.Build(MakeDesc(gmOptionsWindowHandler::kSearchFieldId, 16, 0, 0, 100, 20), host.window);
        for (UIElementID panel : kPanels) {
            UIElement* root = world.Build(MakeDesc(panel, 14, 0, 0, 300, 300), host.window);
            world.Build(MakeDesc(gmOptionsPage::kListId, UIElement_ListBox::kClassNumber, 0, 0, 300, 300), root);
        }
        handler = std::make_unique<gmOptionsWindowHandler>(&host);
        static const char16_t* const labels[] = {u"Draw distance", u"Model detail", u"Texture filtering",
                                                 u"Shadows", u"Music volume", u"Chat colour"};
        // Counts on across the pages, so row ids do not repeat; with a list on all eleven pages
        // they go from 0x7000 to 0x70FC.
        UIElementID next = 0x7000;
        // A page without a list gets no rows, through the inner loop's condition. The label index
        // restarts on each page, so "Shadows", index 3, lands on rows 3, 9, 15 and 21.
        for (gmOptionsPage* page : handler->GetPages())
            for (int i = 0; i < kRowsPerPage && page->GetList() != nullptr; ++i) {
                UIElement* row = world.Build(MakeDesc(next++, 14, 0, 0, 100, 20));
                StringInfo label;
                label.SetLiteral(RefWString(labels[i % 6]), false);
                row->SetStringInfoProperty(gmOptionsPage::kRowLabel, label);
                page->GetList()->AppendItem(row);
            }
    }
    // Only sets the field's text; the caller starts the filtering. An empty text becomes a
    // StringInfo with no literal set. The pointer must not be null, as its first character is
    // read.
    void Search(const char16_t* text)
    {
        StringInfo info;
        if (*text != 0) info.SetLiteral(RefWString(text), false);
        search->SetText(info);
    }

    NoticeTestSources sources;
    optionstest::FakeOptionsServices services;
    UIWorld world;
    BenchHost host;
    UIElement* search = nullptr;
    // Last member, so it is destroyed first, while the host, the elements and the notice sources
    // still exist.
    std::unique_ptr<gmOptionsWindowHandler> handler;
};

void ApplySearch(benchmark::State& state, const char16_t* text)
{
    OptionsWorld w;
    // Set once, so every pass applies the same text, and from the second pass on it meets rows
    // already filtered by it.
    w.Search(text);
    for (auto _ : state)
        w.handler->ApplySearch();
    state.counters["pages"] = static_cast<double>(w.handler->GetPages().size());
}

void ApplySearchTyped(benchmark::State& state)
{
    ApplySearch(state, u"shad");
}

void ApplySearchEmpty(benchmark::State& state)
{
    ApplySearch(state, u"");
}

// Totals what the pages return from GetWidgets, which is the set LoadEveryWidget walks. Both runs
// report it, so their times can be compared for the same number of widgets.
std::size_t CountWidgets(const gmOptionsWindowHandler& handler)
{
    std::size_t count = 0;
    for (const gmOptionsPage* page : handler.GetPages())
        count += page->GetWidgets().size();
    return count;
}

void BroadcastSettingsChanged(benchmark::State& state)
{
    OptionsWorld w;
    for (auto _ : state)
        ECM_Game15::SendNotice_100001DF();
    state.counters["widgets"] = static_cast<double>(CountWidgets(*w.handler));
}

void LoadEveryWidget(benchmark::State& state)
{
    OptionsWorld w;
    for (auto _ : state)
        for (const gmOptionsPage* page : w.handler->GetPages())
            for (const auto& widget : page->GetWidgets())
                benchmark::DoNotOptimize(widget->LoadFromOption());
    state.counters["widgets"] = static_cast<double>(CountWidgets(*w.handler));
}

} // namespace optionswindow_bench

BENCHMARK(optionswindow_bench::ApplySearchTyped);
BENCHMARK(optionswindow_bench::ApplySearchEmpty);
BENCHMARK(optionswindow_bench::BroadcastSettingsChanged);
BENCHMARK(optionswindow_bench::LoadEveryWidget);

namespace optionswindow_bench {

// The interface page with 15 waiting drop-downs and 500 pending entries.
struct PendingWorld {
    PendingWorld()
    {
        RegisterTextElementClasses(world.Manager());
        RegisterControlElementClasses(world.Manager());
        window = world.Build(MakeDesc(gmOptionsPage::kWindowId, 14, 0, 0, 600, 600));
        UIElement* panel = world.Build(MakeDesc(0x100004D8, 14, 0, 0, 300, 300), window);
        world.Build(MakeDesc(gmOptionsPage::kListId, UIElement_ListBox::kClassNumber, 0, 0, 300, 300), panel);
        // The id has to be that of the panel built above, since the page is given the whole window
        // and not the panel.
        page = std::make_unique<gmInterfaceOptionsPage>(&owner, window, 0x100004D8, true);
        for (int i = 0; i < 15; ++i) {
            // The vector owns the drop-downs; the page is handed plain pointers to them.
            lists.push_back(std::make_unique<gmOptionDropDown>(page.get()));
            page->AddWaitingDropDown(lists.back().get());
        }
        for (std::uint32_t id = 1; id <= 500; ++id) {
            StringInfo text;
            text.SetLiteral(RefWString(platform::MsFormatToWString(u"Entry %03u", id).c_str()), false);
            entries.push_back({text, id});
        }
    }
    // Puts the page back to 500 pending entries and empty drop-downs. Without the clearing,
    // whatever a pass leaves would pile up, by 500 entries a time if it takes none, and the passes
    // would no longer be alike.
    void Refill()
    {
        page->GetPendingEntries().Clear();
        for (const PendingEntry& entry : entries)
            page->GetPendingEntries().Append(entry);
        for (auto& list : lists)
            list->ClearItems();
    }

    NoticeTestSources sources;
    optionstest::FakeOptionsServices services;
    UIWorld world;
    UIMainFramework owner;
    UIElement* window = nullptr;
    std::unique_ptr<gmInterfaceOptionsPage> page;
    std::vector<std::unique_ptr<gmOptionDropDown>> lists;
    std::vector<PendingEntry> entries;
};

void ProcessPending(benchmark::State& state, bool available)
{
    PendingWorld w;
    // The ids are the same 1 to 500 that the entries carry, so every entry is covered. They are
    // added once, as Refill does not touch the services.
    if (available)
        for (std::uint32_t id = 1; id <= 500; ++id)
            w.services.available.insert(id);
    for (auto _ : state) {
        // Refilling appends 500 entries and empties 15 drop-downs, which would otherwise be
        // counted as part of the pass.
        state.PauseTiming();
        w.Refill();
        state.ResumeTiming();
        w.page->ProcessPendingEntries();
    }
    // Read after the last pass with no refill in between, so it shows how many entries that pass
    // left.
    state.counters["left"] = static_cast<double>(w.page->GetPendingEntries().Count());
}

void ProcessPendingAllAvailable(benchmark::State& state)
{
    ProcessPending(state, true);
}

void ProcessPendingNoneAvailable(benchmark::State& state)
{
    ProcessPending(state, false);
}

} // namespace optionswindow_bench

BENCHMARK(optionswindow_bench::ProcessPendingAllAvailable);
BENCHMARK(optionswindow_bench::ProcessPendingNoneAvailable);
