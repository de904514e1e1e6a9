/*
 * Runs the service client without a network by plugging a fake sender, connection and response
 * handler into it, while each test plays the server. Requests leave through the sender, which
 * records the context id they were given; a test copies that id onto a response so that the
 * service can pair the two, and the outcome appears in the handler's recorded calls. Connection
 * tests feed in a connect result or a state change and then read two strings, the service's hooks
 * and the connection's log, where the order of words is the order of calls.
 */
#include "game/client/chat/ServiceEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/object/RefCounted.h"
#include "game/client/chat/ChatComponents.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatNet.h"
#include "net/client/NetQueue.h"
#include "platform/net/Socket.h"
#include "support/TempHome.h"

namespace {

// Joins all logged text into one string, so a test can search it after the service that wrote it
// has been destroyed.
class CaptureSink final : public LogSink {
public:
    std::int32_t Write(std::int32_t, std::uint32_t, const char* text) override
    {
        text_ += text;
        return 1;
    }
    std::string text_;
};

// Checks the routing that requests and posted messages share and records the parts that differ. A
// message is recorded even when result is a failure, so a test can look at a send that was
// refused.
class FakeSender final : public ServiceMessageSender {
public:
    HRESULT Send(NetMessage* message, const MessageSendOptions& options) override
    {
        types.push_back(message->GetTypeId());
        EXPECT_EQ(0u, options.word);
        EXPECT_EQ(MessageAddress::kRemote, options.destination.kind);
        EXPECT_EQ(kServiceRouteAddress, options.destination.remote[1]);
        EXPECT_EQ(2u, options.destination.remoteWords[0]);
        // The second remote word carries the message number: 1 for the first message of a service,
        // 2 for the next.
        words.push_back(options.destination.remoteWords[1]);
        flags.push_back(options.flags);
        sources.push_back(options.source);
        destinations.push_back(options.destination.remote[0]);
        // Only chat messages have a context id, so contexts lines up with types only while nothing
        // else is sent.
        if (auto* chat = dynamic_cast<ChatMessage*>(message)) contexts.push_back(chat->GetContextId());
        return result;
    }
    HRESULT result = S_OK;
    std::vector<std::uint32_t> types, words, flags, contexts;
    std::vector<std::uint64_t> sources, destinations;
};

// Open merely answers with the preset result and error; it does not set open, which changes in
// SetEstablished and Close or directly by a test. Disconnect leaves open as it is, because the end
// of a connection is reported separately through OnConnectionStateChanged.
class FakeConnection final : public ServiceConnection {
public:
    bool Open(const ServiceConnectionParameters& parameters, ServiceNetErrorId& error) override
    {
        ++opens;
        ticketLength = parameters.ticket.GetLength();
        // The error is handed over even when openResult is true, so a test can report an error
        // from an Open that otherwise succeeded.
        error = openError;
        return openResult;
    }
    bool IsOpen() const override { return open; }
    void SetEstablished() override
    {
        open = true;
        log += "established ";
    }
    void Disconnect() override { log += "disconnect "; }
    void Close() override
    {
        open = false;
        log += "close ";
    }
    bool openResult = true;
    ServiceNetErrorId openError = kNetErrorNone;
    bool open = false;
    int opens = 0;
    std::uint32_t ticketLength = 0;
    std::string log;
};

class RecordingHandler final : public ChatResponseHandler {
public:
    HRESULT OnTargetAnswered(HRESULT result, const ChatAddress* target, std::uint32_t cookie) override
    {
        // A missing target is recorded as 0xFFFF, which no test uses as a real id.
        calls.push_back({result, target != nullptr ? target->id : 0xFFFF, cookie});
        return S_OK;
    }
    struct Call {
        HRESULT result;
        std::uint64_t target;
        std::uint32_t cookie;
    };
    std::vector<Call> calls;
};

// Plays both roles a response needs: the client that tracks requests and the endpoint a message
// executes against. The fakes are members, so they live exactly as long as the service and must be
// read before its holder goes out of scope.
class TestService final : public ServiceEngineClient, public ChatEndpoint {
public:
    TestService() : ServiceEngineClient(kChatUserEndpointId, kChatServiceEndpointId) {}
    std::uint64_t GetLocalAddress() const override { return ServiceEngineClient::GetLocalAddress(); }
    ChatResponseSink* GetResponseSink() override { return this; }
    bool HasEndpointHandlers() const override { return true; }
    ChatResponseHandler* GetResponseHandler() override { return &handler; }
    ServiceMessageSender* GetMessageSender() override { return &sender; }

