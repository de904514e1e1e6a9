/*
 * Tests the displays that pick a value and format it by type, and several that join durations,
 * counts, names or titles into a text, along with a colour, a panel width and an icon lookup. The
 * shared fixture registers the number, refresh and value displays and fills one string table for
 * all of them. Tests store an element's own properties first, then either send an answer through
 * the fixture's Answer or apply the refresh property. What is checked is mostly the line between
 * three outcomes: a filled template, an emptied element and an untouched "old".
 */
#include "QueryDisplayFixture.h"

#include "game/client/ui/blocks/icons/KeyedIconElement.h"
#include "game/client/ui/query/QueryValueDisplays.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"

namespace querytext_test {

// Its static Answer sends a finished answer to an element and hides the base fixture's function of
// that name, which builds one. Tests that want the builder have to write
// QueryTextDisplays::Answer.
class QueryValueDisplays : public QueryTextDisplays {
protected:
    void SetUp() override
    {
        QueryTextDisplays::SetUp();
        RegisterQueryNumberDisplays();
        RegisterQueryRefreshDisplays();
        RegisterQueryValueDisplays();
        m_templateKey = NameHash("VALUE");
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kQueryRefreshProperty, PropertyType::Bool));
        // All four keys share one table, so an entry is found whichever of them a display uses.
        for (std::uint32_t key : {0x10000053u, 0x10000074u, 0x1000004Au, 8u}) services.mapped[key] = kTable;
        StringTable& table = services.Table(kTable);
        AddEntry(table, 0xF3E6915, {u"yes"});
        AddEntry(table, 0x3918965, {u"no"});
        // The entry has no variable, so 60 and 90 seconds both read "span". The tests can then
        // check how a duration is placed in a text without depending on how it is worded.
        AddEntry(table, 0xE139E74, {u"span"});
        AddEntry(table, 0x4DC3CA3, {u"count ", u""}, {NameHash("VALUE")});
        AddEntry(table, 0x9018F35, {u"for ", u""}, {NameHash("VALUE")});
        // Joins two parts with a comma. It is used when both are there: "count 3" and "for span"
        // become "count 3, for span".
        AddEntry(table, 0x7512D44, {u"", u", ", u""}, {NameHash("FIRST"), NameHash("SECOND")});
        AddEntry(table, 0x462E92, {u"player ", u""}, {NameHash("PLAYER")});
        // This entry and the next two are not fixed texts of a display; tests hand them to
        // elements as templates or own texts by their token.
        AddEntry(table, 0x777, {u"|", u"|"}, {0xA29AAF3});
        AddEntry(table, 0x778, {u"(", u")"}, {NameHash("TIME")});
        AddEntry(table, 0x779, {u"", u" at ", u""}, {NameHash("CATEGORY"), NameHash("STRENGTH")});
        MasterProperty* master = MasterProperty::Get();
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {kQueryShownProperty, PropertyType::Enum},
                 {kQueryShowEmpty, PropertyType::Bool},
                 {kQueryDisplayFilter, PropertyType::Enum},
                 {kQueryFloatDecimals, PropertyType::Int},
                 {0x7A50, PropertyType::Bool},
                 {0x7A51, PropertyType::Int},
                 {0x7A52, PropertyType::Float},
                 {0x7A53, PropertyType::StringInfo},
                 {0x100001E8, PropertyType::Struct},
                 {0x100004BA, PropertyType::Struct},
                 {0x1000228E, PropertyType::Struct},
                 {0x1000228F, PropertyType::Float},
                 {0x10002290, PropertyType::StringInfo},
                 {0x100015D4, PropertyType::Struct},
                 {0x100018CE, PropertyType::Int},
                 {0x100018E3, PropertyType::Int},
                 {0x10001A39, PropertyType::Struct},
                 {0x10001A3A, PropertyType::Float},
                 {0x10000EB7, PropertyType::Struct},
                 {0x10003AE2, PropertyType::String},
                 {852, PropertyType::StringInfo},
                 {0x10000A7A, PropertyType::Color},
                 {textprop::kColour0, PropertyType::Color},
                 {textprop::kColour1, PropertyType::Color},
                 {0x100002CA, PropertyType::Int}})
            master->AddDefinition(proptest::MakeDefinition(id, type));
        // The rule that a value equal to its default is not shown needs a default to compare with.
        // The definition must have been added by the loop above before it can be found here.
        master->FindDefinition(0x7A51)->SetDefault(0);
    }

    // A text query element of the class with the template "<" VALUE ">" and own values.
    UIElement_Text* MakeWith(std::uint32_t classId, std::initializer_list<PropertyValue> values, bool withTemplate = true)
    {
        // The values are stored after the element is made, and a template can be among them; such
        // callers pass false for withTemplate so that theirs is the only one.
        UIElement_Text* text = Make(classId, withTemplate);
        if (text != nullptr)
            for (const PropertyValue& value : values) text->SetProperty(value);
        return text;
    }

    // Converts the number to the requested type. For a type not handled here the result has an id
    // but no value.
    static PropertyValue Value(PropertyID id, PropertyType type, double number)
    {
        PropertyValue v(id);
        if (type == PropertyType::Enum) v.SetEnum(static_cast<std::uint32_t>(number));
        if (type == PropertyType::Bool) v.SetBool(number != 0);
        if (type == PropertyType::Int) v.SetInt(static_cast<std::int32_t>(number));
        if (type == PropertyType::Float) v.SetFloat(static_cast<float>(number));
        return v;
    }

    // The members are filed under their own ids. An empty list still produces a payload, which is
    // how tests send an answer that matches but says nothing.
    static PropertyValue Bag(PropertyID id, std::initializer_list<PropertyValue> members)
    {
        PropertyValue bag(id);
        PropertyPayload* payload = bag.MakePayloadUnique();
        for (const PropertyValue& m : members) payload->SetMember(m.GetPropertyID(), m);
        return bag;
    }

    static void Answer(UIElement_Text* text, const PropertyValue& answer)
    {
        dynamic_cast<GameUIElement_Text*>(static_cast<UIElement*>(text))->OnQueryResult(answer);
    }
};

