// The application object's side of the logon: it owns the ClientLogon and answers its
// neighbour operations from the application object and its services.
#include "shell/client/Client.h"

#include <memory>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/interp/database/InterpreterService.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "shell/report/ClientLogon.h"
#include "shell/report/PerformanceReporter.h"

class ClientLogonBridge final : public LogonNeighbours {
public:
    static constexpr PropertyID kAccountServerNameProperty = 1863;

    explicit ClientLogonBridge(Client& client) : m_client(client) {}

    NetResult GetSuccessResult() override { return Convert(m_client.m_services->GetLogonSuccess()); }
    NetResult GetFailureResult() override { return Convert(m_client.m_services->GetLogonFailure()); }
    std::uint32_t GetDefaultCategory() override { return m_client.m_services->GetDefaultNetCategory(); }
    bool AttachNetwork() override
    {
        m_client.CreateNetworkConnection();
        return m_client.m_services->AttachNetwork(m_client.m_accountName);
    }
    void SetAccountAlias(const RefWString& alias) override
    {
        m_client.m_accountAlias = alias;
        m_client.m_services->SetAccountAlias(alias);
    }
    bool PrepareLogonParameters() override
    {
        m_record = std::make_unique<shell::LogonParameters>();
        return m_client.PrepareLogonParameters(*m_record);
    }
    // The game session (the game's chat bridge) handles nothing of the logon connection: its
    // chat runs on its own connection, so it has no handler to link into the connection's list.
    void LinkGameSessionHandler() override {}
    NetResult BeginLogon() override
    {
        if (!m_record)
            return GetFailureResult();
        return Convert(m_client.m_services->BeginLogon(*m_record));
    }
    void StartConnection() override { m_client.m_services->StartConnection(); }
    void ReleaseLogonParameters() override { m_record.reset(); }
    void Disconnect() override { m_client.Disconnect(); }
    // The reporter belongs to the program's services, which keep it for the run.
    PerformanceReporter* CreatePerformanceReporter() override
    {
        return m_client.m_services->CreatePerformanceReporter();
    }
    void SetAccountName(const RefWString& name) override { m_client.SetAccountName(name); }
    // The game UI listens for it and shows the loss in words on its error screen.
    void NotifyConnectionLost() override { ECM_Session::SendNotice_00000011(); }
    // The game UI listens for it and shows the refusal on its error screen.
    void ReportError(std::int32_t code) override { ECM_Session::SendNotice_00000031(static_cast<std::uint32_t>(code)); }
    std::uint64_t GetCurrentServerId() override { return m_client.m_services->GetCurrentServerId(); }
    bool GetWorldInstanceId(std::uint32_t id, std::uint64_t& value) override
    {
        PropertyValue property;
        return WorldProperties::Inq(id, property) && property.GetInstanceID(value);
    }
    // The account's name as the server knows it (account property 1863, a localised text).
    bool GetAccountServerName(RefWString& name) override
    {
        PropertyValue property;
        StringInfo text;
        if (!AccountProperties::Inq(RefString(), kAccountServerNameProperty, property, 0xFF) ||
            !property.GetStringInfo(text))
            return false;
        name = text.GetText();
        return true;
    }
    void FlushTextDataCaches() override { m_client.m_services->FlushTextDataCaches(); }
    void FlushDatabase() override { m_client.m_services->FlushDatabase(); }
    void RereadTextData() override { m_client.m_services->RereadTextData(); }
    void RefreshSound() override { m_client.m_services->RefreshSound(); }
    bool SessionServiceAccepts() override { return GameSessionServiceAccepts(); }
    void PrintToConsole(const RefString& text) override { Console::Print(text); }

private:
    static NetResult Convert(const NetworkOutcome& outcome) { return NetResult{outcome.code, outcome.category}; }

    Client& m_client;
    std::unique_ptr<shell::LogonParameters> m_record;
};

bool Client::HasLogonBridge() const
{
    return m_logon != nullptr && m_logonBridge != nullptr && &m_logon->GetNeighbours() == m_logonBridge;
}

namespace clientlogon_detail {

void CreateLogon(Client& client, ClientLogonBridge*& bridge, ClientLogon*& logon)
{
    bridge = new ClientLogonBridge(client);
    logon = new ClientLogon(*bridge);
}

void DestroyLogon(ClientLogonBridge*& bridge, ClientLogon*& logon)
{
    delete logon;
    logon = nullptr;
    delete bridge;
    bridge = nullptr;
}

} // namespace clientlogon_detail

NetworkOutcome Client::Connect()
{
    const NetResult result = m_logon->Connect(m_accountAlias);
    return NetworkOutcome{result.code, result.category};
}

bool Client::OnConnectionEvent(const ClientConnectionEvent& event)
{
    ConnectionEvent converted;
    converted.code = event.code;
    converted.detail = event.detail;
    converted.serverId = event.serverId;
    converted.address = event.address;
    converted.result = NetResult{event.result.code, event.result.category};
    return m_logon->OnConnectionEvent(converted);
}

bool Client::IsLogonBegun() const
{
    return m_logonBegun || (m_logon != nullptr && m_logon->IsLogonBegun());
}

bool Client::IsConnecting() const
{
    return m_connecting || (m_logon != nullptr && m_logon->IsConnecting());
}

void Client::PerformanceFrameStep()
{
    if (PerformanceReporter* reporter = m_logon->GetPerformanceReporter())
        reporter->PerFrame();
}

void Client::DetachPerformanceReporter()
{
    m_services->DetachPerformanceReporter();
}

void Client::OnCacheNotice(std::uint32_t code, std::uint32_t argument)
{
    m_logon->OnDataDownloadNotice(code, argument);
}

void Client::OnCharacterRemoved(std::uint64_t character, std::int32_t failure)
{
    m_logon->OnCharacterRemoved(character, static_cast<std::uint32_t>(failure));
}

void Client::OnAccountDataReady()
{
    m_logon->OnAccountDataReady();
}
