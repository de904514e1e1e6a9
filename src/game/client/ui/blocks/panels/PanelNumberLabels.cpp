/*
 * Computes counts from a panel's own count property and writes numbers into its text children.
 * RemainingCount subtracts that own count from an availability, while SetTotalLabel adds it to a
 * value of the local player. Both label functions build their text from a table token and one
 * number variable, and leave the panel alone when the label isn't found.
 */
#include "game/client/ui/blocks/panels/PanelNumberLabels.h"

#include <algorithm>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/blocks/base/ElementLookup.h"

namespace {

// A panel without the property counts as 0, so callers need no separate case.
std::int32_t OwnCount(const UIElement& panel)
{
    std::int32_t own = 0;
    return panel.GetIntProperty(PanelNumberLabels::kOwnCount, own) ? own : 0;
}

} // namespace

std::int32_t RemainingCount(const UIElement& panel, std::int32_t available)
{
    // In 64 bits: a negative own count must not wrap a large availability.
    const std::int64_t left = std::int64_t{available} - OwnCount(panel);
    // With 5 available and 8 own, -3 becomes 0; with INT32_MAX available and -1 own, the result
    // stays at INT32_MAX.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, INT32_MAX));
}

void SetNumberLabel(UIElement& panel, std::uint32_t value)
{
    std::uint32_t labelId = 0;
    if (!panel.GetEnumProperty(PanelNumberLabels::kNumberLabel, labelId) || labelId == 0) return;
    auto* label = AsTextElement(FindChildElementOfType16(&panel, labelId));
    if (label == nullptr) return;
    StringInfo text;
    text.SetTokenAndTable(PanelNumberLabels::kNumberToken, PanelNumberLabels::kNumberTable);
    text.SetUIntVariable(PanelNumberLabels::kNumberVariable, value);
    label->SetTextContent(text);
}

void SetTotalLabel(UIElement& panel, PropertyID playerProperty)
{
    auto* label = AsTextElement(FindChildElementOfType16(&panel, PanelNumberLabels::kTotalLabel));
    if (label == nullptr) return;
    std::int32_t player = 0;
    PropertyValue value(playerProperty);
    if (WorldEntity* entity = GetLocalPlayerEntity(); entity != nullptr && EntityProperties::Inq(entity, playerProperty, value))
        if (!value.GetInt(player)) player = 0;
    // The text is written even when the player value is missing; the total is then the own count
    // alone.
    StringInfo text;
    text.SetTokenAndTable(PanelNumberLabels::kTotalToken, PanelNumberLabels::kTotalTable);
    // Added in 64 bits, so two large counts can't overflow the sum.
    text.SetIntVariable(PanelNumberLabels::kTotalVariable, std::int64_t{player} + OwnCount(panel));
    label->SetTextContent(text);
}
