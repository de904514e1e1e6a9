/*
 * Builds the option panel's layout as a tree of ElementDesc values, serialises it to a local file
 * of the client set and adds the solid pictures it is drawn with. The slot its list is filled with
 * goes into a separate layout, passed in by the caller. The two functions share the slot's
 * picture: the panel's function writes the surface and the slot's function only names it, so a set
 * that shows the slots needs both calls.
 */
#include "integration/support/prompts/TestWorldOptionPanel.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kOptionPanelPicture = 0x41000A41, kOptionPanelSlotPicture = 0x41000A42;
constexpr std::uint32_t kOptionPanelPlainType = 14, kOptionPanelTextType = 16, kOptionPanelButtonType = 9,
                        kOptionPanelListType = 7, kOptionPanelSelectionType = 0x10000153;
// The slot as the bags draw theirs: the item slot class, its face and the icon child it draws its
// item's icon layers in.
constexpr std::uint32_t kOptionPanelSlotType = 0x10000081, kOptionPanelIconType = 0x100000A7;
constexpr UIElementID kOptionPanelSlotFace = 0x10000F71, kOptionPanelSlotIcon = 0x100000E4;

void OptionPanelPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldOptionPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = OptionPanelFrame;
    // A master table must already be installed, as Get() is used here without a null check. A
    // definition is added only when it is missing, because other layouts of the test world use the
    // same properties; the controlled panel registers kRowFlow too.
    if (MasterProperty::Get()->FindDefinition(listprop::kSelectOnPress) == nullptr)
        AddMasterDefinitions(layout, {{listprop::kSelectOnPress, PropertyType::Bool}});
    if (MasterProperty::Get()->FindDefinition(listprop::kRowFlow) == nullptr)
        AddMasterDefinitions(layout, {{listprop::kRowFlow, PropertyType::Bool}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kOptionPanelLayout);
    ElementDesc panel = Element(F::kPanel, kOptionPanelPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    OptionPanelPicture(panel, kOptionPanelPicture);
    ElementDesc text = Element(F::kText, kOptionPanelTextType, F::kTextX, F::kTextY, F::kTextWidth, F::kTextHeight);
    SetText(text, u"Choose one");
    panel.AddChild(text);
    // The button starts at 200 - 28 = 172 and is 20 wide, so it ends at 192 and keeps 8 pixels to
    // the right edge, the same as above it.
    ElementDesc close = Element(F::kClose, kOptionPanelButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    panel.AddChild(close);
    // The option list hosts a list box whose slots flow in a row; a press on one chooses it.
    ElementDesc selection =
        Element(F::kSelection, kOptionPanelSelectionType, F::kListX, F::kListY, F::kListWidth, F::kListHeight);
    // Child positions count from the parent's corner, so 0, 0 with the selection's own size makes
    // the list cover it exactly.
    ElementDesc list = Element(F::kList, kOptionPanelListType, 0, 0, F::kListWidth, F::kListHeight);
    list.properties.SetBool(listprop::kRowFlow, true);
    list.properties.SetBool(listprop::kSelectOnPress, true);
    selection.AddChild(list);
    panel.AddChild(selection);
    ElementDesc confirm = Element(F::kConfirm, kOptionPanelButtonType, F::kConfirmX, F::kButtonY, F::kConfirmWidth, F::kButtonHeight);
    SetText(confirm, u"Take");
    panel.AddChild(confirm);
    desc->AddElement(panel);
    datfiletest::BuildFile file;
    file.id = kOptionPanelLayout;
    file.version = dataVersion;
    // The bytes are taken before the Release below gives up the description. An empty result is
    // recorded as a test failure, but the file is still added.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kOptionPanelPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kOptionPanelSlotPicture, BagWindowFrame::kSlotColour, 32, dataVersion));
}

void AddTestWorldOptionPanelSlot(LayoutDesc& slots)
{
    using F = OptionPanelFrame;
    using B = BagWindowFrame;
    ElementDesc slot = Element(F::kSlot, kOptionPanelSlotType, 0, 0, F::kSlotSize, F::kSlotSize);
    // Taking the inset off twice leaves the same border on all four sides of the face.
    ElementDesc face = Element(kOptionPanelSlotFace, kOptionPanelPlainType, B::kFaceInset, B::kFaceInset,
                               F::kSlotSize - 2 * B::kFaceInset, F::kSlotSize - 2 * B::kFaceInset);
    OptionPanelPicture(face, kOptionPanelSlotPicture);
    slot.AddChild(face);
    slot.AddChild(Element(kOptionPanelSlotIcon, kOptionPanelIconType, B::kIconInset, B::kIconInset, B::kIconSize, B::kIconSize));
    slots.AddElement(slot);
}

} // namespace testworld
