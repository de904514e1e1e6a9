// The key sets of the game records (sets of data ids, of attribute values, of 64-bit object
// ids) and their saved form: one 32-bit header word holding the key count in its low 24 bits
// and, in its top 8, the PrimeTable index of the set's bucket count; then every key in
// iteration order, 4 bytes (or 8 for 64-bit ids) little-endian.
//
// Reading empties the set first, refuses (E_FAIL) a count whose keys cannot fit in the bytes
// left, takes the bucket count from the index (an index past the table counts as the last;
// never a table far beyond the keys that follow), links each key after the one read before
// it so a round trip writes the same bytes, skips a repeated key and stops at the first
// archive error. A set too large for the 24-bit count is refused when writing rather than
// saved with a count that does not match its keys.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "core/container/HashMap.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

using WordKeyHashSet = HashTable<HashSetNode<std::uint32_t>>;
using IdKeyHashSet = HashTable<HashSetNode<std::uint64_t>>;

template <class Key> void SerializeKeySet(Archive& archive, HashTable<HashSetNode<Key>>& set)
{
    static_assert(std::is_same_v<Key, std::uint32_t> || std::is_same_v<Key, std::uint64_t>, "4- or 8-byte keys");
    constexpr std::uint32_t kCountMask = 0x00FFFFFFu;
    const auto moveKey = [&archive](Key& key) {
        if constexpr (sizeof(Key) == 4)
            return archive.SerializeUInt32(key) != nullptr;
        else
            return SerializeUInt64Field(archive, key);
    };
    if (archive.IsWriting() && set.Count() > kCountMask) {
        archive.SetError(E_FAIL);
        return;
    }
    std::uint32_t header = set.Count() | (PrimeTableIndexFor(set.BucketCount()) << 24);
    if (archive.SerializeUInt32(header) == nullptr) return;
    if (archive.IsWriting()) {
        for (auto it = set.Begin(); it != set.End(); ++it) {
            Key key = it.GetNode()->key;
            if (!moveKey(key)) return;
        }
        return;
    }
    set.Clear();
    const std::uint32_t count = header & kCountMask;
    const std::uint32_t index = header >> 24;
    if (std::uint64_t{count} * sizeof(Key) > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    const std::uint32_t stored = PrimeTable[index < kPrimeTableSize ? index : kPrimeTableSize - 1];
    set.Rehash(HashMapReadableBucketCount(stored, count));
    using Node = HashSetNode<Key>;
    Node* previous = nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        Key key{};
        if (!moveKey(key)) return;
        if (set.Contains(key)) continue;
        Node* node = new (std::nothrow) Node(key);
        if (node == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        set.InsertNode(node, previous);
        previous = node;
    }
}
