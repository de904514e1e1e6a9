/*
 * Resolves the leader and the members from the group bag through one shared read, which can run
 * any number of times because each run rebuilds the member list.
 */
#include "game/client/ui/blocks/records/panels/ElementGroupB.h"

#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/records/panels/ElementGroupMembers.h"

ElementGroupB::~ElementGroupB() = default;

void ElementGroupB::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    if (value.GetPropertyID() == kGroup) ReadGroup(value);
}

void ElementGroupB::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    PropertyValue bag;
    if (GetProperty(kGroup, bag)) ReadGroup(bag);
}

void ElementGroupB::ReadGroup(const PropertyValue& bag)
{
    // A named element of another class sets the leader to null; only an id that finds nothing
    // leaves it alone.
    if (UIElement* leader = FindElementNamedInRecord(this, bag, kLeader)) m_leader = leader->IsA(kLeaderClass);
    CollectGroupMembers(*this, bag, kMembers, kMemberClass, m_members);
}
