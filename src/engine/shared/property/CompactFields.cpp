/*
 * Packs ids, integers and float vectors into an archive, with one function for both directions:
 * the archive's mode picks the writing or the reading half. In the variable-length integers and
 * property ids the high bits of the first byte tell how many bytes follow, so both halves must
 * change together. Reading assigns a value only once its bytes have arrived, so on short input the
 * caller's integer or id stays as it was.
 */
#include "engine/shared/property/CompactFields.h"

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"

using serialize_detail::LoadLE16;
using serialize_detail::LoadLE32;
using serialize_detail::StoreLE16;
using serialize_detail::StoreLE32;

// The top byte goes out as it is and the low 24 bits as a variable-length number, so a small low
// part stays short beside a nonzero top byte: 0x31000005 gives the byte 0x31 and then the number
// 5.
void SerializePackedDID(Archive& archive, std::uint32_t& did)
{
    if (archive.IsInError()) return;
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    if (archive.IsWriting()) {
        *p = static_cast<std::uint8_t>(did >> 24);
        std::uint32_t low = did & 0xFFFFFFu;
        WriteVarUInt(low, archive);
        return;
    }
    const std::uint32_t high = *p;
    std::uint32_t low = 0;
    // Despite its name WriteVarUInt also reads, filling low from a reading archive.
    WriteVarUInt(low, archive);
    if (!archive.IsInError()) did = (high << 24) | low;
}

// Gives the same bytes as SerializeCompactInt for the same value: 0x1234 becomes 92 34, and 0x8000
// becomes C0 00 00 80.
void SerializeVarUInt16(Archive& archive, std::uint16_t& value)
{
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        if (value < 0x80) {
            if (std::uint8_t* p = archive.GetBytes(1)) p[0] = static_cast<std::uint8_t>(value);
        } else if (value < 0x4000) {
            if (std::uint8_t* p = archive.GetBytes(2)) {
                p[0] = static_cast<std::uint8_t>(0x80 | (value >> 8));
                p[1] = static_cast<std::uint8_t>(value);
            }
        } else if (std::uint8_t* p = archive.GetBytes(4)) {
            p[0] = 0xC0;
            p[1] = 0x00;
            StoreLE16(p + 2, value);
        }
        return;
    }
    const std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    const std::uint8_t first = *p;
    if (first < 0x80) {
        value = first;
    } else if ((first & 0x40) == 0) {
        if (const std::uint8_t* q = archive.GetBytes(1)) value = static_cast<std::uint16_t>(((first & 0x7F) << 8) | *q);
    } else if ((first & 0x20) != 0) {
        if (const std::uint8_t* q = archive.GetBytes(2)) value = LoadLE16(q);
    } else if (const std::uint8_t* q = archive.GetBytes(3)) {
        // q[0] is the byte the writer sets to zero, so the value starts one byte later.
        value = LoadLE16(q + 1);
    }
}

void SerializeFloatVector4(Archive& archive, float (&values)[4])
{
    for (float& v : values) {
        // Stops at the first failure; components read before it keep their new values.
        if (SerializeFloat32(archive, v) == nullptr) return;
    }
}

void SerializeCompactPropertyID(Archive& archive, std::uint32_t& id)
{
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        const std::uint32_t high = id >> 16, low = id & 0xFFFFu;
        // Such ids fit 15 bits, with 0x4000 telling the two upper halves apart, which leaves the
        // top bit to mark the full form. 0x10000123 becomes 41 23, while 0x4000 takes five bytes,
        // 80 00 40 00 00.
        if ((high == 0 || high == 0x1000) && low <= 0x3FFF) {
            const std::uint32_t word = high == 0 ? low : low + 0x4000;
            if (std::uint8_t* p = archive.GetBytes(2)) {
                p[0] = static_cast<std::uint8_t>(word >> 8);
                p[1] = static_cast<std::uint8_t>(word);
            }
        } else if (std::uint8_t* p = archive.GetBytes(5)) {
            p[0] = 0x80;
            StoreLE32(p + 1, id);
        }
        return;
    }
    const std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    const std::uint8_t b = *p;
    if ((b & 0x80) != 0) {
        if (const std::uint8_t* q = archive.GetBytes(4)) id = LoadLE32(q);
    } else if (const std::uint8_t* q = archive.GetBytes(1)) {
        id = (b & 0x40) != 0 ? 0x10000000u + ((b & 0x3Fu) << 8) + *q : (std::uint32_t{b} << 8) + *q;
    }
}

void SerializeCompactInt(Archive& archive, std::int32_t& value)
{
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        // As unsigned numbers the negative values are the largest, so they take the five-byte
        // form: -1 becomes E0 FF FF FF FF.
        const std::uint32_t c = static_cast<std::uint32_t>(value);
        if (c <= 0x7F) {
            if (std::uint8_t* p = archive.GetBytes(1)) p[0] = static_cast<std::uint8_t>(c);
        } else if (c <= 0x3FFF) {
            if (std::uint8_t* p = archive.GetBytes(2)) {
                p[0] = static_cast<std::uint8_t>(0x80 | (c >> 8));
                p[1] = static_cast<std::uint8_t>(c);
            }
        } else if (c <= 0x1FFFFFFF) {
            // 29 bits fit beside the three marker bits. The upper half goes high byte first and
            // the lower half low byte first, so 0x12345678 becomes D2 34 78 56.
            if (std::uint8_t* p = archive.GetBytes(4)) {
                p[0] = static_cast<std::uint8_t>(0xC0 | (c >> 24));
                p[1] = static_cast<std::uint8_t>(c >> 16);
                StoreLE16(p + 2, static_cast<std::uint16_t>(c));
            }
        } else if (std::uint8_t* p = archive.GetBytes(5)) {
            p[0] = 0xE0;
            StoreLE32(p + 1, c);
        }
        return;
    }
    const std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    const std::uint8_t f = *p;
    if (f < 0x80) {
        value = f;
    } else if ((f & 0x40) == 0) {
        if (const std::uint8_t* q = archive.GetBytes(1)) value = static_cast<std::int32_t>(((f & 0x3Fu) << 8) + *q);
    } else if ((f & 0x20) == 0) {
        if (const std::uint8_t* q = archive.GetBytes(3))
            value = static_cast<std::int32_t>(((f & 0x1Fu) << 24) + (std::uint32_t{q[0]} << 16) + LoadLE16(q + 1));
    } else if (const std::uint8_t* q = archive.GetBytes(4)) {
        value = static_cast<std::int32_t>(LoadLE32(q));
    }
}
