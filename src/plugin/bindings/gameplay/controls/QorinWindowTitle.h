// The title of the game-styled Window: the title text centred at its measured width (at least
// 120, at most the window's width less 140, and never below 0, so a window narrower than 140
// gets an empty title rather than a negative width), and the two decorations 80 wider than it,
// centred too. Run after the window's size changes, after it is built and after its title text
// is set. Main thread only.
#pragma once

#include <cstdint>

class UIElement;

inline constexpr std::uint32_t kTitleContainerElement = 0x10002297;
inline constexpr std::uint32_t kTitleDecorationElements[] = {0x10002DFB, 0x10002296};

struct TitleLayout {
    std::int32_t textX = 0;
    std::int32_t textWidth = 0;
    std::int32_t decorationX = 0;
    std::int32_t decorationWidth = 0;
};

TitleLayout ComputeTitleLayout(std::int32_t windowWidth, std::int32_t measuredWidth);
// Places the title text (the title container's first child) and the decorations of element;
// nothing without the element, the container or its text child.
void LayoutTitle(UIElement* element, std::int32_t measuredWidth);
