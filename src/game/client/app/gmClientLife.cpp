// The application object's start-up, frame and shutdown sequences (game part).
#include "game/client/app/gmClient.h"

#include "core/file/PathText.h"
#include "core/log/LogSystem.h"
#include "core/ports/PortRegistry.h"
#include "core/serialize/Archive.h"
#include "game/client/chat/ServiceStartup.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/ui/blocks/services/GameUIHooks.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"
#include "shell/client/ClientLocale.h"

namespace {

void LogScriptTextNatives()
{
    // The script classes whose natives do their work in the game's text utilities and records:
    // strings, the text builder, the word-join index, id flags, names and list parsing.
    constexpr std::uint32_t kTextClasses[] = {0x0CDF, 0x0E32, 0x0BED, 0x01AA, 0x075C, 0x0C62};
    const NativeContributionList& natives = GameNativeContributions();
    std::uint32_t bound = 0;
    for (std::uint32_t i = 0; i < natives.GetCount(); ++i) {
        if (natives.GetContributed(i) == nullptr) continue;
        for (const std::uint32_t textClass : kTextClasses)
            if ((natives.GetRow(i).id >> 16) == textClass) ++bound;
    }
    LogPrintfChannel(
        kLogLevelInfo, kLogChannelDefault,
        "Script texts: %u text natives reach the game's text utilities; chat links unpack at most %u bytes\n", bound,
        display_texts::kMaxLinkTextUnpackedSize);
}

} // namespace

bool gmClient::InitServices()
{
    m_hasGameSession = m_services->CreateGameSession();
    m_hasSupportTicketService = m_services->CreateSupportTicketService();
    m_services->RegisterGameComponentFactory();
    const bool result = Client::InitServices();
    if (result)
        m_services->RunGameStartup();
    return result;
}

bool gmClient::AttachMembers()
{
    m_services->SetUiGameIds();
    m_services->SubscribeClientNotices();
    ECM_Client::Subscribe(ECM_Client::kId_000000C3, &m_clientNoticeListener);
    m_clientNoticesSubscribed = true;
    if (!Client::AttachMembers())
        return false;
    if (m_hasSupportTicketService)
        m_services->StartSupportTicketService(RefWString::FromAnsi(m_supportServiceAddress.CStr()));
    if (m_localeFellBack)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "gmClient::AttachMembers Locale %hs is not installed; using %hs instead\n",
                         GetLocaleNameForLanguage(GetLanguage()), m_appliedLocale.c_str());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmClient::AttachMembers Current locale set to %hs\n",
                     m_appliedLocale.c_str());
    m_services->SubscribeGameNotices();
    ECM_Session::Subscribe(ECM_Session::kId_00000018, &GetSessionListener());
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &GetSessionListener());
    m_replayBuffer->Subscribe();
    if (!m_hasGameSession || !m_services->IsGameSessionReady()) {
        if (m_hasGameSession)
            m_services->ReleaseGameSession();
        m_hasGameSession = false;
    }
    m_services->RegisterGameConsoleVariables();
    RefWString title;
    GetAppName(title);
    m_services->StartPeripherals(title);
    m_services->StartPluginManager(GetPluginFolder());
    LogServiceComponents();
    // The game's script bindings as start-up registered them; ids without a handler are rows
    // whose natives are still to be built.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Script bindings: %u game natives, %u without a handler; %u game value types\n",
                     GameNativeContributions().GetCount(), GameNativeContributions().GetPendingCount(),
                     GameValueTypeContributions().GetCount());
    LogScriptTextNatives();
    // Every service is installed by now: what still answers from its stand-in is said once.
    LogPortsAtStandInOnce();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmClient::AttachMembers Client ready\n");
    return true;
}

void gmClient::ChooseLocale()
{
    m_appliedLocale = SetClientLocale(GetLanguage(), &m_localeFellBack);
}

