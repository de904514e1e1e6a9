// The order of entity entry rows by the rank the game scripts give their kind (enumeration
// property 0x10003D48); a row without a kind, or a null row, never sorts first. Used to sort
// entry lists whatever order the answer gave them in.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class UIElement;
class UIElement_ListBox;

inline constexpr PropertyID kEntryKindProperty = 0x10003D48;

bool CompareEntryRowsByKind(const UIElement* a, const UIElement* b);
// Sorts the list's rows by CompareEntryRowsByKind, asking the scripts for each row's rank once
// before sorting rather than twice per comparison.
void SortEntryRowsByKind(UIElement_ListBox& list);
