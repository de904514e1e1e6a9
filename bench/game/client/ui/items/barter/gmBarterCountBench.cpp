// The root's barter panel hearing a count notice: for the cost item every one of 500 shown rows
// uses (each row's cost text and state are worked out again) beside one for an item it never
// read (the cache answers that nothing shows it).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/barter/gmBarterPanel.h"
#include "support/gameui/GameUITestKit.h"

namespace gm_barter_count_bench {

using P = ::gmBarterPanel;
// Times how a barter panel reacts to a count notice, once for an item that all the offers cost and
// once for an item that none of them names. World opens a panel on 500 scripted offers with a page
// size of 500, so the whole list is on one page. Scripts answers the panel's questions and builds
// its rows, and it must be installed before the panel opens. The timed loops contain nothing but
// OnCountChanged.
constexpr DID kWood = 0x70000002;

// The panel's layout: its offer list, 500 offers a page.
ElementDesc PanelDesc()
{
    ElementDesc root = uitest::MakeDesc(P::kPanel, 14, 0, 0, 600, 400);
    root.AddChild(uitest::MakeDesc(P::kOfferList, UIElement_ListBox::kClassNumber, 0, 0, 300, 300));
    return root;
}

// Installs itself as the global script object for its lifetime, so only one may exist at a time.
// It needs the UI world because it also builds the rows.
struct Scripts final : gmBarterScripts {
    explicit Scripts(uitest::UIWorld& world) : m_world(world) { gmBarterScripts::Set(this); }
    ~Scripts() override { gmBarterScripts::Set(nullptr); }
    bool ListOffers(InstanceID, std::vector<DID>& out, std::vector<DID>&) override
    {
        // Ids start at 1, which leaves 0 free; the third parameter, a second list, is left
        // untouched.
        for (DID id = 1; id <= 500; ++id) out.push_back(id);
        return true;
    }
    bool ReadOffer(InstanceID, DID offer, gmBarterOffer& out) override
    {
        out.offer = offer;
        // Only the first of the three costs is used, and it is kWood for each offer, so a kWood
        // notice concerns all the rows.
        out.costItem = {kWood, 0, 0};
        // The needed counts run from 0 to 6: offer 5 needs 5, offer 7 needs 0.
        out.costCount = {offer % 7, 0, 0};
        return true;
    }
    std::uint32_t Count(DID) override { return 3; }
    bool CategoryName(DID, StringInfo&) override { return false; }
    PropertyID WatchedProperty(std::int32_t) override { return 0; }
    UIElement* CreateRow() override
    {
        ElementDesc row = uitest::MakeDesc(P::kRow, 14, 0, 0, 200, 30);
        // One text child per cost, under the ids the panel declares, even though two costs stay
        // empty.
        for (UIElementID text : P::kCostTexts) row.AddChild(uitest::MakeDesc(text, 16, 0, 0, 40, 20));
        return m_world.Build(row);
    }

private:
    uitest::UIWorld& m_world;
};

struct World {
    World()
    {
        using D = std::pair<PropertyID, PropertyType>;
        // Each property is paired with its type, and the loop adds only those that are not defined
        // yet, because World is built again for each run.
        for (const D& def : {D{P::kPageSize, PropertyType::Int}, D{P::kCostItem[0], PropertyType::UInt32},
                             D{P::kCostItem[1], PropertyType::UInt32}, D{P::kCostItem[2], PropertyType::UInt32},
                             D{P::kCostNeeded[0], PropertyType::Int}, D{P::kCostNeeded[1], PropertyType::Int},
                             D{P::kCostNeeded[2], PropertyType::Int}, D{P::kCostMet[0], PropertyType::Bool},
                             D{P::kCostMet[1], PropertyType::Bool}, D{P::kCostMet[2], PropertyType::Bool},
                             D{P::kState, PropertyType::Enum}, D{P::kUnavailable, PropertyType::Bool},
                             D{P::kOfferData, PropertyType::UInt32}, D{P::kSecondId, PropertyType::UInt32}})
            if (MasterProperty::Get()->FindDefinition(def.first) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(def.first, def.second));
        RegisterGameUIFactories(&ui.World().Manager());
        panel = std::make_unique<P>(&host);
        // Opening comes after the factories are registered, since the rows are built through them.
        panel->Open(0x0300000000000051ull);
    }
    // Declaration order matters: scripts and host take ui's world as they are constructed, and the
    // panel, declared last, is destroyed before all of them.
    gameuitest::GameUIElementWorld ui;
    Scripts scripts{ui.World()};
    // Without this property on the built panel, the page would not be tied to the 500 rows the
    // benchmark expects.
    gameuitest::OneLayoutHost host{ui.World(), P::kLayoutKey, P::kPanel, PanelDesc,
                                   [](UIElement& built) { built.SetIntProperty(P::kPageSize, 500); }};
    std::unique_ptr<P> panel;
};

void BM_gmBarterCountChangedFor500Rows(benchmark::State& state)
{
    World world;
    // Guards the meaning of the result: with fewer rows the time would look better than it is.
    // After SkipWithError the loop below runs no iterations.
    if (world.panel->GetOfferList()->GetItemCount() != 500) state.SkipWithError("the page is not 500 rows");
    std::uint32_t count = 0;
    // The count cycles from 0 to 8, so it differs from the one before and crosses the needed 0 to
    // 6. A row needing 5 is short at 4 and covered at 5.
    for (auto _ : state) world.panel->OnCountChanged(kWood, count++ % 9);
}
BENCHMARK(BM_gmBarterCountChangedFor500Rows);

void BM_gmBarterCountChangedForAnUncachedItem(benchmark::State& state)
{
    World world;
    // ReadOffer never hands out this id. The count can stay constant because no row depends on it.
    for (auto _ : state) world.panel->OnCountChanged(0x70000099, 4);
}
BENCHMARK(BM_gmBarterCountChangedForAnUncachedItem);

} // namespace gm_barter_count_bench
