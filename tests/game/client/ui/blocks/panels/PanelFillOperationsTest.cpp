#include <gtest/gtest.h>

#include <memory>

#include "../ElementsTestWorld.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/blocks/panels/PanelElementFromProperty.h"
#include "game/client/ui/blocks/panels/PanelProgressWindow.h"
#include "game/client/ui/blocks/panels/PanelScriptTexts.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/ui/blocks/panels/listeners/ScriptProgressPanelListeners.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "support/gameui/GameUITestKit.h"
#include <string>
#include "game/client/ui/blocks/panels/listeners/ContainerListeners.h"
#include "game/client/ui/blocks/panels/records/RecordRowTexts.h"
#include "game/client/ui/blocks/panels/RegisteredName.h"
#include "game/client/ui/blocks/services/text/NameRegistry.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/panels/ScriptProgressBar.h"
#include "game/client/ui/blocks/panels/SummaryPanelRows.h"
#include "support/script/ScriptStubProbe.h"

namespace panel_fill_test {

using namespace elementstest;

// The layout member and element member of a nested collection under id.
PropertyValue LayoutReference(PropertyID id, std::uint32_t layout, std::uint32_t element)
{
    PropertyValue nested(id);
    // Gives the collection its payload up front, so that it stays a real, empty collection even if
    // both members are left out.
    nested.MakePayloadUnique();
    // An argument of 0 means the member is left out altogether, not stored as 0. That is how the
    // cases below describe a reference with one half missing.
    if (layout != 0) {
        PropertyValue l(PanelElementFromProperty::kLayoutMember);
        l.SetUInt(layout);
        nested.MakePayloadUnique()->SetMember(l.GetPropertyID(), l);
    }
    if (element != 0) {
        PropertyValue e(PanelElementFromProperty::kElementMember);
        // The element is stored as an enum value, unlike the layout above, which is a plain
        // unsigned value.
        e.SetEnum(element);
        nested.MakePayloadUnique()->SetMember(e.GetPropertyID(), e);
    }
    return nested;
}

} // namespace panel_fill_test

using namespace panel_fill_test;

TEST(PanelFillBuilders, everyBuilderMakesNothingWithoutAnElementManagerOrItsLayout)
{
    for (int withWorld = 0; withWorld < 2; ++withWorld) {
        // The world sits behind a pointer because the first pass must run without an element
        // manager. It is released at the end of the pass, so nothing outlives the iteration.
        std::unique_ptr<ElementsWorld> world;
        if (withWorld != 0) world = std::make_unique<ElementsWorld>();
        EXPECT_EQ(SummaryPanel::MakeCountTooltipA(3), nullptr);
        EXPECT_EQ(SummaryPanel::MakeCountTooltipB(3), nullptr);
        EXPECT_EQ(SummaryPanel::MakeCountTooltipC(3), nullptr);
        // Both passes hand over a null list, so the row builder is tried with neither a list nor a
        // layout to work from.
        EXPECT_FALSE(SummaryPanel::AddIconRow(nullptr, StringInfo(), InvalidDID, StringInfo(), true));
        // The rest needs a real list box, and that can be built only in the pass that has a world.
        if (world == nullptr) continue;
        // A world without the mapped layouts makes no row either, and the list stays empty.
        auto* rows = world->Build<UIElement_ListBox>(ElementsWorld::Desc(0xB00, 7));
        ASSERT_NE(rows, nullptr);
        EXPECT_FALSE(SummaryPanel::AddIconRow(rows, StringInfo(), InvalidDID, StringInfo(), false));
        // A refused row must not leave a half-made item behind in the list.
        EXPECT_EQ(rows->GetItemCount(), 0);
    }
}

