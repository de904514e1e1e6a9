/*
 * Checks how text elements turn a query answer, or a refresh of their own properties, into shown
 * text, state, colour and size. A test builds an element through the fixture, starts it from a
 * known text and often a known state, delivers the answer or the refresh, and reads back what
 * changed. QueryNumberDisplays and QueryRefreshDisplays extend the base fixture: their SetUp
 * registers further displays, string entries and property definitions before a test builds its
 * elements. The expected strings are put together from those entries, so editing an entry changes
 * the result of the tests that show it.
 */
#include "QueryDisplayFixture.h"

namespace querytext_test {

// Each row builds its own element, so no row depends on the one before it. A new element shows
// "old", which lets a row tell a kept text (u"old") from an emptied one (u"").
TEST_F(QueryTextDisplays, everyTextClassFollowsItsRowOfTheRecipe)
{
    // After the description and the class id come: whether the answer carries the class's result
    // id, whether the element has a template, which text the answer holds, its state, its flag,
    // and then the expected text and state. The template puts the name between angle brackets, so
    // Ann reads <Ann> with it and Ann without it. An absent name that still fills the template
    // reads <>, which is not the same outcome as an emptied element.
    const Case cases[] = {
        {"template filled, state taken", 0x100000B1, true, true, Text::Ann, 0x20, 0, u"<Ann>", 0x20},
        {"no text keeps the text, state 0", 0x100000B1, true, true, Text::Absent, 0, 0, u"old", 0},
        {"another id is ignored", 0x100000B1, false, true, Text::Ann, 0x20, 0, u"old", 7},
        {"an unresolvable text keeps the text", 0x1000001A, true, true, Text::Unresolvable, 0x21, 0, u"old", 0x21},
        {"no template: only the state", 0x10000094, true, false, Text::Ann, 0x22, 0, u"old", 0x22},
        {"an absent name fills the template empty", 0x100000E4, true, true, Text::Absent, 0, 0, u"<>", 7},
        {"if present: an absent text keeps the text", 0x10000106, true, true, Text::Absent, 0x23, 0, u"old", 0x23},
        {"an absent text shows empty", 0x10000152, true, false, Text::Absent, 0, 0, u"", 7},
        {"emptied before the identity check", 0x10000152, false, false, Text::Ann, 0, 0, u"", 7},
        {"cleared and left empty when unresolvable", 0x100000EA, true, false, Text::Unresolvable, 0, 0, u"", 0},
        {"the text as it comes", 0x100000EA, true, false, Text::Ann, 0x24, 0, u"Ann", 0},
        {"the state follows the text", 0x10000220, true, false, Text::Ann, 0x25, 0, u"Ann", 0x25},
        {"no state member leaves the state", 0x10000220, true, false, Text::Ann, 0, 0, u"Ann", 7},
        {"template required: absent text empties", 0x1000009F, true, true, Text::Absent, 0, 0, u"", 7},
        {"template required: none keeps the text", 0x1000009F, true, false, Text::Absent, 0, 0, u"old", 7},
        {"template only as a condition", 0x10000015, true, true, Text::Ann, 0x26, 0, u"Ann", 0x26},
        {"the own text when the flag says so", 0x10000099, true, false, Text::Ann, 0, 0x10000857, u"Own", 0},
        {"no flag: cleared", 0x10000099, true, false, Text::Ann, 0, 0, u"", 0},
        {"marked trait in its state", 0x100000A8, true, true, Text::Ann, 0x1000009D, 0x10001CCC, u"marked Ann",
         0x1000009D},
        {"marked trait in another state", 0x100000A8, true, true, Text::Ann, 0x27, 0x10001CCC, u"other Ann", 0x27},
        {"filtered text hidden: emptied", 0x100000D7, true, false, Text::Ann, 0, 0, u"", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A class without a recipe may stand in the table too: the pointer is then null, and the
        // own text passed to Make falls back to 0.
        const QueryTextRecipe* recipe = FindQueryTextRecipe(c.classId);
        // The own text is given only to rows that carry a flag. For 0x10000099 the row with flag
        // 0x10000857 therefore shows Own, while the row with flag 0 ends up empty.
        UIElement_Text* text =
            Make(c.classId, c.withTemplate, recipe != nullptr && c.flag != 0 ? recipe->ownText : 0, c.state);
        ASSERT_NE(text, nullptr);
        // No row answers with state 7, so an expected 7 means the display left the state alone,
        // while an expected 0 means it was actively reset. This has to come after Make and before
        // the answer.
        text->SetState(7);
        const PropertyID result = ResultOf(c.classId);
        // The query interface is reached by a run-time cast from the UIElement base. It gives null
        // if the class id was built as some other kind of element, for instance because its
        // display was not registered.
        auto* query = dynamic_cast<GameUIElement_Text*>(static_cast<UIElement*>(text));
        ASSERT_NE(query, nullptr);
        // Adding one to the result id makes an answer that belongs to another query. Everything
        // else in it stays valid, so only the id can be the reason it is ignored.
        query->OnQueryResult(Answer(c.matchingId ? result : result + 1, c.text, c.state, c.flag));
        EXPECT_EQ(Shown(text), std::u16string(c.expected));
        EXPECT_EQ(text->GetState(), c.expectedState);
    }
}

// Covers both outcomes on one element: an answer without the flag empties the text and shrinks the
// element to 1 by 1, and a later answer with the flag brings a text back. The second half
// therefore also shows that hiding is not final.
TEST_F(QueryTextDisplays, theFilteredTextShrinksAwayOrShowsItsMember)
{
    UIElement_Text* text = Make(0x100000D7, false);
    ASSERT_NE(text, nullptr);
    auto* query = dynamic_cast<GameUIElement_Text*>(static_cast<UIElement*>(text));
    query->OnQueryResult(Answer(0x100016EC, Text::Ann, 0, 0));
    EXPECT_EQ(Shown(text), u"");
    EXPECT_EQ(text->GetWidth(), 1);
    EXPECT_EQ(text->GetHeight(), 1);

    // The usual text is absent on purpose. Hello can then only come from member 0x100016FF, which
    // the flag 0x100016EB lets through.
    PropertyValue answer = Answer(0x100016EC, Text::Absent, 0, 0x100016EB);
    PropertyValue shown(0x100016FF);
    shown.SetStringInfo(Literal(u"Hello"));
    answer.MakePayloadUnique()->SetMember(0x100016FF, shown);
    query->OnQueryResult(answer);
    EXPECT_EQ(Shown(text), u"Hello");
}

// Here the answer is not a struct with a text member: the string sits directly in the value whose
// id is the result id. Fine becomes <Fine> through the template and stays Fine without one.
TEST_F(QueryTextDisplays, theQualifierIsTheAnswerItselfIntoTheTemplateOrBare)
{
    for (bool withTemplate : {true, false}) {
        UIElement_Text* text = Make(0x100000D0, withTemplate);
        ASSERT_NE(text, nullptr);
        auto* query = dynamic_cast<GameUIElement_Text*>(static_cast<UIElement*>(text));
        PropertyValue answer(0x10001695);
        answer.SetStringInfo(Literal(u"Fine"));
        query->OnQueryResult(answer);
        EXPECT_EQ(Shown(text), withTemplate ? u"<Fine>" : u"Fine");
        // The id is one above the expected one and the text differs, so accepting this answer by
        // mistake would replace Fine with Else and show up at once.
        PropertyValue other(0x10001696);
        other.SetStringInfo(Literal(u"Else"));
        query->OnQueryResult(other);
        EXPECT_EQ(Shown(text), withTemplate ? u"<Fine>" : u"Fine") << "another id is ignored";
    }
}

// Ties three tables together: each recipe must have a row in kGameUIClassRows with a text base and
// a query kind of 'q' or 'p', and a display must be registered for its id.
TEST_F(QueryTextDisplays, everyRecipeIsATextQueryClassOfTheTableAndIsRegistered)
{
    std::size_t count = 0;
    const QueryTextRecipe* recipes = GetQueryTextRecipes(count);
    // The number is pinned, so adding or removing a recipe means changing it here as well. It also
    // keeps the loop below from passing trivially on an empty table.
    EXPECT_EQ(count, 32u);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(recipes[i].classId);
        // Stays null when no row has the id, and the assertion after the scan then stops the test
        // before the row is read.
        const GameUIClassRow* found = nullptr;
        for (const GameUIClassRow& row : kGameUIClassRows)
            if (row.id == recipes[i].classId) found = &row;
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->query == 'q' || found->query == 'p');
        EXPECT_EQ(std::string(found->base), "UIElement_Text");
        EXPECT_NE(FindQueryDisplay(recipes[i].classId), nullptr);
    }
    // These two ids are checked by themselves, so their registration is covered whether or not the
    // recipe table lists them.
    EXPECT_NE(FindQueryDisplay(0x100000D0), nullptr);
    EXPECT_NE(FindQueryDisplay(0x100000D7), nullptr);
}

} // namespace querytext_test

