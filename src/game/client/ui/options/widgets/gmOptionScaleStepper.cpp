/*
 * Turns a click on one of three buttons into the same change on every registered slider. The
 * sliders are held as plain pointers and used unchecked, so they must be non-null and outlive
 * their use here.
 */
#include "game/client/ui/options/widgets/gmOptionScaleStepper.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/options/widgets/gmOptionScaleSlider.h"

gmOptionScaleStepper::gmOptionScaleStepper(UIMessageHandlerBase* host) : gmOptionWidget(host)
{
    CreateRow(kRootId, 0);
}

int gmOptionScaleStepper::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage) {
        if (message.targetId == kResetId) ResetSliders();
        else if (message.targetId == kDownId) Step(-kStep);
        else if (message.targetId == kUpId) Step(kStep);
    }
    return gmOptionWidget::HandleMessage(message);
}

void gmOptionScaleStepper::ResetSliders()
{
    for (gmOptionScaleSlider* slider : m_sliders) {
        slider->SetCurrent(1.0f);
        slider->UpdateDisplay();
        slider->Commit(false);
    }
}

void gmOptionScaleStepper::Step(float delta)
{
    for (gmOptionScaleSlider* slider : m_sliders) {
        // Steps from the stored value; an unreadable one reads as 0 and is skipped.
        const float value = slider->ReadOptionValue();
        if (value <= 0.0f) continue;
        slider->SetCurrent(value + delta);
        // The display update clamps to the slider's range, so it must come before the commit: 1.0
        // plus 0.1 with a maximum of 1.05 stores 1.05.
        slider->UpdateDisplay();
        slider->Commit(false);
    }
}
