// KeyedIconElement (0x1000013B): shows one icon chosen by an enumerated key from a table the
// layout gives (0x10002490: a list of records, each a key 0x10002734 and an icon 0x1000248E),
// and, when 0x10002492 asks for it, a tooltip naming the key through enumeration 0x1000006D.
// Applying the key (0x10002734) selects; the walk stops at the first record that is malformed
// (not a record, or without an enumerated key), so a bad record before the match leaves the
// icon as it was. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"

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

inline constexpr KeyedIconIds kKeyedIconElementIds = {KeyedIconElement::kIconTable, KeyedIconElement::kKey,
                                                      KeyedIconElement::kIcon, KeyedIconElement::kTooltipSwitch,
                                                      KeyedIconElement::kKeyEnumeration};
