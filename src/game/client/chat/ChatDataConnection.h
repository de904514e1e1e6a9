// ChatDataConnection: the chat service's data connection. It carries opaque byte buffers
// addressed to chat addresses: outgoing buffers become chat message 0x15C records on its
// outgoing queue; received records of 0x179 and 0x186 are read through the message factory
// and handed to the two callbacks given at construction (a missing callback makes its message
// a no-op).
//
// It owns its network connection: a client network component whose endpoint is the chat
// marker endpoint (ChatNetMarker). Received messages of that connection join the received
// queue; its record hook keeps the marker records and the current-server notice (0x100A) out
// of the component's normal path. After Pump has taken records from either queue it sends a
// marker, so neither side holds on to the last record it processed. The queues keep their
// order either way; without a network object the outgoing records stay queued.
//
// Outside input: received records are decoded by the message readers, which refuse what does
// not parse; such a record is dropped. Reference counted; main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "core/object/RefCounted.h"
#include "engine/shared/interp/natives/service/ChatAddress.h"
#include "platform/base/Result.h"

class ClientNetComponent;
class NetRecord;
class WireMessage;

// Bytes that arrived from one party for another (0x179).
class ChatDataConnectionReceiver {
public:
    virtual void OnData(const ChatAddress& first, const ChatAddress& second, std::uint32_t value, std::uint32_t size,
                        const std::uint8_t* bytes) = 0;

protected:
    ~ChatDataConnectionReceiver() = default;
};

// Bytes that arrived with three addresses (0x186).
class ChatDataConnectionRelayReceiver {
public:
    virtual void OnData(const ChatAddress& first, const ChatAddress& second, const ChatAddress& third,
                        std::uint32_t value, std::uint32_t size, const std::uint8_t* bytes) = 0;

protected:
    ~ChatDataConnectionRelayReceiver() = default;
};

class ChatDataConnection final : public RefCounted {
public:
    // withThread false: the network object has no thread of its own and Pump does its work.
    ChatDataConnection(ChatDataConnectionReceiver* first, ChatDataConnectionRelayReceiver* second,
                       bool withThread = true);

    // E_POINTER for a null address, E_UNEXPECTED when the message cannot be packed (nothing
    // is queued), else S_OK with the record at the tail of the outgoing queue.
    HRESULT Send(const ChatAddress* address, std::uint32_t value, const std::uint8_t* data, std::uint32_t length);
    // A record from the network (one reference taken); handed on by the next Pump.
    void Receive(WireMessage* record);
    // One step of the network connection, then the received records to HandleMessage in order,
    // then the outgoing records to the network object (without one they stay queued).
    void Pump();
    // A received record: 0x179 and 0x186 go to their callbacks; other types are not handled.
    void HandleMessage(WireMessage& record);

    // The record hook: false when the record is kept from the component's normal path (the
    // markers, and 0x100A, which this connection has no use for).
    bool OnRecord(const NetRecord& record);

    // The network connection; its CreateEndpoint makes the marker endpoint.
    ClientNetComponent& GetNetwork();
    const std::deque<WireMessage*>& GetOutgoing() const { return m_outgoing; }
    std::size_t GetReceivedCount() const { return m_received.size(); }

protected:
    ~ChatDataConnection() override;

private:
    class Network;

    void SendMarker();

    ChatDataConnectionReceiver* m_first;
    ChatDataConnectionRelayReceiver* m_second;
    std::unique_ptr<Network> m_network;
    std::deque<WireMessage*> m_outgoing;
    std::deque<WireMessage*> m_received;
};
