// The chat service over its real transport against a loopback chat server (127.0.0.1, a port
// the system picks): the network logon, the chat logon result 0x165, a request paired with
// the server's response, the keep-alive after a silence and the drop after a longer one.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ChatServiceFakes.h"
#include "game/client/chat/ChatMessages.h"
#include "net/client/ClientNetComponent.h"
#include "net/message/MessageFactory.h"
#include "net/support/LoopbackLogon.h"
#include "support/TempHome.h"

using namespace chat_test;

namespace chat_loopback_test {

std::vector<std::uint8_t> Packed(NetMessage& message)
{
    BufferSlice packed;
    EXPECT_TRUE(message.GetPackedData(packed, true));
    return std::vector<std::uint8_t>(packed.GetData(), packed.GetData() + packed.GetLength());
}

// The server side of the exchange: the network peer, what it answers a logon with, and the
// chat messages it reads from the client.
class LoopbackChatServer {
public:
    testsupport::LoopbackTestPeer peer;

    // Messages of a type the client sent, oldest first.
    std::vector<ChatMessage*> Take(std::uint32_t typeId)
    {
        peer.ReceiveAll();
        std::vector<ChatMessage*> taken;
        for (const auto& m : peer.GetMessages()) {
            if (m.typeId != typeId) continue;
            auto* message = static_cast<ChatMessage*>(CreateChatMessage(m.typeId));
            const BufferSlice slice = BufferSlice(m.packed.data(), static_cast<std::uint32_t>(m.packed.size())).Clone();
            HRESULT status = E_FAIL;
            message->SetPackedData(&status, slice, true, true);
            if (SUCCEEDED(status))
                taken.push_back(message);
            else
                message->Release();
        }
        peer.GetMessages().clear();
        return taken;
    }
    void Send(NetMessage& message) { peer.SendMessageTo(ChatService::kNodeId, message.GetTypeId(), Packed(message)); }
};

} // namespace chat_loopback_test

using chat_loopback_test::LoopbackChatServer;

class ChatLoopbackTest : public ::testing::Test {
protected:
    ChatLoopbackTest()
    {
        RegisterChatMessages(MessageFactory::Instance());
        previousSink = GetMessageSink();
        SetMessageSink(host.dispatcher);
        home.WriteFile("chat.ini", "[chatclient]\nlocaladdress=127.0.0.1\nlocalport=0\n");
        const std::string file = home.Path("chat.ini");
        path = std::u16string(file.begin(), file.end());
        CreateChatService(&service, nullptr);
        service->SetSinkHost(&host);
        service->SetTimeSource([this] { return now; });
        service->SetTransportThreaded(false);
        service->SetLogonSecurity(ChatLogonSecurity{BufferSlice(), true});
    }
    ~ChatLoopbackTest() override
    {
        service->Shutdown();
        service->Release();
        SetMessageSink(previousSink);
    }
    ClientNetComponent* Component()
    {
        auto* transport = dynamic_cast<ChatTransport*>(service->GetChatConnection());
        return transport != nullptr ? transport->GetComponent() : nullptr;
    }
    // Initialises the service, asks it to connect to the loopback server and pumps until its
    // connect request is on the way.
    void StartLogon(ClientNetComponent*& component)
    {
        ASSERT_EQ(service->Initialize(&sinks, &sinks, path.c_str(), u"chatclient"), S_OK);
        ASSERT_EQ(service->SetCredentials(u"account", RefString("secret-ticket")), S_OK);
        Frames(1);
        const std::string address = server.peer.GetAddressText();
        const auto colon = address.rfind(':');
        ASSERT_EQ(service->Connect(RefString(address.substr(0, colon).c_str()),
                                   static_cast<std::uint32_t>(std::stoul(address.substr(colon + 1)))),
                  CHAT_S_REQUEST_STARTED);
        component = Component();
        ASSERT_NE(component, nullptr);
        component->Pump(0);
        component->Pump(0);
    }
    // Frames: the service's tick (which pumps the transport) and the sink's deliveries.
    void Frames(int count, double step = 0.0)
    {
        for (int i = 0; i < count; ++i) {
            now += step;
            service->Tick();
            host.dispatcher->ProcessQueue(0);
        }
    }

    testsupport::TempHome home;
    FakeSinkHost host;
    MessageDispatcher* previousSink = nullptr;
    ServiceSinks sinks;
    LoopbackChatServer server;
    ChatService* service = nullptr;
    std::u16string path;
    double now = 50.0;
};

TEST_F(ChatLoopbackTest, aSessionShouldLogOnPairARequestKeepAliveAndDrop)
{
    ClientNetComponent* component = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartLogon(component));
    ASSERT_TRUE(testsupport::AnswerLoopbackLogon(*component, server.peer));

    // The chat logon result from the server.
    ChatConnectResult result;
    result.result = S_OK;
    server.Send(result);
    for (int i = 0; i < 20 && !service->IsConnected(); ++i)
        Frames(1);
    ASSERT_TRUE(service->IsConnected());
    EXPECT_EQ(sinks.log, "attempt 0 ");

    // A request and the server's response to it.
    ASSERT_EQ(service->Request_0171(5), CHAT_S_REQUEST_STARTED);
    EXPECT_EQ(service->GetPendingRequestCount(), 1u);
    Frames(2);
    std::vector<ChatMessage*> requests = server.Take(0x171);
    ASSERT_EQ(requests.size(), 1u);
    auto* response = static_cast<ChatResponse*>(CreateChatMessage(0x169));
    response->SetContextId(requests[0]->GetContextId());
    server.Send(*response);
    response->Release();
    for (ChatMessage* m : requests)
        m->Release();
    for (int i = 0; i < 20 && service->GetPendingRequestCount() != 0; ++i)
        Frames(1);
    EXPECT_EQ(service->GetPendingRequestCount(), 0u);

    // Silence: a keep-alive after 15 s, then the drop 60 s after the last message.
    Frames(32, 0.5);
    EXPECT_TRUE(service->IsWaitingForKeepAlive());
    const std::vector<ChatMessage*> keepAlives = server.Take(0x17E);
    EXPECT_EQ(keepAlives.size(), 1u);
    for (ChatMessage* m : keepAlives)
        m->Release();
    for (int i = 0; i < 100 && service->IsConnected(); ++i)
        Frames(1, 0.5);
    EXPECT_FALSE(service->IsConnected());
}

// The server refuses the logon: the failure reaches the service from inside the transport's
// pump, and the service closes the connection there. The component being pumped must outlive
// its own pump (it read its freed listener list and crashed the client after ~40 s).
TEST_F(ChatLoopbackTest, aRefusedLogonShouldFailTheConnectAndCloseTheTransportSafelyInsideItsPump)
{
    ClientNetComponent* component = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartLogon(component));
    server.peer.ReceiveAll();
    ASSERT_EQ(server.peer.CountReceivedWith(kHeaderConnectRequest), 1u);

    auto* refusal = new WordPairHeader(kHeaderWordPair100000, 0x12, 0x34);
    ASSERT_TRUE(refusal->Encode());
    ASSERT_TRUE(server.peer.SendHeader(refusal, true));
    refusal->Release();
    for (int i = 0; i < 20 && Component() != nullptr; ++i)
        Frames(1);

    EXPECT_EQ(Component(), nullptr);
    EXPECT_FALSE(service->IsConnected());
    // The next pumps find no connection and do nothing.
    Frames(3);
    EXPECT_FALSE(service->IsConnected());
}
