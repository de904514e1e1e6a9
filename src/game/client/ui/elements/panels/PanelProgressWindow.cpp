/*
 * Fills the parts of a panel that show a step: its progress fill and marker, its text and its
 * name. Each function tolerates a missing element, and the progress window keeps the last offset
 * and length computed.
 */
#include "game/client/ui/elements/panels/PanelProgressWindow.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/elements/base/ElementLookup.h"
#include "game/client/ui/elements/base/FillFraction.h"

double UpdateProgressFraction(PanelProgressWindow& window, UIElement* progress, UIElement* marker,
                              std::int64_t current, bool beforeLastStep, bool showMarker)
{
    // Without a progress element the window and the marker also stay as they were.
    if (progress == nullptr) return 0.0;
    double fill = 1.0;
    if (beforeLastStep) {
        current = std::min(current, window.end);
        // With start 100 and end 300, current 150 gives offset 50 and length 200. Current 350 is
        // first cut to 300, giving offset 200, and current 80 gives 0 rather than -20.
        window.offset = std::max<std::int64_t>(0, current - window.start);
        window.length = window.end - window.start;
        fill = FillFraction(static_cast<double>(window.offset), static_cast<double>(window.length));
    } else {
        // When beforeLastStep is false the bar is full, and the window holds no span.
        window.offset = 0;
        window.length = 0;
    }
    progress->SetFloatProperty(PanelProgressWindow::kFillProperty, static_cast<float>(fill));
    if (marker != nullptr) marker->SetVisible(showMarker);
    return fill;
}

void FillStepText(UIElement& panel, const StringInfo& stepText, bool asTooltip)
{
    if (asTooltip) {
        panel.SetText(stepText);
        panel.SetBoolProperty(uiprop::kShowsTooltip, true);
        return;
    }
    if (auto* text = AsTextElement(FindChildElementOfType16(&panel, kStepTextChild))) text->SetTextContent(stepText);
}

void FillStepName(UIElement& panel, std::int32_t record, std::int32_t step)
{
    auto* text = AsTextElement(FindChildElementOfType16(&panel, kStepNameChild));
    if (text == nullptr) return;
    StringInfo name;
    // A failed call or an empty name keeps the text already shown.
    if (InvokeScript_0769_001E(record, step, name) && !name.IsEmpty()) text->SetTextContent(name);
}
