/*
 * Settles the channel, the send options and the delivery of each received record, and counts the
 * outcomes.
 */
#include "net/client/ClientMessageRouter.h"

#include <algorithm>

#include "core/serialize/Archive.h"
#include "net/message/NetMessage.h"

bool ClientMessageRouter::ResolveChannel(WireMessage& record, std::uint16_t& channel, MessageAddressValue& sender)
{
    channel = record.recipient;
    sender = record.address;
    return true;
}

bool ClientMessageRouter::BuildSendOptions(WireMessage& record, MessageSendOptions& options)
{
    options = MessageSendOptions{};
    // Empty routing data is valid and leaves the options at their defaults.
    if (record.routingData.GetLength() != 0) {
        MemoryArchive archive;
        archive.InitForRead(record.routingData);
        options.Serialize(archive);
        if (archive.IsInError()) {
            // A failed parse may have filled some fields already.
            options = MessageSendOptions{};
            ++m_unroutable;
            return false;
        }
    }
    // Set after the parse, so the record's address replaces a destination read from the routing
    // data.
    options.destination = MessageAddress::Single(record.address);
    return true;
}

int ClientMessageRouter::ShouldDeliver(WireMessage& record, const MessageSendOptions&)
{
    ++m_delivered;
    // A type outside the routine list counts as news as well as delivered.
    if (std::find(m_routineTypes.begin(), m_routineTypes.end(), record.typeId) == m_routineTypes.end()) ++m_news;
    return 2;
}

NetMessage* ClientMessageRouter::SubstituteMessage(WireMessage&, int)
{
    return nullptr; // a type the factory does not know is dropped, not replaced
}
