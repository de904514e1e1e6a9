// The prime-indexed stored form of a HashMap with 32-bit keys, and its one shared reader.
//
//   uint8    index of the map's bucket count in PrimeTable
//   varuint  entry count
//   entries  uint32 key, then the value in its own form, in the map's bucket order
//
// Reading refuses (E_FAIL, map left cleared or partly filled) an index above 22, a bucket
// count above 49,999 in a compact archive (mode flag 0x800), an entry count whose smallest
// possible entries do not fit in the bytes left, and a bucket count far beyond the entries
// that follow (HashMapBucketCountIsPlausible) — so a damaged index byte can never ask for a
// bucket array of hundreds of megabytes. Each entry is read into a new node; a failing
// entry is freed and E_FAIL recorded. Entries are linked in the order read (after the
// previous entry when both fall in one bucket), so writing the map again gives the same bytes.
#pragma once

#include <cstdint>
#include <new>

#include "core/container/HashMap.h"
#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"

constexpr std::uint32_t kMaxPrimeIndex = kPrimeTableSize - 1; // 22
constexpr std::uint32_t kCompactMaxBucketCount = 49999;

// serializeValue(Archive&, Node&) -> bool reads or writes one node's value (false: failed).
// minValueBytes is the fewest stream bytes one value can take; with the 4-byte key it
// bounds the entry count before anything is allocated.
template <class Map, class ValueSerializer>
void SerializeHashMapPrimeIndexed(Archive& archive, Map& map, ValueSerializer&& serializeValue,
                                  std::uint32_t minValueBytes)
{
    using Node = typename Map::NodeType;
    static_assert(sizeof(typename Map::Key) == 4, "the stored form has 32-bit keys");

    if (archive.IsWriting()) {
        std::uint8_t* indexByte = archive.GetBytes(1);
        if (indexByte == nullptr) return;
        *indexByte = static_cast<std::uint8_t>(PrimeTableIndexFor(map.BucketCount()));
        std::uint32_t count = map.Count();
        WriteVarUInt(count, archive);
        for (auto it = map.Begin(); it != map.End() && !archive.IsInError(); ++it) {
            Node& node = *it.GetNode();
            std::uint32_t key = static_cast<std::uint32_t>(node.key);
            archive.SerializeUInt32(key);
            if (!serializeValue(archive, node) && !archive.IsInError()) archive.SetError(E_FAIL);
        }
        return;
    }

    const std::uint8_t* indexByte = archive.GetBytes(1);
    if (indexByte == nullptr) return;
    const std::uint32_t index = *indexByte;
    if (index > kMaxPrimeIndex) {
        archive.SetError(E_FAIL);
        return;
    }
    std::uint32_t count = 0;
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    const std::uint32_t bucketCount = PrimeTable[index];
    const bool compact = (archive.GetFlags() & Archive::kFlagCompact) != 0;
    if ((compact && bucketCount > kCompactMaxBucketCount) ||
        std::uint64_t{count} * (4 + std::uint64_t{minValueBytes}) > archive.GetBytesLeft() ||
        !HashMapBucketCountIsPlausible(bucketCount, count)) {
        archive.SetError(E_FAIL);
        return;
    }
    map.Clear();
    map.Rehash(bucketCount);
    // Each entry goes right after the one read before it when both share a bucket, so a
    // round trip keeps the stored order (and writes the same bytes back).
    Node* previous = nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        Node* node = new (std::nothrow) Node();
        if (node == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        std::uint32_t key = 0;
        if (archive.SerializeUInt32(key) == nullptr) {
            delete node;
            return;
        }
        node->key = static_cast<typename Map::Key>(key);
        if (!serializeValue(archive, *node) || archive.IsInError()) {
            delete node;
            if (!archive.IsInError()) archive.SetError(E_FAIL);
            return;
        }
        map.InsertNode(node, previous);
        previous = node;
    }
}