// The element names the member it wants in kQueryShownProperty; the answer holds one member, and
// its type decides the format.
TEST_F(QueryValueDisplays, theChosenMemberIsFormattedByItsType)
{
    constexpr auto Enum = PropertyType::Enum;
    struct ValueCase {
        const char* what;
        std::vector<PropertyValue> own;
        PropertyValue member;
        const char16_t* expected;
    };
    // The number 2.345 becomes 2.3 with the default of one decimal. As a float it is about
    // 2.34500003, just above the half, so two decimals give 2.35. A 0 equal to the default empties
    // the element, brackets included, unless kQueryShowEmpty is set and <0> appears. A filter
    // names a property of the element: the value shows if the element holds an equal one, as with
    // 4 and 4, and is hidden if the element lacks it.
    const ValueCase cases[] = {
        {"a true bool shows the fixed yes", {Value(kQueryShownProperty, Enum, 0x7A50)}, Value(0x7A50, PropertyType::Bool, 1),
         u"<yes>"},
        {"an integer at its default empties", {Value(kQueryShownProperty, Enum, 0x7A51)}, Value(0x7A51, PropertyType::Int, 0),
         u""},
        {"... unless empty values show",
         {Value(kQueryShownProperty, Enum, 0x7A51), Value(kQueryShowEmpty, PropertyType::Bool, 1)},
         Value(0x7A51, PropertyType::Int, 0), u"<0>"},
        {"a float with the default decimals", {Value(kQueryShownProperty, Enum, 0x7A52)},
         Value(0x7A52, PropertyType::Float, 2.345), u"<2.3>"},
        {"a float with two decimals",
         {Value(kQueryShownProperty, Enum, 0x7A52), Value(kQueryFloatDecimals, PropertyType::Int, 2)},
         Value(0x7A52, PropertyType::Float, 2.345), u"<2.35>"},
        {"a filter naming a property the element lacks hides",
         {Value(kQueryShownProperty, Enum, 0x7A51), Value(kQueryDisplayFilter, Enum, 0x7A50)},
         Value(0x7A51, PropertyType::Int, 4), u""},
        {"a filter the value equals shows",
         {Value(kQueryShownProperty, Enum, 0x7A51), Value(kQueryDisplayFilter, Enum, 0x7A51), Value(0x7A51, PropertyType::Int, 4)},
         Value(0x7A51, PropertyType::Int, 4), u"<4>"},
        {"no member empties", {Value(kQueryShownProperty, Enum, 0x7A53)}, Value(0x7A51, PropertyType::Int, 4), u""},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        UIElement_Text* text = Make(0x10000070, true);
        ASSERT_NE(text, nullptr);
        // The choice, the filter and the decimals are read when the answer arrives, so they have
        // to be stored before it is sent.
        for (const PropertyValue& own : c.own) text->SetProperty(own);
        Answer(text, Bag(0x100001E8, {c.member}));
        EXPECT_EQ(Shown(text), std::u16string(c.expected));
    }
}

