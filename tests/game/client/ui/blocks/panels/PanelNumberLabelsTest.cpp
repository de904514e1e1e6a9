/*
 * Builds small element trees in an ElementsWorld, calls the free functions for number panels and
 * the progress window on them, and reads the outcome back from the elements. RemainingCount and
 * SetNumberLabel take their settings from properties on the panel's description, while
 * UpdateProgressFraction gets a window struct plus a bar and a marker.
 */
#include <gtest/gtest.h>

#include <climits>

#include "../ElementsTestWorld.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/panels/PanelNumberLabels.h"
#include "game/client/ui/blocks/panels/PanelProgressWindow.h"

namespace panel_number_labels_test {

using namespace elementstest;

constexpr UIElementID kLabelId = 0x901;

// The label child is added in both variants and only the property naming it depends on namesLabel,
// so an unwritten label is due to the missing name, not a missing child.
ElementDesc NumberPanel(bool namesLabel, std::int32_t ownCount)
{
    ElementDesc desc = ElementsWorld::Desc(0x900, 14, 200, 40);
    if (namesLabel) SetEnum(desc, PanelNumberLabels::kNumberLabel, kLabelId);
    SetInt(desc, PanelNumberLabels::kOwnCount, ownCount);
    desc.AddChild(ElementsWorld::Desc(kLabelId, 16));
    return desc;
}

} // namespace panel_number_labels_test

using namespace panel_number_labels_test;

TEST(PanelNumberLabels, theRemainingCountNeverGoesBelowZero)
{
    ElementsWorld world;
    // The last two rows leave the 32-bit range: INT32_MAX minus -5 stays at INT32_MAX, and
    // INT32_MIN minus 1 gives 0 instead of wrapping to a large positive count.
    struct Case {
        std::int32_t available, own, left;
    } const cases[] = {{10, 3, 7}, {3, 10, 0}, {0, 0, 0}, {INT32_MAX, -5, INT32_MAX}, {INT32_MIN, 1, 0}};
    for (const Case& c : cases) {
        UIElement* panel = world.Build<UIElement>(NumberPanel(false, c.own));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(RemainingCount(*panel, c.available), c.left) << c.available << " - " << c.own;
        panel->DestroyLater();
    }
}

TEST(PanelNumberLabels, theNumberLabelIsWrittenOnlyWhenTheLayoutNamesIt)
{
    ElementsWorld world;
    for (bool names : {false, true}) {
        UIElement* panel = world.Build<UIElement>(NumberPanel(names, 0));
        ASSERT_NE(panel, nullptr);
        auto* label = dynamic_cast<UIElement_Text*>(panel->FindDescendant(kLabelId));
        ASSERT_NE(label, nullptr);
        // A text that is no number shows whether the label was written, without fixing how 12 is
        // formatted.
        label->SetLiteralText(RefWString(u"before"));
        SetNumberLabel(*panel, 12);
        EXPECT_EQ(label->GetText() == RefWString(u"before"), !names) << (names ? "named" : "not named");
        panel->DestroyLater();
    }
}

TEST(PanelProgressWindow, theFillFollowsTheWindowIsFullOnTheLastStepAndEmptyForEqualPositions)
{
    ElementsWorld world;
    UIElement* bar = world.Build<UIElement>(ElementsWorld::Desc(0x910, 17));
    UIElement* marker = world.Build<UIElement>(ElementsWorld::Desc(0x911, 14));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(marker, nullptr);
    // With beforeLast the fill is (current - start) / (end - start), held to 0..1: 150 in 100..200
    // gives 50 / 100 = 0.5. Without it the positions do not matter, so 3 in 0..10 gives 1.0, not
    // 0.3.
    struct Case {
        std::int64_t start, end, current;
        bool beforeLast;
        double fill;
    } const cases[] = {
        {100, 200, 150, true, 0.5}, {100, 200, 500, true, 1.0}, {100, 200, 50, true, 0.0},
        {100, 100, 100, true, 0.0}, // equal positions: no division by zero
        {100, 100, 100, false, 1.0}, {0, 10, 3, false, 1.0},
    };
    for (const Case& c : cases) {
        PanelProgressWindow window;
        window.start = c.start;
        window.end = c.end;
        EXPECT_DOUBLE_EQ(UpdateProgressFraction(window, bar, marker, c.current, c.beforeLast, c.beforeLast), c.fill)
            << c.start << ".." << c.end << " at " << c.current;
        // -1 lies outside the fill range, so it cannot pass for a value read from the bar.
        float shown = -1.0f;
        EXPECT_TRUE(bar->GetFloatProperty(PanelProgressWindow::kFillProperty, shown));
        EXPECT_FLOAT_EQ(shown, static_cast<float>(c.fill));
        EXPECT_EQ(marker->IsVisible(), c.beforeLast);
        if (!c.beforeLast) {
            EXPECT_EQ(window.length, 0);
        }
    }
    PanelProgressWindow window;
    EXPECT_DOUBLE_EQ(UpdateProgressFraction(window, nullptr, marker, 5, true, true), 0.0) << "no bar, nothing";
}
