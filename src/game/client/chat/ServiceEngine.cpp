/*
 * Drives the link to one online service as contexts in three state machines: one for requests, one
 * for the connect and one for the disconnect. Initialize gathers the settings before Connect opens
 * the connection that the derived service supplied. Connect and Disconnect return at once with a
 * pending code, and the outcome comes later through HandleMessage or OnConnectionStateChanged,
 * which move or end the waiting context. Requests run from SendRequest through SendOnEnter and
 * OnResponse to OnRequestEnded, where the stored references are given back. A context id of zero
 * means that nothing is pending.
 */
#include "game/client/chat/ServiceEngine.h"

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "game/client/chat/ChatComponents.h"
#include "game/client/chat/ChatMessages.h"
#include "net/settings/NetworkSettingsFile.h"
#include "platform/net/Socket.h"

// --- Error mapping -------------------------------------------------------------------------

HRESULT MapServiceNetError(const ServiceNetErrorId& error)
{
    const std::uint32_t t = error.token;
    // Tokens tested together with this flag match only when detail is 0. The pair of tokens mapped
    // to 0x80041006 is tested without it, so 0x7DC41B4A with detail 3 still maps there, while
    // 0x00F9982C with detail 3 falls through to E_UNEXPECTED.
    const bool plain = error.detail == 0;
    // Both words must be zero for success: token 0 with detail 5 matches no case below and ends as
    // E_UNEXPECTED.
    if (error == kNetErrorNone) return S_OK;
    if (plain && t == 0x00583B44) return MakeHResult(0x8004100Eu);
    if (plain && (t == 0x00CD0B73 || t == 0x0DFB256E)) return MakeHResult(0x8004100Fu);
    if (error == kNetErrorUnableToAuthenticate) return SE_E_UNABLE_TO_AUTHENTICATE;
    if (error == kNetErrorMissingTicket) return SE_E_MISSING_TICKET;
    if (error == kNetErrorBadRegistrationData) return SE_E_BAD_REGISTRATION_DATA;
    if (plain && (t == 0x07CF6BF2 || t == 0x0CB97674)) return MakeHResult(0x80041012u);
    if (t == 0x7DC41B4A || t == 0x00A7E948) return MakeHResult(0x80041006u);
    if (plain && t == 0x00F9982C) return MakeHResult(0x80041016u);
    return E_UNEXPECTED;
}

// --- Endpoint ------------------------------------------------------------------------------

ServiceEngineEndpoint::ServiceEngineEndpoint(MessageAddressValue localAddress) : MessageTarget(localAddress)
{
    platform::SocketStartup();
}

ServiceEngineEndpoint::~ServiceEngineEndpoint()
{
    // Runs after the destructors of the derived classes, so the requests that
    // ~ServiceEngineRequester ends still finish while this use of the socket layer is held.
    platform::SocketCleanup();
}

// --- Requester -----------------------------------------------------------------------------

ServiceEngineRequester::ServiceEngineRequester(MessageAddressValue localAddress, MessageAddressValue destination)
    : ServiceEngineEndpoint(localAddress), m_destination(destination)
{
    // The names are resolved to slot indexes once here, and later reads and writes of context
    // values go by index.
    m_requestSlot = m_requests.GetSlotIndex(RefString(kRequestMessageName));
    m_responseSlot = m_requests.GetSlotIndex(RefString(kResponseMessageName));
    m_cookieSlot = m_requests.GetSlotIndex(RefString(kLocalContextName));
    m_requests.AddStateHandler(&m_handler);
}

ServiceEngineRequester::~ServiceEngineRequester()
{
    // While the handler and the slots still exist: every pending request ends here.
    m_requests.EndAllContexts();
}

