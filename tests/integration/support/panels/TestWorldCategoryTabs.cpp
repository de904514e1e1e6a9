/*
 * Builds the layout and the pictures of a window with three category tabs for the client's test
 * data. AddCategoryTabsWindow adds the window, with its title, close button and tab control, to a
 * layout the caller passes in, and takes the tabs from one table of button, page, label and
 * picture. AddTestWorldCategoryTabs writes the solid surfaces for the same picture ids, so a
 * caller needs both: one names the pictures, the other supplies them.
 */
#include "integration/support/panels/TestWorldCategoryTabs.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/social/TestWorldSocialTabs.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kCategoryTabsPicture = 0x41000CE0, kOwnPagePicture = 0x41000CE1, kDeedsPagePicture = 0x41000CE2,
              kLorePagePicture = 0x41000CE3;
constexpr std::uint32_t kCategoryPanelType = 14, kCategoryTextType = 16, kCategoryButtonType = 9,
                        kCategoryTabsType = 8;
constexpr UIElementID kCategoryTabsTitle = 0x100008F1;

void CategoryPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddCategoryTabsWindow(LayoutDesc& layout)
{
    using F = CategoryTabsFrame;
    ElementDesc window = Element(F::kWindow, kCategoryPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    CategoryPicture(window, kCategoryTabsPicture);
    ElementDesc title = Element(kCategoryTabsTitle, kCategoryTextType, 10, 8, 120, 18);
    SetText(title, kCategoryTabsTitleText);
    window.AddChild(title);
    ElementDesc close = Element(F::kClose, kCategoryButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // The control takes the window below the title strip: 120 - 32 leaves 88, and a page ends at
    // 32 + 44 = 76 inside it.
    ElementDesc tabs = Element(F::kTabs, kCategoryTabsType, 0, F::kTabsY, F::kWidth, F::kHeight - F::kTabsY);
    PropertyValue entries(tabprop::kEntries);
    struct Tab {
        UIElementID button, page;
        int x;
        const char16_t* label;
        DID picture;
    };
    const Tab kTabs[] = {{F::kOwnTab, F::kOwnPage, F::kOwnTabX, u"Own", kOwnPagePicture},
                         {F::kDeedsTab, F::kDeedsPage, F::kDeedsTabX, u"Deeds", kDeedsPagePicture},
                         {F::kLoreTab, F::kLorePage, F::kLoreTabX, u"Lore", kLorePagePicture}};
    for (const Tab& tab : kTabs) {
        ElementDesc button = Element(tab.button, kCategoryButtonType, tab.x, F::kTabY, F::kTabWidth, F::kTabHeight);
        SetText(button, tab.label);
        tabs.AddChild(button);
        // The comparison is true for the Deeds row alone, so exactly one entry is marked as
        // selected at the start. A failed Append is reported and the loop goes on.
        EXPECT_TRUE(entries.Append(TabControlEntry(tab.button, tab.page, tab.button == F::kDeedsTab)));
    }
    tabs.properties.Set(entries);
    // A second pass, so the control's children are the three buttons and then the three pages.
    // kPageY counts from the window's top, so the control's own offset comes off: 64 - 32 = 32,
    // which is 10 below the buttons' lower edge at 22.
    for (const Tab& tab : kTabs) {
        ElementDesc page = Element(tab.page, kCategoryPanelType, F::kPageX, F::kPageY - F::kTabsY, F::kPageWidth,
                                   F::kPageHeight);
        CategoryPicture(page, tab.picture);
        tabs.AddChild(page);
    }
    window.AddChild(tabs);
    layout.AddElement(window);
}

void AddTestWorldCategoryTabs(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = CategoryTabsFrame;
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCategoryTabsPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kOwnPagePicture, F::kOwnPageColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kDeedsPagePicture, F::kDeedsPageColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kLorePagePicture, F::kLorePageColour, 16, dataVersion));
}

} // namespace testworld
