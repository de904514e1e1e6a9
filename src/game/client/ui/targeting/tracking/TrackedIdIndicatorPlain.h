// TrackedIdIndicatorPlain (0x10000011): the tracked-id indicator registered under a class of its
// own, behaving exactly as the base. Main thread only.
#pragma once

#include "game/client/ui/targeting/tracking/TrackedIdIndicator.h"

class TrackedIdIndicatorPlain : public TrackedIdIndicator {
public:
    static constexpr std::uint32_t kClassId = 0x10000011;
    TrackedIdIndicatorPlain(LayoutDesc* layout, const ElementDesc& desc);
};
