/*
 * Formats a property value by its type into a text template and gives the result to a text
 * element. ShowChosenMember takes the value from the answer and puts it through an emptiness test
 * and the display filter first; ShowOwnValue takes it from the element itself and skips both.
 * FormatValueIntoTemplate only sets the template's variable, so its caller still has to hand the
 * template to the element.
 */
#include "game/client/ui/query/QueryValueDisplays.h"

#include "core/container/BitSet.h"
#include "core/container/Buffer.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumFlags.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/query/QueryAnswer.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

constexpr PropertyID kSharedResult = 0x100001E8;
constexpr std::uint32_t kBoolTexts = 0x1000004A;
constexpr std::uint32_t kTrueToken = 0xF3E6915;
constexpr std::uint32_t kFalseToken = 0x3918965;

// The hash is worked out at the first call and kept for later ones.
std::uint32_t ValueKey()
{
    static const std::uint32_t key = NameHash("VALUE");
    return key;
}

// On a failed read the fallback is returned explicitly, so the result does not depend on what
// GetBoolProperty left in `on`.
bool ElementBool(const UIElement& element, PropertyID id, bool fallback)
{
    bool on = fallback;
    return element.GetBoolProperty(id, on) ? on : fallback;
}

// The texts of a bit set by its own enumeration mapper.
bool BitTexts(const PropertyValue& value, Buffer<StringInfo>& texts)
{
    // The mapper comes from the value itself, so equal bits can give different texts in two
    // values.
    DID mapper = InvalidDID;
    value.GetEnumMapperID(mapper);
    if (value.GetType() == PropertyType::Bitfield32) {
        std::uint32_t bits = 0;
        return value.GetBitfield32(bits) && EnumMaskToStringInfosByDID(mapper, bits, texts);
    }
    if (value.GetType() == PropertyType::Bitfield64) {
        std::uint64_t bits = 0;
        return value.GetBitfield64(bits) && EnumMask64ToStringInfosByDID(mapper, bits, texts);
    }
    // Whatever is neither Bitfield32 nor Bitfield64 is read as a BitSet. A value that is not one
    // fails at GetBitSet, before any mapper is loaded.
    BitSet set;
    EnumMapperRef ref;
    return value.GetBitSet(set) && ref.LoadByDID(mapper) && ref.EnumBitsToStringInfos(set.Words(), set.BitCount(), texts);
}

// The words for true and false are string table texts, so the bool goes into the template as a
// nested StringInfo.
void SetBoolText(StringInfo& templ, bool on)
{
    StringInfo fixed;
    fixed.SetTokenAndTable(on ? kTrueToken : kFalseToken, kBoolTexts);
    templ.SetVariableStringInfo(ValueKey(), fixed);
}

// 0x10000070 and 0x1000001B: the member the layout names, by its type.
void ShowChosenMember(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    UIElement_Text* text = AsQueryText(element);
    if (text == nullptr) return;
    // 0x1000001B shares the test of 0x10000070 but answers under its own id; both are taken.
    if (answer.GetPropertyID() != kSharedResult && answer.GetPropertyID() != resultId) return;
    // Set as soon as the answer's id is accepted, so the element takes the state even when its
    // text is emptied further down.
    element.SetState(GetQueryMemberState(answer));
    std::uint32_t key = 0;
    element.GetEnumProperty(kQueryShownProperty, key);
    // The key starts at 0, so a layout without the property is treated like one that names 0: no
    // member is looked up and the content is emptied.
    const PropertyValue* member = key != 0 ? FindQueryMember(answer, key) : nullptr;
    if (member == nullptr) return text->ResetContent();
    StringInfo templ;
    const bool hasTemplate = GetQueryTemplate(*text, templ);
    const bool isImage = member->GetType() == PropertyType::UInt32;
    // A UInt32 member is taken as an image and needs no template; any other type has nothing to be
    // shown in without one.
    if (!hasTemplate && !isImage) return text->ResetContent();
    if (!ElementBool(element, kQueryShowEmpty, false)) {
        StringInfo value;
        // A StringInfo is judged by its text, any other type by IsDefault. A member at its default
        // is therefore hidden unless the layout sets kQueryShowEmpty, and that holds for images
        // too.
        const bool empty = member->GetType() == PropertyType::StringInfo ? member->GetStringInfo(value) && value.IsEmpty()
                                                                         : member->IsDefault();
        if (empty) return text->ResetContent();
    }
    if (!MatchesDisplayFilter(element, *member)) return text->ResetContent();
    if (isImage) {
        std::uint32_t image = 0;
        member->GetUInt(image);
        element.SetImageSource(image, 4);
        std::uint32_t width = 0, height = 0;
        // The size is asked for after the source is set, so that it belongs to the new image; when
        // none is reported the element keeps its size. The text is emptied afterwards, so an old
        // line does not stay with the image.
        if (element.GetImageSize(width, height))
            element.SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
        return text->ResetContent();
    }
    // A template without VALUE is shown as it stands, and the member then decides only whether it
    // appears.
    if (templ.HasVariable(ValueKey())) FormatValueIntoTemplate(element, *member, templ);
    if (templ.IsEmpty()) return text->ResetContent();
    text->SetTextContent(templ);
}

