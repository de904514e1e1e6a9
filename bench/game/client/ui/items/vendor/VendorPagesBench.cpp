// The vendor window's two list hot paths, each beside its alternative in one run:
// - the browse page's Populate of 2,000 records followed by ApplyFilter (and the tree's layout)
//   for each keystroke of a search word, against Populate with the empty search alone;
// - the sell page's Rebuild of 500 items, against adding the same 500 through the item notices.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/items/vendor/VendorScripts.h"
#include "game/client/ui/items/vendor/gmVendorBrowsePage.h"
#include "game/client/ui/items/vendor/gmVendorSellPage.h"
#include "support/gameui/GameUITestKit.h"

namespace vendor_pages_bench {

using Bp = gmVendorBrowsePage;
using Sp = gmVendorSellPage;

// Times the vendor window's browse and sell pages over scripted data. World installs the fake
// scripts and the row factory, and its Window() builds one window holding both pages. Each run
// fills the record or item list, builds the window, constructs the page on it and only then starts
// timing. BrowseRun and SellRun take a flag that picks the variant, so both variants of a pair
// share the same setup.
constexpr DID kLayout = 0x21000001;
constexpr UIElementID kHeaderRow = 0x10009002, kTreeRow = 0x10009003, kRowText = 0x10009007;
constexpr int kBrowseRecords = 2000, kSellItems = 500;
// The name code indexes this table with % 8, so its length and those divisors must change
// together.
const char16_t* const kWords[] = {u"Lantern", u"Cloak", u"Crown", u"Ring", u"Boots", u"Amulet", u"Staff", u"Shield"};

// Global for its lifetime, like the row factory below: the constructor installs it, the destructor
// clears it. The runs fill records or items directly, before their page asks for them.
struct Scripts final : VendorScripts {
    Scripts() { VendorScripts::Set(this); }
    ~Scripts() override { VendorScripts::Set(nullptr); }
    bool HasLocalPlayer() override { return true; }
    bool IsWorn(InstanceID) override { return false; }
    std::uint32_t PlayerCurrency() override { return 100; }
    std::vector<DID> BrowseRecords() override { return records; }
    bool BrowseRecordRow(DID record, StringInfo& text, std::uint32_t& category) override
    {
        // Two base-8 digits of the record choose the two words, giving 64 names that repeat. The
        // first id is a multiple of 64, so the record at index 10 has digits 2 and 1 and is called
        // "Crown of the Cloak".
        const std::u16string name = std::u16string(kWords[record % 8]) + u" of the " + kWords[(record / 8) % 8];
        text.SetLiteral(RefWString::FromChars(name.data(), static_cast<std::uint32_t>(name.size())), false);
        // Spreads the records over twelve categories, 0 to 11.
        category = record % 12;
        return true;
    }
    StringInfo CategoryName(std::uint32_t) override { return StringInfo(); }
    bool SellableItems(std::vector<InstanceID>& out) override
    {
        out = items;
        return true;
    }
    bool SellPrice(InstanceID item, VendorPrice& out) override
    {
        // Prices run from 1 to 256 and are never 0: the items at index 0 and 256 both cost 1, the
        // one at 255 costs 256.
        out = {static_cast<std::uint32_t>(item & 0xFF) + 1, 0};
        return true;
    }
    std::vector<DID> records;
    std::vector<InstanceID> items;
};

// Builds rows from small descriptions in place of stored layouts. Both methods ignore the layout
// argument and use only the element id.
class Rows final : public vendorrows::VendorRowFactory {
public:
    explicit Rows(uitest::UIWorld& world) : m_world(world) { vendorrows::SetRowFactory(this); }
    ~Rows() override { vendorrows::SetRowFactory(nullptr); }
    UIElement* FromLayout(DID, UIElementID id) override
    {
        ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, 200, 16);
        row.AddChild(uitest::MakeDesc(kRowText, 16, 0, 0, 200, 16));
        UIElement* built = m_world.Build(row);
        // Names the child that holds the row's text; it must match the id of the child added
        // above.
        built->SetEnumProperty(Bp::kTextChild, kRowText);
        return built;
    }
    UIElement* FromMappedLayout(std::uint32_t, UIElementID id) override
    {
        ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, 200, 16);
        // This child has a game class number, so the game UI factories have to be registered
        // before a row is built.
        row.AddChild(uitest::MakeDesc(Sp::kRowSlot, 0x10000081, 0, 0, 16, 16));
        return m_world.Build(row);
    }

private:
    uitest::UIWorld& m_world;
};

