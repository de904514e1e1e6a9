// The item offer window: taking closes it and the window 0x10002AE1, an item that cannot be
// taken shows the link instead of the take button, a countdown of 0 or less shows its group
// without starting, and the player's notices re-evaluate the take button.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/items/npc/ItemOfferWindowController.h"
#include "StoreTestKit.h"

namespace itemoffer_test {

using W = ::ItemOfferWindowController;

// Adds the children of the offer window to root and returns true, or returns false and leaves root
// alone for any other layout or id. The fixture hands it to the layout host as a function pointer,
// so it can depend only on its arguments and constants.
bool DescribeOfferWindow(std::uint32_t layoutKey, UIElementID id, ElementDesc& root)
{
    if (layoutKey != W::kLayoutKey || id != W::kWindow) return false;
    root.AddChild(uitest::MakeDesc(W::kTake, 9, 0, 0, 60, 20));
    root.AddChild(uitest::MakeDesc(W::kName, 16, 0, 0, 60, 20));
    root.AddChild(uitest::MakeDesc(W::kExtra, 14, 0, 0, 20, 20));
    // The height of 100 matters: the rows test expects 124 once the 24 high level row is placed,
    // and 100 again when the row is gone.
    root.AddChild(uitest::MakeDesc(W::kBody, 14, 0, 0, 300, 100));
    for (UIElementID id : {W::kProgressRow, W::kKindRowA, W::kKindRowB}) root.AddChild(uitest::MakeDesc(id, 14, 0, 0, 20, 20));
    // The level row: its state element with a text, and the try-on button.
    ElementDesc level = uitest::MakeDesc(W::kLevelRow, 14, 0, 0, 300, 24);
    ElementDesc levelState = uitest::MakeDesc(W::kLevelState, 14, 0, 0, 200, 24);
    // Both looks of the level row are declared, 11 for the ordinary row and 18 for the blocked
    // one, since the test reads the state back. The text inside gets the same two states.
    uitest::AddStates(levelState, {11, 18});
    ElementDesc levelText = uitest::MakeDesc(W::kLevelText, 16, 0, 0, 200, 24);
    uitest::AddStates(levelText, {11, 18});
    levelState.AddChild(levelText);
    level.AddChild(levelState);
    level.AddChild(uitest::MakeDesc(W::kTryOn, 9, 0, 0, 40, 20));
    root.AddChild(level);
    ElementDesc list = uitest::MakeDesc(W::kList, 14, 0, 0, 300, 150);
    // The row list and the two detail lines sit inside the template element, while the link, the
    // secondary button and the countdown group are its siblings under the list.
    ElementDesc rows = uitest::MakeDesc(W::kTemplate, 14, 0, 0, 300, 150);
    rows.AddChild(uitest::MakeDesc(W::kRowList, 7, 0, 0, 300, 150));
    for (UIElementID id : {W::kDetailFirst, W::kDetailSecond}) rows.AddChild(uitest::MakeDesc(id, 16, 0, 0, 200, 20));
    list.AddChild(rows);
    list.AddChild(uitest::MakeDesc(W::kLink, 9, 0, 0, 60, 20));
    list.AddChild(uitest::MakeDesc(W::kSecondary, 9, 0, 0, 60, 20));
    list.AddChild(uitest::MakeDesc(W::kCountdownGroup, 14, 0, 0, 60, 20));
    root.AddChild(list);
    return true;
}

// Stands in for the game's scripts. It registers itself as the global instance while it lives, so
// there may be one at a time and it must exist before a window asks anything. Tests steer it
// through its public fields, which are read at each call, so a change takes effect at the window's
// next evaluation.
struct FakeOfferScripts final : ItemOfferScripts {
    FakeOfferScripts() { ItemOfferScripts::Set(this); }
    ~FakeOfferScripts() override { ItemOfferScripts::Set(nullptr); }
    bool LinksInsteadOfTaking() override { return links; }
    // Counts its calls, which is how the tests notice that the window has evaluated the take
    // button again: they compare asked before and after an event. The link is set to 7 whether or
    // not the item can be taken.
    bool CanTakeItem(DID, std::uint32_t& link) override
    {
        ++asked;
        link = 7;
        return canTake;
    }
    bool NotTakenText(DID, StringInfo&) override { return false; }
    // Zero means no objection; the notice test uses 5 to disable the take button and 0 to enable
    // it again.
    std::uint32_t TakeObjection(const ItemOfferRecord&) override { return objection; }
    bool ObjectionText(DID, std::uint32_t, StringInfo&) override { return false; }
    std::uint32_t SecondaryObjection(const ItemOfferRecord&) override { return 0; }
    bool ReasonText(std::uint32_t, StringInfo&) override { return false; }
    // With the default of 0 an offer in state 2 shows the countdown group but starts no countdown.
    float Countdown(const ItemOfferRecord&) override { return countdown; }
    void Take(const ItemOfferRecord& offer) override { taken.push_back(offer.item); }
    void Secondary(const ItemOfferRecord&) override {}
    bool ItemName(DID, StringInfo&) override { return false; }
    // A null description reports that there is no text and leaves out untouched. That is the
    // default, so only the rows test has a description to show.
    bool Description(WorldEntity*, DID, StringInfo& out) override
    {
        if (description == nullptr) return false;
        out.SetLiteral(RefWString(description), false);
        return true;
    }
    bool Progress(const ItemOfferRecord&, std::uint32_t&, std::uint32_t&) override { return false; }
    // Answers from the values map, so an item has just the properties a test put there. A missing
    // id returns false, and that makes the window fall back from the detail list to the single
    // value.
    bool ItemValue(DID, PropertyID id, PropertyValue& out) override
    {
        const auto it = values.find(id);
        if (it == values.end()) return false;
        out = it->second;
        return true;
    }
    // Writes the enumeration in hex and the value in decimal, so the text proves which pair the
    // window asked for: enumeration 0x100000BC with value 3 gives "100000bc:3".
    bool EnumText(std::uint32_t enumeration, std::uint32_t value, StringInfo& out) override
    {
        out.SetLiteral(RefWString::FromFormat(u"%x:%u", enumeration, value), false);
        return true;
    }
    bool ShowsExtra(DID) override { return extra; }
    bool LevelBlocked(DID) override { return levelBlocked; }
    std::uint32_t PlayerLevel(WorldEntity*) override { return playerLevel; }
    // Builds a text element of class 16, which the rows test later casts to UIElement_Text.
    // Without a world it returns null, so tests that leave world unset get no row.
    UIElement* MakeRow(std::uint32_t, std::uint32_t elementId) override
    {
        return world != nullptr ? world->Build(uitest::MakeDesc(elementId, 16, 0, 0, 200, 20)) : nullptr;
    }
    const char16_t* description = nullptr;
    std::map<PropertyID, PropertyValue> values;
    bool extra = false, levelBlocked = false;
    std::uint32_t playerLevel = 50;
    uitest::UIWorld* world = nullptr;
    bool links = false, canTake = true;
    std::uint32_t objection = 0;
    float countdown = 0.0f;
    int asked = 0;
    std::vector<DID> taken;
};

// Listens for notice 0x1000004D and keeps the first argument of each, the id of a window to close,
// in the order received.
struct ClosedWindows final : ECM_Game06 {
    ClosedWindows() { ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this); }
    void RecvNotice_1000004D(std::int32_t id, std::int32_t) override { ids.push_back(static_cast<UIElementID>(id)); }
    std::vector<UIElementID> ids;
};

