// The child binding the target info classes share: a member of a binding collection names a
// descendant; a missing member keeps the field, a member that names nothing of the wanted kind
// clears it.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class UIElement;
class UIElement_Text;

// False when the member is missing (the field is left as it was).
bool BindInfoElement(UIElement& owner, const PropertyValue& binding, PropertyID member, UIElement*& field);
bool BindInfoText(UIElement& owner, const PropertyValue& binding, PropertyID member, UIElement_Text*& field);
