// The record list and its entries: the entry's texts, flags and look from its record, the two
// sort orders (also over items that are not entries), the looks kept on selection, and the
// list's pointer press and double click.
#include "../../component/stats/StatViewsFixture.h"

#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/gameplay/records/RecordList.h"
#include "game/client/ui/gameplay/records/RecordListEntry.h"
#include "game/client/ui/gameplay/records/RecordListScripts.h"

namespace statviews_test {

using namespace recordpanels;

// Stands in for the game's record scripts, so a test sets an answer in a field and then builds or
// refreshes an entry to see what it makes of it. The fields are read at the time of the call, so a
// change made after an entry is built shows up at its next query.
class FakeRecordScripts final : public RecordListScripts {
public:
    bool marker = false, flag = false, blockingText = true;
    std::vector<DID> asked;
    bool MarkerShown(DID record, const RecordEntryData::ParameterTable&) override
    {
        asked.push_back(record);
        return marker;
    }
    // Returning false means there is no reason text, and the entry then falls back to the blocked
    // text of its string table. The out text is left untouched in that case.
    bool BlockingText(DID, std::uint32_t blocking, StringInfo& out) override
    {
        if (!blockingText) return false;
        // Reason 3 gets a text of its own, so a test can tell that the entry passes its blocking
        // value on and not just some nonzero number.
        out.SetLiteral(RefWString(blocking == 3 ? u"TOO FAR" : u"NO"), false);
        return true;
    }
    bool RecordFlag(DID) override { return flag; }
};

class RecordListTest : public StatViews {
protected:
    static constexpr DID kLevels = 0x25000081;

    void SetUp() override
    {
        StatViews::SetUp();
        // The entry finds its level texts through this mapped table, so the mapping and the three
        // strings below have to be there before an entry takes a record.
        services.mapped[RecordListEntry::kLevelTable] = kLevels;
        // The pieces stand around the variables: "L", the level, then an empty tail, so level 5
        // reads "L5".
        AddEntry(services.Table(kLevels), RecordListEntry::kOneLevelToken, {u"L", u""}, {RecordListEntry::kLevelVariable});
        // Two variables need three pieces: "L", low, "-", high, empty tail. Levels 3 and 9 read
        // "L3-9". The high end goes into the same variable that the single level text uses.
        AddEntry(services.Table(kLevels), RecordListEntry::kLevelRangeToken, {u"L", u"-", u""},
                 {RecordListEntry::kLowVariable, RecordListEntry::kLevelVariable});
        AddEntry(services.Table(kLevels), RecordListEntry::kBlockedToken, {u"BLOCKED"});
        // The types have to agree with the setters used by Record and by the sort test, for
        // instance Int for the levels and Enum for the record kind.
        Define({{RecordListEntry::kNameProperty, PropertyType::StringInfo},
                {RecordListEntry::kLowLevel, PropertyType::Int},
                {RecordListEntry::kHighLevel, PropertyType::Int},
                {RecordListEntry::kRecordKind, PropertyType::Enum},
                {RecordListEntry::kOwnFlagProperty, PropertyType::Bool},
                {RecordListEntry::kSortValue, PropertyType::Int},
                {RecordListEntry::kHiddenFlag, PropertyType::Bool},
                {RecordListEntry::kBlockedFlag, PropertyType::Bool}});
        // The hook is global but points at a member of this fixture, which is why TearDown has to
        // clear it before the fixture object is gone.
        SetRecordListScripts(&scripts);
    }
    void TearDown() override
    {
        SetRecordListScripts(nullptr);
        StatViews::TearDown();
    }
    // A game data record: its object (type 69) and its property collection at the mapped id.
    static DID Did(std::uint32_t n) { return DataTypeRegistry::GetBaseDID(69) + 0x500 + n; }
    // Stores a record in the two places an entry needs and hands its id back. A negative level
    // leaves that level's property out altogether, and own = false leaves the own flag absent
    // instead of storing false.
    DID Record(DID did, const char16_t* name, std::int32_t low, std::int32_t high, std::uint32_t kind = 1, bool own = false)
    {
        PropertyCollection values;
        StringInfo text;
        text.SetLiteral(RefWString(name), false);
        values.SetStringInfo(RecordListEntry::kNameProperty, text);
        if (low >= 0) values.SetInt(RecordListEntry::kLowLevel, low);
        if (high >= 0) values.SetInt(RecordListEntry::kHighLevel, high);
        values.SetEnum(RecordListEntry::kRecordKind, kind);
        if (own) values.SetBool(RecordListEntry::kOwnFlagProperty, true);
        proptest::PropertyObjectStub stub(did);
        entities.PutObject(did, stub);
        // The values go under the mapped id, not under the record's own id, where just the stub
        // object lies.
        entities.PutDataObject(MapToPropertyObjectDID(did), values);
        return did;
    }
    // Builds an entry with its looks and children and gives it the record, so the texts, flags and
    // state are already set on return. A blocking of 0 means the record is available. The result
    // is null if the built element is not a record entry.
    RecordListEntry* Entry(DID record, std::uint32_t blocking = 0)
    {
        // A fresh id per entry lets several of them live in one world. Counting from 0x7E00 keeps
        // them clear of the list at 0x7D00 and of the plain item at 0x7F00.
        ElementDesc desc = MakeDesc(m_next++, RecordListEntry::kClassId, 0, 0, 200, 20);
        // All four looks are declared as states, so that the entry has a state to go to for each
        // mix of blocked and selected.
        for (StateID state : {RecordListEntry::kSelected, RecordListEntry::kNormal, RecordListEntry::kBlockedSelected,
                              RecordListEntry::kBlocked}) {
            StateDesc s;
            s.stateId = state;
            desc.AddState(s);
        }
        for (UIElementID text : {RecordListEntry::kName, RecordListEntry::kLevel})
            desc.AddChild(MakeDesc(text, 16, 0, 0, 100, 20));
        // These children are plain elements without text; the tests read just their visibility or
        // their hidden flag.
        for (UIElementID child : {RecordListEntry::kMarker, RecordListEntry::kKindFlag, RecordListEntry::kOwnFlag})
            desc.AddChild(MakeDesc(child, 14, 0, 0, 5, 5));
        auto* entry = dynamic_cast<RecordListEntry*>(world.Build(desc));
        RecordEntryData data;
        data.record = record;
        data.blocking = blocking;
        if (entry != nullptr) entry->SetRecord(data);
        return entry;
    }
    RecordList* List()
    {
        return dynamic_cast<RecordList*>(world.Build(MakeDesc(0x7D00, RecordList::kClassId, 0, 0, 200, 400)));
    }
    static std::u16string TextOf(const UIElement* element, UIElementID id)
    {
        auto* text = dynamic_cast<UIElement_Text*>(element->FindDescendant(id));
        return text != nullptr ? std::u16string(text->GetText().GetView()) : u"<none>";
    }
    // Copies the items in their present order, so a whole sort result can be compared by element
    // identity in one step.
    static std::vector<UIElement*> Items(const RecordList& list)
    {
        std::vector<UIElement*> out;
        for (std::int32_t i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItem(i));
        return out;
    }

