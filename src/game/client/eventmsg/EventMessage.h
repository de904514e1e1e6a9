// What every event message class shares: how a received message finds its handler
// interface on the recipient, how its factory makes it, and how a send routine builds the
// delivery options and hands a message to the network layer.
//
// An event message's body is the header byte (the low byte of its flags, written and read
// by NetMessage::Serialize) followed by its fields, little-endian, through the Archive. A
// body that ends early or holds a bad value leaves the archive in error; the message factory
// creates received messages with immediate decoding, so such a message is dropped at its
// creation and never executed.
#pragma once

#include <cstdint>
#include <new>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/InstanceID.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"
#include "net/message/NetMessage.h"

class Archive;

// The two well-known server recipients of client-sent event messages.
inline constexpr InstanceID kServerRecipient400 = (InstanceID{0x06000000} << 32) | 0x400;
inline constexpr InstanceID kServerRecipient401 = (InstanceID{0x06000000} << 32) | 0x401;

// Delivery kinds of the send options (the kind of the destination address).
inline constexpr std::uint8_t kDeliverySingle = MessageAddress::kSingle;
inline constexpr std::uint8_t kDeliveryPattern = MessageAddress::kPattern;

// The recipient object of a delivery: the target itself when it is one of our objects.
IUnknown* GetRecipientObject(MessageTarget* target);

// Fills `holder` with the recipient's interface I: E_NOINTERFACE (holder empty) when there
// is no recipient or it does not answer, else the query's result.
template <class I> HRESULT QueryRecipient(MessageTarget* target, InterfaceHolder<I>& holder)
{
    IUnknown* object = GetRecipientObject(target);
    if (object == nullptr) {
        holder.Reset();
        return E_NOINTERFACE;
    }
    return holder.QueryFromPointer(object);
}

// The factory of a received class: a new message with one reference, or null.
template <class Message> NetMessage* CreateEventMessage(MessageFactory&)
{
    return new (std::nothrow) Message();
}

// Registers Message's factory under its type id (the first registration of an id wins).
template <class Message> void RegisterEventMessage()
{
    MessageFactory::Instance().Register(Message::kTypeId, &CreateEventMessage<Message>);
}

// The delivery options of a client-sent event message: a destination of the given kind
// naming the recipient (the override id when it is not 0), flags 0.
MessageSendOptions MakeEventSendOptions(std::uint8_t kind, InstanceID destination, InstanceID overrideId = 0);

// True when the current network object exists and holds its connection: without them a
// send routine reports E_FAIL and builds nothing.
bool HasClientConnection();

// Hands the message to the global message sink with the options and drops the caller's
// reference: the sink's result, E_FAIL without a sink. A null message (its allocation
// failed) hands nothing on and reports E_OUTOFMEMORY.
HRESULT SendEventMessage(NetMessage* message, const MessageSendOptions& options);

// The common send steps: E_FAIL without a connection (the builder is not run), else the
// message `build` returns (null when its allocation failed) sent with kind and recipient.
template <class Build> HRESULT SendClientEventMessage(std::uint8_t kind, InstanceID destination, Build build)
{
    if (!HasClientConnection())
        return E_FAIL;
    const MessageSendOptions options = MakeEventSendOptions(kind, destination);
    return SendEventMessage(build(), options);
}

// Raw fields of a body.
void SerializeInstanceIDField(Archive& archive, InstanceID& id);

// An event message that the client only sends: Execute reports E_NOTIMPL.
class ClientSentEventMessage : public NetMessage {
public:
    using NetMessage::NetMessage;
    HRESULT Execute(MessageTarget*) override { return E_NOTIMPL; }

protected:
    ~ClientSentEventMessage() override = default;
};
