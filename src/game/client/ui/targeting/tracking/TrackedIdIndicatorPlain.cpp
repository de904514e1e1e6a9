#include "game/client/ui/elements31/tracking/TrackedIdIndicatorPlain.h"

TrackedIdIndicatorPlain::TrackedIdIndicatorPlain(LayoutDesc* layout, const ElementDesc& desc)
    : TrackedIdIndicator(layout, desc, false)
{
    Start();
}