class ItemOfferFixture : public ::testing::Test {
protected:
    ItemOfferFixture()
    {
        // Factories first: the windows that the tests create need the game's element classes.
        RegisterGameUIFactories(&ui.World().Manager());
        // The rows test and the property test set values on the local player entity, so one must
        // exist before they run.
        entities.SetLocalPlayer(entities.Make(0x0200000000000051ull));
    }
    // Gives the window a message of type 53 that names its target by id only; target stays unset,
    // and no element takes part in the click.
    void Click(W& window, UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        window.HandleMessage(message);
    }
    // An offer for one fixed item. The state chooses the countdown in these tests: 2 shows its
    // group, while 1 hides it.
    static ItemOfferRecord Offer(std::uint32_t state = 0)
    {
        ItemOfferRecord offer;
        offer.item = 0x70000042;
        offer.state = state;
        return offer;
    }
    class Source final : public GlobalNoticeSource {};
    // Members are built in this order, and it matters: the notice source exists before closed
    // subscribes in its constructor, and ui exists before host takes its world.
    Source source;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakeOfferScripts scripts;
    storetest::LayoutHost host{ui.World(), &DescribeOfferWindow};
    ClosedWindows closed;
};

TEST_F(ItemOfferFixture, takingClosesThisWindowAndTheOtherOne)
{
    W window(&host);
    window.ShowOffer(Offer());
    EXPECT_TRUE(window.IsShown());
    EXPECT_TRUE(window.IsTakeEnabled());
    // Drops whatever was reported while the window was opened, so that the list checked below
    // holds only what the click caused.
    closed.ids.clear();
    Click(window, W::kTake);
    EXPECT_EQ(scripts.taken, std::vector<DID>{0x70000042});
    EXPECT_FALSE(window.IsShown());
    EXPECT_EQ(closed.ids, std::vector<UIElementID>{W::kOtherWindow});
}

