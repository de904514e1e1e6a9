#include "integration/support/gallery/TestWorldGalleryGameElements.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/controls/notices/QueuedEntryElement.h"
#include "game/client/ui/blocks/entity/bound/PlayerPropertyMeter.h"
#include "game/client/ui/blocks/entity/player/PlayerProgressBar.h"
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"
#include "game/client/ui/blocks/panels/TargetActionPanel.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/records/log/RecordLogPanel.h"
#include "game/client/ui/blocks/records/panels/KeyedIconPanel.h"
#include "game/client/ui/blocks/records/slots/BindingSlotElement.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/records/slots/PlayerStateBindingSlotElement.h"
#include "game/client/ui/blocks/records/slots/StatTreeBindingSlotElement.h"
#include "game/client/ui/blocks/text/ValueChoiceMenu.h"
#include "game/client/ui/blocks/views/PixelRectElement.h"
#include "game/client/ui/entities/panel/EntityPanel.h"
#include "game/client/ui/items/storage/LocatedEntryListPanel.h"
#include "game/client/ui/records/collections/CollectionPanel.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/details/RecordSummaryView.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryOwners.h"
#include "integration/support/gallery/TestWorldGalleryTexts.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// The keyed icon panel's table holds one record, keyed by the key its layout gives it; the record
// is a structure of the gallery's own.
constexpr PropertyID kGameElementIconRecord = 0x7E0C0E00;
constexpr std::uint32_t kGameElementIconKey = 0x7E0C0E01;

// The record summary view's cell names a record of the gallery's (a script data id, whose
// property object the game logic files hold) of state 1, for which a view shows its kind-1 icon, a
// child its layout holds hidden. The record comes with its layout, before the view binds the icon,
// so the cell stays blank (its reason below); the scenario says if it ever draws.
constexpr DID kGameElementRecord = 0x70007EE0, kGameElementRecordObject = 0x79007EE0;
constexpr PropertyID kGameElementRecordState = 0x10000B91;
constexpr std::uint32_t kGameElementRecordStateValue = 1;

// The model preview shows the entity the player names (the player itself) through a render
// object of its own, in the test world's preview scene, under a full ambient light so that the
// figure shows in its own colours.
constexpr PropertyID kGameElementPreviewScene = 977, kGameElementPreviewAmbient = 116, kGameElementObjectMode = 515;
constexpr std::uint32_t kGameElementObjectModeCanvas = 3;

// The classes whose cells draw as their page opens.
constexpr std::uint32_t kGameElementDrawing[] = {
    KeyedIconPanel::kClassId,   // the icon its table names for its key
    PixelRectElement::kClassId, // its image, in the frame its layout gives (its owner's rectangle moves it)
    // the count of its entries found ("0 of 0 found": its grid holds none), in its count text
    LocatedEntryListPanel::kClassId,
    // the player's own model, in the preview scene of its own
    ModelPreviewElement::kClassId,
    // the group and entry rows of the player's owned entries (the scripts' list), from the rows
    // layout its map key names
    collections::CollectionPanel::kClassId,
    // the three binding slots: the icon of the record the scripts' slot block gives their key, on
    // the bound entry their layout names
    BindingSlotElement::kClassId,
    StatTreeBindingSlotElement::kStatClassId,
    PlayerStateBindingSlotElement::kPlayerStateClassId,
};

// The value choice menu's record's choice: a structure of the gallery's own in its array.
constexpr PropertyID kGameElementValueChoice = 0x7E0C1E90;

// The binding slots' bound entry and its icon child, alike in each of the three cells.
constexpr UIElementID kGameElementBoundEntry = 0x7E0C1B00, kGameElementBoundEntryIcon = 0x7E0C1B01;

void GiveFace(ElementDesc& element, DID image)
{
    auto* face = new SetImageAction();
    face->image = image;
    element.actions.push_back(face);
}

