// The currency wallet page: rows and category headers from the balance notices, the cap states
// and tooltip sets, removal at 0, the name search, the featured record row and the one-time
// set-up.
#include <gtest/gtest.h>

#include "../CurrencyTestKit.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/items/currency/panels/CurrencyWalletPage.h"
#include "game/client/ui/blocks/text/PlainTextHolder.h"

namespace currencytest {

using Wallet = ::CurrencyWalletPage;

// Builds the wallet page's layout so that the tests can feed it balance notices and inspect the
// resulting tree. A first notice for a currency makes a row under its category header, later ones
// update or remove that row, and the search marks rows as filtered. Rows come from the fixture's
// row maker, which counts them, so tests can tell an update in place from a rebuild. The fake
// currency service supplies names, categories and the uncapped value, and has to be set up before
// the notice that uses them.
class WalletHost final : public UIMainFramework {
public:
    explicit WalletHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != Wallet::kLayoutKey || id != Wallet::kRoot) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 300, 300);
        ElementDesc page = uitest::MakeDesc(Wallet::kPage, 14, 0, 0, 300, 300);
        ElementDesc tree = uitest::MakeDesc(Wallet::kTree, UIElement_TreeView::kClassNumber, 0, 20, 300, 280);
        // Makes the tree drop a header once its last row is gone, which the test of a zero balance
        // relies on.
        PropertyValue removeEmpty(treeprop::kRemoveEmptyParents);
        removeEmpty.SetBool(true);
        tree.properties.Insert(treeprop::kRemoveEmptyParents, removeEmpty);
        page.AddChild(tree);
        page.AddChild(uitest::MakeDesc(Wallet::kSearchBox, 16, 0, 0, 200, 20));
        root.AddChild(page);
        root.AddChild(uitest::MakeDesc(Wallet::kHiddenOnClose, 14, 0, 0, 10, 10));
        return m_world.Build(root);
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Clears the caller's pointer and leaves the element itself alone.
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// The property that holds an element's tooltip set.
constexpr PropertyID kRowTooltipSet = 0x100012C5;

