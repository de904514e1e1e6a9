/*
 * Packs an unsigned value into 1, 2 or 4 bytes, with the top bits of the first byte telling the
 * reader how many follow.
 */
#include "core/serialize/VarUInt.h"

#include "core/serialize/Archive.h"

void WriteVarUInt(std::uint32_t& value, Archive& archive)
{
    if (archive.IsWriting()) {
        if (value <= 0x7F) {
            if (std::uint8_t* p = archive.GetBytes(1)) p[0] = static_cast<std::uint8_t>(value);
        } else if (value <= 0x3FFF) {
            if (std::uint8_t* p = archive.GetBytes(2)) {
                // 300 (0x12C) is written as 0x81 0x2C.
                p[0] = static_cast<std::uint8_t>(0x80 | (value >> 8));
                p[1] = static_cast<std::uint8_t>(value);
            }
        } else if (value <= kMaxVarUInt) {
            if (std::uint8_t* p = archive.GetBytes(4)) {
                // The upper half goes high byte first, the lower half low byte first: 0x12345
                // becomes C0 01 45 23.
                p[0] = static_cast<std::uint8_t>(0xC0 | (value >> 24));
                p[1] = static_cast<std::uint8_t>(value >> 16);
                serialize_detail::StoreLE16(p + 2, static_cast<std::uint16_t>(value));
            }
        } else if (!archive.IsInError()) {
            // The top two bits would be lost; a silently different value is worse than none.
            archive.SetError(E_FAIL);
        }
        return;
    }

    // Longer forms than needed are accepted: 0x80 0x05 reads as 5.
    const std::uint8_t* p = archive.GetBytes(1);
    const std::uint32_t first = p != nullptr ? p[0] : 0;
    if (first < 0x80) {
        value = first;
        return;
    }
    p = archive.GetBytes(1);
    const std::uint32_t second = p != nullptr ? p[0] : 0;
    // Bit 0x40 selects the 4-byte form; C0 01 45 23 gives (1 << 16) | 0x2345.
    if ((first & 0x40) != 0) {
        p = archive.GetBytes(2);
        const std::uint32_t word = p != nullptr ? serialize_detail::LoadLE16(p) : 0;
        value = ((((first & 0x3F) << 8) | second) << 16) | word;
    } else {
        value = ((first & 0x3F) << 8) | second;
    }
}
