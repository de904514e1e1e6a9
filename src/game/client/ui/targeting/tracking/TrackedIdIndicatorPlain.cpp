/*
 * Uses the base indicator's behaviour, started from its own constructor.
 */
#include "game/client/ui/targeting/tracking/TrackedIdIndicatorPlain.h"

TrackedIdIndicatorPlain::TrackedIdIndicatorPlain(LayoutDesc* layout, const ElementDesc& desc)
    : TrackedIdIndicator(layout, desc, false)
{
    Start();
}
