/*
 * Turns a player line or a fellowship line into a player property record. Both conversions write
 * the name first, then their own fields, and end with the same two helpers for the optional text
 * and the value pair. Each call builds a new record and leaves the line unchanged.
 */
#include "game/client/records/social/SocialListRecords.h"

#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

namespace social_list_detail {

constexpr PropertyID kNameProperty = 0x354;
constexpr PropertyID kSecondTextProperty = 0x1000058E;
constexpr PropertyID kValuesProperty = 0x10000928;
constexpr PropertyID kValueElementProperty = 0x100003A7;
constexpr PropertyID kPairProperty = 0x10001089;
constexpr PropertyID kWord1Property = 0x100000FC;
constexpr PropertyID kNumberAProperty = 0x10000AD8;
constexpr PropertyID kNumberBProperty = 0x100002B2;
constexpr PropertyID kThirdTextProperty = 0x1000272B;
constexpr PropertyID kValueAProperty = 0x92;
constexpr PropertyID kValueBProperty = 0x10001E4A;

void SetTextWhenResolved(PlayerPropertyRecord& out, const StringInfo& text)
{
    // An unresolved text leaves the property out, so the record carries no third text instead of
    // an unusable one.
    if (text.Resolve(true, false)) out.SetStringInfo(kThirdTextProperty, text);
}

void SetValues(PlayerPropertyRecord& out, std::uint32_t valueA, std::uint32_t valueB)
{
    out.SetUInt(kValueAProperty, valueA);
    out.SetUInt(kValueBProperty, valueB);
}

} // namespace social_list_detail

using namespace social_list_detail;

PlayerPropertyRecord PlayerListEntry::ToPlayerProperties() const
{
    PlayerPropertyRecord out;
    out.SetStringInfo(kNameProperty, name);
    out.SetStringInfo(kSecondTextProperty, text2);
    out.SetEnum(kPairProperty, pairFirst);
    out.SetEnum(kWord1Property, word1);
    SetTextWhenResolved(out, text3);
    SetValues(out, valueA, valueB);
    return out;
}

PlayerPropertyRecord FellowshipListing::ToPlayerProperties() const
{
    PlayerPropertyRecord out;
    out.SetStringInfo(kNameProperty, name);
    PropertyValue array(kValuesProperty);
    // The payload may be shared with other values, so it is made this array's own before elements
    // are added. If that gives null, the whole array property is left out.
    if (PropertyPayload* elements = array.MakePayloadUnique()) {
        for (const std::uint32_t value : values) {
            PropertyValue element(kValueElementProperty);
            // A value its element does not accept is skipped, and the later ones still follow.
            if (element.SetEnum(value)) elements->Append(element);
        }
        // An empty list still stores an array, one without elements.
        out.Set(kValuesProperty, array);
    }
    out.SetInt(kNumberAProperty, numberA);
    out.SetInt(kNumberBProperty, numberB);
    SetTextWhenResolved(out, text);
    SetValues(out, valueA, valueB);
    return out;
}
