/*
 * Checks list displays that make rows from an answer's items, texts, times or records. List builds
 * a list box whose templates point to one-row layouts, Item, ArrayOf and BagWith compose the
 * answer, and the two-argument Answer delivers it through OnQueryResult. The tests then compare
 * row keys, states and contents. Some lists are emptied before each answer while others keep their
 * rows, so several tests send more than one answer to the same list.
 */
#include "QueryDisplayFixture.h"

#include <utility>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogueViews.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/query/QueryListDisplays.h"

namespace querytext_test {

// First layout id for this fixture's rows; List counts upward from it, giving 0x21000300,
// 0x21000301 and so on.
constexpr DID kRowLayouts = 0x21000300;

// Adds the list displays to the text display fixture, along with helpers for lists and item
// answers.
class QueryListDisplays : public QueryTextDisplays {
protected:
    void SetUp() override
    {
        QueryTextDisplays::SetUp();
        RegisterQueryListDisplays();
        MasterProperty* master = MasterProperty::Get();
        // Types for the templates, the answers and their items. 0x7A60 is the test's own struct
        // id; it serves as template entry, as neutral item and as an answer id that does not
        // match.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {listprop::kTemplates, PropertyType::Array},
                 {listprop::kTemplateLayout, PropertyType::UInt32},
                 {listprop::kTemplateId, PropertyType::Enum},
                 {0x7A60, PropertyType::Struct},
                 {0x10002B3C, PropertyType::Struct},
                 {0x10002B3D, PropertyType::Struct},
                 {0x10000BC8, PropertyType::Array},
                 {0x100040F0, PropertyType::Struct},
                 {0x100040F2, PropertyType::Array},
                 {0x10004779, PropertyType::Array},
                 {0x1000477C, PropertyType::Struct},
                 {0x1000477D, PropertyType::Struct},
                 {0x10004DE1, PropertyType::Struct},
                 {0x10005ADC, PropertyType::Struct},
                 {0x10005AE7, PropertyType::Struct},
                 {0x10005AE6, PropertyType::Struct},
                 {0x10005AE8, PropertyType::Float},
                 {0x10005AE9, PropertyType::Float},
                 {0x10006208, PropertyType::Struct},
                 {0x1000620A, PropertyType::StringInfo},
                 {0x10000F82, PropertyType::Bitfield32},
                 {0x10005CC4, PropertyType::Struct},
                 {0x1000289D, PropertyType::UInt32},
                 {CountdownTextElement::kLength, PropertyType::Float}})
            master->AddDefinition(proptest::MakeDefinition(id, type));
    }

    // A list of the class whose templates (position i holds key i's row) are rows of the given
    // element classes, each in a layout of its own.
    UIElement_ListBox* List(std::uint32_t classId, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> rows)
    {
        ElementDesc desc = MakeDesc(m_next++, classId, 0, 0, 100, 100);
        PropertyValue templates(listprop::kTemplates);
        for (const auto& [key, rowClass] : rows) {
            const DID layout = kRowLayouts + m_nextLayout++;
            // The key becomes the element id of the row, so Keys can report which template a
            // finished row came from.
            ElementDesc row = MakeDesc(key, rowClass, 0, 0, 60, 10);
            // States that a row can be put into by an item; the tests here use 5 and 7.
            for (StateID state : {5u, 7u, 0x20u}) {
                StateDesc look;
                look.stateId = state;
                row.AddState(look);
            }
            // Stored in the fixture's table because the list makes its rows from the layout later,
            // when the answer comes in.
            m_layouts.Add(layout)->AddElement(row);
            PropertyValue entry(0x7A60);
            PropertyPayload* fields = entry.MakePayloadUnique();
            PropertyValue layoutValue(listprop::kTemplateLayout);
            layoutValue.SetUInt(layout);
            PropertyValue keyValue(listprop::kTemplateId);
            keyValue.SetEnum(key);
            // The layout id and the key together form one template entry, in the same order as the
            // rows passed in.
            fields->SetMember(listprop::kTemplateLayout, layoutValue);
            fields->SetMember(listprop::kTemplateId, keyValue);
            templates.Append(entry);
        }
        desc.properties.Insert(listprop::kTemplates, templates);
        // Null when the built element is not a list box.
        return dynamic_cast<UIElement_ListBox*>(world.Build(desc));
    }

    // An item: its own id, a text (null: none) and a state (0: none).
    static PropertyValue Item(PropertyID id, const char16_t* text, StateID state)
    {
        // What counts is whether text is null: any other text gives the literal "Ann". The call
        // needs the base class's Answer, which the using declaration below keeps visible beside
        // the overload of the same name.
        return Answer(id, text != nullptr ? Text::Ann : Text::Absent, state, 0);
    }
    static PropertyValue ArrayOf(PropertyID id, std::initializer_list<PropertyValue> items)
    {
        PropertyValue array(id);
        for (const PropertyValue& item : items) array.Append(item);
        return array;
    }
    // Members are filed under their own ids, so a bag can mix texts, arrays and nested bags.
    static PropertyValue BagWith(PropertyID id, std::initializer_list<PropertyValue> members)
    {
        PropertyValue bag(id);
        for (const PropertyValue& m : members) bag.MakePayloadUnique()->SetMember(m.GetPropertyID(), m);
        return bag;
    }
    // Delivers an answer the way the element receives it in use, through its query interface, not
    // through the display table.
    static void Answer(UIElement_ListBox* list, const PropertyValue& answer)
    {
        // The list box and the query element are different types of the same object, so the cast
        // goes through their common UIElement.
        auto* query = dynamic_cast<GameUIElement_List*>(static_cast<UIElement*>(list));
        ASSERT_NE(query, nullptr);
        query->OnQueryResult(answer);
    }
    using QueryTextDisplays::Answer;

    // Row states from top to bottom, for comparing a whole list at once.
    static std::vector<StateID> States(UIElement_ListBox* list)
    {
        std::vector<StateID> states;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) states.push_back(list->GetItem(i)->GetState());
        return states;
    }
    static std::vector<UIElementID> Keys(UIElement_ListBox* list)
    {
        std::vector<UIElementID> keys;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) keys.push_back(list->GetItem(i)->GetElementID());
        return keys;
    }

    uitest::LayoutTable m_layouts;
    // Runs on across all lists of a test, so two lists do not share a row layout.
    DID m_nextLayout = 0;
};

