// The walk the element groups share: the elements that entries 0, 1, ... of a bag's array
// member name below the group, kept when they are of the wanted class. The walk ends at the
// first entry that names no element (a missing id in the middle ends it there).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/property/PropertyValue.h"

class UIElement;

void CollectGroupMembers(UIElement& group, const PropertyValue& bag, PropertyID member, std::uint32_t classId,
                         std::vector<UIElement*>& out);

// The number of entries of the bag's array member; 0 when the bag is no record or the member
// no array.
std::uint32_t GroupArraySize(const PropertyValue& bag, PropertyID member);