    HRESULT Open() override
    {
        SetConnection(&connection);
        return S_OK;
    }
    // Writes to hooks, not to the connection's log, so the "close " found there means the
    // service's own hook ran, while the same word in the log means the connection was closed.
    void Close() override { hooks += "close "; }
    void OnConnectComplete(HRESULT result) override { hooks += "connected " + std::to_string(result) + " "; }
    void OnDisconnectComplete() override { hooks += "disconnected "; }
    void OnConnectionLost() override { hooks += "lost "; }

    FakeSender sender;
    FakeConnection connection;
    RecordingHandler handler;
    std::string hooks;

    ~TestService() override = default;
};

// Gives back the one reference from new at the end of the scope. Tests that check what the service
// leaves behind put the holder in an inner block.
struct ServiceHolder {
    ServiceHolder() : s(new TestService()) {}
    ~ServiceHolder() { s->Release(); }
    TestService* operator->() const { return s; }
    TestService* s;
};

// Callers pass the new message straight to SendRequest and keep no pointer, so their reference
// goes with it.
ChatMessage_016F* TargetRequest(std::uint32_t id)
{
    auto* request = new ChatMessage_016F();
    request->payload.target = ChatAddress::Numeric(id);
    return request;
}

// The length leaves out the terminating zero, which makes 13 bytes, the ticket length the connect
// test expects.
BufferSlice Ticket()
{
    static const char kTicket[] = "TICKET-7f3a9c";
    return BufferSlice(kTicket, sizeof kTicket - 1).Clone();
}

// Connects through a fake connection that opened; the connect context then waits for 0x165.
void StartConnect(TestService& service)
{
    // A failed ASSERT returns from this helper only, so the calling test would still run on.
    ASSERT_EQ(S_OK, service.Initialize(RefString("cfg"), RefWString(), RefWString()));
    ASSERT_EQ(SE_S_PENDING, service.Connect(RefString("127.0.0.1"), 9000, nullptr, Ticket()));
}

} // namespace

// --- Requests ------------------------------------------------------------------------------

TEST(ServiceEngineRequester, numbersRequestsFromOneAndSendsThemFromThisEndToTheService)
{
    // Neither Initialize nor Connect is needed here, because requests go to the message sender and
    // not to the connection.
    ServiceHolder service;
    ASSERT_EQ(SE_S_PENDING, service->SendRequest(TargetRequest(5), 77));
    ASSERT_EQ(SE_S_PENDING, service->SendRequest(TargetRequest(6), 78));
    ASSERT_EQ(2u, service->sender.types.size());
    EXPECT_EQ(0x16Fu, service->sender.types[0]);
    EXPECT_EQ(1u, service->sender.words[0]);
    EXPECT_EQ(2u, service->sender.words[1]);
    EXPECT_EQ(MessageSendOptions::kFlagHasSource, service->sender.flags[0]);
    EXPECT_EQ(kChatUserEndpointId, service->sender.sources[0]);
    EXPECT_EQ(kChatServiceEndpointId, service->sender.destinations[0]);
    // The context ids need only differ; their values are left open, so tests read them back from
    // the sender.
    EXPECT_NE(service->sender.contexts[0], service->sender.contexts[1]);
    EXPECT_EQ(2u, service->GetPendingRequestCount());
}