TEST(PanelFillBuilders, anElementIsMadeFromAPropertyOnlyWhenBothMembersNameIt)
{
    uitest::LayoutTable layouts;
    ElementsWorld world;
    // The only element in the layout is 0x310, so the case asking for 0x311 names a layout that
    // exists and an element that does not.
    layouts.Add(0x21000078)->AddElement(uitest::MakeDesc(0x310, 16, 0, 0, 30, 10));
    struct Case {
        std::uint32_t layout, element;
        bool made;
    };
    // One complete reference, then one without its element, one without its layout, and one whose
    // element is not in the layout. Only the first can be made.
    const Case cases[] = {{0x21000078, 0x310, true}, {0x21000078, 0, false}, {0, 0x310, false}, {0x21000078, 0x311, false}};
    UIElementID id = 0xB10;
    for (const Case& c : cases) {
        ElementDesc desc = ElementsWorld::Desc(id++, 14);
        SetValue(desc, LayoutReference(PanelElementFromProperty::kEnumTooltip, c.layout, c.element));
        UIElement* panel = world.Build<UIElement>(desc);
        ASSERT_NE(panel, nullptr);
        UIElement* made = MakeElementFromProperty(*panel, PanelElementFromProperty::kEnumTooltip);
        // The message prints layout and element in hex, which tells the four cases apart on
        // failure.
        EXPECT_EQ(made != nullptr, c.made) << std::hex << c.layout << " " << c.element;
        // The call hands a new element to its caller, and here the test disposes of it once the
        // result has been checked.
        if (made != nullptr) made->DestroyLater();
    }
    UIElement* bare = world.Build<UIElement>(ElementsWorld::Desc(id++, 14));
    ASSERT_NE(bare, nullptr);
    // This panel has no such property at all, which must end like an incomplete reference: with
    // null.
    EXPECT_EQ(MakeElementFromProperty(*bare, PanelElementFromProperty::kEnumTooltip), nullptr);
    // A value with no name in the enumeration makes nothing.
    EXPECT_EQ(SetEnumTooltip(*bare, 7), nullptr);
}

TEST(PanelFillScripts, theScriptTextsAskOnlyWhatTheirStepsNeed)
{
    ElementsWorld world;
    ElementDesc desc = ElementsWorld::Desc(0xB20, 14, 200, 60);
    ElementDesc holder = ElementsWorld::Desc(PanelScriptTexts::kCountHolder, 14);
    // The count text sits inside the holder, so hiding the holder takes the number away with it.
    holder.AddChild(ElementsWorld::Desc(PanelScriptTexts::kCountText, 16));
    desc.AddChild(holder);
    desc.AddChild(ElementsWorld::Desc(PanelScriptTexts::kOwnerText, 16));
    UIElement* panel = world.Build<UIElement>(desc);
    ASSERT_NE(panel, nullptr);
    UIElement* count = panel->FindDescendant(PanelScriptTexts::kCountHolder);
    ScriptCallRecorder scripts;
    scripts.results = {InterpValue::MakeBool(false)};
    EXPECT_EQ(FillScriptCount(*panel, 4), ScriptCountShown::kHidden);
    EXPECT_FALSE(count->IsVisible());
    // The scripts are first asked whether to show the count. False ends the matter after one call;
    // with true the number is asked for as well.
    EXPECT_EQ(scripts.calls, 1u) << "a hidden count asks for no number";
    scripts.results = {InterpValue::MakeBool(true)};
    EXPECT_EQ(FillScriptCount(*panel, 4), ScriptCountShown::kShown);
    EXPECT_TRUE(count->IsVisible());
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_092E_0007);
    // A panel without the holder asks the scripts nothing.
    UIElement* holderless = world.Build<UIElement>(ElementsWorld::Desc(0xB21, 14, 200, 60));
    ASSERT_NE(holderless, nullptr);
    // The counter goes on from the steps before, so it is kept here and must not move when the
    // holder is missing.
    const std::uint32_t asked = scripts.calls;
    EXPECT_EQ(FillScriptCount(*holderless, 4), ScriptCountShown::kNoHolder);
    EXPECT_EQ(scripts.calls, asked);
    // No owner: the fallback text, without asking the scripts for a name.
    const std::uint32_t before = scripts.calls;
    // The value for no owner is recognised before any script call. A real id, as in the call
    // further down, goes on to the script that gives the name.
    FillOwnerText(*panel, PanelScriptTexts::kNoOwner);
    EXPECT_EQ(scripts.calls, before);
    FillOwnerText(*panel, 0x0200000000000005ull);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_07A6_0085);
    // A failed state query leaves the flag false, which hides the panel.
    scripts.hasRuntime = false;
    // Shown first, so that the hidden state checked below must be the work of FillStateTexts.
    panel->SetVisible(true);
    EXPECT_FALSE(FillStateTexts(*panel));
    EXPECT_FALSE(panel->IsVisible());
}

