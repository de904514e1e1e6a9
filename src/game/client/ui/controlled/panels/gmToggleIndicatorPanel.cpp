/*
 * Keeps one indicator in step with a bool property of the local player. OnPlayerAdded applies the
 * stored switch when a player exists, subject to indicatorAllowed, and Toggle flips it when the
 * matching update request arrives from the element manager. Neither writes the property directly:
 * both go through requestSwitch, while the indicator is changed at once.
 */
#include "game/client/ui/controlled/panels/gmToggleIndicatorPanel.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "core/log/LogSystem.h"
#include "engine/shared/interp/stubs/ScriptStub.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"

namespace {

// A missing player or property reads as off.
bool PlayerSwitch()
{
    PropertyValue value;
    bool on = false;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && EntityProperties::InqWithClassFallback(player, gmToggleIndicatorPanel::kSwitch, value)) value.GetBool(on);
    return on;
}

void RequestPlayerSwitch(bool on)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    PropertyValue value(gmToggleIndicatorPanel::kSwitch);
    // The change is only requested from the game, and only if the value accepts the bool.
    if (value.SetBool(on)) RequestEntityPropertyChange(player, value);
}

} // namespace

bool gmToggleIndicatorPanel::FiledIndicatorCheck()
{
    const std::uint32_t id = GetControlledRoleIds().indicatorCheck;
    const WorldEntity* player = GetLocalPlayerEntity();
    // Tested before the player, so a table without a check answers true even when no player
    // exists.
    if (id == 0) return true;
    if (player == nullptr) return false;
    ScriptStub call(id, player);
    call.PushSelf();
    // An unfinished run counts as a refusal, which makes OnPlayerAdded ask for the switch to be
    // turned off.
    if (call.Run() != RunStatus::Finished) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "gmToggleIndicatorPanel: check 0x%08X did not finish\n", id);
        return false;
    }
    const bool allowed = call.PopBool();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmToggleIndicatorPanel: the check %s the indicator\n",
                     allowed ? "allows" : "refuses");
    return allowed;
}

gmToggleIndicatorPanel::gmToggleIndicatorPanel(UIMessageHandlerBase* host)
    : GameUIPanel(host, kLayoutKey, kPanel, 0)
{
    requestSwitch = &RequestPlayerSwitch;
    // Escape's close of every open panel would leave its key lighting a lamp nobody sees.
    StayThroughCloseAll();
    SetState(true);
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kUpdateKind);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // With a player already present, the switch is applied now without waiting for a login notice.
    // The subscription stays, so a later login applies it again.
    if (GetLocalPlayerEntity() != nullptr) OnPlayerAdded();
}

gmToggleIndicatorPanel::~gmToggleIndicatorPanel()
{
    // Withdraws the constructor's registration under the same kind, so the manager does not keep a
    // pointer to a destroyed panel.
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
}

void gmToggleIndicatorPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t code)
{
    if (kind != kUpdateKind) return GameUIPanel::OnUpdateRequest(kind, code);
    OnUpdate(kind, static_cast<std::uint32_t>(code));
}

bool gmToggleIndicatorPanel::IsIndicatorShown() const
{
    const UIElement* indicator = GetElement() != nullptr ? GetElement()->FindDescendant(kIndicator) : nullptr;
    return indicator != nullptr && indicator->IsVisible();
}

void gmToggleIndicatorPanel::OnPlayerAdded()
{
    // A switch that is off returns here without hiding the indicator.
    if (GetLocalPlayerEntity() == nullptr || !PlayerSwitch()) return;
    UIElement* indicator = GetElement() != nullptr ? GetElement()->FindDescendant(kIndicator) : nullptr;
    // A null check counts as allowed. With the switch on and the check refusing, the indicator is
    // left untouched and requestSwitch(false) is called.
    if (indicatorAllowed == nullptr || indicatorAllowed()) {
        if (indicator != nullptr) indicator->SetVisible(true);
    } else if (requestSwitch != nullptr) {
        requestSwitch(false);
    }
}

void gmToggleIndicatorPanel::OnUpdate(std::uint32_t kind, std::uint32_t code)
{
    if (kind == kUpdateKind && code == kToggleCode) Toggle();
}

void gmToggleIndicatorPanel::Toggle()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    // The new state comes from what is visible, not from the property, whose change is only
    // requested. A hidden indicator gives true: the switch is asked on and the indicator shown in
    // the same call.
    const bool on = !IsIndicatorShown();
    if (requestSwitch != nullptr) requestSwitch(on);
    if (UIElement* indicator = GetElement() != nullptr ? GetElement()->FindDescendant(kIndicator) : nullptr)
        indicator->SetVisible(on);
}
