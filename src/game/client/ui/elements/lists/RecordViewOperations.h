// Pointing a record view at a record: through the view an element holds, or through the view
// its layout places at 0x1000001E. Main thread only.
#pragma once

#include <cstdint>

class RecordViewElement;
class UIElement;

inline constexpr std::uint32_t kRecordViewChild = 0x1000001E;

// The held view (null does nothing) takes the id and refreshes.
void SetHeldRecordView(RecordViewElement* view, std::uint32_t recordId);
// The descendant 0x1000001E, when it is a record view (class 0x10000063), takes the id and
// refreshes; null, and nothing changed, otherwise.
RecordViewElement* ShowRecordInChild(UIElement& element, std::uint32_t recordId);
// The descendant id of class 0x10000063 seen as a record view, or null.
RecordViewElement* FindRecordView(UIElement& element, std::uint32_t id);
