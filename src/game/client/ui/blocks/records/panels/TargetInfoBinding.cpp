/*
 * Points a panel's child fields at the descendants a binding property names, checking first that
 * the member exists so that a missing name and a name that finds nothing end differently.
 */
#include "game/client/ui/blocks/records/panels/TargetInfoBinding.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

namespace {

// A binding that is not a struct counts as having no members, so the field stays untouched.
bool HasMember(const PropertyValue& binding, PropertyID member)
{
    PropertyValue value;
    const PropertyCollection* members = binding.GetType() == PropertyType::Struct ? binding.GetSubCollection() : nullptr;
    return members != nullptr && members->Get(member, value);
}

} // namespace

bool BindInfoElement(UIElement& owner, const PropertyValue& binding, PropertyID member, UIElement*& field)
{
    if (!HasMember(binding, member)) return false;
    field = FindElementNamedInRecord(&owner, binding, member);
    return true;
}

bool BindInfoText(UIElement& owner, const PropertyValue& binding, PropertyID member, UIElement_Text*& field)
{
    if (!HasMember(binding, member)) return false;
    field = AsTextElement(FindElementNamedInRecord(&owner, binding, member));
    return true;
}
