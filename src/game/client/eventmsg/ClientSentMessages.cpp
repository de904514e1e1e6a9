/*
 * Writes the bodies of the client's own messages and sends them with fixed recipients and delivery
 * kinds. Most routines pass SendClientEventMessage a callback that allocates the message, so
 * nothing is built when there is no connection. SendMsg_008E goes another way: it allocates at
 * once and calls SendEventMessage with options that address the entity itself and may carry a due
 * time.
 */
#include "game/client/eventmsg/ClientSentMessages.h"

#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "game/client/eventmsg/EntityMessages.h"

namespace client_sent_detail {

constexpr std::uint32_t kSettleFlags = 0x408;

InstanceID Join(std::uint32_t low, std::uint32_t high)
{
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 1 and low 2 give 0x0000000100000002.
    return (InstanceID{high} << 32) | low;
}

// Shared body of the routines that send one id: the caller picks the message type, and the two
// halves are joined inside the callback.
template <class Message>
HRESULT SendId(std::uint8_t kind, InstanceID destination, std::uint32_t idLow, std::uint32_t idHigh)
{
    return SendClientEventMessage(kind, destination, [&] { return new (std::nothrow) Message(Join(idLow, idHigh)); });
}

} // namespace client_sent_detail

using namespace client_sent_detail;

void Msg_0095::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeUInt32(first);
    archive.SerializeUInt32(second);
}

// The run parameters are copied, so the message does not depend on the caller's slot after
// construction.
Msg_0075::Msg_0075(std::uint32_t targetLow, std::uint32_t targetHigh, std::uint32_t scriptDataId,
                   const EmbeddedRecordSlot& runParams)
    : ClientSentEventMessage(kTypeId), targetId(Join(targetLow, targetHigh)), dataId(scriptDataId), params(runParams)
{
}

void Msg_0075::Serialize(Archive& archive)
{
    // Each Serialize here starts with the base part; the fields follow in wire order, which a
    // reader has to match.
    NetMessage::Serialize(archive);
    SerializeInstanceIDField(archive, targetId);
    SerializeCompactId(archive, dataId);
    params.Serialize(archive);
}

void Msg_0155::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeBool(enabled);
}

void Msg_0154::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    archive.SerializeWString(text);
}

MessageSendOptions MakeMsg008ESendOptions(InstanceID recipient, float delay, double now)
{
    MessageSendOptions options;
    options.flags = kSettleFlags;
    options.source = recipient;
    // The recipient is given as the source too, so the message appears to come from the entity it
    // goes to.
    options.destination = MessageAddress::Single(recipient);
    const double due = now + static_cast<double>(delay);
    // The test is on the sum, not on the delay. With now 100.0 and delay 0.5 the message is timed
    // for 100.5; with delay 0 it is still timed, for 100.0. Only a sum of 0 or less, as with a
    // clock at 0 and no delay, leaves it untimed.
    if (due > 0.0) {
        options.flags |= MessageSendOptions::kFlagTimed;
        options.dueTime = due;
    }
    return options;
}

HRESULT SendMsg_008E(InstanceID recipient, PropertyID propertyId, std::uint32_t requestId, float delay)
{
    auto* message = new (std::nothrow) Msg_008E();
    if (message != nullptr) {
        message->propertyId = propertyId;
        message->requestId = requestId;
    }
    // After a failed allocation only the field writes are skipped; the null pointer still goes to
    // SendEventMessage, whose result is returned.
    return SendEventMessage(message, MakeMsg008ESendOptions(recipient, delay, FrameTimeSeconds.load()));
}

HRESULT SendMsg_00F4()
{
    return SendClientEventMessage(kDeliverySingle, kServerRecipient400, [] { return new (std::nothrow) Msg_00F4(); });
}

HRESULT SendMsg_006F(std::uint32_t idLow, std::uint32_t idHigh)
{
    // Uses pattern delivery, unlike the other id messages, which go out as single.
    return SendId<Msg_006F>(kDeliveryPattern, kServerRecipient401, idLow, idHigh);
}

HRESULT SendMsg_00D1(std::uint32_t idLow, std::uint32_t idHigh)
{
    return SendId<Msg_00D1>(kDeliverySingle, kServerRecipient401, idLow, idHigh);
}

HRESULT SendMsg_007A(std::uint32_t idLow, std::uint32_t idHigh)
{
    return SendId<Msg_007A>(kDeliverySingle, kServerRecipient401, idLow, idHigh);
}

HRESULT SendMsg_019E(std::uint32_t idLow, std::uint32_t idHigh)
{
    return SendId<Msg_019E>(kDeliverySingle, kServerRecipient401, idLow, idHigh);
}

HRESULT SendMsg_00D0(std::uint32_t idLow, std::uint32_t idHigh)
{
    // Goes to recipient 400, while the other id messages go to 401.
    return SendId<Msg_00D0>(kDeliverySingle, kServerRecipient400, idLow, idHigh);
}

HRESULT SendMsg_0095(std::uint32_t first, std::uint32_t second)
{
    return SendClientEventMessage(kDeliverySingle, kServerRecipient400, [&]() -> NetMessage* {
        auto* message = new (std::nothrow) Msg_0095();
        // The allocation does not throw, so the fields may be written only after this test; a null
        // result is returned as it is.
        if (message != nullptr) {
            message->first = first;
            message->second = second;
        }
        return message;
    });
}

HRESULT SendMsg_0075(std::uint32_t targetLow, std::uint32_t targetHigh, std::uint32_t dataId,
                     const EmbeddedRecordSlot& params)
{
    return SendClientEventMessage(kDeliverySingle, kServerRecipient400, [&] {
        return new (std::nothrow) Msg_0075(targetLow, targetHigh, dataId, params);
    });
}

HRESULT SendMsg_0155(bool enabled)
{
    return SendClientEventMessage(kDeliverySingle, kServerRecipient400, [&]() -> NetMessage* {
        auto* message = new (std::nothrow) Msg_0155();
        if (message != nullptr)
            message->enabled = enabled;
        return message;
    });
}

HRESULT SendMsg_0154(const char* text)
{
    return SendClientEventMessage(kDeliverySingle, kServerRecipient401, [&]() -> NetMessage* {
        // The conversion sits inside the callback, so the text is only widened when a message is
        // really built.
        const RefWString wide = RefWString::FromNarrowCString(text, 0);
        return new (std::nothrow) Msg_0154(wide);
    });
}
