// The data connection: sends queued as 0x15C records in order, and received 0x179 and 0x186
// records handed to their callbacks (or dropped without one, or when they do not parse); its
// own network connection over the marker endpoint, the record hook and the marker exchange.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/client/chat/ChatDataConnection.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatNet.h"
#include "net/client/ClientNetComponent.h"
#include "net/client/NetQueue.h"
#include "net/message/MessageFactory.h"
#include "net/message/WireMessage.h"

namespace chat_data_test {

class Receivers final : public ChatDataConnectionReceiver, public ChatDataConnectionRelayReceiver {
public:
    void OnData(const ChatAddress& first, const ChatAddress& second, std::uint32_t value, std::uint32_t size,
                const std::uint8_t*) override
    {
        log += "data " + std::to_string(first.kind) + std::to_string(second.kind) + " " + std::to_string(value) + " " +
               std::to_string(size) + " ";
    }
    void OnData(const ChatAddress&, const ChatAddress&, const ChatAddress& third, std::uint32_t value,
                std::uint32_t size, const std::uint8_t*) override
    {
        log += "relayed " + std::to_string(third.kind) + " " + std::to_string(value) + " " + std::to_string(size) + " ";
    }
    std::string log;
};

// A received record of a message, as the network hands it on.
WireMessage* RecordOf(NetMessage* message)
{
    WireMessage* record = nullptr;
    EXPECT_EQ(PackWireMessage(message, MessageSendOptions(), &record), S_OK);
    message->Release();
    return record;
}

} // namespace chat_data_test

using namespace chat_data_test;

class ChatDataConnectionTest : public ::testing::Test {
protected:
    ChatDataConnectionTest() { RegisterChatMessages(MessageFactory::Instance()); }
    Receivers receivers;
};

TEST_F(ChatDataConnectionTest, sendsShouldQueue15CRecordsAndRefuseANullAddress)
{
    auto* connection = new ChatDataConnection(&receivers, &receivers);
    EXPECT_EQ(connection->Send(nullptr, 1, nullptr, 0), E_POINTER);
    EXPECT_TRUE(connection->GetOutgoing().empty());
    const ChatAddress to = ChatAddress::Numeric(3);
    EXPECT_EQ(connection->Send(&to, 0x1010002, nullptr, 0), S_OK);
    const std::uint8_t bytes[] = {9, 8, 7};
    EXPECT_EQ(connection->Send(&to, 5, bytes, 3), S_OK);
    ASSERT_EQ(connection->GetOutgoing().size(), 2u);
    WireMessage* empty = connection->GetOutgoing().front();
    EXPECT_EQ(empty->typeId, 0x15Cu);
    EXPECT_EQ(empty->recipient, 0xFFF9);
    EXPECT_EQ(empty->address, kChatServiceEndpointId);
    NetMessage* read = nullptr;
    ASSERT_EQ(MessageFactory::Instance().Create(
                  0x15C, empty->packedData, MessageFactory::kCreateAlternate | MessageFactory::kCreateDecode, &read),
              MessageFactory::kCreated);
    EXPECT_TRUE(static_cast<ChatMessage_015C*>(read)->payload.bytes.IsEmpty());
    EXPECT_EQ(static_cast<ChatMessage_015C*>(read)->payload.value, 0x1010002u);
    read->Release();
    connection->Release();
}

TEST_F(ChatDataConnectionTest, receivedDataShouldReachItsCallbackOrBeDropped)
{
    auto* data = new ChatMessage_0179();
    data->payload.first = ChatAddress::Named(RefWString(u"from"));
    data->payload.second = ChatAddress::Numeric(4);
    data->payload.value = 0x1010005;
    const std::uint8_t bytes[] = {1, 2};
    data->payload.bytes = BufferSlice(bytes, 2).Clone();
    WireMessage* dataRecord = RecordOf(data);
    auto* relayed = new ChatMessage_0186();
    relayed->payload.third = ChatAddress::Numeric(1);
    relayed->payload.value = 7;
    WireMessage* relayedRecord = RecordOf(relayed);

    // Without callbacks both are dropped without error.
    auto* silent = new ChatDataConnection(nullptr, nullptr);
    silent->Receive(dataRecord);
    silent->Receive(relayedRecord);
    silent->Pump();
    EXPECT_EQ(silent->GetReceivedCount(), 0u);
    silent->Release();

    auto* connection = new ChatDataConnection(&receivers, &receivers);
    connection->Receive(dataRecord);
    connection->Receive(relayedRecord);
    // A record whose bytes do not parse is dropped.
    WireMessage* broken = dataRecord->Clone();
    const std::uint8_t junk[] = {0, 1, 0, 0, 0, 24, 0};
    broken->packedData = BufferSlice(junk, sizeof junk).Clone();
    connection->Receive(broken);
    connection->Pump();
    EXPECT_EQ(receivers.log, "data 21 16842757 2 relayed 1 7 0 ");
    broken->Release();
    dataRecord->Release();
    relayedRecord->Release();
    connection->Release();
}

