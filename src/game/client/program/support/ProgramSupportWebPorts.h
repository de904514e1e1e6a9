// The in-game support panel's neighbours as the program has them: the support, bug and game-type
// options of the application, the shard, the account and its session ticket, the player's name
// and report values (race, class, place, level), the language and the data's compatibility
// version; the page goes to the panel's web view as a queued request, and the support-ticket
// service (when it runs) is asked for the account's updated tickets. The ticket is never logged.
#pragma once

#include <memory>

#include "game/client/ui/frontend/SupportWebPanel.h"

class ProgramSupportWebPorts final : public SupportWebPorts {
public:
    SupportPageValues GatherValues() override;
    void LoadRequest(WebViewElement& view, const SupportPageRequest& request) override;
    void RefreshTickets() override;
};

// Installs the ports for the panel manager's support row (null takes them away): the row then
// makes its panel over them, and without them keeps its stand-in.
void InstallProgramSupportWebPanel(SupportWebPorts* ports);
