// The script-driven windows: each opens on its own notice, closes on its close button, on the
// close-window notice for its root (or 0) only, and, when it watches an object, once the player
// walks out of range of that object.
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"
#include "ScriptPanelTestKit.h"
#include "game/client/ui/blocks/controls/TimedOfferElement.h"
#include "game/client/ui/blocks/controls/placement/PlacementAdjustPanel.h"
#include "game/client/ui/dialogs/script/gmEntityViewHandler.h"
#include "game/client/ui/dialogs/script/gmInfoViewHandler.h"
#include "game/client/ui/dialogs/script/gmItemOfferHandler.h"
#include "game/client/ui/blocks/controls/RosterPermissionsPanel.h"
#include "game/client/ui/dialogs/script/gmObjectViewHandler.h"
#include "game/client/ui/dialogs/script/gmOfferHandler.h"
#include "game/client/ui/dialogs/script/gmTabbedViewHandler.h"
#include "game/client/ui/dialogs/script/gmToggleOptionsHandler.h"

namespace scriptpanel_test {

using Toggle = gmToggleOptionsHandler;

// The constructor gives the host a layout for five of the six handlers tested here; the tests of
// gmItemOfferHandler write theirs themselves. Each entry maps a handler's layout key to its root
// id and to the children the tests look up or click. A handler has its root as soon as it is
// constructed, so a child that a test needs in the tree must be in root.windows before the handler
// is declared.
class ScriptPanelMembers : public ScriptPanels {
protected:
    ScriptPanelMembers()
    {
        // The root id must be the one the handler asks for along with the key, because the host
        // returns null for a known key with a different root id. The number beside each child is
        // its element type.
        root.windows[Toggle::kLayoutKey] = {Toggle::kRoot,
                                            {{Toggle::kView, 14},
                                             {Toggle::kCloseButton, 9},
                                             {Toggle::kSingle, 9},
                                             {Toggle::kFirstOn, 9},
                                             {Toggle::kFirstOff, 9},
                                             {Toggle::kSecondOn, 9},
                                             {Toggle::kSecondOff, 9}}};
        root.windows[gmEntityViewHandler::kLayoutKey] = {gmEntityViewHandler::kRoot,
                                                        {{gmEntityViewHandler::kCloseButton, 9}}};
        root.windows[gmInfoViewHandler::kLayoutKey] = {gmInfoViewHandler::kRoot, {{gmInfoViewHandler::kCloseButton, 9}}};
        // The object view starts with no children. The test that needs its roster adds kView to
        // this list before it constructs the handler.
        root.windows[gmObjectViewHandler::kLayoutKey] = {gmObjectViewHandler::kRoot, {}};
        // kView is built with the handler's own kViewClass rather than a plain type number, so
        // that the registered factories produce the placement panel the adjustment test casts to.
        root.windows[gmOfferHandler::kLayoutKey] = {
            gmOfferHandler::kRoot,
            {{gmOfferHandler::kCloseButton, 9}, {gmOfferHandler::kView, gmOfferHandler::kViewClass}}};
        root.windows[gmTabbedViewHandler::kLayoutKey] = {
            gmTabbedViewHandler::kRoot,
            {{gmTabbedViewHandler::kFirstEntry, 9}, {gmTabbedViewHandler::kSecondEntry, 9}}};
    }
};

TEST_F(ScriptPanelMembers, theToggleWindowOpensOnItsNoticeAndClosesOutOfRangeOfItsObjectOnly)
{
    // Construction alone builds the window and leaves it hidden, so the handler can be checked
    // before a notice is sent.
    Toggle toggle(&root);
    ASSERT_NE(toggle.GetRoot(), nullptr);
    EXPECT_FALSE(toggle.GetRoot()->IsVisible()) << "hidden at start";
    // The first argument becomes the watched object and the second the record, which the checks on
    // GetWatched and GetRecord tell apart.
    ECM_Game51::SendNotice_10000276(kObject, 0x7A000001, 2, 3);
    EXPECT_TRUE(toggle.GetRoot()->IsVisible());
    EXPECT_EQ(toggle.GetRecord(), 0x7A000001u);
    EXPECT_EQ(toggle.GetWatched(), kObject);
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 1u) << "one range watch";
    // The range notice names the object it reports on. One for kOther must leave the window open,
    // and the same notice for kObject then closes it, drops the single trigger from the scheduler
    // and resets the record to 0.
    ECM_Game15::SendNotice_100001A0(kOther);
    EXPECT_TRUE(toggle.GetRoot()->IsVisible()) << "another object's report";
    ECM_Game15::SendNotice_100001A0(kObject);
    EXPECT_FALSE(toggle.GetRoot()->IsVisible());
    EXPECT_EQ(TriggerScheduler::Get()->GetCount(), 0u) << "closing cancels the watch";
    EXPECT_EQ(toggle.GetRecord(), 0u);
}

