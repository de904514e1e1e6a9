// The store window and its goods, own-items and returns pages: the session's start, switch and
// end, the acquisition modes, the marks and the action button at the price, the prompt's answer
// taken only for the page's own request, the grade filter, the item search text and the returns
// list read from the player.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "game/client/ui/items/store/ContainerItemPage.h"
#include "StoreTestKit.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/store/StoreGoodsPage.h"
#include "game/client/ui/items/store/StoreOwnItemsPage.h"
#include "game/client/ui/items/store/StoreReturnsPage.h"
#include "game/client/ui/blocks/services/element/UICommandRegistry.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace storepages_test {

using S = ::StoreWindowController;
using G = ::StoreGoodsPage;

// Counts the notices that a store session has ended, so a test can tell a real close from a quiet
// switch to another NPC.
struct ClosedNotices final : ECM_Game102 {
    ClosedNotices() { ECM_Game102::Subscribe(ECM_Game102::kId_100000C1, this); }
    void RecvNotice_100000C1() override { ++count; }
    int count = 0;
};

// Takes the place of the quantity prompt, which this fixture does not create. It keeps the request
// number and the maximum, and the tests send the answer notice themselves with a number of their
// choice.
struct PromptRequests final : ECM_Game15 {
    PromptRequests()
    {
        ECM_Game15::Subscribe(ECM_Game15::kId_10000336, this);
        ECM_Game15::Subscribe(ECM_Game15::kId_10000337, this);
    }
    void RecvNotice_10000336(std::uint32_t request, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t maximum) override
    {
        opened.push_back({request, maximum});
    }
    void RecvNotice_10000337(std::uint32_t request) override { cancelled.push_back(request); }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> opened;
    std::vector<std::uint32_t> cancelled;
};

// Only kNpc gets an entity in the fixture; kOtherNpc is used as a bare id in the notices.
constexpr InstanceID kNpc = 0x0300000000000011ull, kOtherNpc = 0x0300000000000012ull;
constexpr DID kSword = 0x70000001, kArrows = 0x70000002;

class StoreFixture : public ::testing::Test {
protected:
    StoreFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        storetest::AddStoreProperties();
        player = entities.Make(0x0200000000000051ull);
        entities.SetLocalPlayer(player);
        npc = entities.Make(kNpc);
        gameuitest::GameUIEntityWorld::SetBool(npc, S::kSellsFlag, true);
        scripts.goods = {kSword, kArrows};
        // The arguments are the price, the stack size and the category. The sword costs 100, comes
        // singly and is in category 1; arrows cost 5, come in stacks of 20 and are in category 2.
        scripts.facts[kSword] = storetest::Goods(100, 1, 1);
        scripts.facts[kArrows] = storetest::Goods(5, 20, 2);
        // Made last, when the factories, properties, entities and goods are ready. It is the last
        // member too, so it goes before the host and the listeners it may still notify.
        store = std::make_unique<S>(&host);
    }
    // Writes the money on the player's entity. The tests set it before the session starts, or call
    // ReadMoney after a later change.
    void Money(std::int32_t amount) { gameuitest::GameUIEntityWorld::SetInt(player, G::kMoney, amount); }
    class Source final : public GlobalNoticeSource {};
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    storetest::FakeStoreScripts scripts{ui.World()};
    storetest::StoreHost host{ui.World()};
    WorldEntity* player = nullptr;
    WorldEntity* npc = nullptr;
    ClosedNotices closed;
    PromptRequests prompts;
    std::unique_ptr<S> store;
};

TEST_F(StoreFixture, theStartNoticeOpensOnTheNpcsTabsAndLeavingReachClosesWithTheNotice)
{
    ECM_Game102::SendNotice_1000000E(kNpc);
    EXPECT_TRUE(store->IsShown());
    EXPECT_EQ(store->GetGoods()->GetRows().size(), 2u);
    EXPECT_TRUE(store->IsTabShown(S::kTabGoods));
    EXPECT_TRUE(store->IsTabShown(S::kTabOwnItems));
    EXPECT_FALSE(store->IsTabShown(S::kTabReturns));
    EXPECT_EQ(store->GetSelectedTab(), S::kTabGoods);
    // Leaving the reach of some other NPC must not end the session; the notice counts only when it
    // names the NPC the store was opened for.
    ECM_Game15::SendNotice_100001A0(kOtherNpc);
    EXPECT_TRUE(store->IsShown());
    ECM_Game15::SendNotice_100001A0(kNpc);
    EXPECT_FALSE(store->IsShown());
    EXPECT_EQ(closed.count, 1);
    EXPECT_TRUE(store->GetGoods()->GetRows().empty());
}

