// The prime-indexed stored form of a HashMap, and its one shared reader.
//
//   uint8    index of the map's bucket count in PrimeTable
//   varuint  entry count
//   entries  the key (uint32, or a string for string-keyed maps), then the value in its own
//            form, in the map's bucket order
//
// Reading refuses (E_FAIL, map left cleared or partly filled) an index above 22, a bucket
// count above 49,999 in a compact archive (mode flag 0x800) and an entry count whose smallest
// possible entries do not fit in the bytes left. A bucket count far beyond the entries that
// follow is read into a smaller table (HashMapReadableBucketCount) — so a damaged index byte
// can never ask for a bucket array of hundreds of megabytes, and a map that grew and was
// emptied again still loads (written back, it names the smaller table). Each entry is read into a new node (from the
// map's own blocks when it keeps them, reserved for the whole count first); a failing entry is freed and E_FAIL
// recorded. Entries are linked in the order read (after the
// previous entry when both fall in one bucket), so writing the map again gives the same bytes.
#pragma once

#include <cstdint>
#include <new>

#include "core/container/HashMap.h"
#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"

constexpr std::uint32_t kMaxPrimeIndex = kPrimeTableSize - 1; // 22
constexpr std::uint32_t kCompactMaxBucketCount = 49999;

namespace serialize_detail {

// A map that keeps its own node storage (HashBlockTable) gives the reader its nodes and takes
// them back; any other map's nodes come from new and go with delete.
template <class Map> typename Map::NodeType* NewMapNode(Map& map)
{
    if constexpr (requires { map.NewNode(); }) {
        return map.NewNode();
    } else {
        return new (std::nothrow) typename Map::NodeType();
    }
}

template <class Map> void DeleteMapNode(Map& map, typename Map::NodeType* node)
{
    if constexpr (requires { map.DeleteNode(node); }) {
        map.DeleteNode(node);
    } else {
        (void)map;
        delete node;
    }
}

} // namespace serialize_detail

