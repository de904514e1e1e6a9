/*
 * Turns the answers of UI queries into the text and visual state of single elements.
 * RegisterQueryNumberDisplays hands over a table that pairs a numeric id with a display function.
 * A typical function gets the element as a text, applies the answer's state, fetches the element's
 * template, reads members from the answer, fills the template's variables and passes the result to
 * Show. Others build on fixed texts chosen by token, or set only a state. The functions keep
 * nothing between calls, so what an element shows after an unusable answer depends on whether its
 * function clears the text or returns early and leaves it.
 */
#include "game/client/ui/query/QueryNumberDisplays.h"

#include "core/container/Buffer.h"
#include "core/string/NameHash.h"
#include "core/util/DateTexts.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumFlags.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/query/QueryAnswer.h"

namespace {

// Second argument of MakeQueryFixedText for the fixed texts below; kNoticeTexts serves ShowRefusal
// alone. A token has to be paired with the right one of the two.
constexpr std::uint32_t kNumberTexts = 0x10000053;
constexpr std::uint32_t kNoticeTexts = 0x10000074;

using Answer = PropertyValue;

// Text variables are keyed by the hash of their name. Where a bare number is passed as the key
// instead, it goes in as it stands and must not be hashed again.
std::uint32_t Var(const char* name)
{
    return NameHash(name);
}

// The state step: the answer's state, 0 when absent.
void TakeState(UIElement& element, const Answer& answer)
{
    // Writing 0 also drops a state left by an earlier answer. ShowCategoryStrength needs the
    // opposite and therefore does not use this helper.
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
    // Kept apart from the value so that an answer that cannot be read as an int is not mistaken
    // for one equal to the default.
    const bool isInt = answer.GetInt(value);
    std::int32_t fallback = 0;
    if (const PropertyDefinition* definition = answer.GetDefinition();
        definition != nullptr && definition->HasFlag(PropertyDefinition::kFlagDefault))
        fallback = static_cast<std::int32_t>(definition->GetDefault());
    // Without a default flag the fallback is 0, so an answer of 0 empties the text. With a default
    // of 5, an answer of 5 empties it and 0 is shown as a number.
    if (isInt && value == fallback) {
        text->ResetContent();
        return;
    }
    StringInfo templ;
    // Without a template the text stays as it was; only the default value clears it.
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
    // The state is applied before the template is looked up, so an element without a template
    // still changes its state.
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

// Fills in a full amount and what remains of it after a share is taken off. With a base of 40 and
// a share of 0.25, DAMAGE gets 40 and the second variable (1 - 0.25) * 40 = 30. Each number is
// rounded on its own from the unrounded base, so rounding errors do not add up. The kind is
// optional: without an enum text its variable stays unset.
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
    // The second number must be present and above 0, or the whole text is cleared; the first is
    // not checked. The state taken above stays in both cases.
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
    // State and text are reset first, so an answer that fails either test below leaves an empty
    // element rather than the previous choice.
    element.SetState(0);
    text->ResetContent();
    bool which = false;
    // Two members decide: the first must be true for anything to appear, the second picks the
    // text. A readable false in the second still shows a text, the other one.
    if (IsQueryMemberTrue(answer, 0x10004227) && GetQueryMemberBool(answer, 0x10004226, which))
        Show(*text, MakeQueryFixedText(which ? 0xE9AE4F4 : 0xC70ED94, kNumberTexts));
}

void ShowRate(UIElement& element, PropertyID resultId, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    // Cleared before the id is compared, so an answer for another property empties the text here,
    // where ShowCount would leave it.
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
    // The test on b prevents a division by zero and gives 0 for a negative b too. With d = 30 and
    // b = 12 the variable gets 2.5.
    templ.SetFloatVariable(Var("SECONDS"), b > 0 ? d / b : 0.0, 1);
    Show(*text, templ);
}

void ShowFractionValue(UIElement& element, PropertyID resultId, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    // An answer for another property clears the text but leaves the state alone, since the state
    // is taken only afterwards.
    if (answer.GetPropertyID() != resultId) {
        text->ResetContent();
        return;
    }
    TakeState(element, answer);
    StringInfo templ;
    if (!GetQueryTemplate(*text, templ)) return;
    const double value = GetQueryMemberFloat(answer, 0x100027B9);
    // The precision is computed from the value itself, so it can differ from one answer to the
    // next.
    templ.SetFloatVariable(Var("VALUE"), value, QueryPrecisionByFraction(value));
    Show(*text, templ);
}

// Shows the same member as ShowFractionValue, but a foreign answer or an absent member leaves the
// old text in place. In the absent case the state has already changed.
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
    // The sign of b selects which other number picks the text: d when b is negative, f otherwise,
    // with 0 counted as not negative. The text gets b without its sign, so b = -3 with d = 2 shows
    // 3 under the first token.
    if (b < 0) {
        b = -b;
        token = d > 0 ? 0xEA54E24 : 0x63BB09C;
    } else {
        token = f > 0 ? 0x4F5DBA4 : 0x103159C;
    }
    StringInfo shown = MakeQueryFixedText(token, kNumberTexts);
    // All three variables are set whichever token was picked.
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
    // A member that is present but not readable as an int counts as 1, whatever the failed read
    // left in the variable. An absent member has already returned above and changes nothing.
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
    // An absent or zero number keeps the current text; it does not clear it.
    if (!present || n == 0) return;
    // A negative number gets a fixed text without any variable, so its size is not passed on.
    if (n < 0) return Show(*text, MakeQueryFixedText(0xFA0BA53, kNumberTexts));
    StringInfo shown = MakeQueryFixedText(0xBDDB973, kNumberTexts);
    shown.SetIntVariable(Var("VALUE"), n);
    Show(*text, shown);
}

