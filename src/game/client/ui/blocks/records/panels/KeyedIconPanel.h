// KeyedIconPanel (0x10000059): an icon element whose key property 0x10000C0E chooses its icon
// from its own icon table (the nested property list query); a key of another value type selects
// with key 0. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

class KeyedIconPanel : public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000059;
    static constexpr PropertyID kKey = 0x10000C0E;

    KeyedIconPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~KeyedIconPanel() override;

    void ApplyProperty(const PropertyValue& value) override;
};
