#include "game/client/net/NetworkClientServices.h"

#include <atomic>
#include <cstdio>

#include "core/log/LogSystem.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "net/client/ClientMessageRouter.h"
#include "net/client/ClientNetComponent.h"
#include "net/client/EngineClientNet.h"
#include "net/client/NetAuthenticator.h"
#include "net/message/DictionaryCompressor.h"
#include "net/message/WireMessage.h"
#include "net/client/NetQueue.h"
#include "shell/client/Client.h"
#include "shell/client/ClientNeighbours.h"
#include "shell/client/LogonParameters.h"
#include "shell/device/Device_WIN32.h"

// Turns the endpoint's records into the application's connection events.
class NetworkClientServices::Listener final : public NetEventListener, public NetStatusListener {
public:
    explicit Listener(NetworkClientServices& owner) : m_owner(owner) {}

    bool OnNetRecord(const NetRecord& record) override
    {
        ClientConnectionEvent event;
        switch (record.kind) {
        // A removed connection ends a pending connection step: without it the application's
        // connecting flag never clears, and every exit waited out the network drain's limit.
        case kNetRecordPeerClosed: event.code = 1; break;
        case kNetRecordFailed: event.code = 0x1009; break;
        case kNetRecordServerLost: event.code = 0x1006; break;
        default: return false;
        }
        event.detail = record.byte;
        event.serverId = record.recipient;
        event.address = record.text;
        event.result = NetworkOutcome{record.reason[0], record.reason[1]};
        m_owner.OnConnectionEvent(event);
        return false; // the component's own handling still runs
    }
    void OnNetStatus(std::uint32_t kind, std::uint32_t, std::uint32_t) override
    {
        // Kind 3: the logon run succeeded; from here on a loss ends a session, not a logon.
        if (kind == 3) m_owner.m_loggedOn = true;
        // Kinds 3 and 4: a connection step to a server has started.
        if (kind == 3 || kind == 4) {
            ClientConnectionEvent event;
            event.code = 0x1000;
            event.detail = kind;
            m_owner.OnConnectionEvent(event);
        }
    }
    void OnNetStatistics(const StatsBlock& block) override { m_owner.WatchServerSilence(block.lastSample.sinceLastReceive); }

private:
    NetworkClientServices& m_owner;
};

namespace {
// The verdict on each move report, and an object's place as the server sees it: a client
// that stands still in a still world gets them several times a second.
constexpr std::uint32_t kMovementStateType = 0xCC;
constexpr std::uint32_t kPositionEventType = 0xCE;
} // namespace

NetworkClientServices::NetworkClientServices()
    : m_router(std::make_unique<ClientMessageRouter>()), m_listener(std::make_unique<Listener>(*this))
{
    m_router->SetRoutineTypes({kMovementStateType, kPositionEventType});
}

NetworkClientServices::~NetworkClientServices()
{
    CloseNetworkManager();
    ReleaseNetworkConnection();
}

class NetworkClientServices::NetworkObject final : public INetworkObject {
public:
    explicit NetworkObject(ClientNetComponent* component) : m_component(component) {}

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_Base) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }

    ClientNetComponent* GetComponent() const { return m_component; }
    void Detach() { m_component = nullptr; }

private:
    ~NetworkObject() override = default;

    ClientNetComponent* m_component;
    std::atomic<std::uint32_t> m_references{1};
};

INetworkObject* NetworkClientServices::GetNetworkObject()
{
    if (m_networkObject == nullptr) return nullptr;
    m_networkObject->AddRef();
    return m_networkObject;
}

bool NetworkClientServices::CreateNetworkManager()
{
    if (m_component != nullptr)
        return true;
    // The client's network object: the current one for the send routines from here on.
    m_component = std::make_unique<ClientNetService>();
    m_component->AddListener(m_listener.get());
    m_component->AddStatusListener(m_listener.get());
    // Received messages go through the router to the process's message sink.
    m_component->SetRouter(m_router.get());
    m_networkObject = new NetworkObject(m_component.get());
    return true;
}

