// The few constants of the in-game root's unit that are not the option value-name tables (those
// live once, in core/console/ValueNameLists and engine/shared/interp/SharedOptionNames), and the
// text-height fit that text components of the game UI call.
#pragma once

#include <cstdint>

class UIElement_Text;

namespace gameplay_static {
// cos 45, 70, 85, 30 and 60 degrees, as the unit keeps them.
inline constexpr double kCosines[5] = {0.7071067811865476, 0.3420201433256688, 0.08715574274765814, 0.8660254037844387,
                                       0.5000000000000001};
struct GravityRecord {
    std::int32_t a;
    std::int32_t b;
    float gravity;
};
inline constexpr GravityRecord kGravity = {0, 0, -9.8f};
} // namespace gameplay_static

// Sizes the element to `width`, lays its lines out and then takes the height of the laid-out
// text; both sizes go through the element's own size operation.
void FitTextHeight(std::int32_t width, UIElement_Text& element);
// The height of the element's laid-out lines.
std::int32_t LaidOutTextHeight(const UIElement_Text& element);
