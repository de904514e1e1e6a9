// WireMessage: the transport form of one message as the network queues, flows and
// connections carry it (type id, packed fields, routing data, delivery descriptor), the
// layout of a message inside a blob, and the delivery of a received WireMessage as a
// typed message through the factory and the dispatcher.
//
// Blob payload layout (shared by the client and the loopback test peer): the 32-bit type
// id (little-endian), then the routing data in the MessageSendOptions wire form, then the
// packed bytes of the message up to the end of the blob: in the alternate (compact) archive
// mode, or in the full form when the routing data's flags have kSendFlagFullForm. The
// reader parses the routing data to find where it ends and refuses anything malformed.
#pragma once

#include <cstdint>

#include "core/object/RefCounted.h"
#include "core/serialize/SharedBuffer.h"
#include "net/message/NetMessage.h"

// The delivery words of a message, as the blob fragments carry them.
struct DeliveryDescriptor {
    std::uint16_t blobNumber = 0;
    std::uint16_t channelWord = 0;
    std::uint16_t streamWord = 0;
    std::uint8_t flags = 0;
    std::uint8_t kind = 0;

    // Descriptor flag: the message arrived on a flagged channel.
    static constexpr std::uint8_t kFlagChannelFlagged = 0x8;

    static DeliveryDescriptor Kind1(bool flagged)
    {
        return {0, 0, 0xFFFF, static_cast<std::uint8_t>(flagged ? 2 : 0), 1};
    }
    static DeliveryDescriptor Kind2(std::uint16_t blob) { return {blob, 0, 0xFFFE, 0, 2}; }
    static DeliveryDescriptor Kind3(std::uint16_t channel, std::uint16_t stream) { return {0, channel, stream, 0, 3}; }
    static DeliveryDescriptor Kind4(std::uint16_t blob, std::uint16_t channel, bool flagged)
    {
        return {blob, channel, 0xFFFD, static_cast<std::uint8_t>(flagged ? 4 : 0), 4};
    }
};

class WireMessage : public RefCounted {
public:
    static constexpr std::uint16_t kDefaultRecipient = 0xFFFC;

    WireMessage();
    // Copies every field, sharing both slices and the trace list.
    WireMessage* Clone() const;

    MessageAddressValue address;
    MessageAddressValue secondAddress;
    std::uint16_t recipient = kDefaultRecipient;
    std::uint16_t word = 0;
    std::uint32_t typeId = 0;
    float delay = 0.0f;
    DeliveryDescriptor descriptor;
    BufferSlice packedData;
    BufferSlice routingData;
    float priorityTime = 0.0f;
    TraceListRef trace;

    // The process-wide default address new records start with.
    static void SetDefaultAddress(MessageAddressValue address);
    static MessageAddressValue GetDefaultAddress();
    // The network address value of a server connection: kind 7 with the connection's
    // recipient in the low 16 bits (what a kind-1 sender and a server-addressed send use).
    static constexpr MessageAddressValue ConnectionAddress(std::uint16_t recipient)
    {
        return (MessageAddressValue{0x07000000} << 32) | recipient;
    }

protected:
    ~WireMessage() override = default;
};

// Flag of a message's routing data (MessageSendOptions::flags): the packed bytes are in the
// full archive form, which a message without a compact form travels in. A peer that never
// sets it sends compact bytes, as before.
inline constexpr std::uint32_t kSendFlagFullForm = 0x1000;

// Packs a message in the form it travels in between peers: the alternate (compact) mode,
// or the full form for a message whose id is registered without a compact form
// (MessageFactory::RegisterFullForm); *fullForm says which. False when packing fails.
bool PackForWire(NetMessage& message, BufferSlice& packed, bool& fullForm);

// The message half of a remote send: a new record (one reference, in *out) with the
// message's type id, its packed data in the form PackForWire gives, the options' trace
// list and, as routing data, the options in their wire form (with kSendFlagFullForm exactly
// when the bytes are in the full form). The caller fills the destination words
// (address, recipient, delay, priority time) and queues the record on its connection.
// E_POINTER for a null message, E_FAIL when packing fails.
HRESULT PackWireMessage(NetMessage* message, const MessageSendOptions& options, WireMessage** out);

// Builds the blob payload of a record (routing data written as default options when the
// record has none). False when the archive cannot be written.
bool WriteBlobPayload(const WireMessage& message, BufferSlice& payload);
// Splits a blob payload into type id, routing data and packed bytes (sharing the blob's
// block). False, with the record unchanged, for a payload that is too short or whose
// routing data does not parse.
bool ReadBlobPayload(const BufferSlice& payload, WireMessage& message);

// The client network component's router as received deliveries use it.
class MessageRouter {
public:
    // Resolves the record's channel and sender; false drops the record.
    virtual bool ResolveChannel(WireMessage& record, std::uint16_t& channel, MessageAddressValue& sender) = 0;
    // The send options for the record; false drops it.
    virtual bool BuildSendOptions(WireMessage& record, MessageSendOptions& options) = 0;
    // 0 drops the record, 1 means the router handled it, anything else delivers it.
    virtual int ShouldDeliver(WireMessage& record, const MessageSendOptions& options) = 0;
    // A message to deliver instead when creation failed (one reference), or null.
    virtual NetMessage* SubstituteMessage(WireMessage& record, int createResult) = 0;
    // Whether local delivery has an object of its own (else deliveries bypass the queue).
    virtual bool HasLocalDelivery() const = 0;
    // Once per frame, after the component drained its events: `argument` is the component's
    // router argument, `recordsLeft` whether the drain left records for the next frame. The
    // result is the frame's (the component's Pump returns it); the default says whether
    // the events were all handled.
    virtual bool FrameStep(MessageAddressValue argument, bool recordsLeft)
    {
        (void)argument;
        return !recordsLeft;
    }

protected:
    ~MessageRouter() = default;
};

enum class ReceivedDelivery { Dropped, Handled, Dispatched };

// Creates the typed message of a received record and dispatches it to the installed
// dispatcher (SendNetMessage). A record from the network is decoded in the form its routing
// data names: compact unless kSendFlagFullForm is set, which only a message without a compact
// form accepts; the flag does not reach the dispatched options.
ReceivedDelivery DeliverReceivedMessage(MessageRouter& router, WireMessage& record);