TEST(ChatNetMarkerTest, aMarkerCommandShouldBeAnsweredWithAMarkerEventAndOtherCommandsTakeTheNormalPath)
{
    NetQueue commands;
    NetQueue events;
    ChatNetMarker endpoint(false, &commands, &events);
    commands.Push(new NetRecord(kChatMarkerRecord));
    commands.Push(new NetRecord(kNetRecordStopAccepting));
    commands.Push(new NetRecord(kChatMarkerRecord));
    ASSERT_TRUE(endpoint.CommandStep(false));
    std::vector<std::uint32_t> posted;
    while (NetQueueItem* item = events.Take()) {
        ASSERT_EQ(item->GetItemKind(), NetQueueItem::kRecord);
        posted.push_back(static_cast<NetRecord*>(item)->kind);
    }
    EXPECT_EQ(posted, (std::vector<std::uint32_t>{kChatMarkerRecord, kChatMarkerRecord}));
}

TEST_F(ChatDataConnectionTest, theRecordHookShouldKeepMarkersAndTheServerChangeFromTheNormalPath)
{
    auto* connection = new ChatDataConnection(nullptr, nullptr, false);
    const struct {
        std::uint32_t kind;
        bool normalPath;
    } cases[] = {{kChatMarkerRecord, false}, {kNetRecordServerChanged, false}, {kNetRecordStatus, true},
                 {kNetRecordStarted, true},  {kNetRecordFailed, true},         {kNetRecordServerLost, true}};
    for (const auto& c : cases)
        EXPECT_EQ(connection->OnRecord(NetRecord(c.kind)), c.normalPath) << std::hex << c.kind;
    connection->Release();
}

// The network side is driven on this thread: the endpoint has no thread, the test pushes what
// the network would deliver, and each Pump runs one command and I/O step.
TEST_F(ChatDataConnectionTest, itsNetworkShouldDeliverReceivedRecordsAndLetGoOfThemThroughTheMarkers)
{
    auto* connection = new ChatDataConnection(&receivers, &receivers, false);
    ClientNetComponent& network = connection->GetNetwork();
    // Without a network object the sends stay queued.
    const ChatAddress to = ChatAddress::Numeric(3);
    ASSERT_EQ(connection->Send(&to, 1, nullptr, 0), S_OK);
    connection->Pump();
    EXPECT_EQ(connection->GetOutgoing().size(), 1u);

    ASSERT_TRUE(network.CreateEndpoint());
    EXPECT_NE(dynamic_cast<ChatNetMarker*>(network.GetEndpoint()), nullptr);
    ASSERT_TRUE(network.Start());
    connection->Pump(); // takes the started event: single-threaded from now on
    ASSERT_TRUE(network.IsSingleThreaded());
    EXPECT_TRUE(connection->GetOutgoing().empty());
    connection->Pump(); // the endpoint takes the send and answers its marker
    EXPECT_TRUE(network.GetEventQueue().IsEmpty());

    auto* data = new ChatMessage_0179();
    data->payload.first = ChatAddress::Numeric(2);
    data->payload.second = ChatAddress::Numeric(4);
    data->payload.value = 9;
    WireMessage* record = RecordOf(data); // the queue item takes a second reference
    network.GetEventQueue().Push(new NetRecord(kNetRecordServerChanged));
    network.GetEventQueue().Push(new NetMessageItem(record));
    connection->Pump();
    EXPECT_EQ(receivers.log, "data 11 9 0 ");
    // The event queue still keeps the last item it took; the marker answered by the endpoint
    // on the next step takes its place, and the record is let go.
    EXPECT_EQ(record->GetRefCount(), 2);
    connection->Pump();
    EXPECT_EQ(record->GetRefCount(), 1);
    EXPECT_TRUE(network.GetEventQueue().IsEmpty());
    EXPECT_EQ(receivers.log, "data 11 9 0 ");
    record->Release();
    connection->Release();
}