// Two lists treat an item without a state differently: the first leaves its row at 0, the second
// repeats the state of the row before.
TEST_F(QueryListDisplays, rowsTakeTheirItemsTextAndStateOrCarryTheStateBefore)
{
    UIElement_ListBox* plain = List(0x1000015D, {{0x7B00, 16}});
    ASSERT_NE(plain, nullptr);
    Answer(plain, BagWith(0x10002B3C, {ArrayOf(0x10000BC8, {Item(0x7A60, u"Ann", 5), Item(0x7A60, u"Ann", 0)})}));
    EXPECT_EQ(States(plain), (std::vector<StateID>{5, 0}));
    EXPECT_EQ(Shown(dynamic_cast<UIElement_Text*>(plain->GetItem(0))), u"Ann");
    // Sent to a list that already has two rows, since only then does an answer with the wrong id
    // show that it clears them.
    Answer(plain, BagWith(0x10002B3D, {ArrayOf(0x10000BC8, {Item(0x7A60, u"Ann", 5)})}));
    EXPECT_EQ(plain->GetItemCount(), 0) << "another id: emptied";

    UIElement_ListBox* carried = List(0x100001B7, {{0x7B01, 16}});
    // The states 5, none, 7 become 5, 5, 7: the middle row inherits, and the last shows that a
    // state of its own replaces the inherited one.
    Answer(carried, BagWith(0x100040F0, {ArrayOf(0x100040F2, {Item(0x7A60, u"Ann", 5), Item(0x7A60, u"Ann", 0),
                                                              Item(0x7A60, u"Ann", 7)})}));
    EXPECT_EQ(States(carried), (std::vector<StateID>{5, 5, 7}));
}

// This answer is an array itself, and each item's id selects the template: 0x1000477D gives
// 0x10002EC2 and 0x10004DE1 gives 0x1000320B. The separator 0x1000120D goes before the second row.
TEST_F(QueryListDisplays, kindRowsAreSeparatedAfterTheFirstRow)
{
    UIElement_ListBox* list = List(0x100001C3, {{0x10002EC2, 16}, {0x1000320B, 16}, {0x1000120D, 14}});
    ASSERT_NE(list, nullptr);
    // The unknown item comes last, so a separator added before the id is checked would show up as
    // a fourth key.
    Answer(list, ArrayOf(0x10004779, {Item(0x1000477D, u"Ann", 5), Item(0x10004DE1, u"Ann", 7), Item(0x7A60, u"Ann", 5)}));
    EXPECT_EQ(Keys(list), (std::vector<UIElementID>{0x10002EC2, 0x1000120D, 0x1000320B})) << "unknown ids give no row";
}

