// Where a game tooltip goes on the screen. Beside the pointer it opens right and below while the
// pointer is in the left or top half of the screen and turns left or up past the middle, so it
// grows away from the nearer edge; at the fixed anchor it sits at the anchor's corner. Either way
// the result is clamped so the whole tooltip stays on screen (a tooltip larger than the screen
// keeps its top-left corner at 0). Pure arithmetic over 64-bit intermediates: no overflow for any
// input.
#pragma once

#include <cstdint>

struct TooltipPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct TooltipScreenFacts {
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    // The element manager's offsets of a tooltip from the pointer (0 without a manager).
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
};

TooltipPoint PlaceTooltipNearPointer(TooltipPoint pointer, std::int32_t width, std::int32_t height,
                                     const TooltipScreenFacts& screen);
TooltipPoint PlaceTooltipAtAnchor(TooltipPoint anchor, std::int32_t width, std::int32_t height,
                                  const TooltipScreenFacts& screen);
