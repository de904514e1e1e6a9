/*
 * Asks the game scripts for a current value and a maximum and turns them into the bar's fill and
 * tooltip.
 */
#include "game/client/ui/blocks/panels/ScriptProgressBar.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace ScriptProgressPanel {

float UpdateBar(UIElement* bar)
{
    std::int32_t current = 0, maximum = 0;
    if (!InvokeScript_010E_0004(current, maximum)) current = maximum = 0;
    // 30 of 120 gives 0.25. The ratio is not clamped, and a maximum of 0 or less gives 0 without
    // dividing.
    const float fill = maximum > 0 ? static_cast<float>(current) / static_cast<float>(maximum) : 0.0f;
    if (bar == nullptr) return fill;
    bar->SetFloatProperty(ScriptProgressBar::kFill, fill);
    UpdateBarTooltip(bar, current, maximum);
    return fill;
}

void UpdateBarTooltip(UIElement* bar, std::int32_t current, std::int32_t maximum)
{
    if (bar == nullptr) return;
    StringInfo text;
    // A failed script call arrives here as two zeros and so gets the empty text; 0 of 120 still
    // shows its counts.
    if (current != 0 || maximum != 0) {
        text.SetTokenAndTable(ScriptProgressBar::kCountsToken, ScriptProgressBar::kTable);
        text.SetIntVariable(ScriptProgressBar::kCurrentVariable, current);
        text.SetIntVariable(ScriptProgressBar::kMaximumVariable, maximum);
    } else {
        text.SetTokenAndTable(ScriptProgressBar::kEmptyToken, ScriptProgressBar::kTable);
    }
    bar->SetStringInfoProperty(ScriptProgressBar::kTooltipText, text);
    bar->SetBoolProperty(uiprop::kShowsTooltip, true);
}

} // namespace ScriptProgressPanel
