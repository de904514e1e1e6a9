/*
 * Feeds entry arrays to an EntryListBox and checks the rows and group headers it keeps. Most tests
 * call ApplyEntries directly; the last sends the player's notice instead and so covers the path
 * from script records to entries. An array is the complete set: entries new to it gain a row,
 * entries absent from it lose theirs, and a header lasts as long as its group has an entry. Row
 * and header layouts, the layout key and the scripts must be in place before Build.
 */
#include "EntityWindowFixture.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/entities/EntityWindowScripts.h"
#include "game/client/ui/entities/lists/EntryListBox.h"

namespace entity_window_test {

// Names groups "G<n>" and counts the new-entry sounds.
class ListScripts final : public EntityWindowScripts {
public:
    bool GroupName(std::uint32_t group, StringInfo& out) override
    {
        // Any group other than 1 is named G2, so the tests keep to groups 1 and 2; a third group
        // would share a header text with the second.
        out.SetLiteral(RefWString(group == 1 ? u"G1" : u"G2"), false);
        return true;
    }
    void PlayNewEntrySound() override { ++sounds; }
    int sounds = 0;
};

class EntryListBoxTest : public EntityWindowFixture {
protected:
    // The list reaches these two layouts in different ways: the row layout through a mapped layout
    // key, the header layout through a property on its own description.
    static constexpr DID kRowLayout = 0x21000610, kHeaderLayout = 0x21000611;
    static constexpr UIElementID kHeader = 0x7E91;

    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        Define({{EntryListBox::kHeaderLayout, PropertyType::Struct},
                {EntryListBox::kHeaderLayoutId, PropertyType::UInt32},
                {EntryListBox::kHeaderElement, PropertyType::Enum},
                {EntryListBox::kRowEntry, PropertyType::UInt32},
                {EntryListBox::kSearchText, PropertyType::StringInfo}});
        SetEntityWindowScripts(&scripts);
        MapLayoutKeys(entities, {{EntryListBox::kRowLayoutKey, kRowLayout}});
        ElementDesc row = MakeDesc(EntryListBox::kRowId, EntryListBox::kRowClass, 0, 0, 80, 20);
        // Each row carries its own marker child, which is what Marked looks up; without it that
        // lookup would have nothing to ask for visibility.
        row.AddChild(MakeDesc(EntryListBox::kNewMarker, 14, 70, 0, 10, 10));
        layouts.Add(kRowLayout)->AddElement(row);
        layouts.Add(kHeaderLayout)->AddElement(MakeDesc(kHeader, 16, 0, 0, 80, 20));
    }
    void TearDown() override { SetEntityWindowScripts(nullptr); }
    EntryListBox* Build()
    {
        ElementDesc desc = MakeDesc(0x7E90, EntryListBox::kClassId, 0, 0, 100, 200);
        // EntryListBox::kHeaderLayout is the id of the struct property, while the unqualified
        // kHeaderLayout inside it is the fixture's layout DID.
        desc.properties.Insert(EntryListBox::kHeaderLayout,
                               Bag(EntryListBox::kHeaderLayout,
                                   {Value(EntryListBox::kHeaderLayoutId, &PropertyValue::SetUInt, kHeaderLayout),
                                    Value(EntryListBox::kHeaderElement, &PropertyValue::SetEnum, kHeader)}));
        return dynamic_cast<EntryListBox*>(world.Build(desc));
    }
    static NoticeListEntry Entry(std::uint32_t id, std::uint32_t group, const char16_t* name = u"entry")
    {
        NoticeListEntry entry;
        entry.id = id;
        entry.group = group;
        entry.name.SetLiteral(RefWString(name), false);
        return entry;
    }
    // The rows as the list shows them after its next layout.
    static std::vector<UIElement*> Shown(EntryListBox& list)
    {
        list.MarkLayoutNeeded();
        list.Layout();
        std::vector<UIElement*> rows;
        for (std::int32_t i = 0; i < list.GetShownCount(); ++i) rows.push_back(list.GetShownItem(i));
        return rows;
    }
    // Needs a row built from the row layout; a header has no such child.
    static bool Marked(UIElement* row) { return row->FindDescendant(EntryListBox::kNewMarker)->IsVisible(); }

    ListScripts scripts;
    gameuitest::GameUIEntityWorld entities;
    LayoutTable layouts;
};

