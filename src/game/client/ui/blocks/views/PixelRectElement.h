// PixelRectElement (0x1000015F): an element placed by a pixel rectangle its owner sets, divided
// by the parent's UI scale. The framework's size and position setters are ignored, so layout
// passes can neither move nor resize it; only SetPixelRect does.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

class PixelRectElement : public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x1000015F;

    PixelRectElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~PixelRectElement() override = default;

    void UpdateChildren() override { UIElement::UpdateChildren(); }
    void SetSize(std::int32_t, std::int32_t) override {}
    void SetPosition(std::int32_t, std::int32_t) override {}

    // Without a parent nothing happens.
    void SetPixelRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // Left, top, right (x + width - 1) and bottom of the last rectangle set.
    const IntRect& GetPixelRect() const { return m_pixelRect; }

private:
    IntRect m_pixelRect{};
};
