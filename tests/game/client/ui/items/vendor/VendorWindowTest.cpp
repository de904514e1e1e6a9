// The vendor window and its four pages: what opens and closes the window, what each page shows
// for the scripts' answers, and where plus, minus and the buttons stop.
#include "VendorTestKit.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringTable.h"
#include "engine/shared/stringtable/StringTableServices.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/items/vendor/gmVendorBrowsePage.h"
#include "game/client/ui/items/vendor/gmVendorExchangePage.h"
#include "game/client/ui/items/vendor/gmVendorHoldingsPage.h"
#include "game/client/ui/items/vendor/gmVendorSellPage.h"
#include "game/client/ui/items/vendor/gmVendorWindow.h"
#include "game/client/ui/items/vendor/notices/gmVendorQuantityWindow.h"
#include "game/client/ui/overlays/search/gmItemSearchPanel.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace vendortest {
namespace {

using W = gmVendorWindow;

// Leaves building the window to the test, so that the scripts' fields can be set either before the
// window exists or between its construction and the target notice.
class VendorWindow : public VendorFixture {
protected:
    std::unique_ptr<W> Make() { return std::make_unique<W>(&host); }
};

// Three targets are tried in turn: the invalid id, a dead entity and a live one. The first two
// must leave the window hidden, so that the last checks can be put down to the live target alone.
TEST_F(VendorWindow, aTargetNoticeForALiveEntityOpensTheWindowOnThatTarget)
{
    auto window = Make();
    ASSERT_NE(window->GetWindow(), nullptr);
    EXPECT_FALSE(window->GetWindow()->IsVisible()) << "hidden until a target comes";
    ECM_Game52::SendNotice_100002CA(kInvalidEntityInstanceID);
    EXPECT_FALSE(window->GetWindow()->IsVisible());
    EXPECT_TRUE(scripts.offersAsked.empty()) << "no page is refreshed without a target";
    ECM_Game52::SendNotice_100002CA(RecordingVendorScripts::kDeadEntity);
    EXPECT_FALSE(window->GetWindow()->IsVisible()) << "not a live entity";
    ECM_Game52::SendNotice_100002CA(kVendor);
    EXPECT_TRUE(window->GetWindow()->IsVisible());
    EXPECT_EQ(window->GetTarget(), kVendor);
    EXPECT_EQ(window->GetExchangePage()->GetTarget(), kVendor);
    // Exactly 1 also shows that the two refused notices did not reach the sell page, since the
    // counter runs from the start of the test.
    EXPECT_EQ(scripts.sellableAsked, 1) << "the sell page rebuilt its list";
    // Looks at the first script value, so other values may follow it without failing the test.
    EXPECT_EQ(scripts.windowScripts.front(), W::kShownScript);
    EXPECT_EQ(window->GetTabs()->GetCurrentButton(), W::kTabButtons[0]) << "the first visible tab";
}

// Goes from one vendor straight to another without closing in between, then sends the range notice
// for each. The old vendor's notice must be ignored and the new one's must close the window and
// clear its target.
TEST_F(VendorWindow, aNewTargetClosesTheWindowFirstAndLeavingRangeClosesIt)
{
    auto window = Make();
    scripts.sellable = {{kItemA, {4, 1}}};
    ECM_Game52::SendNotice_100002CA(kVendor);
    ASSERT_EQ(window->GetSellPage()->GetRows().size(), 1u);
    // With no sellable items left and no player, a row still present after the next notice could
    // only be left over from the first vendor.
    scripts.sellable.clear();
    scripts.player = false; // the new target's pages rebuild nothing: what remains shows the reset
    ECM_Game52::SendNotice_100002CA(kOtherVendor);
    EXPECT_TRUE(window->GetSellPage()->GetRows().empty()) << "the sell page was reset before the new target";
    EXPECT_EQ(window->GetTarget(), kOtherVendor);
    ECM_Game15::SendNotice_100001A0(kVendor);
    EXPECT_TRUE(window->GetWindow()->IsVisible()) << "the old target's watch is gone";
    ECM_Game15::SendNotice_100001A0(kOtherVendor);
    EXPECT_FALSE(window->GetWindow()->IsVisible());
    EXPECT_EQ(window->GetTarget(), kInvalidEntityInstanceID);
}

// Covers a foreign id, id 0, and the close button after a reopening through the open notice. That
// last step involves no target notice, so the window can be visible without a vendor.
TEST_F(VendorWindow, theCloseNoticeClosesForZeroOrItsOwnIdOnly)
{
    auto window = Make();
    ECM_Game52::SendNotice_100002CA(kVendor);
    ECM_Game06::SendNotice_1000004D(0x10001234, 0);
    EXPECT_TRUE(window->GetWindow()->IsVisible()) << "another window's id";
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(window->GetWindow()->IsVisible());
    // The notice takes its window id as a signed number, hence the cast; the same bits name the
    // window on both sides.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(W::kWindow), 0);
    EXPECT_TRUE(window->GetWindow()->IsVisible()) << "the open notice names it";
    Click(*window, Find(window->GetWindow(), W::kCloseButton));
    EXPECT_FALSE(window->GetWindow()->IsVisible());
    EXPECT_EQ(window->GetTarget(), kInvalidEntityInstanceID);
}

// The buttons are hidden before the target notice because opening is when a tab gets selected.
// Button id 0 stands for no selection.
TEST_F(VendorWindow, noTabIsSelectedWhenNoTabButtonIsVisible)
{
    auto window = Make();
    for (const UIElementID id : W::kTabButtons) Find(window->GetWindow(), id)->SetVisible(false);
    ECM_Game52::SendNotice_100002CA(kVendor);
    EXPECT_EQ(window->GetTabs()->GetCurrentButton(), 0u);
}

// Checks the plain group list first and then the menu made from what is held. Record 0x71 belongs
// to group 70 and 0x72 to group 3, so two held records give two menu items.
TEST_F(VendorWindow, theGroupMenuListsEachGroupOnceInItsOrder)
{
    // With both flags set the list has 10 + 25 + 1 = 36 entries and ends with 100; with both
    // clear, the 10 basic ones remain.
    const std::vector<std::uint32_t> extended = gmVendorPage::MenuGroups(true, true);
    EXPECT_EQ(std::count(extended.begin(), extended.end(), 70u), 1) << "group 70 once, at its first place";
    EXPECT_EQ(extended.size(), 10u + 25u + 1u);
    EXPECT_EQ(extended.back(), 100u);
    EXPECT_EQ(gmVendorPage::MenuGroups(false, false).size(), 10u);
    auto window = Make();
    scripts.held = {{0x71, 2}, {0x72, 1}};
    scripts.groups = {{0x71, 70}, {0x72, 3}};
    gmVendorHoldingsPage* holdings = window->GetHoldingsPage();
    holdings->FillGroupMenu(holdings->GetMenu(), false, true, true, true);
    ASSERT_EQ(holdings->GetMenu()->GetItemCount(), 2) << "the held groups 3 and 70, 70 once";
    // held still names both records, so the count of 0 comes from the missing player. It also
    // shows that a refill drops the two items of the earlier call together with the selection.
    scripts.player = false;
    holdings->FillGroupMenu(holdings->GetMenu(), false, true, true, true);
    EXPECT_EQ(holdings->GetMenu()->GetItemCount(), 0) << "without a player the held-only menu stays empty";
    EXPECT_EQ(holdings->GetMenu()->GetSelectedItem(), nullptr);
}

// Group 4 lists 0x81 and 0x82. Of the held records, 0x82 is already there, 0x83 is added once
// although its count is 5, and 0x84 is left out because it belongs to group 9.
TEST_F(VendorWindow, collectingAGroupKeepsTheScriptOrderThenAddsHeldRecordsOnce)
{
    auto window = Make();
    gmVendorHoldingsPage* page = window->GetHoldingsPage();
    scripts.listedGroups = {{4, {0x81, 0x82}}};
    scripts.held = {{0x82, 1}, {0x83, 5}, {0x84, 1}};
    scripts.groups = {{0x81, 4}, {0x82, 4}, {0x83, 4}, {0x84, 9}};
    // The marker 0x99 shows what happens to earlier contents: a listed group appends after it, an
    // unlisted group removes it, and without a player the list is left alone.
    std::vector<DID> out = {0x99};
    page->CollectGroupRecords(4, out);
    EXPECT_EQ(out, (std::vector<DID>{0x99, 0x81, 0x82, 0x83}));
    out = {0x99};
    page->CollectGroupRecords(5, out);
    EXPECT_TRUE(out.empty()) << "an unlisted group empties the list first";
    scripts.player = false;
    out = {0x99};
    page->CollectGroupRecords(4, out);
    EXPECT_EQ(out, (std::vector<DID>{0x99})) << "no player: untouched";
}

// Two calls without a currency cost two lookups, so a miss is not remembered. The third lookup
// finds the id and the fourth call is answered without asking again, which keeps the counter at 3.
TEST_F(VendorWindow, theAlternateCurrencyIsLookedUpOnceFoundAndRetriedWhileMissing)
{
    auto window = Make();
    gmVendorExchangePage* page = window->GetExchangePage();
    EXPECT_EQ(page->AltCurrencyID(), InvalidDID);
    EXPECT_EQ(page->AltCurrencyID(), InvalidDID);
    EXPECT_EQ(scripts.altLookups, 2);
    scripts.altCurrency = 0x6100000A;
    EXPECT_EQ(page->AltCurrencyID(), 0x6100000Au);
    EXPECT_EQ(page->AltCurrencyID(), 0x6100000Au);
    EXPECT_EQ(scripts.altLookups, 3);
}

// Opens the window on an exchange offer made of chosen stocks. The page pointer belongs to the
// window and is valid only as long as that lives.
class ExchangePage : public VendorWindow {
protected:
    // Puts every offered item in group 1 and lists that group with no records of its own, so the
    // page has one group to show. All of this must be in place before the target notice, since the
    // page fills its rows in answer to it.
    void Open(std::uint32_t required, VendorCounts available)
    {
        scripts.listedGroups = {{1, {}}};
        scripts.groups.clear();
        for (const auto& [item, count] : available) scripts.groups[item] = 1;
        scripts.exchangeOffer.available = available;
        scripts.exchangeOffer.record = 10;
        scripts.exchangeOffer.required = required;
        window = Make();
        // Set after the window is built but before the notice, so the pages see these holdings
        // when they are refreshed for the target.
        scripts.held = available;
        ECM_Game52::SendNotice_100002CA(kVendor);
        page = window->GetExchangePage();
    }
    std::unique_ptr<W> window;
    gmVendorExchangePage* page = nullptr;
};

// With 3 required and stocks of 2 and 5, row 0 stops at 2 because its stock is used up. Row 1 then
// stops at 1, because 2 + 1 reaches the required count although 4 of its stock remain.
TEST_F(ExchangePage, plusStopsAtTheStockAndTheRequiredCountMinusAtZero)
{
    Open(3, {{0x91, 2}, {0x92, 5}});
    ASSERT_EQ(page->GetRows().size(), 2u);
    EXPECT_FALSE(page->Minus(0)) << "minus at 0";
    EXPECT_TRUE(page->Plus(0));
    EXPECT_TRUE(page->Plus(0));
    EXPECT_FALSE(page->Plus(0)) << "the row's stock";
    EXPECT_TRUE(page->Plus(1));
    EXPECT_FALSE(page->Plus(1)) << "the required count";
    EXPECT_EQ(page->GetSelected(), 3u);
    EXPECT_TRUE(page->IsExchangeEnabled());
    Click(*page, Find(page->GetPageElement(), gmVendorExchangePage::kExchangeButton));
    ASSERT_EQ(scripts.exchanges.size(), 1u);
    // The exchange carries the chosen counts, 2 and 1, and not the stocks.
    EXPECT_EQ(scripts.exchanges[0].second, (VendorCounts{{0x91, 2}, {0x92, 1}}));
}

// The game texts' table with the exchange rows' stock text, "N held", while installed.
class ExchangeStockStrings final : public StringTableServices {
public:
    // An id made up for this table: LookupMappedDID returns it for the game's text table, and
    // AcquireStringTable recognises it in turn.
    static constexpr std::uint32_t kTableDid = 0x23000074;
    // Remembers the services installed before it and then puts itself in their place; the
    // destructor restores them, so such objects must end in the reverse of the order they were
    // made in.
    ExchangeStockStrings() : m_previous(GetStringTableServices())
    {
        // The pieces stand around the variable: an empty one before the count and " held" after
        // it. One variable therefore needs two pieces.
        StringTableEntry& entry = m_table.AddEntry(gmVendorExchangePage::kStockToken);
        entry.pieces.PushBack(RefWString(u""));
        entry.pieces.PushBack(RefWString(u" held"));
        entry.variableHashes.PushBack(gmVendorExchangePage::kStockVariable);
        SetStringTableServices(this);
    }
    ~ExchangeStockStrings() override { SetStringTableServices(m_previous); }
    // Lends out a table that is a member of this object, which is why ReleaseStringTable has
    // nothing to do. Any other id gets null.
    StringTable* AcquireStringTable(std::uint32_t did) override { return did == kTableDid ? &m_table : nullptr; }
    void ReleaseStringTable(StringTable*) override {}
    std::uint32_t LookupMappedDID(std::uint32_t key, std::uint32_t) override
    {
        return key == vendorrows::kTextTable ? kTableDid : kInvalidDID;
    }
    std::uint32_t GetTypeOfDID(std::uint32_t) override { return kStringTableDataType; }
    bool LookupEnumStringInfo(std::uint32_t, std::uint32_t, StringInfo&) override { return false; }
    LanguageGrammar* AcquireLanguageGrammar() override { return nullptr; }
    void ReleaseLanguageGrammar(LanguageGrammar*) override {}

private:
    StringTableServices* m_previous;
    StringTable m_table;
};

// A row's stock shows as the game's stock text, and its item slot takes the row's state: usable
// with stock, disabled without.
TEST_F(ExchangePage, aRowShowsItsStockTextAndItsSlotFollowsTheStock)
{
    // Must come before Open, because the rows are made there and need the table to resolve their
    // stock text.
    ExchangeStockStrings strings;
    // The second item has a stock of 0 and still gets a row, whose slot is then shown as disabled.
    Open(2, {{0x91, 4}, {0x92, 0}});
    ASSERT_EQ(page->GetRows().size(), 2u);
    using E = gmVendorExchangePage;
    // The cast gives null both when the child is missing and when it is not a text element, so the
    // assertion below covers the two cases.
    auto* stock = dynamic_cast<UIElement_Text*>(Find(page->GetRows()[0].element, E::kStockText));
    ASSERT_NE(stock, nullptr);
    // (The count's own rendering needs the number formats this fixture lacks.)
    EXPECT_NE(std::u16string(stock->GetText().GetView()).find(u"held"), std::u16string::npos)
        << "the stock shows as a bare number, not as the stock text";
    EXPECT_EQ(Find(page->GetRows()[0].element, E::kRowSlot)->GetState(), gmVendorPage::kEnabled);
    EXPECT_EQ(Find(page->GetRows()[1].element, E::kRowSlot)->GetState(), gmVendorPage::kDisabled);
}

// The click goes to the page with the row's plus button as its target, so the page must work out
// from that element which row is meant. One of 2 required is then chosen.
TEST_F(ExchangePage, theRowButtonsFindTheirRowAndExchangeWaitsForTheRequiredCount)
{
    Open(2, {{0x91, 4}});
    UIElement* plus = Find(page->GetRows()[0].element, gmVendorExchangePage::kPlus);
    Click(*page, plus);
    EXPECT_EQ(page->GetRows()[0].count, 1u);
    EXPECT_FALSE(page->IsExchangeEnabled());
    // Calls the method directly and not through the button, which shows that Exchange itself
    // checks the count and does not depend on the button being disabled.
    page->Exchange();
    EXPECT_TRUE(scripts.exchanges.empty()) << "below the required count";
}

// Stocks 2, 3, 3 with 4 required. The first unit comes from 0x92, the earlier of the two at 3, and
// the second from 0x93. All three then have 2 left, so 0x91 gives the third and 0x92, again the
// earlier on a tie, the fourth: 1, 2, 1.
TEST_F(ExchangePage, autoFillPrefersTheMostRemainingStockTheEarlierRowOnTies)
{
    Open(4, {{0x91, 2}, {0x92, 3}, {0x93, 3}});
    page->OpenAutoFillDialog();
    ECM_Client::SendNotice_00000015(999, uitest::ClosedDialog(1).Properties());
    EXPECT_TRUE(scripts.exchanges.empty()) << "another request's answer";
    // The scripts number dialogs as their count plus 100, so this names the latest one. Closing
    // with 1 accepts it, and accepting both fills the rows and sends the exchange.
    ECM_Client::SendNotice_00000015(static_cast<std::uint32_t>(scripts.dialogs.size()) + 100, uitest::ClosedDialog(1).Properties());
    ASSERT_EQ(scripts.exchanges.size(), 1u);
    EXPECT_EQ(scripts.exchanges[0].second, (VendorCounts{{0x91, 1}, {0x92, 2}, {0x93, 1}}));
}

// The stocks add up to 2 + 3 = 5, short of 9. The selection must stay at 0 and not be filled part
// of the way.
TEST_F(ExchangePage, autoFillBelowTheRequiredTotalChangesNothing)
{
    Open(9, {{0x91, 2}, {0x92, 3}});
    page->AutoFill();
    EXPECT_EQ(page->GetSelected(), 0u);
    EXPECT_TRUE(scripts.exchanges.empty());
}

// Completion needs both the required count and enough currency. The sound belongs to the change
// from incomplete to complete, so the first Refresh, with nothing changed, must not repeat it.
TEST_F(ExchangePage, theReadySoundPlaysOncePerCompletion)
{
    Open(1, {{0x91, 3}});
    page->Plus(0);
    page->Refresh();
    EXPECT_EQ(scripts.readySounds, 1);
    page->Minus(0);
    page->Plus(0);
    EXPECT_EQ(scripts.readySounds, 2) << "again after the selection fell short";
    scripts.currency = 0;
    // This refresh is needed for the page to notice the shortfall; without it the balance would be
    // back at 1000 before the page had looked.
    page->Refresh();
    scripts.currency = 1000;
    page->Refresh();
    EXPECT_EQ(scripts.readySounds, 3) << "again after the balance fell short";
}

// Opens the window on kVendor with whatever the test has put in sellable and keeps the sell page
// at hand.
class SellPage : public VendorWindow {
protected:
    void Open()
    {
        window = Make();
        ECM_Game52::SendNotice_100002CA(kVendor);
        page = window->GetSellPage();
    }
    // Calls UpdateSelection itself after moving the list's current item. Tests also use it to make
    // the page judge the same row again after a change of currency. The row index is not checked.
    void Select(std::size_t row)
    {
        page->GetList()->SetCurrentItem(page->GetRows()[row].element, false);
        page->UpdateSelection();
    }
    std::unique_ptr<W> window;
    gmVendorSellPage* page = nullptr;
};

// The two ways into the list differ. The rebuild takes kItemA at {0, 3}, while a notice refuses
// kItemB at {0, 2} and accepts kItemC at {1, 0}: the primary price is what counts there.
TEST_F(SellPage, noticesAddOnlyItemsWithAPrimaryPriceOfAtLeastOne)
{
    scripts.sellable = {{kItemA, {0, 3}}};
    Open();
    EXPECT_EQ(page->GetRows().size(), 1u) << "the rebuild adds every item the scripts list";
    // Added after Open, so that the rebuild has not seen these two items and only the notices can
    // bring them in.
    scripts.sellable.push_back({kItemB, {0, 2}});
    scripts.sellable.push_back({kItemC, {1, 0}});
    ECM_Game04::SendNotice_100001B9(kItemB, 0, 0, 0, 0);
    ECM_Game04::SendNotice_10000021(kItemC, 0, 0, 0, 0, 0);
    // The repeated notice must not give kItemC a second row.
    ECM_Game04::SendNotice_10000021(kItemC, 0, 0, 0, 0, 0);
    ASSERT_EQ(page->GetRows().size(), 2u);
    EXPECT_EQ(page->GetRows()[1].item, kItemC);
    // Takes kItemA out again, although the scripts still list it as sellable.
    ECM_Game04::SendNotice_10000184(kItemA, nullptr, 0, nullptr);
    ASSERT_EQ(page->GetRows().size(), 1u);
    EXPECT_EQ(page->GetRows()[0].item, kItemC);
}

// Each step leaves one reason standing. Worn is tested with 1000 in hand against a price of 50, so
// currency cannot be the cause; then 10 is too little for the unworn item, and 100 leaves no
// reason, which reads as 0.
TEST_F(SellPage, theSellButtonsReasonsComeInOrder)
{
    scripts.sellable = {{kItemA, {50, 0}}, {kItemB, {50, 0}}};
    scripts.wornItem = kItemB;
    // Keeps the worn item's row shown, since the test has to select it.
    scripts.bools[gmVendorSellPage::kShowWorn] = true;
    Open();
    EXPECT_EQ(page->GetSellReason(), 0xC0BF25Eu) << "nothing selected";
    Select(1);
    EXPECT_EQ(page->GetSellReason(), 0xB74E554u) << "worn";
    scripts.currency = 10;
    Select(0);
    EXPECT_EQ(page->GetSellReason(), 0x2ABE704u) << "not affordable";
    scripts.currency = 100;
    Select(0);
    EXPECT_EQ(page->GetSellReason(), 0u);
}

// Follows a sale through both windows: the sell page passes the stack to the quantity window,
// whose choice comes back as a confirmation, and the accepted confirmation makes the sale. The
// chosen number has to survive all three steps.
TEST_F(SellPage, aStackGoesThroughTheQuantityWindowToTheConfirmationAndSells)
{
    // Must exist before Sell is called, because it is this window that takes up the stack.
    gmVendorQuantityWindow quantity(&host);
    scripts.sellable = {{kItemA, {5, 0}}};
    scripts.stackItem = kItemA;
    scripts.quantityOptions = {Entry(3), Entry(7)};
    Open();
    Select(0);
    page->Sell();
    EXPECT_TRUE(scripts.dialogs.empty()) << "the stack goes to the quantity window first";
    ASSERT_TRUE(quantity.GetWindow()->IsVisible());
    EXPECT_EQ(quantity.GetItem(), kItemA);
    EXPECT_FALSE(quantity.Act()) << "no option chosen: nothing, the window stays";
    EXPECT_TRUE(quantity.GetWindow()->IsVisible());
    // Items count from 0, so this is the second option, 7, and the sale below must carry that
    // number.
    quantity.GetList()->SetCurrentItem(quantity.GetList()->GetItem(1), false);
    EXPECT_TRUE(quantity.Act());
    EXPECT_FALSE(quantity.GetWindow()->IsVisible());
    ASSERT_EQ(scripts.dialogs.size(), 1u) << "the confirmation";
    // Asks for a count of 1 while the confirmation for 7 is open. It must neither show a dialog
    // nor replace the pending count, which the sale of 7 confirms.
    page->ShowSellConfirm(kItemA, 1);
    EXPECT_EQ(scripts.dialogs.size(), 1u) << "no second confirmation while one is pending";
    ECM_Client::SendNotice_00000015(page->GetSellDialog(), uitest::ClosedDialog(1).Properties());
    ASSERT_EQ(scripts.sales.size(), 1u);
    EXPECT_EQ(scripts.sales[0], (RecordingVendorScripts::Sale{kItemA, kVendor, 7}));
    EXPECT_EQ(page->GetSellDialog(), 0u);
}

// No stackItem is set, so Sell goes directly to the confirmation. An answer to request + 1 must
// leave the pending one in place; closing with 0 is a refusal, which ends it without a sale.
TEST_F(SellPage, aRefusedOrForeignAnswerSellsNothing)
{
    scripts.sellable = {{kItemA, {5, 0}}};
    Open();
    Select(0);
    page->Sell();
    const std::uint32_t request = page->GetSellDialog();
    ASSERT_NE(request, 0u);
    ECM_Client::SendNotice_00000015(request + 1, uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(page->GetSellDialog(), request) << "another request";
    ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(0).Properties());
    EXPECT_EQ(page->GetSellDialog(), 0u) << "a refusal still clears the pending dialog";
    EXPECT_TRUE(scripts.sales.empty());
}

// Closing resets the sell page, but the page must still hear dialog answers afterwards. The same
// window is reused here because a new one would not show that.
TEST_F(SellPage, aSaleAfterTheWindowClosedAndReopenedIsStillConfirmed)
{
    scripts.sellable = {{kItemA, {5, 0}}};
    Open();
    window->Close();
    ECM_Game52::SendNotice_100002CA(kVendor);
    Select(0);
    page->Sell();
    ECM_Client::SendNotice_00000015(page->GetSellDialog(), uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(scripts.sales.size(), 1u);
}

// Hiding works on the row's element: the worn item's row stays in GetRows at index 1, so indexes
// do not shift when the toggle changes.
TEST_F(SellPage, theWornToggleHidesWornItemsAndIsKeptOnThePlayer)
{
    scripts.sellable = {{kItemA, {5, 0}}, {kItemB, {5, 0}}};
    scripts.wornItem = kItemB;
    Open();
    EXPECT_TRUE(page->GetRows()[1].element->IsVisible()) << "shown by default";
    UIElement* toggle = Find(page->GetPageElement(), gmVendorSellPage::kWornToggle);
    // The state is set by hand before the click. In this state the page stores false under
    // kShowWorn and hides the worn rows.
    toggle->SetState(gmVendorPage::kEnabled);
    Click(*page, toggle);
    EXPECT_FALSE(scripts.bools[gmVendorSellPage::kShowWorn]);
    EXPECT_FALSE(page->GetRows()[1].element->IsVisible());
    EXPECT_TRUE(page->GetRows()[0].element->IsVisible());
}

// Opens the browse page on kVendor. Records, rows, costs and rewards have to be in the scripts
// before Open, which is when the tree is built.
class BrowsePage : public VendorWindow {
protected:
    void Open()
    {
        window = Make();
        ECM_Game52::SendNotice_100002CA(kVendor);
        page = window->GetBrowsePage();
    }
    // Sends the text-changed message explicitly after setting the text, so the page filters again
    // on each call, even when the new text is empty.
    void Search(const char16_t* text)
    {
        auto* box = dynamic_cast<UIElement_Text*>(Find(page->GetPageElement(), gmVendorBrowsePage::kSearchBox));
        box->SetLiteralText(RefWString::FromCString(text));
        Send(*page, vendorrows::kTextChanged, box);
    }
    // Looks the row up by record and then has the page show it. A record without a row leaves the
    // current item as it was.
    void SelectRecord(DID record)
    {
        for (const auto& row : page->GetTreeRows())
            if (row.record == record) page->GetTree()->SetCurrentItem(row.element, false);
        page->ShowSelected();
    }
    std::unique_ptr<W> window;
    gmVendorBrowsePage* page = nullptr;
};

// Record 0xA3 has no row data, which leaves three rows in categories 1 and 2, hence two headers.
// The search ignores case, word order and extra spaces: "LANTERN red" finds Red Lantern alone,
// while "  red  " also finds Red Cloak.
TEST_F(BrowsePage, rowsComeUnderTheirCategoriesAndTheSearchKeepsRowsHoldingEveryWord)
{
    scripts.browseRecords = {0xA1, 0xA2, 0xA3, 0xA4};
    scripts.browseRows = {{0xA1, {u"Red Lantern", 1}}, {0xA2, {u"Blue lantern", 2}}, {0xA4, {u"Red Cloak", 1}}};
    Open();
    EXPECT_EQ(page->GetTreeRows().size(), 3u) << "a record the scripts give no row does not appear";
    EXPECT_EQ(page->GetHeaderCount(), 2u);
    EXPECT_EQ(page->CountShownRows(), 3u) << "an empty search shows every row";
    const struct {
        const char16_t* search;
        std::size_t shown;
    } kCases[] = {{u"lantern", 2}, {u"LANTERN red", 1}, {u"  red  ", 2}, {u"green", 0}, {u"", 3}};
    for (const auto& c : kCases) {
        Search(c.search);
        EXPECT_EQ(page->CountShownRows(), c.shown) << static_cast<int>(c.search[0]);
        // The shared text is passed on exactly as typed, spaces included, although the page's own
        // matching ignores them.
        EXPECT_EQ(scripts.filterText, c.search) << "the search text is the program-wide filter text";
    }
}

// The program's own scripts hand the browse search on as the item search's shared text, which the
// item slots read and every item search panel hears (notice 0x1000047F).
class SharedSearchHeard final : public ECM_Game05 {
public:
    // Subscribes for its own lifetime; the destructor must undo it, or the notice would later
    // reach a destroyed object.
    SharedSearchHeard() { ECM_Game05::Subscribe(kId_1000047F, this); }
    ~SharedSearchHeard() override { ECM_Game05::Unsubscribe(kId_1000047F, this); }
    void RecvNotice_1000047F(NoticeObject*) override { ++heard; }
    int heard = 0;
};

TEST_F(BrowsePage, theProgramsScriptsShareTheBrowseSearchAsTheItemSearchText)
{
    SharedSearchHeard listener;
    for (const char16_t* text : {u"red lantern", u""}) {
        // The qualified name bypasses the recording override and runs the base class's own code,
        // which is what this test is about.
        scripts.VendorScripts::SetProgramFilterText(RefWString::FromCString(text));
        const RefWString shared = gmItemSearchPanel::GetItemSearchText();
        EXPECT_EQ(std::u16string(shared.CStr() != nullptr ? shared.CStr() : u""), text);
    }
    // One notice for each call, including the one that clears the text.
    EXPECT_EQ(listener.heard, 2);
    // The search text is shared by the whole program, so it is reset here to keep it out of later
    // tests.
    gmItemSearchPanel::ResetItemSearchText();
}

// Group 5 needs 3, with 1 of 0xB1 and 4 of 0xB2 held. The first row stops at its stock of 1, and
// the second stops at 2 because the group's need is then met, with 2 still in hand.
TEST_F(BrowsePage, paymentPlusStopsAtTheHeldStockAndTheNeedAndSubmitWaitsForEveryGroup)
{
    scripts.browseRecords = {0xA1};
    scripts.browseRows = {{0xA1, {u"Crown", 1}}};
    VendorRecordCosts crown;
    crown.groups = {{5, 3}};
    scripts.costs[0xA1] = crown;
    scripts.listedGroups = {{5, {0xB1, 0xB2}}};
    scripts.groups = {{0xB1, 5}, {0xB2, 5}};
    scripts.held = {{0xB1, 1}, {0xB2, 4}};
    Open();
    SelectRecord(0xA1);
    // The record has a group cost, so Action leaves the list for the payment view instead of
    // asking for a confirmation.
    page->Action();
    ASSERT_FALSE(page->IsListMode());
    ASSERT_EQ(page->GetBlocks().size(), 1u);
    EXPECT_FALSE(page->IsSubmitEnabled());
    EXPECT_FALSE(page->Minus(0, 0)) << "minus at 0";
    EXPECT_TRUE(page->Plus(0, 0));
    EXPECT_FALSE(page->Plus(0, 0)) << "the held stock";
    EXPECT_TRUE(page->Plus(0, 1));
    EXPECT_FALSE(page->IsSubmitEnabled());
    EXPECT_TRUE(page->Plus(0, 1));
    EXPECT_FALSE(page->Plus(0, 1)) << "the group's need";
    EXPECT_TRUE(page->IsSubmitEnabled());
    Click(*page, Find(page->GetPageElement(), gmVendorBrowsePage::kSubmitButton));
    ASSERT_EQ(scripts.purchases.size(), 1u);
    // The payment names a record once for each unit, so 1 and 2 units become three entries, in row
    // order.
    EXPECT_EQ(scripts.purchases[0].second, (std::vector<DID>{0xB1, 0xB2, 0xB2}));
    EXPECT_TRUE(page->IsListMode()) << "submit returns to the list";
}

// Without group costs there is nothing to choose, so Action keeps the list and shows a
// confirmation. The price of 5 is covered by a balance of 9, and the 2 items needed are held.
TEST_F(BrowsePage, aRecordWithoutGroupCostsIsBoughtThroughTheConfirmation)
{
    scripts.browseRecords = {0xA1};
    scripts.browseRows = {{0xA1, {u"Hat", 1}}};
    VendorRecordCosts hat;
    hat.altPrice = 5;
    hat.items = {{0xB5, 2}};
    scripts.held = {{0xB5, 2}};
    scripts.altBalance = 9;
    scripts.costs[0xA1] = hat;
    Open();
    SelectRecord(0xA1);
    EXPECT_TRUE(page->GetStatus().empty());
    page->Action();
    EXPECT_TRUE(page->IsListMode());
    ASSERT_EQ(scripts.dialogs.size(), 1u);
    // 101 is the id the scripts give to the first dialog shown.
    ECM_Client::SendNotice_00000015(101, uitest::ClosedDialog(1).Properties());
    ASSERT_EQ(scripts.purchases.size(), 1u);
    EXPECT_EQ(scripts.purchases[0].first, 0xA1u);
    // The shortfalls add up: a balance of 1 against 5 gives one status entry, and holding 1 item
    // of the 2 needed adds a second, which shows that the first failure does not end the check.
    scripts.altBalance = 1;
    page->ShowSelected();
    EXPECT_EQ(page->GetStatus().size(), 1u) << "the alternate price falls short";
    scripts.held = {{0xB5, 1}};
    page->ShowSelected();
    EXPECT_EQ(page->GetStatus().size(), 2u) << "and the item held too few times";
}

// The records are selected one after another on the same page, so each step also checks that the
// part shown for the previous record is hidden again.
TEST_F(BrowsePage, exactlyThePartOfTheRewardsKindShows)
{
    scripts.browseRecords = {0xA1, 0xA2, 0xA3, 0xA4};
    scripts.browseRows = {{0xA1, {u"Hat", 1}}, {0xA2, {u"Map", 1}}, {0xA3, {u"Gift", 1}}, {0xA4, {u"Nothing", 1}}};
    scripts.rewards[0xA1] = {1, 0x71000001, InvalidDID, {}, {}};
    scripts.rewards[0xA2] = {2, 0x72000001, InvalidDID, {}, {}};
    scripts.rewards[0xA3] = {3, InvalidDID, 0x06000001, {}, {}};
    Open();
    // The order matters: the part at index 0 belongs to reward kind 1, index 1 to kind 2 and index
    // 2 to kind 3, as the comparison part + 1 == kind expects. Kind 0, for the record without a
    // reward, matches none of them.
    UIElement* parts[] = {Find(page->GetPageElement(), gmVendorBrowsePage::kRewardSlot),
                          Find(page->GetPageElement(), gmVendorBrowsePage::kRewardRecord),
                          Find(page->GetPageElement(), gmVendorBrowsePage::kCustomReward)};
    const std::pair<DID, std::uint32_t> kCases[] = {{0xA1, 1}, {0xA2, 2}, {0xA3, 3}, {0xA4, 0}};
    for (const auto& [record, kind] : kCases) {
        SelectRecord(record);
        EXPECT_EQ(page->GetRewardKind(), kind);
        for (std::uint32_t part = 0; part < 3; ++part)
            EXPECT_EQ(parts[part]->IsVisible(), part + 1 == kind) << "record " << record << ", part " << part;
    }
}

class HoldingsPage : public VendorWindow {
protected:
    std::unique_ptr<W> window;
};

// Groups 2 and 7 are in the menu. Group 2 has two records, but 0xC2 is held 0 times, so its list
// has one row. The test then uses that row's record and finally empties the holdings.
TEST_F(HoldingsPage, onlyHeldGroupsAppearTheChosenOneStaysAndEmptyCountsGetNoRow)
{
    scripts.held = {{0xC1, 2}, {0xC2, 0}, {0xC3, 1}};
    scripts.groups = {{0xC1, 2}, {0xC2, 2}, {0xC3, 7}};
    window = Make();
    ECM_Game52::SendNotice_100002CA(kVendor);
    gmVendorHoldingsPage* page = window->GetHoldingsPage();
    ASSERT_EQ(page->GetMenu()->GetItemCount(), 2);
    EXPECT_TRUE(page->GetMenu()->IsVisible());
    // Chooses the second item, group 7, because the first one could also be selected by default
    // after a refresh and would prove nothing.
    page->GetMenu()->SelectItem(page->GetMenu()->GetItem(1), false);
    page->RefreshGroupMenu();
    // Starts at 0, so a selected item without the group property fails the comparison with 7.
    std::uint32_t group = 0;
    page->GetMenu()->GetSelectedItem()->GetEnumProperty(gmVendorPage::kGroupProperty, group);
    EXPECT_EQ(group, 7u) << "the chosen group stays chosen";
    page->ShowGroup(2);
    EXPECT_EQ(page->GetRows().size(), 1u) << "0xC2 is held 0 times";
    EXPECT_FALSE(page->IsUseEnabled());
    // Called directly, to show that Use does nothing by itself when no row is selected.
    page->Use();
    EXPECT_TRUE(scripts.used.empty()) << "no selection";
    page->GetList()->SetCurrentItem(page->GetRows().begin()->second.element, false);
    page->Select();
    EXPECT_TRUE(page->IsUseEnabled());
    Click(*page, Find(page->GetPageElement(), gmVendorHoldingsPage::kUseButton));
    EXPECT_EQ(scripts.used, (std::vector<DID>{0xC1}));
    scripts.held.clear();
    page->RefreshGroupMenu();
    EXPECT_FALSE(page->GetMenu()->IsVisible()) << "an empty menu is hidden";
}

} // namespace
} // namespace vendortest

#include "game/client/ui/items/vendor/VendorPanelFactory.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelTable.h"

namespace vendortest {
namespace {

// The in-game root's rows of these windows are made by their own classes, each finding its window.
TEST_F(VendorFixture, theRootsRowsOfTheVendorFamilyMakeTheirClasses)
{
    // Counts the rows the vendor factory recognises. Order 58 and orders 60 to 67 make 1 + 8 = 9,
    // the total expected below.
    int made = 0;
    for (const GamePlayPanelRow& row : kGamePlayPanels) {
        if (row.className == nullptr) continue;
        auto panel = CreateVendorPanel(row.className, &host);
        // Null means that the row's class is outside this family, so it is passed over and not
        // treated as a failure.
        if (panel == nullptr) continue;
        ++made;
        EXPECT_TRUE(row.order == 58 || (row.order >= 60 && row.order <= 67)) << static_cast<int>(row.order);
        EXPECT_FALSE(panel->IsShown()) << row.className << " is hidden until its notice";
    }
    EXPECT_EQ(made, 9);
    // A name the factory does not know must give null, which the loop above depends on to skip the
    // other rows.
    EXPECT_EQ(CreateVendorPanel("gmBarterPanel", &host), nullptr);
}

} // namespace
} // namespace vendortest