class WalletPage : public ::testing::Test {
protected:
    WalletPage()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        DefineProperties({{Wallet::kCurrencyProperty, PropertyType::UInt32}, {Wallet::kSortKey, PropertyType::StringInfo},
                          {Wallet::kFilterText, PropertyType::StringInfo}, {Wallet::kSearchProperty, PropertyType::StringInfo},
                          {Wallet::kFeaturedRecord, PropertyType::Int}, {Wallet::kTooltipAboveCap, PropertyType::Bool},
                          {Wallet::kTooltipFlagged, PropertyType::Bool}, {Wallet::kTooltipTitle, PropertyType::StringInfo},
                          {treeprop::kRemoveEmptyParents, PropertyType::Bool}, {kRowTooltipSet, PropertyType::Array},
                          {0x10000330, PropertyType::Bool}});
        // The otherwise unknown currency gets a name that shares the word "Gold" with kGold and
        // the same category, so searches have two similar names to tell apart and one header can
        // hold two rows.
        currency.names[kUnknown] = u"Gold Leaf";
        currency.categories[kUnknown] = 1;
        // Has to be assigned before the page is made, because the page already asks for its fixed
        // row and that row's header while it sets itself up.
        currency.rowMaker = [this](std::uint32_t, std::uint32_t id) { return MakeRow(id); };
        player = entities.Make(0x0200000000000051ull);
        entities.SetLocalPlayer(player);
        page = std::make_unique<Wallet>(&host);
    }
    UIElement* MakeRow(UIElementID id)
    {
        // Counts headers and rows alike, so an unchanged count means that nothing at all was made
        // again.
        ++made;
        if (id == Wallet::kCategoryHeader) return ui.World().Build(uitest::MakeDesc(id, 16, 0, 0, 100, 18));
        ElementDesc row = uitest::MakeDesc(id, 14, 0, 0, 300, 18);
        // A row knows only the at-cap state, while its amount element also has an above-cap one.
        // An amount over the cap therefore shows kAboveCapState inside a row in kAtCapState.
        uitest::AddStates(row, {Wallet::kAtCapState});
        if (id == Wallet::kCurrencyRow) {
            ElementDesc name = uitest::MakeDesc(Wallet::kRowName, 16, 0, 0, 100, 18);
            uitest::AddStates(name, {Wallet::kFlaggedState});
            row.AddChild(name);
            ElementDesc amount = uitest::MakeDesc(Wallet::kRowAmount, PlainTextHolder::kClassId, 100, 0, 100, 18);
            uitest::AddStates(amount, {Wallet::kAtCapState, Wallet::kAboveCapState});
            row.AddChild(amount);
            row.AddChild(uitest::MakeDesc(Wallet::kRowIcon, 14, 200, 0, 18, 18));
        }
        return ui.World().Build(row);
    }
    void Balance(std::uint32_t which, std::uint32_t amount, std::uint32_t cap)
    {
        // The notice takes signed values; the casts keep the 32 bits of the currency id, the
        // amount and the cap, in that order.
        ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(which), static_cast<std::int32_t>(amount),
                                        static_cast<std::int32_t>(cap));
    }
    UIElement* Row(std::uint32_t which) { return page->FindCurrencyRow(which); }
    // Needs a listed row, so tests check Row first where the row might be missing.
    UIElement* AmountOf(std::uint32_t which) { return Row(which)->FindDescendant(Wallet::kRowAmount); }
    UIElement* ParentOf(UIElement* row)
    {
        UITreeNode* node = page->GetTree()->FindNode(row);
        // Gives null both for an element that isn't in the tree and for one without a parent.
        return node != nullptr && node->parent != nullptr ? node->parent->element : nullptr;
    }
    void Search(const char16_t* text)
    {
        auto* box = dynamic_cast<UIElement_Text*>(page->GetRoot()->FindDescendant(Wallet::kSearchBox));
        box->SetLiteralText(RefWString(text));
        // Called directly after the text is set, so the test doesn't depend on input events to
        // start the filter.
        page->ApplySearchFilter();
    }

    CurrencyGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    CurrencyTexts texts;
    FakeCurrency currency;
    WalletHost host{ui.World()};
    WorldEntity* player = nullptr;
    // Declared after the host and the services, so the page is destroyed before them.
    std::unique_ptr<Wallet> page;
    int made = 0;
};

TEST_F(WalletPage, twoBalancesMakeTwoRowsUnderTheirCategoryHeadersBesideTheFixedOne)
{
    ASSERT_NE(page->GetTree(), nullptr);
    EXPECT_TRUE(page->IsInitialised());
    // This header is there before any balance arrives, since it belongs to the fixed row and not
    // to a currency.
    EXPECT_NE(page->GetCategoryHeader(Wallet::kFeaturedCategory), nullptr) << "category 9 holds the fixed row";
    Balance(kGold, 120, 1000);
    Balance(kMarks, 7, 50);
    EXPECT_EQ(page->CountCurrencyRows(), 2u);
    ASSERT_NE(Row(kGold), nullptr);
    EXPECT_EQ(ParentOf(Row(kGold)), page->GetCategoryHeader(1));
    EXPECT_EQ(ParentOf(Row(kMarks)), page->GetCategoryHeader(2));
    EXPECT_EQ(Shown(page->GetCategoryHeader(1)), u"Coins");
    EXPECT_EQ(Shown(Row(kGold)->FindDescendant(Wallet::kRowName)), u"Gold");
    EXPECT_EQ(Shown(AmountOf(kGold)), u"120 / 1000");
    EXPECT_EQ(ImageOf(Row(kGold)->FindDescendant(Wallet::kRowIcon)), kGoldIcon);
    // A later balance updates the row in place.
    const int before = made;
    Balance(kGold, 130, 1000);
    // Neither the row nor its header was requested again; only the text changed from "120 / 1000"
    // to "130 / 1000".
    EXPECT_EQ(made, before);
    EXPECT_EQ(Shown(AmountOf(kGold)), u"130 / 1000");
}

