#include "game/client/ui/records/panels/KeyedIconPanel.h"

#include "game/client/ui/elements/icons/KeyedIconSelection.h"

KeyedIconPanel::~KeyedIconPanel() = default;

void KeyedIconPanel::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() == kKey) HandleNestedPropertyListQuery(*this, KeyedIconKeyOf(value));
}
