/*
 * Checks that SetPixelRect alone places the element, that a surface on its parent follows the
 * rectangle in screen coordinates, and that an element without a parent ignores the call. The
 * pixel rectangle's right and bottom are the last pixels inside it, one less than left plus width
 * and top plus height.
 */
#include "game/client/ui/blocks/views/PixelRectElement.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "game/client/ui/GameUIClassRegistry.h"

namespace pixel_rect_test {

TEST(PixelRectElementTest, OnlyThePixelRectPlacesItAndWidthOneGivesRightEqualLeft)
{
    uitest::UIWorld world;
    RegisterGameUIFactories(&world.Manager());
    UIElement* parent = world.Build(uitest::MakeDesc(0x7A00, 14, 0, 0, 200, 100));
    ASSERT_NE(parent, nullptr);
    auto* element = dynamic_cast<PixelRectElement*>(world.Build(uitest::MakeDesc(0x7A01, PixelRectElement::kClassId, 5, 6, 20, 10), parent));
    ASSERT_NE(element, nullptr);

    // Layout passes cannot move or resize it.
    element->SetPosition(50, 50);
    element->SetSize(90, 90);
    // 5 and 20 are the values it was built with, unlike the 50 and 90 just asked for.
    EXPECT_EQ(element->GetLayoutRect().left, 5);
    EXPECT_EQ(element->GetWidth(), 20);

    element->SetPixelRect(30, 40, 1, 7);
    EXPECT_EQ(element->GetLayoutRect().left, 30);
    EXPECT_EQ(element->GetLayoutRect().top, 40);
    EXPECT_EQ(element->GetWidth(), 1);
    EXPECT_EQ(element->GetHeight(), 7);
    // Right is 30 + 1 - 1 = 30, the same as left; bottom is 40 + 7 - 1 = 46.
    EXPECT_EQ(element->GetPixelRect().right, element->GetPixelRect().left);
    EXPECT_EQ(element->GetPixelRect().bottom, 46);
}

// A parent drawn on a surface of its own is shown where the rectangle lies on the screen.
TEST(PixelRectElementTest, theParentsSurfaceCoversTheRectangleOnTheScreen)
{
    uitest::UIWorld world;
    RegisterGameUIFactories(&world.Manager());
    UIElement* map = world.Build(uitest::MakeDesc(0x7A03, 14, 100, 50, 200, 200));
    UIElement* tile = world.Build(uitest::MakeDesc(0x7A04, 14, 0, 0, 200, 200), map);
    auto* part = dynamic_cast<PixelRectElement*>(world.Build(uitest::MakeDesc(0x7A05, PixelRectElement::kClassId, 0, 0, 1, 1), tile));
    ASSERT_NE(part, nullptr);
    auto* surface = new UISurface();
    tile->SetUISurface(surface);
    // Gives up the test's own reference once the tile has the surface. The pointer is then good
    // only while the tile keeps it, so the reads below come before the tile's surface is set to
    // null.
    surface->Release();
    part->SetPixelRect(30, 40, 8, 9);
    EXPECT_FLOAT_EQ(surface->GetX(), static_cast<float>(map->GetScreenX() + 30));
    EXPECT_FLOAT_EQ(surface->GetY(), static_cast<float>(map->GetScreenY() + 40));
    EXPECT_FLOAT_EQ(surface->GetWidth(), 8.0f);
    tile->SetUISurface(nullptr);
}

TEST(PixelRectElementTest, WithoutAParentThePixelRectIsIgnored)
{
    uitest::UIWorld world;
    RegisterGameUIFactories(&world.Manager());
    ElementDesc desc = uitest::MakeDesc(0x7A02, PixelRectElement::kClassId, 5, 6, 20, 10);
    // Constructed directly instead of through the world's Build, so it gets no parent.
    PixelRectElement loose(world.Layout(), desc);
    loose.SetPixelRect(30, 40, 8, 8);
    // The pixel rectangle was never filled in, and the layout keeps the 5 of the description.
    EXPECT_EQ(loose.GetPixelRect().right, 0);
    EXPECT_EQ(loose.GetLayoutRect().left, 5);
}

}  // namespace pixel_rect_test