// The reading half's start, shared by both forms: takes the index byte and the entry count,
// refuses what the stream cannot hold, and leaves the map cleared with its bucket array and
// lookup index sized for count entries. False when refused (the error is recorded).
template <class Map>
bool BeginPrimeIndexedRead(Archive& archive, Map& map, std::uint32_t minEntryBytes, std::uint32_t* statedBucketCount,
                           std::uint32_t& count)
{
    const std::uint8_t* indexByte = archive.GetBytes(1);
    if (indexByte == nullptr) return false;
    const std::uint32_t index = *indexByte;
    if (index > kMaxPrimeIndex) {
        archive.SetError(E_FAIL);
        return false;
    }
    count = 0;
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return false;
    const bool compact = (archive.GetFlags() & Archive::kFlagCompact) != 0;
    if ((compact && PrimeTable[index] > kCompactMaxBucketCount) ||
        std::uint64_t{count} * minEntryBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    const std::uint32_t bucketCount = HashMapReadableBucketCount(PrimeTable[index], count);
    map.Clear();
    map.Rehash(bucketCount);
    if (statedBucketCount != nullptr) *statedBucketCount = PrimeTable[index];
    map.ReserveIndex(count);
    if constexpr (requires { map.ReserveNodes(count); }) {
        map.ReserveNodes(count);
    }
    return true;
}

// The general form: serializeKey(Archive&, Node&) moves one node's key (a 32-bit word, or a
// string for string-keyed maps), serializeValue(Archive&, Node&) -> bool its value (false:
// failed). minEntryBytes is the fewest stream bytes one entry can take; it bounds the entry
// count before anything is allocated. statedBucketCount, when given, keeps the bucket count a
// stream names apart from the table actually built (an owner that cuts a read table down to
// its entries still writes the size it read): a reader stores the stream's prime there, a
// writer names the larger of it and the map's own bucket count.
template <class Map, class KeySerializer, class ValueSerializer>
void SerializePrimeIndexedMap(Archive& archive, Map& map, KeySerializer&& serializeKey,
                              ValueSerializer&& serializeValue, std::uint32_t minEntryBytes,
                              std::uint32_t* statedBucketCount = nullptr)
{
    using Node = typename Map::NodeType;

    if (archive.IsWriting()) {
        std::uint8_t* indexByte = archive.GetBytes(1);
        if (indexByte == nullptr) return;
        std::uint32_t bucketCount = map.BucketCount();
        if (statedBucketCount != nullptr && *statedBucketCount > bucketCount) bucketCount = *statedBucketCount;
        *indexByte = static_cast<std::uint8_t>(PrimeTableIndexFor(bucketCount));
        std::uint32_t count = map.Count();
        WriteVarUInt(count, archive);
        for (auto it = map.Begin(); it != map.End() && !archive.IsInError(); ++it) {
            Node& node = *it.GetNode();
            serializeKey(archive, node);
            if (!serializeValue(archive, node) && !archive.IsInError()) archive.SetError(E_FAIL);
        }
        return;
    }

    std::uint32_t count = 0;
    if (!BeginPrimeIndexedRead(archive, map, minEntryBytes, statedBucketCount, count)) return;
    // Each entry goes right after the one read before it when both share a bucket, so a
    // round trip keeps the stored order (and writes the same bytes back).
    Node* previous = nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        Node* node = serialize_detail::NewMapNode(map);
        if (node == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        serializeKey(archive, *node);
        if (archive.IsInError() || !serializeValue(archive, *node) || archive.IsInError()) {
            serialize_detail::DeleteMapNode(map, node);
            if (!archive.IsInError()) archive.SetError(E_FAIL);
            return;
        }
        map.InsertNode(node, previous);
        previous = node;
    }
}

// The form with 32-bit keys. minValueBytes is the fewest stream bytes one value can take.
template <class Map, class ValueSerializer>
void SerializeHashMapPrimeIndexed(Archive& archive, Map& map, ValueSerializer&& serializeValue,
                                  std::uint32_t minValueBytes)
{
    static_assert(sizeof(typename Map::Key) == 4, "the stored form has 32-bit keys");
    SerializePrimeIndexedMap(
        archive, map,
        [](Archive& a, typename Map::NodeType& node) {
            std::uint32_t key = static_cast<std::uint32_t>(node.key);
            a.SerializeUInt32(key);
            node.key = static_cast<typename Map::Key>(key);
        },
        serializeValue, 4 + minValueBytes);
}

// The form with 32-bit keys and values of one fixed size (valueBytes): the entry count already
// proves the stream holds every entry, so a reader takes the whole run at once and
// decodeValue(const std::uint8_t*, Value&) builds each value from its bytes, instead of a
// checked read per field. Writing goes through serializeValue as in the form above, and the
// stream is the same.
template <class Map, class ValueSerializer, class ValueDecoder>
void SerializeHashMapPrimeIndexedFixed(Archive& archive, Map& map, ValueSerializer&& serializeValue,
                                       ValueDecoder&& decodeValue, std::uint32_t valueBytes)
{
    static_assert(sizeof(typename Map::Key) == 4, "the stored form has 32-bit keys");
    using Node = typename Map::NodeType;
    if (archive.IsWriting()) {
        SerializeHashMapPrimeIndexed(archive, map, serializeValue, valueBytes);
        return;
    }
    const std::uint32_t entryBytes = 4 + valueBytes;
    std::uint32_t count = 0;
    if (!BeginPrimeIndexedRead(archive, map, entryBytes, nullptr, count) || count == 0) return;
    const std::uint8_t* p = archive.GetBytes(count * entryBytes);
    if (p == nullptr) return;
    Node* previous = nullptr;
    for (std::uint32_t i = 0; i < count; ++i, p += entryBytes) {
        Node* node = serialize_detail::NewMapNode(map);
        if (node == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        node->key = static_cast<typename Map::Key>(serialize_detail::LoadLE32(p));
        decodeValue(p + 4, node->value);
        map.InsertNode(node, previous);
        previous = node;
    }
}
