// Filling a 50-row page of auction results (market 2: the prices as texts) beside only creating
// the 50 bare rows: what a results page costs beyond making its elements.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/auction/AuctionHousePanel.h"
#include "game/client/ui/items/auction/AuctionRows.h"
#include "support/gameui/GameUITestKit.h"

namespace auction_fill_bench {

constexpr int kRows = 50;

// Describes a complete result row: nine direct children, two money groups and a list box. With
// these present, filling has elements to write into and is not cut short by missing ones.
ElementDesc FullRow()
{
    ElementDesc row = uitest::MakeDesc(auction::kRowElement, 14, 0, 0, 200, 18);
    for (UIElementID child : {0x100002ebu, 0x100002f5u, 0x100002efu, 0x100002edu, 0x100002eeu, 0x100002ecu, 0x10000f9eu,
                              0x10001b8du, 0x10001d0bu})
        row.AddChild(uitest::MakeDesc(child, child == 0x100002ebu || child == 0x10001d0bu ? 14 : 16, 0, 0, 40, 18));
    // Both groups hold a child with the same id, so the two are told apart by the group they sit
    // in.
    for (UIElementID group : {0x1000348bu, 0x1000348au}) {
        ElementDesc money = uitest::MakeDesc(group, 14, 0, 0, 40, 18);
        money.AddChild(uitest::MakeDesc(0x10003490, 16, 0, 0, 40, 18));
        row.AddChild(money);
    }
    row.AddChild(uitest::MakeDesc(0x10001b8f, UIElement_ListBox::kClassNumber, 0, 0, 60, 10));
    return row;
}

// Gives the panel its elements from descriptions in code. The layout number is ignored and the
// element id alone decides: the root of mode 2, a full row, or null for anything else.
class Host final : public UIMainFramework {
public:
    explicit Host(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        if (id == AuctionHousePanel::kRootMode2) return m_world.Build(uitest::MakeDesc(id, 14, 0, 0, 600, 400));
        return id == auction::kRowElement ? m_world.Build(FullRow()) : nullptr;
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// Installs itself as the script interface while it lives. World declares it before the panel, so
// it is in place when the panel is made and is removed after the panel has gone.
struct Scripts final : AuctionScripts {
    Scripts() { AuctionScripts::Set(this); }
    ~Scripts() override { AuctionScripts::Set(nullptr); }
    bool FeatureOn(std::int32_t) override { return true; }
    bool Restricted() override { return false; }
    bool PlayerFlag(std::uint32_t) override { return false; }
    std::vector<PropertyID> ListingEnumProperties() override { return {}; }
    // The empty braces still give an array of seven, each id zero.
    std::array<PropertyID, 7> PipProperties() override { return {}; }
    // Differs from the owners 1 to 50 used below, so none of the listings belongs to the player.
    InstanceID PlayerId() override { return 0x0200000000000041ull; }
    std::uint32_t BusyUntil() override { return 0; }
    std::uint32_t ListingSlots(std::uint32_t) override { return 0; }
    std::uint32_t ListingSlotsMax() override { return 0; }
};

struct World {
    // Definitions and factories come before the panel, which is built and opened for market 2 to
    // match the mode in each listing. The records are prepared here so that the timed loops do not
    // pay for making them.
    World()
    {
        for (PropertyID id : {auction::kStartBid, auction::kCurrentBid, auction::kBuyout, auction::kQuantity,
                              auction::kRowBuyout, auction::kRowCurrentBid, auction::kRowStartBid, auction::kRowQuantity})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
        RegisterGameUIFactories(&ui.World().Manager());
        panel = std::make_unique<AuctionHousePanel>(&host, 2);
        panel->Open(0x0300000000000031ull, 2);
        for (int i = 0; i < kRows; ++i) {
            AuctionListing listing;
            listing.owner = static_cast<InstanceID>(i + 1);
            listing.properties.SetEnum(auction::kMode, 2);
            listing.properties.SetInt(auction::kStartBid, 100 + i);
            // Every third listing, 17 of the 50, has a buyout of 0 and the others 501 to 549, so
            // the page mixes rows with and without one. Quantities likewise run from 1 to 4.
            listing.properties.SetInt(auction::kBuyout, i % 3 == 0 ? 0 : 500 + i);
            listing.properties.SetInt(auction::kQuantity, 1 + i % 4);
            records.push_back(listing);
        }
    }
    gameuitest::GameUIElementWorld ui;
    Scripts scripts;
    Host host{ui.World()};
    std::unique_ptr<AuctionHousePanel> panel;
    std::vector<AuctionListing> records;
};

// One pass creates, fills and destroys 50 rows. Its difference from the bare benchmark below is
// the cost of filling.
void FillRow50RowPage(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        for (const AuctionListing& record : world.records) {
            // The unique_ptr destroys the row at the end of each step, so rows do not accumulate
            // and their destruction is timed, here and in the bare case.
            std::unique_ptr<UIElement> row(world.host.CreateElementFromMappedLayout(0x10000066, auction::kRowElement));
            benchmark::DoNotOptimize(world.panel->FillRow(*row, record, false));
        }
    }
}

// Uses the same World and the same create call as the filling benchmark, so FillRow is the step
// that sets them apart. Keep the two loops alike, or the difference stops meaning the fill.
void CreateBare50Rows(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        for (int i = 0; i < kRows; ++i) {
            std::unique_ptr<UIElement> row(world.host.CreateElementFromMappedLayout(0x10000066, auction::kRowElement));
            benchmark::DoNotOptimize(row.get());
        }
    }
}

BENCHMARK(FillRow50RowPage);
BENCHMARK(CreateBare50Rows);

} // namespace auction_fill_bench