namespace querytext_test {

// One member of an answer. The value is a double whatever the type, because a double holds every
// 32-bit integer exactly; Numbers converts it to the real type.
struct NumberMember {
    PropertyID id;
    PropertyType type;
    double value;
};

// An empty member list stands for an answer that has the right id but carries nothing, which is a
// different case from a member whose value is 0.
struct NumberCase {
    const char* what;
    std::uint32_t classId;
    std::vector<NumberMember> members;
    const char16_t* expected;
    StateID expectedState;
};

// Adds the number displays to the base fixture, along with the string entries and definitions they
// look up. The base SetUp runs first because the steps after it use the services and the master
// property table.
class QueryNumberDisplays : public QueryTextDisplays {
protected:
    void SetUp() override
    {
        QueryTextDisplays::SetUp();
        RegisterQueryNumberDisplays();
        // Make builds its template around this key, so it has to be set before an element is made.
        // With VALUE the number 2.5 comes out as <2.5>.
        m_templateKey = NameHash("VALUE");
        // Both keys lead to the same table, so all entries can be added in one place whichever key
        // a display asks for.
        services.mapped[0x10000053] = kTable;
        services.mapped[0x10000074] = kTable;
        StringTable& table = services.Table(kTable);
        // An entry lists the literal pieces and then the variables that go between them, so there
        // is one more piece than there are variables. With VALUE set to 4 this one reads "plus 4";
        // an entry with a single piece, like the next, has no variable at all.
        AddEntry(table, 0xBDDB973, {u"plus ", u""}, {NameHash("VALUE")});
        AddEntry(table, 0xFA0BA53, {u"minus"});
        AddEntry(table, 0xEA54E24, {u"down ", u""}, {0x52434});
        // Three variables between four pieces: 14, 10 and 4 give "14 of 10 up 4".
        AddEntry(table, 0xBBD0C9B, {u"", u" of ", u" up ", u""}, {0x5662B, 0x67A624B, NameHash("INCREMENT")});
        AddEntry(table, 0xE7C79AB, {u"at ", u""}, {0x5662B});
        AddEntry(table, 0x95BA314, {u"refused"});
        AddEntry(table, 0xB3CC4C4, {u"level ", u""}, {NameHash("LEVEL")});
        for (const Def& d : std::initializer_list<Def>{{0x10002330, PropertyType::Int}, {0x1000159C, PropertyType::Int},
                                                       {0x1000159A, PropertyType::Int}, {0x1000159B, PropertyType::Int},
                                                       {0x10001744, PropertyType::Int}, {0x10001743, PropertyType::Int},
                                                       {0x100027B9, PropertyType::Float}, {0x10000B01, PropertyType::Float},
                                                       {0x10001368, PropertyType::Float}, {0x10002875, PropertyType::Bool},
                                                       {0x10001174, PropertyType::Bool}, {0x1000374C, PropertyType::Int}})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(d.id, d.type));
        // These are the classes the tests of this fixture send answers to. Their result ids are
        // defined as structs because the answers are bags of members; a class added to the tests
        // belongs here too.
        for (std::uint32_t id : {0x1000012Du, 0x100000B7u, 0x1000002Fu, 0x10000214u, 0x10000071u, 0x10000150u,
                                 0x100000A0u, 0x10000180u})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(ResultOf(id), PropertyType::Struct));
    }

    // SetUp can use this type although it is declared further down, since member function bodies
    // are compiled as if they stood after the whole class.
    struct Def {
        PropertyID id;
        PropertyType type;
    };

    // Wraps the members in one struct value under the given id. With an empty list the payload is
    // still created, so the result is a valid answer without members.
    static PropertyValue Numbers(PropertyID id, const std::vector<NumberMember>& members)
    {
        PropertyValue bag(id);
        PropertyPayload* payload = bag.MakePayloadUnique();
        for (const NumberMember& m : members) {
            PropertyValue value(m.id);
            // The cast drops any fraction, and only the three types handled here receive a value.
            if (m.type == PropertyType::Int) value.SetInt(static_cast<std::int32_t>(m.value));
            if (m.type == PropertyType::Float) value.SetFloat(static_cast<float>(m.value));
            if (m.type == PropertyType::Bool) value.SetBool(m.value != 0);
            payload->SetMember(m.id, value);
        }
        return bag;
    }
};

