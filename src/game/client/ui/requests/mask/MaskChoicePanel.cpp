/*
 * Turns the layout's pairs of button and mask into a choice of masks. The child update reads the
 * pairs, Refresh sets each button from what the game scripts answer, and the chosen mask is read
 * back from the buttons themselves, so no second copy of the choice is kept.
 */
#include "game/client/ui/requests/mask/MaskChoicePanel.h"

#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

std::uint32_t CheckedMaskOf(const UIElement* panel, const requestui::MaskPairs& buttons)
{
    std::uint32_t mask = 0;
    for (const auto& [id, bits] : buttons) {
        UIElement* button = panel != nullptr ? panel->FindDescendant(id) : nullptr;
        // A checked button that is disabled adds nothing: with 0x1 and 0x4 checked and the second
        // disabled, the mask is 0x1.
        if (button != nullptr && GetElementToggleState(button) && !IsElementDisabled(button)) mask |= bits;
    }
    return mask;
}

void MaskChoicePanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    PropertyValue list(kButtonList);
    m_buttons.clear();
    if (GetProperty(kButtonList, list)) requestui::ReadMaskPairs(list, kButtonId, kButtonMask, m_buttons);
}

void MaskChoicePanel::ApplyProperty(const PropertyValue& value)
{
    bool locked = false;
    if (value.GetPropertyID() == kLocked && value.GetBool(locked)) {
        m_locked = locked;
        if (UIElement* indicator = FindDescendant(kLockIndicator)) indicator->SetBoolProperty(kLockShownFlag, !locked);
        for (const auto& [id, mask] : m_buttons)
            if (UIElement* button = FindDescendant(id))
                if (UIElement* child = button->FindDescendant(kButtonLockChild)) child->SetVisible(!locked);
    }
    UIElement::ApplyProperty(value);
}

void MaskChoicePanel::Refresh()
{
    std::int32_t available = 0;
    InvokeScript_0C3D_0008(available);
    std::uint32_t chosen = 0;
    // A mask set on the panel itself wins; a missing or zero one falls back to the script's
    // answer.
    if (!requestui::GetFlagsProperty(this, kButtonMask, chosen) || chosen == 0) {
        std::int32_t scripted = 0;
        InvokeScript_0C3D_0009(scripted);
        chosen = static_cast<std::uint32_t>(scripted);
    }
    for (const auto& [id, mask] : m_buttons) {
        UIElement* button = FindDescendant(id);
        if (button == nullptr) continue;
        // With available 0x3 and chosen 0x1, the 0x1 button is enabled and checked, the 0x2 button
        // is unchecked and disabled only while the panel is locked, and a 0x4 button gets the
        // unavailable reason.
        if ((mask & static_cast<std::uint32_t>(available)) != 0) {
            if ((mask & chosen) != 0) {
                SetElementDisabled(button, false);
                SetElementToggleState(button, true);
            } else {
                SetElementToggleState(button, false);
                SetElementDisabled(button, m_locked);
            }
        } else {
            SetElementDisabledReason(button, requestui::ReasonText(kUnavailableReason));
        }
    }
}

std::uint32_t MaskChoicePanel::GetChosenMask() const
{
    return CheckedMaskOf(this, m_buttons);
}
