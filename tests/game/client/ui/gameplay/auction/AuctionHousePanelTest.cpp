// The auction house panel: opening per market, closing, the toggle, the hide notice, the range
// notice, the deferred release of the lists and the list notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "core/container/List.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/gameplay/auction/AuctionHousePanel.h"
#include "game/client/ui/gameplay/auction/AuctionRows.h"
#include "game/client/ui/shared/element/ElementHelpers.h"
#include "shell/client/TriggerScheduler.h"
#include "support/gameui/GameUITestKit.h"

namespace auction_panel_test {

using P = ::AuctionHousePanel;

// Takes the place of the game's UI host and builds just enough of the layout for the panel to
// work: a root with three lists and three buttons, and the rows that go into the lists. Other
// layout keys and element ids get null.
class PanelHost final : public UIMainFramework {
public:
    explicit PanelHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != P::kLayoutKey) return nullptr;
        if (id == auction::kRowElement || id == auction::kBidRowElement)
            return m_world.Build(uitest::MakeDesc(id, 14, 0, 0, 200, 18));
        if (id != P::kRootMode1 && id != P::kRootMode2) return nullptr;
        // Counts windows and not rows, so a test can tell whether reopening built a second window.
        ++roots;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 600, 400);
        for (UIElementID list : {P::kResults, P::kBids, P::kListings})
            root.AddChild(uitest::MakeDesc(list, UIElement_ListBox::kClassNumber, 0, 0, 300, 300));
        for (UIElementID button : {P::kCloseButton, P::kNextPage, P::kPreviousPage})
            root.AddChild(uitest::MakeDesc(button, 9, 0, 0, 20, 20));
        return m_world.Build(root);
    }
    // Clears the caller's pointer without deleting the element.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    int roots = 0;

private:
    uitest::UIWorld& m_world;
};

// Replaces the global script interface for the length of a test and logs what the panels ask of
// it. It is installed on construction and removed on destruction, so it has to outlive the panels.
struct FakeScripts final : AuctionScripts {
    FakeScripts() { AuctionScripts::Set(this); }
    ~FakeScripts() override { AuctionScripts::Set(nullptr); }
    // Answers yes for feature 145 alone, and for that one only while the switch is on. The tests
    // use it to block the opening of market 2.
    bool FeatureOn(std::int32_t feature) override { return feature == 145 && featureOn; }
    bool Restricted() override { return false; }
    bool PlayerFlag(std::uint32_t) override { return flag; }
    void Call(std::uint32_t script, InstanceID auctioneer, std::uint32_t mode) override
    {
        calls.push_back({script, auctioneer, mode});
    }
    void Release(std::uint32_t mode) override { released.push_back(mode); }
    std::uint32_t MinimumNameLength(std::uint32_t) override { return 3; }
    void Search(std::uint32_t mode, InstanceID auctioneer, std::uint32_t, PropertyID sort,
                const Buffer<PropertyValue>& filters) override
    {
        // Records the number of filters and not their contents, so a test sees how many parts of
        // the form were sent.
        searches.push_back({mode, auctioneer, sort, filters.Count()});
    }
    struct Searched {
        std::uint32_t mode;
        InstanceID auctioneer;
        PropertyID sort;
        std::uint32_t filters;
        // The defaulted comparison lets a whole recorded call be checked in one EXPECT_EQ.
        bool operator==(const Searched&) const = default;
    };
    std::vector<Searched> searches;
    struct Sent {
        std::uint32_t script;
        InstanceID auctioneer;
        std::uint32_t mode;
        bool operator==(const Sent&) const = default;
    };
    // The player flag is off by default, so opening a panel makes no script calls unless a test
    // turns it on.
    bool featureOn = true, flag = false;
    std::vector<Sent> calls;
    std::vector<std::uint32_t> released;
};

// The id goes into the owner field, by which rows are later found and removed. The mode names the
// market, and a panel does not show records of another one.
AuctionListing Listing(InstanceID id, std::uint32_t mode = 1)
{
    AuctionListing listing;
    listing.owner = id;
    listing.properties.SetEnum(auction::kMode, mode);
    listing.properties.SetInt(auction::kQuantity, 1);
    return listing;
}

