#include "integration/support/gallery/TestWorldGalleryEntryLists.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/eventmsg/GlobalEventMessages.h"
#include "game/client/ui/blocks/controls/listeners/RecordArrayListBox.h"
#include "game/client/ui/blocks/entity/effects/EffectIconList.h"
#include "game/client/ui/blocks/lists/PlayerRecordViewElement.h"
#include "game/client/ui/blocks/progress/CategoryListElement.h"
#include "game/client/ui/blocks/records/lists/KeyedRecordList.h"
#include "game/client/ui/blocks/records/lists/NoticeRecordListElement.h"
#include "game/client/ui/blocks/records/lists/RecordListBox.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/items/currency/CurrencyTooltipElement.h"
#include "game/client/ui/items/storage/EntryViews.h"
#include "game/client/ui/items/watch/GameElement_Game21Watch.h"
#include "game/client/ui/items/watch/GameElement_GlobalEventWatch.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/gallery/TestWorldGallery.h"
#include "integration/support/gallery/TestWorldGalleryLists.h"
#include "integration/support/records/TestWorldNoticeLists.h"
#include "integration/support/world/TestWorldTriggerObject.h"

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
constexpr DID kEntryListRecordItemLayout = kGalleryRecordItemLayout;
constexpr std::uint32_t kEntryListRecordItem = kGalleryRecordItem;
constexpr int kEntryListRecordItemWidth = GalleryPlace::kElementWidth / 3;
// The entries the player's record lists make for the records the game tells them of (those of
// their kind, key or list key kNoticeListKind): a row of the cell's size on the part fill, holding
// the info block slot that takes the record (a point, so the fill shows); the keyed list's group
// header, a bare line, stands in the same layout.
constexpr DID kEntryListRecordRowsLayout = 0x22007E9E;
constexpr std::uint32_t kEntryListRecordRow = 0x7E0C07B2, kEntryListRecordSlot = 0x7E0C07B3,
                        kEntryListRecordHeader = 0x7E0C07B4;
// The record list box takes as its entries only info block slots: its entry is the slot itself,
// on the part fill.
constexpr std::uint32_t kEntryListRecordSlotRow = 0x7E0C07B5;
// The entry preview list makes a row of its list's template (a data entry view on the part fill,
// with its name text) for each entry the scripts give its group, and the row shows the entry's
// name: the group's one entry. The row is a registered class, made as the cell is built.
constexpr DID kEntryListPreviewRowLayout = 0x22007EA0;
constexpr std::uint32_t kEntryListPreviewRow = 0x7E0C07B8, kEntryListPreviewGroup = 1;
// The keyed list's entry record in its configuration (the first screen's list's own).
constexpr PropertyID kEntryListKeyedEntry = 0x7F1004FC;