TEST(ServiceEngineRequester, pairsAResponseWithItsRequestAndDispatchesItOnce)
{
    ServiceHolder service;
    ASSERT_EQ(SE_S_PENDING, service->SendRequest(TargetRequest(5), 77));
    auto* response = new ChatMessage_0166();
    // The id alone ties the response to its request. The response is given no target or cookie, so
    // the 5 and 77 checked below must come from the pending request.
    response->SetContextId(service->sender.contexts[0]);
    EXPECT_EQ(S_OK, response->Execute(service.s));
    EXPECT_EQ(0u, service->GetPendingRequestCount());
    ASSERT_EQ(1u, service->handler.calls.size());
    EXPECT_EQ(S_OK, service->handler.calls[0].result);
    EXPECT_EQ(5u, service->handler.calls[0].target);
    EXPECT_EQ(77u, service->handler.calls[0].cookie);
    // Dispatching leaves no reference behind on the response, so the test's own is the last one.
    EXPECT_EQ(1, response->GetRefCount());
    // The same response again finds no pending request.
    EXPECT_EQ(S_OK, response->Execute(service.s));
    EXPECT_EQ(1u, service->handler.calls.size());
    response->Release();
}

TEST(ServiceEngineRequester, dropsAResponseOfAnotherTypeAndKeepsTheRequestPending)
{
    ServiceHolder service;
    ASSERT_EQ(SE_S_PENDING, service->SendRequest(TargetRequest(5), 77));
    // Carries the right context id but is not the type that answers 0x016F, so the id alone must
    // not complete the request.
    auto* wrong = new ChatMessage_0184();
    wrong->SetContextId(service->sender.contexts[0]);
    service->OnResponse(wrong);
    EXPECT_EQ(1, wrong->GetRefCount());
    EXPECT_EQ(nullptr, wrong->GetRequest());
    // The request has to survive the mismatch, or its real answer would find nothing to pair with.
    EXPECT_EQ(1u, service->GetPendingRequestCount());
    EXPECT_TRUE(service->handler.calls.empty());
    wrong->Release();

    auto* unknown = new ChatMessage_0166();
    unknown->SetContextId(999);
    service->OnResponse(unknown);
    EXPECT_EQ(1, unknown->GetRefCount());
    // Zero is the context id a posted message goes out with, so it must not match a request
    // either.
    unknown->SetContextId(0);
    service->OnResponse(unknown);
    EXPECT_EQ(1, unknown->GetRefCount());
    unknown->Release();
}

TEST(ServiceEngineRequester, aFailedSendIsLoggedAndAnsweredWithAFailureResponse)
{
    LogSystem::CreateEmpty();
    auto* sink = new CaptureSink();
    LogAddSink(kLogChannelDefault, sink);
    // One sink listens on both channels, so the test does not depend on which of them gets the
    // line.
    LogAddSink(ServiceEngineShared, sink);
    {
        ServiceHolder service;
        service->sender.result = E_FAIL;
        // The caller gets the sender's own code, and the handler has already been called by the
        // time SendRequest returns.
        EXPECT_EQ(E_FAIL, service->SendRequest(TargetRequest(5), 3));
        ASSERT_EQ(1u, service->handler.calls.size());
        EXPECT_EQ(E_FAIL, service->handler.calls[0].result);
        EXPECT_EQ(5u, service->handler.calls[0].target);
        EXPECT_EQ(3u, service->handler.calls[0].cookie);
    }
    // Type and result are logged as eight hex digits; 80004005 is E_FAIL.
    EXPECT_NE(
        std::string::npos,
        sink->text_.find("Unable to deliver a message of type [0000016F] to the server.  HRESULT was [80004005]"));
    // The test keeps its reference until the log system is gone, so the sink cannot disappear
    // under it.
    LogSystem::Destroy();
    sink->Release();
}

