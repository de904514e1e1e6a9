/*
 * Puts the text of an answer into text elements, choosing the treatment by the element's class
 * number. RegisterQueryTextDisplays enters ShowByClass for the table's rows and for the classes
 * with a step of their own; ShowByClass tries those own steps first and otherwise finds a row and
 * hands it to ShowQueryText, which interprets the table. Apart from one cached hash nothing is
 * kept between calls, so state, template and text are read afresh from the element and the answer.
 * A class that fits the recipe needs just a row, while any other needs a function, an id in
 * kOwnStepClasses and a branch in ShowByClass.
 */
#include "game/client/ui/query/QueryTextDisplays.h"

#include <iterator>

#include "core/math/Color.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/query/QueryAnswer.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/CharacterList.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

namespace {

using State = QueryTextRecipe::State;
using Shown = QueryTextRecipe::Shown;
using Use = QueryTextRecipe::Use;

// id, identity, reset first, state 0, reset, state, shown, use, variable, key, flag, own text
constexpr QueryTextRecipe kRecipes[] = {
    {0x1000004A, false, false, false, false, State::Before, Shown::Template, Use::IfPresent, "COLOR", 0, 0, 0},
    {0x10000049, false, false, false, false, State::Before, Shown::Template, Use::IfPresent, "PATTERN", 0, 0, 0},
    {0x100000B1, true, false, false, false, State::Before, Shown::Template, Use::IfResolvable, "DAMAGE", 0, 0, 0},
    {0x10000031, true, false, false, false, State::Before, Shown::Template, Use::IfResolvable, "MATERIALS", 0, 0, 0},
    {0x1000001A, true, false, false, false, State::Before, Shown::Template, Use::IfResolvable, "VALUE", 0, 0, 0},
    {0x10000030, true, false, false, false, State::Before, Shown::Template, Use::IfResolvable, nullptr, 0x54E0, 0, 0},
    {0x10000140, true, false, false, false, State::Before, Shown::Template, Use::IfResolvable, "VALUE", 0, 0, 0},
    {0x100000B0, true, false, false, false, State::Before, Shown::Template, Use::IfResolvable, nullptr, 0x8603E64, 0,
     0},
    {0x10000094, false, false, false, false, State::Before, Shown::Template, Use::IfResolvable, "CLASS", 0, 0, 0},
    {0x10000056, false, false, false, false, State::Before, Shown::Template, Use::IfResolvable, nullptr, 0x8E1DA4, 0, 0},
    {0x10000106, false, false, false, false, State::Before, Shown::Template, Use::IfPresentAndResolvable, "VALUE", 0, 0,
     0},
    {0x1000016E, false, false, false, false, State::Before, Shown::Template, Use::IfPresentAndResolvable, nullptr,
     0xE40C0A4, 0, 0},
    {0x10000143, false, false, false, false, State::Before, Shown::Template, Use::IfPresentAndResolvable, nullptr,
     0xE40C0A4, 0, 0},
    {0x10000105, false, false, false, false, State::Before, Shown::Template, Use::IfPresentAndResolvable, nullptr,
     0x81498C4, 0, 0},
    {0x100000A8, true, false, false, false, State::Before, Shown::Template, Use::IfResolvable, "TRAIT", 0, 0, 0},
    {0x1000014B, true, false, false, false, State::None, Shown::Template, Use::IfPresentAndResolvable, "NAME", 0, 0, 0},
    {0x100000E4, false, false, false, false, State::None, Shown::Template, Use::Always, "NAME", 0, 0, 0},
    {0x100000EC, false, false, false, false, State::None, Shown::Template, Use::Always, "NAME", 0, 0, 0},
    {0x100000DC, false, false, false, false, State::None, Shown::Template, Use::Always, "NAME", 0, 0, 0},
    {0x1000009F, false, false, false, false, State::None, Shown::TemplateOrReset, Use::IfResolvable, nullptr,
     0x57A2175, 0, 0},
    {0x10000015, false, false, false, false, State::Before, Shown::TextOrReset, Use::Always, nullptr, 0, 0, 0},
    {0x10000156, true, true, false, false, State::None, Shown::Text, Use::IfResolvable, nullptr, 0, 0, 0},
    {0x100000EA, false, false, true, true, State::None, Shown::Text, Use::IfResolvable, nullptr, 0, 0, 0},
    {0x100000E9, false, false, true, true, State::None, Shown::Text, Use::IfResolvable, nullptr, 0, 0, 0},
    {0x10000101, false, false, true, true, State::None, Shown::Text, Use::IfResolvable, nullptr, 0, 0, 0},
    {0x10000152, true, true, false, false, State::None, Shown::Text, Use::Always, nullptr, 0, 0, 0},
    {0x10000205, false, false, false, false, State::None, Shown::Text, Use::IfPresent, nullptr, 0, 0, 0},
    {0x10000220, false, false, false, false, State::After, Shown::Text, Use::IfPresent, nullptr, 0, 0, 0},
    {0x10000099, false, false, true, true, State::None, Shown::OwnText, Use::IfResolvable, nullptr, 0, 0x10000857,
     0x100012C3},
    {0x100000B2, false, false, true, true, State::None, Shown::OwnText, Use::IfResolvable, nullptr, 0, 0x10001364,
     0x100012C4},
    {0x100000BA, false, false, true, true, State::None, Shown::OwnText, Use::IfResolvable, nullptr, 0, 0x100015E5,
     0x100015E6},
    {0x10000148, false, false, false, true, State::None, Shown::OwnText, Use::IfResolvable, nullptr, 0, 0x10002787,
     0x10002785},
};

// 0x100000A8 swaps its template's token when the answer marks the trait.
constexpr std::uint32_t kTraitClass = 0x100000A8;
// The bool member of the answer that turns the swap on; unless it is true the template keeps the
// token it came with.
constexpr PropertyID kTraitMarked = 0x10001CCC;
constexpr StateID kTraitMarkedState = 0x1000009D;
constexpr std::uint32_t kTraitTokenInState = 0xFBE9D63;
constexpr std::uint32_t kTraitTokenOtherwise = 0xE102ECC;

// 0x100000D0's answer is the text itself.
constexpr std::uint32_t kQualifierClass = 0x100000D0;
// 0x100000D7 shows a filtered text only while the answer says so, else shrinks away.
constexpr std::uint32_t kFilteredClass = 0x100000D7;
constexpr PropertyID kFilteredShown = 0x100016EB;
constexpr PropertyID kFilteredText = 0x100016FF;
constexpr std::uint32_t kFilteredContext = 8;
constexpr std::uint32_t kStateColouredClass = 0x100000E5;
constexpr std::uint32_t kStateTitleClass = 0x10000083;
constexpr std::uint32_t kFittedNameClass = 0x10000008;
constexpr std::uint32_t kPlayerNameClass = 0x10000028;
// These ids are registered beside the table's rows, and each also needs its branch in ShowByClass:
// without one it would fall through to the table, find no row and show nothing. An id must not
// stand in both lists, or it would be registered and counted twice.
constexpr std::uint32_t kOwnStepClasses[] = {kQualifierClass, kFilteredClass,   kStateColouredClass,
                                             kStateTitleClass, kFittedNameClass, kPlayerNameClass};

// A name wins over a key: the row of 0x1000001A hashes "VALUE", while the row of 0x10000030 has a
// null name and uses 0x54E0 as it stands. Rows that show no template carry neither, and their 0 is
// not used.
std::uint32_t VariableKey(const QueryTextRecipe& recipe)
{
    return recipe.variableName != nullptr ? NameHash(recipe.variableName) : recipe.variableKey;
}

// The resolvability tests of this file go through here, so they use the same two flags.
bool Resolves(const StringInfo& text)
{
    return text.Resolve(true, false);
}

// The template is taken by value, so the variable is set on this function's own object and not on
// the caller's. It has to be set before the element receives the template.
void ShowInto(UIElement_Text& text, StringInfo templ, std::uint32_t key, const StringInfo& value)
{
    templ.SetVariableStringInfo(key, value);
    text.SetTextContent(templ);
}

// The answer itself is read as the StringInfo, not one of its members. An answer under another id,
// one that yields no StringInfo or one whose text does not resolve leaves the element as it was.
void ShowQualifier(UIElement_Text& text, PropertyID resultId, const PropertyValue& result)
{
    StringInfo value;
    if (result.GetPropertyID() != resultId || !result.GetStringInfo(value) || !Resolves(value)) return;
    static const std::uint32_t qualifier = NameHash("QUALIFIER");
    StringInfo templ;
    // The template is optional for this class: without one the text is shown bare, where a
    // Shown::Template row would change nothing.
    if (GetQueryTemplate(text, templ))
        ShowInto(text, templ, qualifier, value);
    else
        text.SetTextContent(value);
}

void ShowFiltered(UIElement_Text& text, const PropertyValue& result)
{
    StringInfo value;
    const PropertyValue* member = FindQueryMember(result, kFilteredText);
    if (IsQueryMemberTrue(result, kFilteredShown)) {
        // A missing member, or one that yields no StringInfo, becomes an empty literal. The
        // element is then still given new content and does not keep the text of an earlier answer.
        if (member == nullptr || !member->GetStringInfo(value)) value.SetLiteral(RefWString(), false);
        // The filter works on the value in place, so it must run before the element receives it;
        // afterwards the unfiltered words would already be on display.
        ApplyTabooFilter(kFilteredContext, &value);
        text.SetTextContent(value);
        return;
    }
    text.ResetContent();
    text.SetSize(1, 1);
}

// 0x100000E5: a name whose colour is the one its state's description gives.
void ShowStateColouredName(UIElement_Text& text, const PropertyValue& result)
{
    // Text and colour are independent here: an element without a template still takes the state
    // and the colour below.
    StringInfo templ;
    if (GetQueryTemplate(text, templ)) {
        StringInfo value;
        GetQueryMemberText(result, value);
        // The return value of GetQueryMemberText is not needed, because an absent text leaves the
        // value empty and both cases end in emptied content.
        if (value.IsEmpty())
            text.ResetContent();
        else
            ShowInto(text, templ, NameHash("NAME"), value);
    }
    const StateID state = GetQueryMemberState(result);
    text.SetState(state);
    Color colour;
    // The description's colour is the gate: a state without one ends the function before the
    // answer's own colour is looked at. Past this test the answer's kQueryAnswerColour, when there
    // is one, takes the place of the description's.
    if (!FindQueryStateColour(text.GetDesc(), state, colour)) return;
    if (const PropertyValue* given = FindQueryMember(result, kQueryAnswerColour)) given->GetVector4(colour);
    text.SetColour(FloatColour{colour.r, colour.g, colour.b, colour.a}, true);
}

void ApplyColour(UIElement_Text& text, const Color& colour)
{
    text.SetColour(FloatColour{colour.r, colour.g, colour.b, colour.a}, true);
}

// 0x10000083: a title coloured by the colour registered for its state.
void ShowStateTitle(UIElement_Text& text, const PropertyValue& result)
{
    // Read once and used twice, so that the element's state and the colour applied at the end
    // belong together. Unlike ShowStateColouredName, this takes the colour from GetStateColor
    // alone, and the answer cannot replace it.
    const StateID state = GetQueryMemberState(result);
    text.SetState(state);
    StringInfo templ;
    if (GetQueryTemplate(text, templ)) {
        StringInfo value;
        GetQueryMemberText(result, value);
        if (value.IsEmpty())
            text.ResetContent();
        else
            ShowInto(text, templ, NameHash("TITLE"), value);
    }
    ApplyColour(text, GetStateColor(state));
}

// 0x10000008: a name coloured by its state (or the answer), then fitted to the element's height
// with the first font of its list that lets it fit (the last one tried when none does).
void ShowFittedName(UIElement_Text& text, const PropertyValue& result)
{
    const StateID state = GetQueryMemberState(result);
    text.SetState(state);
    StringInfo templ;
    if (GetQueryTemplate(text, templ)) {
        StringInfo value;
        GetQueryMemberText(result, value);
        // An empty text is not singled out: the template is shown with NAME empty, where the two
        // functions above would empty the content.
        ShowInto(text, templ, NameHash("NAME"), value);
    }
    // The state's colour is the starting value, so an answer without a colour member still leaves
    // one to apply.
    Color colour = GetStateColor(state);
    if (const PropertyValue* given = FindQueryMember(result, kQueryAnswerColour)) given->GetVector4(colour);
    ApplyColour(text, colour);
    // Fitting has to come after the new text is set, since otherwise it would be worked out for
    // the previous content.
    FitTextHeightWithStyleList(&text);
}

// 0x10000028: a player's name, from the answer's text, else the character of its instance,
// else the scripts' own text of the whole answer.
void ShowPlayerName(UIElement_Text& text, const PropertyValue& result)
{
    // Clearing comes first, so that when none of the three sources gives a name the element ends
    // up empty instead of showing the previous player.
    text.SetState(0);
    text.ResetContent();
    RefWString name;
    bool found = false;
    // Only a member of type String counts. With another type, or a failed read, `found` stays
    // false and the instance is tried next.
    if (const PropertyValue* member = FindQueryMember(result, 0x10003AE2); member != nullptr && member->GetType() == PropertyType::String)
        found = member->GetText(name);
    std::uint64_t instance = 0;
    // The test of `found` keeps a name that was already read from being overwritten by the lookup.
    // Ids that are not of kind 2 never reach FindNameForId.
    if (const PropertyValue* member = FindQueryMember(result, 0x10000AC1);
        !found && member != nullptr && member->GetInstanceID(instance) && IsKind2InstanceID(InstanceID(instance)))
        found = FindNameForId(InstanceID(instance), name);
    if (found) {
        // Names from both sources go into the PLAYER variable of one fixed text, so the wording
        // does not depend on where the name came from.
        StringInfo shown = MakeQueryFixedText(0x462E92, 0x10000053);
        shown.SetStringVariable(NameHash("PLAYER"), name);
        text.SetTextContent(shown);
        return;
    }
    StringInfo answered;
    if (InvokeScript_0ADD_0006(result, answered)) text.SetTextContent(answered);
}

// The one callback behind every class registered below; it reads the class number from the element
// to tell them apart. Among the own steps only ShowQualifier receives resultId, so the others show
// an answer whatever id it carries. A class found neither here nor in the table changes nothing.
void ShowByClass(UIElement& element, PropertyID resultId, const PropertyValue& result)
{
    const std::uint32_t id = element.GetClassNumber();
    auto* text = AsQueryText(element);
    if (text == nullptr) return;
    if (id == kQualifierClass) return ShowQualifier(*text, resultId, result);
    if (id == kFilteredClass) return ShowFiltered(*text, result);
    if (id == kStateColouredClass) return ShowStateColouredName(*text, result);
    if (id == kStateTitleClass) return ShowStateTitle(*text, result);
    if (id == kFittedNameClass) return ShowFittedName(*text, result);
    if (id == kPlayerNameClass) return ShowPlayerName(*text, result);
    if (const QueryTextRecipe* recipe = FindQueryTextRecipe(id)) ShowQueryText(*recipe, element, resultId, result);
}

} // namespace

