/*
 * Checks the two number helpers of a panel: RemainingCount subtracts the panel's own count from an
 * available one, and SetNumberLabel writes to the label that a property of the panel names.
 */
#include <gtest/gtest.h>

#include <climits>

#include "../ElementsTestWorld.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/elements/panels/PanelNumberLabels.h"

namespace panel_number_labels_test {

using namespace elementstest;

// Used both as the id of the child and as the value of the property that names it.
constexpr UIElementID kLabel = 0x901;

// The label child is built in either case. namesLabel only decides whether the property points to
// it, so the two variants differ in nothing else.
ElementDesc NumberPanel(bool namesLabel, std::int32_t ownCount)
{
    ElementDesc desc = ElementsWorld::Desc(0x900, 14, 200, 40);
    if (namesLabel) SetEnum(desc, PanelNumberLabels::kNumberLabel, kLabel);
    SetInt(desc, PanelNumberLabels::kOwnCount, ownCount);
    desc.AddChild(ElementsWorld::Desc(kLabel, 16));
    return desc;
}

} // namespace panel_number_labels_test

using namespace panel_number_labels_test;

TEST(PanelNumberLabels, theRemainingCountNeverGoesBelowZero)
{
    ElementsWorld world;
    struct Case {
        std::int32_t available, own, left;
    } const cases[] = {{10, 3, 7}, {3, 10, 0}, {0, 0, 0}, {INT32_MAX, -5, INT32_MAX}, {INT32_MIN, 1, 0}};
    // 10 - 3 leaves 7, and 3 - 10 is held at 0. The last two would leave the 32-bit range:
    // INT32_MAX + 5 is held at INT32_MAX, and INT32_MIN - 1 ends at 0.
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
        auto* label = dynamic_cast<UIElement_Text*>(panel->FindDescendant(kLabel));
        ASSERT_NE(label, nullptr);
        label->SetLiteralText(RefWString(u"before"));
        SetNumberLabel(*panel, 12);
        // The old text must survive exactly when the label is not named, so one comparison serves
        // both passes.
        EXPECT_EQ(label->GetText() == RefWString(u"before"), !names) << (names ? "named" : "not named");
        panel->DestroyLater();
    }
}
