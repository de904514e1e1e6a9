#include "integration/support/items/TestWorldBank.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/items/storage/BankItemSlot.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kBankWindowPicture = 0x41000301, kBankRowPicture = 0x41000302, kBankWindowBusyPicture = 0x41000303,
              kBankIconPicture = 0x41000F34;
constexpr std::uint32_t kBankTitle = 0x10000F91, kBankRowBar = 0x10000F92, kBankIconBar = 0x10000F93;
constexpr std::uint32_t kBankPanelType = 14, kBankTextType = 16, kBankButtonType = 9, kBankListType = 10;
// A text element's property that lets the player type into it.
constexpr PropertyID kEditableText = 759;
constexpr std::uint32_t kBankPanelClass = 0x10000161, kSectionClass = 0x1000019A, kSlotClass = 0x10000165;
constexpr PropertyID kBankKindProperty = 0x10002D97;
// The stored item record's properties the scripts set: its item's id, its quantity, its name.
// An item's picture as its data object gives it: the icon over the base, the base.
constexpr PropertyID kBankIconLayers[] = {0x10000E9C, 0x10000F9F};
constexpr PropertyID kStoredItemId = 0x10002D92, kStoredItemQuantity = 0x10002D93, kStoredItemName = 0x10005D6E;

void BankPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

// A row of the panel: a bar a few lines short of the next row, over the row's item slot; the
// slot of a row with text holds the label its item's name goes in.
ElementDesc BankRow(std::uint32_t id, std::uint32_t bar, int width, bool withName)
{
    using F = BankFrame;
    ElementDesc row = Element(id, kBankPanelType, 0, 0, width, F::kRowHeight);
    ElementDesc face = Element(bar, kBankPanelType, 0, 3, width, F::kRowHeight - 8);
    BankPicture(face, kBankRowPicture);
    row.AddChild(face);
    if (!withName) {
        row.AddChild(Element(F::kSlot, kSlotClass, 0, 0, 1, 1));
        return row;
    }
    ElementDesc slot = Element(F::kSlot, kSlotClass, 0, 0, width, F::kRowHeight);
    // The slot is what the player drags, wherever the row is held; it drags its icon.
    slot.properties.SetBool(uiprop::kDraggable, true);
    slot.AddChild(Element(F::kNameLabel, kBankTextType, F::kNameX, 4, width - F::kNameX, F::kRowHeight - 8));
    ElementDesc icon = Element(F::kIcon, F::kIconClass, F::kIconX, F::kIconY, F::kIconSide, F::kIconSide);
    BankPicture(icon, kBankIconPicture);
    slot.AddChild(icon);
    row.AddChild(slot);
    return row;
}

datfiletest::BuildFile LayoutFile(LayoutDesc* desc, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    file.id = desc->GetDID();
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    return file;
}

} // namespace

