#include <gtest/gtest.h>

#include "../ElementsTestWorld.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/text/MountNameDisplay.h"

namespace mount_name_display_test {

using namespace elementstest;

struct MountNameDisplayTest : ::testing::Test {
    ElementsWorld world;
    MountNameDisplay display;
};

} // namespace mount_name_display_test

using mount_name_display_test::MountNameDisplayTest;

// The first name makes the text under the host; later names reuse it, an empty one hides it.
TEST_F(MountNameDisplayTest, aNameIsShownInOneTextUnderItsHostAndAnEmptyNameHidesIt)
{
    UIElement* host = world.Root();
    ASSERT_NE(host, nullptr);
    display.ShowMountName(host, RefWString());
    EXPECT_EQ(display.GetTextElement(), nullptr) << "an empty name made a text element";
    display.ShowMountName(host, RefWString(u"Swiftmane"));
    UIElement_Text* text = display.GetTextElement();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetParent(), host);
    EXPECT_EQ(text->GetText(), RefWString(u"Swiftmane"));
    EXPECT_TRUE(text->IsVisible());
    display.ShowMountName(host, RefWString(u"Stormhoof"));
    EXPECT_EQ(display.GetTextElement(), text);
    EXPECT_EQ(text->GetText(), RefWString(u"Stormhoof"));
    display.ShowMountName(host, RefWString());
    EXPECT_EQ(display.GetTextElement(), text);
    EXPECT_FALSE(text->IsVisible());
    EXPECT_TRUE(display.GetShownName().IsEmpty());
    // Without a host nothing changes.
    display.ShowMountName(nullptr, RefWString(u"Lost"));
    EXPECT_TRUE(display.GetShownName().IsEmpty());
}

// A host that takes the text down leaves the display empty, not dangling; the next name makes a
// new text, and a new host takes the text over.
TEST_F(MountNameDisplayTest, aTextTheHostDestroyedIsMadeAgainAndMovesToANewHost)
{
    UIElement* host = world.Build<UIElement>(ElementsWorld::Desc(0x7701, 14, 300, 40));
    ASSERT_NE(host, nullptr);
    display.ShowMountName(host, RefWString(u"Swiftmane"));
    ASSERT_NE(display.GetTextElement(), nullptr);
    host->DestroyChildren();
    EXPECT_EQ(display.GetTextElement(), nullptr);
    display.ShowMountName(host, RefWString(u"Stormhoof"));
    UIElement_Text* text = display.GetTextElement();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), RefWString(u"Stormhoof"));
    display.ShowMountName(world.Root(), RefWString(u"Stormhoof"));
    EXPECT_EQ(display.GetTextElement(), text);
    EXPECT_EQ(text->GetParent(), world.Root());
}
