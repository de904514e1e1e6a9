// The compact field encodings of messages, game events and property values: a DID packed
// into 1 to 5 bytes, a 16-bit unsigned integer in 1, 2 or 4 bytes, four floats, and the
// compact PropertyID header and signed integer of compact property streams.
//
// Each is one routine that writes when the archive writes and reads otherwise; all do
// nothing once the archive is in error, and a short read leaves the field unchanged.
#pragma once

#include <cstdint>

class Archive;

// Bits 24-31 as one byte, then bits 0-23 as a var-uint.
void SerializePackedDID(Archive& archive, std::uint32_t& did);
// 0..0x7F one byte; ..0x3FFF two bytes (0x80 | high); above: 0xC0, 0x00, then the LE word.
void SerializeVarUInt16(Archive& archive, std::uint16_t& value);
// Four 32-bit floats in order.
void SerializeFloatVector4(Archive& archive, float (&values)[4]);
// The compact PropertyID: two bytes for ids 0..0x3FFF and 0x10000000..0x10003FFF, else
// 0x80 and the 32-bit id.
void SerializeCompactPropertyID(Archive& archive, std::uint32_t& id);
// The compact signed 32-bit integer: 1, 2 or 4 bytes for values up to 0x1FFFFFFF taken as
// unsigned, else 0xE0 and the 32-bit value (every negative value takes five bytes).
void SerializeCompactInt(Archive& archive, std::int32_t& value);
// Archive::GetCompatFlags of property streams: 0x4001 in checkpoint mode (flag 0x4000), else 0.
std::uint32_t GetPropertyCompatFlags(const Archive& archive);
