/*
 * Builds the tab window as a layout tree and stores it with three solid pictures, one for the
 * window and one for each page. The tab control gets its buttons and pages as children, and a
 * separate property array of entries ties each button to its page by id. A tab therefore needs
 * both: the two child elements and an entry from TabControlEntry naming the same ids.
 */
#include "integration/support/social/TestWorldSocialTabs.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/PropertyPayload.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kSocialTabsPicture = 0x41000C90, kFirstPagePicture = 0x41000C91, kSecondPagePicture = 0x41000C92;
constexpr std::uint32_t kTabsPanelType = 14, kTabsTextType = 16, kTabsButtonType = 9, kTabsControlType = 8;
constexpr UIElementID kSocialTabsTitle = 0x10000818;

void TabsPicture(ElementDesc& desc, DID picture)
{
    // The action holds only the picture's id; the pixels come from the surface file added under
    // that id at the end of AddTestWorldSocialTabs.
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

PropertyValue TabControlEntry(UIElementID button, UIElementID page, bool atStart)
{
    PropertyValue entry(tabprop::kEntry);
    PropertyPayload* payload = entry.MakePayloadUnique();
    EXPECT_NE(payload, nullptr);
    PropertyValue pressed(tabprop::kButton), shown(tabprop::kPage), selected(tabprop::kSelectedAtStart);
    pressed.SetEnum(button);
    shown.SetEnum(page);
    selected.SetBool(atStart);
    // EXPECT_NE records a null payload but does not stop the function, so this check guards the
    // writes; the entry is then returned without its three members.
    if (payload != nullptr)
        for (const PropertyValue* field : {&pressed, &shown, &selected}) payload->SetMember(field->GetPropertyID(), *field);
    return entry;
}

void AddTestWorldSocialTabs(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = SocialTabsFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kSocialTabsLayout);
    ElementDesc window = Element(F::kWindow, kTabsPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    TabsPicture(window, kSocialTabsPicture);
    ElementDesc title = Element(kSocialTabsTitle, kTabsTextType, 10, 8, 120, 18);
    SetText(title, u"Contacts");
    window.AddChild(title);
    ElementDesc close = Element(F::kClose, kTabsButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // Coordinates are relative to the parent. The control starts 32 below the window's top and
    // takes the remaining 88 of its 120 height.
    ElementDesc tabs = Element(F::kTabs, kTabsControlType, 0, 32, F::kWidth, F::kHeight - 32);
    ElementDesc first = Element(F::kFirstTab, kTabsButtonType, 10, 0, 84, 22);
    SetText(first, u"Friends");
    tabs.AddChild(first);
    ElementDesc second = Element(F::kSecondTab, kTabsButtonType, 100, 0, 84, 22);
    SetText(second, u"Others");
    tabs.AddChild(second);
    PropertyValue entries(tabprop::kEntries);
    EXPECT_TRUE(entries.Append(TabControlEntry(F::kFirstTab, F::kFirstPage, false)));
    // The second tab is the one flagged as selected at start, so the layout's initial choice
    // differs from the first entry in the array.
    EXPECT_TRUE(entries.Append(TabControlEntry(F::kSecondTab, F::kSecondPage, true)));
    tabs.properties.Set(entries);
    // Both pages take the same rectangle. kPageY is measured from the window, so the control's 32
    // is taken off: 64 becomes 32, and the page ends at 76 of the control's 88.
    for (const auto& [page, picture] : {std::pair{F::kFirstPage, kFirstPagePicture}, std::pair{F::kSecondPage, kSecondPagePicture}}) {
        ElementDesc face = Element(page, kTabsPanelType, F::kPageX, F::kPageY - 32, F::kPageWidth, F::kPageHeight);
        TabsPicture(face, picture);
        tabs.AddChild(face);
    }
    window.AddChild(tabs);
    // Fits in the title row between the title, which ends at 130, and the close button, which
    // starts at 172.
    ElementDesc flagged = Element(F::kFlaggedHidden, kTabsTextType, 140, 8, 30, 18);
    SetText(flagged, u"+");
    window.AddChild(flagged);
    desc->AddElement(window);
    AddLayoutDescFile(layout, desc, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kSocialTabsPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kFirstPagePicture, F::kFirstPageColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kSecondPagePicture, F::kSecondPageColour, 16, dataVersion));
}

} // namespace testworld