TEST_F(ScriptPanelMembers, theToggleBoxesFollowTheScriptsChoices)
{
    // The fields two, first and second are what the scripts answer, and shown lists the boxes that
    // must be visible; the boxes left out must be hidden. singleState counts only when two is
    // false, so the two-choice rows put 0 there.
    struct Case {
        bool two, first, second;
        std::vector<UIElementID> shown;
        StateID singleState;
    };
    // With one choice the single box follows first and ignores second: first false with second
    // true still gives kUnusable. With two choices each flag picks the on or off box of its own
    // pair, so first false and second true shows kFirstOff and kSecondOn.
    const Case cases[] = {
        {false, true, false, {Toggle::kSingle}, Toggle::kUsable},
        {false, false, true, {Toggle::kSingle}, Toggle::kUnusable},
        {true, true, true, {Toggle::kFirstOn, Toggle::kSecondOn}, 0},
        {true, false, true, {Toggle::kFirstOff, Toggle::kSecondOn}, 0},
        {true, true, false, {Toggle::kFirstOn, Toggle::kSecondOff}, 0},
    };
    // One handler serves every row and is not closed between them, so each notice has to set all
    // five boxes anew. Going from the third row to the fourth, for example, kFirstOn must
    // disappear when kFirstOff appears.
    Toggle toggle(&root);
    for (const Case& c : cases) {
        scripts.two = c.two;
        scripts.first = c.first;
        scripts.second = c.second;
        // The script answers are set before the notice, because the handler asks for them while it
        // handles it.
        ECM_Game51::SendNotice_10000276(kObject, 1, 0, 0);
        for (UIElementID box :
             {Toggle::kSingle, Toggle::kFirstOn, Toggle::kFirstOff, Toggle::kSecondOn, Toggle::kSecondOff}) {
            // Checking each box against the list catches a box left over from the previous row as
            // well as one that failed to appear.
            const bool expected = std::find(c.shown.begin(), c.shown.end(), box) != c.shown.end();
            EXPECT_EQ(Visible(toggle.GetRoot(), box), expected) << std::hex << box << " two " << c.two;
        }
        if (!c.two) {
            EXPECT_EQ(toggle.GetRoot()->FindDescendant(Toggle::kSingle)->GetState(), c.singleState);
        }
    }
}

TEST_F(ScriptPanelMembers, aChoiceIsHandedOverWithTheRecordAndClosesTheWindow)
{
    Toggle toggle(&root);
    // 0x55 is the record and 7 the value that the answer must hand back unchanged.
    ECM_Game51::SendNotice_10000276(kObject, 0x55, 7, 0);
    // Click puts only the target id in the message, so the box need not be showing. The handler
    // returns 2, and the second pair's on box is reported as choice 1.
    EXPECT_EQ(Click(toggle, Toggle::kSecondOn), 2);
    // The answer is read after the click has closed the window, so it has to outlast the close.
    EXPECT_EQ(toggle.GetLastAnswer().record, 0x55u);
    EXPECT_EQ(toggle.GetLastAnswer().value, 7);
    EXPECT_EQ(toggle.GetLastAnswer().choice, 1);
    EXPECT_FALSE(toggle.IsShown());
}

