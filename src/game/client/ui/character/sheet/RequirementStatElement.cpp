/*
 * Supplies the requirement text builder with this stat's data; Refresh writes the value first,
 * then the builder hands its finished tooltip to SinkText.
 */
#include "game/client/ui/character/sheet/RequirementStatElement.h"

#include "engine/shared/entity/EntityLookup.h"

RequirementStatElement::RequirementStatElement(LayoutDesc* layout, const ElementDesc& desc)
    : StatDisplayElement(layout, desc)
{
}

bool RequirementStatElement::IsReady()
{
    return GetLocalPlayerEntity() != nullptr;
}

void RequirementStatElement::Evaluate(PropertyID id, float c, float& x, float& y)
{
    // The fraction is returned in x, its extra part in y.
    x = RatingToFraction(id, c, y);
}

void RequirementStatElement::Refresh()
{
    ShowValueText();
    BuildRequirementText(*this);
}