// Only element 0 of the looks counts: when the colour is the second look, the result is false.
// `out` is handed over in the last test alone, so a failure before that leaves the caller's colour
// as it was.
bool FindQueryStateColour(const ElementDesc& desc, StateID state, Color& out)
{
    const StateDesc* found = desc.FindState(state);
    PropertyValue looks;
    PropertyValue first;
    // The order matters: the state is dereferenced only after the null test, and element 0 is read
    // only once the property is known to be an array.
    if (found == nullptr || !found->properties.Get(kStateLooks, looks) || looks.GetType() != PropertyType::Array ||
        !looks.GetArrayElement(0, first))
        return false;
    return first.GetPropertyID() == kStateLookColour && first.GetType() == PropertyType::Color &&
           first.GetVector4(out);
}

// Hands out the table itself, which has static storage, so the pointer stays valid. `count` is in
// rows, not bytes.
const QueryTextRecipe* GetQueryTextRecipes(std::size_t& count)
{
    count = sizeof(kRecipes) / sizeof(kRecipes[0]);
    return kRecipes;
}

// The first match wins, so a second row with the same id would never be reached. The result is
// null for the classes in kOwnStepClasses too.
const QueryTextRecipe* FindQueryTextRecipe(std::uint32_t classId)
{
    for (const QueryTextRecipe& recipe : kRecipes)
        if (recipe.classId == classId) return &recipe;
    return nullptr;
}