TEST_F(ScriptPanelMembers, aCloseWindowNoticeForAnotherRootLeavesEveryMemberOpenAndZeroClosesThemAll)
{
    Toggle toggle(&root);
    gmInfoViewHandler info(&root);
    gmObjectViewHandler object(&root);
    // Each window has its own opening notice, so three are sent to have all of them open at once
    // under the shared close-window notice.
    ECM_Game51::SendNotice_10000276(kObject, 1, 0, 0);
    ECM_Game51::SendNotice_1000025E(5, 6);
    ECM_Game51::SendNotice_1000025B(5, 6);
    ASSERT_TRUE(toggle.IsShown() && info.IsShown() && object.IsShown());
    // 0x12345678 is the root of none of the three windows, so each of them must ignore it.
    ECM_Game06::SendNotice_1000004D(0x12345678, 0);
    EXPECT_TRUE(toggle.IsShown() && info.IsShown() && object.IsShown());
    // The root id is unsigned and the notice takes a signed value, hence the cast. Closing only
    // the info view first leaves two open windows for the 0 notice to prove itself on.
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(gmInfoViewHandler::kRoot), 0);
    EXPECT_FALSE(info.IsShown());
    EXPECT_TRUE(toggle.IsShown() && object.IsShown());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(toggle.IsShown() || object.IsShown());
}

TEST_F(ScriptPanelMembers, theObjectViewClearsAViewShownBeforeAndItsCloseButtonForgetsIt)
{
    gmObjectViewHandler object(&root);
    // The second argument is the object that is kept: after the notice with 3 and 4, GetObject
    // returns 4. Nothing was shown before this first notice, so it must not count a clear.
    ECM_Game51::SendNotice_1000025B(1, 2);
    EXPECT_EQ(object.GetClears(), 0);
    ECM_Game51::SendNotice_1000025B(3, 4);
    EXPECT_EQ(object.GetClears(), 1) << "the view shown before is cleared first";
    EXPECT_EQ(object.GetObject(), 4);
    root.windows[gmObjectViewHandler::kLayoutKey].children.push_back({gmObjectViewHandler::kCloseButton, 9});
    EXPECT_EQ(Click(object, gmObjectViewHandler::kCloseButton), 2);
    EXPECT_FALSE(object.IsShown());
    EXPECT_EQ(object.GetObject(), 0);
}

TEST_F(ScriptPanelMembers, theEntityViewOfAnUnknownObjectWaitsForItsArrivalThenOpensWithoutAFurtherNotice)
{
    // kObject has not been made in the entity world yet, which is what sends the view into its
    // waiting state instead of opening.
    gmEntityViewHandler view(&root);
    ECM_Game51::SendNotice_1000026F(kObject, kOther);
    EXPECT_FALSE(view.IsShown());
    EXPECT_TRUE(view.IsWaitingForArrival());
    // The arrival notice carries an id as its low and high halves. 0x5 with 0x03000000 is
    // 0x0300000000000005, which differs from kObject only in the low half, so both halves have to
    // be compared.
    ECM_Physics::SendNotice_0000001C(0x5, 0x03000000);
    EXPECT_FALSE(view.IsShown()) << "another entity arrived";
    // The object is made before its arrival is announced, so it is already in the world when the
    // view handles the notice.
    entities.Make(kObject);
    // kObject is 0x0300000000000002, so the cast keeps 0x2 as the low half and the shift by 32
    // gives 0x03000000 as the high half.
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(kObject), static_cast<std::uint32_t>(kObject >> 32));
    EXPECT_TRUE(view.IsShown());
    EXPECT_FALSE(view.IsWaitingForArrival());
    EXPECT_EQ(view.GetWatched(), kOther) << "the range watch follows the source";
    // The close button does more than hide the window: the scripts get exactly one report, and it
    // names kObject, the shown object, not kOther, the source under the range watch.
    EXPECT_EQ(Click(view, gmEntityViewHandler::kCloseButton), 2);
    ASSERT_EQ(scripts.closedViews.size(), 1u);
    EXPECT_EQ(scripts.closedViews[0], kObject) << "the close button tells the scripts the shown object";
    EXPECT_FALSE(view.IsShown());
}