// The classes whose cells draw what their page's commands bring them: the record log lists the
// trial "/trial" names, of the category its cell gives, in an entry of the test world's record
// log entry layout (its map key 0x10000013); the queued entry element shows itself (its face)
// once the server gives the player one of the two states its queue shows in, on its page; the
// progress bar fills by the scripts' share as the first of the player's properties it listens to
// comes (the progress flag, which the server gives on its page); the target action panel shows as
// the player, in its ready mode with the walker as its own target, hears its group changed.
struct GameElementFed {
    std::uint32_t classId;
    const char* draws;
};
constexpr GameElementFed kGameElementFed[] = {
    {ValueChoiceMenu::kClassId,
     "ValueChoiceMenu: in its label, the choice of its record pressed in its pop-up, one of the items it made from "
     "the record's choices"},
    {RecordLogPanel::kClassId,
     "RecordLogPanel: the entry it made for the trial \"/trial\" names, from the layout its map key names"},
    {PlayerPropertyMeter::kClassId,
     "PlayerPropertyMeter: its bar, filled by the player's value's share of its maximum, which the server gave on "
     "its page"},
    {EntityPanel::kClassId,
     "EntityPanel: its entity frame, shown in place of its no-entity frame once \"/entity\" named the player's "
     "entity of its kind"},
    {PlayerProgressBar::kClassId,
     "PlayerProgressBar: its bar, filled by the scripts' share once the server set the player's progress flag on "
     "its page"},
    {QueuedEntryElement::kClassId,
     "QueuedEntryElement: itself, shown once the server gave the player state 2, as the scripts' queue test says its "
     "queue applies"},
    {TargetActionPanel::kClassId,
     "TargetActionPanel: itself, shown once the player stood in its ready mode with the group's target taken and "
     "\"/targets\" told the group changed"},
};
constexpr std::uint32_t kGameElementRecordCategory = 3;

struct GameElementReason {
    std::uint32_t classId;
    const char* reason;
};
// The game element classes that still draw nothing in their cells, each with what it waits for.
constexpr GameElementReason kGameElementReasons[] = {
    {0x10000012,
     "ChoiceRequestEntry: an entry the request list makes for a choice request the scripts send, with its icon "
     "of the request's kind, its menu of the player's places and its buttons; a cell of its own holds no request; "
     "in the request list's cell (0x10000065) it stands below the timed entry \"/requests\" makes first, out of "
     "the cell, and the test world gives it nothing of its own to show: its kind (0x7E00C2D0) names no data "
     "object with an icon, and its menu's places are the scripts' party query (0x019D000F), which they answer "
     "only while the player is in a party"},
    {0x10000034, "AppearanceStepperOption: the character creation's appearance panel configures it (Initialize) from "
                 "an option record and the character being made; until then it has no steps or value to show"},
    {0x1000004D, "AppearanceSliderOption: the character creation's appearance panel configures it (Initialize) from "
                 "an option record and the character being made; until then it has no bounds or value to show"},
    {0x1000008B, "AppearanceTableOption: the character creation's appearance panel configures it (Initialize) from "
                 "an option record (an appearance table and key) and the character being made; until then it has no "
                 "values to show"},
    {0x1000009B, "AppearanceColourOption: the character creation's appearance panel configures it (Initialize) from "
                 "an option record and the character being made; until then it has no colours to show"},
    {0x100000BB, "EnumeratedInfoPanel: shows the value the UI root of one play mode sets on it (SetValue); a gallery "
                 "cell has no such root"},
    {0x100000F2, "ContainerViewPanel: shows the container its entity view handler names (ShowContainer) in its "
                 "container slot list; a gallery cell has no such handler"},
    {0x10000142,
     "TierListPanel: lists a tier of the keys it hears (\"/notices\" gives key 7) only when the tier's name "
     "resolves, and the game's script table names no call for a tier's name, so no tier resolves"},
    {0x10000147, "EntityEntryRow: filled from one entry record the scripts produce for the entity panel that makes "
                 "it; a cell of its own holds no entry"},
    {0x1000015E, "RecordSummaryView: shows the record its owner sets in 0x10000D18 once its children are bound; a "
                 "record its layout gives is applied as it is built, before it binds its icons and title, so a cell "
                 "shows none"},
    {0x1000023F, "SoundLogPanel: lists the sounds the client reports (client event 0xD0, as a sound voice is made) "
                 "only as one is reported after its logging-on button was pressed; nothing presses it in a gallery "
                 "cell, and nothing on its page makes a voice: the test world's sounds play as the world loads (the "
                 "camp fire's crackle) or as the player walks (the steps)"},
    {0x100001DC, "LevelProgressBar: fills between the level's start and end the scripts give (0x0DB40003) for the "
                 "player's level, and follows only a player whose id carries flag 3; it follows the local player "
                 "alone (no target a cell could name), and the test world's player's id carries no flag, so it "
                 "follows none"},
};

