// Small helpers shared by everything that reads or writes the game protocol's packets.
//
// The packet header travels big-endian; optional-header payloads and blob fragments use the
// archive's little-endian order except for the fields the protocol marks big-endian. These
// helpers keep every such field explicit about its byte order, so nothing on the wire
// depends on the host. Sequence numbers, blob numbers, flow words and connection instances
// compare in serial-number order (wrap-around).
#pragma once

#include <cstdint>
#include <cstring>

#include "core/file/Checksum.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

namespace netwire {

inline std::uint16_t LoadBE16(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t LoadBE32(const std::uint8_t* p) noexcept
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline void StoreBE16(std::uint8_t* p, std::uint16_t v) noexcept
{
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
inline void StoreBE32(std::uint8_t* p, std::uint32_t v) noexcept
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// a is after b: (a - b) as a signed value of the field's width is positive.
inline bool IsAfter32(std::uint32_t a, std::uint32_t b) noexcept
{
    return static_cast<std::int32_t>(a - b) > 0;
}
inline bool IsAfter16(std::uint16_t a, std::uint16_t b) noexcept
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(a - b)) > 0;
}

// Archive fields of fixed width and explicit byte order. Each returns false when the
// archive is (or falls) in error; a failed read leaves the value unchanged.
inline bool SerializeU8(Archive& archive, std::uint8_t& value)
{
    return SerializeByteField(archive, value);
}
inline bool SerializeLE16(Archive& archive, std::uint16_t& value)
{
    return SerializeUInt16Field(archive, value);
}
inline bool SerializeLE32(Archive& archive, std::uint32_t& value)
{
    return archive.SerializeUInt32(value) != nullptr;
}
inline bool SerializeLE64(Archive& archive, std::uint64_t& value)
{
    std::uint8_t* p = archive.GetBytes(8);
    if (p == nullptr) return false;
    if (archive.IsWriting()) {
        serialize_detail::StoreLE32(p, static_cast<std::uint32_t>(value));
        serialize_detail::StoreLE32(p + 4, static_cast<std::uint32_t>(value >> 32));
    } else {
        value = serialize_detail::LoadLE32(p) | (std::uint64_t{serialize_detail::LoadLE32(p + 4)} << 32);
    }
    return true;
}
// A 64-bit floating-point value as its IEEE bits, little-endian.
inline bool SerializeDouble(Archive& archive, double& value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    if (!SerializeLE64(archive, bits)) return false;
    if (archive.IsReading()) std::memcpy(&value, &bits, 8);
    return true;
}
inline bool SerializeBE16(Archive& archive, std::uint16_t& value)
{
    std::uint8_t* p = archive.GetBytes(2);
    if (p == nullptr) return false;
    if (archive.IsWriting())
        StoreBE16(p, value);
    else
        value = LoadBE16(p);
    return true;
}
inline bool SerializeBE32(Archive& archive, std::uint32_t& value)
{
    std::uint8_t* p = archive.GetBytes(4);
    if (p == nullptr) return false;
    if (archive.IsWriting())
        StoreBE32(p, value);
    else
        value = LoadBE32(p);
    return true;
}
// Raw bytes copied in either direction (already in the order the protocol stores them).
inline bool SerializeRaw(Archive& archive, void* bytes, std::uint32_t n)
{
    std::uint8_t* p = archive.GetBytes(n);
    if (p == nullptr) return false;
    if (archive.IsWriting())
        std::memcpy(p, bytes, n);
    else
        std::memcpy(bytes, p, n);
    return true;
}

} // namespace netwire

// The checksum of every packet piece: (length << 16) plus the bytes summed as big-endian
// 32-bit words, the last partial word padded with zero bytes; 0 for a null pointer.
inline std::uint32_t ComputeChecksum32(const void* bytes, std::uint32_t length)
{
    return WordSumChecksum(bytes, length);
}