TEST_F(ScriptPanelMembers, theEntityViewClosesOnTheFlagNoticeUnlessItCarriesFlagTwo)
{
    // The object exists before the notice, so the view opens at once and the waiting path is not
    // involved.
    entities.Make(kObject);
    gmEntityViewHandler view(&root);
    ECM_Game51::SendNotice_1000026F(kObject, kObject);
    // The flags sent with the keep flag leave the view open, while 8, sent next for the same
    // object, closes it. The keeping case comes first because it needs a view that is still open.
    ECM_Game51::SendNotice_1000027B(kObject, gmEntityViewHandler::kKeepFlag);
    EXPECT_TRUE(view.IsShown());
    ECM_Game51::SendNotice_1000027B(kObject, 8);
    EXPECT_FALSE(view.IsShown());
    // The flag notice has just closed the view, so it is opened again to give the clear notice
    // something to hide.
    ECM_Game51::SendNotice_1000026F(kObject, kObject);
    ECM_Game51::SendNotice_1000027A();
    EXPECT_FALSE(view.IsShown()) << "the clear notice hides it";
}

TEST_F(ScriptPanelMembers, theInfoViewClosesWhenThePlayerLeavesTheWorld)
{
    // The player is made before the handler and the notice, since the leave notice is sent to that
    // entity as its source.
    WorldEntity* player = MakePlayer();
    gmInfoViewHandler info(&root);
    ECM_Game51::SendNotice_1000025E(1, 2);
    ASSERT_TRUE(info.IsShown());
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
    EXPECT_FALSE(info.IsShown());
    // Opening the view again does not renew its subscription to the player, so the same leave
    // notice sent a second time finds no listener and the window stays.
    ECM_Game51::SendNotice_1000025E(1, 2);
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
    EXPECT_TRUE(info.IsShown()) << "the first such notice ended the subscription";
}

TEST_F(ScriptPanelMembers, theOfferWindowClosesWhenTheInteractionObjectTurnsToAnotherObjectOnly)
{
    // The properties need definitions in the master table before the test sets or reads them on
    // the player.
    Define({{gmOfferHandler::kInteractionObject, PropertyType::InstanceID},
            {gmOfferHandler::kOfferSwitch, PropertyType::Bool},
            {gmOfferHandler::kOfferMark, PropertyType::InstanceID}});
    WorldEntity* player = MakePlayer();
    // The player already points at kObject when the offer for kObject arrives, so the window opens
    // in agreement with the property it follows.
    gameuitest::GameUIEntityWorld::SetInstance(player, gmOfferHandler::kInteractionObject, kObject);
    gmOfferHandler offer(&root);
    ECM_Game51::SendNotice_10000263(0x77, kObject, 0, 0, 0, nullptr);
    ASSERT_TRUE(offer.IsShown());
    PropertyValue mark;
    EXPECT_TRUE(EntityProperties::Inq(player, gmOfferHandler::kOfferMark, mark)) << "the offer marks the player";
    // Writing the value it already has must not count as turning away; only the later change to
    // kOther closes the window.
    gameuitest::GameUIEntityWorld::SetInstance(player, gmOfferHandler::kInteractionObject, kObject);
    EXPECT_TRUE(offer.IsShown()) << "set again to the same object";
    gameuitest::GameUIEntityWorld::SetInstance(player, gmOfferHandler::kInteractionObject, kOther);
    EXPECT_FALSE(offer.IsShown());
    EXPECT_FALSE(EntityProperties::Inq(player, gmOfferHandler::kOfferMark, mark)) << "closing clears the mark";
    // The second offer names kOther because the interaction object now holds that id, so the
    // object rule does not interfere with the switch being tested.
    ECM_Game51::SendNotice_10000263(0x77, kOther, 0, 0, 0, nullptr);
    // The switch is set to true first, with the window staying open, so that the next write is a
    // real change from true to false.
    gameuitest::GameUIEntityWorld::SetBool(player, gmOfferHandler::kOfferSwitch, true);
    EXPECT_TRUE(offer.IsShown());
    gameuitest::GameUIEntityWorld::SetBool(player, gmOfferHandler::kOfferSwitch, false);
    EXPECT_FALSE(offer.IsShown()) << "the offer switch turned false";
}