TEST_F(ItemOfferFixture, anItemThatCannotBeTakenShowsTheLinkInsteadOfTheTakeButton)
{
    scripts.links = true;
    scripts.canTake = false;
    W window(&host);
    window.ShowOffer(Offer());
    EXPECT_FALSE(window.IsTakeShown());
    // Links stays true, so the take button returns only because the item can now be taken. The
    // same window is shown again without being closed, so ShowOffer has to evaluate the button
    // afresh.
    scripts.canTake = true;
    window.ShowOffer(Offer());
    EXPECT_TRUE(window.IsTakeShown());
}

TEST_F(ItemOfferFixture, aCountdownOfZeroShowsItsGroupWithoutStarting)
{
    W window(&host);
    window.ShowOffer(Offer(2));
    EXPECT_TRUE(window.IsCountdownShown());
    EXPECT_FALSE(window.IsCountdownStarted());
    // Showing another offer in state 1 must hide the group that the state 2 offer left visible.
    window.ShowOffer(Offer(1));
    EXPECT_FALSE(window.IsCountdownShown());
}

TEST_F(ItemOfferFixture, thePlayersNoticesReEvaluateTheTakeButton)
{
    W window(&host);
    window.ShowOffer(Offer());
    // Sampled after ShowOffer, which has already evaluated the button. Only the notice can raise
    // the count beyond this value.
    const int before = scripts.asked;
    scripts.objection = 5;
    ECM_Game02::SendNotice_1000009A(0);
    EXPECT_GT(scripts.asked, before);
    EXPECT_FALSE(window.IsTakeEnabled());
    scripts.objection = 0;
    // A different notice from the one above, so each of the two is shown to bring a new
    // evaluation: the first turns the button off, this one turns it on again.
    ECM_Game02::SendNotice_10000148(0);
    EXPECT_TRUE(window.IsTakeEnabled());
}

