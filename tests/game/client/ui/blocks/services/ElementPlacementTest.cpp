// Sizing to children and lists to their items, centring with the keep-inside flag, and pop-ups kept on a 1024 × 768 screen.
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "support/gameui/GameUITestKit.h"

namespace element_placement_test {

// GoogleTest builds a new fixture object for each test, so each one starts with its own kit and
// its own elements.
class Placement : public ::testing::Test {
protected:
    gameuitest::GameUIElementWorld kit;
};

TEST_F(Placement, theScreenIsTheElementManagers)
{
    EXPECT_EQ(GetGameUIScreenWidth(), 1024);
    EXPECT_EQ(GetGameUIScreenHeight(), 768);
}

TEST_F(Placement, aContainerOfHiddenOrExcludedChildrenGetsItsPadding)
{
    UIElement* box = kit.Plain(0x700, 0, 0, 300, 300);
    UIElement* hidden = kit.Plain(0x701, 0, 0, 50, 50, box);
    hidden->SetVisible(false);
    UIElement* excluded = kit.Plain(0x702, 0, 0, 80, 80, box);
    excluded->SetBoolProperty(gameuiprop::kFitIgnored, true);
    // The skipped children are 50 and 80 wide, so counting either would show in the result. With
    // nothing left to count the box shrinks from 300 to 1 × 1; it neither keeps its old size nor
    // falls to 0.
    SizeElementToChildren(box, true, true, false);
    EXPECT_EQ(box->GetWidth(), 1);
    EXPECT_EQ(box->GetHeight(), 1);

    kit.Plain(0x703, 5, 5, 20, 30, box); // right 24, bottom 34
    // The flags are height first, then width. Edges are inclusive, so a child at y 5 with height
    // 30 ends at 34 and the fitted height is 34 + 1 = 35. The width stays at the 1 left by the
    // first fit.
    SizeElementToChildren(box, true, false, false);
    EXPECT_EQ(box->GetWidth(), 1) << "the width is not fitted";
    EXPECT_EQ(box->GetHeight(), 35);
}

TEST_F(Placement, centringAWiderElementKeepsItInsideOnlyWithTheFlag)
{
    UIElement* parent = kit.Plain(0x710, 0, 0, 100, 50);
    UIElement* wide = kit.Plain(0x711, 0, 0, 140, 10, parent);
    // Centring gives (100 - 140) / 2 = -20. Without the flag the element may hang over both sides
    // of its parent and keeps its width.
    CentreInParent(wide, true, false);
    EXPECT_EQ(wide->GetLayoutRect().left, -20);
    EXPECT_EQ(wide->GetWidth(), 140);

    ElementDesc desc = uitest::MakeDesc(0x712, 14, 0, 0, 140, 10);
    // With the flag the same 140 wide element is pulled back to left 0 and its right edge is cut
    // to the parent's, so the rule changes the size as well as the position.
    desc.clamp = true;
    UIElement* kept = kit.World().Build(desc, parent);
    CentreInParent(kept, true, false);
    EXPECT_EQ(kept->GetLayoutRect().left, 0);
    EXPECT_EQ(kept->GetLayoutRect().right, parent->GetLayoutRect().right) << "shrunk to the frame";
    // A null element has to be accepted; the test passes here by returning.
    CentreInParent(nullptr, true, true);
}

// The corner codes, as the cases use them, are 0 right-below, 1 right-above, 2 left-below and 3
// left-above.
struct PopupCase {
    const char* name;
    std::int32_t anchorX, anchorY;
    std::uint32_t corner;
    std::int32_t x, y; // where the pop-up ends
};

// Placement already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PopupEdges : public Placement, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupEdges, aPopupFlipsAtEachEdgeAndStaysOnTheScreen)
{
    const PopupCase& c = GetParam();
    UIElement* anchor = kit.Plain(0x720, c.anchorX, c.anchorY, 20, 10);
    UIElement* popup = kit.Plain(0x721, 0, 0, 100, 50);
    PopupAnchor record{2, 3, 100, 50, anchor};
    // Right-below of an anchor at 500, 300 is x 500 + 20 + 2 = 522 and y 300 + 10 + 3 = 313. Left
    // of an anchor at 1000 is 1000 - 2 - 100 = 898, and above one at 740 is 740 - 3 - 50 = 687. A
    // side flips when the pop-up would leave the screen: above an anchor at y 5 it would start at
    // -48, so it goes below, at 18. The anchor at -200 adds no height, hence 303 and not 313.
    PlacePopupAtAnchor(*popup, record, c.corner);
    EXPECT_EQ(popup->GetLayoutRect().left, c.x) << c.name;
    EXPECT_EQ(popup->GetLayoutRect().top, c.y) << c.name;
}

// Anchor 20 × 10; gaps 2 and 3; pop-up 100 × 50.
INSTANTIATE_TEST_SUITE_P(Screen1024x768, PopupEdges,
                         ::testing::Values(PopupCase{"middle, right-below", 500, 300, 0, 522, 313},
                                           PopupCase{"left edge flips left-below to right-below", 10, 300, 2, 32, 313},
                                           PopupCase{"left edge flips left-above to right-above", 10, 300, 3, 32, 247},
                                           PopupCase{"right edge flips right-below to left-below", 1000, 300, 0, 898, 313},
                                           PopupCase{"top edge flips right-above to right-below", 500, 5, 1, 522, 18},
                                           PopupCase{"bottom edge flips right-below to right-above", 500, 740, 0, 522, 687},
                                           PopupCase{"bottom-right corner ends left-above", 1000, 740, 0, 898, 687},
                                           PopupCase{"an anchor off the left edge (no visible size) is clamped", -200, 300, 2, 0, 303},
                                           PopupCase{"a corner above 3 counts as 0", 500, 300, 9, 522, 313}));

TEST_F(Placement, scalingToALargerScreenKeepsTheScaleAndReclampsThePosition)
{
    UIElement* window = kit.Plain(0x730, 2000, 10, 400, 300);
    window->SetIntProperty(gameuiprop::kDesignWidth, 400);
    window->SetIntProperty(gameuiprop::kDesignHeight, 300);
    EXPECT_FLOAT_EQ(ScaleElementToScreen(window, 1.0f, 0.0f, 0.0f), 1.0f);
    // The window asked for x 2000; the furthest left edge that keeps 400 pixels on the screen is
    // 624.
    EXPECT_EQ(window->GetLayoutRect().left, 1024 - 400);
    float stored = 0.0f;
    EXPECT_TRUE(window->GetFloatProperty(gameuiprop::kScale, stored));
    EXPECT_FLOAT_EQ(stored, 1.0f);
    // A previous scale that is not finite counts as 1.0.
    window->SetFloatProperty(gameuiprop::kScale, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(ScaleElementToScreen(window, 1.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(window->GetLayoutRect().left, 1024 - 400);
    // Without a design size nothing is touched.
    UIElement* plain = kit.Plain(0x731, 5, 5, 10, 10);
    // The scale passed in comes back although the element was not resized, so the return value
    // alone does not tell that scaling took place.
    EXPECT_FLOAT_EQ(ScaleElementToScreen(plain, 0.75f, 0.0f, 0.0f), 0.75f);
    EXPECT_EQ(plain->GetWidth(), 10);
}

TEST_F(Placement, aListTakesTheSizeOfItsItemsAndLaysThemOutAtIt)
{
    // A null list is accepted and ignored.
    SizeListToContent(nullptr);
    auto* list = static_cast<UIElement_ListBox*>(
        kit.World().Build(uitest::MakeDesc(0x750, UIElement_ListBox::kClassNumber, 10, 10, 300, 300)));
    ASSERT_NE(list, nullptr);
    list->AppendItem(kit.Plain(0x751, 0, 0, 40, 10));
    list->AppendItem(kit.Plain(0x752, 0, 0, 60, 20));
    // Items are stacked, so the width is the widest item, 60, and the height is the sum, 10 + 20 =
    // 30. The layout is brought up to date inside the call, which is why none is pending
    // afterwards.
    SizeListToContent(list);
    EXPECT_EQ(list->GetWidth(), 60);
    EXPECT_EQ(list->GetHeight(), 30);
    EXPECT_EQ(list->GetLayoutRect().left, 10) << "the place is kept";
    EXPECT_FALSE(list->IsLayoutNeeded());
    // An item added later grows it on the next call.
    list->AppendItem(kit.Plain(0x753, 0, 0, 80, 5));
    // The new item is wider than the others and adds 5 to the height: 10 + 20 + 5 = 35.
    SizeListToContent(list);
    EXPECT_EQ(list->GetWidth(), 80);
    EXPECT_EQ(list->GetHeight(), 35);
}

TEST_F(Placement, aHotSpotOutsideTheTargetMovesToItsCentre)
{
    UIElement* from = kit.Plain(0x740, 0, 0, 100, 100);
    UIElement* to = kit.Plain(0x741, 50, 0, 40, 20);
    HotSpot inside{from, 60, 10};
    // The point is carried over by the difference of the two origins: 60 - 50 = 10 across and 10 -
    // 0 = 10 down, which lies inside 40 × 20.
    RebaseHotSpot(from, to, inside);
    EXPECT_EQ(inside.element, to);
    EXPECT_EQ(inside.x, 10);
    EXPECT_EQ(inside.y, 10);
    HotSpot below{from, 60, 50};
    // Here y stays 50, past the target's height of 20. Both coordinates are then replaced by the
    // centre, 40 / 2 and 20 / 2, even though x alone would have fitted.
    RebaseHotSpot(from, to, below);
    EXPECT_EQ(below.x, 20);
    EXPECT_EQ(below.y, 10);
}

} // namespace element_placement_test