TEST_F(EntryListBoxTest, entriesAreGroupedAndOnlyThoseAfterTheFirstFillAreMarked)
{
    EntryListBox* list = Build();
    ASSERT_NE(list, nullptr);
    list->ApplyEntries({Entry(1, 1), Entry(2, 1), Entry(3, 2)});
    ASSERT_NE(list->FindEntryRow(1), nullptr);
    ASSERT_NE(list->FindHeader(1), nullptr);
    ASSERT_NE(list->FindHeader(2), nullptr);
    EXPECT_FALSE(list->IsFirstFill());
    EXPECT_FALSE(Marked(list->FindEntryRow(1))) << "the first fill marks nothing";
    EXPECT_EQ(scripts.sounds, 0);
    // The first three entries are sent again because leaving them out would remove their rows.
    // Entry 4 alone is new, hence a single sound.
    list->ApplyEntries({Entry(1, 1), Entry(2, 1), Entry(3, 2), Entry(4, 2)});
    UIElement* added = list->FindEntryRow(4);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(Marked(added));
    EXPECT_EQ(scripts.sounds, 1);
    UIMessage used;
    // A message of type 50 aimed at the row is what counts as using it, and it is handed to the
    // list, not to the row.
    used.type = 50;
    used.target = added;
    list->HandleMessage(used);
    EXPECT_FALSE(Marked(added)) << "a used row loses its marker";
}

TEST_F(EntryListBoxTest, anArrayWithoutAGroupsLastEntryRemovesItsHeader)
{
    EntryListBox* list = Build();
    ASSERT_NE(list, nullptr);
    list->ApplyEntries({Entry(1, 1), Entry(3, 2)});
    ASSERT_NE(list->FindHeader(2), nullptr);
    // Entry 3 was the sole member of group 2, so its row and that header go together, while group
    // 1 is left as it was.
    list->ApplyEntries({Entry(1, 1)});
    EXPECT_EQ(list->FindEntryRow(3), nullptr);
    EXPECT_EQ(list->FindHeader(2), nullptr);
    EXPECT_NE(list->FindHeader(1), nullptr);
    EXPECT_NE(list->FindEntryRow(1), nullptr);
}

// Headers come in the order of their texts, the entries under one header in the order of their
// names whatever order the notice gave them, regardless of case.
TEST_F(EntryListBoxTest, headersFollowTheirTextsAndEntriesTheirNames)
{
    EntryListBox* list = Build();
    ASSERT_NE(list, nullptr);
    // Sorting group 1 by code unit would put Bravo first, as B is 0x42 and a is 0x61; ignoring
    // case gives alpha, Bravo, charlie, which are ids 4, 3, 2. Group 2 arrives first yet comes
    // last, since G1 sorts before G2.
    list->ApplyEntries({Entry(1, 2, u"delta"), Entry(2, 1, u"charlie"), Entry(3, 1, u"Bravo"), Entry(4, 1, u"alpha")});
    const std::vector<UIElement*> expected = {list->FindHeader(1), list->FindEntryRow(4), list->FindEntryRow(3),
                                              list->FindEntryRow(2), list->FindHeader(2), list->FindEntryRow(1)};
    EXPECT_EQ(Shown(*list), expected);
}

// A list made once the player is in the world (a window opened there) hears no login: it takes
// the player's entry arrays at once, of kind 4 only.
TEST_F(EntryListBoxTest, aListMadeInTheWorldTakesThePlayersEntriesWithoutALogin)
{
    WorldEntity* player = entities.Make(0x5001);
    // The player has to be set before Build, because the list gets no login notice here that could
    // make it start listening later.
    entities.SetLocalPlayer(player);
    EntryListBox* list = Build();
    ASSERT_NE(list, nullptr);
    Buffer<ScriptRecord455> records;
    ScriptRecord455 record;
    // dataId1 becomes the entry's id and word its group, as the lookups of row 7 and header 1 at
    // the end show.
    record.dataId1 = 7;
    record.word = 1;
    records.Add(record);
    // Both sends carry the same records, so the kind is the one thing that can make the first be
    // ignored and the second be taken.
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), 1, reinterpret_cast<NoticeObjectList*>(&records));
    EXPECT_EQ(list->FindEntryRow(7), nullptr) << "an array of another kind is not the list's";
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), EntryListBox::kEntryKind,
                                            reinterpret_cast<NoticeObjectList*>(&records));
    EXPECT_NE(list->FindEntryRow(7), nullptr);
    EXPECT_NE(list->FindHeader(1), nullptr);
}

} // namespace entity_window_test