// Post is the one-way counterpart of SendRequest: the message is still numbered, but nothing waits
// for an answer and no source is given.
TEST(ServiceEngineRequester, postSendsWithoutARequestContextOrSender)
{
    ServiceHolder service;
    EXPECT_EQ(E_POINTER, service->Post(nullptr));
    EXPECT_EQ(S_OK, service->Post(new ChatMessage_015C()));
    ASSERT_EQ(1u, service->sender.flags.size());
    EXPECT_EQ(0u, service->sender.flags[0]);
    EXPECT_EQ(0u, service->sender.sources[0]);
    EXPECT_EQ(kChatServiceEndpointId, service->sender.destinations[0]);
    EXPECT_EQ(1u, service->sender.words[0]);
    EXPECT_EQ(0u, service->sender.contexts[0]);
    EXPECT_EQ(0u, service->GetPendingRequestCount());
}

// --- Connection ----------------------------------------------------------------------------

TEST(ServiceEngineClient, connectsWhenTheConnectResultArrives)
{
    ServiceHolder service;
    StartConnect(*service.s);
    EXPECT_EQ(13u, service->connection.ticketLength);
    // While a connect is pending both calls are refused, and the empty arguments play no part in
    // the answer.
    EXPECT_EQ(SE_E_CONNECT_PENDING, service->Connect(RefString(), 0, nullptr, BufferSlice()));
    EXPECT_EQ(SE_E_CONNECT_PENDING, service->Disconnect());
    auto* result = new ChatConnectResult();
    result->result = S_OK;
    // The outcome of a connect arrives as a message. Success marks the connection established and
    // then leaves the pending state, after which another Connect is refused with a different code.
    EXPECT_EQ(S_OK, service->HandleMessage(result));
    EXPECT_EQ("connected 0 ", service->hooks);
    EXPECT_EQ("established ", service->connection.log);
    EXPECT_FALSE(service->IsConnecting());
    EXPECT_EQ(SE_E_ALREADY_CONNECTED, service->Connect(RefString(), 0, nullptr, BufferSlice()));
    result->Release();
}

TEST(ServiceEngineClient, aNegativeConnectResultClosesTheConnection)
{
    ServiceHolder service;
    StartConnect(*service.s);
    auto* result = new ChatConnectResult();
    result->result = SE_E_MISSING_TICKET;
    // S_OK says only that the message was handled; the failure itself goes to the completion hook.
    EXPECT_EQ(S_OK, service->HandleMessage(result));
    EXPECT_EQ("connected " + std::to_string(SE_E_MISSING_TICKET) + " ", service->hooks);
    // The connection is closed directly, with neither an established nor a disconnect call before
    // it.
    EXPECT_EQ("close ", service->connection.log);
    result->Release();
}

TEST(ServiceEngineClient, takesServerAndLocalBindingFromTheNetworkSettingsFile)
{
    testsupport::TempHome home;
    ASSERT_TRUE(home.WriteFile("net.ini", "[Chat]\nserveraddress=chat.example\nserverport=2900\n"
                                          "localaddress=127.0.0.1\nlocalport=4000\n"));
    ::setenv("ZEVURADUZEINI", home.Path("net.ini").c_str(), 1);
    ServiceHolder service;
    // The second argument names the section of the file. The settings are read during this call
    // and kept, so the variable can be removed right after it.
    ASSERT_EQ(S_OK, service->Initialize(RefString("cfg"), RefWString(u"Chat"), RefWString()));
    ::unsetenv("ZEVURADUZEINI");
    const ServiceConnectionParameters& parameters = service->GetParameters();
    EXPECT_STREQ("chat.example", parameters.serverHost.CStr());
    EXPECT_EQ(2900u, parameters.serverPort);
    EXPECT_STREQ("127.0.0.1", parameters.localAddress.CStr());
    EXPECT_EQ(4000u, parameters.localPort);
    EXPECT_TRUE(parameters.uniquePort);
    EXPECT_EQ(IID_ServiceDescriptorType, parameters.serviceType);
    EXPECT_STREQ("cfg", parameters.configuration.CStr());
    // The stored endpoint serves a Connect that names none.
    EXPECT_EQ(SE_S_PENDING, service->Connect(RefString(), 0, nullptr, BufferSlice()));
}

