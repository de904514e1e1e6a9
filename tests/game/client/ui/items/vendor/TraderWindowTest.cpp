// The trader window's two pages: the list of accepted items and the offer page's candidates,
// their wrapping, and the text an offer sends.
#include "VendorTestKit.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/items/vendor/gmTraderListPage.h"
#include "game/client/ui/items/vendor/gmTraderOfferPage.h"
#include "game/client/ui/items/vendor/gmTraderWindow.h"

namespace vendortest {
namespace {

using T = gmTraderWindow;
using O = gmTraderOfferPage;

// Holds the window under test and a shortcut to its offer page. The window is not made in a
// constructor, because the tests first fill the scripts that it reads on opening.
class TraderWindow : public VendorFixture {
protected:
    // Builds the window, then opens it by notice for the target. The offer pointer belongs to the
    // window, so it is fetched anew on each call and must not be used after the window is gone.
    void Open(InstanceID target = kVendor)
    {
        window = std::make_unique<T>(&host);
        ECM_Game52::SendNotice_10000292(target);
        offer = window->GetOfferPage();
    }
    std::unique_ptr<T> window;
    gmTraderOfferPage* offer = nullptr;
};

TEST_F(TraderWindow, theOfferTabShowsOnlyForTargetsThatCarryOffers)
{
    // Only kOtherVendor carries offers, so opening for kVendor must hide the offer tab and leave
    // the list tab current.
    scripts.offersTarget = kOtherVendor;
    Open(kVendor);
    ASSERT_NE(window->GetElement(), nullptr);
    EXPECT_TRUE(window->GetElement()->IsVisible());
    EXPECT_FALSE(Find(window->GetElement(), T::kOfferTab)->IsVisible());
    EXPECT_EQ(window->GetTabs()->GetCurrentButton(), T::kListTab);
    // Retargets the open window without closing it, so the tab's visibility has to be worked out
    // again for the new target.
    ECM_Game52::SendNotice_10000292(kOtherVendor);
    EXPECT_TRUE(Find(window->GetElement(), T::kOfferTab)->IsVisible());
    ECM_Game15::SendNotice_100001A0(kOtherVendor);
    EXPECT_FALSE(window->GetElement()->IsVisible()) << "out of range";
    EXPECT_TRUE(offer->GetCandidates().empty()) << "the offer page was reset";
}

TEST_F(TraderWindow, candidatesWrapBothWaysAndOneCandidateDisablesBothButtons)
{
    scripts.candidates = {kItemA, kItemB, kItemC};
    Open();
    EXPECT_EQ(offer->CurrentCandidate(), kItemA);
    // Three candidates give indices 0 to 2: Previous goes from 0 to 2, and Next then from 2 back
    // to 0.
    offer->Previous();
    EXPECT_EQ(offer->CurrentCandidate(), kItemC) << "wraps from the first to the last";
    offer->Next();
    EXPECT_EQ(offer->CurrentCandidate(), kItemA) << "wraps from the last to the first";
    EXPECT_EQ(Find(offer->GetPageElement(), O::kNextButton)->GetState(), gmVendorPage::kEnabled);
    scripts.candidates = {kItemB};
    // Makes the page read the candidates again; the shorter list counts only from here on.
    ECM_Game52::SendNotice_1000028C(kVendor);
    EXPECT_EQ(Find(offer->GetPageElement(), O::kNextButton)->GetState(), gmVendorPage::kDisabled);
    EXPECT_EQ(Find(offer->GetPageElement(), O::kPrevButton)->GetState(), gmVendorPage::kDisabled);
    // Called directly, past the disabled button: a step among one candidate must land on the same
    // one.
    offer->Next();
    EXPECT_EQ(offer->CurrentCandidate(), kItemB);
    scripts.candidates.clear();
    ECM_Game52::SendNotice_1000028C(kVendor);
    EXPECT_TRUE(Find(offer->GetPageElement(), O::kEmptyNote)->IsVisible()) << "no candidate: the empty note";
    // The index is unsigned, so stepping back in an empty list must leave it at 0 and not run
    // below zero.
    offer->Previous();
    EXPECT_EQ(offer->GetIndex(), 0u);
    EXPECT_FALSE(offer->Send()) << "nothing to send";
}

TEST_F(TraderWindow, theTextSentIsTrimmedAndTheDefaultNameIsSentEmpty)
{
    // With limit 5 the default "Lantern" is cut to "Lant": typing "Lant" therefore sends nothing,
    // while typing "Lantern" no longer equals the default and is sent whole. Trimming comes before
    // the comparison, so " Lantern " also counts as the default. The space inside "a b" is kept.
    const struct {
        std::u16string typed, defaultText;
        std::uint32_t limit;
        std::u16string sent;
    } kCases[] = {
        {u"  hello \t\r\n\f", u"Lantern", 32, u"hello"},
        {u"Lantern", u"Lantern", 32, u""},
        {u" Lantern ", u"Lantern", 32, u""},
        {u"Lant", u"Lantern", 5, u""}, // the default is cut to limit - 1 characters
        {u"Lantern", u"Lantern", 5, u"Lantern"},
        {u"", u"Lantern", 32, u""},
        {u"a b", u"", 0, u"a b"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(O::TextToSend(c.typed, c.defaultText, c.limit), c.sent) << static_cast<int>(c.limit);
    scripts.candidates = {kItemA};
    Open();
    EXPECT_EQ(offer->GetDefaultText(), u"Lantern");
    auto* box = dynamic_cast<UIElement_Text*>(Find(offer->GetPageElement(), O::kTextBox));
    // Once trimmed this equals the default, so the offer still goes out, but with empty text.
    box->SetLiteralText(RefWString::FromCString(u" Lantern\n"));
    Click(*offer, Find(offer->GetPageElement(), O::kSendButton));
    ASSERT_EQ(scripts.offers.size(), 1u);
    EXPECT_EQ(scripts.offers[0].text, u"");
    EXPECT_EQ(scripts.offers[0].target, kVendor);
    EXPECT_EQ(Find(offer->GetPageElement(), O::kSendButton)->GetState(), gmVendorPage::kDisabled) << "sent";
}

TEST_F(TraderWindow, anItemTheTraderNoLongerAcceptsLeavesTheList)
{
    // Both tables are filled before Open, because the list is built from them when the window
    // opens.
    scripts.traderItems = {kItemA, kItemB};
    scripts.accepted = {{kItemA, true}, {kItemB, true}};
    Open();
    gmTraderListPage* list = window->GetListPage();
    ASSERT_EQ(list->GetRows().size(), 2u);
    EXPECT_FALSE(list->IsActionEnabled()) << "nothing selected";
    list->Act();
    EXPECT_TRUE(scripts.traderActs.empty());
    // Losing acceptance does not remove the row by itself; the notice for that item makes the page
    // check it again.
    scripts.accepted.erase(kItemB);
    ECM_Game52::SendNotice_100002C8(kItemB, nullptr);
    ASSERT_EQ(list->GetRows().size(), 1u);
    ECM_Game52::SendNotice_100002C8(kItemA, nullptr);
    EXPECT_EQ(list->GetRows().size(), 1u) << "still accepted";
    ECM_Game04::SendNotice_100001B9(kItemC, 0, 0, 0, 0);
    EXPECT_EQ(list->GetRows().size(), 1u) << "not accepted: not added";
    // The row is selected from code, so UpdateSelection is called by hand to bring the button up
    // to date before the click.
    list->GetList()->SetCurrentItem(list->GetRows()[0].element, false);
    list->UpdateSelection();
    EXPECT_TRUE(list->IsActionEnabled());
    Click(*list, Find(list->GetPageElement(), gmTraderListPage::kActionButton));
    EXPECT_EQ(scripts.traderActs, (std::vector<std::pair<InstanceID, InstanceID>>{{kItemA, kVendor}}));
}

} // namespace
} // namespace vendortest
