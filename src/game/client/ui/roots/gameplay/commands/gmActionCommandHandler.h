// Forwards the commands the game scripts know as game actions to the local player's action
// controller, with the times of press and release, while the player is in control (between its
// notices 0x1000018F and 0x10000143).
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class gmActionCommandHandler final : public UIMessageHandler, public ECM_Session, public ECM_Game68 {
public:
    static constexpr std::uint32_t kStopCommand = 0x100000EF, kHeldScript = 0x010C0001, kHeldArgument = 0x10000344;
    static constexpr std::uint32_t kStarted = 6, kEnded = 4;

    explicit gmActionCommandHandler(UIMessageHandlerBase* host);
    ~gmActionCommandHandler() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000018F(Entity*) override; // the player takes control
    void RecvNotice_10000143(Entity*) override; // the player gives it up
    void Update(std::uint32_t kind, std::uint32_t command);
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override
    {
        Update(kind, static_cast<std::uint32_t>(argument));
    }
    bool IsForwarding() const { return m_forwarding; }

private:
    void CommandStarted(std::uint32_t command);
    void CommandEnded(std::uint32_t command);

    // Stands for the update requests while no element manager exists.
    bool m_forwarding = false;
};
