// The query classes built on a list: each empties the list, walks an array of the answer and
// makes one row per entry from the list's item templates (by position or key) or from the
// mapped row layout, filling each text row's text and visual state.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class UIElement;
class UIElement_ListBox;

// A text row from template 0 per item that has both a text and a state; the others are skipped.
void FillRowsFromArray(UIElement_ListBox& list, const PropertyValue& items);

// A list class's display followed by a line naming the rows it left from the answer, so that a
// run shows what each list made of what the scripts gave it.
void LogQueryListRows(UIElement& element, const PropertyValue& answer);
template <void (*Show)(UIElement&, PropertyID, const PropertyValue&)>
void ShowAndLogQueryListRows(UIElement& element, PropertyID resultId, const PropertyValue& answer)
{
    Show(element, resultId, answer);
    LogQueryListRows(element, answer);
}

std::uint32_t RegisterQueryListDisplays();