// The offer notice starts an adjustment in the window's placement view with the notice's slot
// kind; closing the window ends it, and the next offer starts a fresh one.
TEST_F(ScriptPanelMembers, theOfferNoticeStartsAnAdjustmentInThePlacementViewAndClosingEndsIt)
{
    Define({{gmOfferHandler::kInteractionObject, PropertyType::InstanceID},
            {gmOfferHandler::kOfferSwitch, PropertyType::Bool},
            {gmOfferHandler::kOfferMark, PropertyType::InstanceID}});
    WorldEntity* player = MakePlayer();
    gameuitest::GameUIEntityWorld::SetInstance(player, gmOfferHandler::kInteractionObject, kObject);
    gmOfferHandler offer(&root);
    // The fourth argument, 5, is the slot kind the view must report. After the close it reads 0.
    ECM_Game51::SendNotice_10000263(0x77, kObject, kInvalidEntityInstanceID, 5, 0, nullptr);
    ASSERT_TRUE(offer.IsShown());
    // The cast yields null both when the child is missing and when it was built as another class,
    // so the check below covers the two cases together.
    auto* view = dynamic_cast<PlacementAdjustPanel*>(
        offer.GetRoot() != nullptr ? offer.GetRoot()->FindDescendant(gmOfferHandler::kView) : nullptr);
    ASSERT_NE(view, nullptr) << "the factory builds the view as the placement panel";
    EXPECT_EQ(view->GetSlotKind(), 5u);
    // The window is closed through the changed interaction object, and the view pointer taken
    // earlier is read afterwards to see that its adjustment has ended.
    gameuitest::GameUIEntityWorld::SetInstance(player, gmOfferHandler::kInteractionObject, kOther);
    EXPECT_FALSE(offer.IsShown());
    EXPECT_EQ(view->GetSlotKind(), 0u) << "the close ended the adjustment";
}

TEST_F(ScriptPanelMembers, theOfferConfirmationCarriesTheStepToTheScriptsOnlyWhenConfirmed)
{
    gmOfferHandler offer(&root);
    // This hook replaces the handler's own reading of the dialog's answer, so the test decides
    // what counts as confirmed: 0 is a refusal and anything else an agreement.
    offer.readConfirmed = [](std::uint32_t, std::uint32_t answer) { return answer != 0; };
    // The refusal runs first. The check for an empty list in the second pass then also proves that
    // answer 0 sent nothing to the scripts.
    for (const std::uint32_t answer : {0u, 1u}) {
        ECM_Game51::SendNotice_100003E0(9, kObject, nullptr);
        // The request id is read after each notice, because the closing notice must carry the id
        // of the dialog just opened.
        const std::uint32_t request = offer.GetConfirmRequest();
        if (request == 0) GTEST_SKIP() << "no dialog queue in this set-up";
        // An agreeing answer under a different request id is sent before the right one, to show
        // that the id is compared and not just the answer.
        ECM_Client::SendNotice_00000015(request + 100, uitest::ClosedDialog(1).Properties());
        EXPECT_TRUE(scripts.confirmed.empty()) << "another dialog's answer";
        ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(answer).Properties());
    }
    // Two questions with one refusal leave one entry, which holds the step 9 and the object from
    // the notice.
    ASSERT_EQ(scripts.confirmed.size(), 1u);
    EXPECT_EQ(scripts.confirmed[0].first, 9u);
    EXPECT_EQ(scripts.confirmed[0].second, kObject);
}

TEST_F(ScriptPanelMembers, theTabbedViewFillsItsOptionalPagesAsTheFlagsAllowAndASecondObjectCloses)
{
    gmTabbedViewHandler tabs(&root);
    // Only the first flag is on, so page 0 is filled and its entry usable, while page 1 stays
    // empty and its entry unusable.
    scripts.tabA = true;
    scripts.tabB = false;
    ECM_Game51::SendNotice_10000267(kObject, 1, 2);
    ASSERT_TRUE(tabs.IsShown());
    EXPECT_TRUE(tabs.IsFilled(0));
    EXPECT_FALSE(tabs.IsFilled(1));
    EXPECT_EQ(tabs.GetRoot()->FindDescendant(gmTabbedViewHandler::kFirstEntry)->GetState(), gmTabbedViewHandler::kUsable);
    EXPECT_EQ(tabs.GetRoot()->FindDescendant(gmTabbedViewHandler::kSecondEntry)->GetState(),
              gmTabbedViewHandler::kUnusable);
    // The notice's flags replace the earlier choice of pages rather than adding to it: sending
    // only the second flag fills page 1 and also empties page 0.
    ECM_Game51::SendNotice_1000027B(kObject, gmTabbedViewHandler::kSecondFlag);
    EXPECT_TRUE(tabs.IsFilled(1)) << "the flag switches the second page on";
    EXPECT_FALSE(tabs.IsFilled(0)) << "and the first off";
    ECM_Game51::SendNotice_1000027B(kOther, 0);
    EXPECT_TRUE(tabs.IsFilled(1)) << "another object's flags";
    // With the window open for kObject, the opening notice for a different object closes it
    // instead of switching it over.
    ECM_Game51::SendNotice_10000267(kOther, 1, 2);
    EXPECT_FALSE(tabs.IsShown()) << "a second object closes the window";
    // The open request names a window by its root id, as the close-window notice does, and brings
    // back the window that was just closed.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(gmTabbedViewHandler::kRoot), 0);
    EXPECT_TRUE(tabs.IsShown()) << "the open request for its root";
}

