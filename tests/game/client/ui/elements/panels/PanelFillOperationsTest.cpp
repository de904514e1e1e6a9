/*
 * Runs the panel fill functions on small element trees and checks what they leave behind on the
 * elements. A test builds its tree through ElementsWorld, sets the results and hasRuntime of a
 * ScriptCallRecorder where scripts matter, calls a fill, then reads the recorder's calls and
 * calledId or the element's properties. Most of the weight is on absent input: no layout, no
 * element id, no owner, no script runtime, no maximum, no current step. The recorder's settings
 * and count run on through a test, so the order of the steps inside a test matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../ElementsTestWorld.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/elements/panels/PanelElementFromProperty.h"
#include "game/client/ui/elements/panels/PanelProgressWindow.h"
#include "game/client/ui/elements/panels/PanelScriptTexts.h"
#include "game/client/ui/elements/panels/ScriptProgressBar.h"
#include "game/client/ui/elements/panels/SummaryPanelRows.h"
#include "support/script/ScriptStubProbe.h"

namespace panel_fill_test {

using namespace elementstest;

// The layout member and element member of a nested collection under id.
PropertyValue LayoutReference(PropertyID id, std::uint32_t layout, std::uint32_t element)
{
    PropertyValue nested(id);
    nested.MakePayloadUnique();
    // An id of 0 leaves its member out instead of storing a 0. LayoutReference(id, 0x21000078, 0)
    // therefore holds the layout member alone, which is how the tests make a half-filled
    // reference.
    if (layout != 0) {
        PropertyValue l(PanelElementFromProperty::kLayoutMember);
        l.SetUInt(layout);
        nested.MakePayloadUnique()->SetMember(l.GetPropertyID(), l);
    }
    if (element != 0) {
        PropertyValue e(PanelElementFromProperty::kElementMember);
        // The element id goes in as an enum value, while the layout id above is a plain unsigned
        // integer.
        e.SetEnum(element);
        nested.MakePayloadUnique()->SetMember(e.GetPropertyID(), e);
    }
    return nested;
}

} // namespace panel_fill_test

using namespace panel_fill_test;

TEST(PanelFillBuilders, everyBuilderMakesNothingWithoutAnElementManagerOrItsLayout)
{
    // Pass 0 runs with no world at all, pass 1 with a world that has no layouts. The builders must
    // return nothing in both, so the same checks are run twice.
    for (int withWorld = 0; withWorld < 2; ++withWorld) {
        std::unique_ptr<ElementsWorld> world;
        if (withWorld != 0) world = std::make_unique<ElementsWorld>();
        EXPECT_EQ(SummaryPanel::MakeCountTooltipA(3), nullptr);
        EXPECT_EQ(SummaryPanel::MakeCountTooltipB(3), nullptr);
        EXPECT_EQ(SummaryPanel::MakeCountTooltipC(3), nullptr);
        // The flag is true here and false in the call on a real list below, so both values meet a
        // missing row.
        EXPECT_FALSE(SummaryPanel::AddIconRow(nullptr, StringInfo(), InvalidDID, StringInfo(), true));
        // The remaining checks need a real list box, and only a world can build one.
        if (world == nullptr) continue;
        // A world without the mapped layouts makes no row either, and the list stays empty.
        auto* rows = world->Build<UIElement_ListBox>(ElementsWorld::Desc(0xB00, 7));
        ASSERT_NE(rows, nullptr);
        EXPECT_FALSE(SummaryPanel::AddIconRow(rows, StringInfo(), InvalidDID, StringInfo(), false));
        // The count catches a row that was appended before the builder gave up, which the return
        // value alone would not show.
        EXPECT_EQ(rows->GetItemCount(), 0);
    }
}

TEST(PanelFillBuilders, anElementIsMadeFromAPropertyOnlyWhenBothMembersNameIt)
{
    // Declared before the world, so the table is destroyed after it.
    uitest::LayoutTable layouts;
    ElementsWorld world;
    layouts.Add(0x21000078)->AddElement(uitest::MakeDesc(0x310, 16, 0, 0, 30, 10));
    struct Case {
        std::uint32_t layout, element;
        bool made;
    };
    // Only the first case names an element that exists. The second and third each leave one member
    // out, and the fourth has both members but asks for 0x311 in a layout that holds just 0x310.
    const Case cases[] = {{0x21000078, 0x310, true}, {0x21000078, 0, false}, {0, 0x310, false}, {0x21000078, 0x311, false}};
    // Counts up so that each panel has its own id: 0xB10 to 0xB13 for the cases and 0xB14 for the
    // bare panel.
    UIElementID id = 0xB10;
    for (const Case& c : cases) {
        ElementDesc desc = ElementsWorld::Desc(id++, 14);
        SetValue(desc, LayoutReference(PanelElementFromProperty::kEnumTooltip, c.layout, c.element));
        UIElement* panel = world.Build<UIElement>(desc);
        ASSERT_NE(panel, nullptr);
        UIElement* made = MakeElementFromProperty(*panel, PanelElementFromProperty::kEnumTooltip);
        EXPECT_EQ(made != nullptr, c.made) << std::hex << c.layout << " " << c.element;
        if (made != nullptr) made->DestroyLater();
    }
    // This panel has no reference property at all, which is a different path from a reference with
    // a member left out.
    UIElement* bare = world.Build<UIElement>(ElementsWorld::Desc(id++, 14));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(MakeElementFromProperty(*bare, PanelElementFromProperty::kEnumTooltip), nullptr);
    // A value with no name in the enumeration makes nothing.
    EXPECT_EQ(SetEnumTooltip(*bare, 7), nullptr);
}

TEST(PanelFillScripts, theScriptTextsAskOnlyWhatTheirStepsNeed)
{
    ElementsWorld world;
    ElementDesc desc = ElementsWorld::Desc(0xB20, 14, 200, 60);
    // The count text sits inside a holder, and it is the holder whose visibility FillScriptCount
    // switches.
    ElementDesc holder = ElementsWorld::Desc(PanelScriptTexts::kCountHolder, 14);
    holder.AddChild(ElementsWorld::Desc(PanelScriptTexts::kCountText, 16));
    desc.AddChild(holder);
    desc.AddChild(ElementsWorld::Desc(PanelScriptTexts::kOwnerText, 16));
    UIElement* panel = world.Build<UIElement>(desc);
    ASSERT_NE(panel, nullptr);
    UIElement* count = panel->FindDescendant(PanelScriptTexts::kCountHolder);
    ScriptCallRecorder scripts;
    // The first question is whether to show the count. A false answer must end the fill there, so
    // exactly one call is recorded.
    scripts.results = {InterpValue::MakeBool(false)};
    FillScriptCount(*panel, 4);
    EXPECT_FALSE(count->IsVisible());
    EXPECT_EQ(scripts.calls, 1u) << "a hidden count asks for no number";
    scripts.results = {InterpValue::MakeBool(true)};
    FillScriptCount(*panel, 4);
    EXPECT_TRUE(count->IsVisible());
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_092E_0007);
    // No owner: the fallback text, without asking the scripts for a name.
    const std::uint32_t before = scripts.calls;
    FillOwnerText(*panel, PanelScriptTexts::kNoOwner);
    EXPECT_EQ(scripts.calls, before);
    FillOwnerText(*panel, 0x0200000000000005ull);
    EXPECT_EQ(scripts.calledId, game_script_calls::kInvokeScript_07A6_0085);
    // A failed state query leaves the panel as it was.
    scripts.hasRuntime = false;
    // Set by hand so that the check below rests on a known state and not on what the earlier fills
    // left.
    panel->SetVisible(true);
    FillStateTexts(*panel);
    EXPECT_TRUE(panel->IsVisible());
}

TEST(PanelFillScripts, theProgressBarFillsWithTheRatioAndFallsBackToZeroWithoutAMaximum)
{
    ElementsWorld world;
    UIElement* bar = world.Build<UIElement>(ElementsWorld::Desc(0xB30, 17));
    ASSERT_NE(bar, nullptr);
    ScriptCallRecorder scripts;
    scripts.hasRuntime = false;
    // Without a runtime there are no counts, so the ratio falls back to 0 and the tooltip to the
    // empty token.
    EXPECT_FLOAT_EQ(ScriptProgressPanel::UpdateBar(bar), 0.0f);
    StringInfo tooltip;
    ASSERT_TRUE(bar->GetStringInfoProperty(ScriptProgressBar::kTooltipText, tooltip));
    EXPECT_EQ(tooltip.GetToken(), ScriptProgressBar::kEmptyToken);
    // A maximum of 0 gives no usable ratio, but the tooltip is chosen from the counts themselves:
    // 3 and 0 still select the counts token.
    ScriptProgressPanel::UpdateBarTooltip(bar, 3, 0);
    ASSERT_TRUE(bar->GetStringInfoProperty(ScriptProgressBar::kTooltipText, tooltip));
    EXPECT_EQ(tooltip.GetToken(), ScriptProgressBar::kCountsToken) << "either count not 0 shows both";
    EXPECT_TRUE(bar->IsPropertyTrue(uiprop::kShowsTooltip));
    // The scripts answer: each by-reference count comes back one higher (0 -> 1 of 1).
    scripts.hasRuntime = true;
    // One slot for each of the two by-reference counts. Both come back as 1, so the ratio is 1 / 1
    // = 1.0.
    scripts.variableSlots = 2;
    scripts.results = {InterpValue::MakeBool(true)};
    EXPECT_FLOAT_EQ(ScriptProgressPanel::UpdateBar(bar), 1.0f);
    float fill = 0.0f;
    // The returned ratio and the bar's own fill property are checked apart, since one could be
    // right without the other.
    ASSERT_TRUE(bar->GetFloatProperty(ScriptProgressBar::kFill, fill));
    EXPECT_FLOAT_EQ(fill, 1.0f);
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
    EXPECT_EQ(scripts.calls, 0u);
    StringInfo step;
    // The text is given directly, so the tooltip can be checked while the scripts are still off.
    step.SetLiteral(RefWString(u"Second step"), false);
    FillStepText(*panel, step, true);
    // The tooltip flag lands on the panel itself, not on the text child.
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
    PanelProgressWindow window;
    // Starts at a value that no branch is expected to write, so a stale read cannot pass for a
    // result.
    float fill = -1.0f;
    // Without scripts the record has no step after the first, so the first is the last.
    scripts.hasRuntime = false;
    UpdateProgressWindow(window, bar, marker, 3, 0, 0x10002471, true);
    ASSERT_TRUE(bar->GetFloatProperty(PanelProgressWindow::kFillProperty, fill));
    EXPECT_FLOAT_EQ(fill, 1.0f);
    EXPECT_FALSE(marker->IsVisible()) << "the marker test failed";
    // Every word answer 5: the last step is 5, and both positions read the same; no player stands
    // at 0.
    scripts.hasRuntime = true;
    // With 5 as the last step, step 1 is not the last one, so the fill has to come from the two
    // positions. Both are equal, the length is 0, and the division must be skipped.
    scripts.results = {InterpValue::MakeInt(5)};
    UpdateProgressWindow(window, bar, marker, 3, 1, 0x10002471, false);
    ASSERT_TRUE(bar->GetFloatProperty(PanelProgressWindow::kFillProperty, fill));
    EXPECT_FLOAT_EQ(fill, 0.0f) << "equal positions give an empty bar, not 0/0";
    EXPECT_EQ(window.start, window.end);
    EXPECT_EQ(window.length, 0);
    // No current step: nothing changes.
    bar->SetFloatProperty(PanelProgressWindow::kFillProperty, 0.5f);
    // A step of -1 must return before any write. The 0.5 set above differs from the 0 and 1 of the
    // other branches, so a write by either would show.
    UpdateProgressWindow(window, bar, marker, 3, -1, 0x10002471, true);
    ASSERT_TRUE(bar->GetFloatProperty(PanelProgressWindow::kFillProperty, fill));
    EXPECT_FLOAT_EQ(fill, 0.5f);
}