// One run of a display per row, with text "old" and state 7 as the starting point, so that
// unchanged text and unchanged state can both be seen.
TEST_F(QueryNumberDisplays, everyNumberClassTurnsItsMembersIntoItsText)
{
    constexpr auto Int = PropertyType::Int;
    constexpr auto Float = PropertyType::Float;
    constexpr auto Bool = PropertyType::Bool;
    // In the "above" row 14 has passed 10, and the increment is 14 - 10 = 4; with both at 10 there
    // is no increment and the shorter entry gives "at 10". A standing of -5 is shown as "down 5",
    // the sign being carried by the word. A count whose member is a Float instead of an Int is
    // treated like no count and keeps the text.
    const NumberCase cases[] = {
        {"a zero count keeps the text", 0x1000012D, {{0x10002330, Int, 0}}, u"old", 7},
        {"a negative count shows no number", 0x1000012D, {{0x10002330, Int, -3}}, u"minus", 7},
        {"a positive count", 0x1000012D, {{0x10002330, Int, 4}}, u"plus 4", 7},
        {"a count of another type keeps the text", 0x1000012D, {{0x10002330, Float, 4}}, u"old", 7},
        {"a negative standing shows its size", 0x100000B7, {{0x1000159C, Int, -5}, {0x1000159A, Int, 1}}, u"down 5", 0},
        {"above: the increment", 0x1000002F, {{0x10001744, Int, 10}, {0x10001743, Int, 14}}, u"14 of 10 up 4", 0},
        {"at: one number", 0x1000002F, {{0x10001744, Int, 10}, {0x10001743, Int, 10}}, u"at 10", 0},
        {"nothing reached empties", 0x1000002F, {{0x10001743, Int, 10}}, u"", 0},
        {"a fraction shows one decimal", 0x10000214, {{0x100027B9, Float, 2.5}}, u"<2.5>", 0},
        {"a whole number none", 0x10000214, {{0x100027B9, Float, 3.0}}, u"<3>", 0},
        {"refused when the bool is false", 0x10000150, {{0x10002875, Bool, 0}}, u"refused", 7},
        {"allowed empties", 0x10000150, {{0x10002875, Bool, 1}}, u"", 7},
        {"absent empties", 0x10000150, {}, u"", 7},
        {"the state only, text untouched", 0x100000A0, {{0x10001174, Bool, 1}}, u"old", 0x100000A5},
        {"without the child nothing changes", 0x10000180, {{0x1000374C, Int, 3}}, u"old", 7},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only 0x10000214 gets a template, which is why its rows alone expect angle brackets. The
        // state 0x100000A5 is passed for all rows, though only the 0x100000A0 row ends in it.
        UIElement_Text* text = Make(c.classId, c.classId == 0x10000214, 0, 0x100000A5);
        ASSERT_NE(text, nullptr);
        text->SetState(7);
        auto* query = dynamic_cast<GameUIElement_Text*>(static_cast<UIElement*>(text));
        ASSERT_NE(query, nullptr);
        query->OnQueryResult(Numbers(ResultOf(c.classId), c.members));
        EXPECT_EQ(Shown(text), std::u16string(c.expected));
        EXPECT_EQ(text->GetState(), c.expectedState);
    }
}

