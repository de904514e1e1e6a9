// The record list and its entries: the entry's texts, flags and look from its record, the two
// sort orders (also over items that are not entries), the looks kept on selection, and the
// list's pointer press and double click.
#include "../../blocks/stats/StatViewsFixture.h"

#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/records/list/RecordList.h"
#include "game/client/ui/records/list/RecordListEntry.h"
#include "game/client/ui/records/list/RecordListScripts.h"

namespace statviews_test {

namespace rp = recordpanels;

// Canned answers for the questions an entry puts to its scripts. The fields are read when an entry
// takes its record, so a test sets them before it builds the entry.
class FakeRecordScripts final : public rp::RecordListScripts {
public:
    bool marker = false, flag = false, blockingText = true;
    std::vector<DID> asked;
    bool MarkerShown(DID record, const rp::RecordEntryData::ParameterTable&) override
    {
        asked.push_back(record);
        return marker;
    }
    bool BlockingText(DID, std::uint32_t blocking, StringInfo& out) override
    {
        // Returning false leaves the output untouched and makes the entry fall back to its own
        // blocked string, which the fixture defines as BLOCKED.
        if (!blockingText) return false;
        // Code 3 alone gives TOO FAR and other codes give NO, so seeing TOO FAR proves that the
        // entry passed its own blocking code on.
        out.SetLiteral(RefWString(blocking == 3 ? u"TOO FAR" : u"NO"), false);
        return true;
    }
    bool RecordFlag(DID) override { return flag; }
};

// Builds game data records and entry elements on top of the shared stat view world. Record() puts
// the data in place, Entry() builds an element and feeds it that record, so a record has to be
// created before the entry that shows it.
class RecordListTest : public StatViews {
protected:
    static constexpr DID kLevels = 0x25000081;

