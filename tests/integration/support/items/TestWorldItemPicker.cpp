/*
 * Builds the item picker's window as client data and handles the messages of its "/pick" exchange.
 * AddTestWorldItemPicker describes the window in a LayoutDesc, serialises it into the layout's
 * local files and adds the solid surfaces behind its pictures. AddTestWorldItemPickerSlot puts the
 * list's entry into a layout its caller owns, but that entry's picture is written by
 * AddTestWorldItemPicker, so a drawn slot depends on both calls. The remaining functions recognise
 * two client messages by their word and build the notice that answers the first.
 */
#include "integration/support/items/TestWorldItemPicker.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/EventMessage.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Both ids are used twice, in the image action of an element and as the id of a surface written by
// AddTestWorldItemPicker. The two uses must agree for the element to find its picture.
constexpr DID kItemPickerPicture = 0x410003E7, kItemPickerSlotPicture = 0x410003E8;
constexpr std::uint32_t kItemPickerPlainType = 14, kItemPickerTextType = 16, kItemPickerButtonType = 9,
                        kItemPickerListType = 7, kItemPickerGridType = 0x100001BE;
// The slot as the bags draw theirs: the item slot class, its face and the icon child it draws its
// item's icon layers in.
constexpr std::uint32_t kItemPickerSlotType = 0x10000081, kItemPickerIconType = 0x100000A7;
constexpr UIElementID kItemPickerSlotFace = 0x10000F71, kItemPickerSlotIcon = 0x100000E4;

// Gives an element its picture through an image action. The action is allocated here and handed
// over as a pointer in desc.actions, so this function keeps no claim on it.
void ItemPickerPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldItemPicker(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = ItemPickerFrame;
    // Each of the two list properties is registered only when the master table lacks it, so a
    // definition that another part of the set-up added first is left as it is. This comes before
    // the list below sets values for them.
    if (MasterProperty::Get()->FindDefinition(listprop::kSelectOnPress) == nullptr)
        AddMasterDefinitions(layout, {{listprop::kSelectOnPress, PropertyType::Bool}});
    if (MasterProperty::Get()->FindDefinition(listprop::kRowFlow) == nullptr)
        AddMasterDefinitions(layout, {{listprop::kRowFlow, PropertyType::Bool}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kItemPickerLayout);
    // Child positions count from the parent's corner, not from the screen: only the root uses kX
    // and kY.
    ElementDesc root = Element(F::kRoot, kItemPickerPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    ItemPickerPicture(root, kItemPickerPicture);
    ElementDesc title = Element(F::kTitle, kItemPickerTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Pick an item");
    root.AddChild(title);
    // The button spans x 192 to 212 in a frame 220 wide, which leaves 8 at the right to match the
    // 8 above it.
    ElementDesc close = Element(F::kClose, kItemPickerButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    root.AddChild(close);
    // The grid hosts a list whose slots flow in a row; a press on one makes it the current one.
    ElementDesc grid = Element(F::kGrid, kItemPickerGridType, F::kGridX, F::kGridY, F::kGridWidth, F::kGridHeight);
    // The list sits at 0, 0 with the grid's own size, so it covers the grid completely. Change
    // both together.
    ElementDesc list = Element(F::kList, kItemPickerListType, 0, 0, F::kGridWidth, F::kGridHeight);
    list.properties.SetBool(listprop::kRowFlow, true);
    list.properties.SetBool(listprop::kSelectOnPress, true);
    grid.AddChild(list);
    root.AddChild(grid);
    ElementDesc accept = Element(F::kAccept, kItemPickerButtonType, F::kAcceptX, F::kButtonY, F::kAcceptWidth, F::kButtonHeight);
    SetText(accept, u"Give");
    root.AddChild(accept);
    desc->AddElement(root);
    datfiletest::BuildFile file;
    file.id = kItemPickerLayout;
    file.version = dataVersion;
    // The bytes are taken before the description's reference is released; from then on the file
    // entry alone carries the window. The check after it is a non-fatal expectation, so an empty
    // result fails the test but the file is still added.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kItemPickerPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kItemPickerSlotPicture, BagWindowFrame::kSlotColour, 32, dataVersion));
}

// Adds to the caller's layout and neither serialises nor releases it, so the call has to come
// before the caller writes that layout out.
void AddTestWorldItemPickerSlot(LayoutDesc& slots)
{
    using F = ItemPickerFrame;
    using B = BagWindowFrame;
    ElementDesc slot = Element(F::kSlot, kItemPickerSlotType, 0, 0, F::kSlotSize, F::kSlotSize);
    // The inset is taken off twice, once for each side, which centres the face in the square slot.
    ElementDesc face = Element(kItemPickerSlotFace, kItemPickerPlainType, B::kFaceInset, B::kFaceInset,
                               F::kSlotSize - 2 * B::kFaceInset, F::kSlotSize - 2 * B::kFaceInset);
    ItemPickerPicture(face, kItemPickerSlotPicture);
    slot.AddChild(face);
    slot.AddChild(Element(kItemPickerSlotIcon, kItemPickerIconType, B::kIconInset, B::kIconInset, B::kIconSize, B::kIconSize));
    slots.AddElement(slot);
}

bool IsTestWorldPickRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    // The word is compared only after the message was read successfully, so another message type
    // or an unreadable body gives false. Text that came along is read but plays no part in the
    // answer.
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kPickRequestWord;
}

bool IsTestWorldPickHandOver(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kPickHandOverWord;
}

// Packs the walker's id as the notice's argument and returns a newly allocated message, which
// nothing here keeps or releases.
NetMessage* TestWorldPickerRequestNotice()
{
    MemoryArchive writer;
    writer.InitForWrite();
    // The flag is set before the id is written because it governs how the writer packs what
    // follows.
    writer.SetFlags(Archive::kFlagCompact);
    std::uint64_t requester = world::kWalker;
    SerializeUInt64Field(writer, requester);
    const BufferSlice written = writer.GetWrittenSlice();
    auto* message = new EventMessage();
    message->noticeId = ControlledRoleList::kPickerRequest;
    // The bytes are copied into the message, since the writer and its buffer end with this
    // function.
    message->arguments.assign(written.GetData(), written.GetData() + written.GetLength());
    return message;
}

} // namespace testworld