// Checks the two helpers directly and then through a display, where the half only appears in the
// middle of the calculation.
TEST_F(QueryNumberDisplays, theSplitDamageRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(RoundQueryNumber(7.5), 8);
    EXPECT_EQ(RoundQueryNumber(-7.5), -8);
    EXPECT_EQ(RoundQueryNumber(7.49), 7);
    EXPECT_EQ(QueryPrecisionByFraction(2.5), 1);
    // The fraction of -2.5 is -0.5, which is not above zero, so no decimal is granted; 2.5 has 0.5
    // and gets one.
    EXPECT_EQ(QueryPrecisionByFraction(-2.5), 0) << "only a positive fractional part";
    UIElement_Text* text = Make(0x10000071, false);
    ASSERT_NE(text, nullptr);
    PropertyValue templ(kQueryTextTemplate);
    StringInfo shown;
    // This template needs two variables, while the one from Make has a single key. The element is
    // therefore made without a template and given this one as a property before the answer
    // arrives.
    AddEntry(services.Table(kTable), 0x3FF, {u"", u" and ", u""}, {NameHash("DAMAGE"), 0x2864455});
    shown.SetTokenAndTableID(0x3FF, kTable);
    templ.SetStringInfo(shown);
    text->SetProperty(templ);
    auto* query = dynamic_cast<GameUIElement_Text*>(static_cast<UIElement*>(text));
    // The first number is 10 as it comes. The second is 10 * (1 - 0.25) = 7.5, which rounds away
    // from zero to 8.
    query->OnQueryResult(Numbers(ResultOf(0x10000071), {{0x10000B01, PropertyType::Float, 10},
                                                        {0x10001368, PropertyType::Float, 0.25}}));
    EXPECT_EQ(Shown(text), u"10 and 8");
}

