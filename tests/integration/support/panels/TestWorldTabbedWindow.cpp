/*
 * Builds the layout of a window that is its own tab control, with a title, a close button, two
 * tabs and two pages, and writes the three solid pictures it shows. Tabs and pages are paired only
 * by the element ids in the window's entries property, so those ids must match the children added
 * here. The finished window goes into the layout last, after its properties and children are set.
 */
#include "integration/support/panels/TestWorldTabbedWindow.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/social/TestWorldSocialTabs.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kTabbedWindowPicture = 0x41000CF0, kLedgerPagePicture = 0x41000CF1, kNotesPagePicture = 0x41000CF2;
constexpr std::uint32_t kLedgerPanelType = 14, kLedgerTextType = 16, kLedgerButtonType = 9, kLedgerTabsType = 8;

// Changes the element in place, so callers use it before handing the element to a parent or
// layout.
void LedgerPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

ElementDesc LedgerButton(UIElementID id, int x, int y, int width, int height, const char16_t* text)
{
    ElementDesc button = Element(id, kLedgerButtonType, x, y, width, height);
    SetText(button, text);
    return button;
}

} // namespace

void AddTestWorldTabbedWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = TabbedWindowFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kTabbedWindowLayout);
    // The window is its own tab control.
    ElementDesc window = Element(F::kWindow, kLedgerTabsType, F::kX, F::kY, F::kWidth, F::kHeight);
    LedgerPicture(window, kTabbedWindowPicture);
    // The window's caption: the controller writes it into the title.
    StringInfo caption;
    caption.SetLiteral(RefWString(kTabbedWindowTitle), false);
    window.properties.SetStringInfo(gameuiprop::kCaptionText, caption);
    window.AddChild(Element(F::kTitle, kLedgerTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight));
    // The button starts at 220 - 28 = 192 and is 20 wide, which leaves 8 to the right edge, the
    // same as above it.
    window.AddChild(LedgerButton(F::kClose, F::kWidth - 28, 8, 20, 20, u"X"));
    window.AddChild(LedgerButton(F::kLedgerTab, F::kLedgerTabX, F::kTabY, F::kTabWidth, F::kTabHeight, u"Ledger"));
    window.AddChild(LedgerButton(F::kNotesTab, F::kNotesTabX, F::kTabY, F::kTabWidth, F::kTabHeight, u"Notes"));
    PropertyValue entries(tabprop::kEntries);
    // The last argument is true for Notes alone, the tab that starts out selected.
    EXPECT_TRUE(entries.Append(TabControlEntry(F::kLedgerTab, F::kLedgerPage, false)));
    EXPECT_TRUE(entries.Append(TabControlEntry(F::kNotesTab, F::kNotesPage, true)));
    window.properties.Set(entries);
    // Both pages get the same rectangle and overlap completely, so the tab control has to show one
    // at a time; the different colours tell a test which one is visible. With x 12 and width 196 a
    // page ends at 208, leaving 12 on each side of the 220 wide window.
    for (const auto& [page, picture] : {std::pair{F::kLedgerPage, kLedgerPagePicture}, std::pair{F::kNotesPage, kNotesPagePicture}}) {
        ElementDesc face = Element(page, kLedgerPanelType, F::kPageX, F::kPageY, F::kPageWidth, F::kPageHeight);
        LedgerPicture(face, picture);
        window.AddChild(face);
    }
    desc->AddElement(window);
    AddLayoutDescFile(layout, desc, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTabbedWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kLedgerPagePicture, F::kLedgerPageColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kNotesPagePicture, F::kNotesPageColour, 16, dataVersion));
}

} // namespace testworld