TEST(PanelFillScripts, theProgressBarFillsWithTheRatioAndFallsBackToZeroWithoutAMaximum)
{
    ElementsWorld world;
    UIElement* bar = world.Build<UIElement>(ElementsWorld::Desc(0xB30, 17));
    ASSERT_NE(bar, nullptr);
    ScriptCallRecorder scripts;
    // With no runtime there are no counts, which is the case without a maximum: the ratio is 0 and
    // the tooltip takes its empty text.
    scripts.hasRuntime = false;
    EXPECT_FLOAT_EQ(ScriptProgressPanel::UpdateBar(bar), 0.0f);
    StringInfo tooltip;
    ASSERT_TRUE(bar->GetStringInfoProperty(ScriptProgressBar::kTooltipText, tooltip));
    EXPECT_EQ(tooltip.GetToken(), ScriptProgressBar::kEmptyToken);
    // One count is 3 and the other 0. Only when both are 0 does the empty text apply, so this call
    // must switch the tooltip to the one with the counts.
    ScriptProgressPanel::UpdateBarTooltip(bar, 3, 0);
    ASSERT_TRUE(bar->GetStringInfoProperty(ScriptProgressBar::kTooltipText, tooltip));
    EXPECT_EQ(tooltip.GetToken(), ScriptProgressBar::kCountsToken) << "either count not 0 shows both";
    EXPECT_TRUE(bar->IsPropertyTrue(uiprop::kShowsTooltip));
    // The scripts answer: each by-reference count comes back one higher (0 -> 1 of 1).
    scripts.hasRuntime = true;
    // Two slots are passed by reference, one for each count. Both start at 0 and come back as 1,
    // so the ratio is 1 / 1 and the bar is full.
    scripts.variableSlots = 2;
    scripts.results = {InterpValue::MakeBool(true)};
    EXPECT_FLOAT_EQ(ScriptProgressPanel::UpdateBar(bar), 1.0f);
    // Starts at 0 so that the 1 below must have been read from the bar, where UpdateBar has to
    // store the ratio as well as return it.
    float fill = 0.0f;
    ASSERT_TRUE(bar->GetFloatProperty(ScriptProgressBar::kFill, fill));
    EXPECT_FLOAT_EQ(fill, 1.0f);
    // The ratio is still worked out and returned when there is no bar, so a caller may use it
    // without having one.
    EXPECT_FLOAT_EQ(ScriptProgressPanel::UpdateBar(nullptr), 1.0f) << "without a bar nothing is set";
}

TEST(PanelFillScripts, theStepNameIsKeptWhenTheScriptsGiveNone)
{
    ElementsWorld world;
    ElementDesc desc = ElementsWorld::Desc(0xB40, 14);
    desc.AddChild(ElementsWorld::Desc(kStepNameChild, 16));
    UIElement* panel = world.Build<UIElement>(desc);
    ASSERT_NE(panel, nullptr);
    ScriptCallRecorder scripts;
    scripts.hasRuntime = false;
    FillStepName(*panel, 2, 1);
    // With no runtime the counter stays at 0, and FillStepName has no name to put in the child.
    EXPECT_EQ(scripts.calls, 0u);
    StringInfo step;
    // A literal text needs no string table, so the step can be filled in without any script or
    // data.
    step.SetLiteral(RefWString(u"Second step"), false);
    FillStepText(*panel, step, true);
    EXPECT_TRUE(panel->IsPropertyTrue(uiprop::kShowsTooltip));
}

