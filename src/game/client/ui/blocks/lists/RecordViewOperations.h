// Pointing a record view at a record: through the view an element holds, or through the view
// its layout places at 0x1000001E. Main thread only.
#pragma once

#include <cstdint>

class RecordViewElement;
class UIElement;

inline constexpr std::uint32_t kRecordViewChild = 0x1000001E;

// The held view (null does nothing) takes the id and refreshes.
void SetHeldRecordView(RecordViewElement* view, std::uint32_t recordId);
// The record id of the view an item slot record or detail element holds; 0 (no record) for
// another element or one whose layout lacks the view.
std::uint32_t GetHeldRecordId(UIElement* element);
// The descendant 0x1000001E, when it is a record view (class 0x10000063), takes the id and
// refreshes; null, and nothing changed, otherwise.
RecordViewElement* ShowRecordInChild(UIElement& element, std::uint32_t recordId);
// The descendant id of class 0x10000063 seen as a record view, or null.
RecordViewElement* FindRecordView(UIElement& element, std::uint32_t id);

// A record view made for a panel: the layout mapped to 0x1000003A, created under the panel with
// the given element id, and its descendant 0x1000012E when that is a record view; null when the
// manager, the layout or the view is missing.
RecordViewElement* CreateRecordView(UIElement& panel, std::uint32_t elementKey);
// Each element from the child up to (and including) the panel takes as its width the right edge
// of the element below it, keeping its own height.
void FitAncestorsToChild(UIElement& child, const UIElement& panel);