MessageSendOptions ServiceEngineRequester::MakeSendOptions(bool withSender)
{
    MessageSendOptions options;
    // Requests carry this end's address as their source; messages sent through Post go without
    // one.
    if (withSender) {
        options.flags = MessageSendOptions::kFlagHasSource;
        options.source = GetLocalAddress();
    }
    // Bound for the service through the connection's route: the service, the route its
    // connection is registered under, then 2 and the sequence number. The sequence number
    // travels in the routing only; the request word on the wire is the request's context id.
    options.destination.kind = MessageAddress::kRemote;
    options.destination.remote[0] = m_destination;
    options.destination.remote[1] = kServiceRouteAddress;
    options.destination.remoteWords[0] = 2;
    // The counter is raised before it is read, so the first message gets 1. Requests and posted
    // messages draw from the same counter.
    options.destination.remoteWords[1] = NextSequenceNumber();
    return options;
}

// Takes over the caller's reference whenever request is not null, even on failure. E_FAIL does not
// by itself mean that no response was dispatched: if the send fails during the start, the failure
// response has gone out before this returns. Only when no context could be created is the request
// released without a response.
HRESULT ServiceEngineRequester::SendRequest(ChatRequest* request, std::uint32_t cookie)
{
    if (request == nullptr) return E_POINTER;
    std::uint32_t context = 0;
    m_requests.CreateContext(context);
    if (context == 0) {
        request->Release();
        return E_FAIL;
    }
    // The id and both slots must be filled before StartContext, because starting enters the state
    // and SendOnEnter then reads the request from its slot and sends it with this id.
    request->SetContextId(context);
    m_requests.SetContextValue(context, m_requestSlot, reinterpret_cast<std::uintptr_t>(request));
    m_requests.SetContextValue(context, m_cookieSlot, cookie);
    // A send that failed inside the start has ended the context already (and dispatched its
    // failure response); the machine may still report the start itself as running.
    const bool running = m_requests.StartContext(context, kAsyncLowestState) == kAsyncRunning;
    return running && m_requests.FindContext(context) != nullptr ? SE_S_PENDING : E_FAIL;
}

void ServiceEngineRequester::SendOnEnter(std::uint32_t context)
{
    auto* request = reinterpret_cast<ChatRequest*>(m_requests.GetContextValue(context, m_requestSlot));
    ServiceMessageSender* sender = GetMessageSender();
    // A missing sender or request is treated like a failed send, so it takes the same path to a
    // failure response.
    const HRESULT result =
        sender != nullptr && request != nullptr ? sender->Send(request, MakeSendOptions(true)) : E_FAIL;
    // Only negative codes are failures; a success code such as 0x00041101 leaves the context
    // waiting for its response.
    if (result < 0) {
        // Logged before the context ends, since ending it gives up the request whose type is
        // printed. The log is also the only place where the sender's own code appears, because the
        // made response carries E_FAIL.
        LogPrintfChannel(kLogLevelError, ServiceEngineShared,
                         "Unable to deliver a message of type [%08X] to the server.  HRESULT was [%08X]\n",
                         request != nullptr ? request->GetTypeId() : 0u, static_cast<std::uint32_t>(result));
        // Leads to OnRequestEnded, which finds no stored response and makes one.
        m_requests.EndContext(context);
    }
}

void ServiceEngineRequester::OnResponse(ChatResponse* response)
{
    if (response == nullptr) return;
    // The context id is the only link back to the request. Zero names no request, so such a
    // response is ignored without a log line.
    const std::uint32_t context = response->GetContextId();
    if (context == 0) return;
    auto* request = m_requests.FindContext(context) != nullptr
                        ? reinterpret_cast<ChatRequest*>(m_requests.GetContextValue(context, m_requestSlot))
                        : nullptr;
    // Only the response the pending request asked for is paired; anything else (a gone
    // context, a response of another type, a second response) is dropped, not kept.
    if (request == nullptr || request->GetResponseTypeId() != response->GetTypeId() ||
        m_requests.GetContextValue(context, m_responseSlot) != 0) {
        LogPrintfChannel(kLogLevelWarning, ServiceEngineShared,
                         "Dropped a response of type [%08X] for request context %u: no pending request it answers.\n",
                         response->GetTypeId(), context);
        return;
    }
    // The slot holds its own reference, which OnRequestEnded releases after dispatch; the caller
    // keeps the one it had.
    response->AddRef();
    m_requests.SetContextValue(context, m_responseSlot, reinterpret_cast<std::uintptr_t>(response));
    response->SetRequest(request);
    response->SetCookie(static_cast<std::uint32_t>(m_requests.GetContextValue(context, m_cookieSlot)));
    // Must come after the response is stored: leaving the machine's single state ends the context,
    // and OnRequestEnded takes the response from its slot to dispatch it.
    m_requests.SetState(context, kAsyncNextState);
}

