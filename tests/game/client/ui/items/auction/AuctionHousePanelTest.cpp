// The auction house panel: opening per market, closing, the toggle, the hide notice, the range
// notice, the deferred release of the lists and the list notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../engine/shared/notice/support/NoticeTestSources.h"
#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "core/container/List.h"
#include "core/string/NameHash.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/records/social/SocialGroupRecord.h"
#include "game/client/ui/requests/store/StoreLinkElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "game/client/records/containers/MapRecords.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/auction/AuctionHousePanel.h"
#include "game/client/ui/blocks/text/PlainTextHolder.h"
#include "game/client/ui/items/auction/AuctionRows.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "shell/client/TriggerScheduler.h"
#include "AuctionTestProperties.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace auction_panel_test {

using P = ::AuctionHousePanel;

// The tab group's and the filter menus' properties (an entity world made by a test starts a
// fresh table, so the window defines them again when it is built).
void DefineWindowProperties()
{
    using D = std::pair<PropertyID, PropertyType>;
    // Each definition is added only when the property table lacks it, so the function can run in
    // the fixture's constructor and again at each window build. The definitions must exist before
    // the window build makes PropertyValues for the tab entries.
    for (auto [id, type] : {D{tabprop::kEntries, PropertyType::Array}, D{tabprop::kEntry, PropertyType::Struct},
                            D{tabprop::kButton, PropertyType::Enum}, D{tabprop::kPage, PropertyType::Enum},
                            D{P::kMenu1Value, PropertyType::Enum}, D{P::kMenu2Value, PropertyType::Int},
                            D{P::kMenu3Value, PropertyType::Enum}, D{StoreLinkElement::kOffer, PropertyType::UInt32}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

// Stands in for the framework that builds the panel's layouts: it answers a layout request with a
// hand-made element tree holding the ids these tests look up. Both panels share one host, and the
// requested root id decides which market's window is made.
class PanelHost final : public UIMainFramework {
public:
    explicit PanelHost(uitest::UIWorld& world) : m_world(world) {}
    // Any other layout key, and any id not handled below, gives a null element. A new piece of
    // layout that the panel asks for therefore needs a branch here before a test can see it.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != P::kLayoutKey) return nullptr;
        if (id == P::kPipIconElement) return m_world.Build(uitest::MakeDesc(id, 14, 0, 0, 8, 8));
        if (id == P::kCategoryRow) {
            ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, 100, 16);
            row.AddChild(uitest::MakeDesc(P::kCategoryName, 16, 0, 0, 100, 16));
            return m_world.Build(row);
        }
        // Result rows and bid rows get the same shape. By default a row is a bare element, which
        // is enough for tests that count rows or find them by listing id; its price and pip
        // children exist only with fullRows set.
        if (id == auction::kRowElement || id == auction::kBidRowElement) {
            ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, 200, 18);
            if (fullRows) {
                // The result row's children: slot, the two price views (with the market 2 text
                // inside), and its texts; the pip list is a list.
                for (UIElementID child : {0x100002ebu, 0x100002f2u, 0x100002f0u, 0x100002f5u, 0x100002efu, 0x100002edu,
                                          0x100002eeu, 0x100002ecu, 0x10000f9eu, 0x10001b8du, 0x10001d0bu}) {
                    // Four of the eleven children are plain elements of type 14 and the other
                    // seven are of type 16, the type this file reads back as UIElement_Text.
                    const bool text = child != 0x100002ebu && child != 0x100002f2u && child != 0x100002f0u && child != 0x10001d0bu;
                    row.AddChild(uitest::MakeDesc(child, text ? 16 : 14, 0, 0, 40, 18));
                }
                // Both price groups carry children with the same two ids, so a reader has to find
                // the group first and search inside it. Searching the whole row for 0x10003490
                // could not tell the two prices apart.
                for (UIElementID group : {0x1000348bu, 0x1000348au}) {
                    ElementDesc money = uitest::MakeDesc(group, 14, 0, 0, 40, 18);
                    money.AddChild(uitest::MakeDesc(0x10003490, 16, 0, 0, 40, 18));
                    money.AddChild(uitest::MakeDesc(0x10003491, 14, 0, 0, 8, 8));
                    row.AddChild(money);
                }
                row.AddChild(uitest::MakeDesc(0x10001b8f, UIElement_ListBox::kClassNumber, 0, 0, 60, 10));
            }
            return m_world.Build(row);
        }
        if (id != P::kRootMode1 && id != P::kRootMode2) return nullptr;
        // Counted after the id check, so the number covers window builds alone and not icons, rows
        // or refused requests. The first test relies on this to show that a second opening reuses
        // the window.
        ++roots;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 600, 400);
        for (UIElementID list : {P::kResults, P::kBids, P::kListings})
            root.AddChild(uitest::MakeDesc(list, UIElement_ListBox::kClassNumber, 0, 0, 300, 300));
        for (UIElementID button : std::initializer_list<UIElementID>{P::kCloseButton, P::kNextPage, P::kPreviousPage, P::kResultsBid, P::kBidsBid,
                                   P::kResultsBuyout, P::kBidsBuyout, P::kRemoveBid, P::kCancelListing, P::kPost,
                                   P::kSearchButton, P::kSaleRestriction, P::kSaleDrop, 0x100002d5u, 0x100002d6u, 0x10001038u, 0x100002c2u, 0x100002c5u, 0x100002c3u})
            root.AddChild(uitest::MakeDesc(button, 9, 0, 0, 20, 20));
        root.AddChild(uitest::MakeDesc(P::kDurationGroup, 14, 0, 0, 100, 20));
        root.AddChild(uitest::MakeDesc(P::kCategoryList, UIElement_ListBox::kClassNumber, 0, 0, 100, 200));
        // Market 2's window alone has the currency view, made as a real PlainTextHolder because
        // its test casts to that class and reads the amount from word 0.
        if (id == P::kRootMode2) root.AddChild(uitest::MakeDesc(0x1000347d, PlainTextHolder::kClassId, 0, 0, 100, 20));
        for (UIElementID box : {P::kRestrictionBox, P::kRestrictionOption}) root.AddChild(uitest::MakeDesc(box, 9, 0, 0, 20, 20));
        for (UIElementID text : {P::kNameField, P::kPageText}) root.AddChild(uitest::MakeDesc(text, 16, 0, 0, 100, 20));
        // Each money group holds its fields one level down, as the layouts do.
        for (UIElementID group : {P::kResultsMoney, P::kBidsMoney, P::kStartBidMoney, P::kBuyoutMoney}) {
            // The same field ids repeat in all four money groups, so a field is identified by its
            // group and its id together. FieldText and Type below search in that order for this
            // reason.
            ElementDesc groupDesc = uitest::MakeDesc(group, 14, 0, 0, 100, 20);
            ElementDesc holder = uitest::MakeDesc(0x10009000, 14, 0, 0, 100, 20);
            // Market 2 has one text field for the whole amount. Market 1 has three text fields,
            // one per coin, and three views beside them that carry the coin each field stands for.
            if (id == P::kRootMode2) holder.AddChild(uitest::MakeDesc(P::kSingleMoneyField, 16, 0, 0, 60, 20));
            else
                for (UIElementID field : {P::kMoneyFieldA, P::kMoneyFieldB, P::kMoneyFieldC, P::kMoneyViewA,
                                          P::kMoneyViewB, P::kMoneyViewC})
                    holder.AddChild(uitest::MakeDesc(field, field == P::kMoneyViewA || field == P::kMoneyViewB ||
                                                                    field == P::kMoneyViewC
                                                                ? 14
                                                                : 16,
                                                     0, 0, 30, 20));
            groupDesc.AddChild(holder);
            root.AddChild(groupDesc);
        }
        root.AddChild(uitest::MakeDesc(P::kRestrictedNotice, 14, 0, 0, 100, 20));
        // The sell page's listing count and the two pages' bid counts.
        for (UIElementID count : {0x10001567u, 0x10001566u, 0x1000156au}) root.AddChild(uitest::MakeDesc(count, 16, 0, 0, 100, 20));
        root.AddChild(uitest::MakeDesc(P::kSlotUpgradeLink, StoreLinkElement::kClassId, 0, 0, 100, 20));
        for (UIElementID menu : {P::kFilterMenu1, P::kFilterMenu2, P::kFilterMenu3})
            root.AddChild(uitest::MakeDesc(menu, UIElement_Menu::kClassNumber, 0, 0, 100, 20));
        UIElement* built = m_world.Build(root);
        // The tab group: the browse page and the sell page with their buttons.
        if (built != nullptr) {
            DefineWindowProperties();
            // The group is built as a child of the finished root, then each button and page as a
            // child of the group. The entry list that pairs them by id is set last, when the
            // elements it names are in place.
            UIElement* tabs = m_world.Build(uitest::MakeDesc(P::kTabGroup, UIElement_TabControl::kClassNumber, 0, 0, 300, 200), built);
            PropertyValue list(tabprop::kEntries);
            // The first pair is the browse page and the second the sell page, whose id is
            // kRestrictedPage. The test of the restricted market selects the first pair by these
            // same ids.
            for (const auto& [button, page] : {std::pair{0x10009201u, 0x10000289u}, std::pair{0x10009202u, P::kRestrictedPage}}) {
                m_world.Build(uitest::MakeDesc(button, 14, 0, 0, 20, 20), tabs);
                m_world.Build(uitest::MakeDesc(page, 14, 0, 20, 100, 100), tabs);
                PropertyValue entry(tabprop::kEntry);
                PropertyValue buttonWord(tabprop::kButton), pageWord(tabprop::kPage);
                buttonWord.SetInlineWord(button);
                pageWord.SetInlineWord(page);
                // An entry is a struct value whose two members hold the button id and the page id.
                // It is filled completely before it is appended to the list.
                entry.MakePayloadUnique()->SetMember(tabprop::kButton, buttonWord);
                entry.MakePayloadUnique()->SetMember(tabprop::kPage, pageWord);
                list.Append(entry);
            }
            tabs->SetProperty(list);
        }
        // The denomination views name their coins 1, 2 and 3.
        if (built != nullptr && id == P::kRootMode1)
            for (UIElementID group : {P::kResultsMoney, P::kBidsMoney, P::kStartBidMoney, P::kBuyoutMoney}) {
                UIElement* groupElement = built->FindDescendant(group);
                // The counter starts again for each group, so in all four groups view A gets coin
                // 1, view B coin 2 and view C coin 3. FakeScripts values these at 1, 100 and
                // 10000, which makes field A the smallest coin and field C the largest.
                DID coin = 1;
                for (UIElementID view : {P::kMoneyViewA, P::kMoneyViewB, P::kMoneyViewC})
                    groupElement->FindDescendant(view)->SetDataIDProperty(P::kDenomination, DataID::Raw(coin++, 0));
            }
        return built;
    }
    // Only the caller's pointer is cleared; nothing is deleted here.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    int roots = 0;
    // Must be set before the rows are shown, since it is read while a row is built. Rows that
    // already exist keep the shape they were made with.
    bool fullRows = false;