TEST(ServiceEngineClient, takesTheBindInterfaceAndTheUniquePortFlagFromTheConsole)
{
    // Console variables are shared by the whole process, so earlier ones must not leak in, nor
    // these out.
    Console::ResetForTesting();
    RefString bind("10.0.0.7");
    bool unique = false;
    // Variables are registered by address, which is why a later assignment to bind is seen, and
    // why the registrations have to go before these locals do.
    Console::RegisterVariable(&bind, ConsoleValueType::String, RefString("Net.BindInterface"), RefString("bind"));
    Console::RegisterVariable(&unique, RefString("Net.ComputeUniquePort"), RefString("unique"));
    {
        ServiceHolder service;
        ASSERT_EQ(S_OK, service->Initialize(RefString(), RefWString(), RefWString()));
        EXPECT_STREQ("10.0.0.7", service->GetParameters().localAddress.CStr());
        EXPECT_FALSE(service->GetParameters().uniquePort);
    }
    // An empty bind interface is not set; without the flag's variable the flag is on.
    bind = RefString();
    Console::UnregisterVariable(RefString("Net.ComputeUniquePort"));
    {
        // Needs a new service, since Initialize is refused on one that is already initialized.
        ServiceHolder service;
        ASSERT_EQ(S_OK, service->Initialize(RefString(), RefWString(), RefWString()));
        EXPECT_TRUE(service->GetParameters().localAddress.IsEmpty());
        EXPECT_TRUE(service->GetParameters().uniquePort);
    }
    Console::ResetForTesting();
}

class ConnectObject final : public RefCounted {};

TEST(ServiceEngineClient, holdsASocketUseAndTheConnectObjectForItsLifetime)
{
    // Compared as a difference, since other code in the process may hold socket uses too.
    const int uses = platform::SocketUseCount();
    auto* object = new ConnectObject();
    {
        ServiceHolder service;
        // The use is taken on construction, before Initialize.
        EXPECT_EQ(uses + 1, platform::SocketUseCount());
        ASSERT_EQ(S_OK, service->Initialize(RefString(), RefWString(), RefWString()));
        ASSERT_EQ(SE_S_PENDING, service->Connect(RefString("h"), 1, object, BufferSlice()));
        // One reference is the test's and the other the service's.
        EXPECT_EQ(2, object->GetRefCount());
        service->Shutdown();
    }
    // Checked only after the block, so the test does not tell whether Shutdown or the destructor
    // gave the reference back.
    EXPECT_EQ(1, object->GetRefCount());
    EXPECT_EQ(uses, platform::SocketUseCount());
    object->Release();
}

TEST(ServiceEngineEndpoint, installsTheProcessWideMessageSink)
{
    ServiceHolder service;
    auto* dispatcher = new MessageDispatcher();
    service->SetMessageSink(dispatcher);
    EXPECT_EQ(dispatcher, GetMessageSink());
    // The sink is global, so it is cleared before the dispatcher is released; otherwise later code
    // would find a dangling pointer.
    service->SetMessageSink(nullptr);
    EXPECT_EQ(nullptr, GetMessageSink());
    dispatcher->Release();
}

TEST(ServiceEngineClient, refusesToConnectWithoutHostOrPortOrConnection)
{
    ServiceHolder service;
    // Before Initialize even a complete host and port are refused, and with another code than a
    // missing endpoint.
    EXPECT_EQ(E_POINTER, service->Connect(RefString("h"), 1, nullptr, BufferSlice()));
    ASSERT_EQ(S_OK, service->Initialize(RefString(), RefWString(), RefWString()));
    EXPECT_EQ(SE_E_ALREADY_INITIALIZED, service->Initialize(RefString(), RefWString(), RefWString()));
    EXPECT_EQ(SE_E_CANNOT_CONNECT, service->Connect(RefString(), 0, nullptr, BufferSlice()));
    EXPECT_EQ(SE_E_CANNOT_CONNECT, service->Connect(RefString("host"), 0, nullptr, BufferSlice()));
    // The endpoint is checked before the connection is touched.
    EXPECT_EQ(0, service->connection.opens);
    // Open still returns true here, so the reported error alone must fail the connect. Connect
    // answers with its general code, not the one the error maps to.
    service->connection.openError = kNetErrorMissingTicket;
    EXPECT_EQ(SE_E_CANNOT_CONNECT, service->Connect(RefString("host"), 5, nullptr, BufferSlice()));
    EXPECT_FALSE(service->IsConnecting());
}

