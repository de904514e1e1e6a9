/*
 * Builds what the two shortcut list classes need to draw in the gallery: the cell's child list,
 * the item layout its template names, a qualifying record and the value the server sends. The
 * pieces meet through shared ids, so the template a cell carries and the layout written to the
 * local files have to name the same layout and element. The property definitions go in first,
 * since the template entry and the sent entry take their types from them. The property list gets
 * its content from a sent player property, the record list from a record in the game logic files.
 */
#include "integration/support/gallery/TestWorldGalleryShortcutLists.h"

#include <utility>

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/shortcuts/PropertyShortcutList.h"
#include "game/client/ui/shortcuts/RecordShortcutList.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/panels/TestWorldPanel.h"

namespace testworld {

namespace {

// The player's list the cell names, each entry a data id; the list's item template.
constexpr PropertyID kShortcutEntries = 0x7E0C0D60, kShortcutEntry = 0x7E0C0D61, kShortcutTemplateEntry = 0x7E0C0D62;
// Used twice, as the template's layout field and as the id of the layout file; if the two differ,
// the template points at a layout this code does not write.
constexpr DID kShortcutItemLayout = 0x22007EA1;
constexpr UIElementID kShortcutItem = 0x7E0C0D63;

} // namespace

const std::vector<GalleryListenerFed>& GalleryShortcutListFedDrawings()
{
    // Built on the first call and kept for the whole run, so callers may hold the returned
    // reference.
    static const std::vector<GalleryListenerFed> fed = {
        {PropertyShortcutList::kClassId,
         "PropertyShortcutList: itself and the skill shortcut the scripts make of the entry of the player's list "
         "the server gave on its page, in the item it made in its list"},
        {RecordShortcutList::kClassId,
         "RecordShortcutList: itself and the skill shortcut the scripts make of the player's one qualifying record "
         "their check passes, of those \"/records\" announces, in the item it made in its list"},
    };
    return fed;
}

// True for the property list alone: the record list's class id gives false, because its content
// comes from the player's records and not from a sent property.
bool GalleryShortcutListFed(std::uint32_t classId)
{
    return classId == PropertyShortcutList::kClassId;
}

void GiveGalleryShortcutListParts(ElementDesc& element, std::uint32_t classId)
{
    if (classId != PropertyShortcutList::kClassId && classId != RecordShortcutList::kClassId) return;
    constexpr std::uint32_t kListType = 7;
    // The value set here is itself a property id: the cell names the player property to watch, the
    // same one SendGalleryShortcutEntries fills. The record list's cell goes without it.
    if (classId == PropertyShortcutList::kClassId)
        element.properties.SetEnum(PropertyShortcutList::kWatchedProperty, kShortcutEntries);
    ElementDesc list = Element(ShortcutViewListElement::kListId, kListType, 0, 0, GalleryPlace::kElementWidth,
                               GalleryPlace::kElementHeight);
    PropertyValue templates(listprop::kTemplates);
    PropertyValue entry(kShortcutTemplateEntry);
    PropertyValue layoutField(listprop::kTemplateLayout);
    PropertyValue idField(listprop::kTemplateId);
    // The template is attached only when the payload exists and both fields take their values.
    // Otherwise the list is still added to the cell below, but without a template to make items
    // from.
    if (PropertyPayload* fields = entry.MakePayloadUnique();
        fields != nullptr && layoutField.SetUInt(kShortcutItemLayout) && idField.SetEnum(kShortcutItem)) {
        fields->SetMember(listprop::kTemplateLayout, layoutField);
        fields->SetMember(listprop::kTemplateId, idField);
        templates.Append(entry);
        list.properties.Set(templates);
    }
    element.AddChild(list);
}

void AddGalleryShortcutListLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // An id that already has a definition is skipped, so a type given elsewhere stands and nothing
    // is defined twice.
    for (const auto& [id, type] :
         {std::pair{PropertyShortcutList::kWatchedProperty, PropertyType::Enum},
          std::pair{kShortcutEntries, PropertyType::Array}, std::pair{kShortcutEntry, PropertyType::UInt32},
          std::pair{kShortcutTemplateEntry, PropertyType::Struct},
          std::pair{RecordShortcutList::kQualifies, PropertyType::Bool},
          std::pair{ShortcutSlotElement::kUsableKind, PropertyType::Bool},
          std::pair{ShortcutSlotElement::kIconB, PropertyType::UInt32}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // The one of the player's records that qualifies for the record shortcut list (the others
    // carry no flag and are passed over), with the icon its skill shortcut's slot shows.
    PropertyCollection qualifying;
    qualifying.SetBool(RecordShortcutList::kQualifies, true);
    qualifying.SetBool(ShortcutSlotElement::kUsableKind, true);
    qualifying.SetUInt(ShortcutSlotElement::kIconB, kGalleryPartFill);
    datfiletest::BuildFile record;
    // The scripts know the record by this same id, so their check and this data speak of one
    // record.
    record.id = scripts::kShortcutUsableRecord;
    record.version = dataVersion;
    record.bytes = proptest::WriteDBProperties(record.id, qualifying);
    layout.gameLogicFiles.push_back(std::move(record));
    // The item: a plain panel the skill view's content goes into.
    constexpr std::uint32_t kPanelType = 14;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kShortcutItemLayout);
    desc->AddElement(
        Element(kShortcutItem, kPanelType, 0, 0, GalleryPlace::kElementWidth, GalleryPlace::kElementHeight));
    datfiletest::BuildFile file;
    file.id = kShortcutItemLayout;
    file.version = dataVersion;
    // The layout is turned into bytes before Release gives up this function's reference; the file
    // keeps only those bytes.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // A failed expectation marks the test as failed but does not stop it, so the file is added
    // even when its bytes are empty.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

void SendGalleryShortcutEntries(testsupport::TestWorldServer& server)
{
    SendPlayerProperty(server, kShortcutEntries, PropertyType::Array, [](PropertyValue& value) {
        // The entry takes its type from its definition too, in the table the sender installs.
        if (MasterProperty* table = MasterProperty::Get();
            table != nullptr && table->FindDefinition(kShortcutEntry) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(kShortcutEntry, PropertyType::UInt32));
        // The array gets exactly one entry, so one send leads to one shortcut item.
        PropertyValue entry(kShortcutEntry);
        EXPECT_TRUE(entry.SetUInt(kShortcutAction));
        EXPECT_TRUE(value.Append(entry));
    });
}

} // namespace testworld
