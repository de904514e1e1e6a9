/*
 * Builds record views and group summaries from small in-memory layouts, feeds them values or
 * record ids, and compares the item visibility, icon states, sizes and script calls that follow.
 * RecordViewWorld supplies the item layout and the element world, and ViewDesc describes a view
 * that takes its items from that layout; a test adds the view's flags to that description and then
 * builds it. Values reach a view directly through FillRows, through a counter table, or as a
 * record id that makes the view ask the scripts. A ScriptCallRecorder local to the test answers
 * those script calls and counts them. The player tests also need an entity world, which has to
 * exist before the elements.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../ElementsTestWorld.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/blocks/lists/PlayerRecordViewElement.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/lists/RecordViewOperations.h"
#include "game/client/ui/blocks/panels/GroupSummaryOperations.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace record_view_test {

using namespace elementstest;

constexpr DID kItemLayout = 0x21000077;
constexpr UIElementID kItemElement = 0x300;
// Matches the item's content: an icon 8 wide from 0 and a number 12 wide from 8 end at 20. Three
// visible items side by side therefore take 60, which the width test relies on.
constexpr std::int32_t kItemWidth = 20;

// Everything a record view needs to be built with items. The constructor body runs after the
// members exist, so the layout table is ready to take the item and the element world is already
// up.
struct RecordViewWorld {
    RecordViewWorld()
    {
        ElementDesc item = uitest::MakeDesc(kItemElement, 14, 0, 0, kItemWidth, 10);
        ElementDesc icon = uitest::MakeDesc(RecordViewElement::kStateIcon, 14, 0, 0, 8, 8);
        // The icon declares the three states that IconStates reads back, one for each of the items
        // a view makes.
        uitest::AddStates(icon, {RecordViewElement::kFirstState, RecordViewElement::kSecondState,
                                 RecordViewElement::kThirdState});
        item.AddChild(icon);
        item.AddChild(uitest::MakeDesc(RecordViewElement::kNumberText, 16, 8, 0, 12, 10));
        layouts.Add(kItemLayout)->AddElement(item);
    }
    // A record view of the class whose items come from the test layout.
    ElementDesc ViewDesc(UIElementID id, std::uint32_t classId = RecordViewElement::kClassId)
    {
        // The view starts 100 wide, more than the 60 that three items need, so a resize to the
        // visible items always shows as a change.
        ElementDesc desc = uitest::MakeDesc(id, classId, 100, 0, 100, 10);
        // The layout goes in as an unsigned value and the item element as an enum value. A view
        // needs this reference to make items; one described without it stays empty, as the bare
        // view in the construction test shows.
        PropertyValue layout(RecordViewElement::kItemLayout);
        layout.SetUInt(kItemLayout);
        SetValue(desc, layout);
        SetEnum(desc, RecordViewElement::kItemElement, kItemElement);
        // The view's own two states, apart from those of its icons; UpdatePlayerState switches
        // between them.
        uitest::AddStates(desc, {RecordViewElement::kPlayerBelowState, RecordViewElement::kPlayerReachedState});
        return desc;
    }
    // Collects the icon states in list order, so the result shows which way round the items were
    // made. Each item must hold a kStateIcon descendant, since the lookup is used without a null
    // check; items of the looping layout have none.
    std::vector<StateID> IconStates(RecordViewElement& view)
    {
        std::vector<StateID> states;
        for (std::int32_t i = 0; i < view.GetItemCount(); ++i)
            states.push_back(view.GetItem(i)->FindDescendant(RecordViewElement::kStateIcon)->GetState());
        return states;
    }
    // Gives one flag per item in list order, including items the test appended itself. A view
    // without items gives an empty vector.
    std::vector<bool> Visible(RecordViewElement& view)
    {
        std::vector<bool> shown;
        for (std::int32_t i = 0; i < view.GetItemCount(); ++i) shown.push_back(view.GetItem(i)->IsVisible());
        return shown;
    }

    // Members are made in this order and destroyed in reverse, so the elements go before the
    // layouts they were made from and before the notice sources.
    NoticeTestSources sources;
    uitest::LayoutTable layouts;
    ElementsWorld world;
};

// Googletest makes a new fixture object for each test, so elements, layouts and sources never
// carry over from one test to the next.
struct RecordViewFixture : ::testing::Test, RecordViewWorld {
};

} // namespace record_view_test

using namespace record_view_test;

TEST_F(RecordViewFixture, constructionMakesThreeHiddenItemsInStateOrderOrReversed)
{
    auto* view = world.Build<RecordViewElement>(ViewDesc(0x901));
    ASSERT_NE(view, nullptr);
    // Unreversed, the list runs from 0x10000016 at index 0 down to 0x10000014 at index 2. The
    // reversed view below must give exactly the opposite order.
    EXPECT_EQ(IconStates(*view), (std::vector<StateID>{0x10000016, 0x10000015, 0x10000014}));
    EXPECT_EQ(Visible(*view), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(view->GetItem(0)->FindDescendant(RecordViewElement::kStateIcon)->IsPropertyTrue(uiprop::kShowsTooltip))
        << "icons take the pointer by default";
    EXPECT_EQ(view->GetRecordId(), 0u);
    EXPECT_FALSE(view->GetCompareWithPlayer());

    ElementDesc reversedDesc = ViewDesc(0x902);
    SetBool(reversedDesc, RecordViewElement::kReversed, true);
    // Turning this flag off on the view has to reach the icons inside the items, which is why the
    // check below reads the property on the icon and not on the view.
    SetBool(reversedDesc, RecordViewElement::kIconsTakePointer, false);
    auto* reversed = world.Build<RecordViewElement>(reversedDesc);
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(IconStates(*reversed), (std::vector<StateID>{0x10000014, 0x10000015, 0x10000016}));
    EXPECT_FALSE(reversed->GetItem(0)->FindDescendant(RecordViewElement::kStateIcon)->IsPropertyTrue(
        uiprop::kShowsTooltip));

    // Without an item layout there is nothing to make.
    auto* bare = world.Build<RecordViewElement>(ElementsWorld::Desc(0x903, RecordViewElement::kClassId));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetItemCount(), 0);
    // Filling a view that has no items must neither fail nor make items to hold the three values.
    bare->FillRows(1, 2, 3);
    EXPECT_EQ(bare->GetItemCount(), 0);
}

TEST_F(RecordViewFixture, rowsShowTheirValueAndHideZerosByTheLayoutsRules)
{
    // One row of the truth table for zero values. The values are in the order FillRows takes them,
    // while the expected flags are in list order; in a reversed view the two run opposite ways.
    struct Case {
        bool reversed, showZero, zeroAfterValue;
        std::array<std::uint32_t, 3> values;
        std::vector<bool> visible; // in list order
    };
    // Take the second row, values 0, 5, 0 in an unreversed view. The last item comes first and
    // holds 0 with no value seen yet, so it is hidden; the middle one holds 5 and is shown; the
    // first holds 0 after a value and is shown, giving true, true, false. The third row drops the
    // condition on an earlier value, so its zeros show as well.
    const Case cases[] = {
        {false, false, false, {5, 0, 7}, {true, false, true}},
        // The walk starts at the last item: a zero before any value stays hidden.
        {false, true, true, {0, 5, 0}, {true, true, false}},
        {false, true, false, {0, 5, 0}, {true, true, true}},
        // Reversed, the walk starts at the first item, which shows the third value.
        {true, true, true, {0, 5, 0}, {false, true, true}},
        {true, false, false, {1, 2, 3}, {true, true, true}},
    };
    UIElementID id = 0x910;
    for (const Case& c : cases) {
        // A new view for each case, with ids 0x910 to 0x914, keeps the flags and visibility of one
        // case out of the next.
        ElementDesc desc = ViewDesc(id++);
        SetBool(desc, RecordViewElement::kReversed, c.reversed);
        SetBool(desc, RecordViewElement::kShowZeroValues, c.showZero);
        SetBool(desc, RecordViewElement::kShowZeroOnlyAfterValue, c.zeroAfterValue);
        auto* view = world.Build<RecordViewElement>(desc);
        ASSERT_NE(view, nullptr);
        view->FillRows(c.values[0], c.values[1], c.values[2]);
        // The values are printed on failure because the loop would otherwise not tell which case
        // went wrong.
        EXPECT_EQ(Visible(*view), c.visible) << c.values[0] << "," << c.values[1] << "," << c.values[2];
    }
}

TEST_F(RecordViewFixture, aFourthItemGetsNoValueAndNothingIsReadPastTheThree)
{
    auto* view = world.Build<RecordViewElement>(ViewDesc(0x920));
    ASSERT_NE(view, nullptr);
    // The extra item comes from the same layout, so it has an icon and a number like the view's
    // own three. Only its place past the third tells it apart. It is made without a parent and
    // joins the view through AppendItem.
    UIElement* extra = world.kit.World().Manager().CreateElementFromLayout(nullptr, kItemLayout, kItemElement);
    ASSERT_NE(extra, nullptr);
    ASSERT_TRUE(view->AppendItem(extra));
    // Made visible first, so that a fill which ran on and treated the fourth item as a zero would
    // hide it and show up in the check.
    extra->SetVisible(true);
    view->FillRows(4, 0, 6);
    EXPECT_EQ(Visible(*view), (std::vector<bool>{true, false, true, true})) << "the owner's item is left alone";
}

TEST_F(RecordViewFixture, theWidthFollowsTheVisibleItemsAndTheRightEdgeCanStay)
{
    // No data cache maps the three keys here, so all of them read the table's invalid key.
    CounterTable table;
    // The lookup leaves in key whatever the table maps for the first value. As the three keys come
    // out alike here, the single entry of 4 serves all three rows, and all three items become
    // visible.
    DID key = InvalidDID;
    LookupMappedDID(key, RecordViewElement::kValueKeys[0], RecordViewElement::kValueKeyMap);
    ASSERT_TRUE(table.Add(key, 4));
    for (bool keepRight : {false, true}) {
        // The two passes differ only in this flag and in the element id, so a difference in the
        // right edge comes from the flag alone.
        ElementDesc desc = ViewDesc(keepRight ? 0x931 : 0x930);
        SetBool(desc, RecordViewElement::kKeepRightEdge, keepRight);
        auto* view = world.Build<RecordViewElement>(desc);
        ASSERT_NE(view, nullptr);
        // Side by side, as the layouts place them.
        view->SetBoolProperty(listprop::kRowFlow, true);
        // Taken before the fill, because the fill resizes the view. The view goes from 100 to 60
        // wide, so one of its side edges has to move by 40.
        const std::int32_t right = view->GetLayoutRect().right, height = view->GetHeight();
        view->FillFromTable(table);
        EXPECT_EQ(Visible(*view), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(view->GetWidth(), 3 * kItemWidth);
        // Only the width follows the items; the height must come through unchanged.
        EXPECT_EQ(view->GetHeight(), height);
        // Tests both directions in one line: with the flag the right edge must stay, and without
        // it the edge must have moved. An unmoved edge in the first pass fails too.
        EXPECT_EQ(view->GetLayoutRect().right == right, keepRight);
        // An empty table hides everything and shrinks the view to nothing.
        view->FillFromTable(CounterTable());
        EXPECT_EQ(Visible(*view), (std::vector<bool>{false, false, false}));
        // The bound accepts 0 as well as 1, so the test does not fix whether a view with nothing
        // to show keeps a last unit of width.
        EXPECT_LE(view->GetWidth(), 1);
    }
}

TEST_F(RecordViewFixture, anItemLayoutThatHoldsARecordViewOfItselfEndsInsteadOfRecursing)
{
    // The item holds a record view whose items come from the item's own layout.
    constexpr DID kLoopLayout = 0x21000079;
    // The loop closes through two ids: item 0x400 holds the view 0x401, and that view asks the
    // same layout for 0x400 again. Followed without a stop, building one item would never finish.
    ElementDesc item = uitest::MakeDesc(0x400, 14, 0, 0, kItemWidth, 10);
    item.AddChild(uitest::MakeDesc(RecordViewElement::kNumberText, 16, 0, 0, 12, 10));
    ElementDesc inner = uitest::MakeDesc(0x401, RecordViewElement::kClassId, 0, 0, 60, 10);
    PropertyValue layout(RecordViewElement::kItemLayout);
    layout.SetUInt(kLoopLayout);
    SetValue(inner, layout);
    SetEnum(inner, RecordViewElement::kItemElement, 0x400);
    item.AddChild(inner);
    layouts.Add(kLoopLayout)->AddElement(item);
    ElementDesc outer = ViewDesc(0x935);
    // ViewDesc has already pointed the outer view at the ordinary test layout. These two values
    // redirect it to the looping layout and to that layout's element.
    SetValue(outer, layout);
    SetEnum(outer, RecordViewElement::kItemElement, 0x400);
    auto* view = world.Build<RecordViewElement>(outer);
    ASSERT_NE(view, nullptr);
    // The outer view must still get its full three items, so whatever stops the nesting may not
    // stop the first level. How many items the inner views get is left open.
    EXPECT_EQ(view->GetItemCount(), 3);
}

TEST_F(RecordViewFixture, theCompareFlagShowsWhetherThePlayerIsBelowTheRecord)
{
    auto* view = world.Build<RecordViewElement>(ViewDesc(0x940));
    ASSERT_NE(view, nullptr);
    // The player's value 9 is below the record's 10, so the first state is expected. With the
    // record at 9 the values are equal, and equal already counts as reached.
    view->SetRecordIdField(10);
    view->UpdatePlayerState(9);
    EXPECT_EQ(view->GetState(), RecordViewElement::kPlayerBelowState);
    view->SetRecordIdField(9);
    view->UpdatePlayerState(9);
    EXPECT_EQ(view->GetState(), RecordViewElement::kPlayerReachedState);
}

TEST_F(RecordViewFixture, everySetRecordIdAsksTheScriptsAgainAndWithoutThemShowsNothing)
{
    auto* view = world.Build<RecordViewElement>(ViewDesc(0x950));
    ASSERT_NE(view, nullptr);
    // Made after the view, so the count below starts with the first SetRecordId.
    ScriptCallRecorder scripts;
    view->SetRecordId(7);
    // The same id a second time must call the scripts again; a shortcut for an unchanged id would
    // leave the count at 1 and keep old values on screen.
    view->SetRecordId(7);
    EXPECT_EQ(scripts.calls, 2u);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0194_0002);
    EXPECT_EQ(view->GetRecordId(), 7u);
    scripts.hasRuntime = false;
    view->SetRecordId(8);
    EXPECT_EQ(Visible(*view), (std::vector<bool>{false, false, false}));
}

namespace record_view_test {

// The entities first, as the client makes them, then the elements.
struct PlayerRecordViewFixture : ::testing::Test {
    // The entity world is the first member, which is also why this fixture holds a RecordViewWorld
    // instead of deriving from it: a base is constructed before any member, and the elements would
    // then come ahead of the entities.
    gameuitest::GameUIEntityWorld entities;
    RecordViewWorld views;
    // A reference into views, so it has to be declared after it. It lets the tests say world just
    // as they do in the other fixture.
    ElementsWorld& world = views.world;
    ElementDesc ViewDesc(UIElementID id, std::uint32_t classId) { return views.ViewDesc(id, classId); }
};

} // namespace record_view_test

TEST_F(PlayerRecordViewFixture, thePlayerRecordViewFollowsThePlayersValueAndIsNoPlainRecordView)
{
    WorldEntity* player = entities.Make(0x0100000000000003ull);
    ElementDesc desc = ViewDesc(0x960, PlayerRecordViewElement::kClassId);
    SetBool(desc, PlayerRecordViewElement::kPlaySound, true);
    auto* view = world.Build<PlayerRecordViewElement>(desc);
    ASSERT_NE(view, nullptr);
    // IsA does not answer to the plain record view's class number, although the view makes the
    // same three items. It does answer to 7, the number list boxes are built with. Lookups that go
    // by the plain class therefore pass this view over.
    EXPECT_EQ(view->IsA(RecordViewElement::kClassId), nullptr);
    EXPECT_NE(view->IsA(PlayerRecordViewElement::kClassId), nullptr);
    EXPECT_NE(view->IsA(7), nullptr);
    EXPECT_TRUE(view->GetSoundFlag());
    EXPECT_EQ(view->GetItemCount(), 3);
    // No player yet: it waits for the login.
    ScriptCallRecorder scripts;
    // Sent while the view is not yet bound to the player, so the 12 must be lost and the id stay
    // 0.
    ECM_Game07::SendNoticeToSource_100000F7(AsNoticeEntity(player), 12);
    EXPECT_EQ(view->GetRecordId(), 0u);
    // The local player has to be set before the login notice goes out, because that notice is the
    // moment the view binds to the player.
    entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    // The number of calls made at login is only bounded from below, so it is kept as a base; the
    // next notice must then add exactly one.
    const std::uint32_t afterLogin = scripts.calls;
    EXPECT_GE(afterLogin, 1u) << "bound, it shows the player's record at once";
    ECM_Game07::SendNoticeToSource_100000F7(AsNoticeEntity(player), 12);
    EXPECT_EQ(view->GetRecordId(), 12u);
    EXPECT_EQ(scripts.calls, afterLogin + 1);
    // Once the player goes it hears nothing more.
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
    // The value differs from the last one on purpose: if the view were still listening, its id
    // would become 13.
    ECM_Game07::SendNoticeToSource_100000F7(AsNoticeEntity(player), 13);
    EXPECT_EQ(view->GetRecordId(), 12u);

    // A bool of another value, or another type, leaves the sound off.
    ElementDesc quiet = ViewDesc(0x961, PlayerRecordViewElement::kClassId);
    // An int of 1 under the same property id as the bool above, so only the type differs from the
    // view that got its sound flag.
    SetInt(quiet, PlayerRecordViewElement::kPlaySound, 1);
    auto* silent = world.Build<PlayerRecordViewElement>(quiet);
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->GetSoundFlag());
}

TEST_F(RecordViewFixture, aRecordViewIsFoundInTheChildOnlyWhenItIsThePlainClass)
{
    ScriptCallRecorder scripts;
    UIElement* bare = world.Build<UIElement>(ElementsWorld::Desc(0x970, 14));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(ShowRecordInChild(*bare, 5), nullptr);
    EXPECT_EQ(scripts.calls, 0u);

    ElementDesc holder = ElementsWorld::Desc(0x971, 14);
    // The child carries the id that ShowRecordInChild searches for, and it is of the plain record
    // view class. Both are needed for a match.
    holder.AddChild(ViewDesc(kRecordViewChild));
    UIElement* panel = world.Build<UIElement>(holder);
    ASSERT_NE(panel, nullptr);
    RecordViewElement* view = ShowRecordInChild(*panel, 5);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRecordId(), 5u);
    // The counter still stood at 0 after the panel without a child, so this one call belongs to
    // the record just shown.
    EXPECT_EQ(scripts.calls, 1u);
    SetHeldRecordView(view, 6);
    EXPECT_EQ(view->GetRecordId(), 6u);
    // A holder without a view passes null. There is nothing to compare afterwards; the call only
    // has to return.
    SetHeldRecordView(nullptr, 6);

    ElementDesc other = ElementsWorld::Desc(0x972, 14);
    // Same child id but the player's class, so the id matches and the class test refuses it.
    other.AddChild(ViewDesc(kRecordViewChild, PlayerRecordViewElement::kClassId));
    UIElement* otherPanel = world.Build<UIElement>(other);
    ASSERT_NE(otherPanel, nullptr);
    EXPECT_EQ(ShowRecordInChild(*otherPanel, 5), nullptr);
}

namespace record_view_test {

// The panel class's own steps, counted.
class CountingSummaryHost final : public GroupSummaryHost {
public:
    // Keeps a reference, so the panel must outlive the host. In the test the panel belongs to the
    // fixture's element world, which is destroyed after the local host.
    explicit CountingSummaryHost(UIElement& panel) : m_panel(panel) {}
    UIElement& GetPanel() override { return m_panel; }
    void FillOwnerText() override { ++ownerTexts; }
    void FillScriptTexts() override { ++scriptTexts; }
    void FillCountLine() override { ++countLines; }
    // Every index gets an invalid image and kind 0, so the panel's own logic runs without any real
    // record behind it.
    DID GetRecordImage(std::int32_t) override { return InvalidDID; }
    std::uint32_t GetRecordKind(std::int32_t) override { return 0; }
    void ResetGroupElement(UIElement&) override { ++resets; }
    int ownerTexts = 0, scriptTexts = 0, countLines = 0, resets = 0;

private:
    UIElement& m_panel;
};

} // namespace record_view_test

TEST_F(RecordViewFixture, aGroupSummaryKeepsTheSameIdsAndShowsCountsOrTheRecordByItsFlag)
{
    // The panel holds every child the summary steps look up in this test: two record views, two
    // counts with their texts one level down, and the flag line.
    ElementDesc desc = ElementsWorld::Desc(0x980, 14, 300, 100);
    desc.AddChild(ViewDesc(GroupSummaryState::kRecordView));
    desc.AddChild(ViewDesc(GroupSummaryState::kCountsView));
    ElementDesc first = ElementsWorld::Desc(GroupSummaryState::kFirstCount, 14);
    first.AddChild(ElementsWorld::Desc(GroupSummaryState::kFirstCountText, 16));
    desc.AddChild(first);
    ElementDesc second = ElementsWorld::Desc(GroupSummaryState::kSecondCount, 14);
    second.AddChild(ElementsWorld::Desc(GroupSummaryState::kSecondCountText, 16));
    desc.AddChild(second);
    desc.AddChild(ElementsWorld::Desc(GroupSummaryState::kFlagLine, 14));
    UIElement* panel = world.Build<UIElement>(desc);
    ASSERT_NE(panel, nullptr);
    CountingSummaryHost host(*panel);
    GroupSummaryState state;
    ScriptCallRecorder scripts;
    // The last three arguments are the group, record and owner ids, in that order; state keeps
    // them, as the checks on 3, 4 and 5 show.
    GroupSummaryPanel::Show(host, state, nullptr, 3, 4, 5);
    EXPECT_EQ(state.groupId, 3);
    // The recorder keeps only the id of the latest call, so this comparison is really a check on
    // order.
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_0194_0002) << "the record views refresh last";
    // The total after one Show is not fixed here. The second Show with the same ids must double
    // it, which proves that nothing is skipped for being unchanged.
    const std::uint32_t once = scripts.calls;
    GroupSummaryPanel::Show(host, state, nullptr, 3, 4, 5);
    EXPECT_EQ(state.recordId, 4);
    EXPECT_EQ(state.ownerId, 5);
    EXPECT_EQ(scripts.calls, 2 * once) << "the same ids refresh again";
    EXPECT_EQ(host.scriptTexts, 2);
    EXPECT_EQ(host.countLines, 2);
    EXPECT_TRUE(panel->IsVisible());

    // Flag clear: the record view shows the count r; flag set: the two numbers instead.
    GroupSummaryPanel::ShowCounts(*panel, 9, 2, false);
    auto* counts = FindRecordView(*panel, GroupSummaryState::kCountsView);
    ASSERT_NE(counts, nullptr);
    EXPECT_TRUE(counts->IsVisible());
    EXPECT_EQ(counts->GetRecordId(), 9u);
    EXPECT_FALSE(panel->FindDescendant(GroupSummaryState::kFirstCount)->IsVisible());
    GroupSummaryPanel::ShowCounts(*panel, 9, 2, true);
    EXPECT_FALSE(counts->IsVisible());
    EXPECT_TRUE(panel->FindDescendant(GroupSummaryState::kFirstCount)->IsVisible());
    EXPECT_TRUE(panel->FindDescendant(GroupSummaryState::kSecondCount)->IsVisible());

    // An invalid group fills nothing.
    GroupSummaryState empty;
    const std::uint32_t before = scripts.calls;
    GroupSummaryPanel::Fill(host, empty);
    EXPECT_EQ(scripts.calls, before);
}

TEST_F(RecordViewFixture, aGroupSummaryActionHandsTheScriptsBothValuesTheShownIdsAndTheFlag)
{
    GroupSummaryState state;
    state.groupId = 3;
    state.recordId = 4;
    state.ownerId = 5;
    ScriptCallRecorder scripts;
    scripts.results = {InterpValue::MakeBool(true)};
    // The flag is passed as true so that it appears as 1 among the pushed words and can be told
    // from an unset slot.
    EXPECT_TRUE(GroupSummaryPanel::InvokeAction(state, 0x11, 0x22, true));
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_07A6_0006);
    std::vector<std::uint32_t> words;
    // Reduces the slots to 32 bits for the comparison. The two values 0x11 and 0x22 form the
    // 64-bit word 0x0000002200000011, which takes two slots, and the ids come out in the order
    // owner, record, group.
    for (const InterpValue& slot : scripts.pushed) words.push_back(static_cast<std::uint32_t>(slot.value));
    // Pushed in order, so the flag lies at the bottom and the 64-bit word on top, low half first.
    EXPECT_EQ(words, (std::vector<std::uint32_t>{1, 5, 4, 3, 0x11, 0x22})) << "the first value in the low half";

    // The recorder still holds true as its result, so the false answer here can come only from the
    // failed status. The last step turns this round: the call finishes and the script itself says
    // no.
    scripts.status = RunStatus::Failed;
    EXPECT_FALSE(GroupSummaryPanel::InvokeAction(state, 0x11, 0x22, false)) << "a failed call is no";
    scripts.status = RunStatus::Finished;
    scripts.results = {InterpValue::MakeBool(false)};
    EXPECT_FALSE(GroupSummaryPanel::InvokeAction(state, 0x11, 0x22, false));
}
