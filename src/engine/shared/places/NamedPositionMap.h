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
#include "core/serialize/PrimeIndexedMap.h"
#include "core/string/RefString.h"
#include "engine/shared/position/Position.h"

template <class Entry> using NamedPositionMap = HashTable<Entry, NoCaseWStringKeyTraits>;

inline constexpr std::uint32_t kNamedPositionMapBuckets = 23;

// serializeFields(Archive&, Entry&) moves one entry's fields after its name; minEntryBytes is
// the fewest bytes an entry can take in the stream.
template <class Entry, class FieldSerializer>
void SerializeNamedPositionMap(Archive& archive, NamedPositionMap<Entry>& map, FieldSerializer&& serializeFields,
                               std::uint32_t minEntryBytes)
{
    if (archive.IsReading()) map.Clear();
    SerializePrimeIndexedMap(
        archive, map, [](Archive& a, Entry& entry) { a.SerializeWString(entry.key); },
        [&serializeFields](Archive& a, Entry& entry) {
            serializeFields(a, entry);
            return !a.IsInError();
        },
        minEntryBytes);
}

// Copies every entry of source in its order (same bucket count). Nothing for a map copied
// onto itself.
template <class Entry> bool CopyNamedPositionMap(NamedPositionMap<Entry>& target, const NamedPositionMap<Entry>& source)
{
    return target.Assign(source);
}

// The entry of that name, created empty when there is none; null when it cannot be made.
template <class Entry> Entry* FindOrAddNamedEntry(NamedPositionMap<Entry>& map, const RefWString& name)
{
    Entry* entry = map.FindNode(name);
    if (entry == nullptr) {
        entry = new (std::nothrow) Entry();
        if (entry == nullptr) return nullptr;
        entry->key = name;
        map.InsertNode(entry);
    }
    return entry;
}

// The location and frame of the named entry into out (nothing else of out changes); false
// when there is no such entry.
template <class Entry>
bool FindNamedPosition(const NamedPositionMap<Entry>& map, const RefWString& name, Position& out)
{
    const Entry* entry = map.FindNode(name);
    if (entry == nullptr) return false;
    out.CopyLocation(entry->position);
    out.frame = entry->position.frame;
    return true;
}
