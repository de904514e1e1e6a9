#include "game/client/chat/ChatDataConnection.h"

#include "game/client/chat/ChatMessages.h"
#include "net/client/ClientNetComponent.h"
#include "net/message/MessageFactory.h"
#include "net/message/WireMessage.h"

ChatDataConnection::ChatDataConnection(ChatDataConnectionReceiver* first, ChatDataConnectionRelayReceiver* second)
    : m_first(first), m_second(second)
{
}

ChatDataConnection::~ChatDataConnection()
{
    Pump();
    for (WireMessage* record : m_outgoing)
        record->Release();
    for (WireMessage* record : m_received)
        record->Release();
}

HRESULT ChatDataConnection::Send(const ChatAddress* address, std::uint32_t value, const std::uint8_t* data,
                                 std::uint32_t length)
{
    if (address == nullptr) return E_POINTER;
    if (data == nullptr && length != 0) return E_POINTER;
    auto* message = new ChatMessage_015C();
    message->payload.target = *address;
    message->payload.value = value;
    if (length != 0) message->payload.bytes = BufferSlice(data, length).Clone();
    WireMessage* record = nullptr;
    MessageSendOptions options;
    const HRESULT packed = PackWireMessage(message, options, &record);
    message->Release();
    if (FAILED(packed) || record == nullptr) return E_UNEXPECTED;
    record->address = kChatServiceEndpointId;
    record->recipient = 0xFFF9;
    record->descriptor = DeliveryDescriptor::Kind1(false);
    m_outgoing.push_back(record);
    return S_OK;
}

void ChatDataConnection::Receive(WireMessage* record)
{
    if (record == nullptr) return;
    record->AddRef();
    m_received.push_back(record);
}

void ChatDataConnection::Pump()
{
    while (!m_received.empty()) {
        WireMessage* record = m_received.front();
        m_received.pop_front();
        HandleMessage(*record);
        record->Release();
    }
    if (m_component == nullptr) return;
    while (!m_outgoing.empty()) {
        WireMessage* record = m_outgoing.front();
        m_outgoing.pop_front();
        m_component->QueueMessage(record);
        record->Release();
    }
}

void ChatDataConnection::HandleMessage(WireMessage& record)
{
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
    message->Release();
}