private:
    uitest::UIWorld& m_world;
};

// Replaces the scripts the panel calls. Requests are written down in vectors for the tests to
// compare, and questions are answered from plain fields a test may change at any time. It installs
// itself on construction and removes itself on destruction, so one instance at a time can be in
// force.
struct FakeScripts final : AuctionScripts {
    FakeScripts() { AuctionScripts::Set(this); }
    ~FakeScripts() override { AuctionScripts::Set(nullptr); }
    // Only feature 145 can be on, and only while featureOn holds. A panel asking for another
    // number would find its market closed in the tests.
    bool FeatureOn(std::int32_t feature) override { return feature == 145 && featureOn; }
    bool Restricted() override { return restricted; }
    // The same answer is given for every flag number, so setting flag turns on both list requests
    // at opening.
    bool PlayerFlag(std::uint32_t) override { return flag; }
    void Call(std::uint32_t script, InstanceID auctioneer, std::uint32_t mode) override
    {
        calls.push_back({script, auctioneer, mode});
    }
    void Release(std::uint32_t mode) override { released.push_back(mode); }
    std::uint32_t MinimumNameLength(std::uint32_t) override { return 3; }
    // The number of filters is recorded, not their contents. A test can tell that a form produced
    // one filter, but not which one.
    void Search(std::uint32_t mode, InstanceID auctioneer, std::uint32_t, PropertyID sort,
                const Buffer<PropertyValue>& filters) override
    {
        searches.push_back({mode, auctioneer, sort, filters.Count()});
    }
    // Bidding.
    bool Bid(InstanceID auctioneer, std::int32_t amount, const AuctionListing& listing) override
    {
        // The listing's id is taken from its owner field, which is where the Listing helper puts
        // it.
        bids.push_back({auctioneer, amount, listing.owner});
        return bidAccepted;
    }
    void RemoveBid(InstanceID auctioneer, InstanceID second, InstanceID listing) override
    {
        removals.push_back({auctioneer, second, listing});
    }
    std::uint32_t BusyUntil() override { return busyUntil; }
    // The step of 10 is what the bidding tests count on: a current bid of 70 makes 80 the smallest
    // next bid.
    std::uint32_t MinimumNextBid(std::uint32_t current) override { return current + 10; }
    void CancelListing(InstanceID auctioneer, InstanceID listing) override { cancels.push_back({auctioneer, listing}); }
    void ShowMessage(std::uint32_t message) override { shown.push_back(message); }
    bool MessageText(std::uint32_t, StringInfo&) override { return false; }
    // Coins 1, 2 and 3 are worth 1, 100 and 10000.
    std::uint32_t MoneyAmount(const CounterTable& counts) override
    {
        std::uint32_t total = 0, count = 0;
        // A coin missing from the table adds nothing. Typed fields of 007, 12 and an empty one for
        // coins 1, 2 and 3 give 7 times 1 plus 12 times 100, which is 1207.
        for (std::uint32_t coin : {1u, 2u, 3u})
            if (counts.Find(coin, count)) total += count * (coin == 1 ? 1 : coin == 2 ? 100 : 10000);
        return total;
    }
    void SplitMoney(std::int32_t amount, CounterTable& counts) override
    {
        // The reverse of MoneyAmount, for amounts of 0 or more. 30405 gives 3 of coin 3, then 304
        // modulo 100, which is 4, of coin 2, and 5 of coin 1. Coins 1 and 2 stay below 100, and
        // coin 3 takes the rest.
        counts.Add(3, static_cast<std::uint32_t>(amount / 10000));
        counts.Add(2, static_cast<std::uint32_t>(amount / 100 % 100));
        counts.Add(1, static_cast<std::uint32_t>(amount % 100));
    }
    InstanceID PlayerId() override { return player; }
    std::vector<PropertyID> ListingEnumProperties() override { return {}; }
    void Post(InstanceID auctioneer, const AuctionListing& listing) override
    {
        posts.push_back({auctioneer, listing.owner, auction::ListingInt(listing, auction::kStartBid),
                         auction::ListingInt(listing, auction::kBuyout, -1),
                         auction::ListingInt(listing, auction::kDuration)});
    }
    std::int32_t Deposit(std::uint32_t, bool restricted, std::uint32_t duration, InstanceID) override
    {
        // One unit per whole hour, so 86400 seconds cost 24. The extra 1000 for a restricted
        // listing is far larger than the hours used here and would stand out at once in a wrong
        // result.
        return static_cast<std::int32_t>(duration / 3600) + (restricted ? 1000 : 0);
    }
    // Only kItem has a suggestion. kSameKind gets 0, so when that item shows a starting bid of 120
    // after a drop, the number must come from the remembered settings and not from here.
    std::int32_t SuggestedStartBid(InstanceID item) override { return item == kItem ? 120 : 0; }
    // kItem and kSameKind share one type while their ids differ, which is what lets a test show
    // that settings are remembered by type. Other items have no type.
    DID ItemType(InstanceID item) override { return item == kItem || item == kSameKind ? 0x50000001 : InvalidDID; }
    std::uint32_t ListingSlots(std::uint32_t) override { return slots; }
    std::uint32_t ListingSlotsMax() override { return 10; }
    // The limits differ by market so that a count text shows whose limit it used: 7 for market 1
    // and 3 for market 2.
    std::uint32_t BidListLimit(std::uint32_t mode) override { return mode == 1 ? 7 : 3; }
    InstanceID RestrictionId() override { return restriction; }
    bool PlayerSetting(PropertyID id, bool fallback) override
    {
        // A property that a test did not set returns the fallback passed by the panel, so the
        // panel's own defaults apply unless a test writes into settings.
        const auto found = settings.find(id);
        return found != settings.end() ? found->second : fallback;
    }
    void ChangePlayerSetting(PropertyID id, bool value) override { changed.emplace_back(id, value); }
    // Counts how often it is asked, since the test of filter menu 3 checks the number of fills and
    // cannot look at the menu items.
    std::vector<std::uint32_t> TierGrades() override
    {
        ++gradeAsks;
        return grades;
    }
    int gradeAsks = 0;
    // Also counts its calls: whether the panel asked for an offer at all is part of what the slot
    // link test checks, apart from the offer it then holds.
    DataID SlotUpgradeOffer() override
    {
        ++offerAsks;
        return offer;
    }
    std::map<PropertyID, bool> settings;
    std::vector<std::pair<PropertyID, bool>> changed;
    std::vector<std::uint32_t> grades;
    DataID offer;
    int offerAsks = 0;
    bool RestrictionAllowed() override { return restrictionAllowed; }
    bool ItemName(InstanceID item, StringInfo& out) override
    {
        // Only kItem has a name. For another item the output is left untouched and the result is
        // false.
        if (item != kItem) return false;
        out.SetLiteral(RefWString(u"Oak Staff"), false);
        return true;
    }
    bool CategoryTree(PropertyValue& out) override
    {
        // Without a tree set by the test the panel is told there is none, so the tests that do not
        // care about categories set nothing up. The tree has to be set before the window first
        // opens to appear in the category list.
        if (!tree.has_value()) return false;
        out = *tree;
        return true;
    }
    std::optional<PropertyValue> tree;
    DID MarketCurrency() override { return 0x77000001; }
    DID CurrencyIcon(DID) override { return currencyIcon; }
    DID currencyIcon = InvalidDID;
    // Market 2's currency starts at 40, the amount its view shows on opening; any other currency
    // counts as 0.
    std::uint32_t CurrencyAmount(DID currency) override { return currency == 0x77000001 ? 40 : 0; }
    // By default the player has a restriction id and restricted listings are allowed, so the
    // restriction boxes start usable and a test takes away one condition at a time.
    InstanceID restriction = 0x0400000000000001ull;
    bool restrictionAllowed = true;
    struct Posted {
        InstanceID auctioneer, item;
        std::int32_t start, buyout, duration;
        // The defaulted comparison lets a whole record be checked with one EXPECT_EQ, so a wrong
        // auctioneer or listing id fails as surely as a wrong price. The other record types here
        // do the same.
        bool operator==(const Posted&) const = default;
    };
    std::vector<Posted> posts;
    std::uint32_t slots = 5;
    bool restricted = false;
    static constexpr InstanceID kItem = 0x0500000000000001ull, kSameKind = 0x0500000000000002ull;
    // The position in the array is the pip's number, counted from 0: kPip5 sits at index 5 and
    // kPip6 at index 6. The first five places are 0 and name no property.
    std::array<PropertyID, 7> PipProperties() override { return {0, 0, 0, 0, 0, kPip5, kPip6}; }
    static constexpr PropertyID kPip5 = 0x10009105, kPip6 = 0x10009106;
    struct BidSent {
        InstanceID auctioneer;
        std::int32_t amount;
        InstanceID listing;
        bool operator==(const BidSent&) const = default;
    };
    struct Removal {
        InstanceID auctioneer, second, listing;
        bool operator==(const Removal&) const = default;
    };
    std::vector<BidSent> bids;
    std::vector<Removal> removals;
    std::vector<std::pair<InstanceID, InstanceID>> cancels;
    std::vector<std::uint32_t> shown;
    std::uint32_t busyUntil = 0;
    bool bidAccepted = true;
    // Tests put this id into a listing as highest bidder or seller to make the listing the
    // player's own. It also serves as the id of the local player's entity where one is needed.
    InstanceID player = 0x0200000000000041ull;

