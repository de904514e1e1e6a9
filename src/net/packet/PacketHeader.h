// PacketHeader: the fixed 20-byte head of every datagram of the game protocol.
//
// On the wire every field is big-endian:
//   0 RecipientID (16)  2 payload size (16)  4 flags (32)  8 sequence number (32)
//   12 checksum (32)    16 flow word (16)    18 connection instance (16)
// In memory the struct holds host-order values; Load and Store are the only conversions.
// The header checksum covers the 20 bytes with the checksum field replaced by the filler
// 0xBADD70DD, so it never depends on the field's own value; the wire checksum field is
// that header checksum plus the (keyed or plain) payload checksum, modulo 2^32.
#pragma once

#include <cstdint>

#include "net/packet/NetWire.h"

inline constexpr std::uint32_t kPacketHeaderSize = 20;
// A receiver reads at most this many bytes per datagram.
inline constexpr std::uint32_t kMaxDatagramSize = 65404;
inline constexpr std::uint32_t kHeaderChecksumFiller = 0xBADD70DD;

// Header flag bits.
inline constexpr std::uint32_t kPacketFlagRetransmission = 0x1;
inline constexpr std::uint32_t kPacketFlagSequenced = 0x2;
inline constexpr std::uint32_t kPacketFlagBlobFragments = 0x4;
// Bits 0x8 to 0x80 are unused and tolerated; 0x100 and above name optional headers.
inline constexpr std::uint32_t kPacketFlagOptionalHeaderMask = 0xFFFFFF00;

struct PacketHeader {
    std::uint16_t recipientId = 0;
    std::uint16_t payloadSize = 0;
    std::uint32_t flags = 0;
    std::uint32_t sequence = 0;
    std::uint32_t checksum = 0;
    std::uint16_t flowWord = 0;
    std::uint16_t instance = 0;

    // Inline with the checksum below: every received datagram goes through both.
    static PacketHeader Load(const std::uint8_t* wire) noexcept
    {
        PacketHeader header;
        header.recipientId = netwire::LoadBE16(wire);
        header.payloadSize = netwire::LoadBE16(wire + 2);
        header.flags = netwire::LoadBE32(wire + 4);
        header.sequence = netwire::LoadBE32(wire + 8);
        header.checksum = netwire::LoadBE32(wire + 12);
        header.flowWord = netwire::LoadBE16(wire + 16);
        header.instance = netwire::LoadBE16(wire + 18);
        return header;
    }
    void Store(std::uint8_t* wire) const noexcept;

    // Checksum of a 20-byte header in wire form, with the filler in place of its checksum:
    // the word sum of the length and the five big-endian words, taken straight from the wire.
    static std::uint32_t ComputeHeaderChecksum(const std::uint8_t* wire) noexcept
    {
        return (kPacketHeaderSize << 16) + netwire::LoadBE32(wire) + netwire::LoadBE32(wire + 4) +
               netwire::LoadBE32(wire + 8) + kHeaderChecksumFiller + netwire::LoadBE32(wire + 16);
    }
};
