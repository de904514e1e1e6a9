// PlainTextLabel (0x1000023C): a button text with no behaviour of its own; it exists so that
// layouts can name it.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"

class PlainTextLabel : public UIElement_Button {
public:
    static constexpr std::uint32_t kClassId = 0x1000023C;

    PlainTextLabel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}
    ~PlainTextLabel() override;
};
