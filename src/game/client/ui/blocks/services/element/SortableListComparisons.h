// The comparison functions the game's sortable lists register by sort key: item texts and the
// rendered text of the StringInfo 0x10003B32, case-insensitively. The order property's and the
// sort text's comparisons are CompareByOrderProperty (shared listener operations) and
// CompareElementsBySortText (element lookups). A null item gives -1 whichever side it is on, and
// CompareItemText gives -1 for an item that is no text element: the lists these sort order their
// rows with a stable sort, which stays within its range under such an order. An item without the
// compared property compares as an empty text. No state; main thread only.
#pragma once

#include "engine/shared/property/PropertyType.h"

class UIElement;

int CompareItemText(const UIElement* a, const UIElement* b);
int CompareItemStringProperty3B32(const UIElement* a, const UIElement* b);