TEST(PanelFillScripts, theProgressWindowIsFullOnTheLastStepAndEmptyBetweenEqualPositions)
{
    ElementsWorld world;
    UIElement* bar = world.Build<UIElement>(ElementsWorld::Desc(0xB50, 17));
    UIElement* marker = world.Build<UIElement>(ElementsWorld::Desc(0xB51, 14));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(marker, nullptr);
    ScriptCallRecorder scripts;
    // The window is kept between calls, and the helper writes the positions it has read into it;
    // the second call is checked through these fields.
    PanelProgressWindow window;
    // A fill of -1 lies outside the range of the bar, so it cannot be mistaken for a result.
    float fill = -1.0f;
    // Without scripts the record has no step after the first, so the first is the last.
    scripts.hasRuntime = false;
    // Step 0 is the first step and here also the last, which takes the full-bar branch without
    // reading any positions.
    UpdateProgressWindow(window, bar, marker, 3, 0, 0x10002471, true);
    ASSERT_TRUE(bar->GetFloatProperty(PanelProgressWindow::kFillProperty, fill));
    EXPECT_FLOAT_EQ(fill, 1.0f);
    EXPECT_FALSE(marker->IsVisible()) << "the marker test failed";
    // Every word answer 5: the last step is 5, and both positions read the same; no player stands
    // at 0.
    scripts.hasRuntime = true;
    scripts.results = {InterpValue::MakeInt(5)};
    // Step 1 is below the last step 5, so this call goes through the positions. Both give the same
    // answer, the length is 0, and the ratio must not be formed by dividing by it.
    UpdateProgressWindow(window, bar, marker, 3, 1, 0x10002471, false);
    ASSERT_TRUE(bar->GetFloatProperty(PanelProgressWindow::kFillProperty, fill));
    EXPECT_FLOAT_EQ(fill, 0.0f) << "equal positions give an empty bar, not 0/0";
    EXPECT_EQ(window.start, window.end);
    EXPECT_EQ(window.length, 0);
    // No current step: nothing changes.
    bar->SetFloatProperty(PanelProgressWindow::kFillProperty, 0.5f);
    UpdateProgressWindow(window, bar, marker, 3, -1, 0x10002471, true);
    ASSERT_TRUE(bar->GetFloatProperty(PanelProgressWindow::kFillProperty, fill));
    EXPECT_FLOAT_EQ(fill, 0.5f);
}

namespace panel_fill_test {

// A record whose three tests simply return its fields, so a case can set the combination it needs.
// The time stamp and the required amount are fixed.
struct FixedRecord final : RecordRowRecord {
    bool first = false, second = false, third = false;
    double TimeStamp() const override { return 0.0; }
    bool FirstTest() const override { return first; }
    bool SecondTest() const override { return second; }
    bool ThirdTest() const override { return third; }
    std::uint32_t RequiredAmount() const override { return 5; }
};

// Knows one record, under the pair 1 and 2, and gives null for any other pair. The pointer leads
// into the list itself and is valid only as long as the list is.
struct OneRecordList final : RecordRowList {
    FixedRecord record;
    const RecordRowRecord* FetchRecord(std::uint32_t first, std::uint32_t second) const override
    {
        return first == 1 && second == 2 ? &record : nullptr;
    }
};

// Neither the open nor the closed state, so a child still showing it has not been written.
constexpr StateID kUnsetState = 0x10000016;

// Describes a row with the five text children and the state child. The class of the state child is
// a parameter because it decides whether the state is written: 9 is accepted, 16 is not.
ElementDesc RecordRowDesc(UIElementID id, std::uint32_t stateClass)
{
    ElementDesc row = ElementsWorld::Desc(id, 14, 300, 20);
    for (std::uint32_t text : {RecordRowTexts::kFirstPlain, RecordRowTexts::kSecondPlain, RecordRowTexts::kFirstFiltered,
                               RecordRowTexts::kSecondFiltered, RecordRowTexts::kAgeText})
        row.AddChild(ElementsWorld::Desc(text, 16));
    ElementDesc state = ElementsWorld::Desc(RecordRowTexts::kStateChild, stateClass);
    uitest::AddStates(state, {RecordRowTexts::kOpenState, RecordRowTexts::kClosedState, kUnsetState});
    row.AddChild(state);
    return row;
}

// A child that is absent or is no text element gives a marker text, not an empty one. Tests that
// expect an empty name can then tell an emptied child from a missing one.
RefWString ChildText(UIElement& root, std::uint32_t id)
{
    auto* text = dynamic_cast<UIElement_Text*>(root.FindDescendant(id));
    return text != nullptr ? text->GetText() : RefWString(u"<missing>");
}

} // namespace panel_fill_test

