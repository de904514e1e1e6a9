// KeyedIconElement (0x1000013B): shows one icon chosen by an enumerated key from a table the
// layout gives (0x10002490: a list of records, each a key 0x10002734 and an icon 0x1000248E),
// and, when 0x10002492 asks for it, a tooltip naming the key through enumeration 0x1000006D.
// Applying the key (0x10002734) selects; the walk stops at the first record that is malformed
// (not a record, or without an enumerated key), so a bad record before the match leaves the
// icon as it was. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

class KeyedIconElement : public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x1000013B;
    static constexpr PropertyID kIconTable = 0x10002490;
    static constexpr PropertyID kKey = 0x10002734;
    static constexpr PropertyID kIcon = 0x1000248E;
    static constexpr PropertyID kTooltipSwitch = 0x10002492;
    static constexpr std::uint32_t kKeyEnumeration = 0x1000006D;
    static constexpr std::uint32_t kIconDrawMode = 4;

    KeyedIconElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~KeyedIconElement() override;

    void ApplyProperty(const PropertyValue& value) override;

    // True when an icon was chosen.
    bool SelectIcon(std::uint32_t key);
    void ShowKeyTooltip(std::uint32_t key);
};

// The property ids of one member of the keyed-icon family: its table, a record's key and icon
// fields, its tooltip switch and the enumeration that names a key.
struct KeyedIconIds {
    PropertyID table;
    PropertyID key;
    PropertyID icon;
    PropertyID tooltipSwitch;
    std::uint32_t keyEnumeration;
};
inline constexpr KeyedIconIds kKeyedIconIds{KeyedIconElement::kIconTable, KeyedIconElement::kKey,
                                            KeyedIconElement::kIcon, KeyedIconElement::kTooltipSwitch,
                                            KeyedIconElement::kKeyEnumeration};
// The icon element of class 0x10000059, whose table other panels' icon elements hold too.
inline constexpr std::uint32_t kNestedIconClass = 0x10000059;
inline constexpr KeyedIconIds kNestedIconIds{0x10000A67, 0x10000C0E, 0x100006DF, 0x10000FE8, 0x1000006C};

// The selection on any element that holds the table: the first record of the key gives the icon
// and the tooltip; true when an icon was chosen.
bool SelectKeyedIcon(UIElement& element, const KeyedIconIds& ids, std::uint32_t key);
void ShowKeyedIconTooltip(UIElement& element, const KeyedIconIds& ids, std::uint32_t key);
// The selection of class 0x10000059 on an element that holds its table.
inline bool HandleNestedPropertyListQuery(UIElement& element, std::uint32_t key)
{
    return SelectKeyedIcon(element, kNestedIconIds, key);
}
