/*
 * Supplies the support web panel with its page values, sends its page requests and passes on its
 * ticket refresh. InstallProgramSupportWebPanel publishes the ports and registers a maker with the
 * panel manager; the maker fetches the ports again each time a panel is built. The ports object is
 * held by plain pointer, so it must outlive its installation and the panels made over it.
 */
#include "game/client/program/support/ProgramSupportWebPorts.h"

#include <string>

#include "engine/client/ui/uiweb/UIWebCore.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "core/version/CompatibilityVersion.h"
#include "game/client/program/support/ProgramSupportTickets.h"
#include "game/client/ui/blocks/services/text/WebPageParameters.h"
#include "game/client/ui/social/panels/PanelManager.h"
#include "platform/crt/Utf16.h"
#include "shell/client/Client.h"
#include "shell/web/SupportTicketService.h"

namespace {

std::unique_ptr<UIMessageHandler> MakeSupportWebPanel(UIMessageHandlerBase* host)
{
    SupportWebPorts* ports = SupportWebPanel::GetProgramPorts();
    if (ports != nullptr) return std::make_unique<SupportWebPanel>(host, *ports);
    // With no ports set, the row still gets a handler, but one whose state is switched off.
    auto closed = std::make_unique<UIMessageHandler>(host);
    closed->SetState(false);
    return closed;
}

// A null CStr() becomes an empty string here, because building a std::string from a null pointer
// is undefined.
std::string Text(const RefString& text) { return text.CStr() != nullptr ? std::string(text.CStr()) : std::string(); }

} // namespace

SupportPageValues ProgramSupportWebPorts::GatherValues()
{
    SupportPageValues values;
    // The neighbours the ticket service asks hold the same account, shard, player and language.
    ProgramSupportTicketNeighbours neighbours;
    // Without a client the support address, game type and bug address keep their defaults, while
    // the values below are still gathered.
    if (Client* client = Client::Get()) {
        RefString text;
        client->GetSupportAddress(text);
        values.supportUrl = Text(text);
        client->GetGameType(text);
        values.gameType = Text(text);
        client->GetBugReportAddress(text);
        values.bugUrl = Text(text);
    }
    values.shard = Text(neighbours.GetWorldName());
    values.account = Text(neighbours.GetAccountName());
    values.characterName = Text(neighbours.GetLocalPlayerName());
    values.language = Text(neighbours.GetLanguageName());
    RefString race, characterClass, location;
    std::int32_t level = 1;
    // The report is filled in only when the player's parameters can be read; otherwise it stays at
    // its default, and the starting level of 1 is not passed on.
    if (GetLocalPlayerPageParameters(&race, &characterClass, &location, &level))
        values.report = SupportCharacterReport{Text(race), Text(characterClass), Text(location), level};
    values.compatibilityVersion = Text(GetCompatibilityVersion(nullptr));
    const RefString ticket = neighbours.GetSessionTicket();
    // An empty ticket is not assigned, which leaves values.ticket as it was constructed.
    if (!ticket.IsEmpty()) values.ticket = Text(ticket);
    return values;
}

void ProgramSupportWebPorts::LoadRequest(WebViewElement& view, const SupportPageRequest& request)
{
    WebRequest web;
    web.url = platform::Utf8ToUtf16Lossy(request.url);
    web.postBody = platform::Utf8ToUtf16Lossy(request.body);
    // The header tells the server to parse the body as form fields, so request.body has to be in
    // that encoding already.
    web.headers.emplace(u"Content-Type", u"application/x-www-form-urlencoded");
    view.QueueRequest(web);
}

void ProgramSupportWebPorts::RefreshTickets()
{
    if (SupportTicketService* service = SupportTicketService::GetRegistered()) service->AccountHasUpdatedTickets();
}

void InstallProgramSupportWebPanel(SupportWebPorts* ports)
{
    // The ports are set before the maker that reads them. Passing null clears both, so the panel
    // manager no longer calls MakeSupportWebPanel.
    SupportWebPanel::SetProgramPorts(ports);
    PanelManager::SetCommandControllerMaker(SupportWebPanel::kRegistryKey, ports != nullptr ? &MakeSupportWebPanel : nullptr);
}
