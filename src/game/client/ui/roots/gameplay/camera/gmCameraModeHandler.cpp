/*
 * Combines held commands, toggles and an overlay count into one wanted steering state. Update and
 * the overlay notice change these inputs and then call Reevaluate, which compares the wanted state
 * with the camera's and applies the difference. The update requests made in the constructor are
 * withdrawn in the destructor.
 */
#include "game/client/ui/roots/gameplay/camera/gmCameraModeHandler.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/roots/gameplay/camera/CameraModeControls.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"

// The controls are bound by reference here, so a later SetCameraModeControls does not reach this
// handler.
gmCameraModeHandler::gmCameraModeHandler(UIMessageHandlerBase* host)
    : UIMessageHandler(host), m_controls(GetCameraModeControls())
{
    m_indicator = QueryHost(kIndicatorLayout, kIndicator);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000108, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kCommandStarted);
        manager->AddUpdateRequest(this, kCommandEnded);
    }
    Reevaluate();
}

gmCameraModeHandler::~gmCameraModeHandler()
{
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->RemoveUpdateRequest(this, kCommandStarted);
        manager->RemoveUpdateRequest(this, kCommandEnded);
    }
    if (m_indicator != nullptr) NotifyHost(m_indicator);
}

bool gmCameraModeHandler::AcceptsCommands() const
{
    if (!m_controls.HasUIManager()) return false;
    // Depth-limited: a parent chain is data the layouts made.
    int depth = 0;
    for (UIElement* element = m_controls.FocusedElement(); element != nullptr && depth < 256;
         element = element->GetParent(), ++depth) {
        PropertyValue value;
        bool accepts = true;
        // The nearest element with a readable boolean decides, starting at the focused one. If
        // none has it, commands are accepted.
        if (element->GetProperty(kAcceptsCommandsProperty, value) && value.GetBool(accepts)) return accepts;
    }
    return true;
}

void gmCameraModeHandler::Update(std::uint32_t kind, std::uint32_t command)
{
    if (kind == kCommandStarted) {
        if (!AcceptsCommands()) return;
        if (command == kPrimaryHeld) {
            // A repeated start of a held command changes nothing, so no reevaluation is needed.
            if (m_primaryOn) return;
            m_primaryOn = true;
        } else if (command == kPrimaryToggle) {
            m_primaryOn = !m_primaryOn;
        } else if (command == kSecondaryHeld) {
            if (m_secondaryOn) return;
            m_secondaryOn = true;
        } else if (command == kSecondaryToggle) {
            m_secondaryOn = !m_secondaryOn;
        } else {
            return;
        }
        Reevaluate();
    } else if (kind == kCommandEnded) {
        // The end of a held command skips AcceptsCommands, so a switch still goes off when the
        // focus has moved meanwhile.
        if (command == kPrimaryHeld && m_primaryOn)
            m_primaryOn = false;
        else if (command == kSecondaryHeld && m_secondaryOn)
            m_secondaryOn = false;
        else
            return;
        Reevaluate();
    }
}

void gmCameraModeHandler::RecvNotice_10000108(bool closed)
{
    // A count rather than a flag: after two overlays open and one closes it is 1, and the primary
    // switch stays suspended.
    m_overlayCount += closed ? -1 : 1;
    Reevaluate();
}

void gmCameraModeHandler::RecvNotice_LoginFinished()
{
    if (Entity* player = GetGamePlayUIServices().LocalPlayer())
        ECM_Physics::SubscribeToSource(player, ECM_Physics::kId_0000001F, this);
}

void gmCameraModeHandler::Reevaluate()
{
    // The switches keep their values without a controller and take effect at the next reevaluation
    // that finds one.
    if (!m_controls.HasActiveController()) return;
    const bool current = m_controls.IsActiveInSteeringMode();
    // With one overlay up, primary on and secondary off give false; secondary on gives true
    // regardless.
    const bool wanted = (m_overlayCount == 0 && m_primaryOn) || m_secondaryOn;
    if (wanted != current) {
        if (wanted)
            ECM_Game15::SendNotice_10000225();
        else
            ECM_Game15::SendNotice_10000226();
        m_controls.SetSteeringMode(wanted);
    }
    m_controls.SetSecondarySwitch(m_secondaryOn);
    // Read back instead of reusing the wanted value, so the input manager and the indicator follow
    // the mode the controls report.
    const bool now = m_controls.IsActiveInSteeringMode();
    m_controls.TellInputManager(now);
    if (m_indicator != nullptr) m_indicator->SetVisible(IsShown() && now);
}