TEST_F(WalletPage, capStatesAndTheTooltipSetFollowTheAmountAgainstTheCap)
{
    struct Case {
        // hasAboveCap says whether the tooltip set contains the entry at all, aboveCap which value
        // it has; the two differ when the amount is exactly at the cap.
        std::uint32_t which, amount, cap;
        StateID amountState, rowState;
        bool hasAboveCap, aboveCap;
    };
    // 50 of 50 is at the cap and stores the entry as false, 60 of 50 is above it and stores true,
    // and 40 of 50 stores no entry and leaves both states at 0.
    const Case cases[] = {
        {kGold, 50, 50, Wallet::kAtCapState, Wallet::kAtCapState, true, false},
        {kMarks, 60, 50, Wallet::kAboveCapState, Wallet::kAtCapState, true, true},
        {kUnknown, 40, 50, 0, 0, false, false},
    };
    // Each case uses a different currency, so each row is newly made and its state comes from the
    // first notice.
    for (const Case& c : cases) {
        Balance(c.which, c.amount, c.cap);
        UIElement* row = Row(c.which);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(AmountOf(c.which)->GetState(), c.amountState);
        EXPECT_EQ(row->GetState(), c.rowState);
        const PropertyCollection* tooltip = page->GetRowTooltip(row);
        ASSERT_NE(tooltip, nullptr);
        bool above = false;
        // GetBool reports whether the entry exists, so a missing one is told apart from one stored
        // as false, where the value alone would look the same.
        EXPECT_EQ(tooltip->GetBool(Wallet::kTooltipAboveCap, above), c.hasAboveCap);
        EXPECT_EQ(above, c.aboveCap);
        // The row carries the same set for the tooltip element it shows.
        PropertyValue carried;
        ASSERT_TRUE(row->GetProperty(kRowTooltipSet, carried));
        std::uint32_t count = 0, aboveEntries = 0;
        ASSERT_TRUE(carried.GetArraySize(count));
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            // Counting the entries, instead of stopping at the first, also catches one that was
            // added twice.
            if (carried.GetArrayElement(i, entry) && entry.GetPropertyID() == Wallet::kTooltipAboveCap) ++aboveEntries;
        }
        EXPECT_EQ(aboveEntries, c.hasAboveCap ? 1u : 0u);
    }
    // Reaching the cap later moves the amount element and the tooltip, never the row.
    Balance(kUnknown, 50, 50);
    EXPECT_EQ(AmountOf(kUnknown)->GetState(), Wallet::kAtCapState);
    EXPECT_EQ(Row(kUnknown)->GetState(), 0u);
    EXPECT_TRUE(page->GetRowTooltip(Row(kUnknown))->Contains(Wallet::kTooltipAboveCap));
}

TEST_F(WalletPage, anUncappedCurrencyShowsItsAmountAlone)
{
    // The notice below sends the same 77 as its cap. Although 500 is larger, it isn't treated as
    // above the cap: the text has no " / 77" and the state stays 0.
    currency.uncapped = 77;
    Balance(kGold, 500, 77);
    EXPECT_EQ(Shown(AmountOf(kGold)), u"500");
    EXPECT_EQ(AmountOf(kGold)->GetState(), 0u);
}

TEST_F(WalletPage, zeroRemovesAListedRowAndItsEmptyHeaderButCreatesAnUnlistedOne)
{
    Balance(kGold, 0, 100);
    ASSERT_NE(Row(kGold), nullptr) << "a first notice of 0 still makes the row";
    // The same notice as before now finds a listed row and removes it. The header of category 1
    // goes too, as it held nothing else, while the featured header keeps its fixed row.
    Balance(kGold, 0, 100);
    EXPECT_EQ(Row(kGold), nullptr);
    EXPECT_EQ(page->GetCategoryHeader(1), nullptr);
    EXPECT_NE(page->GetCategoryHeader(Wallet::kFeaturedCategory), nullptr);
}

