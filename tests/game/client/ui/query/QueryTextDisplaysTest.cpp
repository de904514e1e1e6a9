#include <gtest/gtest.h>

#include <string>

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../engine/shared/stringtable/StringTableFixture.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/query/QueryTextDisplays.h"

using namespace uitest;

namespace querytext_test {

constexpr std::uint32_t kTable = 0x25000031;
constexpr std::uint32_t kTemplateToken = 0x300;
constexpr PropertyID kRunTimeResult = 0x7A02; // stands for the result id a layout value sets

enum class Text { Absent, Ann, Unresolvable };

struct Case {
    const char* what;
    std::uint32_t classId;
    bool matchingId;
    bool withTemplate;
    Text text;
    std::uint32_t state; // 0: no state member
    PropertyID flag;     // a bool member set true, or 0
    const char16_t* expected;
    StateID expectedState;
};

class QueryTextDisplays : public stringtable_test::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        MasterProperty* master = MasterProperty::Get();
        struct Def {
            PropertyID id;
            PropertyType type;
        };
        std::size_t count = 0;
        const QueryTextRecipe* recipes = GetQueryTextRecipes(count);
        for (std::size_t i = 0; i < count; ++i) {
            const PropertyID result = ResultOf(recipes[i].classId);
            for (PropertyID bag : {result, result + 1})
                master->AddDefinition(proptest::MakeDefinition(bag, PropertyType::Struct));
            if (recipes[i].flag != 0) master->AddDefinition(proptest::MakeDefinition(recipes[i].flag, PropertyType::Bool));
            if (recipes[i].ownText != 0)
                master->AddDefinition(proptest::MakeDefinition(recipes[i].ownText, PropertyType::StringInfo));
        }
        for (const Def& d : std::initializer_list<Def>{{0x100016EC, PropertyType::Struct},
                                                       {0x100016ED, PropertyType::Struct},
                                                       {kQueryAnswerState, PropertyType::Enum},
                                                       {kQueryAnswerText, PropertyType::StringInfo},
                                                       {kQueryTextTemplate, PropertyType::StringInfo},
                                                       {0x10001CCC, PropertyType::Bool},
                                                       {0x100016EB, PropertyType::Bool},
                                                       {0x100016FF, PropertyType::StringInfo},
                                                       {0x10001695, PropertyType::StringInfo},
                                                       {0x10001696, PropertyType::StringInfo}})
            master->AddDefinition(proptest::MakeDefinition(d.id, d.type));
        StringTable& table = services.Table(kTable);
        AddEntry(table, 0xFBE9D63, {u"marked ", u""}, {NameHash("TRAIT")});
        AddEntry(table, 0xE102ECC, {u"other ", u""}, {NameHash("TRAIT")});
        RegisterGameUIFactories(&world.Manager());
        RegisterQueryTextDisplays();
    }

    // A template "<" variable ">" under the class's own substitution key.
    StringInfo Template(std::uint32_t classId)
    {
        std::uint32_t key = NameHash("QUALIFIER");
        if (const QueryTextRecipe* recipe = FindQueryTextRecipe(classId))
            key = recipe->variableName != nullptr ? NameHash(recipe->variableName) : recipe->variableKey;
        const std::uint32_t token = kTemplateToken + (m_next & 0xFF);
        AddEntry(services.Table(kTable), token, {u"<", u">"}, {key});
        StringInfo templ;
        templ.SetTokenAndTableID(token, kTable);
        return templ;
    }

    UIElement_Text* Make(std::uint32_t classId, bool withTemplate, PropertyID ownText = 0, StateID answerState = 0)
    {
        ElementDesc desc = MakeDesc(m_next, classId, 0, 0, 40, 10);
        for (StateID id : {StateID{7}, answerState}) {
            if (id == 0) continue;
            StateDesc state;
            state.stateId = id;
            desc.AddState(state);
        }
        if (withTemplate) {
            PropertyValue templ(kQueryTextTemplate);
            templ.SetStringInfo(Template(classId));
            desc.properties.Insert(kQueryTextTemplate, templ);
        }
        if (ownText != 0) {
            PropertyValue own(ownText);
            own.SetStringInfo(Literal(u"Own"));
            desc.properties.Insert(ownText, own);
        }
        ++m_next;
        auto* text = dynamic_cast<UIElement_Text*>(world.Build(desc));
        if (text != nullptr) text->SetLiteralText(RefWString(u"old"));
        return text;
    }

    static StringInfo Literal(const char16_t* text)
    {
        StringInfo s;
        s.SetLiteral(RefWString(text), true);
        return s;
    }

    static PropertyValue Answer(PropertyID id, Text text, std::uint32_t state, PropertyID flag)
    {
        PropertyValue bag(id);
        PropertyPayload* members = bag.MakePayloadUnique();
        if (text != Text::Absent) {
            PropertyValue value(kQueryAnswerText);
            StringInfo s;
            if (text == Text::Ann)
                s = Literal(u"Ann");
            else
                s.SetTokenAndTableID(0x555, 0x25000077);
            value.SetStringInfo(s);
            members->SetMember(kQueryAnswerText, value);
        }
        if (state != 0) {
            PropertyValue value(kQueryAnswerState);
            value.SetEnum(state);
            members->SetMember(kQueryAnswerState, value);
        }
        if (flag != 0) {
            PropertyValue value(flag);
            value.SetBool(true);
            members->SetMember(flag, value);
        }
        return bag;
    }

    static PropertyID ResultOf(std::uint32_t classId)
    {
        for (const GameUIClassRow& row : kGameUIClassRows)
            if (row.id == classId) return row.resultProperty != 0 ? row.resultProperty : kRunTimeResult;
        return 0;
    }

    static std::u16string Shown(UIElement_Text* text) { return stringtable_test::W(text->GetText()); }

    UIWorld world;
    UIElementID m_next = 0x7A10;
};

