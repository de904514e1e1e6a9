/*
 * Builds the bag window's data: one layout with the windows of all six bags, one with the key
 * slot, and the two solid pictures they show. AddTestWorldBagWindow first makes sure the property
 * definitions its grids use exist, then puts each layout together from the inside out and hands it
 * to WriteLayout. That helper serialises the layout into a local file of the client set and gives
 * up the object, so a layout has to be complete before the call. The pictures are tied to the
 * elements only by their ids.
 */
#include "integration/support/TestWorldBagWindow.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/gameplay/bags/BagElementWindow.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace bagwindow {

constexpr DID kBagFramePicture = 0x410002E0, kBagSlotPicture = 0x410002E1;
constexpr std::uint32_t kBagPanelType = 14, kBagTextType = 16, kBagButtonType = 9, kBagListType = 7, kBagGridType = 0x10000221,
                        kBagItemSlotType = 0x10000081;
constexpr UIElementID kBagClose = 0x10000085, kBagBlockList = 0x10003B2B, kBagDropArea = 0x10003B3D, kBagKeySlot = 0x10003AB8,
                      kBagSlotFace = 0x10000F71;

// Gives the element an action that sets its image. The picture is named by id alone, so a surface
// file with the same id has to be added as well.
void FacePicture(ElementDesc& element, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    element.actions.push_back(image);
}

// Releases `desc`, so the caller must not touch it afterwards. An object that serialises to
// nothing fails the running test, but the test goes on and the file is still added.
void WriteLayout(clcachetest::ClientSetLayout& layout, LayoutDesc* desc, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    file.id = desc->GetDID();
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace bagwindow

void AddTestWorldBagWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using namespace bagwindow;
    using F = BagWindowFrame;
    // The three properties are defined only where the master table lacks them, so a definition
    // that is already there stays as it is. This comes before the grids set values under these
    // ids.
    if (MasterProperty::Get()->FindDefinition(listprop::kRowFlow) == nullptr)
        AddMasterDefinitions(layout, {{static_cast<PropertyID>(listprop::kRowFlow), PropertyType::Bool}});
    if (MasterProperty::Get()->FindDefinition(BagElementWindow::kBagIdProperty) == nullptr)
        AddMasterDefinitions(layout, {{BagElementWindow::kBagIdProperty, PropertyType::Enum}});
    if (MasterProperty::Get()->FindDefinition(kBagColumnsVariableProperty) == nullptr)
        AddMasterDefinitions(layout, {{kBagColumnsVariableProperty, PropertyType::String}});
    auto* bags = static_cast<LayoutDesc*>(LayoutDesc::Create());
    bags->SetDID(kBagLayout);
    ElementDesc window = Element(F::kWindow, kBagPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    FacePicture(window, kBagFramePicture);
    ElementDesc title = Element(F::kTitle, kBagTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Backpack");
    window.AddChild(title);
    // Starts at 220 - 24 = 196 and is 18 wide, which leaves 6 free at the right edge.
    window.AddChild(Element(kBagClose, kBagButtonType, F::kWidth - 24, 4, 18, 18));
    // The grid's slots flow in rows of the panel's column count.
    ElementDesc grid = Element(F::kGrid, kBagGridType, F::kGridX, F::kGridY, F::kGridWidth, F::kGridHeight);
    grid.properties.SetBool(listprop::kRowFlow, true);
    // The grid names its bag: the first, which plug-ins know as their first backpack.
    grid.properties.SetEnum(BagElementWindow::kBagIdProperty, 1);
    // The player's column count lives in a console variable the grid names.
    grid.properties.SetText(kBagColumnsVariableProperty, RefWString::FromAnsi(kBagColumnsVariable));
    window.AddChild(grid);
    // The block list shows only while the bags are in block view.
    ElementDesc blocks = Element(kBagBlockList, kBagListType, F::kGridX, F::kGridY, F::kGridWidth, F::kGridHeight);
    blocks.properties.SetBool(uiprop::kHidden, true);
    window.AddChild(blocks);
    // The bottom right corner, from 196, 72 to 214, 90. Five columns of 32 starting at 8 end at
    // 168, so the slots stay clear of it.
    window.AddChild(Element(kBagDropArea, kBagPanelType, F::kWidth - 24, F::kHeight - 24, 18, 18));
    bags->AddElement(window);
    // Bags 2 to 6: windows of their own below bag 1's, each with its title and grid, shown when
    // their own commands open them.
    for (std::uint32_t bag = 1; bag < std::size(F::kOtherWindows) + 1; ++bag) {
        // Bag 2 (bag = 1) lands at 250 + 96 + 4 = 350, and each further window 64 lower, down to
        // 606 for bag 6.
        const int y = F::kY + F::kHeight + 4 + static_cast<int>(bag - 1) * (F::kOtherHeight + 4);
        ElementDesc other = Element(F::kOtherWindows[bag - 1], kBagPanelType, F::kX, y, F::kWidth, F::kOtherHeight);
        FacePicture(other, kBagFramePicture);
        ElementDesc otherTitle = Element(F::kOtherTitles[bag - 1], kBagTextType, F::kTitleX, 2, F::kTitleWidth,
                                         F::kTitleHeight);
        // Turns the index into one digit, '1' + 1 = '2' for "Bag 2" up to "Bag 6"; past '9' this
        // would no longer give a digit.
        const std::u16string name = u"Bag " + std::u16string(1, static_cast<char16_t>(u'1' + bag));
        SetText(otherTitle, name.c_str());
        other.AddChild(otherTitle);
        other.AddChild(Element(kBagClose, kBagButtonType, F::kWidth - 24, 2, 18, 18));
        // Uses the same id as bag 1's grid, as the close buttons share theirs, so the id alone
        // does not tell the bags apart. Unlike bag 1's, this grid sets neither a bag id nor a
        // column variable.
        ElementDesc otherGrid = Element(F::kGrid, kBagGridType, F::kGridX, F::kTitleHeight + 4, F::kGridWidth, 4);
        otherGrid.properties.SetBool(listprop::kRowFlow, true);
        other.AddChild(otherGrid);
        bags->AddElement(other);
    }
    WriteLayout(layout, bags, dataVersion);

    auto* slots = static_cast<LayoutDesc*>(LayoutDesc::Create());
    slots->SetDID(kBagSlotLayout);
    ElementDesc slot = Element(kBagKeySlot, kBagItemSlotType, 0, 0, F::kSlotSize, F::kSlotSize);
    // The face is 32 - 2 * 3 = 26 on a side, centred so that a border of 3 stays uncovered all
    // round.
    ElementDesc face = Element(kBagSlotFace, kBagPanelType, F::kFaceInset, F::kFaceInset, F::kSlotSize - 2 * F::kFaceInset,
                               F::kSlotSize - 2 * F::kFaceInset);
    FacePicture(face, kBagSlotPicture);
    slot.AddChild(face);
    slots->AddElement(slot);
    WriteLayout(layout, slots, dataVersion);

    // The frame picture serves all six windows, so changing its colour changes every bag.
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBagFramePicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBagSlotPicture, F::kSlotColour, 32, dataVersion));
}

} // namespace testworld
