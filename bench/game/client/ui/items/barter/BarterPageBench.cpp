// Building the barter window's page 50 of 1,000 offers (20 a page) beside building page 1: the
// offers before the page are only counted, so the two should cost about the same.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/barter/BarterPanel.h"
#include "support/gameui/GameUITestKit.h"

namespace barter_page_bench {

using B = ::BarterPanel;

// The window's layout: its offer list, category menu and label, 20 offers a page.
ElementDesc WindowDesc()
{
    // Only the elements named here exist in the built window. The ids come from BarterPanel's own
    // constants, so the layout follows if those change.
    ElementDesc root = uitest::MakeDesc(B::kRoot, 14, 0, 0, 600, 400);
    root.AddChild(uitest::MakeDesc(B::kOfferList, UIElement_ListBox::kClassNumber, 0, 0, 300, 300));
    root.AddChild(uitest::MakeDesc(B::kCategoryMenu, UIElement_Menu::kClassNumber, 0, 0, 100, 20));
    root.AddChild(uitest::MakeDesc(B::kCategoryLabel, 14, 0, 0, 100, 20));
    return root;
}

// Replaces only the creation of an entry, so the page building being timed is BarterPanel's own
// code while the entries come from a small description made here.
class Panel final : public BarterPanel {
public:
    Panel(UIMessageHandlerBase* host, uitest::UIWorld& world) : BarterPanel(host, true), m_world(world) {}

protected:
    UIElement* CreateEntry() override
    {
        ElementDesc entry = uitest::MakeDesc(B::kEntry, 14, 0, 0, 200, 30);
        // One child per cost slot, under the ids the base class declares.
        for (UIElementID slot : B::kCostSlots) entry.AddChild(uitest::MakeDesc(slot, 14, 0, 0, 20, 20));
        return m_world.Build(entry);
    }

private:
    uitest::UIWorld& m_world;
};

// Stands in for the game's data. The constructor installs the object globally and the destructor
// clears it, so one instance at a time may live and it has to outlast the panel that asks it.
struct Scripts final : BarterScripts {
    Scripts() { BarterScripts::Set(this); }
    ~Scripts() override { BarterScripts::Set(nullptr); }
    bool Categories(InstanceID, std::vector<DID>& out) override
    {
        out = {0x1001};
        return true;
    }
    bool Offers(InstanceID, DID, std::vector<BarterOffer>& out) override
    {
        out.resize(1000);
        // Offer i = 9 gets idA 10, idB 0x60000009 and the pair value 2. idA is i + 1, so no offer
        // has the id 0. Only pairs[1] is filled; the other pairs keep their defaults.
        for (std::uint32_t i = 0; i < out.size(); ++i) {
            out[i].idA = i + 1;
            out[i].idB = 0x60000000 + i;
            out[i].pairs[1] = {0x70000002, i % 7};
        }
        return true;
    }
    std::uint32_t CategoryState(DID) override { return 0; }
    // The same answer for any item, while the pair values above cycle from 0 to 6, so a page mixes
    // values below, at and above 3.
    std::uint32_t ItemCount(DID) override { return 3; }
    bool CategoryLabel(DID, StringInfo&) override { return false; }
    bool ShowsCategoryMenu(InstanceID) override { return false; }
    bool IsLive(InstanceID) override { return true; }
    DID SpecialItem() override { return InvalidDID; }
};

struct World {
    World()
    {
        // World is built anew on each call of a benchmark function, so definitions left by an
        // earlier one are kept, not added again.
        for (PropertyID id : {B::kPerPage, B::kCostNeeded[0], B::kCostNeeded[1], B::kCostNeeded[2]})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
        for (PropertyID id : {B::kCostItem[0], B::kCostItem[1], B::kCostItem[2], B::kCategory, B::kGivenItem, B::kFaction})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::UInt32));
        RegisterGameUIFactories(&ui.World().Manager());
        // Created last, once the definitions, factories, scripts and host are in place.
        panel = std::make_unique<Panel>(&host, ui.World());
    }
    // Members are destroyed in reverse order: the panel goes first, then the host, then the
    // scripts, and the UI world they use goes last. Keep this order when adding members.
    gameuitest::GameUIElementWorld ui;
    Scripts scripts;
    // The callback sets the page size on the built window; WindowDesc itself carries no such
    // property.
    gameuitest::OneLayoutHost host{ui.World(), B::kLayoutKey, B::kRoot, WindowDesc,
                                   [](UIElement& built) { built.SetIntProperty(B::kPerPage, 20); }};
    std::unique_ptr<Panel> panel;
};

// Opening and choosing the page happen before the loop, so only the repeated BuildPage call is
// timed.
void BuildPage(benchmark::State& state, std::uint32_t page)
{
    World world;
    world.panel->Open(0x0300000000000051ull);
    // Counting pages from 1 at 20 a page, page 50 covers indexes 980 to 999, whose idA values are
    // 981 to 1000.
    world.panel->OnPageChanged(static_cast<std::int32_t>(page));
    for (auto _ : state) {
        world.panel->BuildPage(InvalidDID);
        benchmark::DoNotOptimize(world.panel->GetOfferList()->GetItemCount());
    }
    // These counters are reported beside the times, to show how many entries the page held and
    // which offer came first.
    state.counters["shown"] = world.panel->GetOfferList()->GetItemCount();
    state.counters["first"] = world.panel->OfferAt(0).idA;
}

void BuildPage50Of1000Offers(benchmark::State& state)
{
    BuildPage(state, 50);
}

void BuildPage1Of1000Offers(benchmark::State& state)
{
    BuildPage(state, 1);
}

BENCHMARK(BuildPage50Of1000Offers);
BENCHMARK(BuildPage1Of1000Offers);

} // namespace barter_page_bench