TEST_F(StoreFixture, aSecondNpcClosesTheFirstQuietlyAndAnOtherWindowsCloseNoticeDoesNothing)
{
    ECM_Game102::SendNotice_1000000E(kNpc);
    ECM_Game102::SendNotice_1000000E(kOtherNpc);
    // The session passes to the second NPC without a closed notice. The notice comes only at the
    // end of the test, when the window really closes.
    EXPECT_EQ(closed.count, 0);
    EXPECT_EQ(store->GetNpc(), kOtherNpc);
    // The close notice names a window by id. An id that is not the store's is ignored, while 0
    // closes the store as well.
    ECM_Game06::SendNotice_1000004D(0x10001107, 0);
    EXPECT_TRUE(store->IsShown());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(store->IsShown());
    EXPECT_EQ(closed.count, 1);
}

TEST_F(StoreFixture, theModeTakesThePromptBeforeTheStackBeforeTheLimit)
{
    ECM_Game102::SendNotice_1000000E(kNpc);
    G& goods = *store->GetGoods();
    EXPECT_EQ(goods.Mode(), G::kModeOne);
    goods.OnCommand(G::kCommandLimit, true);
    EXPECT_EQ(goods.Mode(), G::kModeLimit);
    goods.OnCommand(G::kCommandStack, true);
    EXPECT_EQ(goods.Mode(), G::kModeStack);
    goods.OnCommand(G::kCommandPrompt, true);
    EXPECT_EQ(goods.Mode(), G::kModePrompt);
    // The three switches are kept separately. Turning off the prompt and the stack brings back the
    // limit mode, because its switch was never turned off.
    goods.OnCommand(G::kCommandPrompt, false);
    goods.OnCommand(G::kCommandStack, false);
    EXPECT_EQ(goods.Mode(), G::kModeLimit);
}

TEST_F(StoreFixture, everyModeAcquiresItsQuantityAndThePromptAnswerBuysOnlyForItsOwnRequest)
{
    Money(1000);
    // The limit lets the limit mode act at all; without an entry here the arrows would count as
    // having no limit, as a later test shows.
    scripts.limits[kArrows] = 6;
    ECM_Game102::SendNotice_1000000E(kNpc);
    G& goods = *store->GetGoods();
    goods.Select(1);
    goods.Acquire();
    goods.OnCommand(G::kCommandStack, true);
    goods.Acquire();
    goods.OnCommand(G::kCommandStack, false);
    goods.OnCommand(G::kCommandLimit, true);
    goods.Acquire();
    goods.OnCommand(G::kCommandLimit, false);
    using P = storetest::FakeStoreScripts::Purchase;
    // The three calls ask for a single item, for the stack of 20, and for 0 in the limit mode: the
    // page passes 0 there and not the limit of 6.
    EXPECT_EQ(scripts.bought, (std::vector<P>{{kNpc, kArrows, 1}, {kNpc, kArrows, 20}, {kNpc, kArrows, 0}}));
    goods.OnCommand(G::kCommandPrompt, true);
    goods.Acquire();
    ASSERT_EQ(prompts.opened.size(), 1u);
    // The maximum offered is the arrows' stack of 20, although 1000 would pay for 200 of them at 5
    // each.
    EXPECT_EQ(prompts.opened[0].second, 20u);
    const std::uint32_t request = prompts.opened[0].first;
    // An answer with a foreign request number buys nothing, even though item and quantity fit. It
    // does not use up the pending request either, since the right number still buys 4 afterwards.
    ECM_Game15::SendNotice_10000335(request + 1, static_cast<std::int32_t>(kArrows), 4);
    EXPECT_EQ(scripts.bought.size(), 3u);
    ECM_Game15::SendNotice_10000335(request, static_cast<std::int32_t>(kArrows), 4);
    ASSERT_EQ(scripts.bought.size(), 4u);
    EXPECT_EQ(scripts.bought.back(), (P{kNpc, kArrows, 4}));
}

TEST_F(StoreFixture, aSecondAcquisitionCancelsThePendingPrompt)
{
    Money(1000);
    ECM_Game102::SendNotice_1000000E(kNpc);
    G& goods = *store->GetGoods();
    goods.Select(1);
    goods.OnCommand(G::kCommandPrompt, true);
    goods.Acquire();
    const std::uint32_t request = prompts.opened.at(0).first;
    // With the prompt mode off, the second acquisition opens no prompt of its own. The pending one
    // is still cancelled by its number, and no request stays open.
    goods.OnCommand(G::kCommandPrompt, false);
    goods.Acquire();
    ASSERT_FALSE(prompts.cancelled.empty());
    EXPECT_EQ(prompts.cancelled.back(), request);
    EXPECT_EQ(goods.GetPending(), 0u);
}