// The single exit for a request, whether it was answered, failed to send or was aborted. It takes
// both pointers out of the context, dispatches one response and then drops the references that
// SendRequest and OnResponse stored.
void ServiceEngineRequester::OnRequestEnded(std::uint32_t context, std::int32_t)
{
    auto* request = reinterpret_cast<ChatRequest*>(m_requests.GetContextValue(context, m_requestSlot));
    auto* response = reinterpret_cast<ChatResponse*>(m_requests.GetContextValue(context, m_responseSlot));
    const auto cookie = static_cast<std::uint32_t>(m_requests.GetContextValue(context, m_cookieSlot));
    // Emptied before the dispatch, so the ending context no longer names objects that are released
    // below.
    m_requests.SetContextValue(context, m_requestSlot, 0);
    m_requests.SetContextValue(context, m_responseSlot, 0);
    if (response == nullptr) {
        if (request == nullptr) return;
        // No answer was stored, so the request makes a failure response of its own kind and the
        // handler still hears of the outcome.
        response = request->CreateResponse(E_FAIL);
        if (response == nullptr) {
            request->Release();
            return;
        }
    }
    // A made response has not been through OnResponse, so id, cookie and request are set here for
    // both kinds.
    response->SetContextId(context);
    response->SetCookie(cookie);
    response->SetRequest(request);
    response->Dispatch(this);
    // The link is cut before the references are dropped, so a response that a handler kept does
    // not go on naming this request.
    response->SetRequest(nullptr);
    response->Release();
    if (request != nullptr) request->Release();
}

// Creates no context, so no response is paired with the message and the sender's result goes
// straight back to the caller. The reference is consumed whether or not the send succeeds.
HRESULT ServiceEngineRequester::Post(NetMessage* message)
{
    if (message == nullptr) return E_POINTER;
    ServiceMessageSender* sender = GetMessageSender();
    const HRESULT result = sender != nullptr ? sender->Send(message, MakeSendOptions(false)) : E_FAIL;
    message->Release();
    return result;
}

void ServiceEngineRequester::AbortAllRequests()
{
    m_requests.EndAllContexts();
}

// --- Client --------------------------------------------------------------------------------

ServiceEngineClient::ServiceEngineClient(MessageAddressValue localAddress, MessageAddressValue destination)
    : ServiceEngineRequester(localAddress, destination)
{
    m_connResultSlot = m_connectMachine.GetSlotIndex(RefString(kConnResultName));
    m_disconnResultSlot = m_disconnectMachine.GetSlotIndex(RefString(kDisconnResultName));
    m_connectMachine.AddStateHandler(&m_connectHandler);
    m_disconnectMachine.AddStateHandler(&m_disconnectHandler);
    m_clock = new Clock();
    m_clock->Start();
}

ServiceEngineClient::~ServiceEngineClient()
{
    if (m_connection != nullptr) {
        // The derived service is gone already: end what runs without its hooks.
        m_closing = true;
        m_connectMachine.EndAllContexts();
        m_disconnectMachine.EndAllContexts();
    }
    m_clock->Release();
    // Gives back the reference that Connect took on the object it last stored.
    if (m_parameters.connectObject != nullptr) m_parameters.connectObject->Release();
}