    struct Searched {
        std::uint32_t mode;
        InstanceID auctioneer;
        PropertyID sort;
        std::uint32_t filters;
        bool operator==(const Searched&) const = default;
    };
    std::vector<Searched> searches;
    struct Sent {
        std::uint32_t script;
        InstanceID auctioneer;
        std::uint32_t mode;
        bool operator==(const Sent&) const = default;
    };
    bool featureOn = true, flag = false;
    std::vector<Sent> calls;
    std::vector<std::uint32_t> released;
};

// Makes the smallest listing a panel will show. The listing's id goes into owner, by which rows
// are found again, and the mode names its market: a panel leaves out listings of the other one.
AuctionListing Listing(InstanceID id, std::uint32_t mode = 1)
{
    AuctionListing listing;
    listing.owner = id;
    listing.properties.SetEnum(auction::kMode, mode);
    listing.properties.SetInt(auction::kQuantity, 1);
    return listing;
}

// Sets up both markets side by side on one host and one set of scripts, so a test can check that a
// notice meant for one leaves the other alone. Neither window is built until its market is opened.
class AuctionPanel : public ::testing::Test {
protected:
    // The order matters: properties first, then the UI factories and the trigger scheduler, and
    // the panels last. They are held by pointer so that they can be made here, after that setup,
    // and not together with the other members.
    AuctionPanel()
    {
        gameuitest::AddGameUIProperties();
        auctiontest::DefineAuctionProperties();
        for (PropertyID id : {auction::kRowListing, auction::kRowHighestBidder, auction::kRowSeller,
                              auction::kRowRestriction, auction::kRowSecondId})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::InstanceID));
        for (PropertyID id : {FakeScripts::kPip5, FakeScripts::kPip6})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
        if (MasterProperty::Get()->FindDefinition(P::kDenomination) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(P::kDenomination, PropertyType::UInt32));
        if (MasterProperty::Get()->FindDefinition(auction::kMode) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(auction::kMode, PropertyType::Enum));
        DefineWindowProperties();
        RegisterGameUIFactories(&ui.World().Manager());
        EXPECT_TRUE(TriggerScheduler::Create());
        market1 = std::make_unique<P>(&host, 1);
        market2 = std::make_unique<P>(&host, 2);
    }
    ~AuctionPanel() override
    {
        // The panels go before the scheduler they use for their deferred release. Left to the
        // member destructors they would outlive it, because members are destroyed after this body
        // has run.
        market1.reset();
        market2.reset();
        TriggerScheduler::Destroy();
    }
    // Runs the triggers due at a moment counted from the real clock, which itself does not move.
    // Calls therefore do not add up: RunAfter(29) followed by RunAfter(31) looks at 29 and then at
    // 31 seconds from nearly the same instant.
    static void RunAfter(double seconds) { TriggerScheduler::Get()->RunDue(GetCurrentTimeSeconds() + seconds); }
    static constexpr InstanceID kAuctioneer = 0x0300000000000031ull, kOther = 0x0300000000000032ull;
    class Source final : public GlobalNoticeSource {};
    // Declared first, so the notice source is constructed before the world, the host and the
    // panels, and is destroyed after them.
    Source source;
    gameuitest::GameUIElementWorld ui;
    // Comes before host and the panels, so the scripts are installed by the time the constructor
    // makes a panel and stay installed until both panels are gone.
    FakeScripts scripts;
    PanelHost host{ui.World()};
    std::unique_ptr<P> market1, market2;
};

TEST_F(AuctionPanel, theOpeningNoticeOpensOnlyItsMarketAndBuildsTheWindowOnce)
{
    // Constructing the panel builds no window; that waits for the first opening. The same check on
    // market 2 further down shows that a notice for market 1 does not build it either.
    EXPECT_FALSE(market1->IsBuilt());
    ECM_Game23::SendNotice_100000C6(kAuctioneer, 1);
    EXPECT_TRUE(market1->IsShown());
    EXPECT_FALSE(market2->IsShown());
    EXPECT_FALSE(market2->IsBuilt());
    ASSERT_NE(market1->GetRoot(), nullptr);
    EXPECT_TRUE(market1->GetRoot()->IsVisible());
    EXPECT_EQ(market1->GetAuctioneer(), kAuctioneer);
    market1->Close();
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
    // Both requests go out on one opening, A before B, each with the auctioneer and the market
    // number. The comparison covers the whole vector, so an extra call would fail it too.
    const std::vector<FakeScripts::Sent> expected = {{P::kScriptOpenA, kAuctioneer, 1}, {P::kScriptOpenB, kAuctioneer, 1}};
    EXPECT_EQ(scripts.calls, expected);
}

TEST_F(AuctionPanel, theToggleCloseNoticeRangeAndCloseButtonCloseAndTheOtherMarketsToggleDoesNothing)
{
    // With both windows closed the notice for market 2 opens that one alone. Sent again it closes
    // it, and market 1 goes through the same two steps below.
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
    // Closing forgets the auctioneer, unlike the hide notice, which keeps it.
    EXPECT_EQ(market1->GetAuctioneer(), kInvalidEntityInstanceID);

    market1->Open(kAuctioneer, 1);
    ECM_Game23::SendNotice_1000002E();
    EXPECT_FALSE(market1->IsShown());

    market1->Open(kAuctioneer, 1);
    // Delivered to the panel directly with an entity id. Only the id of its own auctioneer closes
    // the window; another one leaves it open.
    market1->RecvNotice_100001A0(kOther);
    EXPECT_TRUE(market1->IsShown());
    market1->RecvNotice_100001A0(kAuctioneer);
    EXPECT_FALSE(market1->IsShown());

    market1->Open(kAuctioneer, 1);
    UIMessage click;
    click.type = 53;
    click.target = market1->GetRoot()->FindDescendant(P::kCloseButton);
    click.targetId = P::kCloseButton;
    // The message goes straight to the panel, with the button named by both target and id, as no
    // input router runs here.
    market1->HandleMessage(click);
    EXPECT_FALSE(market1->IsShown());
}

TEST_F(AuctionPanel, aHideKeepsTheAuctioneerAndSchedulesNoRelease)
{
    market1->Open(kAuctioneer, 1);
    market2->Open(kOther, 2);
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(market1->IsShown());
    EXPECT_FALSE(market2->IsShown());
    EXPECT_EQ(market1->GetAuctioneer(), kAuctioneer);
    EXPECT_EQ(market2->GetAuctioneer(), kOther);
    // (Without an auctioneer no range watch runs while the clock moves on.)
    market1->Close();
    // Closing has scheduled a release. Letting it fall due and then emptying the record makes sure
    // that a release counted later can only come from the hide.
    scripts.released.clear();
    RunAfter(31.0);
    scripts.released.clear();
    market1->Open(kInvalidEntityInstanceID, 1);
    market1->ShowResultsPage({Listing(7)}, 1, 1);
    ECM_Game06::SendNotice_1000004D(0, 0);
    RunAfter(62.0);
    // Twice the waiting time has passed with no release for market 1. Only its own number is
    // counted, so anything market 2 released meanwhile does not disturb the check.
    EXPECT_EQ(std::count(scripts.released.begin(), scripts.released.end(), 1u), 0);
    EXPECT_EQ(market1->GetResults()->GetItemCount(), 1);
}

TEST_F(AuctionPanel, listsSurviveAReopeningWithinThirtySecondsAndAreReleasedAfterThem)
{
    market1->Open(kInvalidEntityInstanceID, 1);
    market1->ShowResultsPage({Listing(7), Listing(8), Listing(9, 2)}, 2, 5);
    EXPECT_EQ(market1->GetResults()->GetItemCount(), 2); // the other market's record is not shown
    // This close starts the wait, and the reopening within it must call the release off. If the
    // old trigger stayed alive, the run at 31 seconds below would empty a window in use.
    market1->Close();
    RunAfter(10.0);
    market1->Open(kInvalidEntityInstanceID, 1);
    RunAfter(31.0);
    EXPECT_TRUE(scripts.released.empty());
    EXPECT_EQ(market1->GetResults()->GetItemCount(), 2);
    market1->Close();
    // The second close starts a new wait. The rows are still there at 29 seconds and gone at 31,
    // which places the release between the two, and the page numbers fall back to 0 with them.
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
    // The notice takes the list under a general pointer type, so the compiler cannot check what it
    // holds: it has to be a List of AuctionListing. The list lives in this function and lasts
    // through the call.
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
    EXPECT_EQ(market1->GetBids()->GetItemCount(), 1);
    AuctionListing added = Listing(13);
    ECM_Game23::SendNotice_10000017(&added);
    EXPECT_EQ(market1->GetBids()->GetItemCount(), 2);
    AuctionListing own = Listing(21);
    // This notice fills the player's own listings, while 10000017 above works on the bid list.
    ECM_Game23::SendNotice_10000190(&own);
    EXPECT_NE(P::FindRowByListingId(market1->GetListings(), 21), nullptr);
}