// The same member is sent under two ids, so the id of the bag alone decides which class reacts.
TEST_F(QueryValueDisplays, theSecondValueClassShowsAnswersUnderItsOwnIdAndOthersAreIgnored)
{
    const PropertyValue member = Value(0x7A51, PropertyType::Int, 6);
    UIElement_Text* second = MakeWith(0x1000001B, {Value(kQueryShownProperty, PropertyType::Enum, 0x7A51)});
    ASSERT_NE(second, nullptr);
    Answer(second, Bag(0x100004BA, {member}));
    EXPECT_EQ(Shown(second), u"<6>") << "its own result id";
    UIElement_Text* first = MakeWith(0x10000070, {Value(kQueryShownProperty, PropertyType::Enum, 0x7A51)});
    Answer(first, Bag(0x100004BA, {member}));
    EXPECT_EQ(Shown(first), u"old") << "the first class keeps its one id";
    // The element that just ignored the other id now shows <6>, which proves that its setup was
    // complete and only the id had been in the way.
    Answer(first, Bag(0x100001E8, {member}));
    EXPECT_EQ(Shown(first), u"<6>");
}

// This class takes the value from the element itself, and the refresh property takes the place of
// an answer.
TEST_F(QueryValueDisplays, theLightValueClassShowsItsOwnValueOnlyWhenTheTemplateResolves)
{
    UIElement_Text* text = MakeWith(0x10000047, {Value(kQueryShownProperty, PropertyType::Enum, 0x7A52),
                                                 Value(0x7A52, PropertyType::Float, 2.345)});
    ASSERT_NE(text, nullptr);
    PropertyValue refresh(kQueryRefreshProperty);
    refresh.SetBool(true);
    text->ApplyProperty(refresh);
    EXPECT_EQ(Shown(text), u"<2.3>") << "one decimal, whatever the element says";
    // The chosen property 0x7A53 is not set on the element. Here that keeps "old", whereas
    // 0x10000070 empties its text when the chosen member is missing.
    UIElement_Text* other = MakeWith(0x10000047, {Value(kQueryShownProperty, PropertyType::Enum, 0x7A53)});
    other->ApplyProperty(refresh);
    EXPECT_EQ(Shown(other), u"old") << "no value: unchanged";
}

