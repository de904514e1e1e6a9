/*
 * Builds the layout of the player text panel, a window with its title, text line, buttons and
 * number menu plus a separate editor popup, then adds the layout file and the two background
 * pictures to the set. The element ids come from the header's structs, so a test that looks
 * elements up by those constants meets the same ones.
 */
#include "integration/support/character/TestWorldPlayerText.h"

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kPlayerTextPicture = 0x41000CB0, kPlayerTextEditorPicture = 0x41000CB1;
constexpr std::uint32_t kNotePanelType = 14, kNoteTextType = 16, kNoteButtonType = 9, kNoteMenuType = 4;

void NotePicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

// The height is fixed at 20, the same number as kEditHeight and kButtonHeight in the header, which
// this code does not read; a change there has to be made here too.
ElementDesc NoteButton(UIElementID id, int x, int y, int width, const char16_t* text)
{
    ElementDesc button = Element(id, kNoteButtonType, x, y, width, 20);
    SetText(button, text);
    return button;
}

} // namespace

void AddTestWorldPlayerText(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = PlayerTextFrame;
    using E = PlayerTextEditorFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kPlayerTextLayout);
    ElementDesc window = Element(F::kWindow, kNotePanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    NotePicture(window, kPlayerTextPicture);
    // The window's caption: the controller writes it into the title.
    StringInfo caption;
    caption.SetLiteral(RefWString(kPlayerTextTitle), false);
    window.properties.SetStringInfo(gameuiprop::kCaptionText, caption);
    window.AddChild(Element(F::kTitle, kNoteTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight));
    // Placed from the right edge: x is 220 - 28 = 192, and the 20 wide button ends at 212, 8 short
    // of the edge.
    window.AddChild(NoteButton(F::kClose, F::kWidth - 28, 8, 20, u"X"));
    window.AddChild(Element(F::kDisplay, kNoteTextType, 12, 36, F::kWidth - 24, 20));
    window.AddChild(NoteButton(F::kEdit, F::kEditX, F::kEditY, F::kEditWidth, u"Edit"));
    window.AddChild(Element(F::kNumberMenu, kNoteMenuType, 12, 96, 80, 20));
    window.AddChild(NoteButton(F::kApply, 100, 96, 60, u"Apply"));
    desc->AddElement(window);
    // The popup is a second top element of the layout and not a child of the window, so its place
    // is not relative to the window: it starts at y 390, 10 below the window's end at 250 + 130 =
    // 380.
    ElementDesc popup = Element(E::kPopup, kNotePanelType, E::kX, E::kY, E::kWidth, E::kHeight);
    NotePicture(popup, kPlayerTextEditorPicture);
    popup.AddChild(Element(E::kField, kNoteTextType, 10, 6, E::kWidth - 20, 20));
    popup.AddChild(NoteButton(E::kOk, 20, E::kButtonY, E::kButtonWidth, u"OK"));
    popup.AddChild(NoteButton(E::kCancel, E::kCancelX, E::kButtonY, E::kButtonWidth, u"Cancel"));
    desc->AddElement(popup);
    AddLayoutDescFile(layout, desc, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPlayerTextPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPlayerTextEditorPicture, E::kColour, 32, dataVersion));
}

} // namespace testworld
