/*
 * Turns messages into wire records and back, and passes received records on for delivery. Sending
 * packs the fields and the send options into separate slices of a record, which can then be joined
 * into one payload. Receiving splits such a payload, lets the router resolve and filter the
 * record, and has the factory rebuild the message. Both ends must agree on compact or full
 * packing, which the sender notes in the routing flags and the receiver uses to choose the
 * creation flags.
 */
#include "net/message/WireMessage.h"

#include <atomic>
#include <cstring>

#include "core/serialize/Archive.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

std::atomic<MessageAddressValue> gDefaultWireAddress{0};

} // namespace

// The default is read once, at construction; a later SetDefaultAddress does not alter existing
// records.
WireMessage::WireMessage()
    : address(gDefaultWireAddress.load(std::memory_order_relaxed)),
      secondAddress(gDefaultWireAddress.load(std::memory_order_relaxed))
{
}

// Fields are copied by hand, so a new field needs a line here. The trace list is shared: a hop
// stamped through one record shows in the other.
WireMessage* WireMessage::Clone() const
{
    auto* copy = new WireMessage();
    copy->address = address;
    copy->secondAddress = secondAddress;
    copy->recipient = recipient;
    copy->word = word;
    copy->typeId = typeId;
    copy->delay = delay;
    copy->descriptor = descriptor;
    copy->packedData = packedData;
    copy->routingData = routingData;
    copy->priorityTime = priorityTime;
    copy->trace = trace;
    return copy;
}

void WireMessage::SetDefaultAddress(MessageAddressValue address)
{
    gDefaultWireAddress.store(address, std::memory_order_relaxed);
}

MessageAddressValue WireMessage::GetDefaultAddress()
{
    return gDefaultWireAddress.load(std::memory_order_relaxed);
}

bool PackForWire(NetMessage& message, BufferSlice& packed, bool& fullForm)
{
    fullForm = MessageFactory::Instance().TravelsInFullForm(message.GetTypeId());
    // Compact is the rule; only ids marked by RegisterFullForm are packed in the normal mode.
    return message.GetPackedData(packed, !fullForm);
}

HRESULT PackWireMessage(NetMessage* message, const MessageSendOptions& options, WireMessage** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (message == nullptr)
        return E_POINTER;
    BufferSlice packed;
    bool fullForm = false;
    if (!PackForWire(*message, packed, fullForm)) return E_FAIL;
    MemoryArchive archive;
    archive.InitForWrite();
    // The flag is changed in a copy, leaving the caller's options alone. It is cleared as well as
    // set, because a bit left over in the options would make the receiver take compact bytes for
    // full ones.
    MessageSendOptions routing = options;
    if (fullForm)
        routing.flags |= kSendFlagFullForm;
    else
        routing.flags &= ~kSendFlagFullForm;
    routing.Serialize(archive);
    if (archive.IsInError())
        return E_FAIL;
    // Created after the last step that can return an error, so no failure path has a record to
    // free. The destination in the options is not carried over; the record keeps its default
    // addresses.
    auto* record = new WireMessage();
    record->typeId = message->GetTypeId();
    record->packedData = packed;
    record->routingData = archive.GetWrittenSlice();
    record->trace = options.trace;
    *out = record;
    return S_OK;
}

bool WriteBlobPayload(const WireMessage& message, BufferSlice& payload)
{
    MemoryArchive archive;
    archive.InitForWrite();
    std::uint32_t typeId = message.typeId;
    archive.SerializeUInt32(typeId);
    if (message.routingData.GetLength() > 0) {
        const std::uint32_t n = message.routingData.GetLength();
        std::uint8_t* p = archive.GetBytes(n);
        if (p != nullptr) std::memcpy(p, message.routingData.GetData(), n);
    } else {
        // The reader always parses send options, so a record without routing data gets default
        // ones: 8 bytes, zero flags and a zero word.
        MessageSendOptions options;
        options.Serialize(archive);
    }
    // The packed bytes carry no length; they run to the end of the payload, so nothing may be
    // written after them.
    const std::uint32_t n = message.packedData.GetLength();
    std::uint8_t* p = archive.GetBytes(n);
    if (p != nullptr && n > 0) std::memcpy(p, message.packedData.GetData(), n);
    if (archive.IsInError()) return false;
    payload = archive.GetWrittenSlice();
    return true;
}