TEST_F(QueryTextDisplays, everyTextClassFollowsItsRowOfTheRecipe)
{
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
        const QueryTextRecipe* recipe = FindQueryTextRecipe(c.classId);
        UIElement_Text* text =
            Make(c.classId, c.withTemplate, recipe != nullptr && c.flag != 0 ? recipe->ownText : 0, c.state);
        ASSERT_NE(text, nullptr);
        text->SetState(7);
        const PropertyID result = ResultOf(c.classId);
        auto* query = dynamic_cast<GameUIElement_Text*>(static_cast<UIElement*>(text));
        ASSERT_NE(query, nullptr);
        query->OnQueryResult(Answer(c.matchingId ? result : result + 1, c.text, c.state, c.flag));
        EXPECT_EQ(Shown(text), std::u16string(c.expected));
        EXPECT_EQ(text->GetState(), c.expectedState);
    }
}

TEST_F(QueryTextDisplays, theFilteredTextShrinksAwayOrShowsItsMember)
{
    UIElement_Text* text = Make(0x100000D7, false);
    ASSERT_NE(text, nullptr);
    auto* query = dynamic_cast<GameUIElement_Text*>(static_cast<UIElement*>(text));
    query->OnQueryResult(Answer(0x100016EC, Text::Ann, 0, 0));
    EXPECT_EQ(Shown(text), u"");
    EXPECT_EQ(text->GetWidth(), 1);
    EXPECT_EQ(text->GetHeight(), 1);

    PropertyValue answer = Answer(0x100016EC, Text::Absent, 0, 0x100016EB);
    PropertyValue shown(0x100016FF);
    shown.SetStringInfo(Literal(u"Hello"));
    answer.MakePayloadUnique()->SetMember(0x100016FF, shown);
    query->OnQueryResult(answer);
    EXPECT_EQ(Shown(text), u"Hello");
}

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
        PropertyValue other(0x10001696);
        other.SetStringInfo(Literal(u"Else"));
        query->OnQueryResult(other);
        EXPECT_EQ(Shown(text), withTemplate ? u"<Fine>" : u"Fine") << "another id is ignored";
    }
}

TEST_F(QueryTextDisplays, everyRecipeIsATextQueryClassOfTheTableAndIsRegistered)
{
    std::size_t count = 0;
    const QueryTextRecipe* recipes = GetQueryTextRecipes(count);
    EXPECT_EQ(count, 32u);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(recipes[i].classId);
        const GameUIClassRow* found = nullptr;
        for (const GameUIClassRow& row : kGameUIClassRows)
            if (row.id == recipes[i].classId) found = &row;
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->query == 'q' || found->query == 'p');
        EXPECT_EQ(std::string(found->base), "UIElement_Text");
        EXPECT_NE(FindQueryDisplay(recipes[i].classId), nullptr);
    }
    EXPECT_NE(FindQueryDisplay(0x100000D0), nullptr);
    EXPECT_NE(FindQueryDisplay(0x100000D7), nullptr);
}

} // namespace querytext_test
