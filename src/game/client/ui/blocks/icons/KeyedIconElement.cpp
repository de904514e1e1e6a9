/*
 * Chooses its icon whenever the key property is applied, running the shared keyed icon functions
 * with this class's own property ids.
 */
#include "game/client/ui/blocks/icons/KeyedIconElement.h"

KeyedIconElement::~KeyedIconElement() = default;

void KeyedIconElement::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() == kKey) SelectIcon(KeyedIconKeyOf(value));
}

bool KeyedIconElement::SelectIcon(std::uint32_t key)
{
    return SelectKeyedIcon(*this, kKeyedIconElementIds, key);
}

void KeyedIconElement::ShowKeyTooltip(std::uint32_t key)
{
    ShowKeyedIconTooltip(*this, kKeyedIconElementIds, key);
}