void NetworkClientServices::PumpNetwork(std::uint32_t budgetMs)
{
    if (m_component != nullptr) {
        m_component->Pump(budgetMs);
        if (m_component->GetCurrentServer() != m_serverSeen) {
            m_serverSeen = m_component->GetCurrentServer();
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Network: the current server is 0x%016llX\n",
                             static_cast<unsigned long long>(GetCurrentServerId()));
        }
    }
    // The server's routine answers keep coming to a client that stands still; anything else
    // it sends may change what the frames show.
    if (m_router->GetNewsCount() != m_newsSeen) {
        m_newsSeen = m_router->GetNewsCount();
        Device_WIN32::NoteActivity();
    }
}

std::uint64_t NetworkClientServices::GetCurrentServerId()
{
    if (m_component == nullptr || m_component->GetCurrentServer() == 0) return 0;
    return WireMessage::ConnectionAddress(m_component->GetCurrentServer());
}

void NetworkClientServices::DisconnectNetwork()
{
    if (m_component != nullptr)
        m_component->DisconnectAll();
}

void NetworkClientServices::CloseNetworkManager()
{
    if (m_component == nullptr)
        return;
    m_component->Stop();
    m_networkObject->Detach();
    m_networkObject->Release();
    m_networkObject = nullptr;
    m_component.reset();
}

bool NetworkClientServices::CreateNetworkConnection(const RefWString& account, const BufferSlice& ticketBlob)
{
    ReleaseNetworkConnection();
    m_authenticator = new NetAuthenticator();
    m_authenticator->SetIdentity(1, RefString::FromWideAnsi(account.CStr()));
    if (!ticketBlob.IsEmpty())
        m_authenticator->SetBlob(ticketBlob);
    return true;
}

void NetworkClientServices::ReleaseNetworkConnection()
{
    if (m_authenticator != nullptr)
        m_authenticator->Release();
    m_authenticator = nullptr;
}

NetworkOutcome NetworkClientServices::GetLogonFailure()
{
    return NetworkOutcome{kNetNotConnected, 0};
}

bool NetworkClientServices::AttachNetwork(const RefWString&)
{
    return m_component != nullptr;
}

void NetworkClientServices::SetAccountAlias(const RefWString& alias)
{
    if (m_authenticator != nullptr && !alias.IsEmpty())
        m_authenticator->SetSecondText(RefString::FromWideAnsi(alias.CStr()));
}

void NetworkClientServices::ConvertLogonParameters(const shell::LogonParameters& from, LogonParameters& to)
{
    to.socket.serverAddress = from.host.CStr();
    to.socket.defaultServerPort = static_cast<std::uint16_t>(from.serverPort);
    to.socket.localAddress = from.bindInterface.CStr();
    to.socket.localPort = static_cast<std::uint16_t>(from.localPort);
    to.socket.chooseLocalPort = from.computeUniquePort;
    to.versionSuffix = from.versionText.CStr();
    to.keyMaterial = from.serverPublicKey;
    to.allowUnsealedLogon = from.allowUnsealedLogon;
    if (from.maxBlobPieces != 0)
        to.maxBlobPieces = from.maxBlobPieces;
    // The 16-byte identifier as four little-endian words.
    for (int i = 0; i < 4; ++i)
        to.localIdentity[i] = std::uint32_t{from.identifier[i * 4]} | (std::uint32_t{from.identifier[i * 4 + 1]} << 8) |
                              (std::uint32_t{from.identifier[i * 4 + 2]} << 16) |
                              (std::uint32_t{from.identifier[i * 4 + 3]} << 24);
    to.localValue = static_cast<std::uint32_t>(from.bandwidth);
    // The record's dictionaries become the connection's codecs (one reference each, which
    // the caller drops once the connection took them).
    for (IUnknown* object : from.interfaces) {
        void* codec = nullptr;
        if (object == nullptr || FAILED(object->QueryInterface(IID_DictionaryCompressor, &codec)) || codec == nullptr)
            continue;
        to.codecs.push_back(static_cast<DictionaryCompressor*>(codec));
    }
}