TEST_F(AuctionPanel, aSearchSendsTheFormWithTheSortKeysServerPropertyAndARefusedFormSendsNothing)
{
    // Making this world replaces the property table, so the filter properties are defined after it
    // and not in the fixture. Building a filter needs the struct and its level members to be
    // known.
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
    // An empty form gives no criterion: Search returns false and nothing reaches the scripts. That
    // is why the count below is 1 after two calls.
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
    EXPECT_EQ(market1->GetSortKey(), 6u);
    market1->Search(form);
    // Key 6 is worked out on the page, so the server is still asked for no order although a sort
    // key is set. Key 7 below has a server property and sends it.
    EXPECT_EQ(scripts.searches.back().sort, 0u);
    market1->SortResults(7);
    market1->Search(form);
    EXPECT_EQ(scripts.searches.back().sort, 0x100003a2u);
    // The local player is unset while its entity still exists, so no pointer to it is left behind
    // when the entity world ends.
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
    // Pages count from 1. Previous is off on page 1 and next on the last page, so a single page
    // turns both off.
    for (const Case& c : {Case{1, 3, false, true}, Case{2, 3, false, false}, Case{3, 3, true, false}, Case{1, 1, true, true}}) {
        market1->ShowResultsPage({}, c.page, c.pages);
        EXPECT_EQ(disabled(next), c.nextOff) << c.page << "/" << c.pages;
        EXPECT_EQ(disabled(previous), c.previousOff) << c.page << "/" << c.pages;
    }
    UIMessage click;
    click.type = 53;
    click.target = next;
    // The last case left both buttons disabled, but these messages go straight to the panel, so
    // the clicks are handled all the same. What is checked is which script each button calls.
    market1->HandleMessage(click);
    click.target = previous;
    market1->HandleMessage(click);
    const std::vector<FakeScripts::Sent> expected = {{P::kScriptNextPage, kAuctioneer, 1},
                                                     {P::kScriptPreviousPage, kAuctioneer, 1}};
    EXPECT_EQ(scripts.calls, expected);
}

// Adds prices to a plain listing. A current bid of 0 means that nobody has bid, and a buyout of 0
// or -1 means that there is none.
AuctionListing Priced(InstanceID id, std::int32_t start, std::int32_t current, std::int32_t buyout, std::uint32_t mode = 1)
{
    AuctionListing listing = Listing(id, mode);
    listing.properties.SetInt(auction::kStartBid, start);
    listing.properties.SetInt(auction::kCurrentBid, current);
    listing.properties.SetInt(auction::kBuyout, buyout);
    // The second id is the listing's id plus 1000, so the two cannot be mistaken for each other:
    // listing 11 has 1011.
    listing.properties.SetInstanceID(auction::kSecondId, id + 1000);
    return listing;
}

std::u16string FieldText(P& panel, UIElementID group, UIElementID field)
{
    const auto* text = static_cast<const UIElement_Text*>(panel.GetRoot()->FindDescendant(group)->FindDescendant(field));
    const RefWString shown = text->GetText();
    return std::u16string(shown.CStr(), shown.Length());
}

// Puts the text in place and then sends the message that tells the panel a field has changed, as
// no keyboard input runs here. Without the message the panel would not learn of the new amount.
void Type(P& panel, UIElementID group, UIElementID field, const char16_t* text)
{
    auto* element = static_cast<UIElement_Text*>(panel.GetRoot()->FindDescendant(group)->FindDescendant(field));
    element->SetLiteralText(RefWString(text));
    UIMessage typed;
    typed.type = 40;
    typed.target = element;
    panel.HandleMessage(typed);
}

// Sends the click to the panel itself, past the button and its disabled state. Tests use this to
// show that a refused action sends nothing even when its click arrives.
void Click(P& panel, UIElementID button)
{
    UIMessage click;
    click.type = 53;
    click.target = panel.GetRoot()->FindDescendant(button);
    panel.HandleMessage(click);
}

// Sets the list's current item first and then sends the selection message, so the panel finds the
// new row when it handles the message. The index follows the order in which the listings were
// shown.
void Select(P& panel, UIElement_ListBox* list, std::int32_t index)
{
    list->SetCurrentItem(list->GetItem(index), false);
    UIMessage selected;
    selected.type = 60;
    selected.target = list;
    panel.HandleMessage(selected);
}

TEST_F(AuctionPanel, aFilledRowShowsItsPricesAndOneIconPerPipStep)
{
    // Switched on before the window opens and before any listing is shown, so both rows are built
    // with their price groups and pip list.
    host.fullRows = true;
    scripts.currencyIcon = 0x06000F31;
    market2->Open(kAuctioneer, 2);
    AuctionListing priced = Priced(7, 50, 0, 300, 2), noBuyout = Priced(8, 50, 70, 0, 2);
    // Pip 6 counts 3 and pip 5 counts 5: three icons of 6, then two more of 5.
    priced.properties.SetInt(FakeScripts::kPip6, 3);
    priced.properties.SetInt(FakeScripts::kPip5, 5);
    market2->ShowResultsPage({priced, noBuyout}, 1, 1);
    ASSERT_EQ(market2->GetResults()->GetItemCount(), 2);
    UIElement* first = P::FindRowByListingId(market2->GetResults(), 7);
    UIElement* second = P::FindRowByListingId(market2->GetResults(), 8);
    const auto text = [](UIElement* row, UIElementID group) {
        const RefWString shown =
            static_cast<const UIElement_Text*>(row->FindDescendant(group)->FindDescendant(0x10003490))->GetText();
        return std::u16string(shown.CStr(), shown.Length());
    };
    // No bid yet shows the starting bid; a bid shows itself.
    EXPECT_EQ(text(first, 0x1000348b), u"50");
    EXPECT_EQ(text(first, 0x1000348a), u"300");
    EXPECT_EQ(text(second, 0x1000348b), u"70");
    // Both price groups of a row show the market's currency icon.
    for (UIElementID group : {0x1000348bu, 0x1000348au})
        EXPECT_NE(first->FindDescendant(group)->FindDescendant(0x10003491)->GetMainImage(), nullptr) << std::hex << group;
    bool hidden = false;
    // The text of the group is not enough to go by here: a buyout of 0 hides the whole group, so
    // the test reads its hidden property.
    EXPECT_TRUE(second->FindDescendant(0x1000348a)->GetBoolProperty(897, hidden) && hidden) << "buyout 0 shows no buyout";
    EXPECT_EQ(static_cast<UIElement_ListBox*>(first->FindDescendant(0x10001b8f))->GetItemCount(), 5);
    EXPECT_EQ(static_cast<UIElement_ListBox*>(second->FindDescendant(0x10001b8f))->GetItemCount(), 0);
    // A refill with a real buyout shows it again.
    AuctionListing refilled = Priced(8, 50, 70, 500, 2);
    // Refills the existing row of listing 8. The pointer taken earlier is used again afterwards,
    // so the row has to be changed in place and not replaced.
    market2->UpdateRow(market2->GetResults(), refilled, false);
    EXPECT_TRUE(second->FindDescendant(0x1000348a)->GetBoolProperty(897, hidden) && !hidden);
    EXPECT_EQ(text(second, 0x1000348a), u"500");
}

// Makes an element that looks like an item being dragged, with its kind and item id as properties.
// The caller owns it and must keep it alive through the drop. Kind 2 is the one the panel accepts;
// the tests use kind 3 for a refusal.
std::unique_ptr<UIElement> DraggedItem(gameuitest::GameUIElementWorld& ui, std::uint32_t kind, InstanceID item)
{
    if (MasterProperty::Get()->FindDefinition(P::kDragKind) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(P::kDragKind, PropertyType::Enum));
    if (MasterProperty::Get()->FindDefinition(P::kDragItem) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(P::kDragItem, PropertyType::InstanceID));
    std::unique_ptr<UIElement> dragged(ui.World().Build(uitest::MakeDesc(0x10009100, 14, 0, 0, 10, 10)));
    dragged->SetEnumProperty(P::kDragKind, kind);
    dragged->SetInstanceIDProperty(P::kDragItem, item);
    return dragged;
}

// A drop on the sale slot as the input router delivers it: its drop record, to the slot.
void Drop(P& panel, const UIElement* dragged)
{
    uitest::DeliverDrop(panel, const_cast<UIElement*>(dragged), panel.GetRoot()->FindDescendant(P::kSaleDrop));
}

TEST_F(AuctionPanel, aDroppedItemSuggestsAStartBidAndThePostButtonFollowsItsRules)
{
    market2->Open(kAuctioneer, 2);
    // With nothing on sale the refusal is a text token, whereas the price and slot refusals
    // further down are message numbers. Token and Message keep the two forms apart.
    EXPECT_EQ(market2->GetRefusal(P::kPost), auction::Token(P::kNoSaleItemToken));
    auto wrongKind = DraggedItem(ui, 3, FakeScripts::kItem);
    Drop(*market2, wrongKind.get());
    EXPECT_EQ(market2->GetSaleItem(), kInvalidEntityInstanceID);
    auto item = DraggedItem(ui, 2, FakeScripts::kItem);
    Drop(*market2, item.get());
    EXPECT_EQ(market2->GetSaleItem(), FakeScripts::kItem);
    EXPECT_EQ(market2->GetStartBid(), 120);
    EXPECT_EQ(market2->GetBuyoutPrice(), -1);
    EXPECT_EQ(FieldText(*market2, P::kStartBidMoney, P::kSingleMoneyField), u"120");
    EXPECT_EQ(market2->GetDeposit(), 4); // 4 hours
    // No buyout (-1) passes the buyout rule.
    EXPECT_EQ(market2->GetRefusal(P::kPost), auction::ActionRefusal{});
    Click(*market2, 0x100002c5);
    EXPECT_EQ(market2->GetDuration(), 86400u);
    // The button 0x100002c5 chooses 86400 seconds, and the deposit follows at once: 24 hours
    // against the 4 before the click.
    EXPECT_EQ(market2->GetDeposit(), 24);
    struct Case {
        const char16_t *start, *buyout;
        auction::ActionRefusal expected;
    };
    int index = 0;
    // The cases walk along the edge of the buyout rule: 99 and 100 against a start of 100 are
    // refused and 101 passes. A buyout of 0 counts as none and passes, while a starting bid of 0
    // is refused whatever the buyout.
    for (const Case& c : {Case{u"0", u"0", auction::Message(P::kNoStartBid)},
                          Case{u"100", u"100", auction::Message(P::kBuyoutNotAboveStart)},
                          Case{u"100", u"99", auction::Message(P::kBuyoutNotAboveStart)},
                          Case{u"100", u"0", auction::ActionRefusal{}}, Case{u"100", u"101", auction::ActionRefusal{}}}) {
        Type(*market2, P::kStartBidMoney, P::kSingleMoneyField, c.start);
        Type(*market2, P::kBuyoutMoney, P::kSingleMoneyField, c.buyout);
        EXPECT_EQ(market2->GetRefusal(P::kPost), c.expected) << "case " << index++;
    }
    // The last case left a form that may be posted, so the refusal that follows can only come from
    // the missing slots. The panel learns of the new number when it refreshes the slots.
    scripts.slots = 0;
    market2->RefreshListingSlots();
    EXPECT_EQ(market2->GetRefusal(P::kPost), auction::Message(P::kNoListingSlot));
    // The slots are still 0, so two rules now refuse the post, and the restriction is the one
    // reported.
    scripts.restricted = true;
    market2->UpdatePostButton();
    EXPECT_EQ(market2->GetRefusal(P::kPost), auction::Message(P::kSellRestricted));
    // Opened while selling is restricted: the selling tabs are off.
    market2->Close();
    // The restriction began while the window was open, and the tabs stay enabled until the next
    // opening checks it.
    EXPECT_FALSE(IsElementDisabled(market2->GetRoot()->FindDescendant(0x100002d5)));
    market2->Open(kAuctioneer, 2);
    EXPECT_TRUE(IsElementDisabled(market2->GetRoot()->FindDescendant(0x100002d5)));
    EXPECT_TRUE(IsElementDisabled(market2->GetRoot()->FindDescendant(0x100002d6)));
}

