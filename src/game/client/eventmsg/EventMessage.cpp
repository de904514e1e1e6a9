/*
 * Resolves the recipient object of a message and carries out the steps of a client send.
 * SendClientEventMessage checks HasClientConnection before it builds anything, then addresses the
 * message through MakeEventSendOptions and passes it to SendEventMessage.
 */
#include "game/client/eventmsg/EventMessage.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/eventmsg/ClientNetService.h"

IUnknown* GetRecipientObject(MessageTarget* target)
{
    // The cast gives null both for a null target and for one that is not an IUnknown, and it adds
    // no reference.
    return dynamic_cast<IUnknown*>(target);
}

MessageSendOptions MakeEventSendOptions(std::uint8_t kind, InstanceID destination, InstanceID overrideId)
{
    MessageSendOptions options;
    const InstanceID address = overrideId != 0 ? overrideId : destination;
    options.destination.kind = kind;
    options.destination.address = address;
    // A pattern names its recipient: with no bits to compare it would reach every target of
    // the kind (the chat connection's among them).
    if (kind == MessageAddress::kPattern)
        options.destination.mask = ~MessageAddressValue{0};
    // A list delivery holds the address twice, in address and as the only list entry.
    if (kind == MessageAddress::kList)
        options.destination.list.push_back(address);
    return options;
}

bool HasClientConnection()
{
    const ClientNetService* service = ClientNetService::GetCurrent();
    return service != nullptr && service->GetConnection() != nullptr;
}

HRESULT SendEventMessage(NetMessage* message, const MessageSendOptions& options)
{
    if (message == nullptr)
        return E_OUTOFMEMORY;
    return SendNetMessage(message, options);
}

void SerializeInstanceIDField(Archive& archive, InstanceID& id)
{
    // Goes through a local so that a failed read leaves id unchanged.
    std::uint64_t raw = id;
    if (SerializeUInt64Field(archive, raw))
        id = raw;
}
