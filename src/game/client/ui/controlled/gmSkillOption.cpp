/*
 * Reads typed members out of a property bag for the skill entries, falling back to a default when
 * the value is no struct or lacks the member, and shows the decoration accordingly.
 */
#include "game/client/ui/controlled/gmSkillOption.h"

#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"

bool gmSkillOption::BagMember(const PropertyValue& bag, std::uint32_t id, PropertyValue& out)
{
    const PropertyPayload* payload = bag.GetType() == PropertyType::Struct ? bag.GetPayload() : nullptr;
    return payload != nullptr && payload->GetMember(id, out);
}

bool gmSkillOption::BagBool(const PropertyValue& bag, std::uint32_t id, bool fallback)
{
    PropertyValue member;
    bool value = fallback;
    if (BagMember(bag, id, member)) member.GetBool(value);
    return value;
}

std::uint32_t gmSkillOption::BagWord(const PropertyValue& bag, std::uint32_t id)
{
    PropertyValue member;
    std::uint32_t word = 0;
    // Tries unsigned, then enum, then signed. A signed -1 becomes 0xFFFFFFFF, which callers treat
    // as no skill, just like the 0 of a missing member.
    if (BagMember(bag, id, member) && !member.GetUInt(word) && !member.GetEnum(word)) {
        std::int32_t value = 0;
        if (member.GetInt(value)) word = static_cast<std::uint32_t>(value);
    }
    return word;
}

void gmSkillOption::ShowDecoration(const PropertyValue& bag)
{
    if (UIElement* decoration = FindDescendant(kDecoration)) decoration->SetVisible(BagBool(bag, kShowDecoration));
}

bool gmSkillOption::Configure(InstanceID, const PropertyValue& bag)
{
    ShowDecoration(bag);
    return true;
}