// The entry lists whose template row shows. Those that keep their own size make two rows, the
// second below the frame, which the list must clip; those that size themselves to their rows
// (kEntryListSelfSizing) make one, which fills their frame.
constexpr std::uint32_t kEntryListTemplateClasses[] = {
    0x1000003E, // ExpiringListBox
    0x10000063, // RecordViewElement
    0x10000089, // ContainerSlotList
    0x1000008E, // GameElement_PhysicsWatch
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
// What the rows of the classes that keep their template row wait for: the owner or the source that
// fills them, which a gallery cell cannot hold. Their cells draw the template row all the same.
constexpr EntryListReason kEntryListTemplateReasons[] = {
    {0x1000003E, "ExpiringListBox: its items are the timed rows an owner adds with their lifetimes (the physics, "
                 "game 21 and global event watches built on it add their own); the bare list has no owner in a cell"},
    {0x10000063, "RecordViewElement: its three items show the scripts' counter table of the record id its owner "
                 "sets (a reward list, a wallet page, a mail handler); no owner in a cell names a record"},
    {0x10000089, "ContainerSlotList: its slots are the range of a container the container view panel around it "
                 "(0x100000F2) shows; a cell has no such panel, nor a container shown"},
    {0x1000008E, "GameElement_PhysicsWatch: its rows are announcement records (mapped layout 0x1000005E); the two "
                 "notices it hears, 0x10000102 and 0x10000082 (the scripts raise them through 0x013D0001 and "
                 "0x013D0002), carry a player's record (value type 414 or 433), which the chat window and the mask "
                 "request panels read, and nothing says how such a record gives an announcement's text, picture, "
                 "key, sound and script: the contact notices \"/contactnotice\" raises it only counts"},
    {0x10000126, "StateStrip: its items are the count and packed states its counter panel or query panel owner "
                 "hands it; a bare strip in a cell has neither"},
    {0x1000017F, "recordpanels::RecordList: the record panel around it fills it from the server's record list "
                 "(0x10000388); a cell has no record panel"},
    {0x100001B3, "WorldPropertyValueList: the world property editor's enumerated row around it names the property "
                 "whose allowed values the scripts give; a cell has no row"},
    {0x100001D0, "GroupedRecordList: the record finder panel around it fills it from the player's record notice "
                 "(0x10000440); a cell has no finder panel"},
    {0x100001E4, "FilteredListBox: its items are the progress records its progress list panel owner lists; the "
                 "bare list only filters what an owner adds"},
    {0x100001EC, "StatTableRow: its cells are the columns its stat table (0x100001ED) makes for one row key; a "
                 "bare row in a cell has no table"},
    {0x10000207, "collections::ThresholdRewardList: its items are the threshold rewards of the record its owner "
                 "(the three-choice selector, an option allocation row) hands it, each made from the layout map's "
                 "key 0x100000F1, which the test world gives the option row's reward item: a holder that draws "
                 "nothing, so a cell naming the option row's record would show no row"},
    {0x10000221, "ItemSourceList: its key slots are those of the bag window that binds it to the player's "
                 "inventory (BagElementWindow); a cell has no bag window"},
    {0x1000001D, "ChatTabStrip: its items are the tabs its chat window makes from the player's saved chat layout; "
                 "a cell has no chat window"},
};

constexpr EntryListReason kEntryListReasons[] = {
    {0x10000177, "SuggestionMenu: the drop-down of an auto-complete box (0x10000176), which fills its list with "
                 "the suggestions its owner gives that begin with the typed text and opens it; alone in a gallery "
                 "cell it has no box, so no suggestions, and it stays shut"},
};

// The entry lists fed on their page by their own sources: the record lists by the player's record
// notices ("/notices" adds the record of their kind and takes it out again, "/listrecord" adds it
// and leaves it), the record array list by the player's records of kind 2, the message list by the
// server's message, the effect list by the walker's effects and the game 21 watch by its notice.
constexpr GalleryEntryListFed kEntryListFed[] = {
    {NoticeRecordListElement::kClassId,
     "NoticeRecordListElement: the entry it made for the player's record the game told it of, from the layout "
     "its configuration names"},
    {KeyedRecordList::kClassId,
     "KeyedRecordList: the entry it made for the player's record of its key the game told it of, from the layout "
     "its configuration names"},
    {RecordListBox::kClassId,
     "RecordListBox: the entry it made for the player's record of its list's key the game told it of, under the "
     "group header its header layout key maps, from the layout its configuration names"},
    {RecordArrayListBox::kClassId,
     "RecordArrayListBox: the row it made for the player's record \"/recordarray\" tells, from the layout its "
     "row key maps"},
    {GameElement_GlobalEventWatch::kClassId,
     "GameElement_GlobalEventWatch: the timed row it made for the message the server displayed on "
     "\"/servermessage\", from the layout its row key maps (the first screen's message row)",
     false},
    {EffectIconList::kClassId,
     "EffectIconList: the icon entry it made for the effect \"/ward\" puts on the walker, whose effects it shows, "
     "read from the scripts' effect list as the walker's effects changed",
     false},
    {GameElement_Game21Watch::kClassId,
     "GameElement_Game21Watch: the timed row it made for the text \"/game21\"'s notice brings, from the layout "
     "its row key maps"},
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
        all.push_back(CategoryListElement::kClassId);
        all.push_back(EntryPreviewListPanel::kClassId);
        return all;
    }();
    return classes;
}

const std::vector<GalleryEntryListFed>& GalleryEntryListFedDrawings()
{
    static const std::vector<GalleryEntryListFed> fed(std::begin(kEntryListFed), std::end(kEntryListFed));
    return fed;
}

std::size_t GalleryEntryListCellGameParts(std::uint32_t classId)
{
    return classId == CategoryListElement::kClassId || classId == EntryPreviewListPanel::kClassId ? 1 : 0;
}

std::vector<std::string> GalleryEntryListLogLines(std::uint32_t classId, UIElementID element)
{
    if (classId != CategoryListElement::kClassId) return {};
    char line[128];
    std::snprintf(line, sizeof line, "CategoryListElement 0x%08X: 1 objects in the collection of kind %u", element,
                  static_cast<unsigned>(kNoticeListKind));
    return {line};
}

