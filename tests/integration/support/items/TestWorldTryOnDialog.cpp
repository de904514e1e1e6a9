/*
 * Builds the try-on dialog's elements and the data files behind them. TryOnDialog returns the
 * element tree alone, while AddTryOnDialogData registers property definitions, writes the offer's
 * object and the cloak's data object, and stores the dialog in the registered elements' layout
 * beside the badge group and the information popup's window. The parts meet through shared ids:
 * the choice keys on the buttons match those in the offer's bags, and the place in the cloak's
 * item bag matches the key on the preview's slot.
 */
#include "integration/support/items/TestWorldTryOnDialog.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "game/client/ui/items/choice/PreviewChoiceDialog.h"
#include "game/client/ui/items/panels/NoticeGatedPanel.h"
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/character/TestWorldBadgeGroup.h"
#include "integration/support/records/TestWorldInfoPopup.h"
#include "integration/support/world/TestWorldMountWindow.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// Each id is used twice, by an element's set-image action and by the solid surface that
// AddTryOnDialogData writes for it; the two must stay equal for the colour to show.
constexpr DID kTryOnPicture = 0x41000F30, kBusyPicture = 0x41000F32, kRowPicture = 0x41000F33;
constexpr std::uint32_t kTryOnListType = 7;
constexpr std::uint32_t kTryOnTextType = 16, kTryOnButtonType = 9, kTryOnPlainType = 14;
// The item the cloak's bag offers: its data object, drawn with an icon of its own (the picture is
// its base and top icon layer both).
constexpr DID kCloakItem = 0x79000F31, kCloakIcon = 0x41000F31;
// The same value marks the item's place in the offer and the key of the dialog's slot, which is
// how the cloak and its slot are matched.
constexpr std::uint32_t kCloakPlace = TryOnDialogFrame::kCloakPlace;
constexpr PropertyID kItemIconLayers[] = {0x10000E9C, 0x10000F9F};
// The item slot's game UI class and its icon child.
constexpr std::uint32_t kTryOnSlotClass = 0x10000081, kTryOnSlotIconClass = 0x100000A7;
constexpr UIElementID kTryOnSlotIcon = 0x100000E4;

ElementDesc TryOnButton(UIElementID id, int x, int y, int width, int height, const char16_t* text)
{
    ElementDesc button = Element(id, kTryOnButtonType, x, y, width, height);
    SetText(button, text);
    return button;
}

// A choice bag: its key and its item bags.
PropertyValue ChoiceBag(PropertyID property, std::uint32_t key, bool withItem)
{
    using D = PreviewChoiceDialog;
    // The item list is stored even when withItem is false, so the common choice carries an empty
    // array and does not lack the member. For the cloak the nesting is bag, item array, one item
    // struct, and in that struct the data id and an array of places.
    PropertyValue bag(property), keyValue(D::kChoiceKey), items(D::kChoiceItems);
    keyValue.SetEnum(key);
    if (withItem) {
        PropertyValue item(TryOnDialogFrame::kItemBag), data(ModelPreviewPanel::kItemData),
            list(ModelPreviewPanel::kItemList), place(ModelPreviewPanel::kSlotKey);
        data.SetUInt(kCloakItem);
        place.SetBitfield32(kCloakPlace);
        EXPECT_TRUE(list.Append(place));
        // Members are written through the struct's payload. A failed EXPECT_NE only records the
        // failure and carries on, so the null check is what keeps SetMember from being called on a
        // null pointer.
        PropertyPayload* members = item.MakePayloadUnique();
        EXPECT_NE(members, nullptr);
        if (members != nullptr) {
            members->SetMember(ModelPreviewPanel::kItemData, data);
            members->SetMember(ModelPreviewPanel::kItemList, list);
        }
        EXPECT_TRUE(items.Append(item));
    }
    PropertyPayload* members = bag.MakePayloadUnique();
    EXPECT_NE(members, nullptr);
    if (members != nullptr) {
        members->SetMember(D::kChoiceKey, keyValue);
        members->SetMember(D::kChoiceItems, items);
    }
    return bag;
}

} // namespace