TEST_F(StoreFixture, moneyEqualToThePriceLeavesTheRowUnmarkedAndTheButtonEnabled)
{
    // Exactly the sword's price of 100. The comparison includes equality, so the row turns marked
    // only at 99.
    Money(100);
    ECM_Game102::SendNotice_1000000E(kNpc);
    G& goods = *store->GetGoods();
    EXPECT_FALSE(goods.GetRows()[0].marked);
    goods.Select(0);
    EXPECT_TRUE(goods.IsActionEnabled());
    Money(99);
    // Changing the property is followed by an explicit read here, which refreshes both the marks
    // and the action button.
    goods.ReadMoney();
    EXPECT_TRUE(goods.GetRows()[0].marked);
    EXPECT_FALSE(goods.IsActionEnabled());
    EXPECT_EQ(goods.GetActionReason(), G::kReasonShort);
}

TEST_F(StoreFixture, aStackWithoutALimitIsMarkedInTheLimitModeWithTheLimitReason)
{
    Money(1000);
    ECM_Game102::SendNotice_1000000E(kNpc);
    G& goods = *store->GetGoods();
    goods.Select(1);
    // No limit is set for the arrows, so the limit mode marks them although 1000 is plenty of
    // money. The reason must then name the limit and not the price.
    goods.OnCommand(G::kCommandLimit, true);
    EXPECT_TRUE(goods.GetRows()[1].marked);
    EXPECT_EQ(goods.GetActionReason(), G::kReasonLimit);
}

TEST_F(StoreFixture, pricesSortByComparisonAndTheCategoryIsStoredOnThePlayer)
{
    G::Row cheap, dear;
    cheap.unitPrice = 1;
    // Prices use the full unsigned 32-bit range. Sorting by the difference would fail here: 1 -
    // 0xFFFFFFF0 wraps to 17, which looks as if the cheap row were the dearer one.
    dear.unitPrice = 0xFFFFFFF0u;
    EXPECT_TRUE(G::Less(G::Sort::PriceUp, cheap, dear));
    EXPECT_FALSE(G::Less(G::Sort::PriceUp, dear, cheap));
    EXPECT_TRUE(G::Less(G::Sort::PriceDown, dear, cheap));
    ECM_Game102::SendNotice_1000000E(kNpc);
    G& goods = *store->GetGoods();
    EXPECT_EQ(goods.GetCategories(), (std::vector<std::uint32_t>{1, 2}));
    goods.ChooseCategory(2);
    // The choice is written to the player's entity; the 0 passed to the read is the value for a
    // missing property, so 2 proves that it was stored.
    EXPECT_EQ(ReadEntityEnum(player, G::kCategory, 0), 2u);
    ASSERT_EQ(goods.ShownRows().size(), 1u);
    EXPECT_EQ(goods.ShownRows()[0]->item, kArrows);
}

// The category menu lists several categories by their texts without case, and category 43 reads
// its own text for a player whose id carries flag 0; one category alone keeps its text.
TEST_F(StoreFixture, theCategoryMenuReadsInTheOrderOfItsTexts)
{
    constexpr DID kBow = 0x70000003;
    scripts.goods = {kSword, kArrows, kBow};
    scripts.facts[kBow] = storetest::Goods(30, 1, 43);
    // By number the order would be 1, 2, 43, and with case taken into account "arrows" would come
    // after both capitalised texts. Only a comparison without case gives arrows, Bows, Weapons.
    scripts.categoryTexts = {{1, u"Weapons"}, {2, u"arrows"}, {43, u"Bows"}};
    ECM_Game102::SendNotice_1000000E(kNpc);
    const auto order = [this] {
        std::vector<std::uint32_t> categories;
        for (const G::CategoryEntry& entry : store->GetGoods()->CategoryEntries()) categories.push_back(entry.category);
        return categories;
    };
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{2, 43, 1})) << "arrows, Bows, Weapons";
    scripts.goods = {kBow};
    // The page is closed and opened again so that it reads the replaced goods list, which now
    // holds the bow alone.
    store->GetGoods()->Close();
    store->GetGoods()->Open(kNpc);
    ASSERT_EQ(store->GetGoods()->CategoryEntries().size(), 1u);
    EXPECT_EQ(store->GetGoods()->CategoryEntries()[0].text.GetToken(), 0u) << "a plain player reads the category's text";
}