TEST(ServiceEngineClient, aFailureOrACloseDuringConnectEndsItWithItsCode)
{
    {
        ServiceHolder service;
        StartConnect(*service.s);
        service->OnConnectionStateChanged(ServiceConnection::kFailed, kNetErrorUnableToAuthenticate);
        EXPECT_EQ("connected " + std::to_string(SE_E_UNABLE_TO_AUTHENTICATE) + " ", service->hooks);
    }
    {
        ServiceHolder service;
        StartConnect(*service.s);
        // This error maps to S_OK in the table below, so a close during a connect needs a code of
        // its own, or the hook would report success.
        service->OnConnectionStateChanged(ServiceConnection::kClosed, kNetErrorNone);
        EXPECT_EQ("connected " + std::to_string(SE_E_CONNECTION_LOST) + " ", service->hooks);
    }
}

TEST(ServiceEngineClient, aLostConnectionGivesEachPendingRequestOneFailureResponse)
{
    ServiceHolder service;
    ASSERT_EQ(S_OK, service->Initialize(RefString(), RefWString(), RefWString()));
    ASSERT_EQ(SE_S_PENDING, service->SendRequest(TargetRequest(1), 10));
    ASSERT_EQ(SE_S_PENDING, service->SendRequest(TargetRequest(2), 20));
    service->OnConnectionStateChanged(ServiceConnection::kClosed, kNetErrorNone);
    EXPECT_EQ("lost ", service->hooks);
    ASSERT_EQ(2u, service->handler.calls.size());
    EXPECT_EQ(E_FAIL, service->handler.calls[0].result);
    EXPECT_EQ(E_FAIL, service->handler.calls[1].result);
    // The sum 10 + 20 accepts the two failures in either order.
    EXPECT_EQ(30u, service->handler.calls[0].cookie + service->handler.calls[1].cookie);
    EXPECT_EQ(0u, service->GetPendingRequestCount());
}

TEST(ServiceEngineClient, disconnectsThroughTheClosedNotice)
{
    ServiceHolder service;
    ASSERT_EQ(S_OK, service->Initialize(RefString(), RefWString(), RefWString()));
    EXPECT_EQ(SE_S_ALREADY_DISCONNECTED, service->Disconnect());
    EXPECT_EQ("", service->hooks);
    // Opens the fake directly, which skips the connect handshake.
    service->connection.open = true;
    // Disconnect only starts the process; until the closed notice arrives, a new Connect is
    // refused.
    EXPECT_EQ(SE_S_PENDING, service->Disconnect());
    EXPECT_EQ(SE_E_DISCONNECT_PENDING, service->Connect(RefString("h"), 1, nullptr, BufferSlice()));
    // The same notice counts as a lost connection when no disconnect is pending, as in the test
    // before this one.
    service->OnConnectionStateChanged(ServiceConnection::kClosed, kNetErrorNone);
    EXPECT_EQ("disconnected ", service->hooks);
    EXPECT_EQ("disconnect close ", service->connection.log);
}

TEST(ServiceEngineClient, shutdownDuringConnectCallsNoCompletionHook)
{
    ServiceHolder service;
    StartConnect(*service.s);
    service->Shutdown();
    // The only word is from the service's Close hook: a connect cut short by Shutdown gets no
    // "connected" call.
    EXPECT_EQ("close ", service->hooks);
    EXPECT_FALSE(service->IsConnecting());
    EXPECT_TRUE(service->GetParameters().serverHost.IsEmpty());
}

