/*
 * Builds the hand-over panel as a single element tree, writes it as a local layout file and queues
 * the two solid-colour surfaces it draws with. Positions inside the panel come from its own frame,
 * while the slot's insets, icon size and colour come from the bag window's frame, so a change to
 * the bags' look changes this slot too. The tree must be complete before it is written, and the
 * layout object is released right after.
 */
#include "integration/support/items/TestWorldTargetItem.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kTargetItemPicture = 0x410003E4, kTargetItemSlotPicture = 0x410003E5;
constexpr std::uint32_t kTargetItemPlainType = 14, kTargetItemTextType = 16, kTargetItemButtonType = 9, kTargetItemListType = 10;
// The item slot's class, its face and the icon child it draws its item's icon layers in.
constexpr std::uint32_t kTargetItemSlotType = 0x10000081, kTargetItemIconType = 0x100000A7;
constexpr UIElementID kTargetItemTitle = 0x10000FD2, kTargetItemSlotFace = 0x10000F71, kTargetItemSlotIcon = 0x100000E4;

void TargetItemPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

// Makes one button of the panel's bottom row; the shared y and height keep the three in line, and
// callers choose just id, x, width and label.
ElementDesc TargetItemButton(UIElementID id, int x, int width, const char16_t* text)
{
    using F = TargetItemFrame;
    ElementDesc button = Element(id, kTargetItemButtonType, x, F::kButtonY, width, F::kButtonHeight);
    SetText(button, text);
    return button;
}

} // namespace

void AddTestWorldTargetItem(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = TargetItemFrame;
    using B = BagWindowFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kTargetItemLayout);
    ElementDesc panel = Element(F::kPanel, kTargetItemPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    TargetItemPicture(panel, kTargetItemPicture);
    ElementDesc title = Element(kTargetItemTitle, kTargetItemTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Hand over");
    panel.AddChild(title);
    ElementDesc close = Element(F::kClose, kTargetItemButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    panel.AddChild(close);
    // Starts 2 pixels before the slot and is 4 larger, so it shows as an even 2-pixel rim around
    // it.
    panel.AddChild(Element(F::kStateMark, kTargetItemPlainType, F::kSlotX - 2, F::kSlotY - 2, F::kSlotSize + 4, F::kSlotSize + 4));
    // The slot as the bags draw theirs: a cyan face with the item's icon in its middle.
    ElementDesc slot = Element(F::kSlot, kTargetItemSlotType, F::kSlotX, F::kSlotY, F::kSlotSize, F::kSlotSize);
    // Taking the inset off twice leaves the same margin on both sides, whatever the slot's size.
    ElementDesc face = Element(kTargetItemSlotFace, kTargetItemPlainType, B::kFaceInset, B::kFaceInset, F::kSlotSize - 2 * B::kFaceInset,
                               F::kSlotSize - 2 * B::kFaceInset);
    TargetItemPicture(face, kTargetItemSlotPicture);
    slot.AddChild(face);
    // The icon's size does not follow F::kSlotSize, so it is centred only while that equals 2 *
    // B::kIconInset + B::kIconSize.
    slot.AddChild(Element(kTargetItemSlotIcon, kTargetItemIconType, B::kIconInset, B::kIconInset, B::kIconSize, B::kIconSize));
    panel.AddChild(slot);
    // The note and the details list below share a left edge 10 pixels right of the slot, so they
    // occupy the same area.
    ElementDesc empty = Element(F::kEmptyNote, kTargetItemTextType, F::kSlotX + F::kSlotSize + 10, F::kSlotY + 8, 100, 18);
    SetText(empty, u"No item");
    panel.AddChild(empty);
    panel.AddChild(Element(F::kDetails, kTargetItemListType, F::kSlotX + F::kSlotSize + 10, F::kSlotY, 120, F::kSlotSize));
    panel.AddChild(TargetItemButton(F::kPrev, F::kPrevX, F::kStepWidth, u"<"));
    panel.AddChild(TargetItemButton(F::kNext, F::kNextX, F::kStepWidth, u">"));
    panel.AddChild(TargetItemButton(F::kAction, F::kActionX, F::kActionWidth, u"Give"));
    desc->AddElement(panel);
    datfiletest::BuildFile file;
    file.id = kTargetItemLayout;
    file.version = dataVersion;
    // Serialised while desc is still held; the Release that follows gives up this function's
    // reference.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTargetItemPicture, F::kColour, 32, dataVersion));
    // The colour is the bags' slot colour, so both kinds of slot look alike on screen.
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTargetItemSlotPicture, B::kSlotColour, 32, dataVersion));
}

} // namespace testworld
