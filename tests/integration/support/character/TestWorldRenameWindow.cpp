/*
 * Builds the rename window's layout, with the window and the list's row template as two separate
 * elements, and adds it to the caller's file set with a solid picture for each. Positions inside
 * the window are relative to the parent element, so the groups can be moved without touching what
 * they hold.
 */
#include "integration/support/character/TestWorldRenameWindow.h"

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kRenamePicture = 0x41000C80, kRenameRowPicture = 0x41000C81;
constexpr std::uint32_t kRenamePanelType = 14, kRenameTextType = 16, kRenameButtonType = 9, kRenameListType = 7;
constexpr UIElementID kRenameTitleId = 0x1000268E;

// Adds a new image action to the element; the picture shows only if a surface is written under the
// same id, as the end of AddTestWorldRenameWindow does for both.
void RenamePicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldRenameWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = RenameWindowFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kRenameLayout);
    ElementDesc window = Element(F::kWindow, kRenamePanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    RenamePicture(window, kRenamePicture);
    ElementDesc title = Element(kRenameTitleId, kRenameTextType, 12, 8, 160, 20);
    // The text is set before the title joins the window, as with the buttons below, so the window
    // gets a finished child.
    SetText(title, kRenameTitle);
    window.AddChild(title);
    window.AddChild(Element(F::kList, kRenameListType, F::kListX, F::kListY, F::kListWidth, F::kListHeight));
    // The group fills the gap between the list, which ends at y 34 + 90 = 124, and the buttons at
    // 166: it covers y 132 to 156. The name box starts at 0, 0 because it fills the group.
    ElementDesc nameGroup = Element(F::kNameBoxGroup, kRenamePanelType, 10, 132, F::kWidth - 20, 24);
    nameGroup.AddChild(Element(F::kNameBox, kRenameTextType, 0, 0, F::kWidth - 20, 24));
    window.AddChild(nameGroup);
    // The button bar is as wide as the window, so the buttons' x values read as window positions:
    // confirm covers 20 to 120 and cancel 140 to 240 of 260.
    ElementDesc buttons = Element(F::kButtons, kRenamePanelType, 0, F::kButtonsY, F::kWidth, F::kButtonHeight);
    ElementDesc confirm = Element(F::kConfirm, kRenameButtonType, 20, 0, F::kButtonWidth, F::kButtonHeight);
    SetText(confirm, u"Rename");
    buttons.AddChild(confirm);
    ElementDesc cancel = Element(F::kCancel, kRenameButtonType, F::kCancelX, 0, F::kButtonWidth, F::kButtonHeight);
    SetText(cancel, u"Cancel");
    buttons.AddChild(cancel);
    window.AddChild(buttons);
    desc->AddElement(window);
    // A character's row: a bar with the character's name.
    ElementDesc row = Element(F::kRow, kRenamePanelType, 0, 0, F::kListWidth, F::kRowHeight);
    RenamePicture(row, kRenameRowPicture);
    // The name keeps a margin of 6 pixels at the sides and 3 above and below, leaving 228 by 16.
    // At 22 pixels a row, the 90 pixel list has room for four whole rows.
    row.AddChild(Element(F::kRowName, kRenameTextType, 6, 3, F::kListWidth - 12, F::kRowHeight - 6));
    desc->AddElement(row);
    // Both elements must be in the layout by now, as this call makes the file from it; the pointer
    // is not used again afterwards.
    AddLayoutDescFile(layout, desc, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRenamePicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRenameRowPicture, F::kRowColour, 16, dataVersion));
}

} // namespace testworld