// Follows three displays that build a part first and then place it in a template. When there is no
// part, the template's own characters must vanish as well.
TEST_F(QueryValueDisplays, durationsCountsAndKindsJoinIntoTheirTexts)
{
    StringInfo timeText;
    timeText.SetTokenAndTableID(0x778, kTable);
    // The duration display takes its wording from this property of the element: 90 seconds become
    // "span", which goes in at TIME and gives "(span)".
    PropertyValue own(0x10002290);
    own.SetStringInfo(timeText);
    UIElement_Text* duration = MakeWith(0x10000128, {own}, false);
    ASSERT_NE(duration, nullptr);
    Answer(duration, Bag(0x1000228E, {Value(0x1000228F, PropertyType::Float, 90)}));
    EXPECT_EQ(Shown(duration), u"(span)");
    // Sent to the element that already shows "(span)", so the check proves that 0 clears the text
    // and does not merely leave it.
    Answer(duration, Bag(0x1000228E, {Value(0x1000228F, PropertyType::Float, 0)}));
    EXPECT_EQ(Shown(duration), u"") << "no positive duration: emptied";

    StringInfo joinedText;
    joinedText.SetTokenAndTableID(0x777, kTable);
    PropertyValue templ(kQueryTextTemplate);
    templ.SetStringInfo(joinedText);
    UIElement_Text* parts = MakeWith(0x100000B9, {templ}, false);
    // The steps run through count alone, both, duration alone and nothing. The comma appears only
    // when both parts exist, and the bars come from the template around the joined text.
    Answer(parts, Bag(0x100015D4, {Value(0x100018CE, PropertyType::Int, 3)}));
    EXPECT_EQ(Shown(parts), u"|count 3|");
    Answer(parts, Bag(0x100015D4, {Value(0x100018CE, PropertyType::Int, 3), Value(0x100018E3, PropertyType::Int, 60)}));
    EXPECT_EQ(Shown(parts), u"|count 3, for span|");
    Answer(parts, Bag(0x100015D4, {Value(0x100018E3, PropertyType::Int, 60)}));
    EXPECT_EQ(Shown(parts), u"|for span|") << "no count: the duration alone";
    Answer(parts, Bag(0x100015D4, {}));
    EXPECT_EQ(Shown(parts), u"") << "nothing to join: emptied";

    StringInfo categoryText;
    categoryText.SetTokenAndTableID(0x779, kTable);
    // The same value object is used again with another string. The earlier element is finished
    // with by now, so the change cannot affect its checks.
    templ.SetStringInfo(categoryText);
    UIElement_Text* category = MakeWith(0x100000F4, {templ}, false);
    // The strength has a value, but the template also wants a category. The whole text is dropped,
    // so the " at " of the entry does not show either.
    Answer(category, Bag(0x10001A39, {Value(0x10001A3A, PropertyType::Float, -2)}));
    EXPECT_EQ(Shown(category), u"") << "a strength without a category shows nothing";
}

// The wording comes from the string table, so the element needs no template: Rin gives "player
// Rin". Without a name the whole text is empty and not just the word "player".
TEST_F(QueryValueDisplays, aPlayerNameComesFromTheAnswersTextOrStaysEmpty)
{
    UIElement_Text* text = Make(0x10000028, false);
    ASSERT_NE(text, nullptr);
    PropertyValue name(0x10003AE2);
    name.SetText(RefWString(u"Rin"));
    Answer(text, Bag(0x10000EB7, {name}));
    EXPECT_EQ(Shown(text), u"player Rin");
    Answer(text, Bag(0x10000EB7, {}));
    EXPECT_EQ(Shown(text), u"") << "no name and no script text: empty";
}

// Both displays read only properties stored on their element, so these must be set before the
// refresh is applied.
TEST_F(QueryValueDisplays, theFlaggedTextAndTheRecordPanelShowTheirOwnProperties)
{
    PropertyValue own(852);
    own.SetStringInfo(Literal(u"note"));
    PropertyValue colour(0x10000A7A);
    colour.SetVector4(Color(0, 1, 0, 1));
    UIElement_Text* text = MakeWith(0x100000CF, {own, colour}, false);
    ASSERT_NE(text, nullptr);
    PropertyValue refresh(kQueryRefreshProperty);
    refresh.SetBool(true);
    text->ApplyProperty(refresh);
    EXPECT_EQ(Shown(text), u"note");
    EXPECT_EQ(text->GetFormat(0).colour.g, 1.0f);
    EXPECT_EQ(text->GetFormat(0).colour.r, 0.0f);

    UIElement* panel = world.Build(MakeDesc(0x7AE0, 0x100000EB, 0, 0, 40, 10));
    ASSERT_NE(panel, nullptr);
    // The property is present but 0, and that counts as no record. Only the width of the panel
    // drops to 0; its height of 10 stays as built.
    panel->SetProperty(Value(0x100002CA, PropertyType::Int, 0));
    panel->ApplyProperty(refresh);
    EXPECT_EQ(panel->GetWidth(), 0) << "no record: the panel has no width";
    EXPECT_EQ(panel->GetHeight(), 10);
}

} // namespace querytext_test

