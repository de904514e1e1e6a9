/*
 * Builds the client data the test world's bag windows are made from: two serialized layouts,
 * solid-colour pictures and a settings object. AddTestWorldBagWindow first adds the property
 * definitions the windows need, then describes the windows in one layout and the slots in another,
 * and WriteLayout turns each into a local file. Picture ids tie the parts together, since an
 * element only names its picture and the surface is written near the end. The bag bar's buttons
 * are made one at a time for a caller to place: AddBagBarDefinitions comes before BagBarButton,
 * and the buttons' face comes from AddTestWorldBagWindow.
 */
#include "integration/support/items/TestWorldBagWindow.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <string>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/items/bags/BagElementWindow.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/items/TestWorldItemPicker.h"
#include "integration/support/items/TestWorldSlotList.h"
#include "integration/support/prompts/TestWorldOptionPanel.h"
#include "integration/support/items/TestWorldItemList.h"
#include "integration/support/records/TestWorldCountdownList.h"
#include "integration/support/items/TestWorldTrade.h"
#include "integration/support/items/TestWorldVendor.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace bagwindow {

// One face shared by the six bar buttons, told apart by their numbers.
constexpr DID kBagBarPicture = 0x41000B30;
// A button's click action: the input action its press sends.
constexpr PropertyID kBagBarClickAction = 676, kBagBarInteractive = 1143;
// Each picture id is used twice, in an element's image action and for the surface file written
// under it, so the two uses must stay the same.
constexpr DID kBagFramePicture = 0x410002E0, kBagSlotPicture = 0x410002E1, kBagButtonPicture = 0x410002E4;
constexpr DID kBagBlockPictures[2] = {0x410002E2, 0x410002E3};
// The block list's template entry, and the enumerated value of each of its block states.
constexpr PropertyID kBagBlockTemplate = 0x10000F78, kBagBlockStateValue = 0x10000F79;
// Element class numbers, given to Element as its second argument; they choose what kind of element
// the client makes.
constexpr std::uint32_t kBagPanelType = 14, kBagTextType = 16, kBagButtonType = 9, kBagListType = 7, kBagGridType = 0x10000221,
                        kBagItemSlotType = 0x10000081;
// The close button's id is used again in all six bag windows, so it identifies a button only
// within its window.
constexpr UIElementID kBagClose = 0x10000085, kBagBlockList = 0x10003B2B, kBagDropArea = 0x10003B3D, kBagKeySlot = 0x10003AB8,
                      kBagSlotFace = 0x10000F71, kBagBlockMark = 0x10003B32, kBagSlotIcon = 0x100000E4;
// The slot's icon child is of the icon class the item slot looks for.
constexpr std::uint32_t kBagSlotIconType = 0x100000A7;

// Puts the image action on the element itself, not on one of its states, so the picture doesn't
// depend on a state. The action is made with new and handed to the element's list; nothing here
// deletes it. A second call adds another action and does not replace the first.
void FacePicture(ElementDesc& element, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    element.actions.push_back(image);
}

