/*
 * Reads an entity description's appearance properties into a flat list of entries and a tint. The
 * constructor fetches the properties and Build decides which lists count; AddElements then passes
 * each array element through ReadAppearanceElement and keeps those that meet this list's rule. The
 * element reader only reports what it found, so other callers can apply rules of their own.
 */
#include "engine/client/entity/AppearanceEntryList.h"

#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

constexpr PropertyID kPropertyDataID = 164;
constexpr PropertyID kPropertyValue = 10;
constexpr PropertyID kPropertyWeight = 649;
constexpr PropertyID kPropertyFirstExtra = 2840;
constexpr PropertyID kPropertySecondExtra = 2841;
constexpr PropertyID kPropertyEntries = 1731;
constexpr PropertyID kPropertyMoreEntries = 1359;
constexpr PropertyID kPropertyTint = 579;

bool ReadWord(const PropertyCollection& members, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (!members.Get(id, value)) return false;
    // The type picks the getter; a missing property or one of another type returns false without
    // writing out.
    switch (value.GetType()) {
    case PropertyType::UInt32:
        return value.GetUInt(out);
    case PropertyType::Enum:
        return value.GetEnum(out);
    case PropertyType::PropertyName:
        return value.GetNameWord(out);
    default:
        return false;
    }
}

} // namespace

bool ReadAppearanceElement(const PropertyValue& element, AppearanceElement& out)
{
    // Resetting first keeps members of an earlier element from showing through. After this,
    // missing members only leave their flags false, and the function still returns true.
    out = AppearanceElement();
    if (element.GetType() != PropertyType::Struct) return false;
    const PropertyCollection* members = element.GetSubCollection();
    if (members == nullptr) return false;
    PropertyValue value;
    if (members->Get(kPropertyDataID, value) && value.GetType() == PropertyType::UInt32)
        out.hasDataID = value.GetUInt(out.dataID);
    // Narrower than ReadWord, which would also take an unsigned integer; the two extras below
    // accept all three types.
    if (members->Get(kPropertyValue, value) &&
        (value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName))
        out.hasValue = ReadWord(*members, kPropertyValue, out.value);
    if (members->Get(kPropertyWeight, value)) {
        // Presence alone sets the flag: a weight that is not a float counts as present with the
        // value 0.
        out.hasWeight = true;
        if (value.GetType() != PropertyType::Float || !value.GetFloat(out.weight)) out.weight = 0.0f;
    }
    out.hasFirstExtra = ReadWord(*members, kPropertyFirstExtra, out.firstExtra);
    out.hasSecondExtra = ReadWord(*members, kPropertySecondExtra, out.secondExtra);
    return true;
}

AppearanceEntryList::AppearanceEntryList(const EntityDesc& desc)
{
    firstDataID = desc.GetDID();
    secondDataID = desc.GetRootDID();
    PropertyValue first;
    PropertyValue second;
    PropertyValue tintValue;
    const bool hasFirst = desc.GetProperty(kPropertyEntries, first);
    const bool hasSecond = desc.GetProperty(kPropertyMoreEntries, second);
    const bool hasTint = desc.GetProperty(kPropertyTint, tintValue);
    // A null pointer tells Build that the description lacks the property.
    Build(hasFirst ? &first : nullptr, hasSecond ? &second : nullptr, hasTint ? &tintValue : nullptr);
}

void AppearanceEntryList::Build(const PropertyValue* first, const PropertyValue* second, const PropertyValue* tintValue)
{
    // Only the entries start afresh; the tint keeps its value unless a colour is supplied below.
    entries.clear();
    if (first != nullptr) {
        AddElements(*first);
        // When both are given, the second list is used only if both are arrays. If the first is of
        // another type, the second is not tried in its place.
        if (second != nullptr && first->GetType() == PropertyType::Array && second->GetType() == PropertyType::Array)
            AddElements(*second);
    } else if (second != nullptr) {
        AddElements(*second);
    }
    if (tintValue != nullptr && tintValue->GetType() == PropertyType::Color) {
        Color colour;
        if (tintValue->GetVector4(colour)) tint = colour;
    }
}

void AppearanceEntryList::AddElements(const PropertyValue& list)
{
    std::uint32_t count = 0;
    if (!list.GetArraySize(count)) return;
    // One bad element does not end the walk. Data id 7 with value 3 and an integer weight gives
    // the entry {7, 3, 0.0}; the same element with value 0 is skipped.
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        AppearanceElement members;
        if (!list.GetArrayElement(i, element) || !ReadAppearanceElement(element, members)) continue;
        // This list's rule: a valid data id, a non-zero value, and a weight entry.
        if (!members.hasDataID || members.dataID == InvalidDID) continue;
        if (!members.hasValue || members.value == 0) continue;
        if (!members.hasWeight) continue;
        entries.push_back({members.dataID, members.value, members.weight});
    }
}