class AuctionPanel : public ::testing::Test {
protected:
    AuctionPanel()
    {
        gameuitest::AddGameUIProperties();
        // Definitions are added only where missing, because the shared set above may already
        // contain some of these ids.
        for (PropertyID id : {auction::kRowListing, auction::kRowHighestBidder, auction::kRowSeller,
                              auction::kRowRestriction, auction::kRowSecondId})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::InstanceID));
        if (MasterProperty::Get()->FindDefinition(auction::kMode) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(auction::kMode, PropertyType::Enum));
        RegisterGameUIFactories(&ui.World().Manager());
        // The scheduler must exist before the panels, which use it for the delayed release of
        // their lists.
        EXPECT_TRUE(TriggerScheduler::Create());
        market1 = std::make_unique<P>(&host, 1);
        market2 = std::make_unique<P>(&host, 2);
    }
    ~AuctionPanel() override
    {
        // The panels go before the scheduler is destroyed. Left to the member destructors they
        // would go after it, since those run once this body has ended.
        market1.reset();
        market2.reset();
        TriggerScheduler::Destroy();
    }
    // Runs what is due at the real current time plus the given seconds, without moving the clock.
    // Successive calls do not add up: 10 followed by 31 means 31 seconds from now, not 41.
    static void RunAfter(double seconds) { TriggerScheduler::Get()->RunDue(GetCurrentTimeSeconds() + seconds); }
    static constexpr InstanceID kAuctioneer = 0x0300000000000031ull, kOther = 0x0300000000000032ull;
    class Source final : public GlobalNoticeSource {};
    // Members are built in this order, so notice source, UI world and scripts are in place before
    // the host and the panels that use them, and are destroyed after them.
    Source source;
    gameuitest::GameUIElementWorld ui;
    FakeScripts scripts;
    PanelHost host{ui.World()};
    std::unique_ptr<P> market1, market2;
};

TEST_F(AuctionPanel, theOpeningNoticeOpensOnlyItsMarketAndBuildsTheWindowOnce)
{
    // Creating the panel builds no window; that waits for the first opening.
    EXPECT_FALSE(market1->IsBuilt());
    ECM_Game23::SendNotice_100000C6(kAuctioneer, 1);
    EXPECT_TRUE(market1->IsShown());
    EXPECT_FALSE(market2->IsShown());
    EXPECT_FALSE(market2->IsBuilt());
    ASSERT_NE(market1->GetRoot(), nullptr);
    EXPECT_TRUE(market1->GetRoot()->IsVisible());
    EXPECT_EQ(market1->GetAuctioneer(), kAuctioneer);
    market1->Close();
    // The second opening reuses the window of the first, so the count of roots stays at 1.
    ECM_Game23::SendNotice_100000C6(kAuctioneer, 1);
    EXPECT_EQ(host.roots, 1);
    // Market 2 opens only while its feature is on.
    scripts.featureOn = false;
    ECM_Game23::SendNotice_100000C6(kAuctioneer, 2);
    EXPECT_FALSE(market2->IsShown());
    scripts.featureOn = true;
    ECM_Game23::SendNotice_100000C6(kAuctioneer, 2);
    EXPECT_TRUE(market2->IsShown());
}

TEST_F(AuctionPanel, thePlayersFlagAsksTheScriptsForTheListsOnOpening)
{
    scripts.flag = true;
    market1->Open(kAuctioneer, 1);
    // The order matters in this comparison: script A is asked first, then script B, both with the
    // auctioneer and market given to Open.
    const std::vector<FakeScripts::Sent> expected = {{P::kScriptOpenA, kAuctioneer, 1}, {P::kScriptOpenB, kAuctioneer, 1}};
    EXPECT_EQ(scripts.calls, expected);
}

TEST_F(AuctionPanel, theToggleCloseNoticeRangeAndCloseButtonCloseAndTheOtherMarketsToggleDoesNothing)
{
    // Both panels receive the toggle, but only the one whose market matches the second argument
    // reacts, opening if closed and closing if open.
    ECM_Game23::SendNotice_10000471(kAuctioneer, 2);
    EXPECT_FALSE(market1->IsShown());
    EXPECT_TRUE(market2->IsShown());
    ECM_Game23::SendNotice_10000471(kAuctioneer, 2);
    EXPECT_FALSE(market2->IsShown());
    ECM_Game23::SendNotice_10000471(kAuctioneer, 1);
    EXPECT_TRUE(market1->IsShown());
    EXPECT_FALSE(market2->IsShown());
    ECM_Game23::SendNotice_10000471(kAuctioneer, 1);
    EXPECT_FALSE(market1->IsShown());
    // Closing forgets the auctioneer, unlike the hide in the next test.
    EXPECT_EQ(market1->GetAuctioneer(), kInvalidEntityInstanceID);

    market1->Open(kAuctioneer, 1);
    ECM_Game23::SendNotice_1000002E();
    EXPECT_FALSE(market1->IsShown());

    market1->Open(kAuctioneer, 1);
    // The range notice closes the panel only when it names the auctioneer being visited; one about
    // another auctioneer leaves it open.
    market1->RecvNotice_100001A0(kOther);
    EXPECT_TRUE(market1->IsShown());
    market1->RecvNotice_100001A0(kAuctioneer);
    EXPECT_FALSE(market1->IsShown());

    market1->Open(kAuctioneer, 1);
    UIMessage click;
    click.type = 53;
    click.target = market1->GetRoot()->FindDescendant(P::kCloseButton);
    click.targetId = P::kCloseButton;
    market1->HandleMessage(click);
    EXPECT_FALSE(market1->IsShown());
}