TEST(PanelFillRecordRow, eachTextGoesToItsPlainAndItsFilteredChild)
{
    ElementsWorld world;
    UIElement* row = world.Build<UIElement>(RecordRowDesc(0xB60, 9));
    ASSERT_NE(row, nullptr);
    StringInfo first, second;
    // The two texts differ, so a swap of the first and second pair of children would show in the
    // checks below.
    first.SetLiteral(RefWString(u"Sender"), false);
    second.SetLiteral(RefWString(u"Subject"), false);
    FillRecordRowTexts(*row, first, second);
    EXPECT_EQ(ChildText(*row, RecordRowTexts::kFirstPlain), RefWString(u"Sender"));
    EXPECT_EQ(ChildText(*row, RecordRowTexts::kFirstFiltered), RefWString(u"Sender"));
    EXPECT_EQ(ChildText(*row, RecordRowTexts::kSecondPlain), RefWString(u"Subject"));
    EXPECT_EQ(ChildText(*row, RecordRowTexts::kSecondFiltered), RefWString(u"Subject"));
}

TEST(PanelFillRecordRow, theStateFollowsTheRecordsTestsAndTheNoticeNeedsAListAndARecord)
{
    ElementsWorld world;
    UIElement* row = world.Build<UIElement>(RecordRowDesc(0xB70, 9));
    ASSERT_NE(row, nullptr);
    UIElement* state = row->FindDescendant(RecordRowTexts::kStateChild);
    ScriptCallRecorder scripts;
    // The first test picks the state: false closes the row and leaves the text without a token.
    // When it is true the row is open, and the second test chooses between the met and the unmet
    // tooltip.
    struct Case {
        bool first, second;
        StateID state;
        std::uint32_t tooltip;
    } const cases[] = {{false, true, RecordRowTexts::kClosedState, 0},
                       {true, true, RecordRowTexts::kOpenState, RecordRowTexts::kMetTooltip},
                       {true, false, RecordRowTexts::kOpenState, RecordRowTexts::kUnmetTooltip}};
    for (const Case& c : cases) {
        FixedRecord record;
        record.first = c.first;
        record.second = c.second;
        record.third = true; // no local player: no disabled reason and no script asked
        // The same child serves the three cases, so its text is cleared each time; a token left by
        // an earlier case could otherwise pass for this one's.
        state->SetText(StringInfo());
        FillRecordState(*row, record);
        EXPECT_EQ(state->GetState(), c.state);
        EXPECT_EQ(state->GetText().GetToken(), c.tooltip);
    }
    EXPECT_EQ(scripts.calls, 0u);
    OneRecordList list;
    list.record.first = true;
    // Puts the child back to the neutral state, so that the two refused calls can be seen to have
    // left it alone.
    state->SetState(kUnsetState);
    EXPECT_FALSE(FillRecordStateFromList(*row, nullptr, 1, 2));
    EXPECT_FALSE(FillRecordStateFromList(*row, &list, 1, 3));
    EXPECT_EQ(state->GetState(), kUnsetState) << "no record, no state";
    // The list's record has only its first test set, which is enough for the open state.
    EXPECT_TRUE(FillRecordStateFromList(*row, &list, 1, 2));
    EXPECT_EQ(state->GetState(), RecordRowTexts::kOpenState);
    // A state child of another class is not written, nor is the age without its child.
    UIElement* other = world.Build<UIElement>(RecordRowDesc(0xB71, 16));
    ASSERT_NE(other, nullptr);
    UIElement* text = other->FindDescendant(RecordRowTexts::kStateChild);
    text->SetState(kUnsetState);
    FillRecordState(*other, list.record);
    EXPECT_EQ(text->GetState(), kUnsetState);
    UIElement* bare = world.Build<UIElement>(ElementsWorld::Desc(0xB72, 14));
    // There is no age child to fill. Nothing is compared; the call has to cope with the lookup
    // finding nothing.
    FillAge(*bare, list.record);
}

