/*
 * Works out a tooltip's top-left corner in two steps: each axis picks a position on its own,
 * beside the pointer or at the anchor, and ClampOnScreen then pulls it inside the screen.
 */
#include "game/client/ui/social/tooltip/TooltipPlacement.h"

#include <algorithm>

namespace {

// The far edge is clamped after the near one. With screen 1920 and size 300, a value of 1700
// becomes 1620.
std::int32_t ClampOnScreen(std::int64_t value, std::int32_t size, std::int32_t screen)
{
    value = std::max<std::int64_t>(value, 0);
    value = std::min<std::int64_t>(value, std::int64_t{screen} - size);
    // A tooltip wider than the screen: the last clamp went below 0; keep its start visible.
    return static_cast<std::int32_t>(std::max<std::int64_t>(value, 0));
}

} // namespace

TooltipPoint PlaceTooltipNearPointer(TooltipPoint pointer, std::int32_t width, std::int32_t height,
                                     const TooltipScreenFacts& screen)
{
    // The size test guards the division. A pointer exactly in the middle gives 0.5 and counts as
    // the right half.
    const bool leftHalf =
        screen.screenWidth <= 0 || static_cast<float>(pointer.x) / static_cast<float>(screen.screenWidth) < 0.5f;
    const bool topHalf =
        screen.screenHeight <= 0 || static_cast<float>(pointer.y) / static_cast<float>(screen.screenHeight) < 0.5f;
    // The offset applies only when opening to the right; turned left, the tooltip ends at the
    // pointer: 1800 with width 300 gives 1500.
    const std::int64_t x = leftHalf ? std::int64_t{pointer.x} + screen.offsetX : std::int64_t{pointer.x} - width;
    const std::int64_t y = topHalf ? std::int64_t{pointer.y} + screen.offsetY : std::int64_t{pointer.y} - height;
    return {ClampOnScreen(x, width, screen.screenWidth), ClampOnScreen(y, height, screen.screenHeight)};
}

TooltipPoint PlaceTooltipAtAnchor(TooltipPoint anchor, std::int32_t width, std::int32_t height,
                                  const TooltipScreenFacts& screen)
{
    return {ClampOnScreen(anchor.x, width, screen.screenWidth), ClampOnScreen(anchor.y, height, screen.screenHeight)};
}
