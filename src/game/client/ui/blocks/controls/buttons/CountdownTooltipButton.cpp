/*
 * Puts the remaining time into the button's tooltip when the pointer rests on it, and reacts to
 * game notices through the scripts. PrepareTooltip works from the frame clock and m_endTime, which
 * is supplied through SetEndTime; the notices take a separate path that calls a script or refills
 * the state texts. The player's instance id is stored at construction or at login.
 */
#include "game/client/ui/blocks/controls/buttons/CountdownTooltipButton.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"

#include <string>


#include "core/log/LogSystem.h"
#include "core/string/RefString.h"
#include "core/time/Clock.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/panels/PanelScriptTexts.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

CountdownTooltipButton::CountdownTooltipButton(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Button(layout, desc)
{
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) BindToPlayer(player);
    ECM_Game11::Subscribe(ECM_Game11::kId_100001B5, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000452, this);
    ECM_Game11::Subscribe(ECM_Game11::kId_10000453, this);
}

void CountdownTooltipButton::BindToPlayer(WorldEntity* player)
{
    // The id is kept instead of the pointer, so nothing dangles here when the entity goes away.
    if (player != nullptr) m_player = player->instanceID;
}

void CountdownTooltipButton::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player the login subscription stays, so a later notice can still bind.
    if (player == nullptr) return;
    BindToPlayer(player);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void CountdownTooltipButton::RecvNotice_100001B5()
{
    if (!IsVisibleOnScreen()) return;
    DataID record;
    GetDataIDProperty(kRecordDataId, record);
    InvokeScript_011F_00B9(static_cast<std::int32_t>(record.did));
}

void CountdownTooltipButton::RecvNotice_10000453()
{
    ShowStateTexts();
}

void CountdownTooltipButton::RecvNotice_10000452()
{
    ShowStateTexts();
}

void CountdownTooltipButton::ShowStateTexts()
{
    if (!FillStateTexts(*this)) return;
    // What the layout's state child and text took, when the layout gives the button them.
    std::string parts;
    if (const UIElement* state = FindDescendant(PanelScriptTexts::kStateChild))
        parts += ", its state child takes state " + std::to_string(state->GetState());
    if (const UIElement_Text* text = AsTextElement(FindDescendant(PanelScriptTexts::kStateText)))
        parts += std::string(", its text \"") + RefString::FromWide(text->GetText(), 65001).CStr() + "\"";
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "CountdownTooltipButton 0x%08X: the scripts' state texts give the tooltip \"%s\", %s%s\n",
                     GetElementID(), RefString::FromWide(GetTooltipText().GetText(), 65001).CStr(),
                     IsVisible() ? "shown" : "hidden", parts.c_str());
}

void CountdownTooltipButton::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
    // Hiding comes after the base update, so the button ends up hidden whatever the base did; it
    // has to be shown again after each child update.
    SetVisible(false);
}

bool CountdownTooltipButton::OnPointerRest(std::int32_t x, std::int32_t y)
{
    // Runs before the base handles the rest, so the tooltip text is already up to date there.
    PrepareTooltip();
    return UIElement_Button::OnPointerRest(x, y);
}

void CountdownTooltipButton::PrepareTooltip()
{
    if (m_endTime == 0.0) return;
    StringInfo tooltip = GetTooltipText();
    double left = m_endTime - FrameTimeSeconds.load();
    // A passed end time reads as zero, not as a negative time: with an end of 130, a clock at
    // 100.5 leaves 29.5 and a clock at 131 leaves 0.
    if (left < 0.0) left = 0.0;
    const bool secondUnit = GetEnabledByDefault(this);
    StringInfo duration;
    FormatDurationTextA(static_cast<float>(left), false, false, secondUnit, duration);
    // The duration is a text of its own, set as a variable of the tooltip, so the wording around
    // it is kept.
    tooltip.SetVariableStringInfo(kLeftVariable, duration);
    SetText(tooltip);
}