TEST(PanelFillRegisteredName, theNameChildShowsTheRegisteredNameOrNothing)
{
    ElementsWorld world;
    ElementDesc desc = ElementsWorld::Desc(0xB80, 14);
    desc.AddChild(ElementsWorld::Desc(kRegisteredNameChild, 16));
    UIElement* element = world.Build<UIElement>(desc);
    ASSERT_NE(element, nullptr);
    UIElement* bare = world.Build<UIElement>(ElementsWorld::Desc(0xB81, 14));
    // The panel has its name child but no registry is installed, and the helper reports that it
    // could not fill it.
    EXPECT_FALSE(SetRegisteredName(element, 7)) << "no registry";
    NameRegistry registry;
    // Installs a pointer to a local object, which makes the removal at the end necessary: without
    // it the pointer would outlive the registry and reach into later tests.
    NameRegistry::Install(&registry);
    registry.SetName(7, RefWString(u"Hall of Echoes"));
    EXPECT_TRUE(SetRegisteredName(element, 7));
    EXPECT_EQ(ChildText(*element, kRegisteredNameChild), RefWString(u"Hall of Echoes"));
    // True means that the child was written, not that a name was found. Key 8 has no name, so the
    // earlier name must go and must not stay on under the wrong key.
    EXPECT_TRUE(SetRegisteredName(element, 8)) << "an unknown key empties the child";
    EXPECT_EQ(ChildText(*element, kRegisteredNameChild), RefWString());
    EXPECT_FALSE(SetRegisteredName(bare, 7));
    EXPECT_FALSE(SetRegisteredName(nullptr, 7));
    // Has to come before the local registry goes out of scope.
    NameRegistry::Install(nullptr);
}

namespace panel_fill_test {

class ProgressPanelStandIn final : public ScriptProgressPanelHost, public ECM_Physics, public PropertyObserver {
public:
    ECM_Physics& PlayerNotices() override { return *this; }
    PropertyObserver& PropertyListener() override { return *this; }
    // Writes into a string instead of a counter, so a second or misplaced refresh would show in
    // the comparison.
    void RefreshText() override { order += "text "; }
    UIElement* Bar() override { return bar; }
    UIElement* Label() override { return label; }
    UIElement_ListBox* List() override { return list; }
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    UIElement* bar = nullptr;
    UIElement* label = nullptr;
    UIElement_ListBox* list = nullptr;
    std::string order;
};

} // namespace panel_fill_test