// While open the goods page stands ready for its UI command; closed, it is gone from the registry.
TEST_F(StoreFixture, theOpenGoodsPageIsRegisteredForItsCommand)
{
    ECM_Game102::SendNotice_1000000E(kNpc);
    G& goods = *store->GetGoods();
    EXPECT_EQ(UICommandRegistry::Find(G::kGoodsCommand), goods.GetPage());
    // The command's flag is checked as well as its registration: the open page has to be both
    // present and marked ready.
    EXPECT_TRUE(UICommandRegistry::GetFlag(G::kGoodsCommand, goods.GetPage()));
    goods.Close();
    EXPECT_FALSE(UICommandRegistry::IsRegistered(G::kGoodsCommand, goods.GetPage()));
}

TEST_F(StoreFixture, theGoodsTreeKeepsTheRowsOfTheChosenCategoryOnly)
{
    // The old window goes first. Assigning the new one directly would build it while the old one
    // still exists, and the flag for the list has to be set before the layout is built.
    store.reset();
    host.withGoodsList = true;
    store = std::make_unique<S>(&host);
    ECM_Game102::SendNotice_1000000E(kNpc);
    G& goods = *store->GetGoods();
    auto* tree = dynamic_cast<UIElement_TreeView*>(goods.GetPage()->FindDescendant(G::kList));
    ASSERT_NE(tree, nullptr);
    // Marks and runs the layout before each look, so that the node shows the current filter. A row
    // without a node in the tree counts as filtered out too.
    const auto filteredOut = [tree](const G::Row& row) {
        tree->MarkLayoutNeeded();
        tree->Layout();
        const UITreeNode* node = tree->FindNode(row.element);
        return node == nullptr || node->filteredOut;
    };
    EXPECT_FALSE(filteredOut(goods.GetRows()[0]));
    EXPECT_FALSE(filteredOut(goods.GetRows()[1]));
    goods.ChooseCategory(2);
    EXPECT_TRUE(filteredOut(goods.GetRows()[0]));
    EXPECT_FALSE(filteredOut(goods.GetRows()[1]));
}

// Rows named by the test: the item slots of the store rows show data objects the test world
// of this program does not hold.
struct NamedStoreRow final : ItemSlotView {
    bool HasItem() const override { return true; }
    RefWString GetItemName() const override { return name; }
    RefWString name;
};
// Global because the finder installed by the test is a plain function pointer and can capture
// nothing. The keys are elements of the running test, so the map is emptied before they go.
std::map<const UIElement*, NamedStoreRow> g_namedStoreRows;
// Null for any element the test has not named. The address of a map entry stays valid while others
// are added, so the pointer handed out is stable.
ItemSlotView* NamedStoreRowOf(UIElement* row)
{
    const auto it = g_namedStoreRows.find(row);
    return it != g_namedStoreRows.end() ? &it->second : nullptr;
}

TEST_F(StoreFixture, theItemSearchTextScrollsTheGoodsListToTheFirstRowWhoseItemMatches)
{
    store.reset();
    host.withGoodsList = true;
    scripts.goods.clear();
    // Gives twelve goods, 0x70000101 to 0x7000010C, enough rows for the list to have somewhere to
    // scroll.
    for (DID item = 0x70000101; item < 0x7000010D; ++item) {
        scripts.goods.push_back(item);
        scripts.facts[item] = storetest::Goods(5, 1, 1);
    }
    store = std::make_unique<S>(&host);
    ECM_Game102::SendNotice_1000000E(kNpc);
    G& goods = *store->GetGoods();
    auto* tree = dynamic_cast<UIElement_TreeView*>(goods.GetPage()->FindDescendant(G::kList));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(goods.GetRows().size(), 12u);
    for (std::size_t i = 0; i < goods.GetRows().size(); ++i)
        g_namedStoreRows[goods.GetRows()[i].element].name = RefWString(i == 4 || i == 7 ? u"Iron lantern" : u"Rope");
    // Installed only after the rows have their names. No later check in this test aborts it, so
    // the finder set back at the end is always reached.
    SetItemSlotViewFinder(&NamedStoreRowOf);
    // The notice carries the address of a local text, which is valid only while the notice is
    // being sent.
    const auto search = [](const char16_t* text) {
        StringInfo announced;
        announced.SetLiteral(RefWString(text), false);
        ECM_Game05::SendNotice_1000047F(&announced);
    };
    // Both searches run while the list stands at the top, so a position of 0 shows that neither
    // moved it.
    search(u"");
    search(u"candle");
    EXPECT_EQ(tree->GetScrollY(), 0) << "an empty text or one no row matches scrolls nowhere";
    search(u"LANTERN");
    // Rows 4 and 7 are both lanterns, and the capitals do not matter. The exact offset is left
    // open, as it depends on the row height; it only has to be beyond the top.
    const std::int32_t first = tree->GetScrollY();
    EXPECT_GT(first, 0) << "the list scrolls to the first lantern";
    search(u"rope");
    EXPECT_EQ(tree->GetScrollY(), 0) << "the first row is a rope";
    SetItemSlotViewFinder(&ItemSlotElement::FindItemSlotView);
    g_namedStoreRows.clear();
}

