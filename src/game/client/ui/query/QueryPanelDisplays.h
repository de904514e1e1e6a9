// The query classes that are plain panels: they hand the answer's members to named children
// (texts, icons, strips, nested lists), place the children side by side and size themselves to
// them, or hide or collapse themselves when the answer has nothing to show.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class UIElement;

// Adds `total` rows to the panel's list child 0x10003085, the first `filled` in the filled state;
// the list is not emptied first.
void ShowPips(UIElement* panel, std::int32_t filled, std::int32_t total);

std::uint32_t RegisterQueryPanelDisplays();