// 0x10000047: the same from the element's own value, in a simpler form.
void ShowOwnValue(UIElement& element, PropertyID, const PropertyValue&)
{
    UIElement_Text* text = AsQueryText(element);
    StringInfo templ;
    std::uint32_t key = 0;
    PropertyValue value;
    // The chain fills `key` before it is used to read the value. A failure leaves the old content
    // standing, where ShowChosenMember empties it for a missing member.
    if (text == nullptr || !GetQueryTemplate(*text, templ) || !element.GetEnumProperty(kQueryShownProperty, key) ||
        !element.GetProperty(key, value))
        return;
    switch (value.GetType()) {
    case PropertyType::Bitfield32: {
        Buffer<StringInfo> texts;
        BitTexts(value, texts);
        // Only the first text is used, whereas FormatValueIntoTemplate joins them: texts A and B
        // show A alone here.
        if (texts.Count() > 0) templ.SetVariableStringInfo(ValueKey(), texts[0]);
        break;
    }
    case PropertyType::String:
    case PropertyType::Enum:
    case PropertyType::PropertyName:
    case PropertyType::StringInfo:
    case PropertyType::Int:
    case PropertyType::Int64:
    case PropertyType::Bool:
        FormatValueIntoTemplate(element, value, templ);
        break;
    case PropertyType::Float: {
        float number = 0;
        value.GetFloat(number);
        // One decimal in every case; the element's kQueryFloatDecimals and kQueryNumbersAsText
        // have no effect here.
        templ.SetFloatVariable(ValueKey(), number, 1);
        break;
    }
    default:
        return;
    }
    // Tested after VALUE is filled in, so the template is judged together with its value; if it
    // does not resolve, the old content stays.
    if (templ.Resolve(true, false)) text->SetTextContent(templ);
}

constexpr QueryDisplayRow kValueDisplays[] = {
    {0x10000070, &ShowChosenMember},
    {0x1000001B, &ShowChosenMember},
    {0x10000047, &ShowOwnValue},
};

} // namespace

bool JoinQueryTexts(const Buffer<StringInfo>& texts, StringInfo& out)
{
    if (texts.Count() == 0) return false;
    out = texts[0];
    // Folds from the left: for A, B and C, `out` is A, then A joined with B, then that joined with
    // C. Each join goes into a fresh StringInfo because `out` is also an input of the call.
    for (std::uint32_t i = 1; i < texts.Count(); ++i) {
        StringInfo joined;
        display_texts::JoinTwoTexts(out, texts[i], joined);
        out = joined;
    }
    return true;
}

// A failed read, a type without a case or a bit set that yields no texts leaves the template
// untouched, so VALUE keeps whatever it held before.
void FormatValueIntoTemplate(const UIElement& element, const PropertyValue& value, StringInfo& templ)
{
    const std::uint32_t key = ValueKey();
    // Only Float and Int look at this; an Int64 is set as a number either way.
    const bool asText = ElementBool(element, kQueryNumbersAsText, false);
    switch (value.GetType()) {
    case PropertyType::String: {
        RefWString narrow;
        if (value.GetText(narrow)) templ.SetStringVariable(key, narrow);
        break;
    }
    case PropertyType::Enum:
    case PropertyType::PropertyName: {
        StringInfo shown;
        if (value.GetEnumStringInfo(shown)) templ.SetVariableStringInfo(key, shown);
        break;
    }
    case PropertyType::Float: {
        float number = 0;
        if (!value.GetFloat(number)) break;
        if (asText) {
            templ.SetVariableStringInfo(key, FormatNumberText(number, 1, false, true));
        } else {
            std::int32_t decimals = 1;
            if (!element.GetIntProperty(kQueryFloatDecimals, decimals)) decimals = 1;
            // A negative count is raised to 0 before the cast, in which -1 would become 65535.
            templ.SetFloatVariable(key, number, static_cast<std::uint16_t>(decimals < 0 ? 0 : decimals));
        }
        break;
    }
    case PropertyType::StringInfo: {
        StringInfo shown;
        if (value.GetStringInfo(shown)) templ.SetVariableStringInfo(key, shown);
        break;
    }
    case PropertyType::Bitfield32:
    case PropertyType::Bitfield64:
    case PropertyType::BitSet: {
        Buffer<StringInfo> texts;
        BitTexts(value, texts);
        StringInfo joined;
        if (JoinQueryTexts(texts, joined)) templ.SetVariableStringInfo(key, joined);
        break;
    }
    case PropertyType::Int: {
        std::int32_t number = 0;
        if (!value.GetInt(number)) break;
        if (asText)
            templ.SetVariableStringInfo(key, FormatNumberText(number, 0, false, true));
        else
            templ.SetIntVariable(key, number);
        break;
    }
    case PropertyType::Int64: {
        std::int64_t number = 0;
        if (value.GetInt64(number)) templ.SetIntVariable(key, number);
        break;
    }
    case PropertyType::Bool: {
        bool on = false;
        if (value.GetBool(on)) SetBoolText(templ, on);
        break;
    }
    default:
        break;
    }
}

bool MatchesDisplayFilter(const UIElement& element, const PropertyValue& value)
{
    std::uint32_t filter = 0;
    // The filter is the id of another property of the element, not a value to compare with. If it
    // names a property that holds 3, a value of 3 passes and 4 does not.
    if (!element.GetEnumProperty(kQueryDisplayFilter, filter) || filter == 0) return true;
    PropertyValue held;
    return element.GetProperty(filter, held) && held.EqualsValue(value);
}

std::uint32_t RegisterQueryValueDisplays()
{
    return RegisterQueryDisplayRows(kValueDisplays);
}