TEST_F(AuctionPanel, aPostedItemTypesSettingsComeBackWhenTheTypeIsDroppedAgain)
{
    market2->Open(kAuctioneer, 2);
    auto item = DraggedItem(ui, 2, FakeScripts::kItem);
    Drop(*market2, item.get());
    Click(*market2, 0x100002c3);
    Type(*market2, P::kBuyoutMoney, P::kSingleMoneyField, u"400");
    Click(*market2, P::kPost);
    ASSERT_EQ(scripts.posts.size(), 1u);
    // The record holds the suggested 120, the typed 400 and the 172800 seconds of button
    // 0x100002c3. Posting alone does not empty the form; the notice below does.
    EXPECT_EQ(scripts.posts[0], (FakeScripts::Posted{kAuctioneer, FakeScripts::kItem, 120, 400, 172800}));
    AuctionListing posted = Listing(FakeScripts::kItem, 2);
    ECM_Game23::SendNotice_100000E4(&posted);
    EXPECT_EQ(market2->GetSaleItem(), kInvalidEntityInstanceID);
    EXPECT_EQ(FieldText(*market2, P::kBuyoutMoney, P::kSingleMoneyField), u"0");
    // Another item of the same type: its remembered duration, starting bid and buyout.
    auto same = DraggedItem(ui, 2, FakeScripts::kSameKind);
    // The scripts suggest 0 for this item, so the 120 as well as the 400 must have been remembered
    // from the first post.
    Drop(*market2, same.get());
    EXPECT_EQ(market2->GetDuration(), 172800u);
    EXPECT_EQ(market2->GetStartBid(), 120);
    EXPECT_EQ(market2->GetBuyoutPrice(), 400);
    EXPECT_EQ(FieldText(*market2, P::kBuyoutMoney, P::kSingleMoneyField), u"400");
    std::uint32_t button = 0;
    // The duration group's selected button has to follow the restored duration; otherwise the
    // window would show one duration and post another.
    EXPECT_TRUE(market2->GetRoot()->FindDescendant(P::kDurationGroup)->GetEnumProperty(P::kRadioSelection, button));
    EXPECT_EQ(button, 0x100002c3u);
    // Without remembering, the drop starts afresh.
    market2->SetRememberSettings(false);
    Drop(*market2, same.get());
    EXPECT_EQ(market2->GetBuyoutPrice(), -1);
}

TEST_F(AuctionPanel, theRestrictionBoxNeedsARestrictionTheScriptsLeaveAndTheOptionOff)
{
    struct Case {
        InstanceID restriction;
        bool allowed, option, boxOff, sellBoxOff;
    };
    // The search box is off without a restriction id, when the scripts do not allow it, or while
    // the option is on. The box on the sell page ignores the option, which only the last case
    // shows.
    const Case cases[] = {{0x0400000000000001ull, true, false, false, false},
                          {kInvalidEntityInstanceID, true, false, true, true},
                          {0x0400000000000001ull, false, false, true, true},
                          {0x0400000000000001ull, true, true, true, false}};
    market1->Open(kAuctioneer, 1);
    for (const Case& c : cases) {
        // The restriction arrives with the player's organisation and leaves with it.
        SocialGroupRecord organisation;
        organisation.groupId = c.restriction;
        if (c.restriction != kInvalidEntityInstanceID) market1->RecvNotice_10000064(nullptr, &organisation);
        else market1->RecvNotice_100001C5(nullptr);
        EXPECT_EQ(market1->GetRestrictionId(), c.restriction);
        scripts.restrictionAllowed = c.allowed;
        // The click message does not flip the option, so the new state is written first and the
        // click makes the panel read it.
        market1->GetRoot()->FindDescendant(P::kRestrictionOption)->SetBoolProperty(P::kCheckedProperty, c.option);
        Click(*market1, P::kRestrictionOption);
        // The cases stand in one array and c refers into it, so the difference of the addresses is
        // the number of the case that failed.
        EXPECT_EQ(IsElementDisabled(market1->GetRoot()->FindDescendant(P::kRestrictionBox)), c.boxOff) << &c - cases;
        EXPECT_EQ(IsElementDisabled(market1->GetRoot()->FindDescendant(P::kSaleRestriction)), c.sellBoxOff) << &c - cases;
    }
}

TEST_F(AuctionPanel, aDroppedItemsNameBecomesTheSearchTextAndThePageTextShowsOnlyForSeveralPages)
{
    market1->Open(kAuctioneer, 1);
    auto item = DraggedItem(ui, 2, FakeScripts::kItem);
    // The same kind of drag as for the sale slot, but on the name field: it fills in the search
    // text and puts nothing on sale.
    uitest::DeliverDrop(*market1, item.get(), market1->GetRoot()->FindDescendant(P::kNameField));
    const auto text = [this](UIElementID id) {
        const RefWString shown = static_cast<const UIElement_Text*>(market1->GetRoot()->FindDescendant(id))->GetText();
        return std::u16string(shown.CStr(), shown.Length());
    };
    EXPECT_EQ(text(P::kNameField), u"Oak Staff");
    // The name is long enough for the language's minimum of 3: Search is on.
    EXPECT_EQ(market1->GetRefusal(P::kSearchButton), auction::ActionRefusal{});
    market1->ShowResultsPage({}, 1, 1);
    EXPECT_EQ(text(P::kPageText), u"");
}

TEST_F(AuctionPanel, thePlayersPropertiesSetRememberingBusyAndTheListRequests)
{
    const auto boolValue = [](PropertyID id, bool on) {
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
        PropertyValue value(id);
        value.SetBool(on);
        return value;
    };
    // Before opening: remembering and busy follow; the list requests wait for an open window.
    market1->OnPlayerProperty(boolValue(P::kOpenFlagA, true));
    // The flag arrived while the window was closed, so no list is requested. The setting for
    // remembering is taken over in the same state.
    EXPECT_TRUE(scripts.calls.empty());
    market1->OnPlayerProperty(boolValue(P::kRememberProperty, false));
    EXPECT_FALSE(market1->GetRememberSettings());
    market1->Open(kAuctioneer, 1);
    market1->OnPlayerProperty(boolValue(P::kBusyProperty, true));
    EXPECT_EQ(market1->GetRefusal(P::kResultsBid), auction::Message(auction::kBusyRefusal));
    market1->OnPlayerProperty(boolValue(P::kBusyProperty, false));
    EXPECT_FALSE(market1->IsBusy());
    market1->OnPlayerProperty(boolValue(P::kOpenFlagB, true));
    // A flag that turns off asks for nothing, so the one expected call is the request for flag B,
    // which turned on while the window was open.
    market1->OnPlayerProperty(boolValue(P::kOpenFlagA, false));
    const std::vector<FakeScripts::Sent> expected = {{P::kScriptOpenB, kAuctioneer, 1}};
    EXPECT_EQ(scripts.calls, expected);
}