using R = ::StoreReturnsPage;
// The property of an element of the returns list.
constexpr PropertyID kReturnEntry = 0x1000105B;

PropertyValue IntMember(PropertyID id, std::int32_t value)
{
    PropertyValue member(id);
    member.SetInt(value);
    return member;
}

// A returns-list entry: its key (none for a negative key), item and price, and a description
// whose item properties hold the quantity (no description for -1, none of the quantity for 0).
PropertyValue ReturnEntry(std::int32_t key, InstanceID item, std::int32_t price, std::int32_t quantity = -1)
{
    // The entry is a nested collection, which needs the definition of its property to be in the
    // master table first; the returns fixture adds it. Without a payload the entry goes back empty
    // and the check above the return reports it.
    PropertyValue entry(kReturnEntry);
    PropertyPayload* bag = entry.MakePayloadUnique();
    EXPECT_NE(bag, nullptr) << "the entry's property is a nested collection";
    if (bag == nullptr) return entry;
    // A key of 0 is still a key; only a negative number leaves the member out.
    if (key >= 0) bag->SetMember(R::kKey, IntMember(R::kKey, key));
    PropertyValue id(R::kItem);
    id.SetInstanceID(item);
    bag->SetMember(R::kItem, id);
    bag->SetMember(R::kPrice, IntMember(R::kPrice, price));
    if (quantity >= 0) {
        PropertyValue properties(R::kDescriptionList);
        // An unrelated property goes in first, so the quantity has to be found by its id and not
        // by its position. For quantity 0 it is the only one in the list.
        properties.Append(IntMember(0x10000E7C, 9));
        if (quantity > 0) properties.Append(IntMember(R::kQuantity, quantity));
        PropertyValue description(R::kDescription);
        // The quantity lies two levels deep: the entry holds a description, and the description
        // holds the list of item properties.
        description.MakePayloadUnique()->SetMember(R::kDescriptionList, properties);
        bag->SetMember(R::kDescription, description);
    }
    return entry;
}

class StoreReturnsFixture : public StoreFixture {
protected:
    StoreReturnsFixture()
    {
        // All properties that ReturnEntry and SetReturns use are defined here, before a test body
        // makes the first value of them.
        if (MasterProperty* table = MasterProperty::Get()) {
            const std::pair<PropertyID, PropertyType> properties[] = {
                {R::kReturns, PropertyType::Array},   {R::kKey, PropertyType::Int},
                {R::kItem, PropertyType::InstanceID}, {R::kPrice, PropertyType::Int},
                {R::kDescription, PropertyType::Struct}, {R::kDescriptionList, PropertyType::Array},
                {R::kQuantity, PropertyType::Int},    {0x10000E7C, PropertyType::Int},
                {kReturnEntry, PropertyType::Struct}};
            for (const auto& [id, type] : properties) table->AddDefinition(proptest::MakeDefinition(id, type));
        }
        // The base fixture has already built a store without the returns page. It is destroyed
        // first, and the new one is built once the host offers that page.
        store.reset();
        host.withReturnsPage = true;
        store = std::make_unique<S>(&host);
    }
    // Replaces the player's whole list with the given entries in their order. It can be called
    // while the store is open, which is how the rebuild is tested.
    void SetReturns(std::initializer_list<PropertyValue> entries)
    {
        PropertyValue list(R::kReturns);
        for (const PropertyValue& entry : entries) list.Append(entry);
        EntityProperties::Set(player, list);
    }
    R& Returns() { return *store->GetReturns(); }
};

constexpr InstanceID kLamp = 0x0400000000000001ull, kRope = 0x0400000000000002ull, kTent = 0x0400000000000003ull;