namespace {

// The console variable of the name bound to a value of the type, or null (no console, no such
// variable, or one of another type). Looking never creates the console.
template <class T> const T* FindBoundOption(const char* name, ConsoleValueType type)
{
    ConsoleEntry* entry = nullptr;
    if (!Console::Exists() || !Console::FindVariable(RefString(name), entry) || entry == nullptr) return nullptr;
    const ConsoleBoundVariable* variable = entry->AsBoundVariable();
    // GetAddress is cast to T without a further check, so the type passed in must be the one that
    // matches T, as String does RefString and Bool does bool. A mismatch with the variable's own
    // type counts as not found.
    if (variable == nullptr || variable->GetValueType() != static_cast<std::uint32_t>(type)) return nullptr;
    return static_cast<const T*>(variable->GetAddress());
}

} // namespace

bool ServiceEngineClient::ReadBindInterfaceOption(RefString& value)
{
    const auto* text = FindBoundOption<RefString>("Net.BindInterface", ConsoleValueType::String);
    // An empty text counts as unset, which leaves the local address from the settings file in
    // force.
    if (text == nullptr || text->IsEmpty()) return false;
    value = *text;
    return true;
}

bool ServiceEngineClient::ReadUniquePortOption(bool& value)
{
    const auto* flag = FindBoundOption<bool>("Net.ComputeUniquePort", ConsoleValueType::Bool);
    // The return value tells whether the option exists, not what it says: a variable set to false
    // returns true with value false.
    if (flag == nullptr) return false;
    value = *flag;
    return true;
}

void ServiceEngineClient::Update()
{
    m_clock->Update();
}

void ServiceEngineClient::ReadServerEndpoint(const RefWString& section, const RefWString& fallback, RefString& host,
                                             std::uint32_t& port)
{
    // Cleared first, so an empty section gives an empty host and port 0. Connect then refuses with
    // SE_E_CANNOT_CONNECT unless its caller supplies both.
    host = RefString();
    port = 0;
    if (section.IsEmpty()) return;
    NetworkSettingsFile settings;
    settings.SetSection(section);
    if (!fallback.IsEmpty()) settings.SetVariant(fallback);
    host = RefString::FromWideAnsi(settings.ReadString(u"serveraddress", RefWString()).CStr());
    port = static_cast<std::uint32_t>(settings.ReadInt(u"serverport", 0));
}

void ServiceEngineClient::ReadLocalBinding(const RefWString& section, const RefWString& fallback)
{
    m_parameters.localAddress = RefString();
    m_parameters.localPort = 0;
    if (section.IsEmpty()) return;
    NetworkSettingsFile settings;
    settings.SetSection(section);
    if (!fallback.IsEmpty()) settings.SetVariant(fallback);
    m_parameters.localAddress = RefString::FromWideAnsi(settings.ReadString(u"localaddress", RefWString()).CStr());
    m_parameters.localPort = static_cast<std::uint32_t>(settings.ReadInt(u"localport", 0));
}

HRESULT ServiceEngineClient::Initialize(const RefString& configuration, const RefWString& section,
                                        const RefWString& fallback)
{
    // A connection that is already set marks the client as initialized, and the parameters it uses
    // are left untouched.
    if (m_connection != nullptr) return SE_E_ALREADY_INITIALIZED;
    m_parameters.configuration = configuration;
    m_parameters.codec = &ServiceDescriptor::Instance();
    m_parameters.serviceType = m_parameters.codec->GetTypeId();
    ReadServerEndpoint(section, fallback, m_parameters.serverHost, m_parameters.serverPort);
    ReadLocalBinding(section, fallback);
    RefString bind;
    // Has to follow ReadLocalBinding, which overwrites localAddress; in this order the console
    // option wins over the settings file.
    if (ReadBindInterfaceOption(bind)) m_parameters.localAddress = bind;
    bool unique = true;
    // Unique ports are on by default: only an existing variable set to false turns them off.
    m_parameters.uniquePort = ReadUniquePortOption(unique) ? unique : true;
    return Open();
}

