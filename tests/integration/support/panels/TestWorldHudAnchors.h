// How the test world's heads-up display follows a window larger than the size its layouts are
// drawn for (1024 by 768): the game panel grows with the screen, the elements of its right column
// keep their distance from the right edge and those of its bottom rows their distance from the
// bottom edge; the rest (the player's column at the left, the middle column) keep their place.
// The separate heads-up layouts (the chat window, the message lines, the controlled entity's
// panel) follow the same edges.
#pragma once

#include <cstdint>
#include <string>

class ElementDesc;

namespace testworld {

// The size the test world's layouts are drawn for.
inline constexpr int kHudDesignWidth = 1024, kHudDesignHeight = 768;

// The client's anchoring modes of an edge: 4 moves the near edge (left, top) by the parent's
// growth, 5 the far edge (right, bottom); 0 keeps the edge where the layout put it.
struct HudAnchors {
    std::uint32_t left = 0, top = 0, right = 0, bottom = 0;
};
inline constexpr std::uint32_t kFollowNearEdge = 4, kFollowFarEdge = 5;

struct HudRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The anchors of an element drawn at the rectangle of a parent of the design size: one whose
// left edge lies in the parent's right quarter follows the right edge, one whose top lies in
// its bottom quarter the bottom edge.
constexpr HudAnchors EdgeAnchorsFor(const HudRect& design, int designWidth = kHudDesignWidth,
                                    int designHeight = kHudDesignHeight)
{
    HudAnchors anchors;
    if (design.x >= designWidth * 3 / 4) {
        anchors.left = kFollowNearEdge;
        anchors.right = kFollowFarEdge;
    }
    if (design.y >= designHeight * 3 / 4) {
        anchors.top = kFollowNearEdge;
        anchors.bottom = kFollowFarEdge;
    }
    return anchors;
}
// Gives the element the anchors of its rectangle.
void AnchorToNearestEdges(ElementDesc& element, int designWidth = kHudDesignWidth,
                          int designHeight = kHudDesignHeight);
// Gives each child of the element the anchors of its rectangle in the element, and the element
// itself right and bottom edges that follow its parent's, so it grows with the screen.
void AnchorChildrenToEdges(ElementDesc& parent);

// Where an element drawn at the rectangle stands in a parent of the size, as the client lays it
// out: an edge in mode 4 or 5 moves by the parent's growth, the others stay.
constexpr HudRect AnchoredRect(const HudRect& design, const HudAnchors& anchors, int width, int height,
                               int designWidth = kHudDesignWidth, int designHeight = kHudDesignHeight)
{
    const int dx = width - designWidth, dy = height - designHeight;
    // Inclusive edges, as the layout keeps them.
    int left = design.x, right = design.x + design.width - 1;
    int top = design.y, bottom = design.y + design.height - 1;
    if (anchors.left == kFollowNearEdge) left += dx;
    if (anchors.right == kFollowFarEdge) right += dx;
    if (anchors.top == kFollowNearEdge) top += dy;
    if (anchors.bottom == kFollowFarEdge) bottom += dy;
    return HudRect{left, top, right - left + 1, bottom - top + 1};
}
// The rectangle a heads-up element drawn at the design rectangle takes on a screen of the size.
constexpr HudRect HudRectOnScreen(const HudRect& design, int width, int height)
{
    return AnchoredRect(design, EdgeAnchorsFor(design), width, height);
}

// Writes the player's preferences file (UserPreferences.ini) so that the client runs in a window
// of the size (the device clamps it to the display's work area) rather than on the whole
// display. False when it could not be written.
bool WriteWindowSizePreference(const std::string& preferencesFile, int width, int height);

// A place of the heads-up display (kX, kY of P) as it stands in a window of the size.
template <class P, int Width, int Height> struct PlaceInWindow : P {
    static constexpr int kX = HudRectOnScreen({P::kX, P::kY, 1, 1}, Width, Height).x;
    static constexpr int kY = HudRectOnScreen({P::kX, P::kY, 1, 1}, Width, Height).y;
};

} // namespace testworld
