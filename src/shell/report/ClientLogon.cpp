/*
 * Runs the logon sequence through LogonNeighbours and keeps its progress in a few flags and a step
 * counter. Connect prepares and starts the logon; its progress then arrives through
 * OnConnectionEvent, which adjusts the counter and creates the performance reporter when step 3
 * starts. Once the logon has begun, console input reaches RemoteCommand through g_live and leaves
 * as a network message. The neighbours object is held by reference and must outlive the
 * ClientLogon.
 */
#include "shell/report/ClientLogon.h"

#include <cstdio>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "net/message/MessageDispatcher.h"
#include "shell/report/LogonMessages.h"
#include "shell/report/PerformanceReporter.h"
#include "shell/steam/SteamIntegration.h"

namespace client_logon_detail {

// Set by the first ClientLogon constructed and cleared by that same object; a second instance
// alongside it does not take over.
ClientLogon* g_live = nullptr;
constexpr std::uint32_t kPropCurrentServer = 1203;
constexpr std::uint32_t kNoticeDataDownloaded = 4;
constexpr std::int32_t kErrorSessionRefused = -101;

// The console is given a plain function, so no object comes with the call; RemoteCommand finds it
// through g_live.
bool RemoteCommandHandler(const ConsoleArgumentList& args)
{
    std::vector<RefString> arguments;
    for (std::uint32_t i = 0; i < args.Count(); ++i)
        arguments.push_back(args[i]);
    return ClientLogon::RemoteCommand(arguments);
}

} // namespace client_logon_detail

using namespace client_logon_detail;

// With category 0, default 2 and code 0x1F the text is "0x00000002:0x0000001F", 21 characters,
// which fits the buffer with its terminator.
RefString FormatNetResult(const NetResult& result, std::uint32_t defaultCategory)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%08X:0x%08X", result.category != 0 ? result.category : defaultCategory,
                  result.code);
    return RefString(text);
}

ClientLogon::ClientLogon(LogonNeighbours& neighbours) : m_neighbours(neighbours)
{
    if (g_live == nullptr) g_live = this;
}

ClientLogon::~ClientLogon()
{
    if (g_live == this) {
        g_live = nullptr;
        if (m_logonBegun) Console::UnregisterCommand(RefString(kRemoteCommandName));
    }
}

// Gives the failure result when attaching or preparing fails; otherwise it returns what BeginLogon
// gave, which says only whether the logon started, not whether it succeeded.
NetResult ClientLogon::Connect(const RefWString& accountAlias)
{
    if (!m_neighbours.AttachNetwork()) return m_neighbours.GetFailureResult();
    if (!accountAlias.IsEmpty()) m_neighbours.SetAccountAlias(accountAlias);
    if (!m_neighbours.PrepareLogonParameters()) {
        m_neighbours.ReleaseLogonParameters();
        return m_neighbours.GetFailureResult();
    }
    m_neighbours.LinkGameSessionHandler();
    const NetResult result = m_neighbours.BeginLogon();
    if (result == m_neighbours.GetSuccessResult()) {
        m_logonBegun = true;
        m_neighbours.StartConnection();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Client::Connect() async logon begun.\n");
        Console::RegisterCommand(&RemoteCommandHandler, RefString(kRemoteCommandName),
                                 RefString("Runs a command on a server in the server farm. All parsing happens "
                                           "server-side. If no server ID is specified, then it will execute on your "
                                           "current server."),
                                 RefString("rcmd <optional server ID> [command name] <optional arguments>"));
    }
    // Reached whether or not the logon began: the record is not kept past BeginLogon and
    // StartConnection.
    m_neighbours.ReleaseLogonParameters();
    return result;
}

bool ClientLogon::RemoteCommand(const std::vector<RefString>& arguments)
{
    ClientLogon* live = g_live;
    if (live == nullptr) return false;
    std::uint64_t serverId = live->m_neighbours.GetCurrentServerId();
    std::uint64_t worldServer = 0;
    // The world property wins when present; otherwise the id from the game layer stands.
    if (live->m_neighbours.GetWorldInstanceId(kPropCurrentServer, worldServer)) serverId = worldServer;
    auto* message = new RemoteCommandMessage(arguments, serverId);
    MessageSendOptions options;
    options.destination = MessageAddress::Single(kRemoteCommandRecipient);
    // Without a sink the send reports E_FAIL and the command does nothing.
    SendNetMessage(message, options);
    return true;
}

bool ClientLogon::OnConnectionEvent(const ConnectionEvent& event)
{
    switch (event.code) {
    case ConnectionEvent::kConnectFailed: {
        const RefString result = FormatNetResult(event.result, m_neighbours.GetDefaultCategory());
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Connection failed (%s) to server %d, addr %s",
                         result.CStr(), static_cast<int>(event.serverId), event.address.CStr());
        return true;
    }
    case ConnectionEvent::kConnectionLost:
        m_neighbours.Disconnect();
        m_logonBegun = false;
        m_neighbours.NotifyConnectionLost();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Connection to server lost - server died");
        return true;
    case ConnectionEvent::kStepFinished:
        // The guard keeps a surplus finish from driving the count below zero. Connecting ends only
        // when the last counted step is done: after starts of 3 and 4 the count is 2, so it takes
        // two finishes.
        if (m_pending > 0) --m_pending;
        if (m_pending == 0) m_connecting = false;
        return true;
    case ConnectionEvent::kStepStarted:
        if (event.detail == 3) {
            m_connecting = true;
            // Created once and kept for later logons; after a null result the next step 3 tries
            // again.
            if (m_reporter == nullptr) {
                m_reporter = m_neighbours.CreatePerformanceReporter();
                if (m_reporter != nullptr) m_reporter->Attach();
            }
        }
        // Step 4 is counted too but does not by itself mark the object as connecting.
        if (event.detail == 3 || event.detail == 4) ++m_pending;
        return true;
    default: return false;
    }
}

void ClientLogon::OnCharacterRemoved(std::uint64_t character, std::uint32_t failure)
{
    char text[96];
    std::snprintf(text, sizeof(text), "Character 0x%016llX removal %s\n", static_cast<unsigned long long>(character),
                  failure != 0 ? "failed" : "succeeded");
    m_neighbours.PrintToConsole(RefString(text));
}

void ClientLogon::OnAccountDataReady()
{
    RefWString name;
    if (m_neighbours.GetAccountServerName(name)) m_neighbours.SetAccountName(name);
    // Init may leave no instance, so Get is asked again below before the id is sent.
    if (SteamIntegration::Get() == nullptr) SteamIntegration::Init();
    if (SteamIntegration::Get() != nullptr && SteamIntegration::IsRunning()) {
        auto* message = new SteamUserIdMessage(SteamIntegration::GetUserId());
        MessageSendOptions options;
        options.destination = MessageAddress::Single(kSteamUserIdRecipient);
        SendNetMessage(message, options);
    }
}

void ClientLogon::OnDataDownloadNotice(std::uint32_t code, std::uint32_t second)
{
    (void)second;
    if (code != kNoticeDataDownloaded) return;
    // Caches and database are flushed before the reread, so that the text is not taken from data
    // held before the download.
    m_neighbours.FlushTextDataCaches();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Client: Flushing database after DDD\n");
    m_neighbours.FlushDatabase();
    m_neighbours.RereadTextData();
    m_neighbours.RefreshSound();
    if (!m_neighbours.SessionServiceAccepts()) m_neighbours.ReportError(kErrorSessionRefused);
}