// Two elements are involved, and the test checks both after each answer: a level changes the child
// and leaves the parent's text, a missing level empties the parent and leaves the child's text.
TEST_F(QueryNumberDisplays, theLevelGoesOnTheChildAndItsAbsenceEmptiesTheElementItself)
{
    UIElement_Text* text = Make(0x10000180, false);
    ASSERT_NE(text, nullptr);
    // The child is built under the text element before the answer. Without it the same kind of
    // answer changes nothing, as the 0x10000180 row of the number table shows.
    UIElement* child = world.Build(MakeDesc(0x10002269, 16, 0, 0, 10, 10), text);
    auto* childText = dynamic_cast<UIElement_Text*>(child);
    ASSERT_NE(childText, nullptr);
    auto* query = dynamic_cast<GameUIElement_Text*>(static_cast<UIElement*>(text));
    query->OnQueryResult(Numbers(ResultOf(0x10000180), {{0x1000374C, PropertyType::Int, 12}}));
    EXPECT_EQ(Shown(childText), u"level 12");
    EXPECT_EQ(Shown(text), u"old");
    // Sent to the same elements, so the child still holds "level 12" from the first answer and the
    // last check proves it was not cleared.
    query->OnQueryResult(Numbers(ResultOf(0x10000180), {}));
    EXPECT_EQ(Shown(text), u"");
    EXPECT_EQ(Shown(childText), u"level 12");
}

} // namespace querytext_test

namespace querytext_test {

// For displays that receive no answer: they read the properties of their own element when the
// refresh property is applied. The fixture defines those properties and the strings they are shown
// with.
class QueryRefreshDisplays : public QueryTextDisplays {
protected:
    void SetUp() override
    {
        QueryTextDisplays::SetUp();
        RegisterQueryRefreshDisplays();
        services.mapped[0x1000002F] = kTable;
        services.mapped[0x1000005E] = kTable;
        StringTable& table = services.Table(kTable);
        AddEntry(table, 0x82BF615, {u"", u"-", u""}, {NameHash("MINLEVEL"), NameHash("MAXLEVEL")});
        // This text belongs to the value 3 of 0x10000DF0 and "first" to the value 1; the value 0
        // selects neither.
        AddEntry(table, 0x7EBED1B, {u"both"});
        AddEntry(table, 0xFF052F5, {u"first"});
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {kQueryRefreshProperty, PropertyType::Bool},
                 {0x1000305D, PropertyType::StringInfo},
                 {0x10000AD8, PropertyType::Int},
                 {0x100002B2, PropertyType::Int},
                 {0x100000F0, PropertyType::Int},
                 {0x10000DF0, PropertyType::Enum},
                 {0x1000015B, PropertyType::InstanceID},
                 {0x1000092B, PropertyType::Bool}})
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    }

    // A light element holding `values` in its description, refreshed once.
    UIElement* Refreshed(std::uint32_t classId, std::initializer_list<PropertyValue> values)
    {
        // The running number gives each element an id of its own, so one test can build several of
        // them.
        ElementDesc desc = MakeDesc(m_next++, classId, 0, 0, 40, 10);
        // The presence test expects one of these three states, so the description declares them
        // all before the element is built.
        for (StateID id : {0x100000B1u, 0x100000B2u, 0x100000B3u}) {
            StateDesc state;
            state.stateId = id;
            desc.AddState(state);
        }
        // The values go into the description, so the element has them from the start. Refreshing
        // must come last: it is the step that reads them.
        for (const PropertyValue& value : values) desc.properties.Insert(value.GetPropertyID(), value);
        UIElement* element = world.Build(desc);
        // Not every class built here has to be a text. For another kind the cast gives null and
        // only the refresh is done.
        if (auto* text = dynamic_cast<UIElement_Text*>(element)) text->SetLiteralText(RefWString(u"old"));
        PropertyValue refresh(kQueryRefreshProperty);
        refresh.SetBool(true);
        if (element != nullptr) element->ApplyProperty(refresh);
        return element;
    }
    static PropertyValue IntValue(PropertyID id, std::int32_t n)
    {
        PropertyValue v(id);
        v.SetInt(n);
        return v;
    }
    static PropertyValue EnumValue(PropertyID id, std::uint32_t n)
    {
        PropertyValue v(id);
        v.SetEnum(n);
        return v;
    }
    // A null element and one that is not a text both end in the marker string, so a failed build
    // shows up as a mismatch instead of a crash.
    static std::u16string ShownOf(UIElement* element)
    {
        auto* text = dynamic_cast<UIElement_Text*>(element);
        return text != nullptr ? Shown(text) : u"(not a text)";
    }
};

