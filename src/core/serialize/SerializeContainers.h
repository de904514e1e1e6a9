// The stored forms of BitSet and OrderedHashMap (their Serialize members forward here).
//
// BitSet: the bit count as a variable-length unsigned integer (WriteVarUInt), then every
// whole 32-bit word in use (4 bytes, little-endian) and the bytes of a partial last word one
// at a time, least significant first. Reading checks the count against the bytes left before
// the set grows, and clears bits a damaged last byte sets beyond the count, so a set read
// back never holds bits past its length.
//
// OrderedHashMap: a 32-bit count, then each payload's own form in list order. Reading clears
// the map and stores each payload under the key its first two 32-bit fields form, which the
// payload gives as `std::uint64_t OrderedKey() const` (low word first field, high word
// second).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/container/BitSet.h"
#include "core/container/OrderedHashMap.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/VarUInt.h"

inline void SerializeBitSet(Archive& archive, BitSet& set)
{
    std::uint32_t bits = set.BitCount();
    WriteVarUInt(bits, archive);
    if (archive.IsInError())
        return;
    const std::uint32_t wholeWords = bits / 32;
    const std::uint32_t tailBytes = (bits % 32 + 7) / 8;
    if (archive.IsReading()) {
        const std::uint64_t needed = std::uint64_t{wholeWords} * 4 + tailBytes;
        if (needed > archive.GetBytesLeft() || !set.Resize(bits)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    std::uint32_t* words = set.Words();
    for (std::uint32_t i = 0; i < wholeWords; ++i) {
        if (archive.SerializeUInt32(words[i]) == nullptr)
            return;
    }
    if (tailBytes == 0)
        return;
    std::uint8_t* p = archive.GetBytes(tailBytes);
    if (p == nullptr)
        return;
    std::uint32_t& last = words[wholeWords];
    if (archive.IsWriting()) {
        for (std::uint32_t b = 0; b < tailBytes; ++b)
            p[b] = static_cast<std::uint8_t>(last >> (8 * b));
    } else {
        std::uint32_t value = 0;
        for (std::uint32_t b = 0; b < tailBytes; ++b)
            value |= std::uint32_t{p[b]} << (8 * b);
        last = value & ((1u << (bits % 32)) - 1u);
    }
}

template <class Payload> void SerializeOrderedHashMap(Archive& archive, OrderedHashMap<Payload>& map)
{
    std::uint32_t count = map.Count();
    if (archive.SerializeUInt32(count) == nullptr)
        return;
    if (archive.IsWriting()) {
        for (auto* node = map.Head(); node != nullptr && !archive.IsInError();
             node = OrderedHashMap<Payload>::NextInOrder(node))
            node->payload->Serialize(archive);
        return;
    }
    map.Clear();
    // Every payload takes at least a byte: a count beyond the bytes left is damage.
    if (count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        Payload payload{};
        payload.Serialize(archive);
        if (archive.IsInError())
            return;
        const std::uint64_t key = payload.OrderedKey();
        map.Set(key, std::move(payload));
    }
}

// A 32-bit count, then each element in container order through serializeRecord(archive,
// element). Reading empties the container, refuses (E_FAIL) a count larger than the bytes
// left allow at minRecordBytes each, and appends records in stream order; it stops at the
// first error, keeping the records read before it.
template <class Container, class RecordSerializer>
void SerializeCountedList(Archive& archive, Container& container, std::uint32_t minRecordBytes,
                          RecordSerializer&& serializeRecord)
{
    std::uint32_t count = static_cast<std::uint32_t>(container.size());
    if (archive.SerializeUInt32(count) == nullptr)
        return;
    if (archive.IsWriting()) {
        for (auto& record : container) {
            serializeRecord(archive, record);
            if (archive.IsInError())
                return;
        }
        return;
    }
    container.clear();
    if (count > archive.GetBytesLeft() / (minRecordBytes == 0 ? 1 : minRecordBytes)) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        typename Container::value_type record{};
        serializeRecord(archive, record);
        if (archive.IsInError())
            return;
        container.push_back(std::move(record));
    }
}

// A 32-bit byte count, then the bytes as they are. A count beyond the bytes left records
// E_FAIL before anything is allocated; reading empties the bytes first.
inline void SerializeSizedBytes(Archive& archive, std::vector<std::uint8_t>& bytes)
{
    std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
    if (archive.SerializeUInt32(length) == nullptr) return;
    if (archive.IsReading()) {
        bytes.clear();
        if (length > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    if (length == 0) return;
    std::uint8_t* p = archive.GetBytes(length);
    if (p == nullptr) return;
    if (archive.IsWriting())
        std::memcpy(p, bytes.data(), length);
    else
        bytes.assign(p, p + length);
}
