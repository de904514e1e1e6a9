/*
 * Measures a text element's laid-out lines and sizes the element to them.
 */
#include "game/client/ui/roots/gameplay/GamePlayUIStaticData.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"

std::int32_t LaidOutTextHeight(const UIElement_Text& element)
{
    const TextStore& store = element.GetStore();
    const auto& lines = store.GetLines();
    if (lines.empty()) return 0;
    const auto last = static_cast<std::uint32_t>(lines.size() - 1);
    // A last line with top 40 and height 18 gives 58.
    return store.LineTop(last) + lines.back().height;
}

void FitTextHeight(std::int32_t width, UIElement_Text& element)
{
    // The width goes in before the layout, so the lines are laid out for it.
    element.SetSize(width, element.GetHeight());
    element.LayoutLines();
    element.SetSize(element.GetWidth(), LaidOutTextHeight(element));
}
