// The small label game lists add to show a gain or a loss of standing with a faction: a layout
// element in the gain or the loss state, its text naming the faction and its tooltip giving the
// amount. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"

class StringInfo;
class UIElement;
class UIElementManager;

namespace reputationlabel {
inline constexpr UIElementID kText = 0x1000266E;
inline constexpr StateID kGainState = 0x10000285, kLossState = 0x10000284;
inline constexpr std::uint32_t kTable = 0x1000003C;
inline constexpr std::uint32_t kGainText = 0x4528D0E, kGainTooltip = 0x9E92310;
inline constexpr std::uint32_t kLossText = 0xC6FF55E, kLossTooltip = 0x6B14B20;
inline constexpr std::uint32_t kAmountVariable = 0x56A0, kFactionVariable = 0xA588E7E;
inline constexpr PropertyID kTextTooltipFlag = 837;
} // namespace reputationlabel

// Null when the layout gives no element, or one without its text element (then nothing is left
// behind: the element goes to DestroyLater).
UIElement* CreateReputationLabel(UIElementManager* manager, std::uint32_t layoutKey, UIElementID id,
                                 std::int32_t amount, const StringInfo& faction, bool gain);
// The same steps on a label element made elsewhere (a list's own section): false, and the element
// left as it was, when it has no text element.
bool FillReputationLabel(UIElement* label, std::int32_t amount, const StringInfo& faction, bool gain);
