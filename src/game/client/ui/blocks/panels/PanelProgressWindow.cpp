/*
 * Measures how far the local player has come between two step positions of a record and shows it
 * on a progress element, with separate helpers for the step's text and name. UpdateProgressWindow
 * asks the scripts for the window's bounds, reads the position through GetCurrentPosition and
 * hands both to UpdateProgressFraction. That function depends on start and end being stored in the
 * window before it is called.
 */
#include "game/client/ui/blocks/panels/PanelProgressWindow.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/FillFraction.h"

double UpdateProgressFraction(PanelProgressWindow& window, UIElement* progress, UIElement* marker,
                              std::int64_t current, bool beforeLastStep, bool showMarker)
{
    // Without a progress element the marker, offset and length also stay as they were.
    if (progress == nullptr) return 0.0;
    double fill = 1.0;
    if (beforeLastStep) {
        current = std::min(current, window.end);
        // For a window of 100 to 300, position 150 gives offset 50 of 200, position 40 gives 0,
        // and 350 is first cut to 300 and gives 200.
        window.offset = std::max<std::int64_t>(0, current - window.start);
        window.length = window.end - window.start;
        fill = FillFraction(static_cast<double>(window.offset), static_cast<double>(window.length));
    } else {
        // The last step has no next position to measure against, so both are zeroed and fill keeps
        // its initial 1.0.
        window.offset = 0;
        window.length = 0;
    }
    progress->SetFloatProperty(PanelProgressWindow::kFillProperty, static_cast<float>(fill));
    if (marker != nullptr) marker->SetVisible(showMarker);
    return fill;
}

void FillStepText(UIElement& panel, const StringInfo& stepText, bool asTooltip)
{
    // The tooltip variant writes to the panel itself and never looks for the step text child.
    if (asTooltip) {
        panel.SetText(stepText);
        panel.SetBoolProperty(uiprop::kShowsTooltip, true);
        return;
    }
    if (auto* text = AsTextElement(FindChildElementOfType16(&panel, kStepTextChild))) text->SetTextContent(stepText);
}

UIElement_Text* FillStepName(UIElement& panel, std::int32_t record, std::int32_t step)
{
    auto* text = AsTextElement(FindChildElementOfType16(&panel, kStepNameChild));
    if (text == nullptr) return nullptr;
    StringInfo name;
    // An empty name counts as none, so the text already shown isn't blanked.
    if (!InvokeScript_0769_001E(record, step, name) || name.IsEmpty()) return nullptr;
    text->SetTextContent(name);
    return text;
}

std::int64_t GetCurrentPosition(PropertyID positionProperty)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value(positionProperty);
    std::int64_t position = 0;
    // The type is checked before reading, so a value of another integer type gives 0 too.
    if (player == nullptr || !EntityProperties::Inq(player, positionProperty, value) ||
        value.GetType() != PropertyType::Int64 || !value.GetInt64(position))
        return 0;
    return position;
}

void UpdateProgressWindow(PanelProgressWindow& window, UIElement* progress, UIElement* marker, std::int32_t record,
                          std::int32_t currentStep, PropertyID positionProperty, bool hasOwner)
{
    if (currentStep < 0) return;
    const auto lastStep = static_cast<std::int32_t>(InvokeScript_0769_000E(record));
    const bool beforeLastStep = currentStep < lastStep;
    // With last step 5, step 4 runs to 5, while step 5 uses itself and so has equal start and end.
    const std::int32_t nextStep = beforeLastStep ? currentStep + 1 : currentStep;
    window.start = static_cast<std::int64_t>(InvokeScript_0769_0008(record, currentStep));
    window.end = static_cast<std::int64_t>(InvokeScript_0769_0008(record, nextStep));
    if (progress != nullptr) progress->SetState(InvokeScript_0769_0020(record));
    // The scripts are asked only when there is an owner.
    const bool showMarker = hasOwner && InvokeScript_0769_001C(record);
    UpdateProgressFraction(window, progress, marker, GetCurrentPosition(positionProperty), beforeLastStep, showMarker);
}