TEST(PanelFillScriptProgress, theStepsRunInOrderTheLabelNeedsAFlaggedPlayerAndTheListTheScriptsItem)
{
    gameuitest::GameUIEntityWorld entities;
    ElementsWorld world;
    ProgressPanelStandIn panel;
    panel.bar = world.Build<UIElement>(ElementsWorld::Desc(0xBA0, 17));
    panel.label = world.Build<UIElement>(ElementsWorld::Desc(0xBA1, 14));
    panel.list = world.Build<UIElement_ListBox>(ElementsWorld::Desc(0xBA2, 7, 100, 100));
    ASSERT_NE(panel.list, nullptr);
    UIElement* wanted = nullptr;
    for (UIElementID id : {0xBA3u, 0xBA4u}) {
        UIElement* item = world.Build<UIElement>(ElementsWorld::Desc(id, 14), panel.list);
        ASSERT_TRUE(panel.list->AppendItem(item));
        // Ends as the second item, 0xBA4. Choosing the later one means that a helper which merely
        // took the first item would fail.
        wanted = item;
    }
    ScriptCallRecorder scripts;
    scripts.hasRuntime = false;
    // No player: nothing is heard, the label stays, the bar and text still refresh.
    EXPECT_FALSE(ScriptProgressPanel::SubscribePlayerListeners(panel));
    EXPECT_EQ(panel.order, "text ") << "the text step runs first, once";
    // No player means no label, so the label property must still be absent here, while the fill
    // below must already be there.
    StringInfo label;
    EXPECT_FALSE(panel.label->GetStringInfoProperty(ScriptProgressPanelListeners::kLabelText, label));
    float fill = -1.0f;
    EXPECT_TRUE(panel.bar->GetFloatProperty(ScriptProgressBar::kFill, fill));
    EXPECT_EQ(panel.list->GetCurrentItem(), nullptr) << "no id from the scripts selects nothing";
    // A player of kind 2 without flags gets no label; with one it does.
    struct Case {
        InstanceID id;
        bool labelled;
    } const cases[] = {{0x0200000000000031ull, false}, {0x0200010000000032ull, true}};
    UIElementID labelId = 0xBA5;
    for (const Case& c : cases) {
        WorldEntity* player = entities.Make(c.id);
        entities.SetLocalPlayer(player);
        // A new label for each case, since a label text written earlier would still be found on
        // the old one.
        panel.label = world.Build<UIElement>(ElementsWorld::Desc(labelId++, 14));
        EXPECT_TRUE(ScriptProgressPanel::SubscribePlayerListeners(panel));
        EXPECT_EQ(panel.label->GetStringInfoProperty(ScriptProgressPanelListeners::kLabelText, label), c.labelled);
        if (c.labelled) {
            EXPECT_EQ(label.GetToken(), ScriptProgressPanelListeners::kLabelToken);
        }
        // The listeners are dropped while the player is still the local one, and only then is it
        // taken away. The next case thus starts with nothing subscribed.
        ScriptProgressPanel::DropPlayerListeners(panel, player);
        entities.SetLocalPlayer(nullptr);
    }
    scripts.hasRuntime = true;
    // The script's answer is taken as an element id, not as a position in the list.
    scripts.results = {InterpValue::MakeInt(0xBA4)};
    EXPECT_TRUE(ScriptProgressPanel::SelectScriptItem(panel.list));
    EXPECT_EQ(panel.list->GetCurrentItem(), wanted);
    scripts.results = {InterpValue::MakeInt(0xBFF)};
    EXPECT_FALSE(ScriptProgressPanel::SelectScriptItem(panel.list)) << "an id the list does not hold";
}

namespace panel_fill_test {

// Stands for the panel and for the observer of the container's contents; the only thing it records
// is how often it is told to refresh.
class ContainerPanelStandIn final : public ContainerListenerPanel, public PropertyObserver {
public:
    PropertyObserver& ContentsListener() override { return *this; }
    void RefreshList() override { ++refreshes; }
    void OnPropertyAdded(void*, const PropertyValue&) override {}
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override {}
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    int refreshes = 0;
};

} // namespace panel_fill_test

TEST(PanelFillContainer, thePanelRefreshesWhetherTheContainerHoldsAnythingOrIsGone)
{
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* container = entities.Make(0x0300000000000041ull);
    ASSERT_NE(container, nullptr);
    ContainerPanelStandIn panel;
    // The result is the number of listeners dropped. This container exists but has no contents to
    // listen to, so the number is 0.
    EXPECT_EQ(DropContainerListeners(panel, 0x0300000000000041ull), 0u) << "a container without contents";
    EXPECT_EQ(DropContainerListeners(panel, 0x0300000000000042ull), 0u) << "no such container";
    EXPECT_EQ(DropContainerListeners(panel, kInvalidEntityInstanceID), 0u);
    // One refresh for each of the three calls, although none of them dropped a listener. The
    // refresh may not depend on the container being found, or the panel would go on showing a list
    // that is gone.
    EXPECT_EQ(panel.refreshes, 3);
}