TEST_F(StoreReturnsFixture, anEntryWithoutItsKeyEndsTheListBeforeTheMarksAreRefreshed)
{
    // The rope has no key, so reading stops there and the tent behind it is not listed, although
    // its own entry is complete.
    SetReturns({ReturnEntry(1, kLamp, 50), ReturnEntry(-1, kRope, 5), ReturnEntry(3, kTent, 5)});
    ECM_Game102::SendNotice_1000000E(kNpc);
    ASSERT_EQ(Returns().GetRows().size(), 1u) << "the rows before the entry without its key stay";
    EXPECT_EQ(Returns().GetRows()[0].item, kLamp);
    // The lamp costs 50 and the test gives the player no money, so a refresh of the marks would
    // have marked it.
    EXPECT_FALSE(Returns().GetRows()[0].marked) << "the marks wait for a complete pass";
}

TEST_F(StoreReturnsFixture, theQuantityComesFromTheDescriptionsItemPropertiesElseOne)
{
    // Three cases: a quantity of 4, a description that says nothing of the quantity, and no
    // description at all. The last two both fall back to 1.
    SetReturns({ReturnEntry(1, kLamp, 5, 4), ReturnEntry(2, kRope, 5, 0), ReturnEntry(3, kTent, 5)});
    ECM_Game102::SendNotice_1000000E(kNpc);
    ASSERT_EQ(Returns().GetRows().size(), 3u);
    for (const auto& [row, quantity] : {std::pair{0, 4}, std::pair{1, 1}, std::pair{2, 1}}) {
        const R::Row& shown = Returns().GetRows()[static_cast<std::size_t>(row)];
        EXPECT_EQ(shown.quantity, quantity) << "row " << row;
        EXPECT_EQ(shown.element->GetQuantity(), quantity) << "row " << row;
        EXPECT_TRUE(shown.element->GetCooldownWatch()) << "row " << row << " watches its item";
        EXPECT_EQ(shown.element->GetSlotValue(), 5u) << "row " << row << " keeps its price";
        EXPECT_TRUE(shown.element->IsValueShown()) << "row " << row;
        EXPECT_EQ(shown.element->GetCategory(), 0u) << "row " << row;
    }
}

TEST_F(StoreReturnsFixture, moneyEqualToThePriceLeavesTheRowUnmarkedAndTakingBackSendsTheEntrysKey)
{
    Money(50);
    // With 50 in hand the first price is just met and the second is missed by one. The keys 7 and
    // 8 differ from the row numbers 0 and 1 so that the two cannot be confused.
    SetReturns({ReturnEntry(7, kLamp, 50), ReturnEntry(8, kRope, 51)});
    ECM_Game102::SendNotice_1000000E(kNpc);
    ASSERT_EQ(Returns().GetRows().size(), 2u);
    EXPECT_FALSE(Returns().GetRows()[0].marked);
    EXPECT_TRUE(Returns().GetRows()[1].marked);
    EXPECT_FALSE(Returns().IsTakeBackEnabled()) << "no row is selected";
    // Selecting is allowed for a row that costs too much, but the button stays off until an
    // affordable row is chosen.
    Returns().Select(1);
    EXPECT_FALSE(Returns().IsTakeBackEnabled());
    Returns().Select(0);
    EXPECT_TRUE(Returns().IsTakeBackEnabled());
    UIMessage click;
    click.type = 53;
    click.targetId = R::kTakeBack;
    Returns().HandleMessage(click);
    ASSERT_EQ(scripts.takenBack.size(), 1u);
    // The script gets the NPC and the entry's key 7, not the row's index 0.
    EXPECT_EQ(scripts.takenBack[0], std::make_pair(kNpc, 7));
}

TEST_F(StoreReturnsFixture, aChangeOfThePlayersReturnsListRebuildsTheRows)
{
    SetReturns({ReturnEntry(1, kLamp, 5)});
    ECM_Game102::SendNotice_1000000E(kNpc);
    ASSERT_EQ(Returns().GetRows().size(), 1u);
    // No new start notice is sent: writing the property on the player is enough to make the open
    // page build its rows again.
    SetReturns({ReturnEntry(1, kLamp, 5), ReturnEntry(2, kRope, 5)});
    EXPECT_EQ(Returns().GetRows().size(), 2u) << "the page listens to the player's returns list";
}

TEST_F(StoreFixture, aGoodsListWhoseFirstRowCannotBeMadeStaysEmpty)
{
    // The first item has no facts, so its row cannot be made. Filling ends there, and the sword
    // after it is not listed either.
    scripts.goods = {0x7000FFFF, kSword};
    ECM_Game102::SendNotice_1000000E(kNpc);
    EXPECT_TRUE(store->GetGoods()->GetRows().empty());
}