namespace querytext_test {

// An icon table is an array of records, each holding a key and an icon. The set of three ids
// passed to the lookup says which property is the table and which members are key and icon.
TEST_F(QueryValueDisplays, theNestedIconSelectionReadsTheTableOfItsOwnClass)
{
    MasterProperty* master = MasterProperty::Get();
    for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
             {kNestedPropertyListIcons.table, PropertyType::Array},
             {kNestedPropertyListIcons.key, PropertyType::Enum},
             {kNestedPropertyListIcons.icon, PropertyType::UInt32},
             {0x7A70, PropertyType::Struct}})
        master->AddDefinition(proptest::MakeDefinition(id, type));
    PropertyValue record(0x7A70);
    record.MakePayloadUnique()->SetMember(kNestedPropertyListIcons.key, Value(kNestedPropertyListIcons.key, PropertyType::Enum, 3));
    PropertyValue icon(kNestedPropertyListIcons.icon);
    icon.SetUInt(0x06000042);
    // The second call adds to the payload that already holds the key, so the finished record has
    // both members.
    record.MakePayloadUnique()->SetMember(kNestedPropertyListIcons.icon, icon);
    PropertyValue table(kNestedPropertyListIcons.table);
    table.Append(record);
    ElementDesc desc = MakeDesc(0x7AC0, kNestedIconClass, 0, 0, 10, 10);
    desc.properties.Insert(kNestedPropertyListIcons.table, table);
    UIElement* element = world.Build(desc);
    ASSERT_NE(element, nullptr);
    // The table has one record with key 3, so 3 is found and 4 is reported as missing.
    EXPECT_TRUE(HandleNestedPropertyListQuery(*element, 3));
    EXPECT_FALSE(HandleNestedPropertyListQuery(*element, 4));
    // Key 3 exists, but under the table id of the other set. The lookup must fail because the
    // element has no such table, not because of the key.
    EXPECT_FALSE(SelectKeyedIcon(*element, kKeyedIconElementIds, 3)) << "the other member's table is not there";
}

} // namespace querytext_test

namespace querytext_test {

// Both halves use one fixture but different template keys, so the key is switched before each
// element is made.
TEST_F(QueryValueDisplays, aStateTitleEmptiesOnAnEmptyTextAndTakesItsStatesColourEitherWay)
{
    MasterProperty* master = MasterProperty::Get();
    for (PropertyID id : {0x10001255u, 0x1000145Eu}) master->AddDefinition(proptest::MakeDefinition(id, PropertyType::Struct));
    master->AddDefinition(proptest::MakeDefinition(textprop::kColour0, PropertyType::Color));
    master->AddDefinition(proptest::MakeDefinition(textprop::kColour1, PropertyType::Color));
    m_templateKey = NameHash("TITLE");
    UIElement_Text* title = Make(0x10000083, true, 0, 0x20);
    ASSERT_NE(title, nullptr);
    // The inner call is the base fixture's builder and the outer one sends the result to the
    // element.
    Answer(title, QueryTextDisplays::Answer(0x10001255, Text::Ann, 0x20, 0));
    EXPECT_EQ(Shown(title), u"<Ann>");
    EXPECT_EQ(title->GetState(), 0x20u);
    // The expected colour is read from the registered state colours and not written out, so the
    // test keeps holding if that colour is changed.
    const Color registered = GetStateColor(0x20);
    EXPECT_EQ(title->GetFormat(0).colour.r, registered.r) << "the colour registered for the state";
    EXPECT_EQ(title->GetFormat(0).colour.b, registered.b);
    // The element has a template, so an absent title could have given <>; the expected result is a
    // fully empty text.
    Answer(title, QueryTextDisplays::Answer(0x10001255, Text::Absent, 0x20, 0));
    EXPECT_EQ(Shown(title), u"") << "an empty title empties the element";

    m_templateKey = NameHash("VALUE");
    UIElement_Text* category = Make(0x10000095, true, 0, 0);
    // The bag has the right id and no members. Only the change away from "old" is checked, so the
    // exact text for a missing category stays open.
    Answer(category, Bag(0x1000145E, {}));
    EXPECT_NE(Shown(category), u"old") << "the template shows even without a category";
}

} // namespace querytext_test
