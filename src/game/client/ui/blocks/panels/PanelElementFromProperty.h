// Elements a panel makes from a layout its own properties name: a nested collection whose DataID
// member 0x100014A1 is the layout and whose enumerated member 0x10000F06 the element in it; and
// the enumerated-name tooltip made that way from 0x100010D7. Null whenever something is
// missing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class UIElement;

struct PanelElementFromProperty {
    static constexpr PropertyID kLayoutMember = 0x100014A1, kElementMember = 0x10000F06;
    static constexpr PropertyID kEnumTooltip = 0x100010D7;
    static constexpr std::uint32_t kTooltipEnumeration = 0x1000004E;
};

UIElement* MakeElementFromProperty(const UIElement& panel, PropertyID id);
// The made element's text part (itself, else its first text child) shows the value's name in
// enumeration 0x1000004E.
UIElement* SetEnumTooltip(const UIElement& panel, std::uint32_t value);
