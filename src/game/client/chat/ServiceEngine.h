// The service engine client: the layers through which the client keeps an asynchronous
// connection to one of its online services (the chat service among them).
//
//   ServiceEngineEndpoint   a message target with this end's 64-bit address
//   ServiceEngineRequester  numbers requests, sends them, pairs each response with its
//                           request and dispatches exactly one response per request (the
//                           server's, or a made E_FAIL response when the request is given up)
//   ServiceEngineClient     the connection: settings, connect, disconnect, shutdown
//
// Every asynchronous operation is a context of a CAsyncStateMachine; its result lives in a
// named context variable (ServiceEngineNames.h). The network side is reached through two
// narrow interfaces, ServiceConnection and ServiceMessageSender, which the derived service
// supplies. Secrets: the ticket is kept in the connection parameters only and is never
// logged. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/async/CAsyncStateMachine.h"
#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"
#include "game/client/chat/ChatHandlers.h"
#include "game/client/chat/ServiceEngineNames.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/NetMessage.h"
#include "platform/base/Guid.h"

class ChatRequest;
class ChatResponse;
class Clock;

inline constexpr HRESULT SE_S_PENDING = 0x00041101;
inline constexpr HRESULT SE_S_ALREADY_DISCONNECTED = 0x00041103;
inline constexpr HRESULT SE_E_CONNECT_PENDING = MakeHResult(0x80041002u);
inline constexpr HRESULT SE_E_CONNECTION_LOST = MakeHResult(0x80041003u);
inline constexpr HRESULT SE_E_ALREADY_INITIALIZED = MakeHResult(0x80041004u);
inline constexpr HRESULT SE_E_DISCONNECT_PENDING = MakeHResult(0x80041007u);
inline constexpr HRESULT SE_E_CANNOT_CONNECT = MakeHResult(0x80041008u);
inline constexpr HRESULT SE_E_ALREADY_CONNECTED = MakeHResult(0x80041009u);
inline constexpr HRESULT SE_E_UNABLE_TO_AUTHENTICATE = MakeHResult(0x80041010u);
inline constexpr HRESULT SE_E_BAD_REGISTRATION_DATA = MakeHResult(0x80041011u);
inline constexpr HRESULT SE_E_MISSING_TICKET = MakeHResult(0x80041013u);

// The state id of the framework's single state in each machine.
inline constexpr std::int32_t kServiceState = 1000;
// The address under which a service's connection is registered with the network object.
inline constexpr MessageAddressValue kServiceRouteAddress = 0x070000000000FFF9ull;

// The result code of a network error id.
HRESULT MapServiceNetError(const ServiceNetErrorId& error);

// What Connect hands to the connection.
class ServiceDescriptor;

struct ServiceConnectionParameters {
    // The payload codec and its type id (set by Initialize).
    ServiceDescriptor* codec = nullptr;
    GUID serviceType;
    RefString configuration;
    RefString localAddress;
    std::uint32_t localPort = 0;
    bool uniquePort = true;
    RefString serverHost;
    std::uint32_t serverPort = 0;
    // Opaque to the framework; the connection reads it.
    RefCounted* connectObject = nullptr;
    // Secret: handed to the connection's secured logon only.
    BufferSlice ticket;
};

// The network connection of one service. The implementation logs on and seals through the
// game connection's secured path, so the ticket never travels in clear.
class ServiceConnection {
public:
    enum State : std::uint32_t { kFailed = 5, kFailedOther = 6, kClosed = 7 };
    virtual ~ServiceConnection() = default;
    // Starts opening; false (or an error id other than none) when it cannot.
    virtual bool Open(const ServiceConnectionParameters& parameters, ServiceNetErrorId& error) = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetEstablished() = 0;
    virtual void Disconnect() = 0;
    virtual void Close() = 0;
};

class ServiceMessageSender {
public:
    virtual ~ServiceMessageSender() = default;
    virtual HRESULT Send(NetMessage* message, const MessageSendOptions& options) = 0;
};

// Holds one use of the socket layer for as long as it lives.
class ServiceEngineEndpoint : public MessageTarget {
public:
    explicit ServiceEngineEndpoint(MessageAddressValue localAddress);
    MessageAddressValue GetLocalAddress() const { return GetAddress(); }
    // Installs the dispatcher as the network layer's process-wide message sink.
    void SetMessageSink(MessageDispatcher* sink) { ::SetMessageSink(sink); }

protected:
    ~ServiceEngineEndpoint() override;
};

class ServiceEngineRequester : public ServiceEngineEndpoint, public ChatResponseSink {
public:
    ServiceEngineRequester(MessageAddressValue localAddress, MessageAddressValue destination);