// Each line builds a new element, so "old" always means that this refresh found too little to
// show.
TEST_F(QueryRefreshDisplays, theLightClassesShowTheirOwnPropertiesOnRefresh)
{
    PropertyValue own(0x1000305D);
    own.SetStringInfo(Literal(u"mine"));
    EXPECT_EQ(ShownOf(Refreshed(0x10000186, {own})), u"mine");
    EXPECT_EQ(ShownOf(Refreshed(0x10000186, {})), u"old");
    EXPECT_EQ(ShownOf(Refreshed(0x1000004E, {IntValue(0x10000AD8, 5)})), u"old") << "a range needs both ends";
    EXPECT_EQ(ShownOf(Refreshed(0x1000004E, {IntValue(0x10000AD8, 5), IntValue(0x100002B2, 9)})), u"5-9");
    // A time of 0 counts as present: the text is chosen by the other property, 1 giving "first"
    // and 3 giving "both". Two lines further the time is missing altogether and the text stays.
    EXPECT_EQ(ShownOf(Refreshed(0x10000002, {IntValue(0x100000F0, 0), EnumValue(0x10000DF0, 1)})), u"first");
    EXPECT_EQ(ShownOf(Refreshed(0x10000002, {IntValue(0x100000F0, 0), EnumValue(0x10000DF0, 3)})), u"both");
    EXPECT_EQ(ShownOf(Refreshed(0x10000002, {EnumValue(0x10000DF0, 3)})), u"old") << "no time, no text";
    // 86400 * 365 is 31536000 seconds, and with 0 neither fixed text applies. The wording of a
    // date is left open; the checks only demand that something new is shown and that it is not the
    // fixed text.
    const std::u16string dated =
        ShownOf(Refreshed(0x10000002, {IntValue(0x100000F0, 86400 * 365), EnumValue(0x10000DF0, 0)}));
    EXPECT_NE(dated, u"old");
    EXPECT_NE(dated, u"both");
}

// An instance id of 0 counts as nobody. With the value 1, someone gives 0x100000B3, nobody with
// the bool set gives 0x100000B2, and nobody without it falls back to 0x100000B1. With the value 2
// even someone gives 0x100000B1, as does an element without properties.
TEST_F(QueryRefreshDisplays, thePresenceLookFollowsTheInstanceAndTheFlags)
{
    PropertyValue someone(0x1000015B);
    someone.SetInstanceID(0x7000000100000002ull);
    PropertyValue nobody(0x1000015B);
    nobody.SetInstanceID(0);
    PropertyValue away(0x1000092B);
    away.SetBool(true);
    EXPECT_EQ(Refreshed(0x10000091, {})->GetState(), 0x100000B1u);
    EXPECT_EQ(Refreshed(0x10000091, {someone, EnumValue(0x10000DF0, 1)})->GetState(), 0x100000B3u);
    EXPECT_EQ(Refreshed(0x10000091, {someone, EnumValue(0x10000DF0, 2)})->GetState(), 0x100000B1u);
    EXPECT_EQ(Refreshed(0x10000091, {nobody, EnumValue(0x10000DF0, 1), away})->GetState(), 0x100000B2u);
    EXPECT_EQ(Refreshed(0x10000091, {nobody, EnumValue(0x10000DF0, 1)})->GetState(), 0x100000B1u);
}

} // namespace querytext_test