// Both windows hand their values to the offer view, which then picks the offer notices by them.
TEST_F(ScriptPanelMembers, theInfoAndTabbedViewsHandTheirValuesToTheirOfferViews)
{
    // The views are added before the handlers are declared, since a window's tree is built from
    // the list as it stands at construction.
    root.windows[gmInfoViewHandler::kLayoutKey].children.push_back(
        {gmInfoViewHandler::kView, gmInfoViewHandler::kViewClass});
    root.windows[gmTabbedViewHandler::kLayoutKey].children.push_back(
        {gmTabbedViewHandler::kFirstPage, gmTabbedViewHandler::kFirstViewClass});
    gmInfoViewHandler info(&root);
    auto* infoOffer = dynamic_cast<TimedOfferElement*>(info.GetView());
    ASSERT_NE(infoOffer, nullptr);
    // The two values arrive in order: 0x51 becomes offer id 0 and 0x52 offer id 1.
    ECM_Game51::SendNotice_1000025E(0x51, 0x52);
    EXPECT_EQ(infoOffer->GetOfferId(0), 0x51u);
    EXPECT_EQ(infoOffer->GetOfferId(1), 0x52u);
    EXPECT_EQ(infoOffer->GetPurchaseIds(), 0u) << "the info view hands no purchase ids";

    gmTabbedViewHandler tabs(&root);
    auto* tabOffer = dynamic_cast<TimedOfferElement*>(tabs.GetRoot()->FindDescendant(gmTabbedViewHandler::kFirstPage));
    ASSERT_NE(tabOffer, nullptr);
    // The first page must be on, because its view receives values only while the page is filled.
    scripts.tabA = true;
    scripts.tabB = false;
    ECM_Game51::SendNotice_10000267(kObject, 0x61, 0x62);
    // Unlike the info view, the tabbed view passes its object on as the purchase ids.
    EXPECT_EQ(tabOffer->GetPurchaseIds(), kObject);
    EXPECT_EQ(tabOffer->GetOfferId(0), 0x61u);
    EXPECT_EQ(tabOffer->GetOfferId(1), 0x62u);
    ECM_Game51::SendNotice_1000027B(kObject, gmTabbedViewHandler::kSecondFlag);
    EXPECT_EQ(tabOffer->GetOfferId(0), 0u) << "the page turned off clears its view";
    EXPECT_EQ(tabOffer->GetPurchaseIds(), 0u);
}

TEST_F(ScriptPanelMembers, theObjectAndTabbedViewsOwnTheDialogsOfTheRosterTheyHold)
{
    // Each roster is declared with its handler's view class, so the factories build a
    // RosterPermissionsPanel that the casts below can find.
    root.windows[gmObjectViewHandler::kLayoutKey].children.push_back(
        {gmObjectViewHandler::kView, gmObjectViewHandler::kViewClass});
    root.windows[gmTabbedViewHandler::kLayoutKey].children.push_back(
        {gmTabbedViewHandler::kSecondPage, gmTabbedViewHandler::kSecondViewClass});
    gmObjectViewHandler object(&root);
    auto* objectRoster = dynamic_cast<RosterPermissionsPanel*>(object.GetView());
    ASSERT_NE(objectRoster, nullptr);
    // The owner is compared by address, so each roster must name the very handler that holds it;
    // the two handlers are alive together and a mix-up would show.
    EXPECT_EQ(objectRoster->GetDialogOwner(), &object);
    gmTabbedViewHandler tabs(&root);
    auto* tabRoster =
        dynamic_cast<RosterPermissionsPanel*>(tabs.GetRoot()->FindDescendant(gmTabbedViewHandler::kSecondPage));
    ASSERT_NE(tabRoster, nullptr);
    EXPECT_EQ(tabRoster->GetDialogOwner(), &tabs);
}