void DefineOnce(clcachetest::ClientSetLayout& layout, PropertyID id, PropertyType type)
{
    if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
}

} // namespace

bool GalleryDrawsGameElement(std::uint32_t classId)
{
    return std::find(std::begin(kGameElementDrawing), std::end(kGameElementDrawing), classId) !=
           std::end(kGameElementDrawing);
}

const char* GalleryGameElementFedDrawing(std::uint32_t classId)
{
    for (const GameElementFed& fed : kGameElementFed)
        if (fed.classId == classId) return fed.draws;
    return nullptr;
}

std::vector<std::string> GalleryGameElementLogLines(std::uint32_t classId, UIElementID element)
{
    // The binding slots show the record the slot block gives the gallery's key (no filter, both
    // indices unset).
    if (classId == BindingSlotElement::kClassId || classId == StatTreeBindingSlotElement::kStatClassId ||
        classId == PlayerStateBindingSlotElement::kPlayerStateClassId) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "BindingSlotElement 0x%08X: slot key (type %u, filter 0, index 0, 0) applies record 0x%08X, shown",
                      static_cast<unsigned>(element), static_cast<unsigned>(kGalleryBindingKeyType),
                      static_cast<unsigned>(kGalleryBindingRecord));
        return {line};
    }
    if (classId != ModelPreviewElement::kClassId) return {};
    char line[96];
    std::snprintf(line, sizeof line, "ModelPreviewElement: element 0x%08X shows the model of entity 0x", element);
    return {line};
}

const char* GalleryGameElementReason(std::uint32_t classId)
{
    for (const GameElementReason& row : kGameElementReasons)
        if (row.classId == classId && row.reason != nullptr) return row.reason;
    return nullptr;
}

std::size_t GalleryGameElementCellGameParts(std::uint32_t classId)
{
    return classId == BindingSlotElement::kClassId || classId == StatTreeBindingSlotElement::kStatClassId ||
                   classId == PlayerStateBindingSlotElement::kPlayerStateClassId
               ? 1
               : 0;
}

