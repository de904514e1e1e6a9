#include "game/client/ui/query/QueryNumberDisplays.h"

#include "core/string/NameHash.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/query/QueryAnswer.h"

namespace {

constexpr std::uint32_t kNumberTexts = 0x10000053;
constexpr std::uint32_t kNoticeTexts = 0x10000074;

using Answer = PropertyValue;

std::uint32_t Var(const char* name)
{
    return NameHash(name);
}

// The state step: the answer's state, 0 when absent.
void TakeState(UIElement& element, const Answer& answer)
{
    element.SetState(GetQueryMemberState(answer));
}

void Show(UIElement_Text& text, const StringInfo& shown)
{
    text.SetTextContent(shown);
}

// 0x100001FE: the answer is the number itself; its default empties the element.
void ShowCount(UIElement& element, PropertyID resultId, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr || answer.GetPropertyID() != resultId) return;
    std::int32_t value = 0;
    const bool isInt = answer.GetInt(value);
    std::int32_t fallback = 0;
    if (const PropertyDefinition* definition = answer.GetDefinition();
        definition != nullptr && definition->HasFlag(PropertyDefinition::kFlagDefault))
        fallback = static_cast<std::int32_t>(definition->GetDefault());
    if (isInt && value == fallback) {
        text->ResetContent();
        return;
    }
    StringInfo templ;
    if (!GetQueryTemplate(*text, templ)) return;
    templ.SetIntVariable(Var("VALUE"), value);
    Show(*text, templ);
}

// A float member into the template with a fixed precision, after the state.
void ShowFloatIntoTemplate(UIElement& element, const Answer& answer, PropertyID member, std::uint32_t key,
                           std::uint16_t precision)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    TakeState(element, answer);
    StringInfo templ;
    if (!GetQueryTemplate(*text, templ)) return;
    templ.SetFloatVariable(key, GetQueryMemberFloat(answer, member), precision);
    Show(*text, templ);
}

void ShowBonus(UIElement& element, PropertyID, const Answer& answer)
{
    ShowFloatIntoTemplate(element, answer, 0x100005A0, 0x4953, 1);
}

void ShowDelay(UIElement& element, PropertyID, const Answer& answer)
{
    ShowFloatIntoTemplate(element, answer, 0x100002CB, Var("DELAY"), 2);
}

void ShowSplitDamage(UIElement& element, PropertyID, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    TakeState(element, answer);
    StringInfo templ;
    if (!GetQueryTemplate(*text, templ)) return;
    const double base = GetQueryMemberFloat(answer, 0x10000B01);
    const double share = GetQueryMemberFloat(answer, 0x10001368);
    StringInfo kind;
    if (const PropertyValue* member = FindQueryMember(answer, 0x10001175); member != nullptr && member->GetEnumStringInfo(kind))
        templ.SetVariableStringInfo(0x5BE1855, kind);
    templ.SetIntVariable(Var("DAMAGE"), RoundQueryNumber(base));
    templ.SetIntVariable(0x2864455, RoundQueryNumber((1.0 - share) * base));
    Show(*text, templ);
}

void ShowPair(UIElement& element, PropertyID, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    TakeState(element, answer);
    StringInfo templ;
    if (!GetQueryTemplate(*text, templ)) return;
    bool present = false;
    const std::int32_t d = GetQueryMemberInt(answer, 0x100001E7, &present);
    if (!present || d <= 0) {
        text->ResetContent();
        return;
    }
    templ.SetIntVariable(0xF1E3399, GetQueryMemberInt(answer, 0x10000768));
    templ.SetIntVariable(0x4015BA9, d);
    Show(*text, templ);
}

void ShowChoice(UIElement& element, PropertyID, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    element.SetState(0);
    text->ResetContent();
    bool which = false;
    if (IsQueryMemberTrue(answer, 0x10004227) && GetQueryMemberBool(answer, 0x10004226, which))
        Show(*text, MakeQueryFixedText(which ? 0xE9AE4F4 : 0xC70ED94, kNumberTexts));
}

void ShowRate(UIElement& element, PropertyID resultId, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    text->ResetContent();
    if (answer.GetPropertyID() != resultId) return;
    StringInfo templ;
    if (!GetQueryTemplate(*text, templ)) return;
    const float a = GetQueryMemberFloat(answer, 0x10005974);
    const float b = GetQueryMemberFloat(answer, 0x10005976);
    const float c = GetQueryMemberFloat(answer, 0x10005977);
    const float d = GetQueryMemberFloat(answer, 0x10005975);
    templ.SetFloatVariable(0x3C11C25, a, 0);
    templ.SetFloatVariable(0x7A76325, b, 0);
    templ.SetFloatVariable(0x16F8293, c, 0);
    templ.SetFloatVariable(0x70A72D3, d, 0);
    templ.SetFloatVariable(Var("SECONDS"), b > 0 ? d / b : 0.0, 1);
    Show(*text, templ);
}

void ShowFractionValue(UIElement& element, PropertyID resultId, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    if (answer.GetPropertyID() != resultId) {
        text->ResetContent();
        return;
    }
    TakeState(element, answer);
    StringInfo templ;
    if (!GetQueryTemplate(*text, templ)) return;
    const double value = GetQueryMemberFloat(answer, 0x100027B9);
    templ.SetFloatVariable(Var("VALUE"), value, QueryPrecisionByFraction(value));
    Show(*text, templ);
}