NetworkOutcome NetworkClientServices::BeginLogon(const shell::LogonParameters& parameters)
{
    // The record names the network object the logon runs on: without one of this manager's
    // there is nothing to begin on.
    ClientNetComponent* component = nullptr;
    if (parameters.networkObject != nullptr && parameters.networkObject == m_networkObject)
        component = m_networkObject->GetComponent();
    if (component == nullptr) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault, "Network: the logon record names %s\n",
                         parameters.networkObject == nullptr ? "no network object" : "no running network manager");
        return GetLogonFailure();
    }
    if (m_authenticator == nullptr)
        return GetLogonFailure();
    m_loggedOn = false;
    m_sessionLost = false;
    m_silentFor = 0.0f;
    LogonParameters record;
    ConvertLogonParameters(parameters, record);
    record.authenticator = m_authenticator;
    const NetResult result = component->Connect(record);
    for (DictionaryCompressor* codec : record.codecs) codec->Release();
    return NetworkOutcome{result.code, result.category};
}

void NetworkClientServices::StartConnection()
{
    if (m_component != nullptr && !m_component->IsRunning())
        m_component->Start();
}

void NetworkClientServices::WatchServerSilence(float seconds)
{
    // The endpoint gives up on a connection it cannot probe again only after 140 s of silence;
    // a player in the world is told once the server has been silent for as long as the
    // endpoint waits before it probes one it can (the samples come every 2 s).
    if (!m_loggedOn || m_sessionLost || !(seconds > kServerSilenceLimitSeconds))
        return;
    m_silentFor = seconds;
    ClientConnectionEvent event;
    event.code = 0x1006;
    event.result = NetworkOutcome{kNetTimedOut, 0};
    OnConnectionEvent(event);
}

void NetworkClientServices::OnConnectionEvent(const ClientConnectionEvent& event)
{
    // The network layer still reports the loss itself when it removes the connection: once
    // the session was ended here, that is the same loss.
    if (event.code == 0x1006 && m_sessionLost)
        return;
    const bool inSession = m_loggedOn;
    if (event.code == 0x1006 && inSession)
        m_sessionLost = true;
    OnNetworkNotice(event);
    Client* client = Client::Get();
    if (client != nullptr)
        client->OnConnectionEvent(event);
    if (event.code == 0x1006 && inSession) {
        ReportLostSession();
        return;
    }
    // A connection or probe that fails after the logon is the network layer's to retry.
    if (m_automaticLogon && event.code == 0x1009 && !inSession) {
        const std::string why = "no server answered" + (event.address.IsEmpty()
                                                             ? std::string()
                                                             : std::string(" at ") + event.address.CStr());
        ReportFailedLogon(why.c_str());
    }
    if (m_automaticLogon && event.code == 0x1006 && !inSession)
        ReportFailedLogon("the connection to the server was lost");
}

void NetworkClientServices::ReportLostSession()
{
    char silence[64] = "";
    if (m_silentFor > 0.0f)
        std::snprintf(silence, sizeof silence, ": nothing was heard from it for %.0f s", static_cast<double>(m_silentFor));
    LogPrintfChannel(kLogLevelError, kLogChannelDefault, "The connection to the server was lost%s; the session has ended\n",
                     silence);
    std::fprintf(stderr, "The connection to the server was lost%s; the session has ended.\n", silence);
    std::fflush(stderr);
}

void NetworkClientServices::UpdateUserInterface()
{
    if (m_automaticLogon)
        BeginLogonOnce();
}

NetworkOutcome NetworkClientServices::BeginLogonOnce()
{
    Client* client = Client::Get();
    if (m_logonTried || client == nullptr)
        return m_logonBegin;
    m_logonTried = true;
    const NetworkOutcome result = client->Connect();
    m_logonBegin = result;
    if (result.code != 0) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault, "Client::Connect() failed to begin the logon (0x%08X)\n",
                         result.code);
        // A refused seal is a missing or unusable setting: name it, not just the refusal.
        const std::string why =
            result.code == kNetEncryptionFailed ? shell::DescribeLogonKeyProblem() : std::string();
        ReportFailedLogon(why.empty() ? "the logon could not begin" : why.c_str());
    }
    return result;
}

void NetworkClientServices::ReportFailedLogon(const char* why)
{
    // Said once per attempt, in the log and on standard error; the run goes on until the
    // player quits, as it does at the logon screen, and says so rather than wait in silence.
    LogPrintfChannel(kLogLevelError, kLogChannelDefault, "Logon failed: %s\n", why);
    std::fprintf(stderr, "Logon failed: %s. The client stays open until it is closed.\n", why);
    std::fflush(stderr);
}
