/*
 * Turns a record's progress numbers into the block's state and its meter's fill.
 */
#include "game/client/ui/component/tracker/RecordProgressBlock.h"

#include <algorithm>

#include "game/client/ui/component/tracker/RecordTrackerServices.h"

float RecordProgressFraction(float current, float minimum, float maximum)
{
    // The range is at least 1, which prevents a division by zero. With 10 to 50, a current value
    // of 30 gives 20 / 40 = 0.5; 60 gives 1.25, as nothing caps the top.
    const float range = std::max(maximum - minimum, 1.0f);
    current = std::max(current, 0.0f);
    return std::max(current - minimum, 0.0f) / range;
}

void RecordProgressBlock::Fill(DID record, RecordTrackerServices& services)
{
    if (!services.HasLocalPlayer()) return;
    float current = 0.0f, minimum = 0.0f, maximum = 0.0f;
    std::int32_t state = 0;
    if (!services.Progress(record, current, state, minimum, maximum)) {
        // A failed call may have written some values already.
        current = minimum = maximum = 0.0f;
        state = 0;
    }
    SetState(static_cast<StateID>(state));
    if (UIElement* meter = FindDescendant(kMeter)) meter->SetFloatProperty(kMeterValue, RecordProgressFraction(current, minimum, maximum));
}