void ShowQueryText(const QueryTextRecipe& recipe, UIElement& element, PropertyID resultId, const PropertyValue& result)
{
    auto* text = AsQueryText(element);
    if (text == nullptr) return;
    // With both resetFirst and identity set, as for 0x10000156, an answer under a foreign id still
    // empties the text and then stops. The resetContent step comes after the check, so it acts
    // only on an answer that passed it.
    if (recipe.resetFirst) text->ResetContent();
    if (recipe.identity && result.GetPropertyID() != resultId) return;
    // The rows that clear the state use State::None, so their element stays in state 0: the
    // answer's state is read below but not applied.
    if (recipe.clearState) element.SetState(0);
    if (recipe.resetContent) text->ResetContent();
    bool statePresent = false;
    // statePresent tells a missing state from one that was given. Before ignores it and sets
    // whatever came back, while After sets only a state that is there.
    const StateID state = GetQueryMemberState(result, &statePresent);
    if (recipe.state == State::Before) element.SetState(state);

    StringInfo templ;
    const bool hasTemplate = GetQueryTemplate(*text, templ);
    StringInfo value;
    const bool present = GetQueryMemberText(result, value);
    switch (recipe.shown) {
    case Shown::OwnText: {
        // The answer supplies just a yes or no; the words come from the element's own property.
        // The `use` column is not consulted, as the own text has to resolve in any case. These
        // rows reset the content beforehand, so a refusal leaves the element empty.
        StringInfo own;
        if (IsQueryMemberTrue(result, recipe.flag) && text->GetStringInfoProperty(recipe.ownText, own) && Resolves(own))
            text->SetTextContent(own);
        break;
    }
    case Shown::TemplateOrReset:
    case Shown::TextOrReset:
        // This test comes before the one for an absent text, so without a template even an absent
        // text leaves the old content standing.
        if (!hasTemplate) break;
        if (!present) {
            text->ResetContent();
            break;
        }
        // Neither shape consults `use`. TextOrReset shows a present text whether or not it
        // resolves, while TemplateOrReset keeps the old content when the text does not resolve.
        if (recipe.shown == Shown::TextOrReset)
            text->SetTextContent(value);
        else if (Resolves(value))
            ShowInto(*text, templ, VariableKey(recipe), value);
        break;
    case Shown::Template:
    case Shown::Text: {
        if (recipe.shown == Shown::Template && !hasTemplate) break;
        // `use` splits into two separate needs. Always sets neither, so 0x100000E4 with an absent
        // text shows its template with NAME empty; IfPresent lets through a text that is there but
        // does not resolve.
        const bool needsPresent = recipe.use == Use::IfPresent || recipe.use == Use::IfPresentAndResolvable;
        const bool needsResolve = recipe.use == Use::IfResolvable || recipe.use == Use::IfPresentAndResolvable;
        // An absent text is an empty one, which never resolves.
        if ((needsPresent && !present) || (needsResolve && !(present && Resolves(value)))) break;
        if (recipe.shown == Shown::Text) {
            text->SetTextContent(value);
            break;
        }
        // The token has to be swapped before ShowInto passes the template on. For a marked answer,
        // state 0x1000009D gives token 0xFBE9D63 and state 0 gives 0xE102ECC.
        if (recipe.classId == kTraitClass && IsQueryMemberTrue(result, kTraitMarked))
            templ.SetToken(state == kTraitMarkedState ? kTraitTokenInState : kTraitTokenOtherwise);
        ShowInto(*text, templ, VariableKey(recipe), value);
        break;
    }
    }
    // Reached from every way out of the switch, so the state is taken even when the text was
    // refused; only the returns further up skip it.
    if (recipe.state == State::After && statePresent) element.SetState(state);
}

// The result counts table entries and not successful registrations: 32 rows and 6 own-step ids
// give 38.
std::uint32_t RegisterQueryTextDisplays()
{
    for (const QueryTextRecipe& recipe : kRecipes) RegisterQueryDisplay(recipe.classId, &ShowByClass);
    for (std::uint32_t id : kOwnStepClasses) RegisterQueryDisplay(id, &ShowByClass);
    return static_cast<std::uint32_t>(std::size(kRecipes) + std::size(kOwnStepClasses));
}
