// The program's support-ticket service and the neighbours it asks: the account's session ticket
// and name, the shard, the local player, the application's game type, language and support
// address, the loaded plug-ins (through PluginServicesPort) and the player's system messages.
// Made at start-up, started with the support address once the client's members are attached,
// released at shutdown. The ticket is never logged.
#pragma once

#include "core/string/RefString.h"
#include "shell/web/SupportTicketService.h"

class ProgramSupportTicketNeighbours final : public SupportTicketNeighbours {
public:
    RefString GetSessionTicket() override;
    RefString GetAccountName() override;
    RefString GetWorldName() override;
    bool HasLocalPlayer() override;
    RefString GetLocalPlayerName() override;
    RefString GetGameType() override;
    RefString GetLanguageName() override;
    RefString GetSupportServiceAddress() override;
    RefString GetLoadedPluginsText() override;
    void SendSystemMessage(const SupportTicketMessage& message) override;
    void FireTicketsUpdated() override;

    void SetServiceAddress(const RefString& address) { m_address = address; }

private:
    RefString m_address;
};

bool CreateProgramSupportTickets();
// False when none was made; logs "Support tickets: service started".
bool StartProgramSupportTickets(const RefWString& serviceUrl);
void ReleaseProgramSupportTickets();