// Builds the tree from the inside out: a child gets its properties and its own children before it
// is handed to its parent, and an id list is set on its container once the list is complete.
ElementDesc TryOnDialog()
{
    using F = TryOnDialogFrame;
    using D = PreviewChoiceDialog;
    ElementDesc dialog = Element(F::kDialog, D::kClassId, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kTryOnPicture;
    dialog.actions.push_back(picture);
    dialog.properties.SetEnum(D::kPreviewPanelId, F::kPanel);
    dialog.AddChild(Element(F::kTitle, kTryOnTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight));
    dialog.AddChild(TryOnButton(F::kClose, F::kCloseX, F::kCloseY, F::kCloseSide, F::kCloseSide, u"X"));
    ElementDesc panel = Element(F::kPanel, ModelPreviewPanel::kClassId, F::kPanelX, F::kPanelY, F::kPanelWidth,
                                F::kPanelHeight);
    panel.properties.SetEnum(ModelPreviewPanel::kPreviewId, F::kPreview);
    panel.AddChild(TestWorldPlayerPreview(F::kPreview, 0, 0, F::kPanelWidth, F::kPanelHeight));
    // The slot container names its one slot, kept by the cloak's place.
    panel.properties.SetEnum(ModelPreviewPanel::kSlotContainerId, F::kSlots);
    // The slot sits 4 in from the panel's right and lower edges: x is 120 - 28 - 4 = 88 and y is
    // 156 - 28 - 4 = 124.
    ElementDesc slots = Element(F::kSlots, kTryOnPlainType, F::kSlotX, F::kSlotY, F::kSlotSide, F::kSlotSide);
    ElementDesc slot = Element(F::kCloakSlot, kTryOnSlotClass, 0, 0, F::kSlotSide, F::kSlotSide);
    slot.AddChild(Element(kTryOnSlotIcon, kTryOnSlotIconClass, 0, 0, F::kSlotSide, F::kSlotSide));
    PropertyValue slotKey(ModelPreviewPanel::kSlotKey);
    slotKey.SetBitfield32(F::kCloakPlace);
    slot.properties.Set(slotKey);
    slots.AddChild(slot);
    // The list's entries are made with the same enum property the panel uses to name its
    // container; here the value is a slot's id. A second slot would need both an entry here and a
    // child in the container.
    PropertyValue slotIds(ModelPreviewPanel::kSlotList), slotId(ModelPreviewPanel::kSlotContainerId);
    slotId.SetEnum(F::kCloakSlot);
    EXPECT_TRUE(slotIds.Append(slotId));
    slots.properties.Set(slotIds);
    panel.AddChild(slots);
    dialog.AddChild(panel);
    // Two buttons at a step of 34: the first covers 0 to 24, the second 34 to 58, and 34 + 24 = 58
    // is the row's height. From y 40 the row ends at 98, above the gated panel at 110. A third
    // choice would need a taller row, since this height counts one step only.
    const int rowHeight = F::kButtonGap + F::kButtonHeight;
    ElementDesc buttons = Element(F::kButtons, 14, F::kButtonsX, F::kButtonsY, F::kButtonWidth, rowHeight);
    PropertyValue ids(D::kButtonList);
    // Runs in step with names: index 0 is the common choice with key 0, index 1 the cloak with key
    // 1. The loop takes its bound from this array, so names must be at least as long.
    const std::pair<std::uint32_t, std::uint32_t> choices[] = {{F::kCommonButton, F::kCommonChoice},
                                                               {F::kCloakButton, F::kCloakChoice}};
    const char16_t* names[] = {u"As you are", u"Cloak"};
    for (std::size_t i = 0; i < std::size(choices); ++i) {
        ElementDesc button = TryOnButton(choices[i].first, 0, static_cast<int>(i) * F::kButtonGap, F::kButtonWidth,
                                         F::kButtonHeight, names[i]);
        button.properties.SetEnum(D::kChoiceKey, choices[i].second);
        // The button gets a description for each of the three choice states, holding nothing but
        // the state's id.
        for (const StateID state : {StateID{D::kChosenState}, StateID{D::kChoosableState}, StateID{D::kEmptyState}}) {
            StateDesc look;
            look.stateId = state;
            button.AddState(look);
        }
        buttons.AddChild(button);
        // The array entry borrows kPreviewPanelId, the enum property that names the preview panel
        // on the dialog, to carry a button's id.
        PropertyValue id(D::kPreviewPanelId);
        id.SetEnum(choices[i].first);
        EXPECT_TRUE(ids.Append(id));
    }
    buttons.properties.Set(ids);
    dialog.AddChild(buttons);
    // The notice-gated panel: its busy sign over its text and its list of the reply's rows.
    ElementDesc gated = Element(F::kGated, NoticeGatedPanel::kClassId, F::kGatedX, F::kGatedY, F::kGatedWidth,
                                F::kGatedHeight);
    // The panel's height of 80 is split from the top: the sign takes 0 to 10, the text 10 to 20,
    // and the list the remaining 80 - 2 * 10 = 60, which holds three rows of kRowHeight 20.
    ElementDesc busy = Element(F::kBusy, kTryOnPlainType, 0, 0, F::kGatedWidth, F::kBusyHeight);
    auto* busyPicture = new SetImageAction();
    busyPicture->image = kBusyPicture;
    busy.actions.push_back(busyPicture);
    gated.AddChild(busy);
    gated.AddChild(Element(F::kGatedText, kTryOnTextType, 0, F::kBusyHeight, F::kGatedWidth, F::kBusyHeight));
    gated.AddChild(Element(F::kGatedList, kTryOnListType, 0, 2 * F::kBusyHeight, F::kGatedWidth,
                           F::kGatedHeight - 2 * F::kBusyHeight));
    dialog.AddChild(gated);
    return dialog;
}

// Property objects go to gameLogicFiles, layouts to localFiles and surfaces to surfaceFiles. The
// definitions come first, because the steps after them set and serialise values of those
// properties.
void AddTryOnDialogData(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = TryOnDialogFrame;
    using D = PreviewChoiceDialog;
    // A property that is already defined is left alone, so another part of the test world may have
    // registered the same id before. Such an id keeps the type it has, even if a different one is
    // listed here.
    for (const auto& [id, type] : {std::pair{D::kPreviewPanelId, PropertyType::Enum},
                                   std::pair{D::kChoiceKey, PropertyType::Enum},
                                   std::pair{D::kChoiceItems, PropertyType::Array},
                                   std::pair{D::kButtonList, PropertyType::Array},
                                   std::pair{ModelPreviewPanel::kPreviewId, PropertyType::Enum},
                                   std::pair{ModelPreviewPanel::kItemData, PropertyType::UInt32},
                                   std::pair{ModelPreviewPanel::kItemList, PropertyType::Array},
                                   std::pair{ModelPreviewPanel::kSlotKey, PropertyType::Bitfield32},
                                   std::pair{ModelPreviewPanel::kLinkedDescription, PropertyType::UInt32},
                                   std::pair{ModelPreviewPanel::kSlotContainerId, PropertyType::Enum},
                                   std::pair{ModelPreviewPanel::kSlotList, PropertyType::Array},
                                   std::pair{kItemIconLayers[0], PropertyType::UInt32},
                                   std::pair{kItemIconLayers[1], PropertyType::UInt32},
                                   std::pair{PropertyID{F::kCommonBag}, PropertyType::Struct},
                                   std::pair{PropertyID{F::kCloakBag}, PropertyType::Struct},
                                   std::pair{PropertyID{F::kItemBag}, PropertyType::Struct},
                                   // The preview shows only what the dialog gives it.
                                   std::pair{PropertyID{kPlayerPreviewNamingProperty}, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTryOnPicture, F::kColour, 32, dataVersion));
    // The offer's object: the player's description for the model, and the two choices.
    PropertyCollection offer;
    offer.SetUInt(ModelPreviewPanel::kLinkedDescription, world::kPlayerDescription);
    // The common bag has key 0 and no items, the cloak's has key 1 and one item. In the offer they
    // are held under separate struct properties, kCommonBag and kCloakBag, both defined by the
    // loop above.
    offer.Set(ChoiceBag(F::kCommonBag, F::kCommonChoice, false));
    offer.Set(ChoiceBag(F::kCloakBag, F::kCloakChoice, true));
    datfiletest::BuildFile file;
    file.id = F::kOfferObject;
    file.version = dataVersion;
    file.bytes = proptest::WriteDBProperties(F::kOfferObject, offer);
    layout.gameLogicFiles.push_back(std::move(file));
    // The cloak's data object: its icon.
    PropertyCollection cloak;
    for (PropertyID layer : kItemIconLayers) cloak.SetUInt(layer, kCloakIcon);
    datfiletest::BuildFile cloakFile;
    cloakFile.id = kCloakItem;
    cloakFile.version = dataVersion;
    cloakFile.bytes = proptest::WriteDBProperties(kCloakItem, cloak);
    layout.gameLogicFiles.push_back(std::move(cloakFile));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCloakIcon, F::kCloakIconColour, 16, dataVersion));
    // The gated panel's busy sign and its row: an item slot of the row's colour.
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kBusyPicture, F::kBusyColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRowPicture, F::kRowColour, 16, dataVersion));
    // The row has a layout of its own, because the list's rows are made from a mapped layout and
    // not from an element of the dialog.
    auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
    rows->SetDID(F::kRowLayout);
    ElementDesc row = Element(F::kRowElement, kTryOnSlotClass, 0, 0, F::kGatedWidth, F::kRowHeight);
    auto* rowPicture = new SetImageAction();
    rowPicture->image = kRowPicture;
    row.actions.push_back(rowPicture);
    rows->AddElement(row);
    datfiletest::BuildFile rowsFile;
    rowsFile.id = F::kRowLayout;
    rowsFile.version = dataVersion;
    rowsFile.bytes = dbtest::WriteObject(*rows, dataVersion);
    rows->Release();
    EXPECT_FALSE(rowsFile.bytes.empty());
    layout.localFiles.push_back(std::move(rowsFile));
    // The dialog stands on its own as a registered element of the game screen, kept by keep A.
    for (PropertyID id : {PropertyID{gmGamePlayUI::kRegisteredEntry}, PropertyID{gmGamePlayUI::kKeepA}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
    // One layout collects three elements: the dialog, the badge group and the popup's window. It
    // is written once, after the last of them is in, so a further registered element has to be
    // added before WriteObject.
    auto* registered = static_cast<LayoutDesc*>(LayoutDesc::Create());
    registered->SetDID(F::kRegisteredLayout);
    ElementDesc dialog = TryOnDialog();
    // The flags are set on this local element, so a dialog taken straight from TryOnDialog does
    // not have them.
    dialog.properties.SetBool(gmGamePlayUI::kRegisteredEntry, true);
    dialog.properties.SetBool(gmGamePlayUI::kKeepA, true);
    // Opened for the player by the walker's offer: in front of what is open, the plug-ins' windows
    // too (the form window's lower edge stood over its top).
    if (MasterProperty::Get()->FindDefinition(uiprop::kActivateOnShow) == nullptr)
        AddMasterDefinitions(layout, {{uiprop::kActivateOnShow, PropertyType::Bool}});
    dialog.properties.SetBool(uiprop::kActivateOnShow, true);
    registered->AddElement(dialog);
    // So is the badge group, which shows once an item asks it to: Escape counts it as open and
    // its close of every open panel hides it.
    ElementDesc badges = BadgeGroupElement(layout);
    badges.properties.SetBool(gmGamePlayUI::kRegisteredEntry, true);
    badges.properties.SetBool(gmGamePlayUI::kKeepA, true);
    registered->AddElement(badges);
    // And the player's information popup's window, which the popup makes when it first opens.
    AddInfoPopupData(layout, dataVersion);
    registered->AddElement(InfoPopupWindow());
    datfiletest::BuildFile registeredFile;
    registeredFile.id = F::kRegisteredLayout;
    registeredFile.version = dataVersion;
    registeredFile.bytes = dbtest::WriteObject(*registered, dataVersion);
    registered->Release();
    EXPECT_FALSE(registeredFile.bytes.empty());
    layout.localFiles.push_back(std::move(registeredFile));
}

} // namespace testworld
