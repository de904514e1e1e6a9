/*
 * Resolves the elements that a bag's array names and, separately, tells the array's size. A caller
 * that must get past an entry naming no element loops over the size itself, since the collecting
 * walk stops there.
 */
#include "game/client/ui/blocks/records/panels/ElementGroupMembers.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

void CollectGroupMembers(UIElement& group, const PropertyValue& bag, PropertyID member, std::uint32_t classId,
                         std::vector<UIElement*>& out)
{
    // Cleared first, so reading a bag again replaces the members instead of doubling them.
    out.clear();
    for (std::uint32_t index = 0;; ++index) {
        UIElement* found = FindElementNamedInRecordArray(&group, bag, member, index);
        if (found == nullptr) return;
        // An element of another class is left out but does not end the walk.
        if (UIElement* typed = found->IsA(classId)) out.push_back(typed);
    }
}

std::uint32_t GroupArraySize(const PropertyValue& bag, PropertyID member)
{
    const PropertyCollection* members = bag.GetType() == PropertyType::Struct ? bag.GetSubCollection() : nullptr;
    PropertyValue list;
    std::uint32_t count = 0;
    if (members == nullptr || !members->Get(member, list) || list.GetType() != PropertyType::Array ||
        !list.GetArraySize(count))
        return 0;
    return count;
}
