#include "game/client/ui/blocks/views/PixelRectElement.h"

#include "engine/client/ui/uielement/system/UISurface.h"

void PixelRectElement::SetPixelRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    UIElement* parent = GetParent();
    if (parent == nullptr) return;
    UISurface* surface = GetUISurface() != nullptr ? GetUISurface() : parent->GetUISurface();
    const auto scale = parent->GetUIScale();
    const float sx = scale[0] != 0.0f ? scale[0] : 1.0f;
    const float sy = scale[1] != 0.0f ? scale[1] : 1.0f;
    // The base setters place and size it (the replaced ones do nothing); they tell the parent of
    // a changed size and move the surface.
    SetPositionBase(static_cast<std::int32_t>(static_cast<float>(x) / sx), static_cast<std::int32_t>(static_cast<float>(y) / sy));
    SetSizeBase(static_cast<std::int32_t>(static_cast<float>(width) / sx),
                static_cast<std::int32_t>(static_cast<float>(height) / sy));
    m_pixelRect = IntRect{x, y, static_cast<std::int32_t>(std::int64_t{x} + width - 1),
                          static_cast<std::int32_t>(std::int64_t{y} + height - 1)};
    // Surfaces stand on the screen, the rectangle in the parent's pixels: it is moved by where
    // those pixels stand, the parent's place for its own surface, the parent's parent's (with the
    // parent's layout place) for the parent's.
    if (surface != nullptr) {
        std::int64_t originX = 0, originY = 0;
        if (surface == GetUISurface()) {
            originX = parent->GetScreenX();
            originY = parent->GetScreenY();
        } else {
            if (const UIElement* above = parent->GetParent()) {
                originX = above->GetScreenX();
                originY = above->GetScreenY();
            }
            originX += parent->GetLayoutRect().left;
            originY += parent->GetLayoutRect().top;
        }
        surface->SetGeometry(static_cast<float>(originX + x), static_cast<float>(originY + y), static_cast<float>(width),
                             static_cast<float>(height));
    }
    UpdateLayout();
}
