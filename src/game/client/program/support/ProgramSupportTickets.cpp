/*
 * Owns the support-ticket service together with the object that answers its questions about
 * account, world, player and client. The three free functions form its life cycle: create builds
 * and registers the pair, start hands over the address and namespaces, release drops both. Start
 * fails before a successful create. The answers are looked up at each call, except the service
 * address, which is stored at start; an answer that cannot be found comes back as an empty string.
 */
#include "game/client/program/support/ProgramSupportTickets.h"

#include <memory>

#include "core/log/LogSystem.h"
#include "core/settings/Registry.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "platform/crt/Utf16.h"
#include "shell/client/Client.h"

namespace {

constexpr PropertyID kSessionTicket = 394, kAccountName = 1015, kWorldName = 1126;
constexpr std::uint32_t kLanguageEnum = 74;

std::unique_ptr<ProgramSupportTicketNeighbours> g_neighbours;
SupportTicketService* g_service = nullptr;

RefString Utf8(const RefWString& text) { return RefString(platform::Utf16ToUtf8Lossy(text.GetView()).c_str()); }

// Reads a property that may hold either plain text or a string info. Plain text is tried first,
// the string info's text second, and a value that offers neither gives an empty string.
RefString TextOf(const PropertyValue& value)
{
    RefWString text;
    StringInfo info;
    if (value.GetText(text)) return Utf8(text);
    if (value.GetStringInfo(info)) return Utf8(info.GetText(false));
    return RefString();
}

// The two requests' namespace URIs: deployment settings of the support web service, kept in
// the settings store beside the logon's (per user first, then system-wide).
constexpr const char16_t* kSettingsKey = u"Software\\Morvane\\Qorin";
constexpr const char16_t* kNewTicketNamespaceValue = u"SupportNewTicketNamespace";
constexpr const char16_t* kUpdatedTicketsNamespaceValue = u"SupportUpdatedTicketsNamespace";

RefWString ReadDeploymentSetting(const char16_t* name)
{
    RefWString value;
    // The first root that has the value wins: a name present under both HKEY_CURRENT_USER and
    // HKEY_LOCAL_MACHINE yields the user's entry, and the machine's entry is read only when the
    // user has none. With neither, the result is empty.
    for (RegistryRootKey root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        if (ReadRegistryString(kSettingsKey, name, value, root)) return value;
    return RefWString();
}

} // namespace

RefString ProgramSupportTicketNeighbours::GetSessionTicket()
{
    PropertyValue value;
    RefWString text;
    // Unlike the account and world names, the ticket is taken only as plain text, with no
    // fall-back to a string info. The empty owner name addresses the current account.
    if (!AccountProperties::Inq(RefString(), kSessionTicket, value, 0) || !value.GetText(text)) return RefString();
    return RefString::FromWideAnsi(text.CStr());
}

RefString ProgramSupportTicketNeighbours::GetAccountName()
{
    PropertyValue value;
    return AccountProperties::Inq(RefString(), kAccountName, value, 0) ? TextOf(value) : RefString();
}

RefString ProgramSupportTicketNeighbours::GetWorldName()
{
    PropertyValue value;
    return WorldProperties::Inq(kWorldName, value) ? TextOf(value) : RefString();
}

bool ProgramSupportTicketNeighbours::HasLocalPlayer() { return GetLocalPlayerEntity() != nullptr; }

RefString ProgramSupportTicketNeighbours::GetLocalPlayerName()
{
    RefWString name;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return RefString();
    return Utf8(GetEntityNameText(name, player));
}

RefString ProgramSupportTicketNeighbours::GetGameType()
{
    RefString type;
    if (Client* client = Client::Get()) client->GetGameType(type);
    return type;
}

RefString ProgramSupportTicketNeighbours::GetLanguageName()
{
    Client* client = Client::Get();
    return client != nullptr ? EnumMapper::LookupNameOrEmpty(kLanguageEnum, client->GetLanguage()) : RefString();
}

// Returns what StartProgramSupportTickets stored through SetServiceAddress. A separately
// constructed neighbours object, such as the local one in ProgramSupportWebPorts::GatherValues,
// has an empty address.
RefString ProgramSupportTicketNeighbours::GetSupportServiceAddress() { return m_address; }

RefString ProgramSupportTicketNeighbours::GetLoadedPluginsText() { return Utf8(PluginServicesPort::LoadedPluginsText()); }

void ProgramSupportTicketNeighbours::SendSystemMessage(const SupportTicketMessage& message)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The notice is sent to the player's entity, so a message that arrives while there is no local
    // player is dropped.
    if (player == nullptr) return;
    StringInfo text;
    text.SetTokenAndTable(message.token, message.table);
    // Variable 0 means that the text has no placeholder to fill, and message.value is then
    // ignored.
    if (message.variable != 0) text.SetNarrowStringVariable(message.variable, message.value);
    ECM_Game32::SendNoticeToSource_10000111(AsNoticeEntity(player), 0, &text);
}

void ProgramSupportTicketNeighbours::FireTicketsUpdated()
{
    // No event of the client's tables carries this news: id 42 there is the server's last words
    // (a text, on which the front end leaves for its farewell screen), and no event with a
    // property collection has that id. Raising it would end the player's screen, so the news is
    // only logged.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Support tickets: the account has updated tickets\n");
}

bool CreateProgramSupportTickets()
{
    // A repeated call keeps the existing service and still reports success.
    if (g_service != nullptr) return true;
    g_neighbours = std::make_unique<ProgramSupportTicketNeighbours>();
    // The service is built over a reference to the neighbours, so they have to be made first and
    // destroyed last.
    g_service = new SupportTicketService(*g_neighbours);
    if (!g_service->RegisterAsService()) {
        // Failed registration undoes both steps in reverse order and leaves both globals null, so
        // a later call can try again from the start.
        g_service->Release();
        g_service = nullptr;
        g_neighbours.reset();
        return false;
    }
    return true;
}

bool StartProgramSupportTickets(const RefWString& serviceUrl)
{
    if (g_service == nullptr || g_neighbours == nullptr) return false;
    g_neighbours->SetServiceAddress(Utf8(serviceUrl));
    g_service->SetServiceUrl(serviceUrl);
    g_service->SetNewTicketNamespace(Utf8(ReadDeploymentSetting(kNewTicketNamespaceValue)));
    g_service->SetUpdatedTicketsNamespace(ReadDeploymentSetting(kUpdatedTicketsNamespaceValue));
    // The log tells only whether an address was given, not the address itself. An empty one still
    // counts as a successful start.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Support tickets: service started (%s)\n",
                     serviceUrl.IsEmpty() ? "no service address, reports closed" : "reports open");
    return true;
}

void ReleaseProgramSupportTickets()
{
    // The service goes before the neighbours it refers to. With nothing created the function does
    // nothing, so it can be called more than once.
    if (g_service != nullptr) g_service->Release();
    g_service = nullptr;
    g_neighbours.reset();
}