const char* GalleryEntryListBlankReason(std::uint32_t classId)
{
    for (const EntryListReason& row : kEntryListReasons)
        if (row.classId == classId) return row.reason;
    for (const EntryListReason& row : kEntryListTemplateReasons)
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
    if (classId == EntryPreviewListPanel::kClassId) {
        constexpr std::uint32_t kListType = 7;
        element.properties.SetEnum(EntryPreviewPanel::kGroup, kEntryListPreviewGroup);
        ElementDesc list = Element(EntryPreviewPanel::kList, kListType, 0, 0, GalleryPlace::kElementWidth,
                                   GalleryPlace::kElementHeight);
        list.properties.Set(EntryListTemplates(kEntryListPreviewRowLayout, kEntryListPreviewRow, 1));
        element.AddChild(list);
        return;
    }
    if (classId == PlayerRecordViewElement::kClassId) {
        // Its items need the definitions AddGalleryEntryListLayouts gives.
        element.properties.SetUInt(RecordViewElement::kItemLayout, kEntryListRecordItemLayout);
        element.properties.SetEnum(RecordViewElement::kItemElement, kEntryListRecordItem);
        element.properties.SetBool(RecordViewElement::kShowZeroValues, true);
        return;
    }
    // The configurations need the definitions the test world's record lists give
    // (AddTestWorldNoticeLists); a page written without them leaves the lists listing nothing.
    if (classId == NoticeRecordListElement::kClassId) {
        using L = NoticeRecordListElement;
        PropertyValue config(L::kConfig);
        if (PropertyCollection* members = config.GetWritableSubCollection();
            members != nullptr && members->SetEnum(L::kRecordKind, kNoticeListKind) &&
            members->SetUInt(L::kEntryLayout, kEntryListRecordRowsLayout) &&
            members->SetEnum(L::kEntryElement, kEntryListRecordRow))
            element.properties.Set(config);
        return;
    }
    if (classId == KeyedRecordList::kClassId) {
        using L = KeyedRecordList;
        PropertyValue config(L::kConfig), entries(L::kEntries), entry(kEntryListKeyedEntry);
        PropertyCollection* members = config.GetWritableSubCollection();
        PropertyCollection* fields = entry.GetWritableSubCollection();
        if (members == nullptr || fields == nullptr || !fields->SetEnum(L::kEntryKey, kNoticeListKind) ||
            !fields->SetUInt(L::kEntryLayout, kEntryListRecordRowsLayout) ||
            !fields->SetEnum(L::kEntryElement, kEntryListRecordRow) || !entries.Append(entry) || !members->Set(entries) ||
            !members->SetUInt(L::kHeaderLayout, kEntryListRecordRowsLayout) ||
            !members->SetEnum(L::kHeaderElement, kEntryListRecordHeader))
            return;
        element.properties.Set(config);
        return;
    }
    // The category list fills itself as it comes on screen, with a record slot for each data object
    // of the scripts' collection of its kind (the record list's listed record, whatever the kind).
    if (classId == CategoryListElement::kClassId) {
        element.properties.SetEnum(CategoryListElement::kCollectionKind, kNoticeListKind);
        element.properties.SetUInt(CategoryListElement::kItemLayout, kEntryListRecordRowsLayout);
        element.properties.SetEnum(CategoryListElement::kItemId, kEntryListRecordSlotRow);
        return;
    }
    // The walker's effects, from the scripts' list of them (empty until "/ward" puts the ward on).
    if (classId == EffectIconList::kClassId) {
        element.properties.SetInstanceID(EffectIconList::kBoundEntity, world::kWalker);
        return;
    }
    if (classId == RecordListBox::kClassId) {
        using L = RecordListBox;
        PropertyValue config(L::kConfig);
        if (PropertyCollection* members = config.GetWritableSubCollection();
            members != nullptr && members->SetEnum(L::kListKey, kNoticeListKind) &&
            members->SetUInt(L::kEntryLayout, kEntryListRecordRowsLayout) &&
            members->SetEnum(L::kEntryElement, kEntryListRecordSlotRow))
            element.properties.Set(config);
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

// The record lists' entry and header, each alone in its layout's top level.
void AddEntryListRecordRows(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    constexpr std::uint32_t kPanelType = 14;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kEntryListRecordRowsLayout);
    desc->AddElement(Element(kEntryListRecordHeader, kPanelType, 0, 0, GalleryPlace::kElementWidth, 1));
    ElementDesc row =
        Element(kEntryListRecordRow, kPanelType, 0, 0, GalleryPlace::kElementWidth, GalleryPlace::kElementHeight);
    auto* fill = new SetImageAction();
    fill->image = kGalleryPartFill;
    row.actions.push_back(fill);
    row.AddChild(Element(kEntryListRecordSlot, InfoBlockSlotElement::kClassId, 0, 0, 1, 1));
    desc->AddElement(row);
    ElementDesc slotRow = Element(kEntryListRecordSlotRow, InfoBlockSlotElement::kClassId, 0, 0,
                                  GalleryPlace::kElementWidth, GalleryPlace::kElementHeight);
    auto* slotFill = new SetImageAction();
    slotFill->image = kGalleryPartFill;
    slotRow.actions.push_back(slotFill);
    desc->AddElement(slotRow);
    datfiletest::BuildFile file;
    file.id = kEntryListRecordRowsLayout;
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
    AddEntryListRecordRows(layout, dataVersion);
    if (MasterProperty::Get()->FindDefinition(ExpiringListBox::kLifetime) == nullptr)
        AddMasterDefinitions(layout, {{ExpiringListBox::kLifetime, PropertyType::Float}});
    // The record list box's configuration (the category list's properties are its members' ids); the
    // item tally's list defines it too, after the gallery.
    for (const auto& [id, type] : {std::pair{PropertyID{EffectIconList::kBoundEntity}, PropertyType::InstanceID},
                                   std::pair{RecordListBox::kConfig, PropertyType::Struct},
                                   std::pair{RecordListBox::kListKey, PropertyType::Enum},
                                   std::pair{RecordListBox::kEntryLayout, PropertyType::UInt32},
                                   std::pair{RecordListBox::kEntryElement, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    {
        // Long enough to outlast every run: the row never leaves while its page is open.
        constexpr float kRowLifetime = 3600.0f;
        auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
        desc->SetDID(kGalleryWatchRowLayout);
        ElementDesc row = Element(GameElement_Game21Watch::kRow, 14, 0, 0, GalleryPlace::kElementWidth,
                                  GalleryPlace::kElementHeight);
        row.properties.SetFloat(ExpiringListBox::kLifetime, kRowLifetime);
        auto* fill = new SetImageAction();
        fill->image = kGalleryPartFill;
        row.actions.push_back(fill);
        row.AddChild(Element(GameElement_Game21Watch::kRowText, 16, 0, 0, GalleryPlace::kElementWidth,
                             GalleryPlace::kElementHeight));
        desc->AddElement(row);
        datfiletest::BuildFile file;
        file.id = kGalleryWatchRowLayout;
        file.version = dataVersion;
        file.bytes = dbtest::WriteObject(*desc, dataVersion);
        desc->Release();
        EXPECT_FALSE(file.bytes.empty());
        layout.localFiles.push_back(std::move(file));
    }
    {
        for (const auto& [id, type] : {std::pair{EntryPreviewPanel::kGroup, PropertyType::Enum},
                                       std::pair{DataEntryView::kEntryName, PropertyType::StringInfo}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
        auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
        desc->SetDID(kEntryListPreviewRowLayout);
        ElementDesc row = Element(kEntryListPreviewRow, DataEntryView::kClassId, 0, 0, GalleryPlace::kElementWidth,
                                  GalleryPlace::kElementHeight);
        auto* fill = new SetImageAction();
        fill->image = kGalleryPartFill;
        row.actions.push_back(fill);
        constexpr std::uint32_t kNameType = 16;
        row.AddChild(
            Element(DataEntryView::kName, kNameType, 0, 0, GalleryPlace::kElementWidth, GalleryPlace::kElementHeight));
        desc->AddElement(row);
        datfiletest::BuildFile file;
        file.id = kEntryListPreviewRowLayout;
        file.version = dataVersion;
        file.bytes = dbtest::WriteObject(*desc, dataVersion);
        desc->Release();
        EXPECT_FALSE(file.bytes.empty());
        layout.localFiles.push_back(std::move(file));
        // The group's entry, named.
        PropertyCollection entry;
        StringInfo name;
        name.SetLiteral(RefWString(kDataEntryName), false);
        EXPECT_TRUE(entry.SetStringInfo(DataEntryView::kEntryName, name));
        datfiletest::BuildFile entryFile;
        entryFile.id = kDataEntry;
        entryFile.version = dataVersion;
        entryFile.bytes = proptest::WriteDBProperties(kDataEntry, entry);
        layout.gameLogicFiles.push_back(std::move(entryFile));
    }
    constexpr std::uint32_t kTextType = 16;
    AddEntryListRowLayout(layout, dataVersion, kEntryListRecordItemLayout, kEntryListRecordItem, kEntryListRecordItemWidth,
                          {Element(RecordViewElement::kNumberText, kTextType, 0, 0, kEntryListRecordItemWidth,
                                   GalleryPlace::kElementHeight)});
}

bool IsTestWorldServerMessageRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    return ReadScriptTextMessage(typeId, packed, word, text) && word == kServerMessageRequestWord;
}

void SendTestWorldServerMessage(testsupport::TestWorldServer& server)
{
    auto* message = new Evt_DisplayStringInfo();
    message->text.SetLiteral(RefWString(kGalleryServerMessage), false);
    server.Send(message, testsupport::TestWorldServer::kClientAddress);
}

} // namespace testworld
