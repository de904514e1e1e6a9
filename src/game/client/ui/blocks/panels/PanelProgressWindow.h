// The progress of a panel through a record timeline: the window between the positions of the
// current step and the next, and how far the current position has come through it. On the
// last step the bar is full whatever the positions. The step's text and name go to the panel's
// step children. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class UIElement;
class UIElement_Text;

struct PanelProgressWindow {
    static constexpr std::uint32_t kFillProperty = 0x2F3;

    std::int64_t start = 0;
    std::int64_t end = 0;
    // What the last update measured: the offset into the window and its length.
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

// Clamps current to the window's end and fills the progress child (null: nothing happens); the
// marker child, when there is one, is shown exactly when showMarker. Answers the fill given.
// Equal step positions give an empty bar before the last step, never a division by zero.
double UpdateProgressFraction(PanelProgressWindow& window, UIElement* progress, UIElement* marker,
                              std::int64_t current, bool beforeLastStep, bool showMarker);

class StringInfo;

inline constexpr std::uint32_t kStepTextChild = 0x1000112A, kStepNameChild = 0x1000114F;

// The record's step text in the panel's child 0x1000112A, or (the tooltip variant) as the
// panel's own tooltip.
void FillStepText(UIElement& panel, const StringInfo& stepText, bool asTooltip);
// Child 0x1000114F shows the scripts' name of the record's current step; unchanged when they
// give none.
// The text element that took the step's name; null when the panel has none or the scripts name none.
UIElement_Text* FillStepName(UIElement& panel, std::int32_t record, std::int32_t step);

// The local player's value of the property as a 64-bit position when it is a 64-bit value; 0
// without a player or for any other value.
std::int64_t GetCurrentPosition(PropertyID positionProperty);
// The window runs from the record's position of the current step to that of the next step (the
// same step when it is the last); the progress child takes the record's state, and the fill
// follows the player's position. The marker shows when the record has an owner and the scripts'
// marker test holds for it. Nothing without a current step (negative).
void UpdateProgressWindow(PanelProgressWindow& window, UIElement* progress, UIElement* marker, std::int32_t record,
                          std::int32_t currentStep, PropertyID positionProperty, bool hasOwner);
