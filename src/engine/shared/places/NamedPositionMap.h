// The map shared by the places and segment tables: entries keyed by a UTF-16 name compared
// and hashed without regard to case (the 28-bit fold of NameHashNoCaseW), created with 23
// buckets, iterated in bucket order.
//
// Stored form (after the database object header):
//   uint8    index of the bucket count in PrimeTable
//   varuint  entry count
//   entries  each as its own fields, the name first (var-uint length, 2 bytes a character)
// Reading clears the map first and refuses (E_FAIL) an index above 22, a bucket count above
// 49,999 in a compact archive (flag 0x800), a bucket count far beyond the entries and an
// entry count that cannot fit in the bytes left; entries are linked behind the previous one
// when they share its bucket, so the map iterates in the order it was written. Reading
// stops at the first archive error, keeping the entries read before it.
#pragma once

#include <cstdint>
#include <new>

#include "core/container/HashMap.h"
#include "core/container/StringKeys.h"
#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"

template <class Entry> using NamedPositionMap = HashTable<Entry, NoCaseWStringKeyTraits>;

inline constexpr std::uint32_t kNamedPositionMapBuckets = 23;

// serializeFields(Archive&, Entry&) moves one entry's fields after its name; minEntryBytes is
// the fewest bytes an entry can take in the stream.
template <class Entry, class FieldSerializer>
void SerializeNamedPositionMap(Archive& archive, NamedPositionMap<Entry>& map, FieldSerializer&& serializeFields,
                               std::uint32_t minEntryBytes)
{
    if (archive.IsWriting()) {
        std::uint8_t* indexByte = archive.GetBytes(1);
        if (indexByte == nullptr) return;
        *indexByte = static_cast<std::uint8_t>(PrimeTableIndexFor(map.BucketCount()));
        std::uint32_t count = map.Count();
        WriteVarUInt(count, archive);
        for (auto it = map.Begin(); it != map.End() && !archive.IsInError(); ++it) {
            Entry& entry = *it.GetNode();
            archive.SerializeWString(entry.key);
            serializeFields(archive, entry);
        }
        return;
    }

    map.Clear();
    const std::uint8_t* indexByte = archive.GetBytes(1);
    if (indexByte == nullptr) return;
    const std::uint32_t index = *indexByte;
    if (index >= kPrimeTableSize) {
        archive.SetError(E_FAIL);
        return;
    }
    const std::uint32_t bucketCount = PrimeTable[index];
    if ((archive.GetFlags() & Archive::kFlagCompact) != 0 && bucketCount > 49999) {
        archive.SetError(E_FAIL);
        return;
    }
    std::uint32_t count = 0;
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (std::uint64_t{count} * minEntryBytes > archive.GetBytesLeft() ||
        !HashMapBucketCountIsPlausible(bucketCount, count)) {
        archive.SetError(E_FAIL);
        return;
    }
    map.Rehash(bucketCount);
    Entry* previous = nullptr;
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        Entry* entry = new (std::nothrow) Entry();
        if (entry == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        archive.SerializeWString(entry->key);
        serializeFields(archive, *entry);
        if (archive.IsInError()) {
            delete entry;
            return;
        }
        map.InsertNode(entry, previous);
        previous = entry;
    }
}

// Copies every entry of source in its order (same bucket count), each linked behind the
// previous copy when they share a bucket. Nothing for a map copied onto itself.
template <class Entry> bool CopyNamedPositionMap(NamedPositionMap<Entry>& target, const NamedPositionMap<Entry>& source)
{
    if (&target == &source) return true;
    target.Clear();
    target.Rehash(source.BucketCount());
    Entry* previous = nullptr;
    for (auto it = source.Begin(); it != source.End(); ++it) {
        Entry* copy = new (std::nothrow) Entry(*it.GetNode());
        if (copy == nullptr) return false;
        target.InsertNode(copy, previous);
        previous = copy;
    }
    return true;
}