TEST(StoreOwnItemsGrades, filterThreeShowsTwoToFiveAndTwoLeavesThreeOut)
{
    using O = ::StoreOwnItemsPage;
    // The filter number is no simple minimum: 3 lets 2 to 5 through, and 2 lets 2, 4 and 5 through
    // but not 3. Filter 0 passes even 7, and the unknown filter 9 refuses 5.
    for (std::uint32_t c : {2u, 3u, 4u, 5u}) EXPECT_TRUE(O::GradePasses(3, c)) << c;
    EXPECT_FALSE(O::GradePasses(3, 1));
    for (std::uint32_t c : {2u, 4u, 5u}) EXPECT_TRUE(O::GradePasses(2, c)) << c;
    EXPECT_FALSE(O::GradePasses(2, 3));
    EXPECT_TRUE(O::GradePasses(0, 7));
    EXPECT_TRUE(O::GradePasses(5, 5));
    EXPECT_FALSE(O::GradePasses(4, 3));
    EXPECT_FALSE(O::GradePasses(9, 5));
}

TEST_F(StoreFixture, handingInAllSkipsExcludedRowsAndStillCallsWhenAllShownAreExcluded)
{
    constexpr InstanceID kRing = 0x0400000000000007ull, kCloak = 0x0400000000000009ull;
    scripts.own = {kRing, kCloak};
    scripts.excluded[kRing] = true;
    // The exclusions count for the page while this setting of the player is on, so it is set
    // before the session starts.
    gameuitest::GameUIEntityWorld::SetBool(player, StoreOwnItemsPage::kExclusionSetting, true);
    ECM_Game102::SendNotice_1000000E(kNpc);
    StoreOwnItemsPage& own = *store->GetOwnItems();
    ASSERT_EQ(own.GetRows().size(), 2u);
    // The excluded ring keeps its row but adds nothing to the total.
    EXPECT_EQ(own.GetTotal(), 9u);
    own.HandInAll();
    ASSERT_EQ(scripts.handedIn.size(), 1u);
    EXPECT_EQ(scripts.handedIn[0], (std::vector<InstanceID>{kCloak}));
    scripts.excluded[kCloak] = true;
    // The exclusion was changed behind the page's back, so the page is told to read this item
    // again before everything is handed in.
    own.RefreshItem(kCloak);
    own.HandInAll();
    ASSERT_EQ(scripts.handedIn.size(), 2u);
    // The script is called even with nothing left to hand in, and it receives an empty list.
    EXPECT_TRUE(scripts.handedIn[1].empty());
}

// The container page lists the container's items; the player's "marked only" setting keeps just
// the items too large for the player's capacity, and follows the setting as it changes.
TEST_F(StoreFixture, theContainerPageShowsOnlyMarkedEntriesWhileThePlayersSettingIsOn)
{
    gameuitest::GameUIEntityWorld::SetInt(player, ContainerItemPage::kCapacity, 10);
    // The fake takes an item's size from the low byte of its id: 5 fits the capacity of 10, while
    // 0x30, which is 48, does not and is marked.
    scripts.containerItems = {0x0400000000000005ull, 0x0400000000000030ull};
    ContainerItemPage page(&host, nullptr);
    page.Open(0x0500000000000001ull);
    ASSERT_EQ(page.GetEntries().size(), 2u);
    const auto shown = [&page](std::size_t i) { return page.GetEntries()[i].element->IsVisible(); };
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1));
    gameuitest::GameUIEntityWorld::SetBool(player, ContainerItemPage::kFilterSetting, true);
    // The page stays open while the setting changes, so the entries are hidden and shown again
    // without a new Open. Both remain in GetEntries() throughout.
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));
    gameuitest::GameUIEntityWorld::SetBool(player, ContainerItemPage::kFilterSetting, false);
    EXPECT_TRUE(shown(0));
    page.Close();
    // Closed, the page no longer listens.
    gameuitest::GameUIEntityWorld::SetBool(player, ContainerItemPage::kFilterSetting, true);
}