// Serializes a finished layout and uses up the caller's reference to it: the pointer must not be
// used after this call, and anything the layout should hold has to be added before it.
void WriteLayout(clcachetest::ClientSetLayout& layout, LayoutDesc* desc, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    file.id = desc->GetDID();
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    // Released only now, because the file's id and bytes are both read from the description above.
    desc->Release();
    // This check does not stop the function: an empty result marks the test as failed, and the
    // file is still added.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace bagwindow

// Asks the master property first, so a definition that is already known is not added again.
void AddBagBarDefinitions(clcachetest::ClientSetLayout& layout)
{
    if (MasterProperty::Get()->FindDefinition(bagwindow::kBagBarClickAction) == nullptr)
        AddMasterDefinitions(layout, {{bagwindow::kBagBarClickAction, PropertyType::Enum}});
}

// The bag counts from 0 to 5 and indexes the id and action tables with no range check. Bag 2, for
// example, stands at x 600 + 2 * 26 = 652, shows "3" and sends 0x10000025, the third bag's
// command.
ElementDesc BagBarButton(int bag)
{
    using P = BagBarPlace;
    ElementDesc button = Element(P::kButtons[bag], bagwindow::kBagButtonType, P::ButtonX(bag), P::kY, P::kButtonSize,
                                 P::kButtonSize);
    bagwindow::FacePicture(button, bagwindow::kBagBarPicture);
    // A one-character string: bag 0 gives "1" and bag 5 gives "6". The sum is an int, hence the
    // cast.
    const std::u16string number(1, static_cast<char16_t>(u'1' + bag));
    SetText(button, number.c_str());
    button.properties.SetEnum(bagwindow::kBagBarClickAction, kBagActions[bag]);
    // The button hears the pointer itself (the game panel it stands on takes no clicks).
    button.properties.SetBool(bagwindow::kBagBarInteractive, true);
    return button;
}

// Appends two local files, twelve surfaces and one game logic file to the layout, next to what the
// definitions add.
void AddTestWorldBagWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using namespace bagwindow;
    using F = BagWindowFrame;
    // The type given with each definition has to suit the setter used further down: Bool for
    // SetBool, Enum for SetEnum, String for SetText.
    if (MasterProperty::Get()->FindDefinition(listprop::kRowFlow) == nullptr)
        AddMasterDefinitions(layout, {{static_cast<PropertyID>(listprop::kRowFlow), PropertyType::Bool}});
    if (MasterProperty::Get()->FindDefinition(BagElementWindow::kBagIdProperty) == nullptr)
        AddMasterDefinitions(layout, {{BagElementWindow::kBagIdProperty, PropertyType::Enum}});
    if (MasterProperty::Get()->FindDefinition(kBagColumnsVariableProperty) == nullptr)
        AddMasterDefinitions(layout, {{kBagColumnsVariableProperty, PropertyType::String}});
    // These types nest: the templates array holds structs, whose members are a layout id and an
    // element id, and the block states array holds enums. The entry's bag and block numbers are
    // only defined here; the layouts give them no value.
    for (const auto& [id, type] : {std::pair{PropertyID{listprop::kTemplates}, PropertyType::Array},
                                   std::pair{PropertyID{listprop::kTemplateLayout}, PropertyType::UInt32},
                                   std::pair{PropertyID{listprop::kTemplateId}, PropertyType::Enum},
                                   std::pair{kBagBlockTemplate, PropertyType::Struct},
                                   std::pair{BagElementWindow::kBlockStates, PropertyType::Array},
                                   std::pair{kBagBlockStateValue, PropertyType::Enum},
                                   std::pair{BagElementWindow::kEntryBag, PropertyType::Int},
                                   std::pair{BagElementWindow::kEntryBlock, PropertyType::Int}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* bags = static_cast<LayoutDesc*>(LayoutDesc::Create());
    bags->SetDID(kBagLayout);
    ElementDesc window = Element(F::kWindow, kBagPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    FacePicture(window, kBagFramePicture);
    ElementDesc title = Element(F::kTitle, kBagTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Backpack");
    window.AddChild(title);
    // With the window 220 wide this covers x 196 to 214, and the block button covers 172 to 190,
    // which leaves 6 between the two.
    window.AddChild(Element(kBagClose, kBagButtonType, F::kWidth - 24, 4, 18, 18));
    ElementDesc blockButton =
        Element(F::kBlockButton, kBagButtonType, F::kBlockButtonX, F::kBlockButtonY, F::kBlockButtonSize, F::kBlockButtonSize);
    FacePicture(blockButton, kBagButtonPicture);
    window.AddChild(blockButton);
    // The block list shows only while the bags are in block view, under the grid's slots: one
    // entry a slot in the grid's columns, its mark in the state of the slot's block.
    ElementDesc blocks = Element(kBagBlockList, kBagListType, F::kGridX, F::kGridY, F::kGridWidth, F::kGridHeight);
    // The list has the grid's rectangle and row flow, and its entries are the size of a slot, so
    // that an entry lines up with the slot of the same place.
    blocks.properties.SetBool(uiprop::kHidden, true);
    blocks.properties.SetBool(listprop::kRowFlow, true);
    {
        // The array's single template points back into this same layout, where the block entry is
        // added as an element of its own further down.
        PropertyValue templates(listprop::kTemplates);
        PropertyValue entry(kBagBlockTemplate);
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue templateLayout(listprop::kTemplateLayout);
        templateLayout.SetUInt(kBagLayout);
        PropertyValue templateId(listprop::kTemplateId);
        templateId.SetEnum(F::kBlockEntry);
        fields->SetMember(listprop::kTemplateLayout, templateLayout);
        fields->SetMember(listprop::kTemplateId, templateId);
        templates.Append(entry);
        blocks.properties.Set(templates);
        // The order matters, as blocks take these states in turn: with two slots to a block, slots
        // 1 and 2 get the first state, slots 3 and 4 the second.
        PropertyValue states(BagElementWindow::kBlockStates);
        for (std::uint32_t state : F::kBlockStates) {
            PropertyValue value(kBagBlockStateValue);
            value.SetEnum(state);
            states.Append(value);
        }
        blocks.properties.Set(states);
    }
    // Added before the grid, which puts the list beneath the slots.
    window.AddChild(blocks);
    // The grid's slots flow in rows of the panel's column count.
    ElementDesc grid = Element(F::kGrid, kBagGridType, F::kGridX, F::kGridY, F::kGridWidth, F::kGridHeight);
    grid.properties.SetBool(listprop::kRowFlow, true);
    // The grid names its bag: the first, which plug-ins know as their first backpack.
    grid.properties.SetEnum(BagElementWindow::kBagIdProperty, 1);
    // The player's column count lives in a console variable the grid names.
    grid.properties.SetText(kBagColumnsVariableProperty, RefWString::FromAnsi(kBagColumnsVariable));
    // Things dragged onto its slots drop on the grid (a placement's item among them).
    if (MasterProperty::Get()->FindDefinition(uiprop::kDropTarget) == nullptr)
        AddMasterDefinitions(layout, {{uiprop::kDropTarget, PropertyType::Bool}});
    grid.properties.SetBool(uiprop::kDropTarget, true);
    window.AddChild(grid);
    // Covers x 196 to 214 and y 72 to 90, the grid's bottom right corner. Five columns of 32 from
    // x 8 end at 168, so it stays clear of the slots.
    window.AddChild(Element(kBagDropArea, kBagPanelType, F::kWidth - 24, F::kHeight - 24, 18, 18));
    bags->AddElement(window);
    // A block entry: the slot's cell, its mark filling it in the colour of the block's state.
    ElementDesc blockEntry = Element(F::kBlockEntry, kBagPanelType, 0, 0, F::kSlotSize, F::kSlotSize);
    ElementDesc blockMark = Element(kBagBlockMark, kBagPanelType, 0, 0, F::kSlotSize, F::kSlotSize);
    // State, picture and, at the surfaces below, colour are paired by index. The image action goes
    // into the state's description, not through FacePicture, so that the mark changes picture with
    // its state.
    for (std::size_t i = 0; i < std::size(F::kBlockStates); ++i) {
        StateDesc look;
        look.stateId = F::kBlockStates[i];
        auto* image = new SetImageAction();
        image->image = kBagBlockPictures[i];
        look.actions.push_back(image);
        blockMark.AddState(look);
    }
    blockEntry.AddChild(blockMark);
    bags->AddElement(blockEntry);
    // Bags 2 to 6: windows of their own below bag 1's, each with its title and grid, shown when
    // their own commands open them.
    for (std::uint32_t bag = 1; bag < std::size(F::kOtherWindows) + 1; ++bag) {
        // Here bag is the zero-based number, starting at the second bag, so the tables take bag -
        // 1. The windows step down by 64: bag 1 gives y 350, bag 2 gives 414, and the last, at
        // 606, ends at 666, above the bag bar at 736.
        const int y = F::kY + F::kHeight + 4 + static_cast<int>(bag - 1) * (F::kOtherHeight + 4);
        ElementDesc other = Element(F::kOtherWindows[bag - 1], kBagPanelType, F::kX, y, F::kWidth, F::kOtherHeight);
        FacePicture(other, kBagFramePicture);
        ElementDesc otherTitle = Element(F::kOtherTitles[bag - 1], kBagTextType, F::kTitleX, 2, F::kTitleWidth,
                                         F::kTitleHeight);
        const std::u16string name = u"Bag " + std::u16string(1, static_cast<char16_t>(u'1' + bag));
        SetText(otherTitle, name.c_str());
        other.AddChild(otherTitle);
        other.AddChild(Element(kBagClose, kBagButtonType, F::kWidth - 24, 2, 18, 18));
        // The grid's element id is the same in each window; the bag id set below is what tells the
        // grids apart. It is one row high, from y 22 to 56 in a window of 60.
        ElementDesc otherGrid =
            Element(F::kGrid, kBagGridType, F::kGridX, F::kOtherGridY, F::kGridWidth, F::kSlotSize + 2);
        otherGrid.properties.SetBool(listprop::kRowFlow, true);
        // Bag ids count from 1 and the first window has taken 1, so the loop's first pass gives 2.
        otherGrid.properties.SetEnum(BagElementWindow::kBagIdProperty, bag + 1);
        other.AddChild(otherGrid);
        bags->AddElement(other);
    }
    WriteLayout(layout, bags, dataVersion);

    auto* slots = static_cast<LayoutDesc*>(LayoutDesc::Create());
    slots->SetDID(kBagSlotLayout);
    ElementDesc slot = Element(kBagKeySlot, kBagItemSlotType, 0, 0, F::kSlotSize, F::kSlotSize);
    // The face is 32 - 2 * 3 = 26 wide. The icon is inset by 10 and 12 wide, which leaves a rim of
    // 7 round it.
    ElementDesc face = Element(kBagSlotFace, kBagPanelType, F::kFaceInset, F::kFaceInset, F::kSlotSize - 2 * F::kFaceInset,
                               F::kSlotSize - 2 * F::kFaceInset);
    FacePicture(face, kBagSlotPicture);
    slot.AddChild(face);
    // Over the face, the icon the slot draws from its item's icon layers: nothing while the slot
    // is empty.
    slot.AddChild(Element(kBagSlotIcon, kBagSlotIconType, F::kIconInset, F::kIconInset, F::kIconSize, F::kIconSize));
    slots->AddElement(slot);
    // Other windows keep their slots and rows in this layout too. They must be added before
    // WriteLayout, which serializes the layout and releases it.
    AddTestWorldTradeEntries(*slots);
    AddTestWorldItemPickerSlot(*slots);
    AddTestWorldSlotListSlot(*slots);
    AddTestWorldOptionPanelSlot(*slots);
    AddTestWorldItemListSlot(*slots);
    AddTestWorldCountdownListRow(*slots);
    AddTestWorldRewardRow(*slots);
    WriteLayout(layout, slots, dataVersion);

    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBagFramePicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBagSlotPicture, F::kSlotColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBagButtonPicture, F::kBlockButtonColour, 16, dataVersion));
    // Must keep the order of the block states, or a block would show the other one's colour.
    for (std::size_t i = 0; i < std::size(kBagBlockPictures); ++i)
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kBagBlockPictures[i], F::kBlockColours[i], 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBagBarPicture, BagBarPlace::kColour, 16, dataVersion));
    // The items' icons.
    if (MasterProperty::Get()->FindDefinition(kItemIconBaseProperty) == nullptr)
        AddMasterDefinitions(layout, {{kItemIconBaseProperty, PropertyType::UInt32}});
    if (MasterProperty::Get()->FindDefinition(kItemIconTopProperty) == nullptr)
        AddMasterDefinitions(layout, {{kItemIconTopProperty, PropertyType::UInt32}});
    // A 64-bit field, as the given item's mask is a 64-bit value.
    if (MasterProperty::Get()->FindDefinition(kItemPlacementMaskProperty) == nullptr)
        AddMasterDefinitions(layout, {{kItemPlacementMaskProperty, PropertyType::Bitfield64}});
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kGivenItemIcon, kGivenItemIconColour, 16, dataVersion));
    // One icon for each of bags 2 to 6, under the id and in the colour its item's record names.
    for (const BagItem& item : kOtherBagItems)
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(item.icon, item.colour, 16, dataVersion));
    // The bags' panel id (the start-up's map 10 names the object).
    if (MasterProperty::Get()->FindDefinition(kBagPanelProperty) == nullptr)
        AddMasterDefinitions(layout, {{kBagPanelProperty, PropertyType::UInt32}});
    // The settings object holds one value, the panel's id. Its own id goes both into the file
    // record and into the serialized properties, and the two must agree.
    PropertyCollection settings;
    settings.SetUInt(kBagPanelProperty, kBagPanel);
    datfiletest::BuildFile file;
    file.id = kBagPanelSettings;
    file.version = dataVersion;
    file.bytes = proptest::WriteDBProperties(kBagPanelSettings, settings);
    layout.gameLogicFiles.push_back(std::move(file));
}

} // namespace testworld