RefString gmClient::GetPluginFolder() const
{
    const char* path = m_preferencesPath.CStr();
    std::uint32_t directoryLength = 0;
    for (std::uint32_t i = 0; path[i] != 0; ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
            directoryLength = i + 1;
    RefString folder = RefString::FromChars(path, directoryLength);
    PathAppend(folder, "Plugins");
    return folder;
}

void gmClient::GetAppName(RefWString& out) const
{
    if (!m_services->ResolveAppTitle(out))
        out = RefWString(u"Qorin (tm)");
}

bool gmClient::CreateSoundManager()
{
    return Client::CreateSoundManager();
}

RefString gmClient::GetSessionTicket()
{
    RefString ticket;
    if (m_hasTicketHandler && m_services->GetTicketHandlerTicket(ticket))
        return ticket;
    return m_ticketData;
}

bool gmClient::CreateNetworkConnection()
{
    const RefString ticket = GetSessionTicket();
    if (ticket.IsEmpty())
        return Client::CreateNetworkConnection();
    // The ticket travels as an archive string: its length as a var-uint, then the characters.
    MemoryArchive archive;
    archive.InitForWrite();
    RefString copy = ticket;
    archive.SerializeString(copy);
    m_hasNetworkConnection = m_services->CreateNetworkConnection(m_accountName, archive.GetWrittenSlice());
    return true;
}

NetworkOutcome gmClient::Connect()
{
    const RefWString& account = m_accountAlias.IsEmpty() ? m_accountName : m_accountAlias;
    // Scripts read it back as the text of the connect step.
    SetConnectText(account);
    // The game UI names the world by the name the player connects under.
    SetCurrentWorldName(RefString::FromWideAnsi(account.CStr()));
    const RefString ticket = GetSessionTicket();
    m_services->PrepareGameLogon(account, ticket);
    // The chat logon waits for a chat server of the command line: the chat service's own
    // settings only fill in what that address leaves open.
    if (m_hasGameSession && !GetChatServer().IsEmpty())
        m_services->StartChatConnection(account, GetChatServer(), ticket, &Client::IsTicketValid);
    else if (m_hasGameSession)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Chat logon not started: no chat server was given\n");
    return Client::Connect();
}

int gmClient::UseTime()
{
    if (m_hasSupportTicketService)
        m_services->SupportTicketFrameStep();
    return Client::UseTime();
}

void gmClient::Shutdown()
{
    // The options window's preview state forced settings of the player's; they go back while
    // the player and the settings still exist, before any teardown step.
    if (gmOptionsWindowHandler* options = gmOptionsWindowHandler::Instance()) options->RestoreOnShutdown();
    if (m_initializeStarted) {
        m_services->GameTeardown(1);
        m_services->PluginManagerTeardown();
        m_services->GameTeardown(2);
        m_services->PeripheralsTeardown();
        m_services->GameUiTeardown();
        m_services->UnregisterPreferenceItems();
        m_services->UnsubscribeGameNotices();
        m_services->DetachReplayBuffer();
    }
    UnsubscribeGameListeners();
    SaveKeymap();
    if (m_hasSupportTicketService) {
        m_services->ReleaseSupportTicketService();
        m_hasSupportTicketService = false;
    }
    Client::Shutdown();
}

void gmClient::UnsubscribeGameListeners()
{
    if (m_replayBuffer)
        m_replayBuffer->Unsubscribe();
    if (m_clientNoticesSubscribed) {
        ECM_Client::Unsubscribe(ECM_Client::kId_000000C3, &m_clientNoticeListener);
        m_clientNoticesSubscribed = false;
    }
}

void gmClient::OnCacheNotice(std::uint32_t code, std::uint32_t argument)
{
    Client::OnCacheNotice(code, argument);
    if (code != kCacheNoticeExchangeFinished)
        return;
    InitKeymap();
    if (m_services->IsGameReloadPending())
        m_services->RunGameReload();
}

void gmClient::OnSystemProfileRequest()
{
    ReportSystemProfile(false);
    m_services->RunGameProfileStep();
}

void gmClient::OnStatusText(const StringInfo& text)
{
    SetStatusText(text.GetText());
}
