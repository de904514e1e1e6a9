/*
 * Moves byte buffers between chat addresses through two queues of wire records, one for each
 * direction. Send packs a buffer and queues it; the nested Network passes what arrives to Receive,
 * which queues it too. Pump does the rest: it steps the network, hands received records to the
 * callbacks, then passes outgoing records to the network. A queued record holds one reference,
 * released once the record has been handled or handed over.
 */
#include "game/client/chat/ChatDataConnection.h"

#include <new>

#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatNet.h"
#include "net/client/ClientNetComponent.h"
#include "net/message/MessageFactory.h"
#include "net/message/WireMessage.h"

namespace {

// The same frame budget as the chat service's own connection.
constexpr std::uint32_t kPumpBudgetMs = 50;

} // namespace

// The network connection: the marker endpoint, the record hook at the head of the listener
// list, and a router that keeps every received message for the connection's Pump instead of
// dispatching it.
class ChatDataConnection::Network final : public ClientNetComponent, NetEventListener, MessageRouter {
public:
    Network(ChatDataConnection& owner, bool withThread) : ClientNetComponent(withThread), m_owner(owner)
    {
        AddListener(this);
        SetRouter(this);
    }

    bool CreateEndpoint() override
    {
        m_endpoint = std::make_unique<ChatNetMarker>(m_withThread, &m_commands, &m_events);
        return true;
    }
    // This and ShouldDeliver both end in Receive, so neither runs a callback itself; that waits
    // until Pump reaches the record.
    bool HandleLocalMessage(WireMessage* message) override
    {
        m_owner.Receive(message);
        return true;
    }

    // --- NetEventListener ---
    bool OnNetRecord(const NetRecord& record) override { return !m_owner.OnRecord(record); }

    // --- MessageRouter ---
    bool ResolveChannel(WireMessage&, std::uint16_t&, MessageAddressValue&) override { return true; }
    bool BuildSendOptions(WireMessage&, MessageSendOptions&) override { return true; }
    int ShouldDeliver(WireMessage& record, const MessageSendOptions&) override
    {
        m_owner.Receive(&record);
        return 1;
    }
    NetMessage* SubstituteMessage(WireMessage&, int) override { return nullptr; }
    bool HasLocalDelivery() const override { return false; }

private:
    ChatDataConnection& m_owner;
};

ChatDataConnection::ChatDataConnection(ChatDataConnectionReceiver* first, ChatDataConnectionRelayReceiver* second,
                                       bool withThread)
    : m_first(first), m_second(second), m_network(std::make_unique<Network>(*this, withThread))
{
}

ChatDataConnection::~ChatDataConnection()
{
    // A last Pump lets queued records go out. It can still call the two receivers, so they must be
    // alive at this point.
    Pump();
    // The network goes before the queues are released because it refers back to this object and
    // calls Receive on it.
    m_network.reset();
    for (WireMessage* record : m_outgoing)
        record->Release();
    for (WireMessage* record : m_received)
        record->Release();
}

HRESULT ChatDataConnection::Send(const ChatAddress* address, std::uint32_t value, const std::uint8_t* data,
                                 std::uint32_t length)
{
    if (address == nullptr) return E_POINTER;
    // Null data is accepted with length 0; the payload's bytes are then left unset.
    if (data == nullptr && length != 0) return E_POINTER;
    auto* message = new ChatMessage_015C();
    message->payload.target = *address;
    message->payload.value = value;
    if (length != 0) message->payload.bytes = BufferSlice(data, length).Clone();
    WireMessage* record = nullptr;
    MessageSendOptions options;
    const HRESULT packed = PackWireMessage(message, options, &record);
    // Released before the result is tested, so the failure exit does not leak the message.
    message->Release();
    if (FAILED(packed) || record == nullptr) return E_UNEXPECTED;
    // The target chat address travels inside the payload; the record itself goes to the chat
    // service endpoint whatever the target.
    record->address = kChatServiceEndpointId;
    record->recipient = 0xFFF9;
    record->descriptor = DeliveryDescriptor::Kind1(false);
    m_outgoing.push_back(record);
    return S_OK;
}

void ChatDataConnection::Receive(WireMessage* record)
{
    if (record == nullptr) return;
    // The queue holds its own reference, since the record has to last until Pump takes it.
    record->AddRef();
    m_received.push_back(record);
}

bool ChatDataConnection::OnRecord(const NetRecord& record)
{
    // The listener returns the opposite of this: for a marker record this gives false and
    // OnNetRecord gives true.
    return record.kind != kChatMarkerRecord && record.kind != kNetRecordServerChanged;
}

void ChatDataConnection::SendMarker()
{
    // Only a network object takes commands; without one a marker would pile up unread.
    if (m_network->GetEndpoint() == nullptr) return;
    // If the allocation fails the marker is skipped and nothing else changes.
    auto* marker = new (std::nothrow) NetRecord(kChatMarkerRecord);
    if (marker != nullptr) m_network->GetCommandQueue().Push(marker);
}

void ChatDataConnection::Pump()
{
    m_network->Pump(kPumpBudgetMs);
    // Noted before the loop, which leaves the queue empty.
    const bool received = !m_received.empty();
    while (!m_received.empty()) {
        WireMessage* record = m_received.front();
        // Popped before the callback runs, so the callback may add to the queues. Data it sends
        // joins m_outgoing and can leave in this same Pump.
        m_received.pop_front();
        HandleMessage(*record);
        record->Release();
    }
    // One marker covers a batch. With a network object, two records received and three to send
    // make two markers: one here and one at the end.
    if (received) SendMarker();
    if (m_network->GetEndpoint() == nullptr || m_outgoing.empty()) return;
    while (!m_outgoing.empty()) {
        WireMessage* record = m_outgoing.front();
        m_outgoing.pop_front();
        m_network->QueueMessage(record);
        record->Release();
    }
    SendMarker();
}

void ChatDataConnection::HandleMessage(WireMessage& record)
{
    // Testing the type first spares other records the decoding.
    if (record.typeId != ChatMessage_0179::kTypeId && record.typeId != ChatMessage_0186::kTypeId) return;
    NetMessage* message = nullptr;
    const int created = MessageFactory::Instance().Create(
        record.typeId, record.packedData, MessageFactory::kCreateAlternate | MessageFactory::kCreateDecode, &message);
    if (created != MessageFactory::kCreated || message == nullptr) return;
    if (auto* data = dynamic_cast<ChatMessage_0179*>(message); data != nullptr && m_first != nullptr) {
        const auto& p = data->payload;
        m_first->OnData(p.first, p.second, p.value, p.bytes.GetLength(), p.bytes.GetData());
    } else if (auto* relayed = dynamic_cast<ChatMessage_0186*>(message); relayed != nullptr && m_second != nullptr) {
        const auto& p = relayed->payload;
        m_second->OnData(p.first, p.second, p.third, p.value, p.bytes.GetLength(), p.bytes.GetData());
    }
    // The callbacks were given pointers into the payload, so a receiver that needs the bytes after
    // its call must copy them.
    message->Release();
}

ClientNetComponent& ChatDataConnection::GetNetwork()
{
    return *m_network;
}