void ShowRefusal(UIElement& element, PropertyID resultId, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr || answer.GetPropertyID() != resultId) return;
    // Starts as true so that an absent or unreadable member counts as allowed and clears the
    // notice. Only an explicit false shows it.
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
    // With b at 0 there is nothing to measure d against, so the text is cleared; the state taken
    // above remains.
    if (b == 0) return text->ResetContent();
    StringInfo shown;
    // With b = 10, d = 10 gives the text with a single number, d = 7 the one with 7 and 10, and d
    // = 13 another with 13, 10 and an INCREMENT of 3.
    if (b == d) {
        shown = MakeQueryFixedText(0xE7C79AB, kNumberTexts);
        shown.SetIntVariable(0x5662B, b);
    } else {
        shown = MakeQueryFixedText(d < b ? 0x8C201DB : 0xBBD0C9B, kNumberTexts);
        shown.SetIntVariable(0x5662B, d);
        shown.SetIntVariable(0x67A624B, b);
        // Widened to 64 bits before subtracting, because the difference of two 32-bit numbers may
        // not fit in 32 bits: 2000000000 minus -2000000000 is 4000000000.
        if (d > b) shown.SetIntVariable(Var("INCREMENT"), static_cast<std::int64_t>(d) - b);
    }
    Show(*text, shown);
}

