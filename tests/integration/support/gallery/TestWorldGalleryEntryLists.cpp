#include "integration/support/gallery/TestWorldGalleryEntryLists.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/lists/PlayerRecordViewElement.h"
#include "game/client/ui/items/currency/CurrencyTooltipElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryLists.h"

namespace testworld {

namespace {

// The list lists' template entry (TestWorldGalleryLists): a structure of the row's layout and id.
constexpr PropertyID kEntryListTemplateEntry = 0x7E0C07A0;
// The currency tooltip's header row, alone in its layout: the tooltip makes it as it is built,
// whatever currency it later shows.
constexpr DID kEntryListCurrencyHeaderLayout = 0x22007E9C;
// The player's record view makes its three value items from a layout its own properties name and
// shows each, zero or not, once the scripts' counter table for the player's record filled it (as
// the player is bound): one item a third of its frame wide, its number on the part fill.
constexpr DID kEntryListRecordItemLayout = 0x22007E9D;
constexpr std::uint32_t kEntryListRecordItem = 0x7E0C07B1;
constexpr int kEntryListRecordItemWidth = GalleryPlace::kElementWidth / 3;

// The entry lists whose template row shows. Those that keep their own size make two rows, the
// second below the frame, which the list must clip; those that size themselves to their rows
// (kEntryListSelfSizing) make one, which fills their frame.
constexpr std::uint32_t kEntryListTemplateClasses[] = {
    0x1000003E, // ExpiringListBox
    0x10000063, // RecordViewElement
    0x10000069, // NoticeRecordListElement
    0x10000085, // RecordDetailsList
    0x10000089, // ContainerSlotList
    0x1000008E, // GameElement_PhysicsWatch
    0x100000B4, // KeyedRecordList
    0x10000126, // StateStrip
    0x1000017F, // recordpanels::RecordList
    0x100001B3, // WorldPropertyValueList
    0x100001D0, // GroupedRecordList
    0x100001E4, // FilteredListBox
    0x100001EC, // StatTableRow
    0x10000207, // collections::ThresholdRewardList
    0x10000221, // ItemSourceList
    0x1000001D, // ChatTabStrip
};

constexpr std::uint32_t kEntryListSelfSizing[] = {0x10000126, 0x100001EC};

struct EntryListReason {
    std::uint32_t classId;
    const char* reason;
};
constexpr EntryListReason kEntryListReasons[] = {
    {0x10000177, "SuggestionMenu: the drop-down of an auto-complete box (0x10000176), which fills its list with "
                 "the suggestions its owner gives that begin with the typed text and opens it; alone in a gallery "
                 "cell it has no box, so no suggestions, and it stays shut"},
};

bool EntryListTemplated(std::uint32_t classId)
{
    return std::ranges::count(kEntryListTemplateClasses, classId) != 0;
}

// A template list of `rows` entries, each the row of that layout and id.
PropertyValue EntryListTemplates(DID rowLayout, std::uint32_t rowElement, int rows)
{
    PropertyValue templates(listprop::kTemplates);
    PropertyValue entry(kEntryListTemplateEntry);
    PropertyPayload* fields = entry.MakePayloadUnique();
    PropertyValue layoutField(listprop::kTemplateLayout);
    PropertyValue idField(listprop::kTemplateId);
    if (fields == nullptr || !layoutField.SetUInt(rowLayout) || !idField.SetEnum(rowElement)) return templates;
    fields->SetMember(listprop::kTemplateLayout, layoutField);
    fields->SetMember(listprop::kTemplateId, idField);
    for (int row = 0; row < rows; ++row) templates.Append(entry);
    return templates;
}

} // namespace

const std::vector<std::uint32_t>& GalleryEntryListDrawingClasses()
{
    static const std::vector<std::uint32_t> classes = [] {
        std::vector<std::uint32_t> all(std::begin(kEntryListTemplateClasses), std::end(kEntryListTemplateClasses));
        all.push_back(CurrencyTooltipElement::kClassId);
        all.push_back(PlayerRecordViewElement::kClassId);
        return all;
    }();
    return classes;
}

const char* GalleryEntryListBlankReason(std::uint32_t classId)
{
    for (const EntryListReason& row : kEntryListReasons)
        if (row.classId == classId) return row.reason;
    return nullptr;
}

void GiveGalleryEntryListParts(ElementDesc& element, std::uint32_t classId)
{
    if (classId == CurrencyTooltipElement::kClassId) {
        // Declared only: the tooltip makes its header row itself, so the list box's own making
        // stays off.
        element.properties.Set(EntryListTemplates(kEntryListCurrencyHeaderLayout, CurrencyTooltipElement::kHeaderRow, 1));
        return;
    }
    if (classId == PlayerRecordViewElement::kClassId) {
        // Its items need the definitions AddGalleryEntryListLayouts gives.
        element.properties.SetUInt(RecordViewElement::kItemLayout, kEntryListRecordItemLayout);
        element.properties.SetEnum(RecordViewElement::kItemElement, kEntryListRecordItem);
        element.properties.SetBool(RecordViewElement::kShowZeroValues, true);
        return;
    }
    if (!EntryListTemplated(classId)) return;
    const bool sizesItself = std::ranges::count(kEntryListSelfSizing, classId) != 0;
    element.properties.Set(EntryListTemplates(kGalleryListRowLayout, kGalleryListRow, sizesItself ? 1 : 2));
    element.properties.SetBool(listprop::kCreateFromTemplates, true);
}

namespace {

// A layout of one element on the part fill, with the children given.
void AddEntryListRowLayout(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion, DID did,
                           std::uint32_t rowId, int width, std::vector<ElementDesc> children = {})
{
    constexpr std::uint32_t kPanelType = 14;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(did);
    ElementDesc row = Element(rowId, kPanelType, 0, 0, width, GalleryPlace::kElementHeight);
    auto* fill = new SetImageAction();
    fill->image = kGalleryPartFill;
    row.actions.push_back(fill);
    for (ElementDesc& child : children) row.AddChild(child);
    desc->AddElement(row);
    datfiletest::BuildFile file;
    file.id = did;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace

void AddGalleryEntryListLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    for (const auto& [id, type] : {std::pair{PropertyID{RecordViewElement::kItemLayout}, PropertyType::UInt32},
                                   std::pair{PropertyID{RecordViewElement::kItemElement}, PropertyType::Enum},
                                   std::pair{PropertyID{RecordViewElement::kShowZeroValues}, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    AddEntryListRowLayout(layout, dataVersion, kEntryListCurrencyHeaderLayout, CurrencyTooltipElement::kHeaderRow,
                          GalleryPlace::kElementWidth);
    constexpr std::uint32_t kTextType = 16;
    AddEntryListRowLayout(layout, dataVersion, kEntryListRecordItemLayout, kEntryListRecordItem, kEntryListRecordItemWidth,
                          {Element(RecordViewElement::kNumberText, kTextType, 0, 0, kEntryListRecordItemWidth,
                                   GalleryPlace::kElementHeight)});
}

} // namespace testworld
