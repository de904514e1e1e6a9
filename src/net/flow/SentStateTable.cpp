/*
 * Keeps one record per address and stream in a list sorted by expiry, with a hash map of list
 * iterators for lookup. RecordSent refreshes a record and moves it to the tail, which lets Expire
 * work from the front and stop early. That order holds as long as callers pass times that do not
 * go backwards.
 */
#include "net/flow/SentStateTable.h"

#include "net/packet/NetWire.h"

bool SentStateTable::RecordSent(const DeliveryDescriptor& descriptor, std::uint64_t address, double now)
{
    if (descriptor.kind != 3) return false;
    const Key key{address, descriptor.streamWord};
    const auto it = m_records.find(key);
    if (it == m_records.end()) {
        m_order.push_back(Record{key, descriptor.channelWord, now + kLifetime});
        m_records.emplace(key, std::prev(m_order.end()));
        return true;
    }
    auto record = it->second;
    record->expiry = now + kLifetime;
    // An older word still renews the expiry but never lowers the recorded channel.
    if (netwire::IsAfter16(descriptor.channelWord, record->channel)) record->channel = descriptor.channelWord;
    m_order.splice(m_order.end(), m_order, record);
    return true;
}

void SentStateTable::Expire(double now)
{
    while (!m_order.empty() && !(m_order.front().expiry > now)) {
        // The map entry goes first, because its key is read from the list node.
        m_records.erase(m_order.front().key);
        m_order.pop_front();
    }
}

bool SentStateTable::Lookup(std::uint64_t address, std::uint16_t stream, std::uint16_t* channel) const
{
    const auto it = m_records.find(Key{address, stream});
    if (it == m_records.end()) return false;
    if (channel != nullptr) *channel = it->second->channel;
    return true;
}

bool SentStateTable::IsSuperseded(std::uint64_t address, std::uint16_t stream, std::uint16_t channel) const
{
    std::uint16_t recorded = 0;
    // An equal channel word also counts as superseded.
    return Lookup(address, stream, &recorded) && !netwire::IsAfter16(channel, recorded);
}

void SentStateTable::Clear()
{
    m_records.clear();
    m_order.clear();
}
