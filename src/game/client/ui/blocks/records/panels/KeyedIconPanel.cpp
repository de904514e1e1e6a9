/*
 * Passes each applied property to the base, then selects the icon again whenever that property is
 * the key.
 */
#include "game/client/ui/blocks/records/panels/KeyedIconPanel.h"

#include "game/client/ui/blocks/icons/KeyedIconSelection.h"

KeyedIconPanel::~KeyedIconPanel() = default;

void KeyedIconPanel::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() == kKey) HandleNestedPropertyListQuery(*this, KeyedIconKeyOf(value));
}