bool ReadBlobPayload(const BufferSlice& payload, WireMessage& message)
{
    MemoryArchive archive;
    archive.InitForRead(payload);
    std::uint32_t typeId = 0;
    archive.SerializeUInt32(typeId);
    const std::uint32_t routingStart = archive.GetCursor();
    // Parsed only to find where the routing part ends; the values are dropped. With zero flags it
    // spans bytes 4 to 11, so a 30-byte payload leaves 18 packed bytes. With kFlagHasSource it
    // grows by 8 and leaves 10.
    MessageSendOptions options;
    options.Serialize(archive);
    if (archive.IsInError()) return false;
    const std::uint32_t routingEnd = archive.GetCursor();
    BufferSlice whole = payload;
    // The record is filled only after the parse succeeded, so a bad payload leaves it unchanged.
    message.typeId = typeId;
    message.routingData = whole.SubSlice(routingStart, routingEnd - routingStart);
    message.packedData = whole.SubSlice(routingEnd, payload.GetLength() - routingEnd);
    return true;
}

ReceivedDelivery DeliverReceivedMessage(MessageRouter& router, WireMessage& record)
{
    std::uint16_t channel = record.recipient;
    MessageAddressValue sender = record.address;
    if (!router.ResolveChannel(record, channel, sender)) return ReceivedDelivery::Dropped;
    MessageSendOptions options;
    if (!router.BuildSendOptions(record, options)) return ReceivedDelivery::Dropped;
    // Comes after BuildSendOptions; from here on the routing is known only through options.
    record.routingData.Release();
    const int verdict = router.ShouldDeliver(record, options);
    if (verdict == 0) return ReceivedDelivery::Dropped;
    if (verdict == 1) return ReceivedDelivery::Handled;

    // Records with a descriptor kind came from the network, packed in the alternate mode
    // unless their routing data says the sender used the full form.
    const bool fullForm = (options.flags & kSendFlagFullForm) != 0;
    // The bit concerns only the packing of this record, so it is removed before the options travel
    // on.
    options.flags &= ~kSendFlagFullForm;
    std::uint32_t flags = MessageFactory::kCreateDecode;
    // Records of kind 0 get neither flag and are decoded in the normal mode.
    if (record.descriptor.kind != 0)
        flags |= fullForm ? MessageFactory::kCreateFullFormFromNetwork : MessageFactory::kCreateAlternate;
    NetMessage* message = nullptr;
    const int created = MessageFactory::Instance().Create(record.typeId, record.packedData, flags, &message);
    if (message == nullptr) {
        message = router.SubstituteMessage(record, created);
        if (message == nullptr) return ReceivedDelivery::Handled;
    }
    if (record.descriptor.kind == 3)
        message->SetDeliverySource(record.descriptor.streamWord, record.descriptor.channelWord);
    // Must follow decoding, because the flag byte read from the data also covers this bit and
    // would overwrite it. Channels 256 and 65255 are inside the range, 255 and 65256 outside.
    if (channel >= 256 && channel <= 65255 && (record.descriptor.flags & DeliveryDescriptor::kFlagChannelFlagged) != 0)
        message->SetFlags(NetMessage::kFlagChannelFlagged);
    else
        message->ClearFlags(NetMessage::kFlagChannelFlagged);
    // Timed messages are left out, so their due time still counts.
    if (!router.HasLocalDelivery() && (options.flags & MessageSendOptions::kFlagTimed) == 0)
        options.flags |= MessageSendOptions::kFlagImmediate;
    options.channel = channel;
    SendReceivedNetMessage(message, options);
    return ReceivedDelivery::Dispatched;
}