// Both rows share the first number, 12, and differ in the second. With 0.0001 the row counts as
// having no rate and stands at 12; with 30 it runs and ends at 30.
TEST_F(QueryListDisplays, aCountdownRowWithoutARateStandsStill)
{
    UIElement_ListBox* list = List(0x10000210, {{0x100037F8, 0x100000AC}, {0x100037F9, 0x100000AC}});
    ASSERT_NE(list, nullptr);
    // Makes the two float members of one countdown item, in the order time, rate.
    auto rate = [](float a, float b) {
        PropertyValue at(0x10005AE8), by(0x10005AE9);
        at.SetFloat(a);
        by.SetFloat(b);
        return std::pair{at, by};
    };
    const auto [a1, b1] = rate(12, 0.0001f);
    const auto [a2, b2] = rate(12, 30);
    Answer(list, BagWith(0x10005ADC, {BagWith(0x10005AE7, {a1, b1}), BagWith(0x10005AE6, {a2, b2})}));
    // The rows are read by index below, so the count has to be right first. Row 0 belongs to
    // 0x10005AE7 and row 1 to 0x10005AE6.
    ASSERT_EQ(list->GetItemCount(), 2);
    auto* still = dynamic_cast<CountdownTextElement*>(list->GetItem(0));
    auto* running = dynamic_cast<CountdownTextElement*>(list->GetItem(1));
    ASSERT_NE(still, nullptr);
    ASSERT_NE(running, nullptr);
    EXPECT_FALSE(still->IsRunning());
    EXPECT_EQ(still->GetEndTime(), 12.0) << "stopped at a";
    EXPECT_TRUE(running->IsRunning());
    EXPECT_EQ(running->GetEndTime(), 30.0);
}

// A keyed text makes a row just when its member is in the answer: here 0x1000620A alone is
// present, so the first template stays unused.
TEST_F(QueryListDisplays, keyedTextsFillOnlyTheirRowsAndEmptyBitsShrinkTheList)
{
    UIElement_ListBox* keyed = List(0x10000232, {{0x10003C88, 16}, {0x10003C8B, 16}});
    ASSERT_NE(keyed, nullptr);
    PropertyValue text(0x1000620A);
    text.SetStringInfo(Literal(u"last"));
    Answer(keyed, BagWith(0x10006208, {text}));
    EXPECT_EQ(Keys(keyed), (std::vector<UIElementID>{0x10003C8B}));
    // The same answer again adds a second row, in contrast to the plain list, which starts afresh.
    Answer(keyed, BagWith(0x10006208, {text}));
    EXPECT_EQ(keyed->GetItemCount(), 2) << "the list is not emptied first";

    // This list needs no templates, because with no bit set there is no row to make. It starts at
    // 100 by 100, so a size of 0 must come from the display.
    UIElement_ListBox* bits = List(0x10000040, {});
    PropertyValue none(0x10000F82);
    none.SetBitfield32(0);
    Answer(bits, BagWith(0x7A60, {none}));
    EXPECT_EQ(bits->GetWidth(), 0);
    EXPECT_EQ(bits->GetHeight(), 0);
}

// A row is added when the answer has the expected id and a valid record; the other answers leave
// the count as it was.
TEST_F(QueryListDisplays, aRecordGoesIntoTheRecordRowOnlyAndTheListKeepsItsRows)
{
    UIElement_ListBox* list = List(0x1000021B, {{0x100039B7, RecordStatusElement::kClassId}});
    ASSERT_NE(list, nullptr);
    const auto record = [](DID id) {
        PropertyValue value(0x1000289D);
        value.SetUInt(id);
        return value;
    };
    struct Case {
        const char* what;
        PropertyID answer;
        DID record;
        std::int32_t rows;
    };
    // The cases share one list and their row counts add up to 0, 0, 1, 2, so they cannot be
    // reordered or run alone without changing the expected numbers.
    for (const Case& c : {Case{"another id", 0x7A60, 0x79000001, 0}, Case{"the invalid record", 0x10005CC4, InvalidDID, 0},
                          Case{"a record", 0x10005CC4, 0x79000001, 1}, Case{"a second record", 0x10005CC4, 0x79000002, 2}}) {
        SCOPED_TRACE(c.what);
        Answer(list, BagWith(c.answer, {record(c.record)}));
        // Guards the index below, which would be out of range if a row were missing.
        ASSERT_EQ(list->GetItemCount(), c.rows) << "the list is not emptied first";
        // With no rows there is no record to look at, and the index below would be -1.
        if (c.rows == 0) continue;
        // New rows go to the end, so the last one belongs to the current case.
        auto* row = dynamic_cast<RecordStatusElement*>(list->GetItem(c.rows - 1));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetRecord(), c.record);
    }

    // The same list class with a template row of class 14 in place of the record element, to show
    // that the display copes with a row that cannot take the record.
    UIElement_ListBox* plain = List(0x1000021B, {{0x100039B7, 14}});
    Answer(plain, BagWith(0x10005CC4, {record(0x79000001)}));
    EXPECT_EQ(plain->GetItemCount(), 1) << "a row of another class is made but shows no record";
}

} // namespace querytext_test
