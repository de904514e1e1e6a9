/*
 * Fills a panel's text children with answers from the game scripts. Each Fill function works alone
 * and can be called in any order; the text children are written through SetChildText, which
 * ignores a missing or non-text child. FillScriptCount and FillStateTexts also set visibility from
 * what the scripts answer.
 */
#include "game/client/ui/blocks/panels/PanelScriptTexts.h"

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

void SetChildText(UIElement& panel, std::uint32_t id, const StringInfo& text)
{
    if (auto* child = AsTextElement(FindChildElementOfType16(&panel, id))) child->SetTextContent(text);
}

} // namespace

void FillScriptTexts(UIElement& panel, std::int32_t scriptObjectId, std::int32_t scriptSecondaryId)
{
    SetChildText(panel, PanelScriptTexts::kFirstText, InvokeScript_07A6_004E(scriptObjectId));
    SetChildText(panel, PanelScriptTexts::kSecondText, InvokeScript_07A6_004F(scriptSecondaryId));
    SetChildText(panel, PanelScriptTexts::kThirdText, InvokeScript_07A6_0050(scriptObjectId));
    StringInfo kind;
    // The scripts give the kind as a number; one without a name in the enumeration leaves the kind
    // text unchanged.
    if (EnumMapper::LookupStringInfo(PanelScriptTexts::kKindEnumeration, InvokeScript_07A6_0066(scriptObjectId), kind))
        SetChildText(panel, PanelScriptTexts::kKindText, kind);
}

ScriptCountShown FillScriptCount(UIElement& panel, std::int32_t scriptObjectId)
{
    UIElement* holder = FindChildElement(&panel, PanelScriptTexts::kCountHolder);
    if (holder == nullptr) return ScriptCountShown::kNoHolder;
    const bool shown = InvokeScript_07A6_009B(scriptObjectId);
    // Visibility is set before the early return, so a holder shown earlier is hidden once the
    // scripts refuse the count.
    holder->SetVisible(shown);
    if (!shown) return ScriptCountShown::kHidden;
    StringInfo text;
    text.SetTokenAndTable(PanelScriptTexts::kCountToken, PanelScriptTexts::kCountTable);
    text.SetUIntVariable(PanelScriptTexts::kCountVariable, InvokeScript_092E_0007(scriptObjectId));
    // The count text is searched for inside the holder, not in the whole panel.
    SetChildText(*holder, PanelScriptTexts::kCountText, text);
    return ScriptCountShown::kShown;
}

void FillOwnerText(UIElement& panel, std::uint64_t ownerId)
{
    StringInfo name;
    StringInfo text;
    // The checks run in order: no owner means no script call, and a failed call or an empty name
    // falls through to the fallback. One of the two texts is always chosen, so a previous owner's
    // name isn't kept.
    if (ownerId != PanelScriptTexts::kNoOwner && InvokeScript_07A6_0085(ownerId, name) && !name.IsEmpty()) {
        text.SetTokenAndTable(PanelScriptTexts::kOwnerToken, PanelScriptTexts::kOwnerTable);
        text.SetVariableStringInfo(PanelScriptTexts::kOwnerVariable, name);
    } else {
        text.SetTokenAndTable(PanelScriptTexts::kNoOwnerToken, PanelScriptTexts::kOwnerTable);
    }
    SetChildText(panel, PanelScriptTexts::kOwnerText, text);
}

bool FillStateTexts(UIElement& panel)
{
    std::int32_t state = 0;
    StringInfo tooltip, second;
    double visible = 0.0;
    // The flag decides in every case: a failed query leaves it false, so a panel whose state the
    // game cannot give is hidden rather than left showing texts of an earlier state.
    if (!InvokeScript_011F_00BE(state, tooltip, second, visible)) {
        panel.SetVisible(false);
        return false;
    }
    // Text that doesn't resolve is skipped, and the panel keeps its current tooltip text; the
    // second text below follows the same rule.
    if (tooltip.Resolve(true, false)) panel.SetText(tooltip);
    if (UIElement* child = FindChildElement(&panel, PanelScriptTexts::kStateChild))
        child->SetState(static_cast<StateID>(state));
    if (second.Resolve(true, false)) SetChildText(panel, PanelScriptTexts::kStateText, second);
    // The scripts give visibility as a number: exactly 0.0 hides the panel, anything else shows
    // it. This comes last, after the state and texts are in place.
    panel.SetVisible(visible != 0.0);
    return true;
}
