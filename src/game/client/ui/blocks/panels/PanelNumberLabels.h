// Number labels of game panels: the count a panel has left, a number in the label its layout
// names, and a total of the local player's value and the panel's own. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class UIElement;

struct PanelNumberLabels {
    // The panel's own count, taken from what is available and added to the player's total.
    static constexpr PropertyID kOwnCount = 0x10004A26;
    // The text child that SetNumberLabel writes, named by the layout.
    static constexpr PropertyID kNumberLabel = 0x10003BD0;
    static constexpr std::uint32_t kNumberTable = 0x10000065, kNumberToken = 0xB481439, kNumberVariable = 0x9638BF9;
    static constexpr std::uint32_t kTotalLabel = 0x1000312C;
    static constexpr std::uint32_t kTotalTable = 0x10000012, kTotalToken = 0x25EC96C, kTotalVariable = 0x553E393;
};

// available - the panel's own count, never below 0.
std::int32_t RemainingCount(const UIElement& panel, std::int32_t available);
// The label named by the panel's 0x10003BD0 shows value; nothing when the property is 0 or absent
// or the label is no text.
void SetNumberLabel(UIElement& panel, std::uint32_t value);
// Label 0x1000312C shows the local player's integer property (0 without player or value) plus
// the panel's own count.
void SetTotalLabel(UIElement& panel, PropertyID playerProperty);
