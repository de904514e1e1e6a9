/*
 * Centres a window's title text and its decorations. ComputeTitleLayout is plain arithmetic on two
 * widths; LayoutTitle applies the result to the elements, changing their horizontal place and
 * width but keeping their top and height.
 */
#include "plugin/bindings/gameplay/controls/QorinWindowTitle.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"

namespace {

constexpr std::int32_t kMinimumTitle = 120;
constexpr std::int32_t kWindowMargin = 140;
constexpr std::int32_t kDecorationExtra = 80;
constexpr PropertyID kClearedTextProperties[] = {0x478, 0x34A, 0x51E, 0x174};

} // namespace

// The window limit beats the minimum: width 200 with text 50 wants 120, but the limit is 60, so
// textWidth is 60. Width 400 with text 200 gives textWidth 200, textX 100, decorationWidth 280 and
// decorationX 60.
TitleLayout ComputeTitleLayout(std::int32_t windowWidth, std::int32_t measuredWidth)
{
    TitleLayout out;
    // Widened to 64 bits so that the subtraction cannot overflow at extreme widths.
    const std::int64_t limit = std::int64_t{windowWidth} - kWindowMargin;
    const std::int64_t wanted = std::max<std::int64_t>(measuredWidth, kMinimumTitle);
    out.textWidth = static_cast<std::int32_t>(std::max<std::int64_t>(std::min(wanted, limit), 0));
    out.textX = static_cast<std::int32_t>((std::int64_t{windowWidth} - out.textWidth) / 2);
    out.decorationWidth = out.textWidth + kDecorationExtra;
    out.decorationX = static_cast<std::int32_t>((std::int64_t{windowWidth} - out.decorationWidth) / 2);
    return out;
}

void LayoutTitle(UIElement* element, std::int32_t measuredWidth)
{
    if (element == nullptr) return;
    UIElement* container = element->FindDescendant(kTitleContainerElement);
    UIElement* text = container != nullptr ? container->GetFirstChild() : nullptr;
    if (text == nullptr) return;
    const TitleLayout layout = ComputeTitleLayout(element->GetWidth(), measuredWidth);
    text->SetPosition(layout.textX, text->GetLayoutRect().top);
    text->SetSize(layout.textWidth, text->GetHeight());
    for (std::uint32_t id : kTitleDecorationElements) {
        // Decorations are looked up with FindChild, and a missing one does not stop the other.
        UIElement* decoration = element->FindChild(id);
        if (decoration == nullptr) continue;
        decoration->SetPosition(layout.decorationX, decoration->GetLayoutRect().top);
        decoration->SetSize(layout.decorationWidth, decoration->GetHeight());
    }
    for (PropertyID id : kClearedTextProperties) text->SetIntProperty(id, 0);
}