void AddTestWorldBank(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = BankFrame;
    for (const auto& [id, type] : {std::pair{kStoredItemId, PropertyType::InstanceID},
                                   std::pair{kStoredItemQuantity, PropertyType::Int},
                                   std::pair{kStoredItemName, PropertyType::StringInfo},
                                   // The name a stored item's slot keeps, which the destroy question names.
                                   std::pair{PropertyID{BankItemSlot::kDisplayName}, PropertyType::StringInfo},
                                   std::pair{PropertyID{uiprop::kDraggable}, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // The target window with its title, its close button and the account bank panel: the group
    // list the sections go in, the used-slots text and the busy bar shown until the contents come.
    auto* window = static_cast<LayoutDesc*>(LayoutDesc::Create());
    window->SetDID(kBankWindowLayout);
    ElementDesc frame = Element(F::kWindow, kBankPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    BankPicture(frame, kBankWindowPicture);
    // Opened by the walker for the player: in front of what is open, the chat windows too.
    if (MasterProperty::Get()->FindDefinition(uiprop::kActivateOnShow) == nullptr)
        AddMasterDefinitions(layout, {{uiprop::kActivateOnShow, PropertyType::Bool}});
    frame.properties.SetBool(uiprop::kActivateOnShow, true);
    ElementDesc title = Element(kBankTitle, kBankTextType, 10, 8, 120, 18);
    SetText(title, u"Storage");
    frame.AddChild(title);
    ElementDesc close = Element(F::kClose, kBankButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    frame.AddChild(close);
    ElementDesc panel = Element(F::kPanel, kBankPanelClass, F::kListX, F::kListY, F::kListWidth, F::kListHeight);
    panel.properties.SetEnum(kBankKindProperty, F::kKind);
    // The used-slots text has a line of its own under the group list, room for its count.
    panel.AddChild(Element(F::kGroupList, kBankListType, 0, 0, F::kListWidth, F::kListHeight - F::kUsedHeight));
    panel.AddChild(Element(F::kUsedText, kBankTextType, 0, F::kListHeight - F::kUsedHeight, F::kListWidth, F::kUsedHeight));
    ElementDesc busy = Element(F::kBusy, kBankPanelType, 0, 0, F::kListWidth, F::kRowHeight);
    BankPicture(busy, kBankWindowBusyPicture);
    panel.AddChild(busy);
    frame.AddChild(panel);
    window->AddElement(frame);
    layout.localFiles.push_back(LayoutFile(window, dataVersion));

    // The rows with the item's name and the icon-only rows (the panel shows the first kind), and
    // the group section with the list its rows go in.
    auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
    rows->SetDID(kBankRowsLayout);
    rows->AddElement(BankRow(F::kTextRow, kBankRowBar, F::kListWidth, true));
    rows->AddElement(BankRow(F::kIconRow, kBankIconBar, F::kRowHeight, false));
    ElementDesc section = Element(F::kSection, kSectionClass, 0, 0, F::kListWidth, F::kListHeight);
    section.AddChild(Element(F::kSectionList, kBankListType, 0, 0, F::kListWidth, F::kListHeight));
    // The header and its controls come after the list, so that they take the clicks over it.
    const int side = F::kControlSide;
    section.AddChild(Element(F::kSectionHeader, kBankTextType, 0, F::kHeaderY, F::kRenameX - 4, side));
    ElementDesc rename = Element(F::kSectionRename, kBankButtonType, F::kRenameX, F::kHeaderY, side, side);
    SetText(rename, u"R");
    section.AddChild(rename);
    ElementDesc edit = Element(F::kSectionEdit, kBankPanelType, 0, F::kHeaderY, F::kListWidth, side);
    ElementDesc editor = Element(F::kSectionEditor, kBankTextType, 0, 0, F::kEditorWidth, side);
    editor.properties.SetBool(kEditableText, true);
    edit.AddChild(editor);
    ElementDesc accept = Element(F::kSectionAccept, kBankButtonType, F::kAcceptX, 0, side, side);
    SetText(accept, u"Y");
    edit.AddChild(accept);
    ElementDesc cancel = Element(F::kSectionCancel, kBankButtonType, F::kCancelX, 0, side, side);
    SetText(cancel, u"N");
    edit.AddChild(cancel);
    section.AddChild(edit);
    rows->AddElement(section);
    layout.localFiles.push_back(LayoutFile(rows, dataVersion));

    if (MasterProperty::Get()->FindDefinition(kBankGroupNameLengthProperty) == nullptr)
        AddMasterDefinitions(layout, {{kBankGroupNameLengthProperty, PropertyType::Int}});
    PropertyCollection settings;
    settings.SetInt(kBankGroupNameLengthProperty, kBankGroupNameLength);
    datfiletest::BuildFile file;
    file.id = kBankSettingsProperties;
    file.version = dataVersion;
    file.bytes = proptest::WriteDBProperties(DID{kBankSettingsProperties}, settings);
    layout.gameLogicFiles.push_back(std::move(file));

    for (const auto& [id, type] : {std::pair{PropertyID{kBankDescription}, PropertyType::Struct},
                                   std::pair{PropertyID{kBankDescriptionData}, PropertyType::UInt32},
                                   std::pair{PropertyID{kBankChargedProperty}, PropertyType::Bool},
                                   std::pair{kBankIconLayers[0], PropertyType::UInt32},
                                   std::pair{kBankIconLayers[1], PropertyType::UInt32}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    PropertyValue description(kBankDescription);
    description.MakePayloadUnique();
    PropertyValue charged(kBankDescriptionData);
    charged.SetUInt(kBankChargedItem);
    description.GetWritableSubCollection()->Set(charged);
    PropertyCollection descriptionObject;
    descriptionObject.Set(description);
    // The charged item's picture: a slot's icon shows its item's own picture (the layout's image
    // goes once the slot is filled), so the described item shows the light-blue icon, and the
    // bare record, with no data object, none.
    PropertyCollection chargedItem;
    chargedItem.SetBool(kBankChargedProperty, true);
    for (PropertyID layer : kBankIconLayers) chargedItem.SetUInt(layer, kBankIconPicture);
    for (const auto& [id, values] : {std::pair{DID{kBankDescriptionObject}, &descriptionObject},
                                     std::pair{DID{kBankChargedItem}, &chargedItem}}) {
        datfiletest::BuildFile object;
        object.id = id;
        object.version = dataVersion;
        object.bytes = proptest::WriteDBProperties(id, *values);
        layout.gameLogicFiles.push_back(std::move(object));
    }

    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBankWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBankRowPicture, F::kRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBankWindowBusyPicture, 0xFFD0A0E0, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBankIconPicture, F::kIconColour, 16, dataVersion));
}

} // namespace testworld