HRESULT ServiceEngineClient::Connect(const RefString& host, std::uint32_t port, RefCounted* connectObject,
                                     BufferSlice ticket)
{
    if (m_connectContext != 0) return SE_E_CONNECT_PENDING;
    if (m_disconnectContext != 0) return SE_E_DISCONNECT_PENDING;
    // A given host or port replaces the stored one and stays for later calls, even if a check
    // below refuses this one. After a call with host "a" and port 5000, a call with an empty host
    // and port 0 uses a:5000 again.
    if (!host.IsEmpty()) m_parameters.serverHost = host;
    if (port != 0) m_parameters.serverPort = port;
    if (m_connection == nullptr) return E_POINTER;
    if (m_connection->IsOpen()) return SE_E_ALREADY_CONNECTED;
    if (m_parameters.serverHost.IsEmpty() || m_parameters.serverPort == 0) return SE_E_CANNOT_CONNECT;

    // The new object is referenced before the old one is released, so passing the object already
    // held cannot destroy it in between.
    if (connectObject != nullptr) connectObject->AddRef();
    if (m_parameters.connectObject != nullptr) m_parameters.connectObject->Release();
    m_parameters.connectObject = connectObject;
    m_parameters.ticket = std::move(ticket);

    ServiceNetErrorId error = kNetErrorNone;
    // The connection can refuse by its return value or by its error id. Either way the caller
    // learns it from the return code, and OnConnectComplete is not called because no context
    // exists yet.
    if (!m_connection->Open(m_parameters, error) || !(error == kNetErrorNone)) return SE_E_CANNOT_CONNECT;

    std::uint32_t context = 0;
    m_connectMachine.CreateContext(context);
    if (context == 0) return E_FAIL;
    // Stored before the start, so that if the context ends while starting, OnConnectEnded's reset
    // to 0 is not overwritten by a stale id.
    m_connectContext = context;
    // The outcome reported if the context ends before anyone stores a result. Results pass through
    // std::uint32_t so the slot holds just the 32 bits of the code, and OnConnectEnded casts them
    // back to a signed HRESULT.
    m_connectMachine.SetContextValue(context, m_connResultSlot, static_cast<std::uint32_t>(E_UNEXPECTED));
    m_connectMachine.StartContext(context, kAsyncLowestState);
    return SE_S_PENDING;
}

HRESULT ServiceEngineClient::HandleMessage(NetMessage* message)
{
    if (message == nullptr) return E_POINTER;
    if (message->GetTypeId() == ChatConnectResult::kTypeId) {
        const HRESULT result = static_cast<ChatConnectResult*>(message)->result;
        // A connect result that arrives when no connect is pending is consumed and still answered
        // with S_OK. Success and failure both go this way; OnConnectEnded tells them apart by the
        // sign of the stored code.
        if (m_connectContext != 0) {
            m_connectMachine.SetContextValue(m_connectContext, m_connResultSlot, static_cast<std::uint32_t>(result));
            m_connectMachine.SetState(m_connectContext, kAsyncNextState);
        }
        return S_OK;
    }
    return message->Execute(this);
}

HRESULT ServiceEngineClient::Receive(DeliveryRecord& record)
{
    return HandleMessage(record.GetMessage());
}