// Takes the service through a connect with a ticket, a failed send and a close, so that the log
// has text to search.
TEST(ServiceEngineClient, neverLogsTheTicket)
{
    LogSystem::CreateEmpty();
    auto* sink = new CaptureSink();
    LogAddSink(kLogChannelDefault, sink);
    LogAddSink(ServiceEngineShared, sink);
    {
        ServiceHolder service;
        StartConnect(*service.s);
        service->sender.result = E_FAIL;
        service->SendRequest(TargetRequest(1), 1);
        service->OnConnectionStateChanged(ServiceConnection::kClosed, kNetErrorNone);
    }
    // Without this check an empty log would let the next one pass while proving nothing.
    EXPECT_FALSE(sink->text_.empty());
    EXPECT_EQ(std::string::npos, sink->text_.find("TICKET"));
    LogSystem::Destroy();
    sink->Release();
}

// One row of the table: an error id, made of two numbers, and the result code it must become.
struct NetErrorCase {
    ServiceNetErrorId error;
    HRESULT expected;
};

class ServiceNetErrors : public ::testing::TestWithParam<NetErrorCase> {};

TEST_P(ServiceNetErrors, mapToTheirResultCodes)
{
    EXPECT_EQ(GetParam().expected, MapServiceNetError(GetParam().error));
}

// Different ids may share a code. The second number matters for some and not for others:
// 0x00F9982C maps to 0x80041016 with 0 but to E_UNEXPECTED with 1, while 0x00A7E948 gives
// 0x80041006 with 0 and with 3. An id that is not known becomes E_UNEXPECTED.
INSTANTIATE_TEST_SUITE_P(Table, ServiceNetErrors,
                         ::testing::Values(NetErrorCase{kNetErrorNone, S_OK},
                                           NetErrorCase{{0x00583B44, 0}, MakeHResult(0x8004100Eu)},
                                           NetErrorCase{{0x00CD0B73, 0}, MakeHResult(0x8004100Fu)},
                                           NetErrorCase{{0x0DFB256E, 0}, MakeHResult(0x8004100Fu)},
                                           NetErrorCase{kNetErrorUnableToAuthenticate, SE_E_UNABLE_TO_AUTHENTICATE},
                                           NetErrorCase{kNetErrorMissingTicket, SE_E_MISSING_TICKET},
                                           NetErrorCase{kNetErrorBadRegistrationData, SE_E_BAD_REGISTRATION_DATA},
                                           NetErrorCase{{0x07CF6BF2, 0}, MakeHResult(0x80041012u)},
                                           NetErrorCase{{0x0CB97674, 0}, MakeHResult(0x80041012u)},
                                           NetErrorCase{{0x00A7E948, 0}, MakeHResult(0x80041006u)},
                                           NetErrorCase{{0x7DC41B4A, 9}, MakeHResult(0x80041006u)},
                                           NetErrorCase{{0x00A7E948, 3}, MakeHResult(0x80041006u)},
                                           NetErrorCase{{0x00F9982C, 0}, MakeHResult(0x80041016u)},
                                           NetErrorCase{{0x00F9982C, 1}, E_UNEXPECTED},
                                           NetErrorCase{{0x00583B44, 1}, E_UNEXPECTED},
                                           NetErrorCase{{0x12345678, 0}, E_UNEXPECTED}));

TEST(ChatNet, isAClientEndpointWithANetworkThreadOfItsOwn)
{
    // Declared before net, so both queues are destroyed after the object that was given their
    // addresses.
    NetQueue commands;
    NetQueue events;
    ChatNet net(&commands, &events);
    // The thread object exists from construction on, although nothing has been started yet.
    EXPECT_NE(nullptr, net.GetThread());
    EXPECT_FALSE(net.IsStarted());
    EXPECT_STREQ(".", net.GetName().CStr());
}