// Answers the item offer's questions from fields and counts what it is asked. It installs itself
// on construction and removes itself on destruction. The tests declare it before the handler, so
// the handler is destroyed first and has its scripts for its whole life.
class ItemOfferScripts final : public gmItemOfferHandler::Scripts {
public:
    ItemOfferScripts() { gmItemOfferHandler::SetScripts(this); }
    ~ItemOfferScripts() override { gmItemOfferHandler::SetScripts(nullptr); }
    bool OwnOfferKept() override { return false; }
    bool CanBuy(const EntityTarget&) override
    {
        // The handler asks this once per refresh, so the counter doubles as the number of
        // refreshes: one opening and one repeated notice give 2.
        ++refreshes;
        return canBuy;
    }
    bool Price(const EntityTarget&, std::int32_t& p) override
    {
        p = 40;
        return true;
    }
    void Buy(const EntityTarget&) override { ++bought; }
    void Closed() override { ++closed; }
    std::uint32_t Count(const EntityTarget&) override { return 7; }
    bool RecordCount(const PropertyCollection& record, std::int32_t& count) override
    {
        // The entry is the number of properties in the record, and the tests use the length of the
        // list to see how often a line was counted.
        countedRecords.push_back(record.Count());
        count = 3;
        return true;
    }
    StringInfo MoneyText(std::int32_t amount) override
    {
        moneyAsked.push_back(amount);
        StringInfo text;
        text.SetLiteral(RefWString(u"40 coins"), false);
        return text;
    }
    bool PriceMet(const EntityTarget&) override { return priceMet; }
    bool canBuy = true, priceMet = true;
    int refreshes = 0, bought = 0, closed = 0;
    std::vector<std::uint32_t> countedRecords;
    std::vector<std::int32_t> moneyAsked;
};

TEST_F(ScriptPanelMembers, theItemOfferOpensOnlyForRecordsOfKindThreeRefreshesForTheSameRecordAndReportsItsClose)
{
    using I = gmItemOfferHandler;
    root.windows[I::kLayoutKey] = {I::kRoot, {{I::kBuyView, 14}, {I::kPriceView, 14}, {I::kOwnerMarker, 14}}};
    ItemOfferScripts offerScripts;
    I offer(&root);
    // The bank target has kind 2 and must be ignored even though its notice names the same object;
    // only the item has kOpenKind.
    EntityTarget bank(2, kOther), item(I::kOpenKind, 0x0800000000000005ull);
    ECM_Game25::SendNotice_100003C5(kObject, &bank);
    EXPECT_FALSE(offer.IsShown()) << "a record of another kind";
    ECM_Game25::SendNotice_100003C5(kObject, &item);
    ASSERT_TRUE(offer.IsShown());
    EXPECT_EQ(offer.GetWatched(), kObject);
    EXPECT_TRUE(Visible(offer.GetRoot(), I::kOwnerMarker)) << "an owner of kind 8";
    EXPECT_TRUE(Visible(offer.GetRoot(), I::kBuyView));
    EXPECT_EQ(offer.GetOwnerToken(), I::kOtherToken);
    // The same record sent again refreshes the open window, so the changed answer has to hide the
    // buy view without a close in between.
    offerScripts.canBuy = false;
    ECM_Game25::SendNotice_100003C5(kObject, &item);
    EXPECT_EQ(offerScripts.refreshes, 2);
    EXPECT_FALSE(Visible(offer.GetRoot(), I::kBuyView)) << "the refresh follows the scripts";
    ECM_Game15::SendNotice_100001A0(kObject);
    EXPECT_FALSE(offer.IsShown());
    EXPECT_EQ(offerScripts.closed, 1);
    // The close-window notice with 0 reaches the handler while its window is already closed, so
    // the count of closes must stay at 1.
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_EQ(offerScripts.closed, 1) << "a closed window reports nothing more";
}

