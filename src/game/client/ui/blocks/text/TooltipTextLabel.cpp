/*
 * Keeps a button's tooltip property in step with its draggable flag.
 */
#include "game/client/ui/blocks/text/TooltipTextLabel.h"

TooltipTextLabel::TooltipTextLabel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    SetFlags1(kCreationFlag, true);
}

TooltipTextLabel::~TooltipTextLabel() = default;

void TooltipTextLabel::ApplyProperty(const PropertyValue& value)
{
    // The base must run first: WantsTooltip reads the flag that applying the property updates.
    UIElement_Button::ApplyProperty(value);
    if (value.GetPropertyID() == uiprop::kDraggable) SetBoolProperty(uiprop::kShowsTooltip, WantsTooltip());
}