void ShowChildLevel(UIElement& element, PropertyID, const Answer& answer)
{
    // State and level text go to this descendant, not to the element that received the answer. If
    // it is missing or not a text element, nothing changes at all.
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

// The time span text of a number of seconds.
StringInfo TimeSpanText(double seconds)
{
    StringInfo span;
    // The adapter stands between MakeDurationText, which writes to a target, and the StringInfo
    // returned here.
    StringInfoTargetAdapter target(span);
    MakeDurationText(seconds, target);
    return span;
}

// 0x10000128: a positive duration into the element's own time text.
void ShowDuration(UIElement& element, PropertyID, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    // Reset up front, so each early return below leaves an empty text in state 0.
    element.SetState(0);
    text->ResetContent();
    bool present = false;
    const float seconds = GetQueryMemberFloat(answer, 0x1000228F, &present);
    StringInfo own;
    // The text to fill comes from a property of the element itself rather than from
    // GetQueryTemplate. An absent, zero or negative duration never gets that far.
    if (!present || seconds <= 0 || !text->GetStringInfoProperty(0x10002290, own)) return;
    own.SetVariableStringInfo(Var("TIME"), TimeSpanText(seconds));
    Show(*text, own);
}

// 0x100000F4: a category from the bits the mapper 0x1000000D names, with its strength.
void ShowCategoryStrength(UIElement& element, PropertyID, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    bool statePresent = false;
    const StateID state = GetQueryMemberState(answer, &statePresent);
    // Set only when the answer carries a state; otherwise the element keeps the one it has.
    if (statePresent) element.SetState(state);
    StringInfo templ;
    if (!GetQueryTemplate(*text, templ)) return;
    bool category = false;
    std::uint32_t bits = 0;
    if (const PropertyValue* member = FindQueryMember(answer, 0x10001A3B);
        member != nullptr && member->GetBitfield32(bits) && bits != 0) {
        Buffer<StringInfo> texts;
        EnumMaskToStringInfos(0x1000000D, bits, texts);
        // Only the first text is used, even when several bits are set. Bits for which the mapper
        // yields no text count as no category.
        if (texts.Count() > 0) {
            templ.SetVariableStringInfo(Var("CATEGORY"), texts[0]);
            category = true;
        }
    }
    if (const PropertyValue* member = FindQueryMember(answer, 0x10001A3A)) {
        float strength = 0;
        // An unreadable or negative strength becomes 0, while an absent member leaves the variable
        // unset.
        if (!member->GetFloat(strength) || strength < 0) strength = 0;
        templ.SetFloatVariable(Var("STRENGTH"), strength, 0);
    }
    // Without a category the text is cleared, however valid the strength is. Resolve must also
    // succeed, so a template that cannot be completed is not shown.
    if (category && templ.Resolve(true, false))
        Show(*text, templ);
    else
        text->ResetContent();
}

// 0x10000095: the first text of a 64-bit bit set by its own mapper; the template in any case.
void ShowCategory64(UIElement& element, PropertyID, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    TakeState(element, answer);
    StringInfo templ;
    if (!GetQueryTemplate(*text, templ)) return;
    std::uint64_t bits = 0;
    if (const PropertyValue* member = FindQueryMember(answer, 0x10000EB5); member != nullptr && member->GetBitfield64(bits)) {
        DID mapper = InvalidDID;
        // The mapper comes from the member, unlike in ShowCategoryStrength, where its id is fixed.
        member->GetEnumMapperID(mapper);
        Buffer<StringInfo> texts;
        EnumMask64ToStringInfosByDID(mapper, bits, texts);
        if (texts.Count() > 0) templ.SetVariableStringInfo(Var("CATEGORY"), texts[0]);
    }
    Show(*text, templ);
}

StringInfo NumberText(std::uint32_t token)
{
    return MakeQueryFixedText(token, kNumberTexts);
}

// Joins two texts into one. The result can be passed in again as the first, which is how longer
// lists are built: Pair(Pair(a, b), c).
StringInfo Pair(const StringInfo& first, const StringInfo& second)
{
    StringInfo pair = NumberText(0x7512D44);
    pair.SetVariableStringInfo(Var("FIRST"), first);
    pair.SetVariableStringInfo(Var("SECOND"), second);
    return pair;
}

StringInfo Valued(std::uint32_t token, const StringInfo& value)
{
    StringInfo text = NumberText(token);
    text.SetVariableStringInfo(Var("VALUE"), value);
    return text;
}

// An empty prefix returns the duration alone, so no joining text appears with a blank first half.
StringInfo AppendDuration(const StringInfo& prefix, std::int32_t seconds)
{
    const StringInfo duration = Valued(0x9018F35, TimeSpanText(seconds));
    return prefix.IsEmpty() ? duration : Pair(prefix, duration);
}

// 0x100000B9: up to three parts (the kinds, a count, a duration) joined into the template.
void ShowJoinedParts(UIElement& element, PropertyID, const Answer& answer)
{
    UIElement_Text* text = AsQueryText(element);
    StringInfo templ;
    if (text == nullptr || !GetQueryTemplate(*text, templ)) return;
    constexpr std::uint32_t kJoined = 0xA29AAF3;
    std::uint32_t bits = 0;
    DID mapper = InvalidDID;
    if (const PropertyValue* member = FindQueryMember(answer, 0x100015D9); member != nullptr && member->GetBitfield32(bits))
        member->GetEnumMapperID(mapper);
    const std::int32_t count = GetQueryMemberInt(answer, 0x100018CE);
    const std::int32_t seconds = GetQueryMemberInt(answer, 0x100018E3);
    // No count: a text of nothing, which never resolves.
    StringInfo countText;
    if (count != 0) {
        countText = NumberText(0x4DC3CA3);
        countText.SetIntVariable(Var("VALUE"), count);
    }
    if (bits != 0) {
        Buffer<StringInfo> texts;
        EnumMaskToStringInfosByDID(mapper, bits, texts);
        // Empty texts go: the last one takes the place, which is looked at again.
        for (std::uint32_t i = 0; i < texts.Count();) {
            // The index moves on only past a text that is kept, since the one moved in may be
            // empty too. From a, empty, c, empty the second place first takes the empty last one,
            // then c, leaving a, c. Order is not preserved: empty, b, c becomes c, b.
            if (!texts[i].IsEmpty()) {
                ++i;
                continue;
            }
            texts[i] = texts[texts.Count() - 1];
            texts.Resize(texts.Count() - 1);
        }
        // Bits that yield no usable text clear the element, even if a count or a duration is
        // present.
        if (texts.Count() == 0) return text->ResetContent();
        StringInfo joined = Valued(0x773FE9, texts[0]);
        // Each kind is wrapped separately before joining. Count and duration follow in that order,
        // and each is left out when it is 0.
        for (std::uint32_t i = 1; i < texts.Count(); ++i) joined = Pair(joined, Valued(0x773FE9, texts[i]));
        if (!countText.IsEmpty()) joined = Pair(joined, countText);
        if (seconds != 0) joined = AppendDuration(joined, seconds);
        templ.SetVariableStringInfo(kJoined, joined);
        return Show(*text, templ);
    }
    // Reached only with no bits set. The count text may be empty here, which AppendDuration
    // handles by returning the duration alone.
    if (seconds != 0) {
        templ.SetVariableStringInfo(kJoined, AppendDuration(countText, seconds));
        return Show(*text, templ);
    }
    // Only the count is left. When it is 0 its text is empty and does not resolve, so the element
    // is cleared.
    if (!countText.Resolve(true, false)) return text->ResetContent();
    templ.SetVariableStringInfo(kJoined, countText);
    Show(*text, templ);
}

// The two state-only classes: a bool member picks one of two states; the text stays.
template <PropertyID Member, StateID WhenTrue, StateID WhenFalse>
void ShowStateOnly(UIElement& element, PropertyID, const Answer& answer)
{
    // Works on any element, since no text is needed. A member that is not true, including an
    // absent one, gives the second state.
    element.SetState(IsQueryMemberTrue(answer, Member) ? WhenTrue : WhenFalse);
}

// Pairs each id with its display function. A new display needs a row here to be registered, and
// its function must have the same three parameters even if it ignores the id. The last two rows
// share one template, with the member and both states fixed at compile time.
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
    {0x10000128, &ShowDuration},
    {0x100000F4, &ShowCategoryStrength},
    {0x10000095, &ShowCategory64},
    {0x100000B9, &ShowJoinedParts},
    {0x100000A0, &ShowStateOnly<0x10001174, 0x100000A5, 0x100000A6>},
    {0x10000041, &ShowStateOnly<0x10000A27, 0x100000A7, 0x100000A8>},
};

} // namespace

// The one entry point from outside, as everything above has internal linkage. The displays take
// effect only once this has run; the return value is passed on unchanged from
// RegisterQueryDisplayRows.
std::uint32_t RegisterQueryNumberDisplays()
{
    return RegisterQueryDisplayRows(kNumberDisplays);
}
