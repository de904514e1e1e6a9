/*
 * Builds the tracked entity window as one element tree and adds it to the client set with the
 * solid surfaces its pictures name. Child positions count from the parent, so moving the window,
 * the section or the edit group moves what it holds. The elements for different states are all put
 * in the same tree; nothing here chooses which of them show.
 */
#include "integration/support/world/TestWorldTrackedEntity.h"

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kTrackedPicture = 0x41000CA0, kTrackedAvailablePicture = 0x41000CA1, kTrackedEditPicture = 0x41000CA2;
constexpr std::uint32_t kTrackedPanelType = 14, kTrackedTextType = 16, kTrackedButtonType = 9;

// The picture is only named by id here; the surface under that id is added at the end of
// AddTestWorldTrackedEntity, and the two have to match.
void TrackedPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

ElementDesc TrackedButton(UIElementID id, int x, int y, int width, const char16_t* text)
{
    ElementDesc button = Element(id, kTrackedButtonType, x, y, width, 20);
    SetText(button, text);
    return button;
}

} // namespace

void AddTestWorldTrackedEntity(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = TrackedEntityFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kTrackedEntityLayout);
    ElementDesc window = Element(F::kWindow, kTrackedPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    TrackedPicture(window, kTrackedPicture);
    // With a width of 20, the offset of 28 leaves 8 free at the right edge, the same as above the
    // button.
    window.AddChild(TrackedButton(F::kClose, F::kWidth - 28, 8, 20, u"X"));
    ElementDesc available = Element(F::kAvailable, kTrackedPanelType, F::kAvailableX, F::kAvailableY,
                                    F::kAvailableWidth, F::kAvailableHeight);
    TrackedPicture(available, kTrackedAvailablePicture);
    window.AddChild(available);
    // This text takes exactly the place of the available element, so the two cover each other if
    // both are shown.
    ElementDesc unavailable = Element(F::kUnavailable, kTrackedTextType, F::kAvailableX, F::kAvailableY,
                                      F::kAvailableWidth, F::kAvailableHeight);
    SetText(unavailable, u"Not yet");
    window.AddChild(unavailable);
    window.AddChild(Element(F::kCountText, kTrackedTextType, 10, 8, 120, 18));
    ElementDesc section = Element(F::kSection, kTrackedPanelType, 0, 60, F::kWidth, 60);
    // The section starts at y 60, so the name at y 10 stands at 70 in the window.
    section.AddChild(Element(F::kNameText, kTrackedTextType, 10, 10, 130, 20));
    window.AddChild(section);
    window.AddChild(TrackedButton(F::kRename, F::kRenameX, F::kRenameY, F::kRenameWidth, u"Rename"));
    ElementDesc edit = Element(F::kEditGroup, kTrackedPanelType, F::kEditX, F::kEditY, F::kEditWidth, F::kEditHeight);
    TrackedPicture(edit, kTrackedEditPicture);
    edit.AddChild(Element(F::kEditField, kTrackedTextType, 2, 2, 120, 16));
    // The row runs without overlap: the field ends at 122, this button covers 126 to 160 and the
    // next 164 to 198. The group has to be at least 198 wide to hold them.
    edit.AddChild(TrackedButton(F::kAccept, 126, 0, 34, u"OK"));
    edit.AddChild(TrackedButton(F::kCancel, 164, 0, 34, u"No"));
    window.AddChild(edit);
    desc->AddElement(window);
    AddLayoutDescFile(layout, desc, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTrackedPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTrackedAvailablePicture, F::kAvailableColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTrackedEditPicture, F::kEditColour, 16, dataVersion));
}

} // namespace testworld
