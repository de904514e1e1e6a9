#include "integration/support/items/TestWorldSlotList.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace slotlist {

constexpr DID kWindowPicture = 0x41000F40, kFacePicture = 0x41000F41;
constexpr std::uint32_t kPanelType = 14, kTextType = 16, kButtonType = 9, kViewType = 0x100000F2,
                        kListType = 0x10000089, kSlotType = 0x10000081, kIconType = 0x100000A7;
// The list's range and the kind of slot it makes (3: the slot layout's entry 0x100000EF).
constexpr PropertyID kFirstSlotProperty = 0x100011B5, kLastSlotProperty = 0x10000E0B, kSlotStyleProperty = 0x10000A6D;
constexpr std::uint32_t kSlotStyle = 3;
// The shortcut type an item slot's icon carries, which a drop onto the list asks of the dragged icon.
constexpr PropertyID kShortcutTypeProperty = 0x10000320;
constexpr UIElementID kSlotEntry = 0x100000EF, kSlotIcon = 0x100000E4, kSlotFace = 0x7E0C04E0, kTitle = 0x7E0C04E1;

void Picture(ElementDesc& element, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    element.actions.push_back(image);
}

} // namespace slotlist

void AddTestWorldSlotList(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using namespace slotlist;
    using F = SlotListFrame;
    // The trade window's entries name the slot style's property too; each is defined once.
    for (const auto& [id, type] : {std::pair{kSlotStyleProperty, PropertyType::Enum},
                                   std::pair{kFirstSlotProperty, PropertyType::Int},
                                   std::pair{kLastSlotProperty, PropertyType::Int},
                                   std::pair{static_cast<PropertyID>(listprop::kRowFlow), PropertyType::Bool},
                                   std::pair{static_cast<PropertyID>(uiprop::kDropTarget), PropertyType::Bool},
                                   std::pair{kShortcutTypeProperty, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kSlotListLayout);
    ElementDesc window = Element(F::kWindow, slotlist::kPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    Picture(window, kWindowPicture);
    ElementDesc title = Element(kTitle, kTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, kSlotListTitle);
    window.AddChild(title);
    ElementDesc close = Element(F::kClose, kButtonType, F::kCloseX, F::kCloseY, F::kCloseSide, F::kCloseSide);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc view = Element(F::kView, kViewType, F::kViewX, F::kViewY, F::kViewWidth, F::kViewHeight);
    ElementDesc list = Element(F::kList, kListType, 0, 0, F::kViewWidth, F::kViewHeight);
    list.properties.SetBool(listprop::kRowFlow, true);
    // Items dragged from the bags drop onto its slots.
    list.properties.SetBool(uiprop::kDropTarget, true);
    list.properties.SetEnum(kSlotStyleProperty, kSlotStyle);
    list.properties.SetInt(kFirstSlotProperty, F::kFirstSlot);
    list.properties.SetInt(kLastSlotProperty, F::kLastSlot);
    view.AddChild(list);
    window.AddChild(view);
    desc->AddElement(window);

    datfiletest::BuildFile file;
    file.id = kSlotListLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kFacePicture, F::kSlotColour, 32, dataVersion));
}

void AddTestWorldSlotListSlot(LayoutDesc& slots)
{
    using namespace slotlist;
    using F = SlotListFrame;
    ElementDesc slot = Element(kSlotEntry, kSlotType, 0, 0, F::kSlotSize, F::kSlotSize);
    ElementDesc face = Element(kSlotFace, slotlist::kPanelType, F::kFaceInset, F::kFaceInset, F::kSlotSize - 2 * F::kFaceInset,
                               F::kSlotSize - 2 * F::kFaceInset);
    Picture(face, kFacePicture);
    // Drawn before (under) the icon: siblings of one draw order are drawn in an order of their own.
    face.drawOrder = 1;
    slot.AddChild(face);
    // Over the face, the icon of the slot's item: nothing while the slot is empty.
    slot.AddChild(Element(kSlotIcon, kIconType, F::kIconInset, F::kIconInset, F::kIconSize, F::kIconSize));
    slots.AddElement(slot);
}

} // namespace testworld