struct World {
    World()
    {
        gameuitest::AddGameUIProperties();
        MasterProperty* table = MasterProperty::Get();
        // Adds only what AddGameUIProperties, or an earlier World in the same process, has not
        // defined already.
        for (const auto& [id, type] : {std::pair{Bp::kHeaderId, PropertyType::Enum}, std::pair{Bp::kHeaderLayout, PropertyType::UInt32},
                                       std::pair{Bp::kRowId, PropertyType::Enum}, std::pair{Bp::kRowLayout, PropertyType::UInt32},
                                       std::pair{Bp::kTextChild, PropertyType::Enum}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
    }
    // Call it once the World is complete, since Build relies on the registered factories. The
    // caller gets the root element and finds the pages' parts in it by id.
    UIElement* Window()
    {
        ElementDesc window = uitest::MakeDesc(0x10001C72, 14, 0, 0, 600, 400);
        ElementDesc browse = uitest::MakeDesc(Bp::kPage, 14, 0, 0, 600, 400);
        browse.AddChild(uitest::MakeDesc(Bp::kSearchBox, 16, 0, 0, 100, 16));
        browse.AddChild(uitest::MakeDesc(Bp::kTree, 10, 0, 20, 300, 300));
        window.AddChild(browse);
        ElementDesc sell = uitest::MakeDesc(Sp::kPage, 14, 0, 0, 600, 400);
        ElementDesc container = uitest::MakeDesc(Sp::kContainer, 14, 0, 0, 300, 300);
        container.AddChild(uitest::MakeDesc(Sp::kList, 10, 0, 0, 300, 300));
        sell.AddChild(container);
        window.AddChild(sell);
        UIElement* built = ui.World().Build(window);
        // The tree carries the ids and layouts for its header and record rows. They are set here
        // so that they are in place before a page is constructed on the window.
        UIElement* tree = built->FindDescendant(Bp::kTree);
        tree->SetEnumProperty(Bp::kHeaderId, kHeaderRow);
        tree->SetDataIDProperty(Bp::kHeaderLayout, DataID(kLayout));
        tree->SetEnumProperty(Bp::kRowId, kTreeRow);
        tree->SetDataIDProperty(Bp::kRowLayout, DataID(kLayout));
        return built;
    }
    // Order matters: rows needs ui's world, and on destruction the row factory and the scripts are
    // uninstalled before ui goes.
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld ui;
    Scripts scripts;
    Rows rows{ui.World()};
    UIMainFramework host;
};

class Host final : public UIMainFramework {};

void BrowseRun(benchmark::State& state, bool typeSearch)
{
    World world;
    // Filled before the page exists, so that the first Populate already sees all 2,000 records.
    for (int i = 0; i < kBrowseRecords; ++i) world.scripts.records.push_back(0x7A000000u + static_cast<DID>(i));
    UIElement* window = world.Window();
    // Declared before the page, so it is destroyed after it; the same order is used in SellRun.
    Host host;
    Bp page(&host, window);
    auto* box = dynamic_cast<UIElement_Text*>(window->FindDescendant(Bp::kSearchBox));
    // Ignoring case, 63 of the 2,000 names contain both words: 32 are "Crown of the Lantern" and
    // 31 "Lantern of the Crown".
    const std::u16string typed = u"lantern crown";
    for (auto _ : state) {
        page.Populate();
        // Layout is called explicitly so that its cost falls inside the timed part.
        page.GetTree()->Layout();
        // Grows the text one character at a time, "l", "la" and so on up to all 13, so one
        // iteration makes 13 filter and layout passes after Populate. The box keeps the full text
        // when the next iteration begins.
        if (typeSearch)
            for (std::size_t n = 1; n <= typed.size(); ++n) {
                box->SetLiteralText(RefWString::FromChars(typed.data(), static_cast<std::uint32_t>(n)));
                page.ApplyFilter();
                page.GetTree()->Layout();
            }
        benchmark::DoNotOptimize(page.CountShownRows());
    }
    // Reports the size of the page's row list, not the number shown after filtering, so the two
    // variants can be checked for equal work.
    state.counters["rows"] = static_cast<double>(page.GetTreeRows().size());
}

void BM_BrowsePopulateThenFilterEachKeystroke(benchmark::State& state)
{
    BrowseRun(state, true);
}
BENCHMARK(BM_BrowsePopulateThenFilterEachKeystroke)->Unit(benchmark::kMillisecond);

void BM_BrowsePopulateEmptySearch(benchmark::State& state)
{
    BrowseRun(state, false);
}
BENCHMARK(BM_BrowsePopulateEmptySearch)->Unit(benchmark::kMillisecond);

// Both variants end with the same 500 items on the page; only the path differs.
void SellRun(benchmark::State& state, bool oneByOne)
{
    World world;
    for (int i = 0; i < kSellItems; ++i) world.scripts.items.push_back(0x0500000000000000ull + static_cast<InstanceID>(i));
    UIElement* window = world.Window();
    Host host;
    Sp page(&host, window);
    for (auto _ : state) {
        if (oneByOne) {
            // Clears the rows of the previous iteration, so the items are added to an empty page
            // each time. The cost of the reset counts towards this variant.
            page.Reset();
            for (const InstanceID item : world.scripts.items) page.AddItem(item);
        } else {
            page.Rebuild();
        }
        benchmark::DoNotOptimize(page.GetRows().size());
    }
    // Read after the loop, so it describes the state the last iteration left.
    state.counters["rows"] = static_cast<double>(page.GetRows().size());
}

void BM_SellRebuild500(benchmark::State& state)
{
    SellRun(state, false);
}
BENCHMARK(BM_SellRebuild500)->Unit(benchmark::kMillisecond);

void BM_SellAdd500OneByOne(benchmark::State& state)
{
    SellRun(state, true);
}
BENCHMARK(BM_SellAdd500OneByOne)->Unit(benchmark::kMillisecond);

} // namespace vendor_pages_bench
