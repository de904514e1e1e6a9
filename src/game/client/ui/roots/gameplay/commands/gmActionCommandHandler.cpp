/*
 * Login subscribes this handler to two notices of the local player, and those switch forwarding on
 * and off. While it is on, the element manager's update requests bring in commands: a start
 * request ends the held action, runs a script, or passes the mapped action with the current time
 * to the ports, and an end request reports the release in the same way.
 */
#include "game/client/ui/roots/gameplay/commands/gmActionCommandHandler.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/roots/gameplay/commands/CommandForwardingPorts.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"

gmActionCommandHandler::gmActionCommandHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

gmActionCommandHandler::~gmActionCommandHandler()
{
    // Goes through the notice handler so that the command category and both update requests are
    // given back; the entity argument is not read.
    if (m_forwarding) RecvNotice_10000143(nullptr);
}

void gmActionCommandHandler::RecvNotice_LoginFinished()
{
    if (Entity* player = GetGamePlayUIServices().LocalPlayer()) {
        ECM_Game68::SubscribeToSource(player, ECM_Game68::kId_1000018F, this);
        ECM_Game68::SubscribeToSource(player, ECM_Game68::kId_10000143, this);
    }
}

void gmActionCommandHandler::RecvNotice_1000018F(Entity*)
{
    // A repeated notice must not take the category or add the requests a second time.
    if (m_forwarding) return;
    m_forwarding = true;
    GetCommandForwardingPorts().SetCommandCategory(this, true);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kStarted);
        manager->AddUpdateRequest(this, kEnded);
    }
}

void gmActionCommandHandler::RecvNotice_10000143(Entity*)
{
    if (!m_forwarding) return;
    m_forwarding = false;
    GetCommandForwardingPorts().SetCommandCategory(this, false);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->RemoveUpdateRequest(this, kStarted);
        manager->RemoveUpdateRequest(this, kEnded);
    }
}

void gmActionCommandHandler::Update(std::uint32_t kind, std::uint32_t command)
{
    if (!m_forwarding) return;
    if (kind == kStarted)
        CommandStarted(command);
    else if (kind == kEnded)
        CommandEnded(command);
}

void gmActionCommandHandler::CommandStarted(std::uint32_t command)
{
    CommandForwardingPorts& ports = GetCommandForwardingPorts();
    if (command == kStopCommand) {
        // The stop command ends here whether or not anything is held, so it never reaches the
        // action lookup.
        if (!ports.IsActionHeld()) return;
        ports.EndHeldAction();
        ports.ShowHeldActionEndedText();
        return;
    }
    const std::uint32_t action = ports.ActionOfCommand(command);
    if (action == 0) return;
    if (ports.IsActionHeld())
        GetGamePlayUIServices().RunScript(kHeldScript, static_cast<std::int32_t>(kHeldArgument));
    else
        ports.ActionStarted(action, GetGamePlayUIServices().Now());
}

void gmActionCommandHandler::CommandEnded(std::uint32_t command)
{
    CommandForwardingPorts& ports = GetCommandForwardingPorts();
    // While an action is held no release is reported, not even for the command whose press started
    // it.
    if (ports.IsActionHeld()) return;
    const std::uint32_t action = ports.ActionOfCommand(command);
    if (action != 0) ports.ActionEnded(action, GetGamePlayUIServices().Now());
}
