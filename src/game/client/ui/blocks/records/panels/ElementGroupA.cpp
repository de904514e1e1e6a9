/*
 * Passes each applied property to the base and, when it is the group bag, rebuilds the member list
 * from it.
 */
#include "game/client/ui/blocks/records/panels/ElementGroupA.h"

#include "game/client/ui/blocks/records/panels/ElementGroupMembers.h"

ElementGroupA::~ElementGroupA() = default;

void ElementGroupA::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    if (value.GetPropertyID() != kGroup) return;
    CollectGroupMembers(*this, value, kMembers, kMemberClass, m_members);
}
