#include "net/packet/PacketHeader.h"

#include <cstring>

#include "net/packet/NetWire.h"

PacketHeader PacketHeader::Load(const std::uint8_t* wire) noexcept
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

void PacketHeader::Store(std::uint8_t* wire) const noexcept
{
    netwire::StoreBE16(wire, recipientId);
    netwire::StoreBE16(wire + 2, payloadSize);
    netwire::StoreBE32(wire + 4, flags);
    netwire::StoreBE32(wire + 8, sequence);
    netwire::StoreBE32(wire + 12, checksum);
    netwire::StoreBE16(wire + 16, flowWord);
    netwire::StoreBE16(wire + 18, instance);
}

std::uint32_t PacketHeader::ComputeHeaderChecksum(const std::uint8_t* wire) noexcept
{
    std::uint8_t copy[kPacketHeaderSize];
    std::memcpy(copy, wire, kPacketHeaderSize);
    netwire::StoreBE32(copy + 12, kHeaderChecksumFiller);
    return ComputeChecksum32(copy, kPacketHeaderSize);
}
