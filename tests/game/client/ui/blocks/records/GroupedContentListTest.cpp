/*
 * Checks lists that file record entries under group headers: a keyed list, a notice list, a
 * category list and a list box. The fixture prepares property definitions, element factories and a
 * local player; a test then builds a list, usually applies a configuration naming its entry
 * layout, and feeds it records by direct calls, by the player's notices or through the programmed
 * category collection. When a list needs an entry or header element it reaches GroupedElements,
 * which registers itself as the shared record panel services, so the flags set there decide what a
 * list gets. Assertions mostly compare header and entry counts, because a refused record must
 * leave no trace and an emptied group must lose its header.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "InfoBlockTestServices.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/records/lists/CategoryRecordList.h"
#include "game/client/ui/blocks/records/lists/KeyedRecordList.h"
#include "game/client/ui/blocks/records/lists/NoticeRecordListElement.h"
#include "game/client/ui/blocks/records/lists/RecordListBox.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "support/gameui/GameUITestKit.h"

namespace grouped_list_test {

// Only kEntryLayout is told apart in MakeLayoutElement; any other layout, kHeaderLayout included,
// yields a text element.
constexpr DID kEntryLayout = 0x21000001, kHeaderLayout = 0x21000002;
constexpr std::uint32_t kEntryElement = 0x7C51, kHeaderElement = 0x7C52;

// The first definition of an id wins: a later call with another type changes nothing, which lets
// several tests and the fixture define the same id. Without a master table the call does nothing,
// so a missing table shows up only in later assertions.
void DefineGroupedProperty(PropertyID id, PropertyType type)
{
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// The value carries its own property id, and callers pass that same id again as the member key to
// SetMember, so both places have to name the same property.
PropertyValue EnumMember(PropertyID id, std::uint32_t value)
{
    PropertyValue out(id);
    out.SetEnum(value);
    return out;
}

// Layouts and record ids go through this one and element ids, keys and kinds through EnumMember,
// matching the UInt32 and Enum types the fixture defines for them.
PropertyValue UIntMember(PropertyID id, std::uint32_t value)
{
    PropertyValue out(id);
    out.SetUInt(value);
    return out;
}

// Entries are info-block slots, headers text elements; the category collection is programmed.
class GroupedElements final : public RecordPanelServices {
public:
    // Registration is global and happens on construction, so the object must exist before a list
    // asks for its first entry or header. The world is held by reference and has to outlive this
    // object.
    explicit GroupedElements(uitest::UIWorld& ui) : m_ui(ui) { SetRecordPanelServices(this); }
    // Sets the services to null without looking at who is registered, so two instances alive at
    // once would disturb each other.
    ~GroupedElements() override { SetRecordPanelServices(nullptr); }
    // Picks the class from the layout alone and ignores the requested element id: 0x21000001 gives
    // an info-block slot, 0x21000002 gives class 16. The built element has id 0, so tests find
    // entries through the list and not by element id.
    UIElement* MakeLayoutElement(DID layout, std::uint32_t) override
    {
        ++made;
        return m_ui.Build(uitest::MakeDesc(0, layout == kEntryLayout ? InfoBlockSlotElement::kClassId : 16, 0, 0, 50, 10));
    }
    UIElement* MakeMappedElement(std::uint32_t, std::uint32_t elementId) override
    {
        ++made;
        // The category list's header id always counts as a header; for other lists textHeaders has
        // to be set. plainHeaders then overrides both, so with the two flags on, the result is
        // still class 14.
        const bool header = elementId == CategoryRecordList::kHeaderElement || textHeaders;
        return m_ui.Build(uitest::MakeDesc(0, header && !plainHeaders ? 16 : 14, 0, 0, 50, 10));
    }
    // Returns a copy, so a test can assign a new set of records between rebuilds without touching
    // what the list is working through.
    std::vector<CategoryRecordInfo> CategoryRecords() override { return records; }
    // Each item is a record id, its category and its sub-entries. Order matters, since a rebuild
    // ends at the first record whose header cannot be made.
    std::vector<CategoryRecordInfo> records;
    // Turns every mapped element into class 14, which is how a test gets a header that has no text
    // part.
    bool plainHeaders = false;
    // Every list's headers are text elements (only the category list's need to be).
    bool textHeaders = false;
    int made = 0;

private:
    uitest::UIWorld& m_ui;
};

// Fills in the id and leaves the other fields at their defaults, as the id is what these tests
// look up and compare.
InfoBlockRecord GroupedEntryRecord(DID id)
{
    InfoBlockRecord record;
    record.id = id;
    return record;
}

struct GroupedListFixture : ::testing::Test {
    GroupedListFixture()
    {
        // kEntries + 0x100 is the id of the struct that holds one array element. BuildKeyed uses
        // the same sum for each entry, so the two must change together.
        for (PropertyID id : {KeyedRecordList::kConfig, NoticeRecordListElement::kConfig, KeyedRecordList::kEntries + 0x100})
            DefineGroupedProperty(id, PropertyType::Struct);
        DefineGroupedProperty(KeyedRecordList::kEntries, PropertyType::Array);
        // These ids hold element ids, keys and kinds, and the tests fill them with EnumMember; a
        // property moved to another type here needs its callers changed too.
        for (PropertyID id : {KeyedRecordList::kEntryKey, KeyedRecordList::kEntryElement, KeyedRecordList::kHeaderElement,
                              KeyedRecordList::kDefaultElement, NoticeRecordListElement::kRecordKind, NoticeRecordListElement::kEntryElement,
                              NoticeRecordListElement::kForwardButton, NoticeRecordListElement::kBackwardButton,
                              CategoryRecordList::kForwardButton, CategoryRecordList::kBackwardButton,
                              CategoryRecordList::kCategory})
            DefineGroupedProperty(id, PropertyType::Enum);
        for (PropertyID id : {KeyedRecordList::kEntryLayout, KeyedRecordList::kHeaderLayout, KeyedRecordList::kDefaultLayout,
                              NoticeRecordListElement::kEntryLayout, CategoryRecordList::kRecordId})
            DefineGroupedProperty(id, PropertyType::UInt32);
        for (PropertyID id : {KeyedRecordList::kEntryText, NoticeRecordListElement::kEntryText})
            DefineGroupedProperty(id, PropertyType::StringInfo);
        DefineGroupedProperty(CategoryRecordList::kCollectionProperty, PropertyType::Int);
        controltest::AddControlProperties();
        // Makes the lists' class ids known to the element manager, so it has to run before a test
        // calls Build.
        RegisterGameUIFactories(&ui.World().Manager());
        player = entities.Make(0x0100000000000061ull);
        // With the player in place from the start, a list built in a test can subscribe at once.
        // Tests about a later login first set the local player back to null.
        entities.SetLocalPlayer(player);
    }

    // Keys 1 to 8 have entry layouts; with buttons, the list sits in a parent with the buttons
    // its properties name (a missing backward one where asked).
    KeyedRecordList* BuildKeyed(bool buttons = false, bool backward = true)
    {
        // Made elements are 50 by 10 and the list is 100 by 20, so at that size at most four fit
        // at once. Eight entries under a header therefore leave rows to page to.
        ElementDesc desc = uitest::MakeDesc(0x7C40, KeyedRecordList::kClassId, 0, 0, 100, 20);
        // The list gets the ids of its buttons, not pointers; they match the siblings 0x7C42 and
        // 0x7C43 added to the parent further down.
        if (buttons) {
            desc.properties.Set(EnumMember(KeyedRecordList::kForwardButton, 0x7C42));
            desc.properties.Set(EnumMember(KeyedRecordList::kBackwardButton, 0x7C43));
        }
        PropertyValue config(KeyedRecordList::kConfig);
        PropertyValue entries(KeyedRecordList::kEntries);
        // Key 9 is left out on purpose of the range 1 to 8: tests use it as the key without a
        // layout. Widening the loop would break those expectations.
        for (std::uint32_t key = 1; key <= 8; ++key) {
            PropertyValue entry(KeyedRecordList::kEntries + 0x100);
            entry.MakePayloadUnique()->SetMember(KeyedRecordList::kEntryKey, EnumMember(KeyedRecordList::kEntryKey, key));
            entry.MakePayloadUnique()->SetMember(KeyedRecordList::kEntryLayout, UIntMember(KeyedRecordList::kEntryLayout, kEntryLayout));
            entry.MakePayloadUnique()->SetMember(KeyedRecordList::kEntryElement, EnumMember(KeyedRecordList::kEntryElement, kEntryElement));
            entries.Append(entry);
        }
        config.MakePayloadUnique()->SetMember(KeyedRecordList::kEntries, entries);
        config.MakePayloadUnique()->SetMember(KeyedRecordList::kHeaderLayout, UIntMember(KeyedRecordList::kHeaderLayout, kHeaderLayout));
        config.MakePayloadUnique()->SetMember(KeyedRecordList::kHeaderElement, EnumMember(KeyedRecordList::kHeaderElement, kHeaderElement));
        KeyedRecordList* list = nullptr;
        if (buttons) {
            ElementDesc parent = uitest::MakeDesc(0x7C41, 14, 0, 0, 200, 200);
            parent.AddChild(desc);
            parent.AddChild(uitest::MakeDesc(0x7C42, 14, 0, 150, 10, 10));
            // Without the backward button the list still names 0x7C43, so the case tested is an id
            // that leads to no sibling, not a property left unset.
            if (backward) parent.AddChild(uitest::MakeDesc(0x7C43, 14, 20, 150, 10, 10));
            list = dynamic_cast<KeyedRecordList*>(ui.World().Build(parent)->FindDescendant(0x7C40));
        } else {
            list = dynamic_cast<KeyedRecordList*>(ui.World().Build(desc));
        }
        // The entry layouts reach the list only here, after it is built. A failed cast returns
        // null, which callers have to assert before using the list.
        if (list != nullptr) list->ApplyProperty(config);
        return list;
    }

    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    infoblocktest::ProgrammedInfoBlockServices scripts;
    // Declared after ui because it takes the world by reference. Members are destroyed in reverse
    // order, so the services are unregistered before the world goes away.
    GroupedElements elements{ui.World()};
    // Filled in by the constructor body; tests keep this pointer so they can clear the local
    // player and later set the same entity again.
    WorldEntity* player = nullptr;
};

} // namespace grouped_list_test

using namespace grouped_list_test;

TEST_F(GroupedListFixture, theGroupedListClassesAreBuiltOnTheTreeList)
{
    // Each built element gets its own id, starting at 0x7C30, so the four do not clash in the
    // world.
    UIElementID next = 0x7C30;
    for (std::uint32_t id : {KeyedRecordList::kClassId, NoticeRecordListElement::kClassId, CategoryRecordList::kClassId,
                             RecordListBox::kClassId}) {
        const GameUIClassRow* row = FindGameUIClassRow(id);
        ASSERT_NE(row, nullptr);
        // A row marked standIn fails here, so each of these class ids must have a row that is not
        // so marked.
        EXPECT_FALSE(row->standIn) << std::hex << id;
        UIElement* element = ui.World().Build(uitest::MakeDesc(next++, id, 0, 0, 40, 40));
        ASSERT_NE(element, nullptr);
        EXPECT_NE(dynamic_cast<GroupedContentList*>(element), nullptr);
        // IsA has to return the very same element, not just any non-null pointer, for the list's
        // own class id and for 10, 7 and 3.
        for (std::uint32_t probe : {id, 10u, 7u, 3u}) EXPECT_EQ(element->IsA(probe), element) << std::hex << id << " " << probe;
    }
}

TEST_F(GroupedListFixture, keyedRecordsGoUnderHeadersMadeOnDemandAndAnEmptiedGroupLosesItsHeader)
{
    KeyedRecordList* list = BuildKeyed();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->HasLayoutFor(1));
    EXPECT_FALSE(list->HasLayoutFor(9));
    StringInfo text;
    text.SetLiteral(RefWString(u"one"), false);
    // The arguments are key, group, record and text. Keys 1 and 2 share group 7, so the first call
    // makes the header and the second reuses it.
    ASSERT_TRUE(list->AddRecord(1, 7, GroupedEntryRecord(0x70000301), text));
    ASSERT_TRUE(list->AddRecord(2, 7, GroupedEntryRecord(0x70000302), text));
    EXPECT_FALSE(list->AddRecord(9, 7, GroupedEntryRecord(0x70000303), text)) << "no layout for the key";
    // The key decides, not the group: key 1 is taken, so asking for group 8 is refused as well.
    // The header count of 1 below also shows that the refused call left no header for group 8.
    EXPECT_FALSE(list->AddRecord(1, 8, GroupedEntryRecord(0x70000301), text)) << "listed already";
    EXPECT_EQ(list->GetHeaderCount(), 1u);
    EXPECT_EQ(list->GetEntryCount(), 2u);
    UIElement* header = list->FindHeader(7);
    ASSERT_NE(header, nullptr);
    // The two entries hang below the header in the tree, so the count excludes the header itself.
    EXPECT_EQ(list->DescendantCount(header), 2);
    auto* shown = dynamic_cast<InfoBlockSlotElement*>(list->FindEntry(1)->IsA(InfoBlockSlotElement::kClassId));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetRecordId(), 0x70000301u);
    StringInfo given;
    // The text passed to AddRecord ends up on the entry element as a property, where the entry can
    // be asked for it.
    EXPECT_TRUE(shown->GetStringInfoProperty(KeyedRecordList::kEntryText, given));

    list->RemoveRecord(1);
    // Key 2 still sits in group 7, so the header has to survive the first removal.
    EXPECT_EQ(list->GetHeaderCount(), 1u);
    list->RemoveRecord(2);
    EXPECT_EQ(list->GetHeaderCount(), 0u) << "the last entry of the group took its header";
    // Checks the rows themselves as well as the header count, so no entry or header row may linger
    // in the tree.
    EXPECT_EQ(list->GetItemCount(), 0);
    list->RemoveRecord(9); // not held: only the clean-up
}

TEST_F(GroupedListFixture, aKeyedListPagesByThePressesOfItsTwoSiblingButtonsAndOnlyWithBoth)
{
    // Both lists in this test use the same element ids under separate parents, so buttons are
    // looked up through the list's own parent.
    KeyedRecordList* lonely = BuildKeyed(true, false);
    ASSERT_NE(lonely, nullptr);
    EXPECT_FALSE(lonely->HasPaging()) << "the backward button is missing";
    KeyedRecordList* list = BuildKeyed(true);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->HasPaging());
    StringInfo text;
    text.SetLiteral(RefWString(u"entry"), false);
    // Record ids run from 0x70000401 to 0x70000408, all in group 7: one header and eight entries,
    // more than the list can show.
    for (std::uint32_t key = 1; key <= 8; ++key)
        ASSERT_TRUE(list->AddRecord(key, 7, GroupedEntryRecord(0x70000400 + key), text));
    UIElement* parent = list->GetParent();
    // Calls the handler directly with the button's id and element as the sender, so the test
    // covers the list's reaction and not the button's own input handling.
    list->HandleSubscribedMessage(0x7C42, parent->FindDescendant(0x7C42), GroupedContentList::kPressMessage, 0);
    const std::int32_t forward = list->GetPageRow();
    // Only a move forward is required, not an exact row, so a change in page size does not break
    // the test.
    EXPECT_GT(forward, 0) << "the first button pages forward";
    // Same button, other message type: the row must stay where the press left it.
    list->HandleSubscribedMessage(0x7C42, parent->FindDescendant(0x7C42), 4, 0);
    EXPECT_EQ(list->GetPageRow(), forward) << "only presses page";
    // One page forward and one back must land on row 0 again, not below it.
    list->HandleSubscribedMessage(0x7C43, parent->FindDescendant(0x7C43), GroupedContentList::kPressMessage, 0);
    EXPECT_EQ(list->GetPageRow(), 0) << "the second pages back";
}

TEST_F(GroupedListFixture, aNoticeListListsOnlyItsKindAndPagesOnlyWithBothButtons)
{
    ElementDesc parent = uitest::MakeDesc(0x7C60, 14, 0, 0, 200, 200);
    ElementDesc desc = uitest::MakeDesc(0x7C61, NoticeRecordListElement::kClassId, 0, 0, 100, 20);
    desc.properties.Set(EnumMember(NoticeRecordListElement::kForwardButton, 0x7C62));
    // Names 0x7C63, but only 0x7C62 is added to the parent, so one of the two lookups has to fail.
    desc.properties.Set(EnumMember(NoticeRecordListElement::kBackwardButton, 0x7C63));
    parent.AddChild(desc);
    parent.AddChild(uitest::MakeDesc(0x7C62, 14, 0, 150, 10, 10));
    UIElement* root = ui.World().Build(parent);
    auto* list = dynamic_cast<NoticeRecordListElement*>(root->FindDescendant(0x7C61));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->HasPaging()) << "the backward button is missing";

    PropertyValue config(NoticeRecordListElement::kConfig);
    config.MakePayloadUnique()->SetMember(NoticeRecordListElement::kRecordKind, EnumMember(NoticeRecordListElement::kRecordKind, 4));
    config.MakePayloadUnique()->SetMember(NoticeRecordListElement::kEntryLayout, UIntMember(NoticeRecordListElement::kEntryLayout, kEntryLayout));
    config.MakePayloadUnique()->SetMember(NoticeRecordListElement::kEntryElement, EnumMember(NoticeRecordListElement::kEntryElement, kEntryElement));
    list->ApplyProperty(config);
    EXPECT_EQ(list->GetRecordKind(), 4u);
    NoticedRecord record;
    record.kind = 5;
    // All records keep group 2, so the six accepted ones below share a single header.
    record.group = 2;
    record.record = GroupedEntryRecord(0x70000311);
    EXPECT_FALSE(list->OnRecordAdded(record)) << "another kind";
    record.kind = 4;
    // Adds ids 0x70000311 to 0x70000316. The first was refused just before as kind 5, which shows
    // that a refusal does not block the same id later under the right kind.
    for (int i = 0; i < 6; ++i) {
        record.record = GroupedEntryRecord(0x70000311 + i);
        EXPECT_TRUE(list->OnRecordAdded(record));
    }
    EXPECT_EQ(list->GetEntryCount(), 6u);
    EXPECT_EQ(list->GetHeaderCount(), 1u);
    // Page works although HasPaging is false: the missing button only stops paging by presses, not
    // direct calls.
    list->Page(true);
    EXPECT_GT(list->GetPageRow(), 0);
    list->Page(false);
    EXPECT_EQ(list->GetPageRow(), 0);
    list->OnRecordRemoved(4, 0x70000313);
    EXPECT_EQ(list->GetEntryCount(), 5u);
    // Record 0x70000311 is in the list, so only the kind, 5 against 4, keeps it from being
    // removed.
    list->OnRecordRemoved(5, 0x70000311);
    EXPECT_EQ(list->GetEntryCount(), 5u) << "another kind removes nothing";
}

TEST_F(GroupedListFixture, aCategoryListBuildsAHeaderPerCategoryAndStopsAtAHeaderItCannotMake)
{
    // Must be set before Build, because the list fills itself while it is being built. Categories
    // 3, 4 and 3 give two headers, the third record joining the first one's header.
    elements.records = {{0x70000321, 3, {0x70000400}}, {0x70000322, 4, {}}, {0x70000323, 3, {}}};
    auto* list = dynamic_cast<CategoryRecordList*>(
        ui.World().Build(uitest::MakeDesc(0x7C70, CategoryRecordList::kClassId, 0, 0, 100, 100)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetHeaderCount(), 2u);
    ASSERT_NE(list->FindHeader(3), nullptr);
    // Header 3 holds records 0x70000321 and 0x70000323 plus sub-entry 0x70000400, so sub-entries
    // count as descendants of the header too.
    EXPECT_EQ(list->DescendantCount(list->FindHeader(3)), 3) << "two records and a sub-entry";
    std::uint32_t category = 0;
    // The header carries its category number as an enum property, so the group can be read back
    // from the element alone.
    EXPECT_TRUE(list->FindHeader(4)->GetEnumProperty(CategoryRecordList::kCategory, category));
    EXPECT_EQ(category, 4u);

    // A record of category 0 has no header: the rebuild stops there.
    elements.records = {{0x70000331, 3, {}}, {0x70000332, 0, {}}, {0x70000333, 5, {}}};
    // No Rebuild call is needed: changing the player's collection property makes the list rebuild.
    // Category 3 gets its header, category 0 ends the pass, and category 5 is never reached
    // although it is valid.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, CategoryRecordList::kCollectionProperty, 1));
    EXPECT_EQ(list->GetHeaderCount(), 1u);
    EXPECT_EQ(list->FindHeader(5), nullptr);
    // A header layout without a text part makes no header either.
    elements.plainHeaders = true;
    // Only the services' flag changed, not the player's property, so the rebuild is asked for by
    // hand. It now fails at the very first record, which leaves zero headers instead of one.
    list->Rebuild();
    EXPECT_EQ(list->GetHeaderCount(), 0u);
}

TEST_F(GroupedListFixture, aRecordListBoxListsItsModelsRecordsByGroupAndHandsAUsedEntryToTheScripts)
{
    // These ids belong to the list box and are not in the fixture's own set, so tests that use
    // them define them before building values.
    DefineGroupedProperty(RecordListBox::kConfig, PropertyType::Struct);
    DefineGroupedProperty(RecordListBox::kGroupOrder, PropertyType::Enum);
    DefineGroupedProperty(RecordListBox::kEntryRecord, PropertyType::UInt32);
    auto* list = dynamic_cast<RecordListBox*>(ui.World().Build(uitest::MakeDesc(0x7C70, RecordListBox::kClassId, 0, 0, 100, 100)));
    ASSERT_NE(list, nullptr);
    StringInfo text;
    // Adding before the configuration is refused, so the layout has to be applied first; the same
    // record id is accepted once that is done.
    EXPECT_FALSE(list->OnRecordAdded(1, GroupedEntryRecord(0x70000501), text)) << "no entry layout yet";
    PropertyValue config(RecordListBox::kConfig);
    config.MakePayloadUnique()->SetMember(RecordListBox::kListKey, EnumMember(RecordListBox::kListKey, 9));
    config.MakePayloadUnique()->SetMember(RecordListBox::kEntryLayout, UIntMember(RecordListBox::kEntryLayout, kEntryLayout));
    config.MakePayloadUnique()->SetMember(RecordListBox::kEntryElement, EnumMember(RecordListBox::kEntryElement, kEntryElement));
    list->ApplyProperty(config);
    EXPECT_EQ(list->GetListKey(), 9u);
    // The first argument is the group: two records in group 3 and one in group 4 make two headers.
    ASSERT_TRUE(list->OnRecordAdded(3, GroupedEntryRecord(0x70000501), text));
    ASSERT_TRUE(list->OnRecordAdded(3, GroupedEntryRecord(0x70000502), text));
    ASSERT_TRUE(list->OnRecordAdded(4, GroupedEntryRecord(0x70000503), text));
    EXPECT_EQ(list->GetHeaderCount(), 2u);
    std::uint32_t group = 0;
    ASSERT_NE(list->FindHeader(3), nullptr);
    EXPECT_TRUE(list->FindHeader(3)->GetEnumProperty(RecordListBox::kGroupOrder, group) && group == 3);

    // This list finds entries by record id, whereas the keyed list above finds them by key.
    UIElement* entry = list->FindEntry(0x70000503);
    ASSERT_NE(entry, nullptr);
    UIMessage use{};
    use.type = RecordListBox::kUseMessage;
    // Here the message targets the entry itself. The drop test below sends the same message type
    // with the list as target and a drop record in param1.
    use.target = entry;
    PropertyValue record(RecordListBox::kEntryRecord);
    record.SetUInt(0x70000503);
    entry->SetProperty(record);
    EXPECT_EQ(list->HandleMessage(use), static_cast<int>(RecordListBox::kHandled));

    list->OnRecordRemoved(0x70000503);
    // Record 0x70000503 was alone in group 4, so its header goes too, while both entries of group
    // 3 stay.
    EXPECT_EQ(list->GetEntryCount(), 2u);
    EXPECT_EQ(list->GetHeaderCount(), 1u) << "the emptied group lost its header";
}

// A drop on the list hands the scripts the record of the element dropped there: an info-block
// entry that holds a record. The copy of the drop message a drag's source gets when the drag ended
// elsewhere, another kind of element, an entry without a record and a list without a key hand
// over nothing.
TEST_F(GroupedListFixture, aRecordListBoxHandsTheScriptsTheRecordOfAnEntryDroppedOnIt)
{
    DefineGroupedProperty(RecordListBox::kConfig, PropertyType::Struct);
    DefineGroupedProperty(RecordListBox::kEntryRecord, PropertyType::UInt32);
    // This local object hides the fixture's member of the same name, so the calls checked below
    // are those noted here.
    gameuitest::ScriptAnswersById scripts;
    scripts.Answer(0x01260001, 1);
    const auto build = [&](UIElementID id, bool keyed) {
        auto* list = dynamic_cast<RecordListBox*>(
            ui.World().Build(uitest::MakeDesc(id, RecordListBox::kClassId, 0, 0, 100, 100)));
        // The keyed list gets a list key and no entry layout, so handing over a drop does not
        // depend on the list being able to show entries. The unkeyed list gets no configuration at
        // all.
        if (list != nullptr && keyed) {
            PropertyValue config(RecordListBox::kConfig);
            config.MakePayloadUnique()->SetMember(RecordListBox::kListKey, EnumMember(RecordListBox::kListKey, 9));
            list->ApplyProperty(config);
        }
        return list;
    };
    RecordListBox* keyed = build(0x7C76, true);
    RecordListBox* unkeyed = build(0x7C77, false);
    ASSERT_NE(keyed, nullptr);
    ASSERT_NE(unkeyed, nullptr);
    // Puts the same record id on whatever class is asked for, so the entry and the plain element
    // differ only in class.
    const auto withRecord = [&](UIElementID id, std::uint32_t classId) {
        UIElement* element = ui.World().Build(uitest::MakeDesc(id, classId, 0, 0, 20, 20));
        PropertyValue record(RecordListBox::kEntryRecord);
        record.SetUInt(0x70000601);
        if (element != nullptr) element->SetProperty(record);
        return element;
    };
    UIElement* entry = withRecord(0x7C78, InfoBlockSlotElement::kClassId);
    UIElement* plain = withRecord(0x7C79, 14);
    UIElement* bare = ui.World().Build(uitest::MakeDesc(0x7C7A, InfoBlockSlotElement::kClassId, 0, 0, 20, 20));
    ASSERT_TRUE(entry != nullptr && plain != nullptr && bare != nullptr);
    // Each later case changes one thing from the first: the source copy flag, the element's class,
    // its record or the list's key. A failure thus points at a single condition.
    const struct {
        RecordListBox* list;
        UIElement* dropped;
        bool sourceCopy;
        bool handed;
        const char* what;
    } cases[] = {
        {keyed, entry, false, true, "an entry dropped on the list"},
        {keyed, entry, true, false, "the source's copy of a drag that ended elsewhere"},
        {keyed, plain, false, false, "a plain element"},
        {keyed, bare, false, false, "an entry without a record"},
        {unkeyed, entry, false, false, "a list without a key"},
    };
    for (const auto& c : cases) {
        // The call log builds up across cases, so without clearing it the one call of the first
        // case would be counted in the later ones.
        scripts.called.clear();
        UIDropRecord record{c.dropped, nullptr, c.list, false};
        record.targetDone = c.sourceCopy;
        UIMessage drop{};
        drop.type = RecordListBox::kUseMessage;
        drop.target = c.list;
        drop.targetId = c.list->GetElementID();
        // The message carries the address of a local drop record as an integer, so the record must
        // stay alive until HandleMessage returns.
        drop.param1 = reinterpret_cast<std::uintptr_t>(&record);
        const int result = c.list->HandleMessage(drop);
        // Counts calls instead of looking for one, so handing the same record over twice fails as
        // well.
        EXPECT_EQ(std::count(scripts.called.begin(), scripts.called.end(), 0x01260001u), c.handed ? 1 : 0) << c.what;
        // The return value is pinned only for a drop that was handed over; for the rest the test
        // leaves it open.
        if (c.handed) {
            EXPECT_EQ(result, static_cast<int>(RecordListBox::kHandled)) << c.what;
        }
    }
}

// The list model is the local player's: its block notices for the list's own key add and take
// out entries, whether the list was made with the player there or before the player logged in;
// another key's or another entity's notice changes nothing.
TEST_F(GroupedListFixture, aRecordListBoxFollowsThePlayersBlockNoticesForItsOwnKey)
{
    DefineGroupedProperty(RecordListBox::kConfig, PropertyType::Struct);
    DefineGroupedProperty(RecordListBox::kGroupOrder, PropertyType::Enum);
    PropertyValue config(RecordListBox::kConfig);
    config.MakePayloadUnique()->SetMember(RecordListBox::kListKey, EnumMember(RecordListBox::kListKey, 9));
    config.MakePayloadUnique()->SetMember(RecordListBox::kEntryLayout,
                                          UIntMember(RecordListBox::kEntryLayout, kEntryLayout));
    config.MakePayloadUnique()->SetMember(RecordListBox::kEntryElement,
                                          EnumMember(RecordListBox::kEntryElement, kEntryElement));
    const auto build = [&](UIElementID id) {
        auto* list = dynamic_cast<RecordListBox*>(
            ui.World().Build(uitest::MakeDesc(id, RecordListBox::kClassId, 0, 0, 100, 100)));
        if (list != nullptr) list->ApplyProperty(config);
        return list;
    };
    // Removes the player the fixture set, so that the early list has nobody to subscribe to when
    // it is built.
    entities.SetLocalPlayer(nullptr);
    RecordListBox* early = build(0x7C71);
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->IsHearingPlayer());
    // The player is put back before the notice goes out, because login is the moment the waiting
    // list takes up its subscription.
    entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_TRUE(early->IsHearingPlayer()) << "subscribed at login";
    RecordListBox* late = build(0x7C72);
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->IsHearingPlayer()) << "subscribed when built";

    GameInfoBlock block;
    // dataId1 becomes the record id of the entry and word4 the group of its header, as the lookups
    // of 0x70000601 and 5 below confirm.
    block.dataId1 = 0x70000601;
    block.word4 = 5;
    ScriptRecord459 key;
    key.word1 = 9;
    ScriptRecord459 otherKey;
    otherKey.word1 = 8;
    WorldEntity* other = entities.Make(0x0100000000000062ull);
    // The notice takes untyped object pointers, so nothing checks what they point to: the block
    // has to come first and the key second, and both must outlive the send.
    const auto blockObject = reinterpret_cast<NoticeObject*>(&block);
    // The right player with the wrong key, then the wrong entity with the right key: each send
    // fails on one condition alone.
    ECM_Game14::SendNoticeToSource_1000009D(AsNoticeEntity(player), blockObject,
                                            reinterpret_cast<NoticeObject*>(&otherKey));
    ECM_Game14::SendNoticeToSource_1000009D(AsNoticeEntity(other), blockObject, reinterpret_cast<NoticeObject*>(&key));
    EXPECT_EQ(early->GetEntryCount(), 0u);
    ECM_Game14::SendNoticeToSource_1000009D(AsNoticeEntity(player), blockObject, reinterpret_cast<NoticeObject*>(&key));
    // Sent twice on purpose: the second must neither add another entry nor remove the first.
    ECM_Game14::SendNoticeToSource_1000009D(AsNoticeEntity(player), blockObject, reinterpret_cast<NoticeObject*>(&key));
    for (RecordListBox* list : {early, late}) {
        EXPECT_EQ(list->GetEntryCount(), 1u) << "a record listed again keeps one entry";
        EXPECT_NE(list->FindEntry(0x70000601), nullptr);
        EXPECT_NE(list->FindHeader(5), nullptr) << "under its block's group";
    }
    ECM_Game14::SendNoticeToSource_1000019C(AsNoticeEntity(player), blockObject,
                                            reinterpret_cast<NoticeObject*>(&otherKey));
    EXPECT_EQ(early->GetEntryCount(), 1u);
    // One notice reaches both lists, so a single send has to empty the early and the late one.
    ECM_Game14::SendNoticeToSource_1000019C(AsNoticeEntity(player), blockObject, reinterpret_cast<NoticeObject*>(&key));
    EXPECT_EQ(early->GetEntryCount(), 0u);
    EXPECT_EQ(late->GetEntryCount(), 0u);
}

// The notice record list and the keyed record list fill from the player's block notices too: the
// key's first word is the notice list's kind and the keyed list's key, the block's group number
// their group; another entity's notice changes nothing, and both hear the player from its login.
TEST_F(GroupedListFixture, theNoticeAndKeyedListsFollowThePlayersBlockNotices)
{
    // The player must be gone before either list is built, or both would subscribe right away and
    // the login step would prove nothing.
    entities.SetLocalPlayer(nullptr);
    KeyedRecordList* keyed = BuildKeyed();
    ASSERT_NE(keyed, nullptr);
    auto* noticed = dynamic_cast<NoticeRecordListElement*>(
        ui.World().Build(uitest::MakeDesc(0x7C81, NoticeRecordListElement::kClassId, 0, 0, 100, 100)));
    ASSERT_NE(noticed, nullptr);
    PropertyValue config(NoticeRecordListElement::kConfig);
    config.MakePayloadUnique()->SetMember(NoticeRecordListElement::kRecordKind,
                                          EnumMember(NoticeRecordListElement::kRecordKind, 4));
    config.MakePayloadUnique()->SetMember(NoticeRecordListElement::kEntryLayout,
                                          UIntMember(NoticeRecordListElement::kEntryLayout, kEntryLayout));
    config.MakePayloadUnique()->SetMember(NoticeRecordListElement::kEntryElement,
                                          EnumMember(NoticeRecordListElement::kEntryElement, kEntryElement));
    noticed->ApplyProperty(config);
    EXPECT_FALSE(keyed->IsHearingPlayer());
    EXPECT_FALSE(noticed->IsHearingPlayer());
    entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_TRUE(keyed->IsHearingPlayer());
    EXPECT_TRUE(noticed->IsHearingPlayer());

    GameInfoBlock block;
    block.dataId1 = 0x70000701;
    block.word4 = 6;
    ScriptRecord459 key;
    // 4 suits both lists at once: it is the notice list's kind and lies within the keyed list's
    // keys 1 to 8, so one notice fills both.
    key.word1 = 4;
    ScriptRecord459 unlisted;
    // 9 fits neither list: it is not kind 4 and has no entry layout in the keyed list.
    unlisted.word1 = 9;
    WorldEntity* other = entities.Make(0x0100000000000063ull);
    const auto blockObject = reinterpret_cast<NoticeObject*>(&block);
    // Adding and taking out use different notices with the same arguments in the same order, so
    // one helper serves both and only the flag picks the notice.
    const auto send = [&](WorldEntity* from, ScriptRecord459& k, bool add) {
        const auto keyObject = reinterpret_cast<NoticeObject*>(&k);
        if (add)
            ECM_Game14::SendNoticeToSource_1000009D(AsNoticeEntity(from), blockObject, keyObject);
        else
            ECM_Game14::SendNoticeToSource_1000019C(AsNoticeEntity(from), blockObject, keyObject);
    };
    send(other, key, true);
    EXPECT_EQ(keyed->GetEntryCount(), 0u);
    EXPECT_EQ(noticed->GetEntryCount(), 0u);
    send(player, unlisted, true);
    EXPECT_EQ(keyed->GetEntryCount(), 0u) << "a key without an entry layout";
    EXPECT_EQ(noticed->GetEntryCount(), 0u) << "another kind";
    send(player, key, true);
    send(player, key, true);
    EXPECT_EQ(keyed->GetEntryCount(), 1u);
    EXPECT_EQ(noticed->GetEntryCount(), 1u) << "a record listed again keeps one entry";
    EXPECT_NE(keyed->FindHeader(6), nullptr);
    EXPECT_NE(noticed->FindHeader(6), nullptr);
    // A removal under the wrong key must not take the entry out, even though it names the same
    // block.
    send(player, unlisted, false);
    EXPECT_EQ(keyed->GetEntryCount(), 1u);
    EXPECT_EQ(noticed->GetEntryCount(), 1u);
    send(player, key, false);
    EXPECT_EQ(keyed->GetEntryCount(), 0u);
    EXPECT_EQ(noticed->GetEntryCount(), 0u);
    EXPECT_EQ(noticed->GetHeaderCount(), 0u) << "the emptied group lost its header";
}

// A record list box takes only an info-block entry dropped on it.
TEST_F(GroupedListFixture, aRecordListBoxIsADropTargetForInfoBlockEntriesOnly)
{
    auto* list = dynamic_cast<RecordListBox*>(
        ui.World().Build(uitest::MakeDesc(0x7C73, RecordListBox::kClassId, 0, 0, 100, 100)));
    ASSERT_NE(list, nullptr);
    // The description sets no properties, so the list itself must have made itself a drop target.
    EXPECT_TRUE(list->IsPropertyTrue(uiprop::kDropTarget));
    UIElement* entry = ui.World().Build(uitest::MakeDesc(0x7C74, InfoBlockSlotElement::kClassId, 0, 0, 20, 20));
    ASSERT_NE(entry, nullptr);
    UIElement* plain = ui.World().Build(uitest::MakeDesc(0x7C75, 14, 0, 0, 20, 20));
    // The class alone decides here: the entry holds no record and the list has no key, yet it is
    // accepted. Whether a drop then hands anything over is settled later, when the message is
    // handled.
    EXPECT_TRUE(list->AcceptsDraggedObject(entry));
    EXPECT_FALSE(list->AcceptsDraggedObject(plain));
    EXPECT_FALSE(list->AcceptsDraggedObject(nullptr));
}

// The lists order their rows by the comparisons their classes register: a list that
// registered none would have nothing to sort.
TEST_F(GroupedListFixture, theGroupedListsRegisterTheirSortFunctions)
{
    UIElementID next = 0x7C60;
    for (std::uint32_t id : {KeyedRecordList::kClassId, NoticeRecordListElement::kClassId, CategoryRecordList::kClassId}) {
        auto* list = dynamic_cast<GroupedContentList*>(ui.World().Build(uitest::MakeDesc(next++, id, 0, 0, 40, 40)));
        ASSERT_NE(list, nullptr);
        // Registration is read indirectly, from the lowest dirty bit of a freshly built list with
        // no entries. The list box is not among the classes tried.
        EXPECT_NE(list->GetDirty() & 1u, 0u) << std::hex << id;
    }
}

namespace grouped_list_test {

// The three lists' enumerations of group names, served from the data: the enumeration map
// (selector 7) is rewritten with them beside the property system's own.
class GroupedListNames : public GroupedListFixture {
protected:
    static constexpr DID kNoticeGroups = 0x230000C1, kBoxGroups = 0x230000C2, kCategories = 0x230000C3;
    // The base constructor has already run, so the database and property system are in place and
    // their stored data can be replaced here.
    GroupedListNames()
    {
        dbtest::DIDMapContent mappers;
        // The whole map is replaced, so the type and group names of the property system are listed
        // again; without them those names could no longer be found.
        mappers.dids1 = {{MasterProperty::kTypeNameMapperKey, proptest::kTypeNamesDID},
                         {MasterProperty::kGroupNameMapperKey, proptest::kGroupNamesDID},
                         {NoticeRecordListElement::kGroupNames, kNoticeGroups},
                         {RecordListBox::kGroupNames, kBoxGroups},
                         {CategoryRecordList::kCategoryNames, kCategories}};
        entities.PutStored(proptest::kMap7, dbtest::WriteDIDMap(proptest::kMap7, mappers));
        // Each enumeration gives value 3 a lower-case name and a capitalised one, and the tests
        // expect the capitalised one on screen.
        entities.PutStored(kNoticeGroups, dbtest::WriteEnumMapper(kNoticeGroups, {InvalidDID, {{3, "trials"}}, {{3, u"Trials"}}}));
        entities.PutStored(kBoxGroups, dbtest::WriteEnumMapper(kBoxGroups, {InvalidDID, {{3, "deeds"}}, {{3, u"Deeds"}}}));
        entities.PutStored(kCategories, dbtest::WriteEnumMapper(kCategories, {InvalidDID, {{3, "lore"}}, {{3, u"Lore"}}}));
        // Has to follow the writes: a map already loaded and now idle would otherwise keep
        // answering without the new names.
        FlushIdleObjects(DIDMap::kDataType);
        // A name shown as text needs a text element, and the list box's and notice list's headers
        // would otherwise be class 14.
        elements.textHeaders = true;
    }
};

} // namespace grouped_list_test

// A group header shows its group's name as its text: given as the header's tooltip it showed an
// empty row that named its group only under the pointer.
TEST_F(GroupedListNames, aGroupHeaderShowsItsGroupsNameAsItsTextNotItsTooltip)
{
    DefineGroupedProperty(RecordListBox::kConfig, PropertyType::Struct);
    DefineGroupedProperty(RecordListBox::kGroupOrder, PropertyType::Enum);
    PropertyValue config(RecordListBox::kConfig);
    // No list key is set, since the record is added by a direct call and not by a notice that
    // would have to match one.
    config.MakePayloadUnique()->SetMember(RecordListBox::kEntryLayout, UIntMember(RecordListBox::kEntryLayout, kEntryLayout));
    config.MakePayloadUnique()->SetMember(RecordListBox::kEntryElement, EnumMember(RecordListBox::kEntryElement, kEntryElement));
    PropertyValue noticeConfig(NoticeRecordListElement::kConfig);
    noticeConfig.MakePayloadUnique()->SetMember(NoticeRecordListElement::kRecordKind,
                                                EnumMember(NoticeRecordListElement::kRecordKind, 4));
    noticeConfig.MakePayloadUnique()->SetMember(NoticeRecordListElement::kEntryLayout,
                                                UIntMember(NoticeRecordListElement::kEntryLayout, kEntryLayout));
    noticeConfig.MakePayloadUnique()->SetMember(NoticeRecordListElement::kEntryElement,
                                                EnumMember(NoticeRecordListElement::kEntryElement, kEntryElement));

    auto* box = dynamic_cast<RecordListBox*>(ui.World().Build(uitest::MakeDesc(0x7C90, RecordListBox::kClassId, 0, 0, 100, 100)));
    ASSERT_NE(box, nullptr);
    box->ApplyProperty(config);
    StringInfo none;
    ASSERT_TRUE(box->OnRecordAdded(3, GroupedEntryRecord(0x70000601), none));
    auto* notices = dynamic_cast<NoticeRecordListElement*>(
        ui.World().Build(uitest::MakeDesc(0x7C91, NoticeRecordListElement::kClassId, 0, 0, 100, 100)));
    ASSERT_NE(notices, nullptr);
    notices->ApplyProperty(noticeConfig);
    NoticedRecord noticed;
    noticed.kind = 4;
    noticed.group = 3;
    noticed.record = GroupedEntryRecord(0x70000602);
    ASSERT_TRUE(notices->OnRecordAdded(noticed));
    // Set before Build, as the category list fills itself on construction; the other two lists get
    // their record by a call after configuration.
    elements.records = {{0x70000603, 3, {}}};
    auto* categories = dynamic_cast<CategoryRecordList*>(
        ui.World().Build(uitest::MakeDesc(0x7C92, CategoryRecordList::kClassId, 0, 0, 100, 100)));
    ASSERT_NE(categories, nullptr);

    // All three headers stand for group 3, but each list has its own enumeration, so a list that
    // read the wrong one would show another list's name.
    const std::pair<const char*, UIElement*> headers[] = {
        {"Deeds", box->FindHeader(3)}, {"Trials", notices->FindHeader(3)}, {"Lore", categories->FindHeader(3)}};
    for (const auto& [name, header] : headers) {
        ASSERT_NE(header, nullptr) << name;
        auto* text = dynamic_cast<UIElement_Text*>(header->IsA(16));
        ASSERT_NE(text, nullptr) << name;
        const std::u16string shown(text->GetText().GetView());
        // Narrows each UTF-16 unit to one char, which holds only while the expected names are
        // plain ASCII.
        EXPECT_EQ(std::string(shown.begin(), shown.end()), name);
        EXPECT_TRUE(header->GetTooltipText().IsEmpty()) << name << ": the name went to the tooltip";
    }
    // The loop has already asserted that this header exists and has a text part, so neither is
    // checked again.
    auto* categoryText = dynamic_cast<UIElement_Text*>(categories->FindHeader(3)->IsA(16));
    EXPECT_EQ(categoryText->GetContentSource(), CategoryRecordList::kHeaderContentSource);
}
