/*
 * Writes the header's seven host-order fields as big-endian words at fixed offsets, so the
 * caller's buffer must have room for 20 bytes.
 */
#include "net/packet/PacketHeader.h"

#include "net/packet/NetWire.h"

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