TEST_F(AuctionPanel, aHideKeepsTheAuctioneerAndSchedulesNoRelease)
{
    market1->Open(kAuctioneer, 1);
    market2->Open(kOther, 2);
    // One hide notice reaches both markets, and each keeps its own auctioneer.
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(market1->IsShown());
    EXPECT_FALSE(market2->IsShown());
    EXPECT_EQ(market1->GetAuctioneer(), kAuctioneer);
    EXPECT_EQ(market2->GetAuctioneer(), kOther);
    // (Without an auctioneer no range watch runs while the clock moves on.)
    market1->Close();
    scripts.released.clear();
    // Runs the release that the Close above scheduled, so that what is counted afterwards can come
    // only from the hide.
    RunAfter(31.0);
    scripts.released.clear();
    market1->Open(kInvalidEntityInstanceID, 1);
    market1->ShowResultsPage({Listing(7)}, 1, 1);
    ECM_Game06::SendNotice_1000004D(0, 0);
    RunAfter(62.0);
    // A close would have released the lists after 30 seconds. After a hide, 62 seconds bring no
    // release for market 1 and its row is still there.
    EXPECT_EQ(std::count(scripts.released.begin(), scripts.released.end(), 1u), 0);
    EXPECT_EQ(market1->GetResults()->GetItemCount(), 1);
}

TEST_F(AuctionPanel, listsSurviveAReopeningWithinThirtySecondsAndAreReleasedAfterThem)
{
    market1->Open(kInvalidEntityInstanceID, 1);
    market1->ShowResultsPage({Listing(7), Listing(8), Listing(9, 2)}, 2, 5);
    EXPECT_EQ(market1->GetResults()->GetItemCount(), 2); // the other market's record is not shown
    market1->Close();
    RunAfter(10.0);
    // Reopening cancels the release that the close had scheduled, which is why running 31 seconds
    // ahead finds nothing to do.
    market1->Open(kInvalidEntityInstanceID, 1);
    RunAfter(31.0);
    EXPECT_TRUE(scripts.released.empty());
    EXPECT_EQ(market1->GetResults()->GetItemCount(), 2);
    market1->Close();
    // The limit is tested from both sides: at 29 seconds the two rows remain, at 31 the scripts
    // are told once to release market 1, and rows, page and page count are cleared.
    RunAfter(29.0);
    EXPECT_EQ(market1->GetResults()->GetItemCount(), 2);
    RunAfter(31.0);
    EXPECT_EQ(scripts.released, std::vector<std::uint32_t>{1});
    EXPECT_EQ(market1->GetResults()->GetItemCount(), 0);
    EXPECT_EQ(market1->GetPage(), 0u);
    EXPECT_EQ(market1->GetPageCount(), 0u);
}

TEST_F(AuctionPanel, theListNoticesFillRefillAndRemoveRows)
{
    market1->Open(kAuctioneer, 1);
    List<AuctionListing> bids;
    bids.PushBack(Listing(11));
    bids.PushBack(Listing(12));
    // The notice carries an opaque list pointer, so the cast hides the element type from the
    // compiler. The list must really hold AuctionListing records, as the receiver has no way to
    // check.
    ECM_Game23::SendNotice_10000178(reinterpret_cast<NoticeObjectList*>(&bids), 1);
    ASSERT_EQ(market1->GetBids()->GetItemCount(), 2);
    // A removal for a listing not in the bid list changes nothing.
    ECM_Game23::SendNotice_100001D3(99);
    EXPECT_EQ(market1->GetBids()->GetItemCount(), 2);
    ECM_Game23::SendNotice_100001D3(11);
    EXPECT_EQ(market1->GetBids()->GetItemCount(), 1);
    EXPECT_EQ(P::FindRowByListingId(market1->GetBids(), 11), nullptr);
    // A changed listing refills its row, a new one gets a row.
    AuctionListing changed = Listing(12);
    ECM_Game23::SendNotice_10000017(&changed);
    // Id 12 is already in the list, so its row is refilled and the count stays at 1; id 13 is
    // unknown and makes it 2.
    EXPECT_EQ(market1->GetBids()->GetItemCount(), 1);
    AuctionListing added = Listing(13);
    ECM_Game23::SendNotice_10000017(&added);
    EXPECT_EQ(market1->GetBids()->GetItemCount(), 2);
    AuctionListing own = Listing(21);
    // This notice feeds the listings list, while the one before it fed the bids.
    ECM_Game23::SendNotice_10000190(&own);
    EXPECT_NE(P::FindRowByListingId(market1->GetListings(), 21), nullptr);
}