TEST_F(ScriptPanelMembers, theItemOffersPriceShowsItsMoneyAndTakesTheStateOfWhetherItCanBePaid)
{
    using I = gmItemOfferHandler;
    // The two text children are added so that the price and record lines have elements to be
    // written to.
    root.windows[I::kLayoutKey] = {I::kRoot, {{I::kBuyView, 14}, {I::kPriceView, 14}, {I::kOwnerMarker, 14},
                                              {I::kRecordText, 16}, {I::kPriceText, 16}}};
    ItemOfferScripts offerScripts;
    I offer(&root);
    EntityTarget item(I::kOpenKind, 0x0800000000000005ull);
    ECM_Game25::SendNotice_100003C5(kObject, &item);
    ASSERT_TRUE(offer.IsShown());
    ASSERT_TRUE(Visible(offer.GetRoot(), I::kPriceView));
    UIElement* price = offer.GetRoot()->FindDescendant(I::kPriceView);
    EXPECT_EQ(price->GetState(), I::kPriceMetState);
    // The whole list is compared, so this also proves that the money text was asked for once, with
    // the 40 that Price returned.
    EXPECT_EQ(offerScripts.moneyAsked, (std::vector<std::int32_t>{40})) << "the money text names the price";
    EXPECT_EQ(offerScripts.countedRecords.size(), 1u) << "the record's line asks for its count";
    offerScripts.priceMet = false;
    ECM_Game25::SendNotice_100003C5(kObject, &item);
    EXPECT_EQ(price->GetState(), I::kPriceShortState) << "a price the player cannot pay";
    EXPECT_EQ(offerScripts.bought, 0) << "checking the price buys nothing";
    offerScripts.canBuy = false;
    // This is the third refresh. The first two each counted the record, and this one stops short
    // because the item cannot be bought, so the list stays at 2.
    ECM_Game25::SendNotice_100003C5(kObject, &item);
    EXPECT_EQ(offerScripts.countedRecords.size(), 2u) << "no line to count when it cannot be bought";
}

// The inspect button tells the game UI to show the record with the inspection text, which names
// the count the game gives for it.
class InspectionWatcher final : public ECM_Game62 {
public:
    InspectionWatcher() { ECM_Game62::Subscribe(ECM_Game62::kId_100004D4, this); }
    ~InspectionWatcher() override { DetachAll(); }
    // The cast relies on the sender passing a PropertyCollection with this notice. The collection
    // is copied so that the test can read it after the notice has returned.
    void RecvNotice_100004D4(std::int32_t kind, NoticeObject* shown) override
    {
        kinds.push_back(kind);
        if (shown != nullptr) last = *static_cast<const PropertyCollection*>(shown);
    }
    std::vector<std::int32_t> kinds;
    PropertyCollection last;
};

TEST_F(ScriptPanelMembers, theItemOffersInspectionTextNamesTheCountOfTheRecord)
{
    using I = gmItemOfferHandler;
    Define({{0x10005E36, PropertyType::InstanceID}, {0x10005E50, PropertyType::Enum}, {0x10005E4C, PropertyType::StringInfo}});
    root.windows[I::kLayoutKey] = {I::kRoot, {{I::kBuyView, 14}, {I::kPriceView, 14}, {I::kOwnerMarker, 14}}};
    ItemOfferScripts offerScripts;
    // The watcher subscribes before the click, otherwise the notice would pass unseen.
    InspectionWatcher inspections;
    I offer(&root);
    EntityTarget item(I::kOpenKind, 0x0800000000000005ull);
    ECM_Game25::SendNotice_100003C5(kObject, &item);
    ASSERT_TRUE(offer.IsShown());
    EXPECT_EQ(Click(offer, I::kInspectButton), 2);
    // Comparing the whole list shows that a single notice was sent, and the assertion stops the
    // test before it reads a collection that never came.
    ASSERT_EQ(inspections.kinds, (std::vector<std::int32_t>{17}));
    StringInfo text;
    ASSERT_TRUE(inspections.last.GetStringInfo(0x10005E4C, text));
    EXPECT_EQ(text.GetToken(), 0xF7EAEF7u);
    // The token alone would not prove that the count is there, so the variable the text carries
    // for it is looked up as well.
    EXPECT_NE(text.FindVariable(0x6457AE9), nullptr) << "the inspection text names no count";
}

} // namespace scriptpanel_test
