// The icon selection the keyed icon elements share: an element's icon table (a list of records,
// each an enumerated key and a DataID icon) chooses the icon of a key, and an enumeration names
// the key in the tooltip when the element's tooltip switch is on. Each family member reads the
// same steps under its own PropertyIDs; HandleNestedPropertyListQuery is the selection under the
// ids of the icon element class 0x10000059, which other panels run on their own icon elements.
// The walk stops at the first record that is malformed (not a record, or without an enumerated
// key), and at the matching record when it has no DataID icon.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class UIElement;

struct KeyedIconIds {
    PropertyID table;
    PropertyID key;
    PropertyID icon;
    PropertyID tooltipSwitch;
    std::uint32_t enumeration;
};

// The icon element of class 0x10000059, whose table other panels' icon elements hold too.
inline constexpr std::uint32_t kNestedIconClass = 0x10000059;
inline constexpr KeyedIconIds kNestedPropertyListIcons = {0x10000A67, 0x10000C0E, 0x100006DF, 0x10000FE8, 0x1000006C};
inline constexpr std::uint32_t kKeyedIconDrawMode = 4;

// True when an icon was chosen.
bool SelectKeyedIcon(UIElement& element, const KeyedIconIds& ids, std::uint32_t key);
void ShowKeyedIconTooltip(UIElement& element, const KeyedIconIds& ids, std::uint32_t key);
bool HandleNestedPropertyListQuery(UIElement& element, std::uint32_t key);
// The key a value names: the word of an enumerated value (type 8 or 10), else 0.
std::uint32_t KeyedIconKeyOf(const PropertyValue& value);
