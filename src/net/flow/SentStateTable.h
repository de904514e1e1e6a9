// SentStateTable: the newest channel word sent for each {64-bit address, stream word} of
// kind-3 (state) messages, so that an older state message is neither sent nor re-sent once
// a newer one went out. One table per endpoint, shared by all its flows; records expire
// 20 s after their last use. Network side only.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>

#include "net/message/WireMessage.h"

class SentStateTable {
public:
    static constexpr double kLifetime = 20.0;

    // Records a sent kind-3 descriptor; false (nothing done) for other kinds.
    bool RecordSent(const DeliveryDescriptor& descriptor, std::uint64_t address, double now);
    // Drops every record whose expiry time is not after now.
    void Expire(double now);
    // The newest channel word recorded for the key; false when there is none.
    bool Lookup(std::uint64_t address, std::uint16_t stream, std::uint16_t* channel) const;
    // Whether a kind-3 message with this channel word is superseded (not newer than the record).
    bool IsSuperseded(std::uint64_t address, std::uint16_t stream, std::uint16_t channel) const;
    void Clear();
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_records.size()); }

private:
    struct Key {
        std::uint64_t address;
        std::uint16_t stream;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return std::hash<std::uint64_t>()(k.address * 0x10001u ^ k.stream); }
    };
    struct Record {
        Key key;
        std::uint16_t channel;
        double expiry;
    };
    std::list<Record> m_order; // expiry order, oldest first
    std::unordered_map<Key, std::list<Record>::iterator, KeyHash> m_records;
};
