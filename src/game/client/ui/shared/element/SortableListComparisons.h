// The comparison functions the game's sortable lists register by sort key: item texts and the
// rendered texts of two StringInfo properties, case-insensitively, and an enumerated property as
// an unsigned number (-1, 0, 1). A null item gives -1 whichever side it is on, and CompareItemText
// gives -1 for an item that is no text element: the lists these sort order their rows with a
// stable sort, which stays within its range under such an order. An item without the compared
// property compares as an empty text or as 0. No state; main thread only.
#pragma once

#include "engine/shared/property/PropertyType.h"

class UIElement;

int CompareItemText(const UIElement* a, const UIElement* b);
int CompareItemStringProperty3B32(const UIElement* a, const UIElement* b);
int CompareItemStringProperty1572(const UIElement* a, const UIElement* b);
int CompareItemEnumProperty243(const UIElement* a, const UIElement* b);