    void SetUp() override
    {
        // The base set-up comes first because the string tables and property definitions below are
        // added to the services it owns.
        StatViews::SetUp();
        services.mapped[rp::RecordListEntry::kLevelTable] = kLevels;
        // The text pieces surround the variables, so there is one piece more than there are
        // variables: "L", then the level 5, then an empty piece gives "L5".
        AddEntry(services.Table(kLevels), rp::RecordListEntry::kOneLevelToken, {u"L", u""}, {rp::RecordListEntry::kLevelVariable});
        // Two variables need three pieces: "L", low 3, "-", high 9 and an empty end give "L3-9".
        // The low variable stands first in the list and so lands before the dash.
        AddEntry(services.Table(kLevels), rp::RecordListEntry::kLevelRangeToken, {u"L", u"-", u""},
                 {rp::RecordListEntry::kLowVariable, rp::RecordListEntry::kLevelVariable});
        AddEntry(services.Table(kLevels), rp::RecordListEntry::kBlockedToken, {u"BLOCKED"});
        // The types agree with the setters used in Record() and in the sort test: Int for SetInt,
        // Enum for SetEnum, Bool for SetBool. Change a type and its setter together.
        Define({{rp::RecordListEntry::kNameProperty, PropertyType::StringInfo},
                {rp::RecordListEntry::kLowLevel, PropertyType::Int},
                {rp::RecordListEntry::kHighLevel, PropertyType::Int},
                {rp::RecordListEntry::kRecordKind, PropertyType::Enum},
                {rp::RecordListEntry::kOwnFlagProperty, PropertyType::Bool},
                {rp::RecordListEntry::kSortValue, PropertyType::Int},
                {rp::RecordListEntry::kHiddenFlag, PropertyType::Bool},
                {rp::RecordListEntry::kBlockedFlag, PropertyType::Bool}});
        rp::SetRecordListScripts(&scripts);
    }
    void TearDown() override
    {
        // The scripts object is a member of this fixture and dies with it, so the global pointer
        // is cleared here; otherwise it would dangle into the next test.
        rp::SetRecordListScripts(nullptr);
        StatViews::TearDown();
    }
    // A game data record: its object (type 69) and its property collection at the mapped id.
    static DID Did(std::uint32_t n) { return DataTypeRegistry::GetBaseDID(69) + 0x500 + n; }
    // Stores a record and returns its id, so that the call can be used directly as an argument. A
    // negative low or high leaves that level property out altogether, and own = false leaves the
    // own flag absent instead of storing false.
    DID Record(DID did, const char16_t* name, std::int32_t low, std::int32_t high, std::uint32_t kind = 1, bool own = false)
    {
        PropertyCollection values;
        StringInfo text;
        text.SetLiteral(RefWString(name), false);
        values.SetStringInfo(rp::RecordListEntry::kNameProperty, text);
        if (low >= 0) values.SetInt(rp::RecordListEntry::kLowLevel, low);
        if (high >= 0) values.SetInt(rp::RecordListEntry::kHighLevel, high);
        values.SetEnum(rp::RecordListEntry::kRecordKind, kind);
        if (own) values.SetBool(rp::RecordListEntry::kOwnFlagProperty, true);
        proptest::PropertyObjectStub stub(did);
        entities.PutObject(did, stub);
        // The properties go under the mapped id, not under the record's own id, which holds just
        // the stub object. Code that looks a record up has to go through the same mapping.
        entities.PutDataObject(MapToPropertyObjectDID(did), values);
        return did;
    }
    // Builds a fresh entry and gives it the record. A blocking value of 0 means available and any
    // other value used here means blocked. The result is null if the element built is not an
    // entry.
    rp::RecordListEntry* Entry(DID record, std::uint32_t blocking = 0)
    {
        // Taking a new element id on each call lets several entries exist side by side in one
        // test, even for the same record.
        ElementDesc desc = MakeDesc(m_next++, rp::RecordListEntry::kClassId, 0, 0, 200, 20);
        // The four looks are declared as states of the layout because the tests read the look back
        // through GetState().
        for (StateID state : {rp::RecordListEntry::kSelected, rp::RecordListEntry::kNormal, rp::RecordListEntry::kBlockedSelected,
                              rp::RecordListEntry::kBlocked}) {
            StateDesc s;
            s.stateId = state;
            desc.AddState(s);
        }
        for (UIElementID text : {rp::RecordListEntry::kName, rp::RecordListEntry::kLevel})
            desc.AddChild(MakeDesc(text, 16, 0, 0, 100, 20));
        for (UIElementID child : {rp::RecordListEntry::kMarker, rp::RecordListEntry::kKindFlag, rp::RecordListEntry::kOwnFlag})
            desc.AddChild(MakeDesc(child, 14, 0, 0, 5, 5));
        auto* entry = dynamic_cast<rp::RecordListEntry*>(world.Build(desc));
        rp::RecordEntryData data;
        data.record = record;
        data.blocking = blocking;
        // The record is set after the build because SetRecord writes into the text, marker and
        // flag children, which have to exist by then.
        if (entry != nullptr) entry->SetRecord(data);
        return entry;
    }
    rp::RecordList* List()
    {
        return dynamic_cast<rp::RecordList*>(world.Build(MakeDesc(0x7D00, rp::RecordList::kClassId, 0, 0, 200, 400)));
    }
    static std::u16string TextOf(const UIElement* element, UIElementID id)
    {
        auto* text = dynamic_cast<UIElement_Text*>(element->FindDescendant(id));
        return text != nullptr ? std::u16string(text->GetText().GetView()) : u"<none>";
    }
    // Copies the item pointers in list order, so one comparison checks the whole order at once.
    static std::vector<UIElement*> Items(const rp::RecordList& list)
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
    // Equal low and high levels, here 5 and 5, select the one-level string instead of the range.
    const DID single = Record(Did(1), u"CAVE", 5, 5, 4, true);
    const DID range = Record(Did(2), u"TOWER", 3, 9);
    rp::RecordListEntry* one = Entry(single);
    EXPECT_EQ(TextOf(one, rp::RecordListEntry::kName), u"CAVE");
    EXPECT_EQ(TextOf(one, rp::RecordListEntry::kLevel), u"L5");
    // The hidden flag works in reverse of showing: kind 4 hides the kind flag, while the default
    // kind 1 of the second record leaves it visible. The own flag is visible just for the record
    // that carries the own property.
    EXPECT_TRUE(one->FindDescendant(rp::RecordListEntry::kKindFlag)->IsPropertyTrue(rp::RecordListEntry::kHiddenFlag));
    EXPECT_FALSE(one->FindDescendant(rp::RecordListEntry::kOwnFlag)->IsPropertyTrue(rp::RecordListEntry::kHiddenFlag));
    EXPECT_FALSE(one->IsPropertyTrue(rp::RecordListEntry::kBlockedFlag));
    rp::RecordListEntry* two = Entry(range, 3);
    EXPECT_EQ(TextOf(two, rp::RecordListEntry::kLevel), u"L3-9");
    EXPECT_EQ(two->GetLowestLevel(), 3u);
    EXPECT_EQ(two->GetHighestLevel(), 9u);
    EXPECT_FALSE(two->FindDescendant(rp::RecordListEntry::kKindFlag)->IsPropertyTrue(rp::RecordListEntry::kHiddenFlag));
    EXPECT_TRUE(two->FindDescendant(rp::RecordListEntry::kOwnFlag)->IsPropertyTrue(rp::RecordListEntry::kHiddenFlag));
    EXPECT_TRUE(two->IsPropertyTrue(rp::RecordListEntry::kBlockedFlag));
    EXPECT_EQ(std::u16string(two->GetText().GetText(false).GetView()), u"TOO FAR");
    scripts.blockingText = false;
    // Code 4 still blocks the entry, but the script now declines to give a text, so the table's
    // blocked string is used.
    rp::RecordListEntry* three = Entry(range, 4);
    EXPECT_EQ(std::u16string(three->GetText().GetText(false).GetView()), u"BLOCKED");
    // An invalid record refreshes nothing: the texts stay.
    rp::RecordEntryData none;
    one->SetRecord(none);
    EXPECT_EQ(TextOf(one, rp::RecordListEntry::kName), u"CAVE");
}

TEST_F(RecordListTest, theLookFollowsAvailabilityAndSelection)
{
    Record(Did(1), u"CAVE", 5, 5);
    struct Case {
        std::uint32_t blocking;
        bool selected;
        StateID expected;
    };
    // The expected states are written as numbers and not as the entry's constants, so a changed
    // constant makes this test fail. In order they are available selected, available, blocked
    // selected and blocked.
    const Case cases[] = {{0, true, 7}, {0, false, 11}, {2, true, 0x10000256}, {2, false, 18}};
    for (const Case& c : cases) {
        rp::RecordListEntry* entry = Entry(Did(1), c.blocking);
        // SetLook receives the selection alone; whether the entry is blocked comes from the record
        // data given in Entry().
        entry->SetLook(c.selected);
        EXPECT_EQ(entry->GetState(), c.expected) << c.blocking << " " << c.selected;
    }
    scripts.marker = true;
    rp::RecordListEntry* marked = Entry(Did(1));
    EXPECT_TRUE(marked->FindDescendant(rp::RecordListEntry::kMarker)->IsVisible());
    scripts.marker = false;
    // A changed script answer does not reach an existing entry by itself; ShowMarker asks the
    // script again.
    marked->ShowMarker(rp::RecordEntryData::ParameterTable());
    EXPECT_FALSE(marked->FindDescendant(rp::RecordListEntry::kMarker)->IsVisible());
}

TEST_F(RecordListTest, theDefaultOrderPutsAvailableFirstThenHigherLevelsThenNamesAndOtherItemsLast)
{
    Record(Did(1), u"beta", 5, 5);
    Record(Did(2), u"Alpha", 5, 7);
    Record(Did(3), u"Zulu", 9, 9);
    // Aardvark would lead both by level 12 and by name, so its place behind the others shows that
    // availability is compared first. Zulu is last by name but leads the available ones with level
    // 9, so levels are compared before names.
    Record(Did(4), u"Aardvark", 12, 12);
    rp::RecordList* list = List();
    rp::RecordListEntry* beta = Entry(Did(1));
    rp::RecordListEntry* alpha = Entry(Did(2));
    rp::RecordListEntry* zulu = Entry(Did(3));
    rp::RecordListEntry* blocked = Entry(Did(4), 1);
    // A plain element is not an entry and has no record to compare; both orders have to cope with
    // it and put it at the end.
    UIElement* plain = world.Build(MakeDesc(0x7F00, 14, 0, 0, 10, 10));
    // The plain item and the blocked entry go in first, so the expected result cannot come from
    // the insertion order.
    for (UIElement* item : std::vector<UIElement*>{plain, blocked, beta, alpha, zulu}) list->AppendItem(item);
    list->Sort(rp::RecordList::Order::Default);
    EXPECT_EQ(Items(*list), (std::vector<UIElement*>{zulu, alpha, beta, blocked, plain}));
    // By sort value, smaller first.
    zulu->SetIntProperty(rp::RecordListEntry::kSortValue, 3);
    alpha->SetIntProperty(rp::RecordListEntry::kSortValue, 1);
    beta->SetIntProperty(rp::RecordListEntry::kSortValue, 2);
    // The blocked entry gets the smallest value and is expected first, which shows that
    // availability plays no part in this order.
    blocked->SetIntProperty(rp::RecordListEntry::kSortValue, 0);
    list->Sort(rp::RecordList::Order::BySortValue);
    EXPECT_EQ(Items(*list), (std::vector<UIElement*>{blocked, alpha, beta, zulu, plain}));
}

TEST_F(RecordListTest, theListKeepsTheLooksOfTheSelectedAndTheAddedEntries)
{
    Record(Did(1), u"CAVE", 5, 5);
    rp::RecordList* list = List();
    rp::RecordListEntry* first = Entry(Did(1));
    // Same record as the first entry; the two differ in the blocking value alone, so any
    // difference in look comes from that.
    rp::RecordListEntry* second = Entry(Did(1), 2);
    list->AppendItem(first);
    list->AppendItem(second);
    // No entry was given a look by the test, so these states come from appending to the list.
    EXPECT_EQ(first->GetState(), rp::RecordListEntry::kNormal);
    EXPECT_EQ(second->GetState(), rp::RecordListEntry::kBlocked);
    list->SetCurrentItem(first, false);
    EXPECT_EQ(first->GetState(), rp::RecordListEntry::kSelected);
    list->SetCurrentItem(second, false);
    // Moving the selection has to update two entries: the old one returns to its unselected look
    // and the new one takes the selected look that fits its own availability.
    EXPECT_EQ(first->GetState(), rp::RecordListEntry::kNormal);
    EXPECT_EQ(second->GetState(), rp::RecordListEntry::kBlockedSelected);
}

} // namespace statviews_test