    FakeRecordScripts scripts;
    UIElementID m_next = 0x7E00;
};

TEST_F(RecordListTest, anEntryShowsItsRecordsNameLevelsFlagsAndReason)
{
    // Equal low and high levels choose the single level text. Kind 4 and the own flag are the
    // opposite of the second record's values, so both flag children are seen in both positions.
    const DID single = Record(Did(1), u"CAVE", 5, 5, 4, true);
    const DID range = Record(Did(2), u"TOWER", 3, 9);
    RecordListEntry* one = Entry(single);
    EXPECT_EQ(TextOf(one, RecordListEntry::kName), u"CAVE");
    EXPECT_EQ(TextOf(one, RecordListEntry::kLevel), u"L5");
    // The property says hidden, so true means the flag is not shown: kind 4 hides the kind flag,
    // while kind 1 below leaves it on.
    EXPECT_TRUE(one->FindDescendant(RecordListEntry::kKindFlag)->IsPropertyTrue(RecordListEntry::kHiddenFlag));
    EXPECT_FALSE(one->FindDescendant(RecordListEntry::kOwnFlag)->IsPropertyTrue(RecordListEntry::kHiddenFlag));
    EXPECT_FALSE(one->IsPropertyTrue(RecordListEntry::kBlockedFlag));
    RecordListEntry* two = Entry(range, 3);
    EXPECT_EQ(TextOf(two, RecordListEntry::kLevel), u"L3-9");
    EXPECT_EQ(two->GetLowestLevel(), 3u);
    EXPECT_EQ(two->GetHighestLevel(), 9u);
    EXPECT_FALSE(two->FindDescendant(RecordListEntry::kKindFlag)->IsPropertyTrue(RecordListEntry::kHiddenFlag));
    EXPECT_TRUE(two->FindDescendant(RecordListEntry::kOwnFlag)->IsPropertyTrue(RecordListEntry::kHiddenFlag));
    EXPECT_TRUE(two->IsPropertyTrue(RecordListEntry::kBlockedFlag));
    EXPECT_EQ(std::u16string(two->GetText().GetText(false).GetView()), u"TOO FAR");
    // With no reason from the scripts, the text must come from the table. The blocking value 4
    // would otherwise have given "NO".
    scripts.blockingText = false;
    RecordListEntry* three = Entry(range, 4);
    EXPECT_EQ(std::u16string(three->GetText().GetText(false).GetView()), u"BLOCKED");
    // An invalid record refreshes nothing: the texts stay.
    RecordEntryData none;
    one->SetRecord(none);
    EXPECT_EQ(TextOf(one, RecordListEntry::kName), u"CAVE");
}

TEST_F(RecordListTest, theLookFollowsAvailabilityAndSelection)
{
    Record(Did(1), u"CAVE", 5, 5);
    struct Case {
        std::uint32_t blocking;
        bool selected;
        StateID expected;
    };
    // The expected states are plain numbers, so the test also notices when the value of a state
    // constant changes. A blocking of 2 stands for a blocked entry.
    const Case cases[] = {{0, true, 7}, {0, false, 11}, {2, true, 0x10000256}, {2, false, 18}};
    for (const Case& c : cases) {
        RecordListEntry* entry = Entry(Did(1), c.blocking);
        entry->SetLook(c.selected);
        EXPECT_EQ(entry->GetState(), c.expected) << c.blocking << " " << c.selected;
    }
    // Set before the entry is built, because taking the record already asks for the marker. The
    // later change takes effect through the explicit ShowMarker call.
    scripts.marker = true;
    RecordListEntry* marked = Entry(Did(1));
    EXPECT_TRUE(marked->FindDescendant(RecordListEntry::kMarker)->IsVisible());
    scripts.marker = false;
    marked->ShowMarker(RecordEntryData::ParameterTable());
    EXPECT_FALSE(marked->FindDescendant(RecordListEntry::kMarker)->IsVisible());
}

TEST_F(RecordListTest, theDefaultOrderPutsAvailableFirstThenHigherLevelsThenNamesAndOtherItemsLast)
{
    Record(Did(1), u"beta", 5, 5);
    Record(Did(2), u"Alpha", 5, 7);
    Record(Did(3), u"Zulu", 9, 9);
    // The blocked record has the highest level and the first name, so it would lead the list if
    // availability did not come first.
    Record(Did(4), u"Aardvark", 12, 12);
    RecordList* list = List();
    RecordListEntry* beta = Entry(Did(1));
    RecordListEntry* alpha = Entry(Did(2));
    RecordListEntry* zulu = Entry(Did(3));
    RecordListEntry* blocked = Entry(Did(4), 1);
    UIElement* plain = world.Build(MakeDesc(0x7F00, 14, 0, 0, 10, 10));
    // The items go in as the exact reverse of the expected order, so a sort that does nothing
    // fails. The vector's type is spelled out because the braces mix two pointer types.
    for (UIElement* item : std::vector<UIElement*>{plain, blocked, beta, alpha, zulu}) list->AppendItem(item);
    list->Sort(RecordList::Order::Default);
    // Zulu leads with level 9. Alpha and beta share the lowest level 5, and alpha's highest level
    // of 7 puts it before beta's 5.
    EXPECT_EQ(Items(*list), (std::vector<UIElement*>{zulu, alpha, beta, blocked, plain}));
    // By sort value, smaller first.
    zulu->SetIntProperty(RecordListEntry::kSortValue, 3);
    // The sort value is set on the entry element itself, not in its record. The numbers change the
    // default order: the blocked entry's 0 now brings it to the front, so blocking has no weight
    // here, while the plain item still comes last.
    alpha->SetIntProperty(RecordListEntry::kSortValue, 1);
    beta->SetIntProperty(RecordListEntry::kSortValue, 2);
    blocked->SetIntProperty(RecordListEntry::kSortValue, 0);
    list->Sort(RecordList::Order::BySortValue);
    EXPECT_EQ(Items(*list), (std::vector<UIElement*>{blocked, alpha, beta, zulu, plain}));
}

TEST_F(RecordListTest, theListKeepsTheLooksOfTheSelectedAndTheAddedEntries)
{
    Record(Did(1), u"CAVE", 5, 5);
    RecordList* list = List();
    RecordListEntry* first = Entry(Did(1));
    // Both entries show the same record and differ just in blocking, so the looks cannot come from
    // the record alone.
    RecordListEntry* second = Entry(Did(1), 2);
    list->AppendItem(first);
    list->AppendItem(second);
    EXPECT_EQ(first->GetState(), RecordListEntry::kNormal);
    EXPECT_EQ(second->GetState(), RecordListEntry::kBlocked);
    list->SetCurrentItem(first, false);
    EXPECT_EQ(first->GetState(), RecordListEntry::kSelected);
    // Choosing the second entry must also give the first one its unselected look back, which the
    // next line checks.
    list->SetCurrentItem(second, false);
    EXPECT_EQ(first->GetState(), RecordListEntry::kNormal);
    EXPECT_EQ(second->GetState(), RecordListEntry::kBlockedSelected);
}

} // namespace statviews_test
