// The query classes built on a list: each empties the list, walks an array of the answer and
// makes one row per entry from the list's item templates (by position or key) or from the
// mapped row layout, filling each text row's text and visual state.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class UIElement_ListBox;

// A text row from template 0 per item that has both a text and a state; the others are skipped.
void FillRowsFromArray(UIElement_ListBox& list, const PropertyValue& items);

std::uint32_t RegisterQueryListDisplays();