// A category element with its filter list (when given) and its children.
PropertyValue Categories(int count, int depth, bool withFilters)
{
    for (const auto& [id, type] : {std::pair{PropertyID{0x10000991}, PropertyType::Array},
                                   std::pair{auction::kCategoryFilters, PropertyType::Array},
                                   std::pair{PropertyID{0x10009300}, PropertyType::Struct}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    PropertyValue array(0x10000991);
    array.MakePayloadUnique();
    for (int i = 0; i < count; ++i) {
        PropertyValue element(0x10009300);
        element.MakePayloadUnique();
        if (withFilters) {
            // The filter list is present but empty. What counts for the search test is that a
            // category has such a list, not what is in it.
            PropertyValue filters(auction::kCategoryFilters);
            filters.MakePayloadUnique();
            element.GetWritableSubCollection()->Set(filters);
        }
        // Each step down lowers depth by one, and the recursion ends with a category that holds no
        // child array.
        if (depth > 1) element.GetWritableSubCollection()->Set(Categories(1, depth - 1, withFilters));
        array.Append(element);
    }
    return array;
}

TEST_F(AuctionPanel, theCategoryTreeHasARowPerCategoryAndAChosenCategoryEnablesSearch)
{
    // Two top categories, each with one child.
    scripts.tree = Categories(2, 2, true);
    market1->Open(kAuctioneer, 1);
    auto* list = static_cast<UIElement_ListBox*>(market1->GetRoot()->FindDescendant(P::kCategoryList));
    ASSERT_EQ(list->GetItemCount(), 4);
    // Nothing is typed and no category is chosen, so Search has nothing to look for. Choosing the
    // first row, with the other fields still empty, is enough to allow it.
    EXPECT_EQ(market1->GetRefusal(P::kSearchButton), auction::Message(auction::kNoCriterion));
    list->SetCurrentItem(list->GetItem(0), false);
    UIMessage selected;
    selected.type = 60;
    selected.target = list;
    market1->HandleMessage(selected);
    EXPECT_EQ(market1->GetRefusal(P::kSearchButton), auction::ActionRefusal{});
    // Activating it again clears the choice.
    selected.type = 4;
    market1->HandleMessage(selected);
    EXPECT_EQ(market1->GetRefusal(P::kSearchButton), auction::Message(auction::kNoCriterion));
}

TEST_F(AuctionPanel, aCategoryTreeDeeperThanTheLimitStopsThere)
{
    // One category per level, so the number of rows equals the depth reached. The chain has to
    // stay longer than kCategoryDepthLimit, or the end of the chain and not the limit would stop
    // it.
    scripts.tree = Categories(1, 40, false);
    market2->Open(kAuctioneer, 2);
    auto* list = static_cast<UIElement_ListBox*>(market2->GetRoot()->FindDescendant(P::kCategoryList));
    EXPECT_EQ(list->GetItemCount(), static_cast<std::int32_t>(P::kCategoryDepthLimit));
}

TEST_F(AuctionPanel, market2sCurrencyViewFollowsItsOwnCurrencyOnly)
{
    market2->Open(kAuctioneer, 2);
    auto* view = dynamic_cast<PlainTextHolder*>(market2->GetRoot()->FindDescendant(0x1000347d));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetWord(0), 40u);
    // A change in another currency must leave the view at its 40. Only the notice carrying the
    // market's own currency id brings a new amount.
    ECM_Game08::SendNotice_100003C2(0x77000002, 99, 0);
    EXPECT_EQ(view->GetWord(0), 40u);
    ECM_Game08::SendNotice_100003C2(0x77000001, 55, 0);
    EXPECT_EQ(view->GetWord(0), 55u);
}

TEST_F(AuctionPanel, theItemOnSaleGoingAwayClearsTheSaleForm)
{
    // Entities are notice sources of their own.
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    // The entity has the id that the dragged element carries, so the notice it sends below
    // concerns the very item on sale.
    WorldEntity* item = entities.Make(FakeScripts::kItem);
    ASSERT_NE(item, nullptr);
    market2->Open(kAuctioneer, 2);
    auto dragged = DraggedItem(ui, 2, FakeScripts::kItem);
    Drop(*market2, dragged.get());
    ASSERT_EQ(market2->GetSaleItem(), FakeScripts::kItem);
    ECM_Physics::SendNoticeToSource_0000001F(reinterpret_cast<Entity*>(item), 0);
    EXPECT_EQ(market2->GetSaleItem(), kInvalidEntityInstanceID);
    // The form is emptied along with the item: the starting bid returns from the suggested 120 to
    // 0.
    EXPECT_EQ(market2->GetStartBid(), 0);
}

TEST_F(AuctionPanel, mode1MoneyFieldsReadTypedDenominationsAndShowAnAmountSplit)
{
    market1->Open(kAuctioneer, 1);
    Type(*market1, P::kResultsMoney, P::kMoneyFieldA, u"007");
    Type(*market1, P::kResultsMoney, P::kMoneyFieldB, u"12");
    Type(*market1, P::kResultsMoney, P::kMoneyFieldC, u"");
    EXPECT_EQ(market1->GetMoneyGroupAmount(P::kResultsMoney), 1207);
    // The amount is split over three fields and read back from their texts, so the last check
    // covers the way out and the way in together.
    market1->SetMoneyGroupAmount(P::kBidsMoney, 30405);
    EXPECT_EQ(FieldText(*market1, P::kBidsMoney, P::kMoneyFieldA), u"5");
    EXPECT_EQ(FieldText(*market1, P::kBidsMoney, P::kMoneyFieldB), u"4");
    EXPECT_EQ(FieldText(*market1, P::kBidsMoney, P::kMoneyFieldC), u"3");
    EXPECT_EQ(market1->GetMoneyGroupAmount(P::kBidsMoney), 30405);
}

TEST_F(AuctionPanel, selectingARowSuggestsItsNextBidCappedByARealBuyout)
{
    market2->Open(kAuctioneer, 2);
    struct Case {
        AuctionListing listing;
        std::u16string suggested;
    };
    // No bid yet: the starting bid; a bid: the scripts' next minimum; a buyout below that: the buyout.
    const Case cases[] = {{Priced(7, 50, 0, -1, 2), u"50"}, {Priced(8, 50, 70, 0, 2), u"80"}, {Priced(9, 50, 70, 75, 2), u"75"}};
    std::vector<AuctionListing> page;
    for (const Case& c : cases) page.push_back(c.listing);
    market2->ShowResultsPage(page, 1, 1);
    EXPECT_EQ(FieldText(*market2, P::kResultsMoney, P::kSingleMoneyField), u"0");
    for (std::int32_t i = 0; i < 3; ++i) {
        Select(*market2, market2->GetResults(), i);
        EXPECT_EQ(FieldText(*market2, P::kResultsMoney, P::kSingleMoneyField), cases[i].suggested) << i;
        // A buyout below the next minimum is suggested, and only buying out is allowed then.
        EXPECT_EQ(market2->GetRefusal(P::kResultsBid),
                  i == 2 ? auction::Message(auction::kBelowMinimum) : auction::ActionRefusal{})
            << i;
    }
    // Typing an amount below the minimum refuses the bid; a buyout of 0 refuses the buyout only.
    Select(*market2, market2->GetResults(), 1);
    // Leading zeros are ignored: 079 is read as 79, one below the minimum of 80. The refusal
    // disables the button as well.
    Type(*market2, P::kResultsMoney, P::kSingleMoneyField, u"079");
    EXPECT_EQ(market2->GetRefusal(P::kResultsBid), auction::Message(auction::kBelowMinimum));
    EXPECT_TRUE(IsElementDisabled(market2->GetRoot()->FindDescendant(P::kResultsBid)));
    // This listing has a buyout of 0, so no upper limit applies and even 99999 may be bid.
    Type(*market2, P::kResultsMoney, P::kSingleMoneyField, u"99999");
    EXPECT_EQ(market2->GetRefusal(P::kResultsBid), auction::ActionRefusal{});
    EXPECT_EQ(market2->GetRefusal(P::kResultsBuyout), auction::Token(auction::kNoBuyoutToken));
}

TEST_F(AuctionPanel, aBidAboveTheBuyoutIsClampedAndSentAndABuyoutSendsTheBuyoutPrice)
{
    market2->Open(kAuctioneer, 2);
    market2->ShowResultsPage({Priced(7, 50, 0, 300, 2)}, 1, 1);
    Select(*market2, market2->GetResults(), 0);
    Type(*market2, P::kResultsMoney, P::kSingleMoneyField, u"500");
    EXPECT_EQ(market2->GetRefusal(P::kResultsBid), auction::Token(auction::kAboveBuyoutToken));
    // The click still goes through: the amount is capped and the group shows the cap.
    market2->Bid(P::kResultsBid);
    ASSERT_EQ(scripts.bids.size(), 1u);
    EXPECT_EQ(scripts.bids[0], (FakeScripts::BidSent{kAuctioneer, 300, 7}));
    EXPECT_EQ(FieldText(*market2, P::kResultsMoney, P::kSingleMoneyField), u"300");
    Click(*market2, P::kResultsBuyout);
    ASSERT_EQ(scripts.bids.size(), 2u);
    EXPECT_EQ(scripts.bids[1], (FakeScripts::BidSent{kAuctioneer, 300, 7}));
}

TEST_F(AuctionPanel, theHighestBidderIsToldAndSendsNothingAndTheSellerCannotBid)
{
    market2->Open(kAuctioneer, 2);
    AuctionListing mine = Priced(7, 50, 60, -1, 2), theirs = Priced(8, 50, 60, -1, 2);
    // The first listing has the player as highest bidder and the second has the player as seller.
    // The seller is refused the bid as well as the buyout.
    mine.properties.SetInstanceID(auction::kHighestBidder, scripts.player);
    theirs.properties.SetInstanceID(auction::kSeller, scripts.player);
    market2->ShowResultsPage({mine, theirs}, 1, 1);
    Select(*market2, market2->GetResults(), 0);
    EXPECT_EQ(market2->GetRefusal(P::kResultsBid), auction::Message(auction::kAlreadyHighest));
    // Unlike an amount above the buyout, this refusal stops the bid and is shown to the player as
    // a message.
    market2->Bid(P::kResultsBid);
    EXPECT_TRUE(scripts.bids.empty());
    EXPECT_EQ(scripts.shown, std::vector<std::uint32_t>{auction::kAlreadyHighest});
    Select(*market2, market2->GetResults(), 1);
    EXPECT_EQ(market2->GetRefusal(P::kResultsBid), auction::Message(auction::kOwnAuction));
    EXPECT_EQ(market2->GetRefusal(P::kResultsBuyout), auction::Message(auction::kOwnAuction));
}

TEST_F(AuctionPanel, removingFromTheBidListSendsTheSecondIdUnlessThePlayerHoldsTheHighestBid)
{
    market1->Open(kAuctioneer, 1);
    AuctionListing held = Priced(12, 50, 60, -1);
    held.properties.SetInstanceID(auction::kHighestBidder, scripts.player);
    market1->ShowBidList({Priced(11, 50, 60, -1), held});
    // Rows keep the order in which the listings were given, so index 1 is the listing on which the
    // player holds the highest bid.
    Select(*market1, market1->GetBids(), 1);
    EXPECT_EQ(market1->GetRefusal(P::kRemoveBid), auction::Message(auction::kRemoveWhileHighest));
    Click(*market1, P::kRemoveBid);
    EXPECT_TRUE(scripts.removals.empty());
    Select(*market1, market1->GetBids(), 0);
    EXPECT_EQ(market1->GetRefusal(P::kRemoveBid), auction::ActionRefusal{});
    Click(*market1, P::kRemoveBid);
    // The request carries two ids, the second id 1011 and the listing's own 11. If the two were
    // swapped, this comparison would fail.
    EXPECT_EQ(scripts.removals, (std::vector<FakeScripts::Removal>{{kAuctioneer, 1011, 11}}));
}

TEST_F(AuctionPanel, cancellingAListingAsksFirstAndACloseForgetsTheQuestion)
{
    market1->Open(kAuctioneer, 1);
    market1->ShowOwnListings({Priced(21, 50, 0, -1)});
    EXPECT_EQ(market1->GetRefusal(P::kCancelListing), auction::Token(auction::kNoRowToken));
    Select(*market1, market1->GetListings(), 0);
    EXPECT_EQ(market1->GetRefusal(P::kCancelListing), auction::ActionRefusal{});
    Click(*market1, P::kCancelListing);
    // The click only opens a question, and a dialog id other than 0 says that one is pending. The
    // scripts are called when the notice for that same id brings a yes.
    const std::uint32_t asked = market1->GetCancelDialog();
    ASSERT_NE(asked, 0u);
    // Closed before the answer: the answer cancels nothing.
    market1->Close();
    EXPECT_EQ(market1->GetCancelDialog(), 0u);
    // A late yes to the question from before the close. The panel has dropped the id, so the
    // answer matches nothing.
    market1->RecvNotice_00000015(asked, uitest::ClosedDialog(1).Properties());
    EXPECT_TRUE(scripts.cancels.empty());
    market1->Open(kAuctioneer, 1);
    // No row is selected again here: the list and its selection have outlasted the short close, so
    // the click can ask about listing 21 once more.
    Click(*market1, P::kCancelListing);
    const std::uint32_t again = market1->GetCancelDialog();
    // A yes that belongs to another dialog is ignored, and the panel's own question remains open
    // for the next answer.
    market1->RecvNotice_00000015(again + 1, uitest::ClosedDialog(1).Properties());
    EXPECT_TRUE(scripts.cancels.empty());
    market1->RecvNotice_00000015(again, uitest::ClosedDialog(0).Properties());
    EXPECT_TRUE(scripts.cancels.empty()) << "a refused confirmation cancels nothing";
    Click(*market1, P::kCancelListing);
    market1->RecvNotice_00000015(market1->GetCancelDialog(), uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(scripts.cancels, (std::vector<std::pair<InstanceID, InstanceID>>{{kAuctioneer, 21}}));
}

TEST_F(AuctionPanel, whileBusyEveryActionSearchAndPostAreRefusedAndPagingIsOff)
{
    market1->Open(kAuctioneer, 1);
    // Page 2 of 3 would leave both paging buttons on, so if they are off below, being busy is the
    // reason.
    market1->ShowResultsPage({Priced(7, 50, 0, 300)}, 2, 3);
    Select(*market1, market1->GetResults(), 0);
    market1->SetBusy(true);
    // Some of these buttons have a reason of their own to refuse, such as no item on sale or no
    // bid row selected. Being busy is checked ahead of those and is reported for all eight.
    for (UIElementID button : {P::kResultsBid, P::kBidsBid, P::kResultsBuyout, P::kBidsBuyout, P::kCancelListing,
                               P::kRemoveBid, P::kPost, P::kSearchButton})
        EXPECT_EQ(market1->GetRefusal(button), auction::Message(auction::kBusyRefusal)) << std::hex << button;
    EXPECT_TRUE(IsElementDisabled(market1->GetRoot()->FindDescendant(P::kNextPage)));
    EXPECT_TRUE(IsElementDisabled(market1->GetRoot()->FindDescendant(P::kPreviousPage)));
    // The scripts' busy-until time keeps them off after the flag clears.
    scripts.busyUntil = 4000000000u;
    market1->SetBusy(false);
    EXPECT_EQ(market1->GetRefusal(P::kResultsBid), auction::Message(auction::kBusyUntilRefusal));
    scripts.busyUntil = 0;
    // Changing the scripts' time does not reach the panel by itself; BusyUpdate asks for it again
    // and turns the bid and paging buttons back on.
    market1->BusyUpdate();
    EXPECT_EQ(market1->GetRefusal(P::kResultsBid), auction::ActionRefusal{});
    EXPECT_FALSE(IsElementDisabled(market1->GetRoot()->FindDescendant(P::kNextPage)));
}

} // namespace auction_panel_test

namespace auction_panel_test {

TEST_F(AuctionPanel, theRestrictionOptionStartsFromThePlayersSettingAndAClickSendsItsNewState)
{
    // Both settings are written before the window opens, since the opening is when the panel takes
    // them from the scripts.
    scripts.settings[P::kRestrictionSetting] = true;
    scripts.settings[P::kRememberProperty] = false;
    market1->Open(kAuctioneer, 1);
    UIElement* option = market1->GetRoot()->FindDescendant(P::kRestrictionOption);
    bool on = false;
    EXPECT_TRUE(option->GetBoolProperty(P::kCheckedProperty, on) && on);
    EXPECT_FALSE(market1->GetRememberSettings());
    // The option on leaves the restriction box off.
    EXPECT_TRUE(IsElementDisabled(market1->GetRoot()->FindDescendant(P::kRestrictionBox)));
    option->SetBoolProperty(P::kCheckedProperty, false);
    Click(*market1, P::kRestrictionOption);
    // One change with the value false: the state after the click is sent, not the one before it.
    const std::vector<std::pair<PropertyID, bool>> sent = {{P::kRestrictionSetting, false}};
    EXPECT_EQ(scripts.changed, sent);
    // The restriction box is no option: nothing goes to the server.
    Click(*market1, P::kRestrictionBox);
    EXPECT_EQ(scripts.changed, sent);
}

TEST_F(AuctionPanel, theRestrictionNoticesOfTheLocalPlayerReachThePanelUntilThePlayerGoes)
{
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = entities.Make(scripts.player);
    ASSERT_NE(player, nullptr);
    entities.SetLocalPlayer(player);
    // The entity world has started an empty property table, so the game UI's properties are
    // defined again before the window is built.
    gameuitest::AddGameUIProperties();
    market1->Open(kAuctioneer, 1);
    EXPECT_EQ(market1->GetRestrictionId(), scripts.restriction) << "the scripts' restriction at the first opening";
    Entity* source = AsNoticeEntity(player);
    // Sent from the player's entity and not to the panel directly, so it arrives only because the
    // panel listens to the local player. The tests that call RecvNotice themselves do not cover
    // that link.
    ECM_Game49::SendNoticeToSource_100001C5(source);
    EXPECT_EQ(market1->GetRestrictionId(), kInvalidEntityInstanceID);
    EXPECT_TRUE(IsElementDisabled(market1->GetRoot()->FindDescendant(P::kSaleRestriction)));
    SocialGroupRecord organisation;
    organisation.groupId = 0x0400000000000009ull;
    ECM_Game49::SendNoticeToSource_10000064(source, &organisation);
    EXPECT_EQ(market1->GetRestrictionId(), organisation.groupId);
    EXPECT_FALSE(IsElementDisabled(market1->GetRoot()->FindDescendant(P::kSaleRestriction)));
    // The refresh notice asks the scripts again whether restricted listings are allowed.
    scripts.restrictionAllowed = false;
    ECM_Game49::SendNoticeToSource_10000230(source, 0);
    EXPECT_TRUE(IsElementDisabled(market1->GetRoot()->FindDescendant(P::kSaleRestriction)));
    // The player going away ends its notices.
    ECM_Physics::SendNoticeToSource_0000001F(source, 0);
    ECM_Game49::SendNoticeToSource_100001C5(source);
    // The notice that cleared the restriction earlier now changes nothing, because the panel no
    // longer listens to this entity.
    EXPECT_EQ(market1->GetRestrictionId(), organisation.groupId);
    // The panel is released while the entity and the notice sources still exist. They are locals
    // of this test and end before the fixture would destroy the panel.
    market1.reset();
}

TEST_F(AuctionPanel, aRestrictedMarketShowsItsNoticeSwitchesToTheSellPageAndDisablesItsTabs)
{
    for (const bool restricted : {false, true}) {
        // Each round opens the window twice: once to put the tabs on the browse page, then again
        // to see whether the opening moves them. Unrestricted they stay there; restricted they go
        // to the sell page.
        scripts.restricted = restricted;
        market1->Open(kAuctioneer, 1);
        auto* tabs = static_cast<UIElement_TabControl*>(market1->GetRoot()->FindDescendant(P::kTabGroup));
        tabs->SelectTab(0x10000289, 0x10009201);
        market1->Close();
        market1->Open(kAuctioneer, 1);
        EXPECT_EQ(tabs->GetCurrentPage(), restricted ? P::kRestrictedPage : 0x10000289u) << restricted;
        EXPECT_EQ(market1->GetRoot()->FindDescendant(P::kRestrictedNotice)->IsVisible(), restricted);
        EXPECT_EQ(IsElementDisabled(market1->GetRoot()->FindDescendant(0x100002d5)), restricted);
        market1->Close();
    }
}

TEST_F(AuctionPanel, filterMenu3IsFilledOnceAndTheNameFieldTakesNameCharactersOnly)
{
    // (Menu items come from the menu's item layout, which these bare menus lack: the test world's
    // window shows the items.)
    scripts.grades = {3, 1, 2};
    market1->Open(kAuctioneer, 1);
    market1->Close();
    market1->Open(kAuctioneer, 1);
    EXPECT_EQ(scripts.gradeAsks, 1) << "filled once, at the first opening";
    auto* name = static_cast<UIElement_Text*>(market1->GetRoot()->FindDescendant(P::kNameField));
    // Makes the field accept typing, so that the refusals below come from the character filter and
    // not from a field that cannot be edited.
    name->SetEditable(true);
    // A bare field takes any printable character; the name filter never takes brackets.
    EXPECT_FALSE(name->TypeCharacter(u'['));
    EXPECT_FALSE(name->TypeCharacter(u']'));
}

TEST_F(AuctionPanel, theSlotUpgradeLinkNeedsEverySlotUsedAndMoreSlotsToGet)
{
    scripts.offer = DataID(0x7A000001);
    struct Case {
        std::uint32_t slots;
        int listed;
        bool asked;
    };
    // Ten slots at most (FakeScripts::ListingSlotsMax).
    const Case cases[] = {{2, 2, true}, {2, 3, true}, {2, 1, false}, {10, 10, false}};
    market1->Open(kAuctioneer, 1);
    auto* link = static_cast<StoreLinkElement*>(market1->GetRoot()->FindDescendant(P::kSlotUpgradeLink));
    ASSERT_NE(link, nullptr);
    for (const Case& c : cases) {
        scripts.slots = c.slots;
        std::vector<AuctionListing> own;
        for (int i = 0; i < c.listed; ++i) own.push_back(Listing(static_cast<InstanceID>(100 + i)));
        market1->ShowOwnListings(own);
        ASSERT_EQ(market1->GetListings()->GetItemCount(), c.listed);
        // Counter and link are reset after the listings are shown, so what is checked comes from
        // the refresh alone and not from the previous case.
        scripts.offerAsks = 0;
        link->SetDataIDProperty(StoreLinkElement::kOffer, DataID());
        market1->RefreshListingSlots();
        EXPECT_EQ(scripts.offerAsks > 0, c.asked) << &c - cases;
        EXPECT_EQ(link->GetOffer().IsValid(), c.asked) << &c - cases;
        // The store is not available here, so even a linked offer stays hidden.
        EXPECT_FALSE(link->IsVisible()) << &c - cases;
    }
    scripts.slots = 2;
    // The ten listings of the last case are still shown, so 2 slots are more than used up. An
    // offer that is not valid then leaves the link without one.
    scripts.offer = DataID();
    market1->RefreshListingSlots();
    EXPECT_FALSE(link->GetOffer().IsValid());
}

// The count texts read the auction string table: the bid counts (on both pages) follow the bid
// list and the market's own limit, the listing count shows the most slots only while more can be had.
class AuctionCountTexts : public AuctionPanel {
protected:
    // Runs after the base fixture's constructor, so the panels exist already, but no window has
    // been opened and no text read yet. The strings only have to be in place before a test opens a
    // market.
    AuctionCountTexts()
    {
        stringtable_test::FillEnglish(english);
        services.grammar = &english;
        services.mapped[0x10000018] = 0x25000018;
        StringTable& table = services.Table(0x25000018);
        // Text pieces and variables alternate, with one piece more than there are variables. A bid
        // count of 2 with a limit of 7 fills this entry to read Bids: 2 of 7.
        Add(table, 0x08EFA434, {u"Bids: ", u" of ", u""}, {0x0D884E54, 0x0059485C});
        Add(table, 0x0346D518, {u"Slots: ", u" of ", u" (at most ", u")"}, {0x08881D74, 0x0059485C, NameHash("MAX")});
        Add(table, 0x0CF69344, {u"Slots full: ", u" of ", u""}, {0x08881D74, 0x0059485C});
        SetStringTableServices(&services);
        LanguageGrammar::Install(&english);
    }
    ~AuctionCountTexts() override
    {
        // The grammar and the services are members of this class and end before the base fixture
        // destroys its panels. Both are taken out of use here, while they still exist.
        LanguageGrammar::Uninstall();
        SetStringTableServices(nullptr);
    }
    static void Add(StringTable& table, std::uint32_t token, std::vector<const char16_t*> pieces,
                    std::vector<std::uint32_t> hashes)
    {
        StringTableEntry& entry = table.AddEntry(token);
        for (auto* piece : pieces) entry.pieces.Add(RefWString(piece));
        for (auto hash : hashes) entry.variableHashes.Add(hash);
    }
    std::u16string Shown(P& market, UIElementID id) const
    {
        const auto* text = dynamic_cast<const UIElement_Text*>(market.GetRoot()->FindDescendant(id));
        // A missing element, or one that is no text, gives a marker that appears in the failed
        // comparison instead of a crash on a null pointer.
        if (text == nullptr) return u"<missing>";
        const RefWString shown = text->GetText();
        return std::u16string(shown.CStr(), shown.Length());
    }
    LanguageGrammar english;
    stringtable_test::FakeServices services;
};

TEST_F(AuctionCountTexts, theBidCountsFollowTheBidListAndTheListingCountTheSlots)
{
    market1->Open(kAuctioneer, 1);
    List<AuctionListing> bids;
    bids.PushBack(Listing(11));
    bids.PushBack(Listing(12));
    ECM_Game23::SendNotice_10000178(reinterpret_cast<NoticeObjectList*>(&bids), 1);
    EXPECT_EQ(Shown(*market1, 0x10001566), u"Bids: 2 of 7");
    EXPECT_EQ(Shown(*market1, 0x1000156a), u"Bids: 2 of 7");
    // Removing one bid must update the count on both pages, not just on the one where the bid list
    // is.
    ECM_Game23::SendNotice_100001D3(11);
    EXPECT_EQ(Shown(*market1, 0x10001566), u"Bids: 1 of 7");
    EXPECT_EQ(Shown(*market1, 0x1000156a), u"Bids: 1 of 7");

    struct Case {
        std::uint32_t slots;
        int listed;
        const char16_t* shown;
    };
    // Ten slots at most (FakeScripts::ListingSlotsMax).
    const Case cases[] = {{5, 2, u"Slots: 2 of 5 (at most 10)"}, {10, 3, u"Slots full: 3 of 10"}, {0, 0, u"Slots: 0 of 0 (at most 10)"}};
    for (const Case& c : cases) {
        scripts.slots = c.slots;
        std::vector<AuctionListing> own;
        for (int i = 0; i < c.listed; ++i) own.push_back(Listing(static_cast<InstanceID>(100 + i)));
        market1->ShowOwnListings(own);
        market1->RefreshListingSlots();
        EXPECT_EQ(Shown(*market1, 0x10001567), c.shown) << &c - cases;
    }
}

// A row's time left is the time-span text of its whole seconds: every unit from the largest, a
// unit of none left empty, the fraction of a second dropped and a negative time read as none.
TEST(AuctionTimeLeft, isTheTimeSpanTextOfTheWholeSeconds)
{
    // Reads one variable of the text: a number as its digits, another kind as its formatted text.
    // A variable that is absent gives (none), so it cannot pass for a unit that is present but
    // empty.
    const auto unit = [](const StringInfo& text, std::uint32_t hash) -> std::u16string {
        const StringInfoVariable* variable = text.FindVariable(hash);
        if (variable == nullptr) return u"(none)";
        if (variable->GetKind() == kVariableUInt) {
            const std::string digits = std::to_string(static_cast<const UIntVariable*>(variable)->value);
            return std::u16string(digits.begin(), digits.end());
        }
        const RefWString shown = variable->Format(0, 0);
        return std::u16string(shown.CStr(), shown.Length());
    };
    constexpr std::uint32_t kDays = 0x000486E3, kHours = 0x004D4A73, kMinutes = 0x01E3A8F3, kSeconds = 0x079842C3;
    struct Case {
        float seconds;
        const char16_t *days, *hours, *minutes, *secs;
    };
    // 90061 is 86400 plus 3600 plus 60 plus 1, hence one of each unit. 59.9 becomes 59 and is not
    // rounded up to a minute, and -5 leaves all four units empty.
    const Case cases[] = {
        {90061.7f, u"1", u"1", u"1", u"1"},
        {3600.0f, u"", u"1", u"", u""},
        {59.9f, u"", u"", u"", u"59"},
        {-5.0f, u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        const StringInfo text = P::TimeLeftText(c.seconds);
        // The token is the same in every case, even with no time left: only the variables change.
        EXPECT_EQ(text.GetToken(), 0x0E139E74u) << c.seconds;
        EXPECT_EQ(unit(text, kDays), c.days) << c.seconds;
        EXPECT_EQ(unit(text, kHours), c.hours) << c.seconds;
        EXPECT_EQ(unit(text, kMinutes), c.minutes) << c.seconds;
        EXPECT_EQ(unit(text, kSeconds), c.secs) << c.seconds;
    }
}

// The text host's Shift key, as the search row's Tab reads it.
class ShiftHost final : public UITextHost {
public:
    ShiftHost() { SetUITextHost(this); }
    ~ShiftHost() override { SetUITextHost(nullptr); }
    bool IsShiftDown() const override { return shift; }
    bool shift = false;
};

// Tab moves along the search row's fields and selects the text of the field it reaches; with
// Shift held it goes back, from the name field round to the last money field.
TEST_F(AuctionPanel, theTabKeyMovesAlongTheSearchFieldsAndShiftGoesBack)
{
    market1->Open(kAuctioneer, 1);
    UIElement* root = market1->GetRoot();
    auto* name = static_cast<UIElement_Text*>(root->FindDescendant(P::kNameField));
    name->SetLiteralText(RefWString(u"oak"));
    // Each field gets a text, because the test recognises the field Tab has reached by the text
    // selected in it, and an empty field would have nothing to select.
    for (UIElementID money : {P::kMoneyFieldA, P::kMoneyFieldB, P::kMoneyFieldC}) Type(*market1, P::kResultsMoney, money, u"5");
    const auto field = [&](UIElementID id) {
        return static_cast<UIElement_Text*>(root->FindDescendant(P::kResultsMoney)->FindDescendant(id));
    };
    for (UIElementID money : {P::kMoneyFieldA, P::kMoneyFieldB, P::kMoneyFieldC}) field(money)->SetSelectable(true);
    // This local hides the fixture's member of the same name. Shift starts as not held, so the
    // first Tab goes forward.
    ShiftHost host;
    UIMessage tab;
    tab.type = 63;
    // Key code 9 is the Tab character.
    tab.param1 = 9;
    tab.target = name;
    tab.targetId = P::kNameField;
    market1->HandleMessage(tab);
    // The row runs from the name to field C, the largest coin, and ends with field A. Forward from
    // the name therefore reaches C.
    EXPECT_TRUE(field(P::kMoneyFieldC)->HasSelection()) << "forward: the first money field";
    EXPECT_FALSE(field(P::kMoneyFieldA)->HasSelection());
    host.shift = true;
    // The same message is sent again with the name field still as its target, so only the Shift
    // state differs and the step goes back from the name, not from field C.
    market1->HandleMessage(tab);
    EXPECT_TRUE(field(P::kMoneyFieldA)->HasSelection()) << "back from the first field: round to the last";
}

} // namespace auction_panel_test