// The offer's item fills the rows: the description row made anew under the level row, which leads
// the list for a player past rank 99 when the offer's two counts are equal; the detail lines from
// the item's values; the extra element and the kind rows as the scripts and the item say.
TEST_F(ItemOfferFixture, theItemsRowsLinesAndLevelRowFollowTheOfferAndThePlayer)
{
    // The ids used below get their types before a value is made or an entity property is set with
    // them.
    MasterProperty* master = MasterProperty::Get();
    for (PropertyID id : {W::kDetailA, W::kDetailSingle, W::kKindProperty, 0x10006220u})
        master->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
    master->AddDefinition(proptest::MakeDefinition(W::kDetailList, PropertyType::Array));
    master->AddDefinition(proptest::MakeDefinition(W::kPlayerRank, PropertyType::Int));
    // Uses EXPECT_TRUE because the lambda returns a value; an ASSERT contains a plain return and
    // would not compile here.
    const auto enumValue = [](PropertyID id, std::uint32_t word) {
        PropertyValue value(id);
        EXPECT_TRUE(value.SetEnum(word));
        return value;
    };
    // Lets MakeRow build elements; with a null world there would be no description row to check.
    scripts.world = &ui.World();
    scripts.description = u"A fine blade";
    scripts.extra = true;
    scripts.values[W::kDetailA] = enumValue(W::kDetailA, 3);
    scripts.values[W::kDetailSingle] = enumValue(W::kDetailSingle, 9);
    scripts.values[W::kKindProperty] = enumValue(W::kKindProperty, W::kKindWithRow);
    // Rank 100 is the first value past the limit of 99, so the level row may lead the list.
    gameuitest::GameUIEntityWorld::SetInt(GetLocalPlayerEntity(), W::kPlayerRank, 100);
    W window(&host);
    ItemOfferRecord offer = Offer();
    // Equal counts are the second condition for the level row. The last step of this test breaks
    // only this one, by raising the limit to 3.
    offer.count = offer.countLimit = 2;
    window.ShowOffer(offer);
    UIElement* root = ui.World().Root();
    auto* rows = dynamic_cast<UIElement_ListBox*>(root->FindDescendant(W::kRowList));
    ASSERT_NE(rows, nullptr);
    // An ASSERT, because the next lines read items 0 and 1 and would mean nothing for a shorter
    // list.
    ASSERT_EQ(rows->GetItemCount(), 2);
    EXPECT_EQ(rows->GetItem(0), window.GetLevelRow());
    EXPECT_EQ(rows->GetItem(1), window.GetDescriptionRow());
    EXPECT_EQ(dynamic_cast<UIElement_Text*>(window.GetDescriptionRow())->GetText().GetView(), u"A fine blade");
    EXPECT_EQ(root->FindDescendant(W::kBody)->GetHeight(), 124) << "the body grows by the level row";
    // State 11 and the hidden try-on button belong together: the scripts say that the level is not
    // blocked.
    EXPECT_EQ(root->FindDescendant(W::kLevelState)->GetState(), 11u);
    EXPECT_FALSE(root->FindDescendant(W::kTryOn)->IsVisible());
    // Gives "?" for an element that is missing or is not a text, so the comparison fails with a
    // readable value instead of reading through a null pointer.
    const auto shown = [root](UIElementID id) {
        auto* text = dynamic_cast<UIElement_Text*>(root->FindDescendant(id));
        return text != nullptr ? std::u16string(text->GetText().GetView()) : std::u16string(u"?");
    };
    EXPECT_EQ(shown(W::kDetailFirst), u"100000bc:3");
    EXPECT_EQ(shown(W::kDetailSecond), u"100000bd:9") << "without a list the single value";
    EXPECT_TRUE(root->FindDescendant(W::kExtra)->IsVisible());
    EXPECT_TRUE(root->FindDescendant(W::kKindRowB)->IsVisible());
    EXPECT_FALSE(root->FindDescendant(W::kKindRowA)->IsVisible());
    // The scripts' Progress returns false for every offer, so this row stays hidden in all tests
    // here.
    EXPECT_FALSE(root->FindDescendant(W::kProgressRow)->IsVisible()) << "no progress line";

    // Hidden, the level row leaves the list and the body shrinks back.
    window.SetState(false);
    EXPECT_FALSE(window.IsLevelRowPlaced());
    EXPECT_EQ(root->FindDescendant(W::kBody)->GetHeight(), 100);

    // A list of values takes the single value's place; a blocked level row offers the try-on.
    PropertyValue list(W::kDetailList);
    // One entry with value 5. The single value 9 is still in the map, so reading "100000bd:5"
    // below shows that the list takes precedence and does not merely fill a gap.
    list.Append(enumValue(0x10006220, 5));
    scripts.values[W::kDetailList] = list;
    scripts.extra = false;
    scripts.levelBlocked = true;
    // Shows the same offer once more after the window was hidden. The level row has to be placed
    // again, and the description row must be replaced, not added to.
    window.ShowOffer(offer);
    EXPECT_EQ(shown(W::kDetailSecond), u"100000bd:5");
    EXPECT_FALSE(root->FindDescendant(W::kExtra)->IsVisible());
    EXPECT_EQ(root->FindDescendant(W::kLevelState)->GetState(), 18u);
    EXPECT_TRUE(root->FindDescendant(W::kTryOn)->IsVisible());
    ASSERT_EQ(rows->GetItemCount(), 2) << "the old description row went, the level row stayed";

    // Unequal counts keep the level row out.
    offer.countLimit = 3;
    window.ShowOffer(offer);
    EXPECT_FALSE(window.IsLevelRowPlaced());
}

// A change of a watched player property re-evaluates the take button while the window shows.
TEST_F(ItemOfferFixture, aWatchedPlayerPropertyReEvaluatesTheButtonsWhileShown)
{
    // Takes one of the watched properties as a sample and defines it as an integer so that SetInt
    // can store it.
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(W::kWatchedPlayerProperties[3], PropertyType::Int));
    W window(&host);
    window.ShowOffer(Offer());
    const int before = scripts.asked;
    gameuitest::GameUIEntityWorld::SetInt(GetLocalPlayerEntity(), W::kWatchedPlayerProperties[3], 1);
    EXPECT_GT(scripts.asked, before);
    window.SetState(false);
    // Sampled after hiding, so an evaluation made while the window closes does not count against
    // it.
    const int hidden = scripts.asked;
    // Writes 2 over the earlier 1, so the property really changes; an unmoved count then shows
    // that a hidden window does not react, and not that there was nothing to react to.
    gameuitest::GameUIEntityWorld::SetInt(GetLocalPlayerEntity(), W::kWatchedPlayerProperties[3], 2);
    EXPECT_EQ(scripts.asked, hidden);
}

} // namespace itemoffer_test
