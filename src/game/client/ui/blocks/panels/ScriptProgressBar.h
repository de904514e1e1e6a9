// The bar of a script progress panel: the game scripts give a current value and a maximum; the
// bar (a meter, class 17) fills with their ratio (0 without a maximum above 0) and tells both in
// its tooltip, or a text of its own when both are 0. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"

class UIElement;

struct ScriptProgressBar {
    static constexpr PropertyID kFill = 0x2F3, kTooltipText = 0x601;
    static constexpr std::uint32_t kTable = 0x10000065, kCountsToken = 0xB8DDFC0, kEmptyToken = 0x4C3A754;
    static constexpr std::uint32_t kCurrentVariable = 0x8A76A74, kMaximumVariable = 0x5168;
};

namespace ScriptProgressPanel {

// Answers the fill given to the bar (null: nothing is set).
float UpdateBar(UIElement* bar);
void UpdateBarTooltip(UIElement* bar, std::int32_t current, std::int32_t maximum);

} // namespace ScriptProgressPanel