TEST_F(AuctionPanel, aSearchSendsTheFormWithTheSortKeysServerPropertyAndARefusedFormSendsNothing)
{
    // A search needs a local player, and the panel fixture does not provide one.
    gameuitest::GameUIEntityWorld entities;
    entities.SetLocalPlayer(entities.Make(0x0200000000000041ull));
    for (PropertyID id : {auction::kLevelFilter, auction::kNameFilter})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Struct));
    for (PropertyID id : {auction::kLevelMinimum, auction::kLevelMaximum})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
    market1->Open(kAuctioneer, 1);
    auction::AuctionSearchForm form;
    // An empty form is refused before it reaches the scripts. Setting the minimum level alone is
    // enough to make it valid, and it goes out as a single filter.
    EXPECT_FALSE(market1->Search(form));
    form.minimumLevel = u"10";
    EXPECT_TRUE(market1->Search(form));
    // Without a sort item the server is asked for no order.
    ASSERT_EQ(scripts.searches.size(), 1u);
    EXPECT_EQ(scripts.searches[0], (FakeScripts::Searched{1, kAuctioneer, 0, 1}));
    // A key the server sorts by searches again with the form the window holds (empty here:
    // nothing is sent); the usability key sorts the page here.
    market1->SortResults(0);
    market1->SortResults(6);
    EXPECT_EQ(scripts.searches.size(), 1u);
    // The key is remembered even though no search was sent for it.
    EXPECT_EQ(market1->GetSortKey(), 6u);
    market1->Search(form);
    // Key 6 has no property on the server side, so the search goes out with sort 0; key 7 below
    // does have one, and it is sent.
    EXPECT_EQ(scripts.searches.back().sort, 0u);
    market1->SortResults(7);
    market1->Search(form);
    EXPECT_EQ(scripts.searches.back().sort, 0x100003a2u);
    // The player belongs to the entity world of this test, so the pointer is cleared before that
    // world is destroyed.
    entities.SetLocalPlayer(nullptr);
}

TEST_F(AuctionPanel, thePagingButtonsFollowThePageShownAndAskTheScriptsForTheirPage)
{
    market1->Open(kAuctioneer, 1);
    UIElement* next = market1->GetRoot()->FindDescendant(P::kNextPage);
    UIElement* previous = market1->GetRoot()->FindDescendant(P::kPreviousPage);
    const auto disabled = [](UIElement* button) { return IsElementDisabled(button); };
    struct Case {
        std::uint32_t page, pages;
        bool nextOff, previousOff;
    };
    // Next is off on the last page and previous on the first: 1 of 3 disables previous, 3 of 3
    // disables next, and 1 of 1 disables both.
    for (const Case& c : {Case{1, 3, false, true}, Case{2, 3, false, false}, Case{3, 3, true, false}, Case{1, 1, true, true}}) {
        market1->ShowResultsPage({}, c.page, c.pages);
        EXPECT_EQ(disabled(next), c.nextOff) << c.page << "/" << c.pages;
        EXPECT_EQ(disabled(previous), c.previousOff) << c.page << "/" << c.pages;
    }
    UIMessage click;
    click.type = 53;
    // Only the target element is set here and not its id, so the panel has to recognise the paging
    // buttons by the element.
    click.target = next;
    market1->HandleMessage(click);
    click.target = previous;
    market1->HandleMessage(click);
    // The page shown last was 1 of 1, so both buttons are disabled by now. The messages go
    // straight to the panel, which calls the script for each click regardless of the button's
    // state.
    const std::vector<FakeScripts::Sent> expected = {{P::kScriptNextPage, kAuctioneer, 1},
                                                     {P::kScriptPreviousPage, kAuctioneer, 1}};
    EXPECT_EQ(scripts.calls, expected);
}

} // namespace auction_panel_test
