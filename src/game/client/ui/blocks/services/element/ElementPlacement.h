// Sizing and placement of game panels in integer pixels with inclusive rectangles (width =
// right - left + 1): grow a container around its visible children, centre an element, fill or
// scale to the screen, keep a pop-up beside its anchor and on the screen, stretch list rows,
// and carry a point between two elements' coordinates. The screen is the element manager's
// (the render device's primary target). Every function but FillScreen and PlacePopupAtAnchor
// takes a null element and then does nothing. Main thread only.
#pragma once

#include <cstdint>

class UIElement;
class UIElement_ListBox;
class UIElement_Text;
class StringInfo;

struct PopupAnchor {
    std::int32_t gapX = 0;
    std::int32_t gapY = 0;
    std::int32_t popupWidth = 0;
    std::int32_t popupHeight = 0;
    UIElement* anchor = nullptr;
};

// A point relative to an element.
struct HotSpot {
    UIElement* element = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The screen the functions place against: the element manager's, 0 × 0 without one.
std::int32_t GetGameUIScreenWidth();
std::int32_t GetGameUIScreenHeight();

void SizeElementToChildren(UIElement* element, bool fitHeight, bool fitWidth, bool clampToScreen);
// Honours the keep-inside flag of the element's description.
void CentreInParent(UIElement* element, bool horizontally, bool vertically);
void FillScreen(UIElement& element);
void CentreOnScreen(UIElement* element);
// The scale in effect; the anchor point (0x10001840/41) keeps its place on the screen. A scale
// last stored that is not finite or not above 0 counts as 1.0.
float ScaleElementToScreen(UIElement* element, float maxScale, float originX, float originY);
// Corner 0 right-below, 1 right-above, 2 left-below, 3 left-above (above 3 as 0).
void AnchoredPopupPosition(const PopupAnchor& anchor, std::uint32_t corner, std::int32_t& x, std::int32_t& y);
// Flips the corner at each screen edge it would cross, then clamps onto the screen.
void PlacePopupAtAnchor(UIElement& popup, const PopupAnchor& anchor, std::uint32_t corner);
void StretchRowsToListWidth(UIElement_Text* list);
// Every item of the list takes the list's width less the item's own left margin.
void FitListItemsToWidth(UIElement_ListBox* list);
// The list takes the size of its laid-out items, then lays them out again at that size.
void SizeListToContent(UIElement_ListBox* list);
void RebaseHotSpot(UIElement* from, UIElement* to, HotSpot& hotSpot);
// The text element takes the size its text needs laid out on one screen's width (its margins
// included), so that no part of a short label is cut; nothing for a null element.
void SizeToText(UIElement_Text* element, const StringInfo& text);
