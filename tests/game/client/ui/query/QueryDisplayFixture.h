// The fixture of the query display tests: a UI world with the game UI's factories and the
// text displays registered, string tables for templates and fixed texts, and answer builders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../engine/shared/stringtable/StringTableFixture.h"
#include "core/math/Color.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/query/QueryNumberDisplays.h"
#include "game/client/ui/query/QueryRefreshDisplays.h"
#include "game/client/ui/query/QueryTextDisplays.h"

namespace querytext_test {

using namespace uitest;

// The string table that takes the fixture's own entries and the templates made by Template.
constexpr std::uint32_t kTable = 0x25000031;
// Base of the template tokens. Template adds the low byte of m_next, so tokens run from 0x300 to
// 0x3FF.
constexpr std::uint32_t kTemplateToken = 0x300;
constexpr PropertyID kRunTimeResult = 0x7A02; // stands for the result id a layout value sets

// What Answer does about the text member: leave it out, set the literal "Ann", or set a token from
// a table to which this fixture adds no entry.
enum class Text { Absent, Ann, Unresolvable };

// One line of a table-driven test. The class, template, text, state and flag fields correspond to
// parameters of Make and Answer. A test may declare a local Case that hides this one.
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

// Base of the query display tests. Derived fixtures call its SetUp first and its TearDown last,
// and register their own displays and property types in between.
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
        // Walking the recipes keeps the definitions in step with the displays: a new recipe gets
        // its ids defined without a change here.
        const QueryTextRecipe* recipes = GetQueryTextRecipes(count);
        for (std::size_t i = 0; i < count; ++i) {
            const PropertyID result = ResultOf(recipes[i].classId);
            // The id after the result is defined as a struct too, so a test can send a well-formed
            // answer that carries the wrong id.
            for (PropertyID bag : {result, result + 1})
                master->AddDefinition(proptest::MakeDefinition(bag, PropertyType::Struct));
            // A flag or own text of 0 means the recipe has none, so there is nothing to define.
            if (recipes[i].flag != 0) master->AddDefinition(proptest::MakeDefinition(recipes[i].flag, PropertyType::Bool));
            if (recipes[i].ownText != 0)
                master->AddDefinition(proptest::MakeDefinition(recipes[i].ownText, PropertyType::StringInfo));
        }
        // Ids that are fixed and do not come out of the recipe table.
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
        // Two texts around the same TRAIT variable; their different prefixes show which one a
        // display picked.
        AddEntry(table, 0xFBE9D63, {u"marked ", u""}, {NameHash("TRAIT")});
        AddEntry(table, 0xE102ECC, {u"other ", u""}, {NameHash("TRAIT")});
        RegisterTextElementClasses(world.Manager());
        RegisterGameUIFactories(&world.Manager());
        RegisterQueryTextDisplays();
    }

    // The displays are process-wide: the other tests of the program meet the family without them.
    void TearDown() override
    {
        // Registering null removes a display. The loop covers the whole class table, so displays
        // that a derived fixture registered for these classes go as well.
        for (const GameUIClassRow& row : kGameUIClassRows) RegisterQueryDisplay(row.id, nullptr);
        TextFixture::TearDown();
    }

    // A template "<" variable ">" under the class's own substitution key.
    StringInfo Template(std::uint32_t classId)
    {
        // The fallback for classes without a text recipe: m_templateKey if a test set it,
        // otherwise the hash of QUALIFIER. A recipe replaces either, by its variable name or, when
        // that is null, by its ready-made key.
        std::uint32_t key = m_templateKey != 0 ? m_templateKey : NameHash("QUALIFIER");
        if (const QueryTextRecipe* recipe = FindQueryTextRecipe(classId))
            key = recipe->variableName != nullptr ? NameHash(recipe->variableName) : recipe->variableKey;
        // Make raises m_next after calling this, so consecutive elements get different tokens:
        // 0x7A10 gives 0x310, 0x7A11 gives 0x311. They repeat after 256 ids.
        const std::uint32_t token = kTemplateToken + (m_next & 0xFF);
        AddEntry(services.Table(kTable), token, {u"<", u">"}, {key});
        StringInfo templ;
        templ.SetTokenAndTableID(token, kTable);
        return templ;
    }

    // Builds a text element of the class, optionally with a template and an own text. Returns null
    // when the class does not build a text element.
    UIElement_Text* Make(std::uint32_t classId, bool withTemplate, PropertyID ownText = 0, StateID answerState = 0)
    {
        ElementDesc desc = MakeDesc(m_next, classId, 0, 0, 40, 10);
        // State 7 is present on every element made here; an answerState of 0 means no further
        // state.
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
        // Must come after Template, which derives its token from the id the element was just
        // given.
        ++m_next;
        auto* text = dynamic_cast<UIElement_Text*>(world.Build(desc));
        // A known starting text separates a display that empties or replaces the text from one
        // that leaves it alone.
        if (text != nullptr) text->SetLiteralText(RefWString(u"old"));
        return text;
    }

    static StringInfo Literal(const char16_t* text)
    {
        StringInfo s;
        s.SetLiteral(RefWString(text), true);
        return s;
    }

    // Members that are not wanted are left out altogether instead of being set to zero or false,
    // so the displays meet them as absent.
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

    // The id under which a class expects its answer. A class whose row lists 0 gets
    // kRunTimeResult, and a class that is not in the table gets 0.
    static PropertyID ResultOf(std::uint32_t classId)
    {
        for (const GameUIClassRow& row : kGameUIClassRows)
            if (row.id == classId) return row.resultProperty != 0 ? row.resultProperty : kRunTimeResult;
        return 0;
    }

    // The pointer is used unchecked, so the caller must have ruled out null.
    static std::u16string Shown(UIElement_Text* text) { return stringtable_test::W(text->GetText()); }

    UIWorld world;
    // Id for the next element, shared with derived fixtures, which raise it themselves when they
    // build without Make.
    UIElementID m_next = 0x7A10;
    // The substitution key of templates of classes outside the text recipe.
    std::uint32_t m_templateKey = 0;
};

} // namespace querytext_test