// An entry watches its item's cooldown, and an item's own state notices (0x100001B8, 0x10000021)
// refresh the entries of that item only, while the page is open.
TEST_F(StoreFixture, theContainerPagesEntriesFollowTheirItemsOwnNotices)
{
    constexpr InstanceID kFirst = 0x0400000000000005ull, kSecond = 0x0400000000000030ull;
    scripts.containerItems = {kFirst, kSecond};
    ContainerItemPage page(&host, nullptr);
    page.Open(0x0500000000000001ull);
    ASSERT_EQ(page.GetEntries().size(), 2u);
    for (const ContainerItemPage::Entry& entry : page.GetEntries()) {
        // The expected values follow from the id: the item ending in 0x05 has size 5 and the slot
        // numbers 6 and 7, the one ending in 0x30 has 48, 49 and 50.
        const std::uint32_t size = static_cast<std::uint32_t>(entry.item & 0xFF);
        EXPECT_TRUE(entry.element->GetCooldownWatch());
        EXPECT_TRUE(entry.element->GetOverlaySuppressFlag());
        EXPECT_TRUE(entry.element->IsValueShown());
        EXPECT_EQ(entry.element->GetSlotValue(), size) << "the slot keeps the item's size";
        EXPECT_EQ(entry.element->GetSlotNumbers(), (std::array<std::uint32_t, 2>{size + 1, size + 2}));
    }
    // The count rises by one for each notice, so only the entry of the named item is refreshed and
    // not the whole page.
    ECM_Game04::SendNotice_100001B8(kSecond, 0, 0, 0, 0, 0);
    EXPECT_EQ(page.GetItemRefreshCount(), 1u);
    ECM_Game04::SendNotice_10000021(kFirst, 0, 0, 0, 0, 0);
    EXPECT_EQ(page.GetItemRefreshCount(), 2u);
    ECM_Game04::SendNotice_10000021(0x0400000000000099ull, 0, 0, 0, 0, 0);
    EXPECT_EQ(page.GetItemRefreshCount(), 2u) << "an item the page does not list";
    page.Close();
    ECM_Game04::SendNotice_100001B8(kSecond, 0, 0, 0, 0, 0);
    EXPECT_EQ(page.GetItemRefreshCount(), 2u) << "closed, the page no longer listens";
}

// The container names the player properties its entries depend on (enumerated ids in its array
// 0x10000EF2); a change of one refreshes the page, a property it does not name does not, and
// elements that are no enumerated ids are passed over.
TEST_F(StoreFixture, theContainerPageWatchesThePlayerPropertiesItsContainerNames)
{
    constexpr PropertyID kNamed = 0x10006210, kUnnamed = 0x10006211, kNameElement = 0x10006212,
                         kNumberElement = 0x10006213;
    constexpr InstanceID kChest = 0x0500000000000001ull;
    // The definitions come first, because the values below are made for these ids and need their
    // types.
    MasterProperty* master = MasterProperty::Get();
    master->AddDefinition(proptest::MakeDefinition(ContainerItemPage::kWatchedProperties, PropertyType::Array));
    for (PropertyID id : {kNamed, kUnnamed, kNumberElement})
        master->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
    master->AddDefinition(proptest::MakeDefinition(kNameElement, PropertyType::Enum));
    WorldEntity* chest = entities.Make(kChest);
    PropertyValue names(ContainerItemPage::kWatchedProperties), named(kNameElement), number(kNumberElement);
    // The value of the enumerated element is itself a property id, the one the page is to watch on
    // the player.
    ASSERT_TRUE(named.SetEnum(kNamed));
    ASSERT_TRUE(number.SetInt(static_cast<std::int32_t>(kUnnamed)));
    // The plain number goes in before the enumerated id. It holds the id of kUnnamed, so the test
    // shows both that it is not taken for a name and that the element after it is still read.
    names.Append(number);
    names.Append(named);
    ASSERT_TRUE(EntityProperties::Set(chest, names));
    scripts.containerItems = {0x0400000000000005ull};
    ContainerItemPage page(&host, nullptr);
    page.Open(kChest);
    // Opening may refresh the page by itself, so the checks compare with the count taken
    // afterwards and not with zero.
    const std::uint32_t opened = page.GetRefreshCount();
    gameuitest::GameUIEntityWorld::SetInt(player, kUnnamed, 3);
    EXPECT_EQ(page.GetRefreshCount(), opened) << "a property the container does not name";
    gameuitest::GameUIEntityWorld::SetInt(player, kNamed, 3);
    EXPECT_GT(page.GetRefreshCount(), opened);
    page.Close();
    const std::uint32_t closed = page.GetRefreshCount();
    gameuitest::GameUIEntityWorld::SetInt(player, kNamed, 4);
    EXPECT_EQ(page.GetRefreshCount(), closed) << "closed, the page no longer listens";
}

} // namespace storepages_test
