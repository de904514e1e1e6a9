/*
 * Looks up a member of a property bag by id and copies it out as a plain C++ type. FindBagMember
 * is the base of the single-member readers: one group first checks the stored type tag, the other
 * lets the value's own getter decide through ReadTyped. BuildValueMap sits on top and uses
 * ReadMemberWord for both halves of a pair, so a layout may write keys and values in several
 * numeric forms. Failure is reported by a false answer or an empty map.
 */
#include "game/client/ui/entities/BagMembers.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

const PropertyValue* FindBagMember(const PropertyValue& bag, PropertyID id)
{
    // A value that is no bag and a bag without the member both end as null, so callers need one
    // check for the two cases.
    const PropertyCollection* members = bag.GetSubCollection();
    return members == nullptr ? nullptr : members->Find(id);
}

namespace {

// Takes the getter as a pointer to a PropertyValue method. The result lands in a local first, so
// out is written only after the getter has succeeded, whatever the getter does to its argument on
// failure.
template <class T, class Get> bool ReadTyped(const PropertyValue& bag, PropertyID id, T& out, Get get)
{
    const PropertyValue* member = FindBagMember(bag, id);
    T value{};
    if (member == nullptr || !(member->*get)(value)) return false;
    out = value;
    return true;
}

} // namespace

bool ReadMemberInt(const PropertyValue& bag, PropertyID id, std::int32_t& out)
{
    const PropertyValue* member = FindBagMember(bag, id);
    // The type tag is compared before reading, so a value of another numeric type is refused here
    // and never reaches GetInt.
    if (member == nullptr || member->GetType() != PropertyType::Int) return false;
    return member->GetInt(out);
}

bool ReadMemberUInt(const PropertyValue& bag, PropertyID id, std::uint32_t& out)
{
    return ReadTyped(bag, id, out, &PropertyValue::GetUInt);
}

bool ReadMemberEnum(const PropertyValue& bag, PropertyID id, std::uint32_t& out)
{
    const PropertyValue* member = FindBagMember(bag, id);
    // Two type tags are let through, since both are read with the same GetEnum.
    if (member == nullptr ||
        (member->GetType() != PropertyType::Enum && member->GetType() != PropertyType::PropertyName))
        return false;
    return member->GetEnum(out);
}

// Brings the accepted forms to one 32-bit word, so equal numbers compare equal however the layout
// stored them: an Enum 3 and an Int 3 both give 3.
bool ReadMemberWord(const PropertyValue& bag, PropertyID id, std::uint32_t& out)
{
    const PropertyValue* member = FindBagMember(bag, id);
    if (member == nullptr) return false;
    std::uint32_t word = 0;
    std::int32_t number = 0;
    switch (member->GetType()) {
    case PropertyType::Enum:
    case PropertyType::PropertyName:
        if (!member->GetEnum(word)) return false;
        break;
    case PropertyType::Int:
        if (!member->GetInt(number)) return false;
        // The cast keeps the bit pattern and does no range check: an Int of -1 comes out as
        // 0xFFFFFFFF.
        word = static_cast<std::uint32_t>(number);
        break;
    // Types not named above are left to GetUInt, whose answer decides whether the member counts as
    // a word.
    default:
        if (!member->GetUInt(word)) return false;
        break;
    }
    out = word;
    return true;
}

bool ReadMemberInt64(const PropertyValue& bag, PropertyID id, std::int64_t& out)
{
    return ReadTyped(bag, id, out, &PropertyValue::GetInt64);
}

bool ReadMemberFloat(const PropertyValue& bag, PropertyID id, float& out)
{
    const PropertyValue* member = FindBagMember(bag, id);
    if (member == nullptr || member->GetType() != PropertyType::Float) return false;
    return member->GetFloat(out);
}

bool ReadMemberBool(const PropertyValue& bag, PropertyID id, bool& out)
{
    return ReadTyped(bag, id, out, &PropertyValue::GetBool);
}

bool ReadMemberInstance(const PropertyValue& bag, PropertyID id, std::uint64_t& out)
{
    return ReadTyped(bag, id, out, &PropertyValue::GetInstanceID);
}

bool ReadMemberText(const PropertyValue& bag, PropertyID id, StringInfo& out)
{
    const PropertyValue* member = FindBagMember(bag, id);
    StringInfo text;
    if (member == nullptr || !member->GetStringInfo(text)) return false;
    out = text;
    return true;
}

std::unordered_map<std::uint32_t, std::uint32_t> BuildValueMap(const UIElement& element, PropertyID list,
                                                               PropertyID keyMember, PropertyID valueMember)
{
    PropertyValue entries;
    // An element without the property gives an empty map, the same answer as an empty list.
    if (!element.GetProperty(list, entries)) return {};
    return BuildValueMap(entries, keyMember, valueMember);
}

std::unordered_map<std::uint32_t, std::uint32_t> BuildValueMap(const PropertyValue& entries, PropertyID keyMember,
                                                               PropertyID valueMember)
{
    std::unordered_map<std::uint32_t, std::uint32_t> map;
    std::uint32_t count = 0;
    if (!entries.GetArraySize(count)) return map;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A new bag for each turn keeps the members of one entry from showing up in the next. With
        // the pairs (1,10), (2,20), (1,30) the result is 1 to 30 and 2 to 20.
        PropertyValue bag;
        std::uint32_t key = 0, value = 0;
        if (entries.GetArrayElement(i, bag) && ReadMemberWord(bag, keyMember, key) &&
            ReadMemberWord(bag, valueMember, value))
            map[key] = value;
    }
    return map;
}
