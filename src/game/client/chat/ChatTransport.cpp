/*
 * Builds a router, a component and a listener on each Open and gives all three up in Close.
 * Messages go out through Send, which packs them and queues them on the component. Failures and
 * losses reported during Pump come back through Events to OnFailed or OnLost, and from there to
 * the owner's OnConnectionStateChanged. Since a report may lead to Close while the component is
 * still on the call stack, Close and Pump share m_pumping and m_retired to put off the freeing.
 */
#include "game/client/chat/ChatTransport.h"

#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatNet.h"
#include "net/client/ClientMessageRouter.h"
#include "net/client/ClientNetComponent.h"
#include "net/client/NetAuthenticator.h"
#include "net/message/WireMessage.h"

namespace {

// The client network component with the chat network object as its endpoint.
class ChatNetComponent final : public ClientNetComponent {
public:
    explicit ChatNetComponent(bool withThread) : ClientNetComponent(withThread) {}
    bool CreateEndpoint() override
    {
        // Without its thread (tests) the endpoint is pumped by the component instead.
        if (m_withThread)
            m_endpoint = std::make_unique<ChatNet>(&m_commands, &m_events);
        else
            m_endpoint = std::make_unique<ClientNet>(false, &m_commands, &m_events, RefString(ChatNet::kName));
        return m_endpoint != nullptr;
    }
};

} // namespace

class ChatTransport::Events final : public NetEventListener {
public:
    explicit Events(ChatTransport& owner) : m_owner(owner) {}
    // A closed connection's events still queued in its component reach nobody.
    void Retire() { m_retired = true; }
    bool OnNetRecord(const NetRecord& record) override
    {
        if (m_retired) return false;
        // A record without a reason is reported as kNetNotConnected, so the owner does not get a
        // zero code with a failure or loss.
        const ServiceNetErrorId error{record.reason[0] != 0 ? record.reason[0] : kNetNotConnected, 0};
        if (record.kind == kNetRecordFailed) m_owner.OnFailed(error);
        if (record.kind == kNetRecordServerLost) m_owner.OnLost(error);
        return false;
    }

private:
    ChatTransport& m_owner;
    bool m_retired = false;
};

ChatTransport::ChatTransport(ChatConnectionBase& owner, bool withThread) : m_owner(owner), m_withThread(withThread) {}

ChatTransport::~ChatTransport()
{
    Close();
}

bool ChatTransport::Open(const ServiceConnectionParameters& parameters, ServiceNetErrorId& error)
{
    error = kNetErrorNone;
    Close();
    m_router = std::make_unique<ClientMessageRouter>();
    m_component = std::make_unique<ChatNetComponent>(m_withThread);
    m_events = std::make_unique<Events>(*this);
    m_component->SetRouter(m_router.get());
    m_component->AddListener(m_events.get());

    LogonParameters logon;
    logon.socket.serverAddress = parameters.serverHost.CStr();
    logon.socket.defaultServerPort = static_cast<std::uint16_t>(parameters.serverPort);
    logon.socket.localAddress = parameters.localAddress.CStr();
    logon.socket.localPort = static_cast<std::uint16_t>(parameters.localPort);
    logon.socket.chooseLocalPort = parameters.uniquePort;
    logon.authenticator = m_owner.GetCredentialsObject();
    logon.keyMaterial = m_owner.GetLogonSecurity().serverPublicKey;
    logon.allowUnsealedLogon = m_owner.GetLogonSecurity().allowUnsealedLogon;
    // The router, component and listener already exist here, so this early exit needs Close just
    // as a failed logon does.
    if (logon.authenticator == nullptr) {
        error = kNetErrorMissingTicket;
        Close();
        return false;
    }
    const NetResult result = m_component->Connect(logon);
    m_lastLogonCode = result.code;
    // Start runs only after Connect returned code 0; m_open is still false on both failures, so
    // Send keeps refusing.
    if (result.code != 0 || !m_component->Start()) {
        error = kNetErrorUnableToAuthenticate;
        Close();
        return false;
    }
    m_open = true;
    m_established = false;
    return true;
}

void ChatTransport::Disconnect()
{
    // Only asks the component to disconnect: the objects and m_open stay as they are until Close.
    if (m_component != nullptr) m_component->DisconnectAll();
}

void ChatTransport::Close()
{
    if (m_component != nullptr) m_component->Stop();
    if (m_pumping && m_component != nullptr) {
        // A failure or loss reported from inside Pump closes the connection while its
        // component is still draining events: it is freed once Pump returns.
        m_events->Retire();
        // The moves leave the three members null, so the resets below do nothing and a new Open
        // can fill them while the old component finishes its pump.
        m_retired.push_back(Retired{std::move(m_router), std::move(m_events), std::move(m_component)});
    }
    // The component goes first because it was given raw pointers to the router and the listener.
    m_component.reset();
    m_events.reset();
    m_router.reset();
    m_open = false;
    m_established = false;
}

HRESULT ChatTransport::Send(NetMessage* message, const MessageSendOptions& options)
{
    if (message == nullptr) return E_POINTER;
    if (m_component == nullptr || !m_open) return E_FAIL;
    WireMessage* record = nullptr;
    const HRESULT packed = PackWireMessage(message, options, &record);
    if (FAILED(packed)) return packed;
    record->address = kChatServiceEndpointId;
    record->recipient = static_cast<std::uint16_t>(kChatServerRoute & 0xFFFF);
    record->descriptor = DeliveryDescriptor::Kind1(false);
    const bool queued = m_component->QueueMessage(record);
    // Gives back the reference obtained from packing, whether or not the record was queued.
    record->Release();
    return queued ? S_OK : E_FAIL;
}

bool ChatTransport::Pump(std::uint32_t budgetMs)
{
    // A nested call must stop here: it would clear m_pumping and free the retired components while
    // the outer Pump is still inside one of them.
    if (m_component == nullptr || m_pumping) return false;
    m_pumping = true;
    const bool drained = m_component->Pump(budgetMs);
    m_pumping = false;
    m_retired.clear();
    return drained;
}

void ChatTransport::AttachSink(MessageDispatcher* sink)
{
    m_sink = sink;
}

void ChatTransport::DetachSink()
{
    m_sink = nullptr;
}

void ChatTransport::OnFailed(const ServiceNetErrorId& error)
{
    m_owner.OnConnectionStateChanged(ServiceConnection::kFailed, error);
}

void ChatTransport::OnLost(const ServiceNetErrorId& error)
{
    m_owner.OnConnectionStateChanged(ServiceConnection::kClosed, error);
}
