/*
 * Extends the slider so that each successful commit, and each property notice from the player,
 * also passes the stored scale on to m_target.
 */
#include "game/client/ui/options/widgets/gmOptionScaleSlider.h"

#include <cmath>

float ScaleToSend(float value)
{
    // Absorbs small slider errors around 1: 0.997 is sent as 1, while 0.995 goes out unchanged.
    return std::fabs(value - 1.0f) < 0.004f ? 1.0f : value;
}

bool gmOptionScaleSlider::Commit(bool byUser)
{
    if (!gmOptionSlider::Commit(byUser)) return false;
    ApplyScale();
    return true;
}

void gmOptionScaleSlider::RecvNotice_100003A4(Entity* source)
{
    gmOptionSlider::RecvNotice_100003A4(source);
    ApplyScale();
}

void gmOptionScaleSlider::UpdateTextsFromProperty()
{
    if (m_property == 0) return;
    StringInfo label, tooltip;
    if (!OptionsServices::Get().GetPropertyTexts(m_property, kCheckLabelText, kCheckTooltipText, label, tooltip)) return;
    SetLabel(label);
    SetTooltip(tooltip);
}

void gmOptionScaleSlider::ApplyScale()
{
    // Sends the stored value read back, not m_current.
    ECM_Game15::SendNotice_10000248(m_target, ScaleToSend(ReadOptionValue()));
}
