#include "game/client/ui/elements/panels/PanelProgressWindow.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/elements/base/FillFraction.h"

double UpdateProgressFraction(PanelProgressWindow& window, UIElement* progress, UIElement* marker,
                              std::int64_t current, bool beforeLastStep, bool showMarker)
{
    if (progress == nullptr) return 0.0;
    double fill = 1.0;
    if (beforeLastStep) {
        current = std::min(current, window.end);
        window.offset = std::max<std::int64_t>(0, current - window.start);
        window.length = window.end - window.start;
        fill = FillFraction(static_cast<double>(window.offset), static_cast<double>(window.length));
    } else {
        window.offset = 0;
        window.length = 0;
    }
    progress->SetFloatProperty(PanelProgressWindow::kFillProperty, static_cast<float>(fill));
    if (marker != nullptr) marker->SetVisible(showMarker);
    return fill;
}