namespace querytext_test {

// The three answers go to one element in a fixed order: red from the state, blue from the answer,
// then a state without a colour. The last step means something only because blue is still there
// from the second.
TEST_F(QueryTextDisplays, aStateColouredNameTakesItsStatesColourOrTheAnswersOrKeepsItsOwn)
{
    MasterProperty* master = MasterProperty::Get();
    master->AddDefinition(proptest::MakeDefinition(kStateLooks, PropertyType::Array));
    master->AddDefinition(proptest::MakeDefinition(kStateLookColour, PropertyType::Color));
    master->AddDefinition(proptest::MakeDefinition(kQueryAnswerColour, PropertyType::Color));
    master->AddDefinition(proptest::MakeDefinition(0x6E9, PropertyType::Color));
    master->AddDefinition(proptest::MakeDefinition(ResultOf(0x100000E5), PropertyType::Struct));
    // Builds a state whose look list has a single item. The id of that item decides whether it
    // counts as a colour, so the same helper makes both the matching and the non-matching state.
    auto looks = [](PropertyID first, const Color& colour) {
        PropertyValue item(first);
        item.SetVector4(colour);
        PropertyValue list(kStateLooks);
        list.Append(item);
        StateDesc state;
        state.properties.Insert(kStateLooks, list);
        return state;
    };
    ElementDesc desc = MakeDesc(0x7AF0, 0x100000E5, 0, 0, 40, 10);
    StateDesc red = looks(kStateLookColour, Color(1, 0, 0, 1));
    red.stateId = 0x31;
    StateDesc other = looks(0x6E9, Color(0, 1, 0, 1));
    other.stateId = 0x32;
    desc.AddState(red);
    desc.AddState(other);
    PropertyValue templ(kQueryTextTemplate);
    templ.SetStringInfo(Template(0x100000E4)); // "<" NAME ">"
    desc.properties.Insert(kQueryTextTemplate, templ);
    Color found;
    EXPECT_TRUE(FindQueryStateColour(desc, 0x31, found));
    EXPECT_EQ(found, Color(1, 0, 0, 1));
    EXPECT_FALSE(FindQueryStateColour(desc, 0x32, found)) << "a first look of another id";
    // State 0x33 is not described at all, and the lookup reports it just like a state without a
    // suitable look.
    EXPECT_FALSE(FindQueryStateColour(desc, 0x33, found));

    auto* text = dynamic_cast<UIElement_Text*>(world.Build(desc));
    ASSERT_NE(text, nullptr);
    auto* query = dynamic_cast<GameUIElement_Text*>(static_cast<UIElement*>(text));
    const PropertyID result = ResultOf(0x100000E5);
    query->OnQueryResult(Answer(result, Text::Ann, 0x31, 0));
    EXPECT_EQ(Shown(text), u"<Ann>");
    EXPECT_EQ(text->GetState(), 0x31u);
    EXPECT_EQ(text->GetFormat(0).colour.r, 1.0f);
    EXPECT_EQ(text->GetFormat(0).colour.g, 0.0f);

    // The state is still 0x31, whose own colour is red. Blue afterwards proves that a colour in
    // the answer wins over that of the state.
    PropertyValue answer = Answer(result, Text::Absent, 0x31, 0);
    PropertyValue given(kQueryAnswerColour);
    given.SetVector4(Color(0, 0, 1, 1));
    answer.MakePayloadUnique()->SetMember(kQueryAnswerColour, given);
    query->OnQueryResult(answer);
    // A template is present, yet the result is empty and not <>. The colour is applied all the
    // same, as the next two checks read it from the emptied element.
    EXPECT_EQ(Shown(text), u"") << "an empty name empties the element";
    EXPECT_EQ(text->GetFormat(0).colour.b, 1.0f);
    EXPECT_EQ(text->GetFormat(0).colour.r, 0.0f);

    query->OnQueryResult(Answer(result, Text::Ann, 0x32, 0));
    EXPECT_EQ(text->GetState(), 0x32u);
    EXPECT_EQ(text->GetFormat(0).colour.b, 1.0f) << "a state without a colour keeps the colour";
}

} // namespace querytext_test