void GiveGalleryGameElementParts(ElementDesc& element, std::uint32_t classId)
{
    if (classId == ValueChoiceMenu::kClassId) {
        // The menu's pop-up and items come from the gallery's value choice layout; its label, over
        // the whole of its element, shows the choice.
        for (PropertyID layoutOf : {PropertyID{menuprop::kPopupLayout}, PropertyID{menuprop::kItemLayout}})
            element.properties.SetUInt(layoutOf, kGalleryValueChoiceLayout);
        for (const auto& [part, id] : {std::pair{menuprop::kPopupId, kGalleryValueChoicePopup},
                                       std::pair{menuprop::kListId, kGalleryValueChoiceList},
                                       std::pair{menuprop::kItemId, kGalleryValueChoiceItem},
                                       std::pair{menuprop::kLabelId, kGalleryValueChoiceLabel}})
            element.properties.SetEnum(part, id);
        element.properties.SetBool(menuprop::kCloseOnChoice, true);
        constexpr std::uint32_t kTextType = 16;
        element.AddChild(Element(kGalleryValueChoiceLabel, kTextType, 0, 0, GalleryPlace::kElementWidth,
                                 GalleryPlace::kElementHeight));
    }
    if (classId == KeyedIconPanel::kClassId) {
        // The table and its record need the definitions AddGalleryGameElementLayouts gives; a page
        // written without them leaves the panel without an icon.
        const KeyedIconIds& ids = kNestedPropertyListIcons;
        PropertyValue table(ids.table);
        PropertyValue record(kGameElementIconRecord);
        record.MakePayloadUnique();
        if (PropertyCollection* fields = record.GetWritableSubCollection();
            fields != nullptr && fields->SetEnum(ids.key, kGameElementIconKey) && fields->SetUInt(ids.icon, kGalleryKeyedIcon)) {
            table.Append(record);
            element.properties.Set(table);
            element.properties.SetEnum(KeyedIconPanel::kKey, kGameElementIconKey);
        }
    }
    if (classId == PlayerPropertyMeter::kClassId) {
        element.properties.SetEnum(PlayerPropertyMeter::kMaximumName, kGalleryMeterMaximum);
        element.properties.SetEnum(PlayerPropertyMeter::kValueName, kGalleryMeterValue);
        FillFromLeft(element, kGalleryBar);
    }
    if (classId == PlayerProgressBar::kClassId) FillFromLeft(element, kGalleryBar);
    if (classId == collections::CollectionPanel::kClassId) {
        constexpr std::uint32_t kTreeType = 10;
        element.AddChild(Element(collections::CollectionPanel::kTree, kTreeType, 0, 0, GalleryPlace::kElementWidth,
                                 GalleryPlace::kElementHeight));
    }
    if (classId == ModelPreviewElement::kClassId) {
        element.properties.SetUInt(kGameElementPreviewScene, kPreviewScene);
        element.properties.SetEnum(kGameElementObjectMode, kGameElementObjectModeCanvas);
        PropertyValue ambient(kGameElementPreviewAmbient);
        if (ambient.SetVector4(Color(1.0f, 1.0f, 1.0f, 1.0f))) element.properties.Set(ambient);
    }
    if (classId == LocatedEntryListPanel::kClassId) {
        constexpr std::uint32_t kTextType = 16;
        element.AddChild(Element(LocatedEntryListPanel::kCountText, kTextType, 0, 0, GalleryPlace::kElementWidth,
                                 GalleryPlace::kElementHeight));
    }
    if (classId == RecordLogPanel::kClassId) {
        constexpr std::uint32_t kListType = 7;
        element.properties.SetEnum(RecordLogPanel::kCategory, kGameElementRecordCategory);
        element.AddChild(Element(RecordLogPanel::kEntryList, kListType, 0, 0, GalleryPlace::kElementWidth,
                                 GalleryPlace::kElementHeight));
    }
    // The target action panel's look is its frame, which shows only while it offers the player
    // something (its next-target button and slots are children it finds as its slot hosts apply:
    // the cell names none).
    if (classId == PixelRectElement::kClassId || classId == QueuedEntryElement::kClassId ||
        classId == TargetActionPanel::kClassId)
        GiveFace(element, kGalleryFace);
    // The entity panel serves the kind the entity package names the task-running player for (the
    // owners' cell gives it its task rows): its entity frame, hidden while it has no entity, shows
    // its face once "/entity" brought that; its no-entity frame holds nothing to draw.
    if (classId == EntityPanel::kClassId) {
        constexpr std::uint32_t kPanelType = 14;
        element.properties.SetInt(EntityPanel::kKindProperty, kGalleryTaskEntityKind);
        ElementDesc entityFrame = Element(EntityPanel::kEntityFrameId, kPanelType, 0, 0, GalleryPlace::kElementWidth,
                                          GalleryPlace::kElementHeight);
        entityFrame.properties.SetBool(uiprop::kHidden, true);
        GiveFace(entityFrame, kGalleryFace);
        element.AddChild(entityFrame);
        element.AddChild(Element(EntityPanel::kNoEntityFrameId, kPanelType, 0, 0, GalleryPlace::kElementWidth,
                                 GalleryPlace::kElementHeight));
    }
    // A binding slot shows its record only through its bound entry: the cell's slot names one,
    // which shows the record's icon on its icon child, and keys itself by the gallery's key type,
    // for which the scripts' slot block names the gallery's record.
    if (classId == BindingSlotElement::kClassId || classId == StatTreeBindingSlotElement::kStatClassId ||
        classId == PlayerStateBindingSlotElement::kPlayerStateClassId) {
        constexpr std::uint32_t kPanelType = 14;
        // The key needs the definitions AddGalleryGameElementLayouts gives; a page written without
        // them leaves the slot keyed by none.
        PropertyValue key(BindingSlotElement::kSlotKey);
        if (PropertyCollection* fields = key.GetWritableSubCollection();
            fields != nullptr && fields->SetEnum(BindingSlotElement::kKeyType, kGalleryBindingKeyType))
            element.properties.Set(key);
        element.properties.SetEnum(BindingSlotElement::kBoundEntry, kGameElementBoundEntry);
        ElementDesc entry = Element(kGameElementBoundEntry, InfoBlockSlotElement::kClassId, 0, 0,
                                    GalleryPlace::kElementWidth, GalleryPlace::kElementHeight);
        entry.properties.SetEnum(InfoBlockSlotElement::kIconChild, kGameElementBoundEntryIcon);
        entry.AddChild(Element(kGameElementBoundEntryIcon, kPanelType, 0, 0, GalleryPlace::kElementWidth,
                               GalleryPlace::kElementHeight));
        element.AddChild(entry);
    }
    if (classId == RecordSummaryView::kClassId) {
        constexpr std::uint32_t kPanelType = 14;
        ElementDesc icon = Element(RecordSummaryView::kKind1Icon, kPanelType, 0, 0, GalleryPlace::kElementWidth,
                                   GalleryPlace::kElementHeight);
        icon.properties.SetBool(uiprop::kHidden, true);
        GiveFace(icon, kGalleryKeyedIcon);
        element.AddChild(icon);
        PropertyValue record(RecordViewIds::kRecord);
        if (record.SetUInt(kGameElementRecord)) element.properties.Set(record);
    }
}

void AddGalleryGameElementLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    const KeyedIconIds& ids = kNestedPropertyListIcons;
    DefineOnce(layout, ids.table, PropertyType::Array);
    DefineOnce(layout, kGameElementIconRecord, PropertyType::Struct);
    DefineOnce(layout, ids.key, PropertyType::Enum);
    DefineOnce(layout, ids.icon, PropertyType::UInt32);
    DefineOnce(layout, PlayerPropertyMeter::kMaximumName, PropertyType::Enum);
    DefineOnce(layout, PlayerPropertyMeter::kValueName, PropertyType::Enum);
    DefineOnce(layout, kGalleryMeterMaximum, PropertyType::Int);
    DefineOnce(layout, kGalleryMeterValue, PropertyType::Int);
    DefineOnce(layout, QueuedEntryElement::kPlayerState, PropertyType::Enum);
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kGalleryKeyedIcon, kGalleryKeyedIconColour, 32, dataVersion));
    DefineOnce(layout, RecordLogPanel::kCategory, PropertyType::Enum);
    DefineOnce(layout, uiprop::kHidden, PropertyType::Bool);
    DefineOnce(layout, RecordViewIds::kRecord, PropertyType::UInt32);
    DefineOnce(layout, EntityPanel::kKindProperty, PropertyType::Int);
    DefineOnce(layout, kGameElementRecordState, PropertyType::Enum);
    DefineOnce(layout, BindingSlotElement::kSlotKey, PropertyType::Struct);
    DefineOnce(layout, BindingSlotElement::kKeyType, PropertyType::Enum);
    DefineOnce(layout, BindingSlotElement::kBoundEntry, PropertyType::Enum);
    DefineOnce(layout, InfoBlockSlotElement::kIconChild, PropertyType::Enum);
    // The value choice menu's record (its choices) and its pop-up and item.
    DefineOnce(layout, menuprop::kPopupLayout, PropertyType::UInt32);
    DefineOnce(layout, menuprop::kItemLayout, PropertyType::UInt32);
    for (PropertyID part : {PropertyID{menuprop::kPopupId}, PropertyID{menuprop::kListId},
                            PropertyID{menuprop::kItemId}, PropertyID{menuprop::kLabelId}})
        DefineOnce(layout, part, PropertyType::Enum);
    DefineOnce(layout, menuprop::kCloseOnChoice, PropertyType::Bool);
    DefineOnce(layout, static_cast<PropertyID>(listprop::kSelectOnPress), PropertyType::Bool);
    DefineOnce(layout, ValueChoiceMenu::kChoices, PropertyType::Array);
    DefineOnce(layout, kGameElementValueChoice, PropertyType::Struct);
    DefineOnce(layout, ValueChoiceMenu::kFallbackLabel, PropertyType::StringInfo);
    DefineOnce(layout, ValueChoiceMenu::kNumber, PropertyType::Float);
    DefineOnce(layout, ValueChoiceMenu::kItemNumber, PropertyType::Float);
    {
        PropertyValue choices(ValueChoiceMenu::kChoices);
        PropertyValue choice(kGameElementValueChoice);
        if (PropertyCollection* fields = choice.GetWritableSubCollection()) {
            StringInfo label;
            label.SetLiteral(RefWString(kGalleryValueChoiceLabelText), true);
            EXPECT_TRUE(fields->SetStringInfo(ValueChoiceMenu::kFallbackLabel, label));
            PropertyValue number(ValueChoiceMenu::kNumber);
            EXPECT_TRUE(number.SetFloat(kGalleryValueChoiceNumber));
            fields->Set(number);
        }
        EXPECT_TRUE(choices.Append(choice));
        PropertyCollection choiceRecord;
        choiceRecord.Set(choices);
        datfiletest::BuildFile choiceFile;
        choiceFile.id = kGalleryValueChoiceObject;
        choiceFile.version = dataVersion;
        choiceFile.bytes = proptest::WriteDBProperties(kGalleryValueChoiceObject, choiceRecord);
        layout.gameLogicFiles.push_back(std::move(choiceFile));
        constexpr std::uint32_t kPanelType = 14, kListType = 7, kTextType = 16;
        auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
        desc->SetDID(kGalleryValueChoiceLayout);
        ElementDesc popup = Element(kGalleryValueChoicePopup, kPanelType, 0, 0, GalleryPlace::kElementWidth,
                                    kGalleryValueChoicePopupHeight);
        ElementDesc list = Element(kGalleryValueChoiceList, kListType, 0, 0, GalleryPlace::kElementWidth,
                                   kGalleryValueChoicePopupHeight);
        list.properties.SetBool(listprop::kSelectOnPress, true);
        popup.AddChild(list);
        desc->AddElement(popup);
        desc->AddElement(Element(kGalleryValueChoiceItem, kTextType, 0, 0, GalleryPlace::kElementWidth,
                                 kGalleryValueChoicePopupHeight));
        AddLayoutDescFile(layout, desc, dataVersion);
    }
    PropertyCollection record;
    EXPECT_TRUE(record.SetEnum(kGameElementRecordState, kGameElementRecordStateValue));
    datfiletest::BuildFile recordFile;
    recordFile.id = kGameElementRecordObject;
    recordFile.version = dataVersion;
    recordFile.bytes = proptest::WriteDBProperties(kGameElementRecordObject, record);
    layout.gameLogicFiles.push_back(std::move(recordFile));
}

} // namespace testworld