void ServiceEngineClient::OnConnectionStateChanged(std::uint32_t state, const ServiceNetErrorId& error)
{
    m_lastState = state;
    // Values below kFailed are only remembered for GetLastConnectionState.
    if (state < ServiceConnection::kFailed) return;
    if (state == ServiceConnection::kFailed || state == ServiceConnection::kFailedOther) {
        if (m_connectContext != 0) {
            m_connectMachine.SetContextValue(m_connectContext, m_connResultSlot,
                                             static_cast<std::uint32_t>(MapServiceNetError(error)));
            m_connectMachine.EndContext(m_connectContext);
        }
        return;
    }
    if (state != ServiceConnection::kClosed) return;
    // A close means one of three things: during a connect it is a failure, during a disconnect it
    // is the expected finish, and otherwise the link was lost. The two contexts exclude each other
    // because Connect and Disconnect each refuse while either is pending.
    if (m_connectContext != 0) {
        m_connectMachine.SetContextValue(m_connectContext, m_connResultSlot,
                                         static_cast<std::uint32_t>(SE_E_CONNECTION_LOST));
        m_connectMachine.EndContext(m_connectContext);
    } else if (m_disconnectContext != 0) {
        m_disconnectMachine.SetState(m_disconnectContext, kAsyncNextState);
    } else {
        if (m_connection != nullptr) m_connection->Close();
        OnConnectionLost();
    }
    // Reached only for kClosed. It runs after OnConnectionLost, so a request sent from inside that
    // hook is given up along with the older ones.
    AbortAllRequests();
}

void ServiceEngineClient::OnConnectEnded(std::uint32_t context)
{
    // Reset before the hook below, so OnConnectComplete can call Connect or Disconnect without
    // being told that a connect is still pending.
    m_connectContext = 0;
    if (m_closing) return;
    const auto result =
        static_cast<HRESULT>(static_cast<std::uint32_t>(m_connectMachine.GetContextValue(context, m_connResultSlot)));
    // The connection is closed or marked established before the hook runs, so the derived service
    // sees it in its final state.
    if (m_connection != nullptr) {
        if (result < 0)
            m_connection->Close();
        else
            m_connection->SetEstablished();
    }
    OnConnectComplete(result);
}

HRESULT ServiceEngineClient::Disconnect()
{
    if (m_connectContext != 0) return SE_E_CONNECT_PENDING;
    if (m_disconnectContext != 0) return SE_E_DISCONNECT_PENDING;
    if (m_connection == nullptr) return E_POINTER;
    // Having nothing to close is a success code, and OnDisconnectComplete is not called for it.
    if (!m_connection->IsOpen()) return SE_S_ALREADY_DISCONNECTED;
    m_connection->Disconnect();
    std::uint32_t context = 0;
    m_disconnectMachine.CreateContext(context);
    if (context == 0) return E_FAIL;
    // As in Connect, the id is stored before the start so that an early end can reset it.
    m_disconnectContext = context;
    m_disconnectMachine.SetContextValue(context, m_disconnResultSlot, static_cast<std::uint32_t>(E_UNEXPECTED));
    m_disconnectMachine.StartContext(context, kAsyncLowestState);
    return SE_S_PENDING;
}

void ServiceEngineClient::OnDisconnectEnded()
{
    m_disconnectContext = 0;
    // Closing happens even while m_closing is set; only the notice to the derived service is held
    // back.
    if (m_connection != nullptr) m_connection->Close();
    if (!m_closing) OnDisconnectComplete();
}

void ServiceEngineClient::Shutdown()
{
    // Keeps OnConnectComplete and OnDisconnectComplete quiet while pending contexts are ended
    // below, since the caller asked for the shutdown itself.
    m_closing = true;
    if (m_connectContext != 0) m_connectMachine.EndContextIfPresent(m_connectContext);
    if (m_disconnectContext != 0) m_disconnectMachine.EndContextIfPresent(m_disconnectContext);
    m_connectContext = 0;
    m_disconnectContext = 0;
    // Forgets the configured server, so a later Connect needs a new Initialize or a host and port
    // of its own.
    m_parameters.serverHost = RefString();
    m_parameters.configuration = RefString();
    m_parameters.serverPort = 0;
    Close();
    // Lowered only after Close, so a connect or disconnect that ends during it stays quiet too,
    // while later ones report again.
    m_closing = false;
}
