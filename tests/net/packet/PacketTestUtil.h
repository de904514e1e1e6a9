// Builders for hand-made datagrams: each piece is checksummed on its own, as the framing
// does, so a test can state exactly which bytes a datagram holds and still give it a valid
// checksum (or a deliberately wrong one).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "support/Bytes.h"

namespace packettest {

using testsupport::Bytes;

inline std::uint32_t Sum32(const Bytes& bytes)
{
    std::uint32_t sum = static_cast<std::uint32_t>(bytes.size()) << 16;
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4)
        sum += (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) | (std::uint32_t{bytes[i + 2]} << 8) |
               bytes[i + 3];
    for (std::uint32_t shift = 24; i < bytes.size(); ++i, shift -= 8) sum += std::uint32_t{bytes[i]} << shift;
    return sum;
}

inline void PutBE16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
inline void PutBE32(Bytes& out, std::uint32_t v)
{
    PutBE16(out, static_cast<std::uint16_t>(v >> 16));
    PutBE16(out, static_cast<std::uint16_t>(v));
}

struct DatagramSpec {
    std::uint16_t recipient = 0;
    std::uint32_t flags = 0;
    std::uint32_t sequence = 0;
    std::uint16_t flowWord = 0;
    std::uint16_t instance = 0;
    bool zeroPrefix = false;
    std::int32_t checksumError = 0; // added to the correct checksum
};

// The header (with the payload size and checksum filled in) followed by the pieces.
inline Bytes BuildDatagram(const DatagramSpec& spec, const std::vector<Bytes>& pieces)
{
    std::uint32_t payloadSum = 0;
    std::uint32_t payloadSize = 0;
    for (const Bytes& piece : pieces) {
        payloadSum += Sum32(piece);
        payloadSize += static_cast<std::uint32_t>(piece.size());
    }
    Bytes header;
    PutBE16(header, spec.recipient);
    PutBE16(header, static_cast<std::uint16_t>(payloadSize));
    PutBE32(header, spec.flags);
    PutBE32(header, spec.sequence);
    PutBE32(header, 0xBADD70DD);
    PutBE16(header, spec.flowWord);
    PutBE16(header, spec.instance);
    const std::uint32_t checksum = Sum32(header) + payloadSum + static_cast<std::uint32_t>(spec.checksumError);
    header[12] = static_cast<std::uint8_t>(checksum >> 24);
    header[13] = static_cast<std::uint8_t>(checksum >> 16);
    header[14] = static_cast<std::uint8_t>(checksum >> 8);
    header[15] = static_cast<std::uint8_t>(checksum);
    Bytes out;
    out.reserve(2 + header.size() + payloadSize);
    if (spec.zeroPrefix) {
        out.push_back(0);
        out.push_back(0);
    }
    for (std::uint8_t b : header) out.push_back(b);
    for (const Bytes& piece : pieces)
        for (std::uint8_t b : piece) out.push_back(b);
    return out;
}

} // namespace packettest