TEST_F(WalletPage, categoryFiveIsNeverListed)
{
    // Changed before the first notice for marks, so the page meets the currency already in the
    // unlisted category and makes neither a row nor a header.
    currency.categories[kMarks] = Wallet::kUnlistedCategory;
    Balance(kMarks, 10, 100);
    EXPECT_EQ(Row(kMarks), nullptr);
    EXPECT_EQ(page->GetCategoryHeader(Wallet::kUnlistedCategory), nullptr);
}

TEST_F(WalletPage, theSearchKeepsRowsHoldingEveryWordInAnyCaseAndOrder)
{
    Balance(kGold, 1, 10);
    Balance(kMarks, 1, 10);
    Balance(kUnknown, 1, 10);
    struct Case {
        const char16_t* search;
        // True means that the row is filtered out, so the values read the other way round from
        // "found".
        bool gold, marks, leaf;
    };
    // For "LEAF gold", Gold lacks "leaf" and is hidden, while Gold Leaf has both words in the
    // other order and stays. No name holds both "leaf" and "marks", so that search hides all
    // three, and an empty search hides none.
    const Case cases[] = {
        {u"", false, false, false},
        {u"gold", false, true, false},
        {u"LEAF gold", true, true, false},
        {u"leaf marks", true, true, true},
    };
    // The searches run one after another on the same rows, so each has to bring back rows that the
    // previous one hid.
    for (const Case& c : cases) {
        Search(c.search);
        EXPECT_EQ(Wallet::FilterRow(Row(kGold)), c.gold) << "case " << (&c - cases);
        EXPECT_EQ(Wallet::FilterRow(Row(kMarks)), c.marks);
        EXPECT_EQ(Wallet::FilterRow(Row(kUnknown)), c.leaf);
    }
    // The search lives in the player's property.
    PropertyValue stored;
    ASSERT_TRUE(EntityProperties::Inq(player, Wallet::kSearchProperty, stored));
}

TEST_F(WalletPage, theFeaturedRecordRowComesOnceAndGoesWithRecordZero)
{
    // Setting the property on the player is enough to make the row; no balance notice is involved.
    gameuitest::GameUIEntityWorld::SetInt(player, Wallet::kFeaturedRecord, 0x10000123);
    UIElement* featured = page->GetFeaturedRow();
    ASSERT_NE(featured, nullptr);
    EXPECT_EQ(ParentOf(featured), page->GetCategoryHeader(Wallet::kFeaturedCategory));
    gameuitest::GameUIEntityWorld::SetInt(player, Wallet::kFeaturedRecord, 0x10000124);
    // Changing from one record to another keeps the same element, while 0 removes it.
    EXPECT_EQ(page->GetFeaturedRow(), featured);
    gameuitest::GameUIEntityWorld::SetInt(player, Wallet::kFeaturedRecord, 0);
    EXPECT_EQ(page->GetFeaturedRow(), nullptr);
}

TEST_F(WalletPage, aSecondSessionNoticeRebuildsNothingAndTheOpenNoticesSwitchThePage)
{
    // Taken after the fixture has made the page, so the fixed row and its header are already
    // included.
    const int before = made;
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(made, before);
    EXPECT_FALSE(page->IsShown());
    // The opening notice names the page's own root, while the closing one below is sent with
    // zeros. The shown flag and the root's visibility have to change together both times.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(Wallet::kRoot), 0);
    EXPECT_TRUE(page->IsShown());
    EXPECT_TRUE(page->GetRoot()->IsVisible());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(page->IsShown());
    EXPECT_FALSE(page->GetRoot()->IsVisible());
}

} // namespace currencytest
