#include "integration/support/records/TestWorldNoticeLists.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/records/lists/KeyedRecordList.h"
#include "game/client/ui/blocks/records/lists/NoticeRecordListElement.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "game/client/ui/blocks/controls/listeners/RecordArrayListBox.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// The rows' header (the element the notice record list's layout map entry names) and entry, the
// info block slot that shows the record (and names it when the record leaves).
constexpr UIElementID kHeader = NoticeRecordListElement::kHeaderElement, kEntry = 0x7F1004FB;
// The keyed list's entry record in its configuration.
constexpr PropertyID kKeyedEntry = 0x7F1004FC;
// The entry's mark, the child its slot names as the one that takes the state the game gives the
// record (started, ended); it takes no room.
constexpr UIElementID kEntryMark = 0x7F1004FD;
// The two states the game gives the record: its mark has both.
constexpr StateID kRecordStartedState = 0x10000193, kRecordEndedState = 0x10000194;

} // namespace

void ConfigureNoticeRecordList(ElementDesc& list)
{
    using L = NoticeRecordListElement;
    PropertyValue config(L::kConfig);
    PropertyCollection* members = config.GetWritableSubCollection();
    EXPECT_NE(members, nullptr) << "no payload for the notice record list's configuration";
    if (members == nullptr) return;
    members->SetEnum(L::kRecordKind, kNoticeListKind);
    members->SetUInt(L::kEntryLayout, kNoticeListRowsLayout);
    members->SetEnum(L::kEntryElement, kEntry);
    list.properties.Set(config);
}

void ConfigureKeyedRecordList(ElementDesc& list)
{
    using L = KeyedRecordList;
    PropertyValue config(L::kConfig);
    PropertyCollection* members = config.GetWritableSubCollection();
    EXPECT_NE(members, nullptr) << "no payload for the keyed record list's configuration";
    if (members == nullptr) return;
    PropertyValue entries(L::kEntries), entry(kKeyedEntry);
    PropertyCollection* fields = entry.GetWritableSubCollection();
    EXPECT_NE(fields, nullptr) << "no payload for the keyed record list's entry";
    if (fields == nullptr) return;
    fields->SetEnum(L::kEntryKey, kNoticeListKind);
    fields->SetUInt(L::kEntryLayout, kNoticeListRowsLayout);
    fields->SetEnum(L::kEntryElement, kEntry);
    EXPECT_TRUE(entries.Append(entry));
    members->Set(entries);
    members->SetUInt(L::kHeaderLayout, kNoticeListRowsLayout);
    members->SetEnum(L::kHeaderElement, kHeader);
    list.properties.Set(config);
}

void AddTestWorldNoticeLists(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using N = NoticeRecordListElement;
    using K = KeyedRecordList;
    for (const auto& [id, type] :
         {std::pair{N::kConfig, PropertyType::Struct}, std::pair{N::kRecordKind, PropertyType::Enum},
          std::pair{N::kEntryLayout, PropertyType::UInt32}, std::pair{N::kEntryElement, PropertyType::Enum},
          std::pair{K::kConfig, PropertyType::Struct}, std::pair{K::kEntries, PropertyType::Array},
          std::pair{kKeyedEntry, PropertyType::Struct}, std::pair{K::kEntryKey, PropertyType::Enum},
          std::pair{K::kEntryLayout, PropertyType::UInt32}, std::pair{K::kEntryElement, PropertyType::Enum},
          std::pair{K::kHeaderLayout, PropertyType::UInt32}, std::pair{K::kHeaderElement, PropertyType::Enum},
          std::pair{InfoBlockSlotElement::kSecondChild, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
    rows->SetDID(kNoticeListRowsLayout);
    rows->AddElement(Element(kHeader, 14, 0, 0, 1, 1));
    ElementDesc entry = Element(kEntry, InfoBlockSlotElement::kClassId, 0, 0, 1, 1);
    entry.properties.SetEnum(InfoBlockSlotElement::kSecondChild, kEntryMark);
    ElementDesc mark = Element(kEntryMark, 14, 0, 0, 0, 0);
    for (const StateID state : {kRecordStartedState, kRecordEndedState}) {
        StateDesc look;
        look.stateId = state;
        mark.AddState(look);
    }
    entry.AddChild(mark);
    rows->AddElement(entry);
    // The record array list's row, which the gallery's list makes for each of the player's records
    // "/recordarray" tells: a gallery cell's size, on the gallery's part fill.
    ElementDesc arrayRow = Element(RecordArrayListBox::kRowElement, 14, 0, 0, GalleryPlace::kElementWidth,
                                   GalleryPlace::kElementHeight);
    auto* fill = new SetImageAction();
    fill->image = kGalleryPartFill;
    arrayRow.actions.push_back(fill);
    rows->AddElement(arrayRow);
    datfiletest::BuildFile file;
    file.id = kNoticeListRowsLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*rows, dataVersion);
    rows->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace testworld
