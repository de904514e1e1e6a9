/*
 * Shows or hides one indicator element and keeps a boolean property of the local player in step
 * with it. Once the player exists, a stored true shows the indicator if indicatorAllowed agrees
 * and is otherwise reset to false; later the matching update code flips both through Toggle.
 */
#include "game/client/ui/gameplay/controlled/panels/gmToggleIndicatorPanel.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"

namespace {

// A missing player, a missing property or a value that is no bool all read as off.
bool PlayerSwitch()
{
    PropertyValue value;
    bool on = false;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && EntityProperties::Inq(player, gmToggleIndicatorPanel::kSwitch, value)) value.GetBool(on);
    return on;
}

void RequestPlayerSwitch(bool on)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    PropertyValue value(gmToggleIndicatorPanel::kSwitch);
    if (value.SetBool(on)) EntityProperties::Set(player, value);
}

} // namespace

gmToggleIndicatorPanel::gmToggleIndicatorPanel(UIMessageHandlerBase* host)
    : GameUIPanel(host, kLayoutKey, kPanel, 0)
{
    requestSwitch = &RequestPlayerSwitch;
    SetState(true);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // Covers a panel made while the player is already there, without waiting for a login notice.
    if (GetLocalPlayerEntity() != nullptr) OnPlayerAdded();
}

bool gmToggleIndicatorPanel::IsIndicatorShown() const
{
    const UIElement* indicator = GetElement() != nullptr ? GetElement()->FindDescendant(kIndicator) : nullptr;
    return indicator != nullptr && indicator->IsVisible();
}

void gmToggleIndicatorPanel::OnPlayerAdded()
{
    if (GetLocalPlayerEntity() == nullptr || !PlayerSwitch()) return;
    UIElement* indicator = GetElement() != nullptr ? GetElement()->FindDescendant(kIndicator) : nullptr;
    // A null indicatorAllowed counts as a refusal, so the stored switch is turned off.
    if (indicatorAllowed != nullptr && indicatorAllowed()) {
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
    // What is on screen decides, not the stored property. A missing indicator counts as hidden, so
    // the request is then for true.
    const bool on = !IsIndicatorShown();
    if (requestSwitch != nullptr) requestSwitch(on);
    if (UIElement* indicator = GetElement() != nullptr ? GetElement()->FindDescendant(kIndicator) : nullptr)
        indicator->SetVisible(on);
}