    // Numbers the request with a new context, keeps it (the caller's reference is taken) with
    // the cookie, and sends it. SE_S_PENDING, or E_FAIL when the context did not start.
    HRESULT SendRequest(ChatRequest* request, std::uint32_t cookie);
    // A response from the service: paired with the request its context id names, when that
    // request is still pending and of the type the response answers.
    void OnResponse(ChatResponse* response) override;
    // Sends a message outside any request (the caller's reference is consumed).
    HRESULT Post(NetMessage* message);
    // Gives up every pending request (each gets its E_FAIL response).
    void AbortAllRequests();
    std::uint32_t NextSequenceNumber() { return ++m_sequence; }
    std::uint32_t GetPendingRequestCount() const { return m_requests.GetContextCount(); }

    virtual ServiceMessageSender* GetMessageSender() = 0;

protected:
    ~ServiceEngineRequester() override;

private:
    class RequestHandler final : public AsyncStateHandler {
    public:
        explicit RequestHandler(ServiceEngineRequester& owner) : AsyncStateHandler(kServiceState), m_owner(owner) {}
        void Enter(std::uint32_t context) override { m_owner.SendOnEnter(context); }
        void OnContextEnding(std::uint32_t context, std::int32_t status) override
        {
            m_owner.OnRequestEnded(context, status);
        }

    private:
        ServiceEngineRequester& m_owner;
    };

    MessageSendOptions MakeSendOptions(bool withSender);
    void SendOnEnter(std::uint32_t context);
    void OnRequestEnded(std::uint32_t context, std::int32_t status);

    RequestHandler m_handler{*this};
    CAsyncStateMachine m_requests;
    std::uint32_t m_requestSlot = 0;
    std::uint32_t m_responseSlot = 0;
    std::uint32_t m_cookieSlot = 0;
    MessageAddressValue m_destination;
    std::uint32_t m_sequence = 0;
};

class ServiceEngineClient : public ServiceEngineRequester {
public:
    ServiceEngineClient(MessageAddressValue localAddress, MessageAddressValue destination);

    HRESULT Initialize(const RefString& configuration, const RefWString& section, const RefWString& fallback);
    HRESULT Connect(const RefString& host, std::uint32_t port, RefCounted* connectObject, BufferSlice ticket);
    HRESULT Disconnect();
    void Shutdown();

    // A received message: the connect result ends the connect; any other executes.
    HRESULT HandleMessage(NetMessage* message);
    HRESULT Receive(DeliveryRecord& record) override;
    // The connection's state notices.
    void OnConnectionStateChanged(std::uint32_t state, const ServiceNetErrorId& error);

    ServiceConnection* GetConnection() const { return m_connection; }
    // The connection object (owned by the derived service).
    void SetConnection(ServiceConnection* connection) { m_connection = connection; }
    const ServiceConnectionParameters& GetParameters() const { return m_parameters; }
    std::uint32_t GetLastConnectionState() const { return m_lastState; }
    bool IsConnecting() const { return m_connectContext != 0; }
    bool IsDisconnecting() const { return m_disconnectContext != 0; }

    // The endpoint's "serveraddress" and "serverport" of the section (and its fallback).
    virtual void ReadServerEndpoint(const RefWString& section, const RefWString& fallback, RefString& host,
                                    std::uint32_t& port);
    virtual void Update();

protected:
    ~ServiceEngineClient() override;

    virtual void OnConnectComplete(HRESULT) {}
    virtual void OnDisconnectComplete() {}
    virtual void OnConnectionLost() {}
    virtual HRESULT Open() = 0;
    virtual void Close() = 0;
    // The console options "Net.BindInterface" (true when it is set to a text) and
    // "Net.ComputeUniquePort" (true when it exists).
    virtual bool ReadBindInterfaceOption(RefString& value);
    virtual bool ReadUniquePortOption(bool& value);

private:
    class WaitHandler final : public AsyncStateHandler {
    public:
        WaitHandler(ServiceEngineClient& owner, bool connect)
            : AsyncStateHandler(kServiceState), m_owner(owner), m_connect(connect)
        {
        }
        // The context waits here until the connection reports.
        void Enter(std::uint32_t) override {}
        void OnContextEnding(std::uint32_t context, std::int32_t) override
        {
            if (m_connect)
                m_owner.OnConnectEnded(context);
            else
                m_owner.OnDisconnectEnded();
        }

    private:
        ServiceEngineClient& m_owner;
        bool m_connect;
    };

    void ReadLocalBinding(const RefWString& section, const RefWString& fallback);
    void OnConnectEnded(std::uint32_t context);
    void OnDisconnectEnded();

    WaitHandler m_connectHandler{*this, true};
    WaitHandler m_disconnectHandler{*this, false};
    CAsyncStateMachine m_connectMachine;
    CAsyncStateMachine m_disconnectMachine;
    std::uint32_t m_connResultSlot = 0;
    std::uint32_t m_disconnResultSlot = 0;
    std::uint32_t m_connectContext = 0;
    std::uint32_t m_disconnectContext = 0;
    ServiceConnection* m_connection = nullptr;
    Clock* m_clock = nullptr;
    ServiceConnectionParameters m_parameters;
    std::uint32_t m_lastState = ServiceConnection::kClosed;
    bool m_closing = false;
};
