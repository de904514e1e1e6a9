#include "integration/support/gallery/TestWorldGalleryLists.h"

#include <utility>

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/records/loglist/RecordLogList.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// The template's own entry: a structure of the row's layout and element.
constexpr PropertyID kGalleryListTemplate = 0x7E0C07A0;
// The record log list makes its rows and its categories' headers itself, one row a record of the
// player's, from two templates of its own: each a structure of an element id and a layout.
constexpr PropertyID kRecordLogTemplateId = 0x100005F3, kRecordLogTemplateLayout = 0x10000A73;

// The list classes that show the rows their template makes. The lists that keep their own size
// make two, the second below the frame, which the list must clip; the lists that size themselves
// to their rows (0x1000008A and the query lists built on it) make one, which fills their frame.
// The query lists that draw their late answer's rows (TestWorldGalleryQueryLists) are not here.
struct GalleryListCell {
    std::uint32_t classId;
    bool sizesItself;
};
constexpr GalleryListCell kGalleryListCells[] = {
    {0x1000001C, true},  // GameUIElement_List
    {0x10000053, false}, // UIElement_ListBox
    {0x1000008A, true},  // AutoSizeListBox
    {0x1000008C, true},  // AutoSizeListBox
    {0x1000021E, false}, // ContainerFilteredList
    {0x1000000F, false}, // RecordLogList
    {0x1000009C, false}, // CategoryRecordList
    {0x10000170, false}, // StatOwnersList
    {0x10000171, false}, // StatTotalsList
    {0x100001A4, false}, // UIElement_StatTree
    {0x100001C4, false}, // MultiSelectRecordList
    {0x100001ED, false}, // UIElement_StatTable
};

const GalleryListCell* FindGalleryListCell(std::uint32_t classId)
{
    for (const GalleryListCell& cell : kGalleryListCells)
        if (cell.classId == classId) return &cell;
    return nullptr;
}

} // namespace

bool GalleryListDrawsRow(std::uint32_t classId)
{
    return FindGalleryListCell(classId) != nullptr;
}

void GiveGalleryListParts(ElementDesc& element, std::uint32_t classId)
{
    const GalleryListCell* cell = FindGalleryListCell(classId);
    if (cell == nullptr) return;
    if (classId == RecordLogList::kClassId) {
        // The bags need the definitions AddGalleryListLayouts gives; a page written without them
        // leaves the list without rows.
        for (const PropertyID id : {PropertyID{RecordLogList::kRowTemplate}, PropertyID{RecordLogList::kHeaderTemplate}}) {
            PropertyValue bag(id);
            bag.MakePayloadUnique();
            if (PropertyCollection* members = bag.GetWritableSubCollection();
                members != nullptr && members->SetEnum(kRecordLogTemplateId, kGalleryListRow) &&
                members->SetUInt(kRecordLogTemplateLayout, kGalleryListRowLayout))
                element.properties.Set(bag);
        }
        return;
    }
    // The template needs the definitions AddGalleryListLayouts gives; a page written without them
    // leaves the list without its row.
    PropertyValue templates(listprop::kTemplates);
    PropertyValue entry(kGalleryListTemplate);
    PropertyPayload* fields = entry.MakePayloadUnique();
    PropertyValue rowLayout(listprop::kTemplateLayout);
    PropertyValue rowId(listprop::kTemplateId);
    if (fields == nullptr || !rowLayout.SetUInt(kGalleryListRowLayout) || !rowId.SetEnum(kGalleryListRow)) return;
    fields->SetMember(listprop::kTemplateLayout, rowLayout);
    fields->SetMember(listprop::kTemplateId, rowId);
    for (int row = 0; row < (cell->sizesItself ? 1 : 2); ++row) templates.Append(entry);
    element.properties.Set(templates);
    element.properties.SetBool(listprop::kCreateFromTemplates, true);
}

void AddGalleryListLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    for (const auto& [id, type] : {std::pair{PropertyID{listprop::kTemplates}, PropertyType::Array},
                                   std::pair{PropertyID{listprop::kTemplateLayout}, PropertyType::UInt32},
                                   std::pair{PropertyID{listprop::kTemplateId}, PropertyType::Enum},
                                   std::pair{PropertyID{listprop::kCreateFromTemplates}, PropertyType::Bool},
                                   std::pair{kGalleryListTemplate, PropertyType::Struct},
                                   std::pair{PropertyID{RecordLogList::kRowTemplate}, PropertyType::Struct},
                                   std::pair{PropertyID{RecordLogList::kHeaderTemplate}, PropertyType::Struct},
                                   std::pair{kRecordLogTemplateId, PropertyType::Enum},
                                   std::pair{kRecordLogTemplateLayout, PropertyType::UInt32}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    constexpr std::uint32_t kPanelType = 14;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kGalleryListRowLayout);
    ElementDesc row = Element(kGalleryListRow, kPanelType, 0, 0, GalleryPlace::kElementWidth, GalleryPlace::kElementHeight);
    auto* fill = new SetImageAction();
    fill->image = kGalleryPartFill;
    row.actions.push_back(fill);
    desc->AddElement(row);
    datfiletest::BuildFile file;
    file.id = kGalleryListRowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace testworld
