/*
 * Creates and fills a label that tells of a gain or a loss through a state, a localized text and a
 * tooltip. CreateReputationLabel makes the element from a mapped layout and hands it to
 * FillReputationLabel, which finds the text child, picks state and string tokens by the gain flag
 * and puts one tooltip on both child and label. When the fill reports false, the creator discards
 * the new element and returns null.
 */
#include "game/client/ui/blocks/text/ReputationLabel.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

void TrackTooltipHover(UIElement* element)
{
    element->SetFlags1(UIElement::kF1RestMessages, true);
}

} // namespace

bool FillReputationLabel(UIElement* label, std::int32_t amount, const StringInfo& faction, bool gain)
{
    using namespace reputationlabel;
    // Lookup and class check come before any change, so a false return leaves a caller's element
    // untouched; a null label ends the same way.
    UIElement* found = label != nullptr ? label->FindDescendant(kText) : nullptr;
    UIElement* text = found != nullptr ? found->IsA(UIElement_Text::kClassNumber) : nullptr;
    if (text == nullptr) return false;
    label->SetState(gain ? kGainState : kLossState);
    StringInfo shown, tooltip;
    shown.SetTokenAndTable(gain ? kGainText : kLossText, kTable);
    tooltip.SetTokenAndTable(gain ? kGainTooltip : kLossTooltip, kTable);
    // Only the tooltip gets the amount. Its sign is not looked at: -50 with gain true still uses
    // the gain wording.
    tooltip.SetIntVariable(kAmountVariable, amount);
    shown.SetVariableStringInfo(kFactionVariable, faction);
    tooltip.SetVariableStringInfo(kFactionVariable, faction);
    SetElementText(text, shown);
    SetElementTooltipText(text, tooltip);
    TrackTooltipHover(text);
    text->SetBoolProperty(kTextTooltipFlag, true);
    SetElementTooltipText(label, tooltip);
    TrackTooltipHover(label);
    return true;
}

UIElement* CreateReputationLabel(UIElementManager* manager, std::uint32_t layoutKey, UIElementID id,
                                 std::int32_t amount, const StringInfo& faction, bool gain)
{
    if (manager == nullptr) return nullptr;
    UIElement* label = manager->CreateElementFromMappedLayout(nullptr, layoutKey, id);
    if (label == nullptr) return nullptr;
    if (!FillReputationLabel(label, amount, faction, gain)) {
        label->DestroyLater();
        return nullptr;
    }
    return label;
}