void ShowPresentFraction(UIElement& element, PropertyID resultId, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr || answer.GetPropertyID() != resultId) return;
    TakeState(element, answer);
    StringInfo templ;
    if (!GetQueryTemplate(*text, templ) || FindQueryMember(answer, 0x100027B9) == nullptr) return;
    const double value = GetQueryMemberFloat(answer, 0x100027B9);
    templ.SetFloatVariable(Var("VALUE"), value, QueryPrecisionByFraction(value));
    Show(*text, templ);
}

void ShowStanding(UIElement& element, PropertyID, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    TakeState(element, answer);
    std::int32_t b = GetQueryMemberInt(answer, 0x1000159C);
    const std::int32_t d = GetQueryMemberInt(answer, 0x1000159A);
    const std::int32_t f = GetQueryMemberInt(answer, 0x1000159B);
    std::uint32_t token = 0;
    if (b < 0) {
        b = -b;
        token = d > 0 ? 0xEA54E24 : 0x63BB09C;
    } else {
        token = f > 0 ? 0x4F5DBA4 : 0x103159C;
    }
    StringInfo shown = MakeQueryFixedText(token, kNumberTexts);
    shown.SetIntVariable(0x52434, b);
    shown.SetIntVariable(0x4D445, d);
    shown.SetIntVariable(0x496954, f);
    Show(*text, shown);
}

void ShowTimes(UIElement& element, PropertyID, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    const PropertyValue* member = FindQueryMember(answer, 0x10005030);
    if (text == nullptr || member == nullptr) return;
    std::int32_t value = 1;
    if (!member->GetInt(value)) value = 1;
    StringInfo shown = MakeQueryFixedText(0xA7EF85B, kNumberTexts);
    shown.SetIntVariable(Var("VALUE"), value);
    Show(*text, shown);
}

void ShowSigned(UIElement& element, PropertyID resultId, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr || answer.GetPropertyID() != resultId) return;
    bool present = false;
    const std::int32_t n = GetQueryMemberInt(answer, 0x10002330, &present);
    if (!present || n == 0) return;
    if (n < 0) return Show(*text, MakeQueryFixedText(0xFA0BA53, kNumberTexts));
    StringInfo shown = MakeQueryFixedText(0xBDDB973, kNumberTexts);
    shown.SetIntVariable(Var("VALUE"), n);
    Show(*text, shown);
}

void ShowRefusal(UIElement& element, PropertyID resultId, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr || answer.GetPropertyID() != resultId) return;
    bool allowed = true;
    if (GetQueryMemberBool(answer, 0x10002875, allowed) && !allowed)
        Show(*text, MakeQueryFixedText(0x95BA314, kNoticeTexts));
    else
        text->ResetContent();
}

void ShowProgress(UIElement& element, PropertyID, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    TakeState(element, answer);
    const std::int32_t b = GetQueryMemberInt(answer, 0x10001744);
    const std::int32_t d = GetQueryMemberInt(answer, 0x10001743);
    if (b == 0) return text->ResetContent();
    StringInfo shown;
    if (b == d) {
        shown = MakeQueryFixedText(0xE7C79AB, kNumberTexts);
        shown.SetIntVariable(0x5662B, b);
    } else {
        shown = MakeQueryFixedText(d < b ? 0x8C201DB : 0xBBD0C9B, kNumberTexts);
        shown.SetIntVariable(0x5662B, d);
        shown.SetIntVariable(0x67A624B, b);
        if (d > b) shown.SetIntVariable(Var("INCREMENT"), static_cast<std::int64_t>(d) - b);
    }
    Show(*text, shown);
}

void ShowChildLevel(UIElement& element, PropertyID, const Answer& answer)
{
    UIElement* child = element.FindDescendant(0x10002269);
    UIElement_Text* shown = child != nullptr && child->IsA(UIElement_Text::kClassNumber) != nullptr ? AsQueryText(*child)
                                                                                                     : nullptr;
    if (shown == nullptr) return;
    TakeState(*child, answer);
    bool present = false;
    const std::int32_t level = GetQueryMemberInt(answer, 0x1000374C, &present);
    if (present && level != 0) {
        StringInfo text = MakeQueryFixedText(0xB3CC4C4, kNumberTexts);
        text.SetIntVariable(Var("LEVEL"), level);
        Show(*shown, text);
    } else if (UIElement_Text* own = AsQueryText(element)) {
        own->ResetContent();
    }
}

// The two state-only classes: a bool member picks one of two states; the text stays.
template <PropertyID Member, StateID WhenTrue, StateID WhenFalse>
void ShowStateOnly(UIElement& element, PropertyID, const Answer& answer)
{
    element.SetState(IsQueryMemberTrue(answer, Member) ? WhenTrue : WhenFalse);
}

constexpr QueryDisplayRow kNumberDisplays[] = {
    {0x100001FE, &ShowCount},
    {0x1000003C, &ShowBonus},
    {0x1000006F, &ShowDelay},
    {0x10000071, &ShowSplitDamage},
    {0x10000032, &ShowPair},
    {0x100001C1, &ShowChoice},
    {0x1000020B, &ShowRate},
    {0x10000214, &ShowFractionValue},
    {0x1000014C, &ShowPresentFraction},
    {0x100000B7, &ShowStanding},
    {0x100001F4, &ShowTimes},
    {0x1000012D, &ShowSigned},
    {0x10000150, &ShowRefusal},
    {0x1000002F, &ShowProgress},
    {0x10000180, &ShowChildLevel},
    {0x100000A0, &ShowStateOnly<0x10001174, 0x100000A5, 0x100000A6>},
    {0x10000041, &ShowStateOnly<0x10000A27, 0x100000A7, 0x100000A8>},
};

} // namespace

std::uint32_t RegisterQueryNumberDisplays()
{
    return RegisterQueryDisplayRows(kNumberDisplays);
}
