#include "game/client/ui/component/PixelRectElement.h"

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
    if (surface != nullptr)
        surface->SetGeometry(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                             static_cast<float>(height));
    UpdateLayout();
}
