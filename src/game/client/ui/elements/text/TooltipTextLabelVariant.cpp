/*
 * Defines the destructor here; the class adds no members to release.
 */
#include "game/client/ui/elements/text/TooltipTextLabelVariant.h"

TooltipTextLabelVariant::~TooltipTextLabelVariant() = default;
